// Whole compiler runs with option j: drom compiles designs for the synthetic test devices
// into JEDEC files. jedutil (mame-tools) must accept every file, which checks both
// checksums, and convert it back to the same fuses. The fuse map read back from the file
// and decoded with the device's layout must be equivalent (berkeley-abc) to the design.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "compiler/phases/output/tests/jedec_test_support.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace jedec_run_test {

namespace fs = std::filesystem;

const fs::path kShared = DROM_SHARED_DIR;
const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "tests/fixtures";

// The AND-array layout of the 16-pin synthetic devices: four outputs (pins 12 to 15) of
// four rows each, one row `width` fuses, a true and a complement column per array input
// (0 = intact = connected), then one mode fuse per output.
struct Syn16Layout {
  const char* device;
  unsigned width;
  unsigned mode_fuse;     // mode fuse of pin 12; pin 12 + k has mode_fuse + k
  bool mode_is_register;  // syn16a: mode 1 = D register; syn16p: mode 1 = active high
  std::map<int, unsigned>
      input_col;  // array input (pin, or 100 + output pin for its feedback) -> true column
};

const Syn16Layout kSyn16a = {"syn16a",
                             26,
                             416,
                             true,
                             {{2, 0},
                              {3, 2},
                              {4, 4},
                              {5, 6},
                              {6, 8},
                              {7, 10},
                              {9, 12},
                              {10, 14},
                              {11, 16},
                              {112, 18},
                              {113, 20},
                              {114, 22},
                              {115, 24}}};
const Syn16Layout kSyn16p = {"syn16p",
                             28,
                             448,
                             false,
                             {{1, 0},
                              {2, 2},
                              {3, 4},
                              {4, 6},
                              {5, 8},
                              {6, 10},
                              {7, 12},
                              {9, 14},
                              {10, 16},
                              {11, 18},
                              {112, 20},
                              {113, 22},
                              {114, 24},
                              {115, 26}}};

// The names of the design's signals at the array inputs and outputs.
struct PinNames {
  std::map<int, std::string> inputs;   // array input (as in input_col) -> signal name
  std::map<int, std::string> outputs;  // output pin -> signal name
};

// Decodes the AND/OR array into a BLIF network. A registered output is named "<name>.d"
// (its register input); an active-low output's rows are its off-set. A connected column of
// an input the design does not name is a failure: nothing may read an unused pin.
std::string decode_syn16(const std::vector<bool>& fuses, const Syn16Layout& layout, const PinNames& names) {
  std::string inputs;
  for (const auto& [pin, name] : names.inputs) inputs += " " + name;
  std::string outputs;
  std::string body;
  for (const auto& [pin, name] : names.outputs) {
    const unsigned k = static_cast<unsigned>(pin - 12);
    const bool mode = fuses.at(layout.mode_fuse + k);
    const std::string out = layout.mode_is_register && mode ? name + ".d" : name;
    const bool off_set = !layout.mode_is_register && !mode;
    outputs += " " + out;
    std::string cubes;
    for (unsigned r = 0; r < 4; ++r) {
      const std::size_t first = (k * 4 + r) * layout.width;
      std::string cube;
      bool is_false = false;
      std::vector<int> unnamed_reads;
      for (const auto& [input, column] : layout.input_col) {
        const bool t = !fuses.at(first + column);
        const bool c = !fuses.at(first + column + 1);
        if (t && c) is_false = true;
        if (!names.inputs.contains(input)) {
          if (t || c) unnamed_reads.push_back(input);
          continue;
        }
        cube += t ? '1' : c ? '0' : '-';
      }
      if (is_false) continue;  // an unused row: every column connected
      EXPECT_TRUE(unnamed_reads.empty())
          << "row " << k * 4 + r << " reads unnamed input " << unnamed_reads[0];
      // A cube's positions follow names.inputs, which is the same order as layout.input_col
      // restricted to the named inputs.
      cubes += cube + (off_set ? " 0\n" : " 1\n");
    }
    // A sum without products is a constant (abc wants no inputs for it).
    if (cubes.empty()) {
      body += ".names " + out + "\n" + (off_set ? "1\n" : "");
    } else {
      body += ".names" + inputs + " " + out + "\n" + cubes;
    }
  }
  return ".model decoded\n.inputs" + inputs + "\n.outputs" + outputs + "\n" + body + ".end\n";
}

class JedecRunTest : public test_support::ScratchDirTest {
 protected:
  // jedutil accepts the file and gives back the same fuses through its binary form.
  void expect_jedutil_round_trip(const fs::path& jed, const std::vector<bool>& fuses) {
    if (!have_jedutil()) return;
    const std::string bin = (dir_ / "x.bin").string();
    const std::string back = (dir_ / "back.jed").string();
    const ShellRun to_bin = run_shell("jedutil -convert '" + jed.string() + "' '" + bin + "'");
    ASSERT_EQ(to_bin.status, 0) << to_bin.output;
    const ShellRun to_jed = run_shell("jedutil -convert '" + bin + "' '" + back + "'");
    ASSERT_EQ(to_jed.status, 0) << to_jed.output;
    const JedecFile read_back = read_jedec(back);
    EXPECT_EQ(read_back.error, "") << read_back.text;
    EXPECT_EQ(read_back.fuses, fuses);
  }
};

TEST_F(JedecRunTest, DesignsCompileToEquivalentFuseMaps) {
  struct Case {
    const char* source;  // under tests/fixtures
    const Syn16Layout* layout;
    const char* jed;        // the file named after the design's NAME item
    const char* reference;  // the design's network, under tests/fixtures
    PinNames names;
  } cases[] = {
      {"parser/golden/gates.pld",
       &kSyn16a,
       "gates.jed",
       "parser/golden/gates.blif",
       {{{2, "a"}, {3, "b"}, {4, "c"}, {5, "d"}, {6, "e"}}, {{12, "y"}, {13, "z"}, {14, "w"}, {15, "v"}}}},
      {"parser/golden/register.pld",
       &kSyn16a,
       "register.jed",
       "output/register.blif",
       {{{2, "d"}, {3, "en"}, {4, "rst"}, {112, "q"}, {113, "c0"}, {114, "c1"}},
        {{12, "q"}, {13, "c0"}, {14, "c1"}, {15, "y"}}}},
      {"output/outputs.pld",
       &kSyn16a,
       "outputs.jed",
       "output/outputs.blif",
       {{{2, "a"}, {3, "b"}, {4, "c"}, {5, "d"}, {6, "e"}, {7, "f"}, {9, "g"}, {115, "t"}},
        {{12, "one"}, {13, "zero"}, {14, "four"}, {15, "t"}}}},
      {"parser/golden/polarity.pld",
       &kSyn16p,
       "polarity.jed",
       "output/polarity.pins.blif",
       {{{1, "i1"}, {2, "i2"}, {3, "i3"}, {4, "i4"}}, {{12, "o0"}, {13, "o1"}, {14, "o2"}, {15, "o3"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const test_support::ProgramRun run = compile("j", c.layout->device, kFixtures / c.source);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const fs::path jed = dir_ / c.jed;
    ASSERT_TRUE(fs::exists(jed)) << run.out;
    const JedecFile file = read_jedec(jed);
    ASSERT_EQ(file.error, "") << file.text;
    ASSERT_EQ(file.fuse_count, c.layout->mode_fuse + 4);
    const std::vector<bool>& fuses = file.fuses;
    expect_jedutil_round_trip(jed, fuses);

    const fs::path decoded = dir_ / "decoded.blif";
    std::ofstream(decoded) << decode_syn16(fuses, *c.layout, c.names);
    const int same = test_support::abc_equivalent(decoded, kFixtures / c.reference, dir_ / "tools");
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << read_bytes(decoded);
    // The hand-over files are gone.
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.starts_with("DC") || name.ends_with(".oed")) << name;
    }
  }
}

TEST_F(JedecRunTest, FuseStatementIsAppliedLastAndConsumed) {
  const test_support::ProgramRun run = compile("j", "syn16a", kFixtures / "output/outputs.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("WARNING: Fuse 207 is blown to 1\n"), std::string::npos) << run.out;
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_FALSE(entry.path().filename().string().starts_with("DF")) << "the fuse file is consumed";
  const JedecFile jed = read_jedec(dir_ / "outputs.jed");
  ASSERT_EQ(jed.error, "") << jed.text;
  ASSERT_EQ(jed.fuse_count, 420u);
  EXPECT_TRUE(jed.fuses[207]);
}

// A FUSE statement past the device's fuses is the source's error, not a program error.
TEST_F(JedecRunTest, FuseStatementPastTheMapIsTheSourcesError) {
  std::string source = read_bytes(kFixtures / "output/outputs.pld");
  const std::size_t at = source.find("FUSE(207, 1);");
  ASSERT_NE(at, std::string::npos);
  source.replace(at, 13, "FUSE(420, 1);");
  fs::create_directories(dir_ / "src");
  std::ofstream(dir_ / "src" / "outputs.pld") << source;
  const test_support::ProgramRun run = compile("j", "syn16a", dir_ / "src" / "outputs.pld");
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("[0026dc] FUSE number outside the fuse map:  420 (the map holds fuses 0 to 419)\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("program error"), std::string::npos) << run.out;
}

TEST_F(JedecRunTest, OptionNNamesTheFileAfterTheSource) {
  fs::create_directories(dir_ / "src");
  fs::copy_file(kFixtures / "parser/golden/gates.pld", dir_ / "src" / "top.pld");
  const test_support::ProgramRun run = test_support::run_captured(
      (kShared / "drom").string(), {"-jnu", (kShared / "drom.dl").string(), "syn16a", "src/top.pld"},
      dir_ / "tools");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(fs::exists(dir_ / "src" / "top.jed"));
  EXPECT_FALSE(fs::exists(dir_ / "src" / "gates.jed"));
  EXPECT_FALSE(fs::exists(dir_ / "gates.jed"));
}

TEST_F(JedecRunTest, TooManyTermsWriteNoFileAndFail) {
  const test_support::ProgramRun run = compile("j", "syn16a", kFixtures / "output/toomany.pld");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("excessive number of product terms:  y"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dir_ / "toomany.jed"));
  // A failed run leaves no hand-over file behind either.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("D") && name.size() == 8) << name;
    EXPECT_FALSE(name.ends_with(".oed")) << name;
  }
}

// With the listing, both checksums go to it; they are the ones the file carries.
TEST_F(JedecRunTest, ListingShowsTheChecksumsOfTheFile) {
  const test_support::ProgramRun run = compile("jl", "syn16a", kFixtures / "parser/golden/gates.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const JedecFile jed = read_jedec(dir_ / "gates.jed");
  ASSERT_EQ(jed.error, "") << jed.text;
  ASSERT_TRUE(jed.fuse_checksum.has_value()) << jed.text;
  ASSERT_TRUE(jed.transmission_checksum.has_value()) << jed.text;
  EXPECT_EQ(*jed.fuse_checksum, test_support::jedec_fuse_sum(jed.fuses));
  EXPECT_EQ(*jed.transmission_checksum, test_support::jedec_transmission_sum(jed.text));
  const auto hex = [](std::uint16_t sum) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(sum));
    return std::string(digits);
  };
  const std::string fuse_sum = hex(*jed.fuse_checksum);
  const std::string transmit_sum = hex(*jed.transmission_checksum);
  const std::string listing = read_bytes(dir_ / "gates.lst");
  EXPECT_NE(listing.find("Jedec Fuse Checksum       (" + fuse_sum + ")\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Jedec Transmit Checksum   (" + transmit_sum + ")\n"), std::string::npos) << listing;
}

TEST_F(JedecRunTest, VirtualDeviceWritesNoFuseMap) {
  const test_support::ProgramRun run = compile("j", "virtual", kFixtures / "parser/golden/gates.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "gates.jed"));
}

}  // namespace jedec_run_test
}  // namespace drom::output
