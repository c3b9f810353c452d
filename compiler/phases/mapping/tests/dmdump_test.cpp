// dmdump as a program: DM files of known frames are turned into BLIF networks and Berkeley
// PLAs, and berkeley-abc decides whether each equals a hand-written reference under
// tests/fixtures/mapping/ (abc's `cec` reads a .pla as readily as a .blif, so both forms go
// through tests/abc_equivalent.sh). Wrong readings (the XOR split read as an OR, the first
// group for the second) are references too, and must be found not equivalent. The
// readable dump and the refusals are checked as text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::mapping {
namespace dmdump_test {

namespace fs = std::filesystem;
using common::Frame;
using common::FrameFile;
using common::FrameGroup;
using common::MappedSymbol;

const std::string kSource = DROM_SOURCE_DIR;
const std::string kDmdump = DROM_DMDUMP;

// Groups of the product-term form, with the format text ".".
test_support::GroupBuilder group_builder(const std::string& name) {
  return test_support::GroupBuilder(name, ".");
}

// y = a & !b # c & x (x is an output: its feedback), x = (a & b # c) $ !d, k = 1,
// z = (false row) # b, w = 0, q.d = q & !a # d & a, cr1 = !c & d (a created symbol);
// the list bus and the rejected output r (no rows) are left out.
FrameFile mixed_file(bool with_xor) {
  // Two entries come before the first named symbol, so a is symbol 2, y 6, x 7, q.d 13 and cr1 15.
  // ReadableDump patches symbols and frames by number, so adding one in the middle shifts what it
  // changes and expects.
  test_support::GroupBuilder g = group_builder("mixed");
  g.symbol("a").symbol("b").symbol("c").symbol("d").symbol("y").symbol("x").symbol("k").symbol("z");
  g.symbol("w").symbol("bus", common::kSymField).symbol("q").symbol("q.d", common::kSymPinExtension);
  g.symbol("r").symbol("cr1", common::kSymCreated);
  g.frame("y", {{"a", "!b"}, {"c", "x"}});
  // The last argument is the row that carries the split mark: rows 0 and 1 (a & b, c) lie before
  // the XOR and row 2 (!d) after it. Without this frame x is a plain input, which the PLA cases
  // need because a split output is refused in that form.
  if (with_xor) g.frame("x", {{"a", "b"}, {"c"}, {"!d"}}, 1);
  g.frame("k", {{"1"}});
  // The constant 0 makes the whole first row false whatever else stands in it, so z comes down to
  // b. The readable dump prints the row as 0, without the a.
  g.frame("z", {{"0", "a"}, {"b"}});
  g.frame("w", {{"0"}});
  g.frame("bus", {{"a"}, {"b"}, {"c"}});
  g.frame("q.d", {{"q", "!a"}, {"d", "a"}});
  // An output is known only from its rows, so this frame cannot name r: the dump shows it as
  // "output - (no rows)".
  g.frame("r", {});
  g.frame("cr1", {{"!c", "d"}});
  return FrameFile{{g.frame_group()}};
}

// Both groups use the same names but differ in function, a & b in the first and a # b in the
// second, so a = 1, b = 0 is enough to tell which group was read.
FrameFile two_groups_file() {
  test_support::GroupBuilder g0 = group_builder("first");
  g0.symbol("a").symbol("b").symbol("y").frame("y", {{"a", "b"}});
  test_support::GroupBuilder g1 = group_builder("second");
  g1.symbol("a").symbol("b").symbol("y").frame("y", {{"a"}, {"b"}});
  return FrameFile{{g0.frame_group(), g1.frame_group()}};
}

class DmdumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart, and the test name does so for
    // tests within one program. A directory left by an earlier process with the same id is removed
    // before use.
    dir_ = fs::temp_directory_path() / ("dmdump_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write_dm(const FrameFile& file, const std::string& name = "DMtest") {
    return write_bytes(common::write_frame_file(file), name);
  }
  std::string write_bytes(const std::string& bytes, const std::string& name) {
    const fs::path path = dir_ / name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to another program. Binary mode keeps the bytes as they are,
    // since the refusal tests depend on exact offsets.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  test_support::ProgramRun dmdump(const std::vector<std::string>& words) {
    return test_support::run_captured(kDmdump, words, dir_);
  }

  // The network of `dm` in the form `form` ("--blif" or "--pla"), written to a file.
  std::string network_of(const std::string& dm, const std::string& form, std::vector<std::string> options) {
    // The form goes before the other options and the path last, for example --blif --group 1 and
    // then the path. A nonzero status is recorded as a failure but does not stop the caller, which
    // still gets a file with whatever was printed.
    options.insert(options.begin(), form);
    options.push_back(dm);
    test_support::ProgramRun run = dmdump(options);
    EXPECT_EQ(run.status, 0) << run.err;
    return write_bytes(run.out, form == "--pla" ? "out.pla" : "out.blif");
  }

  // 0 equivalent, 1 not; notes a skip when berkeley-abc is missing.
  int equivalent(const std::string& network, const std::string& reference) {
    test_support::ProgramRun run = test_support::run_captured(
        "/bin/sh",
        {kSource + "/tests/abc_equivalent.sh", network, kSource + "/tests/fixtures/mapping/" + reference},
        dir_);
    // Status 77 means that the checker is missing. It is kept in a flag because GTEST_SKIP returns
    // only from the function it stands in, so the test body itself has to issue it.
    if (run.status == 77) skipped_ = true;
    EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 77) << run.out << run.err;
    return run.status;
  }

  fs::path dir_;
  bool skipped_ = false;
};

struct NetworkCase {
  const char* label;
  FrameFile (*file)();
  const char* form;
  std::vector<std::string> options;
  const char* reference;
  int expected;  // 0 equivalent, 1 not
};

FrameFile mixed() { return mixed_file(true); }
FrameFile mixed_without_xor() { return mixed_file(false); }

// Each case goes from frames to a DM file, through dmdump to a network, and through the checker to
// a verdict. The cases that expect 1 guard against a check that accepts anything: with c = 1 and d
// = 0 the XOR reading gives x = 0 and the OR reading gives 1.
TEST_F(DmdumpTest, NetworksMatchTheirReferences) {
  const std::vector<NetworkCase> cases = {
      {"XOR split, constants, false rows, feedback, lists left out",
       mixed,
       "--blif",
       {},
       "dump_mixed.blif",
       0},
      {"the split is an XOR, not an OR", mixed, "--blif", {}, "dump_mixed_xor_as_or.blif", 1},
      {"sums without XOR", mixed_without_xor, "--blif", {}, "dump_mixed_no_xor.blif", 0},
      {"the same as a PLA", mixed_without_xor, "--pla", {}, "dump_mixed_no_xor.blif", 0},
      {"second group", two_groups_file, "--blif", {"--group", "1"}, "dump_or2.blif", 0},
      {"second group as a PLA", two_groups_file, "--pla", {"--group", "1"}, "dump_or2.blif", 0},
      {"first group by default", two_groups_file, "--blif", {}, "dump_or2.blif", 1},
  };
  for (const NetworkCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string network = network_of(write_dm(c.file()), c.form, c.options);
    const int result = equivalent(network, c.reference);
    // The skip leaves the whole test, so the remaining cases are not run. It comes before the
    // comparison because 77 matches neither expected value.
    if (skipped_) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(result, c.expected);
  }
}

// Names as dbdump gives them: outputs "name" or "name.ext", list and row-less frames left
// out, an input that is also an output read as its feedback "fb:" + name.
TEST_F(DmdumpTest, NamesFollowDbdump) {
  test_support::ProgramRun run = dmdump({"--blif", write_dm(mixed())});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(".model mixed\n.inputs a b c d fb:x q\n.outputs y x k z w q.d cr1\n"),
            std::string::npos)
      << run.out;
  run = dmdump({"--pla", write_dm(mixed_without_xor())});
  ASSERT_EQ(run.status, 0) << run.err;
  // Seven product lines: two for y, one each for k and z, none for w, two for q.d and one for cr1.
  // The false rows of z and w produce no line, and x is listed without the fb: prefix because its
  // frame is absent.
  EXPECT_NE(run.out.find(".i 6\n.o 6\n.ilb a b c d x q\n.ob y k z w q.d cr1\n.type f\n.p 7\n"),
            std::string::npos)
      << run.out;
}

TEST_F(DmdumpTest, ReadableDump) {
  FrameFile file = mixed();
  FrameGroup& g = file.groups[0];
  g.texts = {"mixed", "p1"};
  // Symbol 13 is q.d. The four fields get different values, so a dump that swapped two of them
  // would not match its expected line.
  g.symbols[13].pin_index = 4;
  g.symbols[13].cell_index = 2;
  g.symbols[13].sum_cell_index = 9;
  g.symbols[13].ext_code = 3;
  g.symbols[15].ext_code = common::kExtCodeUnknown | 5;
  g.frames[1].header().flags = 3;
  g.frames[1].header().polarity = common::kFramePolarity;
  g.frames[1].header().xor_field = 0x21;
  g.frames[1].header().ptmax = 8;
  test_support::ProgramRun run = dmdump({write_dm(file)});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = {
      "group 0\n  magic 12222  version 0  nsym 16  textlen 9\n  text \".\"\n  name \"mixed\"\n",
      "  header texts 2\n    [0] \"mixed\"\n    [1] \"p1\"\n  symbols 16\n",
      "    0: ord 0 name \"\" ext \"\" pin 0 type 6 flags 0x00 (minl 0) demorg 0 ff 0 pin index -1 cell -1 "
      "sum cell -1 ext code 0\n",
      "    13: ord 13 name \"q\" ext \"d\" pin 0 type 5 flags 0x01 (minl 1) demorg 0 ff 0 pin index 4 cell 2 "
      "sum cell 9 ext code 3\n",
      "    15: ord 15 name \"cr1\" ext \"\" pin 0 type 8 flags 0x01 (minl 1) demorg 0 ff 0 pin index -1 cell "
      "-1 "
      "sum cell -1 ext code 5 (not in the table)\n",
      "  frames 9\n",
      "    frame 0: output y (6) flags 0x00 (minl 0) polarity 0x00 ordinal 0 nvars 16 rows 2 xor 0x0000 "
      "ptmax 0\n"
      "      row 0 flags 0x0001 (more): a & !b\n      row 1 flags 0x0000: c & x\n",
      "    frame 1: output x (7) flags 0x03 (minl 3) polarity 0x10 ordinal 0 nvars 16 rows 3 xor 0x0021 "
      "ptmax 8\n"
      "      row 0 flags 0x0001 (more): a & b\n      row 1 flags 0x0003 (more xor-split): c\n"
      "      --- xor ---\n      row 2 flags 0x0000: !d\n",
      "      row 0 flags 0x0000: 1\n",                                      // k
      "      row 0 flags 0x0001 (more): 0\n      row 1 flags 0x0000: b\n",  // z
      "      row 0 flags 0x0000: !c & d\n",                                 // cr1
      "    frame 6: output q.d (13) flags 0x00 (minl 0) polarity 0x00 ordinal 0 nvars 16 rows 2 xor 0x0000 "
      "ptmax 0\n"
      "      row 0 flags 0x0001 (more): !a & q\n      row 1 flags 0x0000: a & d\n"
      "    frame 7: output - (no rows) flags 0x00 (minl 0) polarity 0x00 ordinal 0 nvars 16 rows 0",
      "end of file\n",
  };
  // Each fragment is looked for on its own, so the order of the fragments and the text between
  // them are not checked.
  for (const std::string& line : lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
}

// Status 2 goes with a bad command line or a malformed file, status 1 with a well-formed file that
// cannot give what was asked, such as group 2 of a file that has groups 0 and 1. A null bytes
// function runs the program without a file.
struct RefusalCase {
  const char* label;
  std::vector<std::string> options;  // the file's path is added last unless empty
  std::string (*bytes)();
  int status;
  const char* message;
};

std::string good_bytes() { return common::write_frame_file(two_groups_file()); }

// Two x bytes read as a 16-bit magic give 0x7878, which is 30840. The cut file keeps 470 bytes,
// only seven past the offset that its message names.
TEST_F(DmdumpTest, RefusesBadRequestsAndMalformedFiles) {
  const std::vector<RefusalCase> cases = {
      {"no DM file",
       {},
       [] { return std::string(200, 'x'); },
       2,
       "invalid file: magic 30840, expected 12222"},
      {"cut short",
       {},
       [] { return good_bytes().substr(0, 470); },
       2,
       "group 0, offset 463: frame 0 has 1 rows"},
      {"trailing bytes", {}, [] { return good_bytes() + "zz"; }, 2, "2 bytes after the end-of-file mark"},
      {"DM read as absolute", {"--magic", "23333"}, good_bytes, 2, "expected 23333"},
      {"two outputs in one frame",
       {"--blif"},
       [] {
         FrameFile f = two_groups_file();
         // In this group a is symbol 2 and y symbol 4, and plane A holds the bit of a row's
         // output. Adding the bit of a gives row 0 two outputs.
         f.groups[0].frames[0].set(0, common::kPlaneA, 2);
         return common::write_frame_file(f);
       },
       2,
       "frame 0: row 0 has 2 bits in plane A, not 1"},
      {"rows of two outputs",
       {"--pla"},
       [] {
         FrameGroup g = group_builder("g").symbol("a").symbol("y").frame("y", {{"a"}, {"!a"}}).frame_group();
         g.frames[0].set(1, common::kPlaneA, 2);
         return common::write_frame_file(FrameFile{{g}});
       },
       2,
       "frame 0: row 1 belongs to another output than row 0"},
      {"XOR in PLA form",
       {"--pla"},
       [] { return common::write_frame_file(mixed_file(true)); },
       1,
       "output x has an XOR split and cannot be written as a PLA"},
      {"no such group", {"--blif", "--group", "2"}, good_bytes, 1, "no group 2 (the file has 2)"},
      {"no file", {}, nullptr, 2, "usage: dmdump"},
      {"unknown option", {"--bliff"}, good_bytes, 2, "unknown option --bliff"},
      {"group without number", {"--blif", "--group", "x1"}, good_bytes, 2, "--group needs a number"},
      {"two forms", {"--blif", "--pla"}, good_bytes, 2, "give one of --blif and --pla"},
      {"group of the text dump", {"--group", "1"}, good_bytes, 2, "--group goes with --blif or --pla"},
      {"magic too large", {"--magic", "70000"}, good_bytes, 2, "--magic 70000 is above 65535"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> words = c.options;
    if (c.bytes != nullptr) words.push_back(write_bytes(c.bytes(), "DMbad"));
    test_support::ProgramRun run = dmdump(words);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  // The counterpart of the refusals: naming the default magic outright changes nothing, and the
  // same two-group bytes are accepted.
  test_support::ProgramRun run = dmdump({"--magic", "12222", write_bytes(good_bytes(), "DMgood")});
  EXPECT_EQ(run.status, 0) << run.err;
}

// The absolute file's magic, with --magic.
TEST_F(DmdumpTest, ReadsAnAbsoluteFile) {
  FrameFile file = two_groups_file();
  for (FrameGroup& g : file.groups) {
    g.header.magic = common::kAbsMagic;
    g.header.version = 5;
  }
  const std::string path = write_dm(file, "design.abs");
  test_support::ProgramRun run = dmdump({"--magic", "23333", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("magic 23333  version 5"), std::string::npos) << run.out;
  EXPECT_EQ(dmdump({path}).status, 2);
}

}  // namespace dmdump_test
}  // namespace drom::mapping
