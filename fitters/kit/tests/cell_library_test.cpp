// Cell libraries: the text form's records and every one of its messages, the compiled form
// (written by the test writer, read back equal; refused whenever it is short or its counts,
// lengths or nesting do not fit), the load command, and the shipped libraries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/lib/cell_reader.hpp"
#include "fitters/kit/tests/cell_library_writer.hpp"
#include "platform/regular_file.hpp"

namespace drom::fitkit {
namespace cell_library_test {

using cell_library_writer::CompiledLibrary;
using cell_library_writer::LibraryDump;

// What one text read leaves behind. The console is kept beside the result because the failure
// tests compare the whole output, and the cells are kept even after a failure so that a test can
// check that none were stored.
struct Read {
  int result = 0;
  List<LibCellPtr> cells;
  LibHeader header;
  std::string console;
};

// Each call has its own run and stream, so no message or default value passes from one text to the
// next. The console is copied out after the read, once the text is complete.
Read ReadText(const std::string& text) {
  std::ostringstream console;
  KitRun run(console);
  Read read;
  read.result = LibReadCellsText(run, text, read.cells, read.header);
  read.console = console.str();
  return read;
}

// One record of every body and of the constructs the text form has.
const char* const kEveryKind = R"(COMMENT "test, library"
DEFAULT MAX_FANOUT 12.5
GATE 0 0 AN2 1.5 Z = A * B ; PIN * NONINV 1 1 1 1 1 1
GATE 1 0 "PIN" 2 4 Y = !(a.b) + c ;
  PIN c INV 1 2 3 4 5 6
  PIN a UNKNOWN 0.5 0 0 0 0 -1.25
  PIN b NONINV 1 1 1 1 1 1
GATE 0 0 VCC 7 Y = CONST1 ;
PGATE 0 1 JKG JK 2 C FECK !R * E * J !K Q QN *
  RELATED_OUTPUT_PIN Q 10 PIN * NONINV 1 2 3 4 5 6 7 8
PGATE 0 0 DMUXG DM 1 C RECK * S * O SEL IA IB Q * Z
  RELATED_OUTPUT_PIN Z 3 PIN SEL INV 1 1 1 1 1 1 1 1 PIN IA NONINV 2 2 2 2 2 2 2 2
PGATE 0 0 RSL RS 1 G L0 * * * * * S Q * *
PGATE 0 0 ITHG NT 1 A !EN Y
PGATE 0 0 BUF BI_BUF BB 1 A Q PAD !EN RELATED_OUTPUT_PIN PAD 5 PIN A NONINV 1 1 1 1 1 1
UGATE 0 0 ADD 3 3 a b ci 2 s co
  RELATED_OUTPUT_PIN co 1 PIN ci NONINV 1 1 1 1 1 1 1 1
  UGATE_IS adder1 a b ci s co END_UGATE_IS
)";

// Cells are numbered from 1 in the order of their records: AN2 is 1, the gate named PIN is 2, VCC
// is 3, JK is 4, BB is 8 and ADD is 9. A record put into the middle of kEveryKind shifts the
// indices here and in the tests of LibCellNameIs and the compiled form.
TEST(KitCells, EveryKindReadsWithItsFields) {
  const Read read = ReadText(kEveryKind);
  ASSERT_EQ(read.result, 1) << read.console;
  EXPECT_EQ(read.console, "");
  // The comment does not come back byte for byte: the comma stands apart, so "test, library" reads
  // as "test , library".
  EXPECT_EQ(read.header.comment, "test , library");
  ASSERT_EQ(read.cells.count(), 9);
  const auto& an2 = std::get<LibGate>(read.cells.at(1)->body);
  // AN2 gives an area but no fanout, so it takes the 12.5 of the DEFAULT line. The gate PIN gives
  // 4 after its area and keeps that. With no DEFAULT line the value is 999, as the record cases
  // show.
  EXPECT_EQ(an2.max_fanout, 12.5);
  ASSERT_EQ(an2.pins.pins.count(), 2);
  EXPECT_TRUE(an2.pins.shared);
  // PIN * stores one parameter block that both pins point to. Addresses are compared, since two
  // equal copies would pass a comparison of values.
  EXPECT_EQ(an2.pins.pins.at(1).params.get(), an2.pins.pins.at(2).params.get());
  const auto& pin = std::get<LibGate>(read.cells.at(2)->body);
  // The quotes let a gate bear a keyword as its name; unquoted, PIN opens a pin record.
  EXPECT_EQ(pin.name, "PIN");
  EXPECT_EQ(pin.max_fanout, 4);
  // Pins stand in the order of their PIN records, not of the expression: c, a, b. Pin 2 is
  // therefore a, and its sixth parameter is the -1.25 that ends its record.
  EXPECT_EQ(pin.pins.pins.at(2).params->at(6), -1.25);
  const auto& jk = std::get<LibPrimitive>(read.cells.at(4)->body);
  EXPECT_EQ(jk.clock_kind, kClockFECK);
  // A leading ! on a primitive's pin gives phase -1, and a * in a pin's place leaves the name
  // empty. So !R has phase -1 and the set pin after it is "".
  EXPECT_EQ(jk.reset_phase, -1);
  EXPECT_EQ(jk.set, "");
  EXPECT_EQ(jk.k_phase, -1);
  // The two integers after PGATE are don't touch and don't use, in that order; this record has 0
  // 1.
  EXPECT_EQ(read.cells.at(4)->dont_use, 1);
  const auto& bb = std::get<LibBuffer>(read.cells.at(8)->body);
  EXPECT_EQ(bb.buffer_kind, BI_BUF);
  EXPECT_EQ(bb.en_phase, -1);
  const auto& add = std::get<LibUgate>(read.cells.at(9)->body);
  EXPECT_EQ(add.adder, 1);
  EXPECT_EQ(add.outputs.count(), 2);
}

// The record, then the dump of its one cell (see cell_library_writer::Dumper).
struct RecordCase {
  const char* text;
  const char* dump;
};

class KitCellsRecord : public ::testing::TestWithParam<RecordCase> {};

// The dump starts with the header's line. None of the records has a COMMENT, so that line is the
// same for all and is put in front here instead of being repeated in each row.
TEST_P(KitCellsRecord, ReadsAsDumped) {
  const Read read = ReadText(GetParam().text);
  ASSERT_EQ(read.result, 1) << read.console;
  EXPECT_EQ(LibraryDump(read.cells, read.header), std::string("comment \n") + GetParam().dump);
}

// Points the rows pin down: a gate with no fanout gets 999; the constant gate dumps area 0
// although its record says 3; and in the third row the fanout 2 is still found after a comment and
// a line break. That row also lists b before a, following the PIN records, and shows INV as phase
// 0 and NONINV as 1.
INSTANTIATE_TEST_SUITE_P(
    Records, KitCellsRecord,
    ::testing::Values(
        RecordCase{
            "GATE 0 0 AN2 1.5 Z = A * B ; PIN * NONINV 1 1 1 1 1 1",
            "cell kind 1 dt 0 du 0\n gate AN2 out Z area 1.5 fanout 999\n expr * type 3\n   expr A type 2\n"
            "   expr B type 2\n gate pins shared=1\n gate  pin A phase 1 : 1 1 1 1 1 1\n"
            " gate  pin B phase 1 : 1 1 1 1 1 1\n tree *\n   tree I A\n   tree I B\n"},
        RecordCase{"GATE 0 0 VCC 3 Y = CONST1 ;",
                   "cell kind 1 dt 0 du 0\n gate VCC out Y area 0 fanout 999\n expr CONST1 type 1\n"
                   " gate pins shared=0\n tree C 1\n"},
        // '.' is AND, a '#' starts a comment, 1.5 is one real.
        RecordCase{
            "GATE 0 0 G 1.5 # area\n 2 Y = a.b+!a ; # x\nPIN b INV 1 1 1 1 1 1 PIN a NONINV 0 0 0 0 0 0",
            "cell kind 1 dt 0 du 0\n gate G out Y area 1.5 fanout 2\n expr + type 4\n   expr * type 3\n"
            "     expr a type 2\n     expr b type 2\n   expr ! type 0\n     expr a type 2\n gate pins "
            "shared=0\n"
            " gate  pin b phase 0 : 1 1 1 1 1 1\n gate  pin a phase 1 : 0 0 0 0 0 0\n tree +\n   tree *\n"
            "     tree I a\n     tree I b\n   tree !\n     tree I a\n"},
        RecordCase{
            "PGATE 0 0 THG TRI 1 A EN Q",
            "cell kind 8 dt 0 du 0\n primitive TRI area 1 clock  0 reset  0 set  0 ce  0 oe EN 1 data A j  0"
            " k  0 a  b  sel  q Q qn  z \n"}));

// A text, the console's whole output. Every message of the text form has a row.
struct FailureCase {
  // Strings rather than character pointers, because the nesting row is put together at run time
  // from 300 parentheses.
  std::string text;
  std::string console;
};

const std::vector<FailureCase>& Failures() {
  static const std::vector<FailureCase> cases = {
      {"WIRE", "Error on line 1 : GATE, PGATE or UGATE expected - analysis aborted\n"},
      {"DEFAULT FANOUT 3", "Error on line 1 : DEFAULT VALUE NAME expected - analysis aborted\n"},
      {"DEFAULT MAX_FANOUT x", "Error on line 1 : DEFAULT Real VALUE  expected - analysis aborted\n"},
      {"GATE x", "Error on line 1 : Don't Touch is not integer\n"},
      {"GATE 0 -1", "Error on line 1 : Don't Use is not integer\n"},
      {"GATE 0 0 G big", "Error on line 1 : Area is not real\n"},
      {"GATE 0 0 \"G H", "Error on line 1 : Name must be between '\"'\n"},
      {"GATE 0 0 G 1 Y = (a + ;", "Error on line 1 : (, ! or variable expected\n"},
      {"GATE 0 0 G 1 Y = a b", "Error on line 1 : ; expected\n"},
      {"GATE 0 0 G 1 Y a", "Error on line 1 : = expected\n"},
      {"GATE 0 0 G 1 Y = (a ;", "Error on line 1 : ) expected\n"},
      {"PGATE 0 0 XG", "Error on line 1 : Type of predefined gate expected\n"},
      {"PGATE 0 0 DG D 1 C EDGE", "Error on line 1 : Type of clock expected\n"},
      {"PGATE 0 0 BUF X_BUF", "Error on line 1 : Type Of Buffer expected\n"},
      {"PGATE 0 0 TG T 1 C RECK * * * * !T Q * *", "Error on line 1 : ! not allowed for this Pin\n"},
      {"PGATE 0 0 DG D 1 C RECK * * * * C Q * *", "Error on line 1 : Pin already defined or related\n"},
      {"PGATE 0 0 THG T 1 A E Y RELATED_OUTPUT_PIN Q 1", "Error on line 1 : Undefined OutPut Pin\n"},
      {"PGATE 0 0 THG T 1 A E Y RELATED_OUTPUT_PIN Y x", "Error on line 1 : Max Fanout is not Real\n"},
      {"PGATE 0 0 THG T 1 A E Y RELATED_OUTPUT_PIN Y 1 A", "Error on line 1 : PIN expected\n"},
      {"GATE 0 0 G 1 Y = a ; PIN ;", "Error on line 1 : Variable or * expected\n"},
      {"GATE 0 0 G 1 Y = a ; PIN b",
       "Error on line 1 : Undefined (or already declared) variable in Pin List : b\n"},
      {"GATE 0 0 G 1 Y = a ; PIN a FLAT",
       "Error on line 1 : Unknown Pin Phase (INV, NONINV or UNKNOWN allowed)\n"},
      {"GATE 0 0 G 1 Y = a ; PIN a INV 1 1 1 x", "Error on line 1 : Timing parameter is not real\n"},
      {"GATE 0 0 G 1 Y = a*b*c ;\nPIN b INV 1 1 1 1 1 1\n",
       "Error on line 3 : PIN expected\n\tThe following pins are not defined : a - c\n"},
      {"UGATE 0 0 U 1 two", "Error on line 1 : Number of Pin is not integer\n"},
      {"UGATE 0 0 U 1 1 a 1 s UGATE_IS adder3", "Error on line 1 : UGATE_IS must be adder1 or adder2\n"},
      {"UGATE 0 0 U 1 1 a 1 s UGATE_IS adder2 s a END_UGATE_IS",
       "Error on line 1 : Mismatch between UGATE_IS section and pin declaration\n"
       "Error on line 1 : incorrect UGATE_IS specification\n"},
      {"COMMENT x", "Error on line 1 : \" expected\n"},
      // Failures without a message: no token at all, and the end inside a comment text or a
      // UGATE_IS section.
      {"  # nothing\n", ""},
      {"COMMENT \"open", ""},
      {"UGATE 0 0 U 1 1 a 1 s UGATE_IS adder1 a s", ""},
      // Pin names at the end of the input, and nesting past the bound.
      {"PGATE 0 0 BUF I_BUF B 1", "Error on line 1 : Variable or * expected\n"},
      {"UGATE 0 0 U 1 999999999 a", "Error on line 1 : Variable or * expected\n"},
      {"GATE 0 0 G 1 Y = " + std::string(300, '(') + "a", "Error on line 1 : Expression nested too deeply\n"},
  };
  return cases;
}

// The console is compared in full, so a second message after the first error fails the row too.
// Only the UGATE_IS mismatch is expected to give two error lines.
TEST(KitCells, EveryFailureGivesItsMessagesAndNoCells) {
  for (const FailureCase& c : Failures()) {
    SCOPED_TRACE(c.text);
    const Read read = ReadText(c.text);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.console, c.console);
    EXPECT_TRUE(read.cells.empty());
  }
}

// Both ways: every message of the text form has a row, and every row's message is one of them.
TEST(KitCells, TheFailureTableCoversEveryMessage) {
  // The texts without their "Error on line N : " part. The entry for an undefined pin ends in ": "
  // because the pin's name, which differs from case to case, is cut off before the comparison.
  const std::set<std::string> messages = {"GATE, PGATE or UGATE expected - analysis aborted",
                                          "DEFAULT VALUE NAME expected - analysis aborted",
                                          "DEFAULT Real VALUE  expected - analysis aborted",
                                          "Don't Touch is not integer",
                                          "Don't Use is not integer",
                                          "Area is not real",
                                          "Name must be between '\"'",
                                          "(, ! or variable expected",
                                          "Type of predefined gate expected",
                                          "Type of clock expected",
                                          "Type Of Buffer expected",
                                          "! not allowed for this Pin",
                                          "Pin already defined or related",
                                          "Undefined OutPut Pin",
                                          "Max Fanout is not Real",
                                          "PIN expected",
                                          "Variable or * expected",
                                          "Undefined (or already declared) variable in Pin List : ",
                                          "Unknown Pin Phase (INV, NONINV or UNKNOWN allowed)",
                                          "Timing parameter is not real",
                                          "Number of Pin is not integer",
                                          "UGATE_IS must be adder1 or adder2",
                                          "Mismatch between UGATE_IS section and pin declaration",
                                          "incorrect UGATE_IS specification",
                                          "; expected",
                                          "= expected",
                                          ") expected",
                                          "\" expected",
                                          "Expression nested too deeply"};
  std::set<std::string> seen;
  for (const FailureCase& c : Failures()) {
    std::istringstream lines(c.console);
    for (std::string line; std::getline(lines, line);) {
      // Skips continuation lines, such as the tabbed list of undefined pins, which belong to the
      // message above them.
      if (line.rfind("Error on line ", 0) != 0) continue;
      std::string message = line.substr(line.find(" : ") + 3);
      // Here the last ": " is wanted: "... in Pin List : b" keeps all up to and including ": " and
      // loses the b, which makes it equal to the entry in the set.
      if (message.rfind("Undefined (or already", 0) == 0)
        message = message.substr(0, message.rfind(": ") + 2);
      EXPECT_TRUE(messages.count(message) == 1) << message;
      seen.insert(message);
    }
  }
  // The check in the loop names a message that is not in the list; this one also fails when a
  // listed message has no row.
  EXPECT_EQ(seen, messages);
}

// ---- Compiled form ----

std::string Compiled(const Read& read) { return CompiledLibrary(read.cells, read.header); }

TEST(KitCells, TheCompiledFormReadsBackEqual) {
  const Read text = ReadText(kEveryKind);
  ASSERT_EQ(text.result, 1);
  const std::string bytes = Compiled(text);
  // The form is told from the bytes alone, which is what lets the load command accept either form
  // under one file name.
  ASSERT_TRUE(LibIsCompiled(bytes));
  List<LibCellPtr> cells;
  LibHeader header;
  ASSERT_EQ(LibReadCellsCompiled(bytes, cells, header), 1);
  EXPECT_EQ(LibraryDump(cells, header), LibraryDump(text.cells, text.header));
  const auto& an2 = std::get<LibGate>(cells.at(1)->body);
  // The dump prints each pin's values, so it cannot show whether the two pins still point to one
  // block; that needs its own check.
  EXPECT_EQ(an2.pins.pins.at(1).params.get(), an2.pins.pins.at(2).params.get());
}

// Tries every proper prefix, the empty one included, so the last byte counts as well. The view is
// cut without a copy: a reader that ran past its end would find the rest of the valid bytes there,
// succeed, and fail this test.
TEST(KitCells, EveryShortCompiledFormFails) {
  const std::string bytes = Compiled(ReadText(kEveryKind));
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    List<LibCellPtr> cells;
    LibHeader header;
    EXPECT_EQ(LibReadCellsCompiled(std::string_view(bytes).substr(0, n), cells, header), 0) << n;
  }
}

// Encodes through the test writer, so the hand-made forms below have the same word layout as
// CompiledLibrary's output.
std::string Word(std::uint32_t w) {
  cell_library_writer::CompiledWriter writer;
  writer.Word(w);
  return writer.bytes;
}

// Counts, lengths and nesting the bytes cannot hold, and texts without their zero, fail.
TEST(KitCells, CompiledCountsLengthsAndNestingAreChecked) {
  // The two words that open the form. In what follows, a text is its length and then its bytes,
  // and the length counts the closing zero: "G" is written as 2, 'G', zero.
  const std::string head = Word(48) + Word(13);
  const std::string no_comment = head + Word(0) + Word(0);
  const std::string gate_head =
      Word(1) + Word(0) + Word(0) + Word(2) + "G" + '\0' + Word(2) + "Y" + '\0' + Word(0) + Word(0);
  // A gate sound but for its nesting: 300 NOT nodes over a constant, as an expression and
  // as a function tree.
  const std::string no_pins = Word(0) + Word(0);
  // A node takes four words, then its nested node if the fourth word is 1, then four more;
  // flat_expr is one such node without a nested one. So 300 NOT nodes over a constant are 300
  // openings, the constant's four words and 301 * 4 closing words. Without the closing words the
  // form would fail for being short, not for its depth.
  std::string deep_expr;
  for (int i = 0; i < 300; ++i) deep_expr += Word(0) + Word(0) + Word(0) + Word(1);
  deep_expr += Word(0) + Word(1) + Word(0) + Word(0);
  for (int i = 0; i < 301 * 4; ++i) deep_expr += Word(0);
  const std::string flat_expr = Word(0) + Word(1) + Word(0) + Word(0) + Word(0) + Word(0) + Word(0) + Word(0);
  // The tree has no closing words: each '!' is followed by its count of sons, here 1, and the
  // chain ends in the constant 'C' with value 1.
  std::string deep_tree;
  for (int i = 0; i < 300; ++i) deep_tree += Word('!') + Word(1);
  deep_tree += Word('C') + Word(1);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"cell count past the bytes", no_comment + Word(0x7fffffff)},
      {"comment length past the bytes", head + Word(0xffffffff)},
      {"comment without its zero", head + Word(3) + "abc" + Word(0) + Word(0)},
      {"comment with a zero inside", head + Word(3) + std::string("a\0b", 3) + Word(0) + Word(0)},
      {"pin count past the bytes",
       no_comment + Word(1) + gate_head + Word(0) + Word(2) + Word(0) + Word(0) + Word(0x10000000)},
      {"expression nested past the bound",
       no_comment + Word(1) + gate_head + deep_expr + no_pins + Word('C') + Word(1)},
      {"tree nested past the bound", no_comment + Word(1) + gate_head + flat_expr + no_pins + deep_tree},
      {"unknown tree selector", no_comment + Word(1) + gate_head + flat_expr + no_pins + Word('Q') + Word(0)},
  };
  // Cells and header are new for each case, so nothing a refused form may have stored reaches the
  // next one.
  for (const auto& [what, bytes] : cases) {
    List<LibCellPtr> cells;
    LibHeader header;
    EXPECT_EQ(LibReadCellsCompiled(bytes, cells, header), 0) << what;
  }
  // The same gate with a sound tree reads.
  List<LibCellPtr> cells;
  LibHeader header;
  // The control for the cases above: it shows that the head, gate_head, flat_expr and no_pins are
  // well formed, so the two bad trees are refused for the tree alone. If the layout changes, this
  // check fails first and tells that the cases need rebuilding.
  EXPECT_EQ(LibReadCellsCompiled(no_comment + Word(1) + gate_head + flat_expr + no_pins + Word('C') + Word(1),
                                 cells, header),
            1);
}

// ---- The load command ----

class KitCellsLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture that run at the same time in
    // separate processes do not share or remove each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("kit_cells_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    // Binary mode keeps the compiled bytes free of line end translation. The stream is a
    // temporary, closed at the end of the statement, so the file is complete before its path is
    // returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  std::filesystem::path dir_;
  // Must stay ahead of run_: members are initialised in the order of their declaration, and run_
  // is built on this stream.
  std::ostringstream console_;
  KitRun run_{console_};
};

TEST_F(KitCellsLoad, StoresTheLibraryAndWarnsOfDuplicates) {
  const std::string path =
      Write("dup.lib",
            "COMMENT \"my cells\"\nGATE 0 0 AN2 1 Y = CONST0 ;\nGATE 0 0 B 1 Y = CONST0 ;\n"
            "GATE 0 0 an2 1 Y = CONST1 ;\nGATE 0 0 b 1 Y = CONST1 ;\nGATE 0 0 AN2 1 Y = CONST1 ;");
  CellLibrary* library = nullptr;
  ASSERT_EQ(LibInterfReadLib(run_, path, nullptr, nullptr, &library), 1);
  // The load prints the library's comment, then one warning for each repeated name. Names are
  // compared without regard to case and shown in their first spelling: AN2, an2 and AN2 make 3, B
  // and b make 2.
  EXPECT_EQ(console_.str(),
            "my cells\n  Warning : gate AN2 defined 3 times\n  Warning : gate B defined 2 times\n");
  const EntitySlot& slot = run_.entities[kCurrentLibSlot];
  EXPECT_EQ(slot.type, kEntityLib);
  // The pointer handed back is the one the slot holds, not a copy for the caller. Loading into the
  // same slot again replaces the library, so an earlier pointer must not be used after that.
  EXPECT_EQ(std::get<CellLibraryPtr>(slot.object).get(), library);
  EXPECT_EQ(library->name, path);
  // Duplicates are warned of but kept, so all five records are there.
  EXPECT_EQ(library->cells.count(), 5);
  // A symbolic name takes a named slot; loading it again replaces the library there.
  ASSERT_EQ(LibInterfReadLib(run_, path, "//lib", "STDCELL", &library), 1);
  int type = 0;
  const int named = EntityFindByName(run_, "//LIB", type);
  EXPECT_EQ(named, kFirstNamedEntity);
  ASSERT_EQ(LibInterfReadLib(run_, path, "//lib", nullptr, &library), 1);
  EXPECT_EQ(EntityFindByName(run_, "//lib", type), named);
  // The next slot is still empty, so the second load reused the first one's slot instead of taking
  // another under the same name.
  EXPECT_EQ(run_.entities[static_cast<std::size_t>(named + 1)].type, kEntityEmpty);
}

TEST_F(KitCellsLoad, FormatsAndMissingFiles) {
  const std::string path = Write("a.lib", "GATE 0 0 V 0 Y = CONST1 ;");
  // PAL and MACH are known values, in any case, so they return 0 without a message although the
  // file itself would load; only an unknown value is reported.
  EXPECT_EQ(LibInterfReadLib(run_, path, nullptr, "pal", nullptr), 0);
  EXPECT_EQ(LibInterfReadLib(run_, path, nullptr, "Mach", nullptr), 0);
  EXPECT_EQ(console_.str(), "");
  EXPECT_EQ(LibInterfReadLib(run_, path, nullptr, "xyz", nullptr), 0);
  EXPECT_EQ(console_.str(),
            "Error - Unknown parameter value : allowed values for -ofmt are PAL/MACH/stdcell\n");
  console_.str("");
  EXPECT_EQ(LibInterfReadLib(run_, "no_such.lib", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(console_.str(), "Error - File not found : no_such.lib\n");
  EXPECT_EQ(run_.entities[kCurrentLibSlot].type, kEntityEmpty);
  // A broken library changes no entity.
  console_.str("");
  // The text ends after the gate's name, so the read stops where the area should be. The slot is
  // checked afterwards because a library must be stored only once its read has succeeded.
  EXPECT_EQ(LibInterfReadLib(run_, Write("bad.lib", "GATE 0 0 V"), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(console_.str(), "Error on line 1 : Area is not real\n");
  EXPECT_EQ(run_.entities[kCurrentLibSlot].type, kEntityEmpty);
}

// The second place: the library directory the host names.
class DirectoryHost : public KitHost {
 public:
  explicit DirectoryHost(std::string dir) : dir_(std::move(dir)) {}
  std::string FitLibraryDirectory() override { return dir_; }

 private:
  std::string dir_;
};

TEST_F(KitCellsLoad, ACompiledFileUnderAnyNameInTheLibraryDirectory) {
  const Read text = ReadText(kEveryKind);
  Write("cells.txt", Compiled(text));
  // The directory is given with its closing slash, and the expected name below has just that one
  // between directory and file.
  DirectoryHost host(dir_.string() + "/");
  // The run is given only the address, so the host has to live through the load.
  run_.host = &host;
  CellLibrary* library = nullptr;
  // The bare name is not a path into the scratch directory, so the file is found only through the
  // host. Its .txt ending plays no part in choosing the compiled reader.
  ASSERT_EQ(LibInterfReadLib(run_, "cells.txt", nullptr, nullptr, &library), 1);
  EXPECT_EQ(library->name, dir_.string() + "/cells.txt");
  EXPECT_EQ(LibraryDump(library->cells, library->header), LibraryDump(text.cells, text.header));
}

TEST(KitCells, LibCellNameIsIgnoresCaseAndUnknownKinds) {
  const Read read = ReadText(kEveryKind);
  ASSERT_EQ(read.result, 1);
  // The three cells have different body types (gate, buffer and user gate), each with its own name
  // field. "AN" shows that a prefix is no match, and a null name gives false.
  EXPECT_TRUE(LibCellNameIs(*read.cells.at(1), "an2"));
  EXPECT_TRUE(LibCellNameIs(*read.cells.at(8), "BB"));
  EXPECT_TRUE(LibCellNameIs(*read.cells.at(9), "add"));
  EXPECT_FALSE(LibCellNameIs(*read.cells.at(1), "AN"));
  EXPECT_FALSE(LibCellNameIs(*read.cells.at(1), nullptr));
  for (int kind : {0, 12, 15}) {
    // Only the kind changes; the body is still the gate AN2. The name is thus looked up by kind,
    // and a kind without a known body matches nothing.
    read.cells.at(1)->kind = kind;
    EXPECT_FALSE(LibCellNameIs(*read.cells.at(1), "AN2")) << kind;
  }
}

// ---- The shipped libraries ----

struct Shipped {
  const char* path;
  std::vector<const char*> cells;   // a few that must be there
  std::vector<const char*> absent;  // cells that must not be there
};

TEST(KitCells, TheShippedLibrariesLoadWithoutAMessageAndCompileBackEqual) {
  const std::vector<Shipped> shipped = {
      {DROM_QUARN_STD,
       {"INV",
        "AND8",
        "OR8",
        "NAND4",
        "NOR4",
        "XOR2",
        "XNOR2",
        "VCC",
        "GND",
        "DG_RECK",
        "DG_FECK_RN_SN_EN_OEN",
        "TG_RECK_R_S_E_OE",
        "LG_L1_R_SN_OE",
        "TRI",
        "TRIN",
        "BIBUF",
        "TBUF"},
       // The device's pins are no cells the fitter places: the mapping makes pad buffers wires.
       {"IBUF", "OBUF", "CLKBUF"}},
      {DROM_APRIM_LIB,
       {"INV",   "BUF", "AND1", "AND64", "OR64", "XOR2", "DFFEARS", "TFFEARS", "LATCH", "TRI",
        "BIBUF", "VCC", "GND",  "IBUF",  "OBUF", "TBUF", "CLKBUF",  "NAND2",   "NOR2",  "XNOR2"},
       {}},
  };
  for (const Shipped& lib : shipped) {
    SCOPED_TRACE(lib.path);
    std::ostringstream console;
    KitRun run(console);
    CellLibrary* library = nullptr;
    ASSERT_EQ(LibInterfReadLib(run, lib.path, nullptr, nullptr, &library), 1);
    // An empty console also means that the library has no duplicate names and no comment text,
    // since the load prints both.
    EXPECT_EQ(console.str(), "");
    for (const char* name : lib.cells) {
      int found = 0;
      // Counts instead of stopping at the first match, so a name defined twice fails as well as a
      // missing one.
      for (const LibCellPtr& cell : library->cells) found += LibCellNameIs(*cell, name) ? 1 : 0;
      EXPECT_EQ(found, 1) << name;
    }
    for (const char* name : lib.absent) {
      for (const LibCellPtr& cell : library->cells) EXPECT_FALSE(LibCellNameIs(*cell, name)) << name;
    }
    const std::string bytes = CompiledLibrary(library->cells, library->header);
    List<LibCellPtr> cells;
    LibHeader header;
    ASSERT_EQ(LibReadCellsCompiled(bytes, cells, header), 1);
    EXPECT_EQ(LibraryDump(cells, header), LibraryDump(library->cells, library->header));
  }
}

// quarn.std offers no JK, RS or mux primitives (the mapping migrates them) and its registers
// come in every control combination: 2 clock kinds x 3^4 for DG and TG, 2 x 3^3 for LG. Its
// only buffers are the tri-state and bidirectional ones, which the fitter makes tri-state
// drivers of their pins.
TEST(KitCells, QuarnOffersTheMacrocellsPrimitives) {
  std::ostringstream console;
  KitRun run(console);
  CellLibrary* library = nullptr;
  ASSERT_EQ(LibInterfReadLib(run, DROM_QUARN_STD, nullptr, nullptr, &library), 1);
  std::map<int, int> kinds;
  for (const LibCellPtr& cell : library->cells) ++kinds[cell->kind];
  EXPECT_EQ(kinds[kLibDG], 162);
  EXPECT_EQ(kinds[kLibTG], 162);
  EXPECT_EQ(kinds[kLibLG], 54);
  EXPECT_EQ(kinds[kLibTHG], 2);
  EXPECT_EQ(kinds[kLibBuf], 2);
  // Uses count because reading with [] would insert the kind with 0. The kinds in this list must
  // not be read with [] before this point, or count would give 1.
  for (int absent : {kLibJKG, kLibRSG, kLibRSL, kLibDMUXG, kLibLMUXG, kLibITHG, kLibUgate}) {
    EXPECT_EQ(kinds.count(absent), 0u) << absent;
  }
  for (const LibCellPtr& cell : library->cells) {
    if (cell->kind != kLibLG) continue;
    // Latches have no enable, which is the control missing from their count: 2 * 3 * 3 * 3 = 54,
    // against 2 * 81 = 162 for DG and TG.
    EXPECT_EQ(std::get<LibPrimitive>(cell->body).enable, "");
  }
}

}  // namespace cell_library_test
}  // namespace drom::fitkit
