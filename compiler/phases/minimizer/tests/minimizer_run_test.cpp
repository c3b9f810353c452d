// Whole runs of the minimizer through its entry, as the kernel calls it. Until the
// minimization levels exist, every level writes its terms back as read, so the DC file
// must equal the DM file byte for byte: that checks the pass over the files (heads,
// symbols, end marks, two groups, shared-term order), the term walk and the write-back
// on the parser's designs and on hand-built frames. berkeley-abc confirms that the DC
// network is the DM network.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/common/tests/library_builder.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/phase_call.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::minimizer {
namespace minimizer_run_test {

namespace fs = std::filesystem;
using common::Frame;
using common::FrameFile;
using common::FrameGroup;
using test_support::PhaseRun;

const fs::path kParserGolden = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/parser/golden";
const std::string kRunNumber = "000007";

// ---- hand-built DM files -----------------------------------------------------------------

using test_support::FrameRow;
using test_support::make_symbol;
using Lit = test_support::Literal;

// A frame of `output` at minimization level `level` with the given rows.
Frame frame_of(std::size_t nvars, std::uint8_t level, std::size_t output = 0,
               const std::vector<FrameRow>& rows = {}) {
  common::FrameHeader h;
  h.flags = level;
  h.nvars = static_cast<std::uint16_t>(nvars);
  h.xor_field = 3;
  h.ptmax = 8;
  return test_support::make_frame(h, output, rows);
}

// A group over the constants, `symbols` (by default inputs a b c d, 2 to 5) and the
// outputs named after them.
FrameGroup group_of(const std::string& name, const std::string& device,
                    const std::vector<std::string>& outputs,
                    std::vector<common::MappedSymbol> symbols = {make_symbol("a"), make_symbol("b"),
                                                                 make_symbol("c"), make_symbol("d")}) {
  FrameGroup g;
  g.header.magic = common::kDmMagic;
  g.header.version = 0;
  g.header.text = ".";
  g.header.name = name;
  g.header.device = test_support::device_entry(device);
  g.texts = {"first text", "second"};
  for (const std::string& output : outputs)
    symbols.push_back(make_symbol(output, common::kSymPin, 0, common::kSymLhsv | 3));
  g.symbols = test_support::symbol_table(symbols);
  return g;
}

constexpr std::size_t kA = 2, kB = 3, kC = 4, kD = 5;

// Frames of every kind the pass meets: plain sums of levels 3 and 2, a level-0 frame, an
// XOR split, the constant 1, a frame with no rows.
FrameGroup first_group(const std::string& device = "syn16a", std::uint8_t extra_level = 3) {
  FrameGroup g = group_of("first", device, {"y", "z", "w", "t", "u", "v"});
  const std::size_t n = g.symbols.size();
  const Frame y = frame_of(n, 3, 6, {{{{kA, true}, {kB, true}}, 1}, {{{kA, false}, {kC, true}}, 0}});
  const Frame z = frame_of(n, 0, 7, {{{{kD, true}}, 1}, {{{kD, true}}, 0}});
  const Frame w = frame_of(n, 4, 8,
                           {{{{kA, true}, {kB, true}}, 1},
                            {{{kA, true}, {kB, false}}, 1},
                            {{{kC, true}}, 2},
                            {{{kD, true}}, 1},
                            {{{kA, true}, {kD, false}}, 0}});
  const Frame t = frame_of(n, 2, 9, {{{{1, true}}, 0}});
  const Frame u = frame_of(n, 3);
  const Frame v =
      frame_of(n, extra_level, 11, {{{{kB, false}}, 1}, {{{kA, true}, {kC, false}, {kD, true}}, 0}});
  g.frames = {y, z, w, t, u, v};
  return g;
}

// A second group with one variable more and a term that two outputs have in common.
FrameGroup second_group() {
  FrameGroup g = group_of("second", "syn16p", {"p", "q", "r"});
  g.symbols.push_back(make_symbol("e"));
  g.symbols.back().ord = static_cast<std::uint16_t>(g.symbols.size() - 1);
  const std::size_t n = g.symbols.size();
  const Frame p = frame_of(n, 3, 6, {{{{kA, true}, {9, true}}, 1}, {{{kB, true}}, 0}});
  const Frame q = frame_of(n, 3, 7, {{{{kA, true}, {9, true}}, 0}});
  const Frame r = frame_of(n, 1, 8, {{{{kC, false}}, 0}});
  g.frames = {p, q, r};
  return g;
}

class MinimizerRun : public test_support::ScratchDirTest {
 protected:
  // The phases work in "work" beside the scratch directory's "tools".
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directories(dir_ / "work");
    fs::current_path(dir_ / "work");
  }

  fs::path work() const { return dir_ / "work"; }
  fs::path db_path() const { return work() / ("DB" + kRunNumber); }
  fs::path dm_path() const { return work() / ("DM" + kRunNumber); }
  fs::path dc_path() const { return work() / ("DC" + kRunNumber); }

  PhaseRun phase(const char* library, const char* entry, const char* program, const std::string& device,
                 const std::string& source, const std::string& letters) {
    return test_support::call_phase(library, entry,
                                    test_support::phase_args(program, kRunNumber, device, source, letters));
  }
  PhaseRun minimizer(const std::string& letters = "", const std::string& source = "design.pld",
                     const std::string& library = "") {
    std::vector<std::string> na = test_support::phase_args("dromm", kRunNumber, "&", source, letters);
    if (!library.empty()) na[2] = library;
    return test_support::call_phase("libdromm.so", "DrommProc", na);
  }

  std::string write_dm(const FrameFile& file) {
    const std::string bytes = common::write_frame_file(file);
    std::ofstream(dm_path(), std::ios::binary) << bytes;
    return bytes;
  }
  void write_dm_bytes(const std::string& bytes) { std::ofstream(dm_path(), std::ios::binary) << bytes; }
  std::string read(const fs::path& path) { return test_support::read_text(path); }

  // No temporary DC file is ever left behind.
  void expect_no_temporary() { EXPECT_FALSE(fs::exists(work() / ("DC" + kRunNumber + ".part"))); }

  fs::path network(const fs::path& file, const std::string& saved, int group) {
    const test_support::ProgramRun run = test_support::run_captured(
        DROM_DMDUMP, {"--blif", "--group", std::to_string(group), file.string()}, dir_ / "tools");
    EXPECT_EQ(run.status, 0) << run.err;
    const fs::path out = dir_ / "tools" / saved;
    std::ofstream(out, std::ios::binary) << run.out;
    return out;
  }
  // Every group of the DC file against the same group of the DM file; false when
  // berkeley-abc is missing.
  bool expect_groups_equivalent(const fs::path& dm_copy, std::size_t groups) {
    for (std::size_t g = 0; g < groups; ++g) {
      const int same = equivalent(network(dm_copy, "dm.blif", static_cast<int>(g)),
                                  network(dc_path(), "dc.blif", static_cast<int>(g)));
      if (same == 77) return false;
      EXPECT_EQ(same, 0) << "group " << g;
    }
    return true;
  }

  // 0 equivalent, 1 not, 77 berkeley-abc missing.
  int equivalent(const fs::path& a, const fs::path& b) {
    return test_support::abc_equivalent(a, b, dir_ / "tools");
  }
};

// ---- the parser's designs ------------------------------------------------------------------

struct Design {
  const char* name;
  const char* device;
  const char* letters;
};

const std::vector<Design> kDesigns = {
    {"polarity", "syn16p", "l"}, {"gates", "syn16a", "l"}, {"fields", "syn16a", "l"},
    {"register", "syn16a", "l"}, {"virtual", "&", "l"},    {"compare", "&", "l"},
    {"moore", "&", "l"},         {"mealy", "&", "l"},      {"toggle", "&", "l"},
    {"sequence", "syn16a", "l"}, {"onehot", "&", "lo"},
};

TEST_F(MinimizerRun, TheParsersDesignsKeepTheirMeaning) {
  int minimized = 0;
  bool abc_missing = false;
  // The default levels, every output at level 3, every output at level 4 (shared terms).
  for (const char* extra : {"", "m3", "m4ks"}) {
    for (const Design& d : kDesigns) {
      const std::string letters = std::string(d.letters) + extra;
      SCOPED_TRACE(std::string(d.name) + " " + letters);
      const std::string source = std::string(d.name) + ".pld";
      fs::copy_file(kParserGolden / source, work() / source, fs::copy_options::overwrite_existing);
      ASSERT_EQ(phase("libdromx.so", "DromxProc", "dromx", d.device, source, letters).result, 0);
      ASSERT_EQ(phase("libdroma.so", "DromaProc", "droma", d.device, source, letters).result, 0);
      const PhaseRun mapped = phase("libdromb.so", "DrombProc", "dromb", d.device, source, letters);
      ASSERT_EQ(mapped.result, 0) << mapped.out;
      const std::string dm = read(dm_path());
      const fs::path dm_copy = dir_ / "tools" / (std::string(d.name) + ".dm");
      fs::copy_file(dm_path(), dm_copy, fs::copy_options::overwrite_existing);
      if (common::read_frame_file(dm, common::kDmMagic).groups[0].header.text != ":") ++minimized;

      const PhaseRun run = minimizer(letters, source);
      EXPECT_EQ(run.result, 0) << run.out;
      EXPECT_FALSE(fs::exists(dm_path()));
      expect_no_temporary();
      ASSERT_TRUE(fs::exists(dc_path()));
      const FrameFile before = common::read_frame_file(dm, common::kDmMagic);
      const FrameFile after = common::read_frame_file(read(dc_path()), common::kDmMagic);
      ASSERT_EQ(after.groups.size(), before.groups.size());
      for (std::size_t g = 0; g < before.groups.size(); ++g) {
        EXPECT_EQ(after.groups[g].symbols, before.groups[g].symbols);
        EXPECT_EQ(after.groups[g].frames.size(), before.groups[g].frames.size());
      }
      if (!abc_missing) {
        const int same = equivalent(network(dm_copy, "dm.blif", 0), network(dc_path(), "dc.blif", 0));
        abc_missing = same == 77;
        if (!abc_missing) {
          EXPECT_EQ(same, 0);
        }
      }
      fs::remove(dc_path());
    }
  }
  EXPECT_GT(minimized, 10) << "the designs should reach the minimizing pass";
  if (abc_missing) GTEST_SKIP() << "berkeley-abc is not installed: the networks were not compared";
}

// ---- hand-built frames ---------------------------------------------------------------------

// Levels 0 and 1 and rows-less frames pass unchanged; level 4's XOR frame w minimizes each
// operand: {a b, a !b, c} to {a, c}, {d, a !d} to {a, d}.
TEST_F(MinimizerRun, HandBuiltFramesOfTwoGroupsAreMinimizedInOrder) {
  // Per expression, shared terms on request, and per expression again despite the request.
  for (const char* letters : {"", "ks", "r", "ksr", "kslq"}) {
    SCOPED_TRACE(letters);
    const FrameFile file{{first_group(), second_group()}};
    const std::string dm = write_dm(file);
    const fs::path dm_copy = dir_ / "tools" / "hand.dm";
    std::ofstream(dm_copy, std::ios::binary) << dm;
    const PhaseRun run = minimizer(letters);
    EXPECT_EQ(run.result, 0) << run.out;
    const FrameFile dc = common::read_frame_file(read(dc_path()), common::kDmMagic);
    ASSERT_EQ(dc.groups.size(), 2u);
    const std::vector<Frame>& frames = dc.groups[0].frames;
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[1], file.groups[0].frames[1]) << "level 0 is written as read";
    EXPECT_EQ(frames[4], file.groups[0].frames[4]) << "a frame without rows is written as read";
    EXPECT_EQ(dc.groups[1].frames[2], file.groups[1].frames[2]) << "level 1 is written as read";
    ASSERT_EQ(frames[2].rows(), 4u);
    EXPECT_EQ(frames[2].flags(1), common::kRowXorSplit);
    EXPECT_EQ(frames[2].flags(3), 0);
    if (!expect_groups_equivalent(dm_copy, 2)) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_FALSE(fs::exists(dm_path()));
    expect_no_temporary();
    fs::remove(dc_path());
  }
}

// Random sums of products over 12 inputs, eight outputs at levels 2, 3 and 4, each output
// by itself and all of a level together: berkeley-abc finds every minimized group
// equivalent to the frames as read. Minimized by itself no output grows; with shared terms
// an output may take a term of another.
TEST_F(MinimizerRun, RandomFramesKeepTheirMeaningAtEveryLevel) {
  std::mt19937 rng(2026);
  const std::size_t inputs = 12, outputs = 8;
  std::vector<common::MappedSymbol> symbols;
  for (std::size_t i = 0; i < inputs + outputs; ++i)
    symbols.push_back(make_symbol((i < inputs ? "i" : "o") + std::to_string(i < inputs ? i : i - inputs),
                                  common::kSymPin, 0, i < inputs ? 0 : common::kSymLhsv));
  FrameGroup g = group_of("random", "syn16a", {}, symbols);
  const std::size_t n = g.symbols.size();
  for (std::size_t o = 0; o < outputs; ++o) {
    std::vector<std::vector<Lit>> products(3 + rng() % 10);
    for (std::vector<Lit>& literals : products)
      for (std::size_t v = 0; v < inputs; ++v)
        if (rng() % 3 == 0) literals.push_back({2 + v, rng() % 2 == 0});
    g.frames.push_back(
        frame_of(n, static_cast<std::uint8_t>(2 + o % 3), 2 + inputs + o, test_support::sum_rows(products)));
  }
  for (const char* letters : {"", "ks"}) {
    SCOPED_TRACE(letters);
    const std::string dm = write_dm(FrameFile{{g}});
    const fs::path dm_copy = dir_ / "tools" / "random.dm";
    std::ofstream(dm_copy, std::ios::binary) << dm;
    const PhaseRun run = minimizer(letters);
    ASSERT_EQ(run.result, 0) << run.out;
    const FrameFile dc = common::read_frame_file(read(dc_path()), common::kDmMagic);
    for (std::size_t o = 0; o < outputs && std::string(letters).empty(); ++o)
      EXPECT_LE(dc.groups[0].frames[o].rows(), g.frames[o].rows()) << "output " << o;
    if (!expect_groups_equivalent(dm_copy, 1)) GTEST_SKIP() << "berkeley-abc is not installed";
    fs::remove(dc_path());
  }
}

TEST_F(MinimizerRun, TheHeaderMarkColonHandsTheFileOnByteForByte) {
  FrameFile file{{first_group(), second_group()}};
  file.groups[0].header.text = ":";
  file.groups[0].frames[0].header().flags = 5;  // never read
  const std::string dm = write_dm(file);
  // No device library is opened either.
  const PhaseRun run = minimizer("", "design.pld", (dir_ / "no-such.dl").string());
  EXPECT_EQ(run.result, 0) << run.out;
  EXPECT_EQ(read(dc_path()), dm);
  EXPECT_FALSE(fs::exists(dm_path()));
}

// The architecture kind of the first group's device chooses shared-term minimization,
// unless option r. A frame of level 5 tells the modes apart: shared-term mode writes it
// unchanged, per-expression mode has no such level.
TEST_F(MinimizerRun, DeviceKindAndOptionsChooseSharedTerms) {
  common::testing::TempDir lib_dir;
  const std::string library =
      lib_dir.write("kinds.dl", common::testing::build_library({common::testing::make_device("kind3", 3),
                                                                common::testing::make_device("kind5", 5),
                                                                common::testing::make_device("kind2", 2)})
                                    .bytes);
  struct Case {
    const char* device;
    const char* letters;
    bool shared;
  };
  const std::vector<Case> cases = {
      {"kind3", "", true},   {"kind5", "", true},   {"kind2", "", false},
      {"kind2", "ks", true}, {"kind3", "r", false}, {"kind5", "lkrs", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.letters);
    const std::string dm = write_dm(FrameFile{{first_group(c.device, 5), second_group()}});
    const PhaseRun run = minimizer(c.letters, "design.pld", library);
    if (c.shared) {
      EXPECT_EQ(run.result, 0) << run.out;
      const FrameFile dc = common::read_frame_file(read(dc_path()), common::kDmMagic);
      EXPECT_EQ(dc.groups.at(0).frames.at(5),
                common::read_frame_file(dm, common::kDmMagic).groups[0].frames[5])
          << "shared-term mode writes the level-5 frame as read";
    } else {
      EXPECT_EQ(run.result, 1);
      EXPECT_NE(run.out.find("[1021dm] program error:  unknown minimization level\n"), std::string::npos)
          << run.out;
      EXPECT_FALSE(fs::exists(dc_path()));
    }
    EXPECT_FALSE(fs::exists(dm_path()));
    expect_no_temporary();
    fs::remove(dc_path());
  }
}

// ---- messages ------------------------------------------------------------------------------

TEST_F(MinimizerRun, BadFilesAndDevicesEndTheRun) {
  const std::string good = common::write_frame_file(FrameFile{{first_group(), second_group()}});
  std::string bad_magic = good;
  bad_magic[0] = 'X';
  std::string rows_without_variables = common::write_frame_file(FrameFile{{group_of("g", "syn16a", {})}});
  // The end mark becomes a frame header with nvars 0 and one row.
  const std::size_t mark = rows_without_variables.size() - 12;
  rows_without_variables[mark] = 3;
  rows_without_variables[mark + 6] = 1;
  rows_without_variables += std::string(6, '\0') + common::encode_end_mark(common::kFrameEndOfFile);

  struct Case {
    const char* label;
    std::string dm;  // empty: no DM file
    std::string library;
    FrameFile design;
    std::string line;
  };
  const std::string no_library = (dir_ / "no-such.dl").string();
  const std::vector<Case> cases = {
      {"no DM file", "", "", {}, "[0001dm] could not open:  DM" + kRunNumber},
      {"bad magic", bad_magic, "", {}, "[0003dm] invalid file:  DM" + kRunNumber},
      {"cut short in a frame",
       good.substr(0, good.size() - 40),
       "",
       {},
       "[0011dm] disk read error, unexpected end of file:  DM" + kRunNumber},
      {"cut short in a header",
       good.substr(0, 100),
       "",
       {},
       "[0011dm] disk read error, unexpected end of file:  DM" + kRunNumber},
      {"rows without variables", rows_without_variables, "", {}, "[0003dm] invalid file:  DM" + kRunNumber},
      {"level 5",
       common::write_frame_file(FrameFile{{first_group("syn16a", 5)}}),
       "",
       {},
       "[1021dm] program error:  unknown minimization level"},
      {"unknown device",
       common::write_frame_file(FrameFile{{first_group("nosuch")}}),
       "",
       {},
       "[0009dm] device not in library:  nosuch"},
      {"no library", good, no_library, {}, "[0001dm] could not open:  drom.dl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (!c.dm.empty()) write_dm_bytes(c.dm);
    const PhaseRun run = minimizer("", "design.pld", c.library);
    EXPECT_EQ(run.result, 1);
    EXPECT_NE(run.out.find(c.line + "\n"), std::string::npos) << run.out;
    // A fatal error deletes the DM file and any DC file.
    EXPECT_FALSE(fs::exists(dm_path()));
    EXPECT_FALSE(fs::exists(dc_path()));
    expect_no_temporary();
  }

  // Too few arguments: nothing is opened, the DM file stays.
  write_dm_bytes(good);
  const PhaseRun run = test_support::call_phase("libdromm.so", "DrommProc", {"dromm", ""});
  EXPECT_EQ(run.result, 1);
  EXPECT_TRUE(fs::exists(dm_path()));
}

// The listing gets a line end and the messages; the IDE form names the listing at line 0.
// A listing that cannot be opened is error 1: the design is still minimized, then the DC
// file is deleted.
TEST_F(MinimizerRun, ListingAndTheIdeForm) {
  std::ofstream("design.lst") << "earlier phases\n";
  write_dm(FrameFile{{first_group()}});
  PhaseRun run = minimizer("l");
  EXPECT_EQ(run.result, 0) << run.out;
  EXPECT_EQ(read(work() / "design.lst"), "earlier phases\n\n");
  fs::remove(dc_path());

  write_dm(FrameFile{{first_group("syn16a", 5)}});
  run = minimizer("lq");
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("design.lst(0) : Error [1021dm] :program error:  unknown minimization level"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(read(work() / "design.lst"),
            "earlier phases\n\n\n[1021dm] program error:  unknown minimization level\n");

  write_dm(FrameFile{{first_group()}});
  run = minimizer("l", "missing/design.pld");
  EXPECT_EQ(run.result, 1);
  EXPECT_NE(run.out.find("[0001dm] could not open:  missing/design.lst\n"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dc_path()));
  EXPECT_FALSE(fs::exists(dm_path()));
  expect_no_temporary();
}

}  // namespace minimizer_run_test
}  // namespace drom::minimizer
