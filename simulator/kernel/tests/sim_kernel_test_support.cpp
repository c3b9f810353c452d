#include "simulator/kernel/tests/sim_kernel_test_support.hpp"

#include <unistd.h>

#include <fstream>

#include "compiler/common/printer.hpp"
#include "compiler/common/tests/library_builder.hpp"
#include "platform/window_messages.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::sim_kernel::testing_support {
namespace {

// Flattens a call into one text that tests can compare, such as
// "tvaxa|/opt/drom/Shared/|x.dl|000042|&|x|l|&|9": the name, slots 1 to 6 and 8, then argc. Slot 7
// is left out. The slots that are joined must not be null.
std::int32_t fake_engine(const char* name, std::uint32_t, std::uint32_t notify, std::int32_t argc,
                         char** argv) {
  std::string call = name;
  for (int i : {1, 2, 3, 4, 5, 6, 8}) call += std::string("|") + argv[i];
  call += '|';
  call += std::to_string(argc);
  // The engine's own slot 0 names it.
  EXPECT_STREQ(argv[0], name);
  EXPECT_EQ(argv[9], nullptr);
  engines().calls.push_back(call);
  // Messages go out while the engine call is still running, so a notify window sees them before
  // the kernel's closing texts.
  for (std::uint32_t message : engines().notify[name]) platform::send_message(notify, message, 1, 0);
  // An engine without a preset result succeeds with 0; a nonzero preset sends the kernel down its
  // fatal path.
  return engines().results.count(name) != 0 ? engines().results[name] : 0;
}

// The engine signature carries no name, so each entry needs its own function to supply one.
std::int32_t fake_tvaxa(std::uint32_t l, std::uint32_t n, std::int32_t c, char** v) {
  return fake_engine("tvaxa", l, n, c, v);
}
std::int32_t fake_kvaxa(std::uint32_t l, std::uint32_t n, std::int32_t c, char** v) {
  return fake_engine("kvaxa", l, n, c, v);
}

}  // namespace

FakeEngines& engines() {
  static FakeEngines state;
  return state;
}

const EngineEntries& fake_entries() {
  static const EngineEntries entries{fake_tvaxa, fake_kvaxa};
  return entries;
}

RunOutput run_command_line(std::vector<std::string> words, std::int32_t number) {
  // The pointers refer to the local copies in words, which live until the run is over. The closing
  // null is not counted in argc.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  int result = kernel_proc(fake_entries(), number, 0, 0, static_cast<int>(words.size()), argv.data());
  std::fflush(stdout);
  return {result, ::testing::internal::GetCapturedStdout()};
}

std::string write_test_library(const std::filesystem::path& dir) {
  // Kind 2 leads to engine A and kind 9 to engine V, so these two devices cover both choices.
  const common::testing::BuiltLibrary lib = common::testing::build_library(
      {common::testing::make_device("g16", 2), common::testing::make_device("vdev", 9)});
  const std::string path = (dir / "test.dl").string();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(lib.bytes.data()), static_cast<std::streamsize>(lib.bytes.size()));
  return path;
}

void write_absolute_file(const std::filesystem::path& path, const std::string& device, std::size_t size) {
  std::string bytes(131, '\0');
  // The number is stored low byte first: 23333 is 0x5b25, giving 0x25 and then 0x5b.
  bytes[0] = static_cast<char>(23333 & 0xff);
  bytes[1] = static_cast<char>(23333 >> 8);
  bytes[2] = 5;
  bytes.replace(72, 1, "x");
  // The name overwrites zeros from offset 101, which leaves room for 30 bytes before the header's
  // end.
  bytes.replace(101, device.size(), device);
  // A size of 130 drops just the last zero, so a short name stays whole and only the length is
  // wrong.
  bytes.resize(size);
  std::ofstream(path, std::ios::binary) << bytes;
}

// A failed assertion leaves only this function; the calling test is marked as failed but goes on.
void compile_gates(const std::filesystem::path& dir, const std::string& name) {
  const std::string shared = DROM_SHARED_DIR;
  std::filesystem::copy_file(
      std::filesystem::path(DROM_SOURCE_DIR) / "tests/fixtures/parser/golden/gates.pld",
      dir / (name + ".pld"), std::filesystem::copy_options::overwrite_existing);
  const test_support::ProgramRun r = test_support::run_captured(
      shared + "/drom", {"-jau", shared + "/drom.dl", "syn16a", name + ".pld"}, dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  ASSERT_TRUE(std::filesystem::exists(dir / (name + ".abs"))) << r.out;
  // The vector has one character for each of the nine names in ORDER: five zeros for a to e, then
  // four stars for y, z, w and v.
  std::ofstream(dir / (name + ".si"))
      << "Name gates; Partno P1001; Revision 02; Date 01/02/99; Designer Tester;\n"
         "Company Drom; Assembly Board A; Location U1; Device syn16a;\n"
         "ORDER: a, b, c, d, e, y, z, w, v;\n"
         "VECTORS:\n"
         "00000 ****\n";
}

}  // namespace drom::sim_kernel::testing_support
