// The grammar engine and the reader: signal lists (ranges, sub-lists, texts), syntax
// errors and their recovery, every message the reader gives, the bounds on nesting and
// sizes, and the extension points for further statement rules.
#include "simulator/core/si_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/core/tests/abs_fixture.hpp"
#include "simulator/core/tests/si_harness.hpp"

namespace drom::sim {
namespace si_reader_test {

using testing::SiRun;
using Lines = std::vector<std::string>;

// Holds the eight header items with the same values that prepare() gives the design. A text that
// starts with it passes the header checks silently: another value would give message 25, and an
// item left out would give message 26 at ORDER.
constexpr const char* kHeader =
    "NAME n; PARTNO p; REV r; DATE d; DESIGNER w; COMPANY c; ASSEMBLY a; LOCATION l;\n";

// Call this before reading. It gives twelve symbols on pins 1 to 12; with the eight spare entries
// of FakeDesign the symbol count is 20, which is the bound that the size tests run into. The
// numbered names are there for the ranges.
void prepare(SiRun& run) {
  run.design.headers = {"n", "p", "r", "d", "w", "c", "a", "l"};
  run.add_symbols("A B C D A0 A1 A2 A3 Q4 Q5 Q6 Q7");
}

std::string member_names(const FieldNode* field) {
  std::string out;
  if (field == nullptr) return "<none>";
  for (const TokenNode& token : field->members) {
    if (!out.empty()) out += ' ';
    // A set polarity flag means the name was written plain; the flag is clear for a negated name,
    // so "!B" comes back as "!B".
    if ((token.flags & kTokenPolarity) == 0) out += '!';
    out += *token.text;
  }
  return out;
}

// Each list is read through a real FIELD statement and looked up afterwards, so the check covers
// the expansion and the storing of the field together.
TEST(SiReaderTest, SignalListItemsRangesAndSubLists) {
  struct Case {
    const char* list;
    const char* members;
  };
  const Case cases[] = {
      {"A0..3", "A0 A1 A2 A3"},        {"Q7..Q4", "Q7 Q6 Q5 Q4"},
      {"Q4..7, !B", "Q4 Q5 Q6 Q7 !B"}, {"A3..3", "A3"},  // an end equal to the start adds nothing (and ends)
      {"A (B, C), D", "A B C D"},                        // a sub-list's items stand in place
      {"A (B (C)), D", "A B C D"},     {"12, x_1y", "12 x_1y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // A new run for each case is needed because every case defines the same field F, and a second
    // definition in one reader would give message 15.
    SiRun run;
    prepare(run);
    run.read(std::string("FIELD F = [") + c.list + "];\n");
    EXPECT_EQ(run.fatal, -1);
    EXPECT_EQ(run.message_lines(), Lines{});
    EXPECT_EQ(member_names(run.reader.find_field("F")), c.members);
    // A finished statement must leave nothing on the operand stack. Entries left behind would add
    // up over a long program until the stack is full, which is fatal.
    EXPECT_EQ(run.reader.operands().depth(), 0);
  }
}

// The sub-list adds its columns between A and D, so "01HL" sets A to 0, B to 1, C to H and D to L.
// A lost column would give message 13 for the extra value.
TEST(SiReaderTest, SubListColumnsInOrder) {
  SiRun run;
  prepare(run);
  run.read(std::string(kHeader) + "ORDER: A (B, C), D;\nVECTORS:\n01HL\n");
  EXPECT_EQ(run.message_lines(), Lines{});
  EXPECT_EQ(run.sink.simulated, Lines{"1:01HL"});
}

// One input with everything expected of it: how the run ends and the complete list of numbered
// messages, in order.
struct MessageCase {
  const char* name;
  std::string input;
  int fatal;  // -1: the run goes on
  Lines messages;
};

TEST(SiReaderTest, EveryMessageFromASmallInput) {
  const std::string h = kHeader;
  // Rows that must get past ORDER start with the full header, or message 26 would join the
  // expected ones. The same message can end the run or not: invalid syntax is fatal within the
  // vector lines but not in a FIELD statement. Likewise, too many values are only reported, one
  // message for each ("01H1" over two columns names H and 1), while too few stop the run.
  const MessageCase cases[] = {
      {"2 invalid number", h + "ORDER: A, B, C, D;\nVECTORS:\n'G'\n", -1, {"[0002sa] invalid number:  G"}},
      {"8 invalid output format", "MSG \"x\", A;\n", -1, {"[0008sa] invalid output format:  A"}},
      {"9 top-level junk ends reading", "blah;\nORDER: A;\n", -1, {"[0009sa] invalid syntax:  blah"}},
      {"9 misplaced ; after ]",
       h + "FIELD F = [A, B] ORDER: A;\nORDER: B;\n",
       -1,
       {"[0009sa] invalid syntax:  order"}},
      {"9 field name ends in a digit", "FIELD F1 = [A];\n", -1, {"[0009sa] invalid syntax:  F1"}},
      {"9 stray / in a vector line",
       h + "ORDER: A;\nVECTORS:\n1 /\n",
       kInvalidSyntax,
       {"[0009sa] invalid syntax:  /"}},
      {"9 bad number",
       h + "ORDER: A;\nVECTORS:\n$FOO\n",
       kInvalidSyntax,
       {"[0009sa] invalid syntax:  bad number"}},
      {"9 a sub-list after a comma",
       "FIELD F = [A, (B)];\n",
       -1,
       {"[0017sa] missing symbol:  ]", "[0009sa] invalid syntax:  ("}},
      {"11 unknown symbol", h + "ORDER: A, NOPE;\n", kUnknownSymbol, {"[0011sa] unknown symbol:  NOPE"}},
      {"13 excessive test value",
       h + "ORDER: A, B;\nVECTORS:\n01H1\n",
       -1,
       {"[0013sa] excessive test value:  H", "[0013sa] excessive test value:  1"}},
      {"14 insufficient test values",
       h + "ORDER: A, B;\nVECTORS:\n0\n",
       kInsufficientTestValues,
       {"[0014sa] insufficient test values"}},
      {"15 field already defined",
       "FIELD F = [A];\nFIELD F = [B];\n",
       -1,
       {"[0015sa] field already defined:  F"}},
      {"17 missing colon",
       h + "ORDER A;\nBASE octal;\n",
       -1,
       {"[0017sa] missing symbol:  :", "[0017sa] missing symbol:  :"}},
      {"22 bad fault id", "STUCKL 7;\nSTUCKH 99;\n", -1, {"[0022sa] bad fault id:  99"}},
      {"25 inconsistent header",
       "NAME other;\n",
       -1,
       {"[0025sa] Please note: inconsistent header information"}},
      {"26 missing header items",
       "NAME n;\nORDER: A;\n",
       -1,
       {"[0026sa] Please note: missing header item(s)"}},
      {"28 statement too long",
       "MSG \"" + std::string(1100, 'x') + "\";\n",
       kStatementTooLong,
       {"[0028sa] statement too long"}},
      {"28 line too long",
       "FIELD F = [" + std::string(1100, 'A') + "];\n",
       kStatementTooLong,
       {"[0028sa] statement too long"}},
      {"29 invalid trace level",
       h + "ORDER: A;\nVECTORS:\n$TRACE 5;\n",
       -1,
       {"[0029sa] invalid trace level:  5"}},
      {"30 invalid character",
       std::string("FIELD F = [A\x02];\n"),
       -1,
       {"[0030sa] invalid character:  'h'2"}},
      {"18 range too long",
       "FIELD F = [A0..9999999];\n",
       kOutOfMemory,
       {"[0018sa] out of memory:  expanding expression"}},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    SiRun run;
    prepare(run);
    // The sink accepts only fault 7, so "STUCKL 7" passes silently and "STUCKH 99" gives message
    // 22.
    run.sink.fault_ids = {7};
    run.read(c.input);
    // SiRun::read() stores the code of a FatalError and otherwise leaves fatal at -1, so -1 here
    // means that the reader returned normally.
    EXPECT_EQ(run.fatal, c.fatal);
    EXPECT_EQ(run.message_lines(), c.messages);
  }
}

TEST(SiReaderTest, TooManySymbolsAndMissingFileAreFatal) {
  SiRun run;
  prepare(run);
  // Without spare entries the symbol count is exactly the twelve named symbols. ORDER names all
  // twelve: eleven become columns and the twelfth hits the limit.
  run.design.extra_symbols = 0;
  std::string order = std::string(kHeader) + "ORDER: A";
  for (const char* name : {"B", "C", "D", "A0", "A1", "A2", "A3", "Q4", "Q5", "Q6", "Q7"})
    order += std::string(", ") + name;
  run.read(order + ";\n");
  EXPECT_EQ(run.fatal, kTooManySymbols);
  EXPECT_EQ(run.message_lines(), Lines{"[0012sa] too many symbols"});
  EXPECT_EQ(run.columns.columns.size(), 11u);  // one entry stays for the trailing texts

  // This run needs no symbols, since opening the file fails before any text is read. The reader is
  // called directly, so the test catches the error itself; if nothing were thrown, fatal would
  // stay -1 and the check below would fail.
  SiRun missing;
  try {
    missing.reader.read_si_file("/nonexistent/x.si");
  } catch (const common::FatalError& error) {
    missing.fatal = error.code();
  }
  EXPECT_EQ(missing.fatal, kCouldNotOpen);
  EXPECT_EQ(missing.message_lines(), Lines{"[0001sa] could not open:  /nonexistent/x.si"});
}

// Three statements in one run show that an error in one does not spoil the next. The first FIELD
// lacks "=" and "[", the second lacks "]", and ORDER then uses the field from the first.
TEST(SiReaderTest, RecoveryGoesOnAfterTheBadStatement) {
  SiRun run;
  prepare(run);
  // FIELD without "=" and "[" reports the missing symbols and still takes its list; the
  // ORDER after a skipped statement is read normally.
  run.read(std::string(kHeader) + "FIELD G A, B];\nFIELD H = [A B;\nORDER: G;\nVECTORS:\n01\n");
  EXPECT_EQ(run.fatal, -1);
  EXPECT_EQ(run.message_lines(), (Lines{"[0017sa] missing symbol:  =", "[0017sa] missing symbol:  [",
                                        "[0017sa] missing symbol:  ]", "[0009sa] invalid syntax:  B"}));
  EXPECT_EQ(member_names(run.reader.find_field("G")), "A B");
  // H keeps the member read before the error; B, where the syntax broke, is not taken.
  EXPECT_EQ(member_names(run.reader.find_field("H")), "A");
  // ORDER: G stands for the two columns A and B, so "01" is a complete vector. This shows that the
  // repaired field is usable and not merely stored.
  EXPECT_EQ(run.sink.simulated, Lines{"1:01"});
}

// F has itself as its only member, so expanding it in ORDER would never finish by itself. The
// limit on symbols has to end it with a fatal error.
TEST(SiReaderTest, SelfNamingFieldIsBounded) {
  SiRun run;
  prepare(run);
  run.read(std::string(kHeader) + "FIELD F = [F];\nORDER: F;\n");
  EXPECT_EQ(run.fatal, kTooManySymbols);
}

// Both stacks have a fixed depth, and input nested too deeply must end with a fatal code of its
// own instead of writing past the end.
TEST(SiReaderTest, NestingIsBounded) {
  SiRun deep;
  prepare(deep);
  std::string nested = "FIELD F = [A";
  for (int i = 0; i < 40; ++i) nested += " (B";
  deep.read(nested + "];\n");
  EXPECT_EQ(deep.fatal, 1015);  // the operand stack is full

  // A new run, because the first one ended in a fatal error. Each "$VECTORS:" is given from inside
  // a vector section, and twelve of them are more than the mode stack takes.
  SiRun modes;
  prepare(modes);
  std::string text = std::string(kHeader) + "ORDER: A;\nVECTORS:\n";
  for (int i = 0; i < 12; ++i) text += "$VECTORS:\n";
  modes.read(text);
  EXPECT_EQ(modes.fatal, kInternalModeStackFull);
}

TEST(SiReaderTest, LongInputsReadCompletely) {
  SiRun run;
  prepare(run);
  std::string text = std::string(kHeader) + "ORDER: A, B;\nVECTORS:\n";
  // Odd values of i give the line with a comment. The last i is 2999, so vector 3000 is "01", as
  // checked below.
  for (int i = 0; i < 3000; ++i) text += (i % 2 != 0 ? "01 /* a comment */\n" : "1L\n");
  std::string field = "FIELD BIG = [A";
  // The statement is about 8000 characters long but each of its lines is short. Long statements
  // are accepted this way, while a single line of 1100 characters gives message 28.
  for (int i = 0; i < 2000; ++i) field += ", B\n";  // one statement over many lines
  run.read(field + "\n];\n" + text);
  EXPECT_EQ(run.fatal, -1);
  EXPECT_EQ(run.sink.simulated.size(), 3000u);
  EXPECT_EQ(run.sink.simulated.back(), "3000:01");
  // A and 2000 times B make 2001: repeated members are kept, not merged.
  EXPECT_EQ(run.reader.find_field("BIG")->members.count(), 2001u);
}

// The control-flow group's view: a structure that is open and does not execute.
class SkippingControl final : public SiControlHooks {
 public:
  // The reader asks these two questions while it reads; the test changes the answers between reads
  // through the public flags. The other two overrides only count their calls.
  bool statement_executes() const override { return executes; }
  bool structure_open() const override { return open; }
  void order_reset() override { ++resets; }
  void section_variables() override { ++sections; }
  // The starting values let everything run with no structure open, so the first read behaves like
  // one without control flow.
  bool executes = true;
  bool open = false;
  int resets = 0;
  int sections = 0;
};

TEST(SiReaderTest, ControlHooksGateStatementsAndOrder) {
  SiRun run;
  prepare(run);
  SkippingControl control;
  // The reader is given the address, and changes made to control afterwards affect the next read,
  // so control has to stay alive for all three reads.
  run.reader.set_control(&control);
  run.read(std::string(kHeader) + "ORDER: A;\n");
  EXPECT_EQ(control.resets, 1);
  EXPECT_EQ(control.sections, 1);

  control.executes = false;  // vector lines and "$" statements are parsed only
  run.read(std::string(kHeader) + "ORDER: A;\nVECTORS:\n1\n$MSG \"x\";\n");
  // The text holds one vector and one MSG, yet neither reaches the sink. That no fatal error is
  // expected either shows only in the next step, where an open structure makes ORDER fail.
  EXPECT_EQ(run.sink.simulated, Lines{});
  EXPECT_EQ(run.sink.printed, Lines{});

  control.open = true;
  run.read(std::string(kHeader) + "ORDER: A;\n");
  EXPECT_EQ(run.fatal, kInvalidSyntax);
  // The console keeps its text over all three reads, so only the last message is compared.
  EXPECT_EQ(run.message_lines().back(), "[0009sa] invalid syntax:  misplaced ORDER command");
}

TEST(SiReaderTest, DollarStatementRuleTakesNewRules) {
  // A rule defined later at a placeholder head is tried by the "$" statement rule.
  SiRun run;
  prepare(run);
  int outs = 0;
  // The rule has to be in place before the text is read. Its callback counts into outs by
  // reference, so outs must outlive the read.
  run.reader.network().define_rule(si_rule::kOut, {
                                                      {NodeKind::First, 97, 299, [&](TokenNode) { ++outs; }},
                                                      {NodeKind::Final, si_code::kDelimited},
                                                  });
  run.read(std::string(kHeader) + "ORDER: A;\nVECTORS:\n$OUT;\n$out;\n1\n");
  EXPECT_EQ(run.fatal, -1);
  EXPECT_EQ(run.message_lines(), Lines{});
  // "$OUT" and "$out" both count, so the keyword matches in either case.
  EXPECT_EQ(outs, 2);
  // The two "$" statements take no vector number: the line after them is still vector 1.
  EXPECT_EQ(run.sink.simulated, Lines{"1:1"});
  // The ORDER rule is already defined, as the read above relied on it. Defining it again must
  // throw instead of silently replacing it.
  EXPECT_THROW(run.reader.network().define_rule(si_rule::kOrder, {{NodeKind::Accept}}), std::logic_error);
}

// The end of the file ends the last vector line as a line end would: a whole vector is
// simulated, a vector cut off inside is "insufficient test values" as it is mid-file.
TEST(SiReaderTest, EndOfFileEndsTheLastVectorLine) {
  // Three columns, so "010" is a whole vector, "10" is one value short and "1" is two short.
  const std::string vectors = std::string(kHeader) + "ORDER: A, B, C;\nVECTORS:\n";
  struct Case {
    const char* name;
    std::string input;
    int fatal;
    Lines simulated;
  } cases[] = {
      {"every line ended", vectors + "010\n101\n", -1, {"1:010", "2:101"}},
      {"last line without its line end", vectors + "010\n101", -1, {"1:010", "2:101"}},
      {"last line without its line end, blanks after", vectors + "010\n1 0 1  ", -1, {"1:010", "2:101"}},
      {"cut off inside the last vector", vectors + "010\n10", kInsufficientTestValues, {"1:010"}},
      {"cut off after one value", vectors + "010\n1", kInsufficientTestValues, {"1:010"}},
      {"cut off mid-file", vectors + "010\n10\n101\n", kInsufficientTestValues, {"1:010"}},
      {"comment after the last vector", vectors + "010\n/* end */", -1, {"1:010"}},
      {"statement after the last vector", vectors + "010\n$MSG \"end\";\n", -1, {"1:010"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SiRun run;
    prepare(run);
    run.read(c.input);
    EXPECT_EQ(run.fatal, c.fatal) << run.console.text();
    // Vectors completed before the cut stay simulated. In the mid-file case the good line "101"
    // after the short one is not reached, because the error is fatal.
    EXPECT_EQ(run.sink.simulated, c.simulated);
    // Each row either ends with exactly this one message or must be silent, so the expected list
    // follows from the fatal code.
    const Lines messages =
        c.fatal == kInsufficientTestValues ? Lines{"[0014sa] insufficient test values"} : Lines{};
    EXPECT_EQ(run.message_lines(), messages);
  }
}

TEST(SiReaderTest, EmptyFileGivesNothing) {
  SiRun run;
  prepare(run);
  run.read("");
  EXPECT_EQ(run.fatal, -1);
  // The whole console text is compared, not just the numbered lines, so an echoed line or a notice
  // would fail as well.
  EXPECT_EQ(run.console.text(), "");
}

}  // namespace si_reader_test
}  // namespace drom::sim

namespace drom::sim {
namespace si_reader_test {

// A whole file against a compiled design: header items equal to the design's, the
// design's FIELD named in ORDER, columns bound to the device pins.
TEST(SiReaderDesignTest, CounterTestProgramAgainstItsAbsoluteFile) {
  testing::RecordingSink fatal;
  // The steps build on each other: the frames need the slot count of the device, the links need
  // device and file, and the design view is made from all three.
  const DeviceModel device = dl_load_device(testing::library_path().string(), "syn16a", fatal);
  AbsFile file = read_abs_bytes(testing::compiled_abs("syn16a", "simulator/core/tests/fixtures/count16.pld"),
                                "count16.abs", fatal);
  load_frames(file, device.slot_count(), fatal);
  const std::vector<SymbolLink> links = link_symbols(device, file, fatal);
  const AbsDesign design(file, device, links);

  SiRun run;
  // A second reader over the same messages, pool, sink and columns, but with the compiled design
  // in place of the fake one; run.reader is not used here. As SiRun::read() is bypassed, a
  // FatalError would escape and fail the test.
  SiReader reader(run.messages, run.pool, design, run.sink, run.columns);
  for (std::size_t s = 0; s < file.nsym(); ++s) {
    // A negative field frame marks a symbol that is not a field.
    if (file.symbols[s].field_frame < 0) continue;
    TokenList members;
    for (const FieldMember& member : field_members(file, s, fatal)) {
      TokenNode token;
      token.kind = si_code::kIdentifier;
      token.flags = member.polarity ? kTokenPolarity : 0;
      // The member holds an index into the symbols of the file. Its name goes into the pool that
      // the reader was given.
      token.text = run.pool.intern_name(file.symbols[static_cast<std::size_t>(member.symbol)].name);
      members.append(std::move(token));
    }
    // The fields must be added before the file is read, because its ORDER names one of them and
    // would otherwise not find it.
    reader.add_field_node(file.symbols[s].name, std::move(members));
  }
  reader.read_si_file(std::string(DROM_SOURCE_DIR) + "/simulator/core/tests/fixtures/si_count16.si");

  EXPECT_EQ(run.message_lines(), Lines{});
  std::string columns;
  for (const OrderColumn& column : run.columns.columns) {
    // Each column is written as name@pin/width, so one string checks order, pins and widths
    // together.
    columns += file.symbols[static_cast<std::size_t>(column.symbol)].name + "@" + std::to_string(column.pin) +
               "/" + std::to_string(column.width) + " ";
  }
  // The field count became the two columns q1 and q0. The first of them has width 2, the second
  // width 1.
  EXPECT_EQ(columns, "clk@1/1 en@2/1 rst@3/1 q1@12/2 q0@13/1 y@14/1 ");
  EXPECT_EQ(run.columns.columns[3].field_name, "count");
  EXPECT_EQ(run.sink.printed, Lines{"reset"});
  // Letters follow the column order: in "C0100L" clk is C, en is 0, rst is 1, q1 and q0 are 0, and
  // y is L.
  EXPECT_EQ(run.sink.simulated, (Lines{"1:C0100L", "2:C1001L", "3:C10***", "4:C10***", "5:C10HHH"}));
}

}  // namespace si_reader_test
}  // namespace drom::sim
