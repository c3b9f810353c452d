/*
 * Stands in for the compiler phases so that the kernel can be tested without compiling a design. A
 * test first resets and fills the shared chain() object, then starts the kernel with
 * fake_entries(), directly or through run_command_line. Each fake phase records its arguments
 * there, sends the configured messages, leaves the configured files and returns the configured
 * result. Because that object lives as long as the program, settings carry over into the next test
 * unless it is reset.
 */
#include "compiler/kernel/tests/kernel_test_support.hpp"

#include <unistd.h>

#include <fstream>

#include "platform/window_messages.hpp"

namespace drom::kernel::testing_support {
namespace {

std::int32_t fake(const char* name, std::uint32_t notify, std::int32_t argc, char** argv) {
  std::string record = name;
  // Slots at or beyond argc are recorded as "?" instead of being read.
  for (int slot : {1, 2, 3, 4, 5, 6, 8}) record += std::string("|") + (slot < argc ? argv[slot] : "?");
  chain().calls.push_back(record);
  // Indexing the map creates an empty list for a phase without settings, so nothing is sent.
  for (std::uint32_t message : chain().notify[name]) platform::send_message(notify, message, 1, 0);
  // The output phase names the fitter command file after the run number it is given.
  if (std::string(name) == "dromc" && !chain().fitter_command.empty() && argc > 3)
    std::ofstream(common::work_file_name(common::WorkFile::FitterCommand, argv[3])) << chain().fitter_command;
  for (common::WorkFile file : chain().writes[name])
    if (argc > 3) std::ofstream(common::work_file_name(file, argv[3])) << name;
  auto it = chain().results.find(name);
  return it == chain().results.end() ? 0 : it->second;
}

#define DROM_FAKE_PHASE(fn, label)                                                       \
  std::int32_t fn(std::uint32_t, std::uint32_t notify, std::int32_t argc, char** argv) { \
    return fake(label, notify, argc, argv);                                              \
  }
DROM_FAKE_PHASE(fake_dromx, "dromx")
DROM_FAKE_PHASE(fake_droma, "droma")
DROM_FAKE_PHASE(fake_dromb, "dromb")
DROM_FAKE_PHASE(fake_dromm, "dromm")
DROM_FAKE_PHASE(fake_dromc, "dromc")
DROM_FAKE_PHASE(fake_tvaxa, "tvaxa")
DROM_FAKE_PHASE(fake_kvaxa, "kvaxa")
#undef DROM_FAKE_PHASE

}  // namespace

FakeChain& chain() {
  static FakeChain instance;
  return instance;
}

const PhaseEntries& fake_entries() {
  // The initializers are positional, so their order must follow the members of PhaseEntries.
  static const PhaseEntries entries{fake_dromx, fake_droma, fake_dromb, fake_dromm,
                                    fake_dromc, fake_tvaxa, fake_kvaxa};
  return entries;
}

RunOutput run_command_line(std::vector<std::string> words, const std::string& shared_dir) {
  std::vector<std::string> storage = words;
  storage.insert(storage.begin(), "Dromk");
  // Counted before the reserved entries are added: for "-j x.pld" argc is 3, entries 3 to 5 hold
  // "&", "&" and the shared directory, and entry 6 is null.
  int argc = static_cast<int>(storage.size());
  storage.push_back("&");
  storage.push_back("&");
  storage.push_back(shared_dir);
  std::vector<char*> argv;
  // Pointers are taken only after the last insertion, since growth of the vector could move the
  // strings.
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  common::wp_set_console(1);
  ::testing::internal::CaptureStdout();
  int result = kernel_proc(fake_entries(), 0, 0, 0, argc, argv.data());
  // Text still in the stdio buffer has to be written out before the capture is read.
  std::fflush(stdout);
  return {result, ::testing::internal::GetCapturedStdout()};
}

}  // namespace drom::kernel::testing_support
