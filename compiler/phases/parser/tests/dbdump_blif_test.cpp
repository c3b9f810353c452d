// dbdump as a program: DB files of known equations are turned into BLIF networks, and
// berkeley-abc decides whether each equals a hand-written reference under
// tests/fixtures/parser/. Wrong readings of the operator priorities are references too,
// and must be found not equivalent. The readable dump and the refusals are checked as text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::parser {
namespace dbdump_blif_test {

namespace fs = std::filesystem;
using common::DbEquation;
using common::DbFile;
using common::DbGroup;
using common::ExprOp;
using common::IfileSymbol;
using test_support::GroupBuilder;

// The build must define both macros as string literals: the source tree that holds the script and
// references, and the path of the program under test.
const std::string kSource = DROM_SOURCE_DIR;
const std::string kDbdump = DROM_DBDUMP;

// y = a & !b # c $ d;  z = !(a # b) & c;
DbFile precedence_file() {
  GroupBuilder g("precedence");
  g.symbol("a").symbol("b").symbol("c").symbol("d").symbol("y").symbol("z");
  // Read as ((a & !b) # c) $ d. With a=1, b=0, c=0, d=1 this gives 0, while a & !b # (c $ d) would
  // give 1, so a reference with the other priority differs.
  g.equation("y", {"a", "&", "!b", "#", "c", "$", "d"});
  // "!(" is one token, an opening parenthesis with the negation flag. Inside the outer parentheses
  // the negation gets priority 16, # gets 24 and & gets 15, so the & first closes a # b and its
  // negation, then takes c.
  g.equation("z", {"!(", "a", "#", "b", ")", "&", "c"});
  return DbFile{{g.build()}};
}

DbFile polarity_file() {
  GroupBuilder g("polarity");
  // Ords follow the order of declaration after the constants 0 and 1: a is 2, q.d is 11, w is 13.
  // ReadableDump expects these numbers, so a symbol inserted in the middle breaks it.
  g.symbol("a").symbol("b").symbol("bus", common::kSymField).symbol("c").symbol("d").symbol("en");
  g.symbol("k").symbol("m").symbol("q").symbol("q.d", common::kSymPinExtension).symbol("r");
  g.symbol("w", common::kSymPin, common::kSymLpol);
  // A member list without operators. As an expression it would leave three operands and be
  // refused, so the network has to leave fields out.
  g.equation("bus", {"a", "b", "c"});
  // Negated symbol 1 is the constant 0, so k reduces to a.
  g.equation("k", {"a", "#", "!sym1", "&", "b"});
  g.equation("m", {"m0", "#", "c"});
  g.equation("q.d", {"(", "q", "&", "!en", ")", "#", "(", "d", "&", "en", ")"});
  // r reads itself, so the network has an output r and a separate input fb:r. In q.d above, q
  // stays a plain input because the output is named q.d.
  g.equation("r", {"r", "&", "a", "#", "0"});
  // w carries the lpol flag, so its output is the complement of a $ b $ c.
  g.equation("w", {"a", "$", "b", "$", "c"});
  return DbFile{{g.build()}};
}

// Both groups use the same names and differ in the operator alone, so the result shows which group
// was selected.
DbFile two_groups_file() {
  GroupBuilder g0("first");
  g0.symbol("a").symbol("b").symbol("y").equation("y", {"a", "&", "b"});
  GroupBuilder g1("second");
  g1.symbol("a").symbol("b").symbol("y").equation("y", {"a", "#", "b"});
  return DbFile{{g0.build(), g1.build()}};
}

class DbdumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("dbdump_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left under a reused process id.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write_db(const DbFile& file, const std::string& name = "DBtest") {
    return write_bytes(common::write_db_file(file), name);
  }
  std::string write_bytes(const std::string& bytes, const std::string& name) {
    const fs::path path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // program reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  test_support::ProgramRun dbdump(const std::vector<std::string>& words) {
    return test_support::run_captured(kDbdump, words, dir_);
  }

  // The network of `db` (one group) as BLIF, written to a file.
  std::string blif_of(const std::string& db, std::vector<std::string> options = {}) {
    // {"--group", "1"} becomes --blif --group 1 FILE.
    options.insert(options.begin(), "--blif");
    options.push_back(db);
    test_support::ProgramRun run = dbdump(options);
    // ASSERT_EQ needs a function returning void, so a failed run is recorded here and its output
    // is still written.
    EXPECT_EQ(run.status, 0) << run.err;
    // A fixed name: the next call in the same test overwrites this network.
    return write_bytes(run.out, "out.blif");
  }

  // 0 equivalent, 1 not; skips the test when berkeley-abc is missing.
  int equivalent(const std::string& blif, const std::string& reference) {
    test_support::ProgramRun run = test_support::run_captured(
        "/bin/sh",
        {kSource + "/tests/abc_equivalent.sh", blif, kSource + "/tests/fixtures/parser/" + reference}, dir_);
    // Status 77 means the tool is missing. GTEST_SKIP returns from the function it stands in, so
    // the flag lets the test body do the skipping.
    if (run.status == 77) skipped_ = true;
    // Other statuses are failures of the check itself and must not pass as "not equivalent".
    EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 77) << run.out << run.err;
    return run.status;
  }

  fs::path dir_;
  bool skipped_ = false;
};

struct BlifCase {
  const char* label;
  DbFile (*file)();
  std::vector<std::string> options;
  const char* reference;
  int expected;  // 0 equivalent, 1 not
};

TEST_F(DbdumpTest, NetworksMatchTheirReferences) {
  const std::vector<BlifCase> cases = {
      {"precedence", precedence_file, {}, "precedence.blif", 0},
      {"XOR is not above OR", precedence_file, {}, "precedence_xor_over_or.blif", 1},
      {"OR is not above AND", precedence_file, {}, "precedence_or_over_and.blif", 1},
      {"lpol, constants, feedback, lists", polarity_file, {}, "polarity_constants_feedback.blif", 0},
      {"second group", two_groups_file, {"--group", "1"}, "or2.blif", 0},
      {"first group by default", two_groups_file, {}, "or2.blif", 1},
  };
  for (const BlifCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string blif = blif_of(write_db(c.file()), c.options);
    const int result = equivalent(blif, c.reference);
    if (skipped_) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(result, c.expected);
  }
}

// The network is built operator by operator: one .names per operator node, never a
// flattened cover.
TEST_F(DbdumpTest, OneNamesPerOperator) {
  test_support::ProgramRun run = dbdump({"--blif", write_db(precedence_file())});
  ASSERT_EQ(run.status, 0) << run.err;
  // Operands are emitted before their operator takes a net, left before right, so !b is n1 and the
  // & is n2. Numbering runs on from y into z, and a last buffer copies the result net to the
  // output name.
  EXPECT_EQ(run.out,
            ".model precedence\n"
            ".inputs a b c d\n"
            ".outputs y z\n"
            ".names b n1\n0 1\n"
            ".names a n1 n2\n11 1\n"
            ".names n2 c n3\n1- 1\n-1 1\n"
            ".names n3 d n4\n10 1\n01 1\n"
            ".names n4 y\n1 1\n"
            ".names a b n5\n1- 1\n-1 1\n"
            ".names n5 n6\n0 1\n"
            ".names n6 c n7\n11 1\n"
            ".names n7 z\n1 1\n"
            ".end\n");
}

TEST_F(DbdumpTest, ReadableDump) {
  DbFile file = polarity_file();
  file.groups[0].texts = {"polarity", "p1", "xxxxxx"};
  // The two letters show up as device "g1", and byte 17 as flags 0x01.
  file.groups[0].header.device.bytes[0] = 'g';
  file.groups[0].header.device.bytes[1] = '1';
  file.groups[0].header.device.bytes[17] = 1;
  test_support::ProgramRun run = dbdump({write_db(file)});
  ASSERT_EQ(run.status, 0) << run.err;
  // nsym 15 is ords 0 to 13 plus the end-of-table record. textlen 19 is 9 + 3 + 7, the three texts
  // with a terminator each. Lines are searched for separately, so their order is not checked.
  const std::vector<std::string> lines = {
      "group 0\n",
      "  magic 54322  version 1  nsym 15  textlen 19\n",
      "  text \":\"\n",
      "  name \"polarity\"\n",
      "  device \"g1\" flags 0x01 size 0 offset 0\n",
      "  header texts 3\n    [0] \"polarity\"\n    [1] \"p1\"\n    [2] \"xxxxxx\"\n",
      "    0: ord 0 name \"\" ext \"\" pin 0 type 6 flags 0x00 (minl 0) demorg 0 ff 0\n",
      "    11: ord 11 name \"q\" ext \"d\" pin 0 type 5 flags 0x01 (minl 1) demorg 0 ff 0\n",
      "    13: ord 13 name \"w\" ext \"\" pin 0 type 2 flags 0x21 (minl 1 lpol) demorg 0 ff 0\n",
      "    bus = ( a b c ) ;\n",
      "    k = ( a # !1 & b ) ;\n",
      "    m = ( 0 # c ) ;\n",
      "    q.d = ( ( q & !en ) # ( d & en ) ) ;\n",
      "    !w = ( a $ b $ c ) ;\n",
      ".fini\n",
  };
  for (const std::string& line : lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
}

struct RefusalCase {
  const char* label;
  // Raw records, outer parentheses included, so that malformed bodies can be written.
  std::vector<ExprOp> body;
  const char* message;
};

TEST_F(DbdumpTest, RefusesBrokenEquationsAndFiles) {
  // Ord 2 is the symbol a, the first one declared in the loop below.
  const ExprOp open{common::kOpOpen, 0, 0}, close{common::kOpClose, 0, 0},
      a{common::kOpSymbol, common::kOpSym, 2};
  const ExprOp and_op{common::kOpAnd, 0, 0};
  // The extra close takes the depth to -1 inside the loop; the open left is found at the end, with
  // depth 1. The lone & is refused when it is reduced with one operand instead of two.
  const std::vector<RefusalCase> cases = {
      {"extra close", {open, a, close, close}, "missing or mismatched parentheses"},
      {"open left", {open, a}, "missing or mismatched parentheses"},
      {"unknown code", {open, a, ExprOp{45, 0, 0}, a, close}, "unexpected code 45"},
      {"ord past the table",
       {open, ExprOp{common::kOpSymbol, common::kOpSym, 99}, close},
       "ord 99 past the table"},
      {"operator without operand", {open, a, and_op, close}, "operator without its operands"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.label);
    GroupBuilder g("bad");
    g.symbol("a").symbol("y").raw_equation("y", c.body);
    // --blif is needed because the readable dump prints unknown codes and ords as text without
    // evaluating them.
    test_support::ProgramRun run = dbdump({"--blif", write_db(DbFile{{g.build()}})});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  const std::string not_db = write_bytes(std::string(200, 'x'), "notdb");
  test_support::ProgramRun run = dbdump({not_db});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("invalid file: magic"), std::string::npos) << run.err;
  // Groups count from 0, so 2 is the first number out of range here.
  run = dbdump({"--blif", "--group", "2", write_db(two_groups_file())});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no group 2 (the file has 2)"), std::string::npos) << run.err;
  // Without a file argument the status is 2 with the usage text, apart from the 1 given for bad
  // input.
  run = dbdump({});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("usage: dbdump"), std::string::npos) << run.err;
}

}  // namespace dbdump_blif_test
}  // namespace drom::parser
