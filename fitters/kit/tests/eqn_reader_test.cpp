// The equation specification reader: the sections, sets, locals and every wiring kind of
// fixtures/eqn/*.eqn, and the failure corpus fixtures/eqn/fail/*.eqn with the exact
// messages of each file (every file has a row and every row's file exists).
#include "fitters/kit/readers/eqn_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/readers/expr_parser.hpp"
#include "fitters/kit/tests/failure_corpus.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "platform/regular_file.hpp"

namespace drom::fitkit {
namespace eqn_reader_test {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/kit/tests/fixtures/eqn";

struct Read {
  int result;
  FctPtr fct;
  std::string console;
};

Read ReadText(const std::string& text, bool verbose = false) {
  std::ostringstream console;
  KitRun run(console);
  run.FitVerbose = verbose;
  Read r;
  r.result = EqnReadSpec(run, text, r.fct);
  r.console = console.str();
  return r;
}

Read ReadFixture(const fs::path& path) {
  const std::optional<std::string> text = platform::read_regular_file(path.string());
  EXPECT_TRUE(text.has_value()) << path;
  return ReadText(text.value_or(""));
}

// Twenty-four lines "y = ;": a pair of lines reports the missing factor and the missing ';'
// (the look-ahead has read the next line by then), and the resynchronisation skips the
// second line. The 20th error prints the too-many-errors line and later ones nothing.
std::string TooManyErrors() {
  std::string out;
  for (int line = 4; line <= 20; line += 2) {
    out += "Error on line " + std::to_string(line) + " : (, ! or variable expected\n";
    out += "Error on line " + std::to_string(line) + " : ; expected\n";
  }
  return out + "Error on line 22 : (, ! or variable expected\nError on line 22 (too many errors)\n";
}

// An expression nested past the parser's bound (parentheses, NOTs or a chain of XORs).
constexpr const char* kTooDeep = "Error on line 3 : Expression nested too deeply (more than 1000 levels)\n";

// Every failure file and the exact console output it gives.
const std::map<std::string, std::string>& FailureTable() {
  static const std::map<std::string, std::string> table = {
      {"bad_buffer", "Error on line 5 : Illegal Buffer Type : X_BUF\n"},
      {"bad_clock", "Error on line 5 : Illegal Clock Type : EDGE\n"},
      {"bad_name", "Error on line 2 : Incorrect variable near 9b\n"},
      {"bad_set", "Error on line 3 : TRUE/FALSE/DC expected\n"},
      {"constant_two", "Error on line 4 : Incorrect constant (must be 0 or 1) in expression\n"},
      {"deep_not", kTooDeep},
      {"deep_parentheses", kTooDeep},
      {"duplicate_input", "Error on line 2 : Incorrect variable list (variable duplication)\n"},
      {"equal_operator", "Error on line 4 : EQUAL operator not allowed in expressions\n"},
      {"long_xor_chain", kTooDeep},
      {"input_and_output", "Error on line 3 : Incorrect declarations (multiply defined variables)\n"},
      {"missing_factor", "Error on line 3 : (, ! or variable expected\nError on line 4 : ; expected\n"},
      {"missing_parenthesis", "Error on line 4 : ) expected\n"},
      {"missing_semicolon", "Error on line 4 : ; expected\n"},
      {"no_inorder", "Error on line 1 : INORDER expected - compilation aborted\n"},
      {"no_left_side",
       "Error on line 3 : Variable expected\nError on line 3 : = expected\nError on line 4 : ; expected\n"},
      {"no_outorder", "Error on line 2 : OUTORDER expected - compilation aborted\n"},
      {"second_dc_set", "Error on line 6 : Multiple definition of the DC Set of variable y\n"},
      {"second_off_set", "Error on line 5 : Multiple definition of the OFF Set of variable y\n"},
      {"second_on_set", "Error on line 5 : Multiple definition of the ON Set of variable y\n"},
      {"too_many_errors", TooManyErrors()},
      {"undefined_local", "No equation associated with local variable : t will be deleted.\n"},
  };
  return table;
}

// The nesting bound lets an expression of exactly kMaxExprDepth levels through, in each of
// the three ways of nesting.
TEST(KitEqnReader, ExpressionsUpToTheNestingBoundRead) {
  const int n = kMaxExprDepth;
  std::string xor_chain = "a";
  for (int i = 0; i < n; ++i) xor_chain += (i % 2 == 0) ? " ^ b" : " ^ a";
  for (const std::string& expression :
       {std::string(n, '(') + "a" + std::string(n, ')'), std::string(n, '!') + "a", xor_chain}) {
    Read r = ReadText("INORDER = a b;\nOUTORDER = y;\ny = " + expression + ";\n");
    EXPECT_EQ(r.result, 1) << r.console;
    EXPECT_EQ(r.console, "");
  }
}

TEST(KitEqnReader, FailureCorpus) {
  failure_corpus::ExpectFailureCorpus(kFixtures / "fail", FailureTable(), [](const fs::path& stem) {
    return ReadFixture(stem.string() + ".eqn");
  });
}

std::string Names(const VarList& list) {
  std::string out;
  for (const VarPtr& v : list) out += (out.empty() ? "" : " ") + v->name + "=" + std::to_string(v->id);
  return out;
}

TEST(KitEqnReader, TwoInputAnd) {
  Read r = ReadFixture(kFixtures / "and2.eqn");
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(Names(r.fct->In), "a=1 b=2");
  EXPECT_EQ(Names(r.fct->Out), "y=3");
  EXPECT_EQ(r.fct->nIn, 2);
  EXPECT_EQ(r.fct->nOut, 1);
  ASSERT_EQ(r.fct->Eqs.count(), 1);
  const FctTree& on = *r.fct->Eqs.at(1)->On;
  EXPECT_EQ(on.selector, kAnd);
  EXPECT_EQ(on.sons.at(1)->value, 1);
  EXPECT_EQ(on.sons.at(2)->value, 2);
}

TEST(KitEqnReader, EverySectionAndWiringKind) {
  Read r = ReadFixture(kFixtures / "full.eqn");
  ASSERT_EQ(r.result, 1) << r.console;
  const Fct& fct = *r.fct;
  EXPECT_EQ(fct.name, "full");
  EXPECT_EQ(Names(fct.In), "a=1 b=2 clk=3 datain=4 rst=5");
  // "unused" has no equation and no use: it goes, the last output taking its place.
  EXPECT_EQ(Names(fct.Out), "q=6 y=7 z=8 w=9");
  EXPECT_EQ(Names(fct.Local), "t=11");
  EXPECT_EQ(r.console,
            "No equation associated with output variable q.\n"
            "No equation associated with output variable unused.\n");
  ASSERT_EQ(fct.Eqs.count(), 4);
  const SingleFct& y = *fct.Eqs.at(2);
  EXPECT_EQ(y.Id, 7);
  EXPECT_TRUE(y.On && y.Dc && !y.Off);
  EXPECT_EQ(y.On->selector, kOr);
  EXPECT_EQ(y.On->sons.at(2)->sons.at(2)->sons.at(2)->selector, kConst);  // the 1 of b * 1
  const SingleFct& z = *fct.Eqs.at(3);
  EXPECT_TRUE(z.Off && !z.On);
  const SingleFct& w = *fct.Eqs.at(4);
  EXPECT_EQ(w.On->selector, kConst);
  EXPECT_EQ(w.On->value, 1);

  const ExtraWiring& wiring = *fct.Wiring;
  ASSERT_EQ(wiring.Gates.count(), 13);
  const std::vector<int> kinds = {T_GATE,   D_GATE,  L_GATE,    JK_GATE,  DMUX_GATE, LMUX_GATE,   TH_GATE,
                                  ITH_GATE, RS_GATE, WIRE_GATE, BUF_GATE, BUF_GATE,  UNKNOWN_GATE};
  for (int i = 1; i <= 13; ++i)
    EXPECT_EQ(wiring.Gates.at(i)->kind, kinds[static_cast<std::size_t>(i - 1)]) << i;
  const Gate& t = *wiring.Gates.at(1)->gate();
  EXPECT_EQ(t.clockKind, kClockFECK);
  EXPECT_EQ(t.reset, "rst");
  EXPECT_EQ(t.resetPhase, -1);
  EXPECT_EQ(t.data, "datain");
  const Gate& d = *wiring.Gates.at(2)->gate();
  EXPECT_EQ(d.nameA, "q1");
  EXPECT_EQ(d.nameB, "q");
  EXPECT_EQ(d.clock, "clk");
  EXPECT_EQ(d.clockKind, kClockRECK);
  EXPECT_EQ(d.data, "d");
  EXPECT_EQ(d.out, "q");
  for (int phase : {d.resetPhase, d.presetPhase, d.enablePhase, d.oePhase, d.inJPhase, d.inKPhase})
    EXPECT_EQ(phase, 0);
  EXPECT_EQ(wiring.Gates.at(3)->gate()->clockKind, kClockL0);
  EXPECT_EQ(wiring.Gates.at(3)->gate()->presetPhase, 1);
  EXPECT_EQ(wiring.Gates.at(4)->gate()->inKPhase, -1);
  EXPECT_EQ(wiring.Gates.at(7)->gate()->oePhase, -1);
  const Buffer& i = *wiring.Gates.at(11)->buffer();
  EXPECT_EQ(i.bufKind, I_BUF);
  EXPECT_EQ(i.in, "");
  EXPECT_EQ(i.enPhase, 0);
  EXPECT_EQ(i.pad, "apad");
  EXPECT_EQ(i.out, "a");
  const Buffer& b = *wiring.Gates.at(12)->buffer();
  EXPECT_EQ(b.bufKind, TS_BUF);
  EXPECT_EQ(b.in, "w");
  EXPECT_EQ(b.en, "a");
  EXPECT_EQ(b.enPhase, -1);
  EXPECT_EQ(b.pad, "ypad");
  EXPECT_EQ(b.out, "y");
  const UnknownGate& box = *wiring.Gates.at(13)->unknown();
  EXPECT_EQ(box.nameA, "box");
  ASSERT_EQ(box.Pins.count(), 3);
  EXPECT_EQ(box.Pins.at(3).isInput, 0);
  EXPECT_EQ(box.Pins.at(3).signal, "w");
  ASSERT_EQ(wiring.Aliases.count(), 2);
  EXPECT_EQ(wiring.Aliases.at(1).alias, "qpin");
  EXPECT_EQ(wiring.Aliases.at(2).alias, "");
}

TEST(KitEqnReader, EdgeCasesOfText) {
  // The left side may be a declared input; the gate list may run to the end of input.
  Read r = ReadText(
      "INORDER = a b; OUTORDER = y; a = b; y = a; EXTRA_WIRING = D_GATE g q a RECK * * * * b * * * * * y * "
      "*");
  ASSERT_EQ(r.result, 1) << r.console;
  EXPECT_EQ(r.fct->Eqs.at(1)->Id, 1);
  EXPECT_EQ(r.fct->Wiring->Gates.count(), 1);
  // A minus sign is dropped with a warning printed only in verbose mode.
  Read quiet = ReadText("INORDER = data-in; OUTORDER = y; y = datain;");
  EXPECT_EQ(quiet.result, 1);
  EXPECT_EQ(quiet.console, "");
  Read verbose = ReadText("INORDER = data-in; OUTORDER = y; y = datain;", true);
  EXPECT_EQ(verbose.console, "Warning on line 1 : Skipping not allowed character near \"-\"\n");
}

// The pins of the wiring after EqnPinSignals: the equations, the register's clock, data and
// output, the alias pairs, and where the register's output is seen (its pin name, or
// "buried").
std::string PinShape(const Fct& fct) {
  std::ostringstream console;
  KitRun run(console);
  std::string text = EqnText(fct).value_or("<no EQN form>\n");
  const Gate& g = *fct.Wiring->Gates.at(1)->gate();
  text += "gate clk " + g.clock + " d " + g.data + " q " + g.out + "\n";
  for (const AliasPair& pair : fct.Wiring->Aliases) text += "pair " + pair.signal + " " + pair.alias + "\n";
  const Var* q = FctVarFromName(fct, g.out);
  return text + "q at " +
         (q == nullptr || FctVarIsBuried(run, fct, *q) ? "buried" : FctPinName(run, fct, g.out)) + "\n";
}

// A register's output declared in INORDER (as the format asks of every gate output) is the
// register's output, not an input pin too: without a pair it becomes a new input that the
// logic reads, named q at its pin, with q an output copying it; so does a tri-state's output
// declared in OUTORDER without an equation. A register input that is an output pin of its
// own (no pair) stays that pin, and the register reads a copy of it. Signals with pairs, and
// the shape every other reader gives, are left as they are.
TEST(KitEqnReader, PinSignalsOfTheWiring) {
  const std::string design =
      "INORDER = clk q;\nOUTORDER = d;\nd = !q;\nEXTRA_WIRING =\n"
      "D_GATE DFF r clk RECK * * * * d * * * * * q * *\n";
  const struct {
    const char* name;
    std::string eqn;
    std::string shape;
  } cases[] = {
      {"no pairs", design,
       "INORDER = clk XXL_4;\nOUTORDER = d q XXL_5;\nd = !XXL_4;\nq = XXL_4;\nXXL_5 = d;\n"
       "gate clk clk d XXL_5 q XXL_4\npair XXL_4 q\npair XXL_5 \nq at q\n"},
      {"data without pin", design + "CONNECTORS = d *\n",
       "INORDER = clk XXL_4;\nOUTORDER = d q;\nd = !XXL_4;\nq = XXL_4;\n"
       "gate clk clk d d q XXL_4\npair d \npair XXL_4 q\nq at q\n"},
      {"buried register", design + "CONNECTORS = q *\n",
       "INORDER = clk q;\nOUTORDER = d XXL_4;\nd = !q;\nXXL_4 = d;\n"
       "gate clk clk d XXL_4 q q\npair q \npair XXL_4 \nq at buried\n"},
      {"tri-state output in OUTORDER",
       "INORDER = a b e;\nOUTORDER = y w r;\ny = a * b;\nr = w * a;\nEXTRA_WIRING =\n"
       "TH_GATE t t * NULL * * * e y * * * * * w * *\nCONNECTORS =\ny *\n",
       "INORDER = a b e XXL_7;\nOUTORDER = y r w;\ny = a * b;\nr = XXL_7 * a;\nw = XXL_7;\n"
       "gate clk  d y q XXL_7\npair y \npair XXL_7 w\nq at w\n"},
      {"as the other readers give it",
       "INORDER = clk qf;\nOUTORDER = d q;\nd = !qf;\nq = qf;\nEXTRA_WIRING =\n"
       "D_GATE DFF r clk RECK * * * * d * * * * * qf * *\nCONNECTORS = qf q d *\n",
       "INORDER = clk qf;\nOUTORDER = d q;\nd = !qf;\nq = qf;\n"
       "gate clk clk d d q qf\npair qf q\npair d \nq at q\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Read r = ReadText(c.eqn);
    ASSERT_EQ(r.result, 1) << r.console;
    EqnPinSignals(*r.fct);
    EXPECT_EQ(PinShape(*r.fct), c.shape);
    EXPECT_EQ(r.fct->nIn, r.fct->In.count());
    EXPECT_EQ(r.fct->nOut, r.fct->Out.count());
  }
}

// A bidirectional buffer (BI_BUF: in, en, pad, out) after EqnPinSignals has the netlist
// reader's shape: its out an input with a pair without pin (the level the logic reads), its
// pad an input whose pair names the pin, the pin an output copying the pad; in and en as a
// gate's inputs. The buffer's output declared in INORDER, its pad at the pin io by its
// connector pair, io declared nowhere; the pad named as the pin without a pair; the pad and
// the pin declared (io, without an equation or a reader, is dropped by the reader), the pin
// named by the pad's pair; no out, and an enable that is an output pin of its own (the buffer
// reads a copy of it); the shape the other readers give, left as it is.
TEST(KitEqnReader, BidirectionalBufferIsOnePin) {
  const std::string logic = "rd = ld * ioq + !ld * r;\nseen = ioq;\nEXTRA_WIRING =\n";
  const struct {
    const char* name;
    std::string eqn;
    std::string shape;
  } cases[] = {
      {"output in INORDER, pad paired to the pin",
       "INORDER = oe ld ioq r;\nOUTORDER = rd seen;\n" + logic +
           "BUF_GATE bb b BI_BUF r oe iopad ioq\nCONNECTORS =\niopad io\nrd *\nr *\n",
       "INORDER = oe ld ioq r iopad;\nOUTORDER = rd seen io;\nrd = ld * ioq + !ld * r;\nseen = ioq;\n"
       "io = iopad;\nbuffer in r en oe pad iopad out ioq\npair iopad io\npair rd \npair r \npair ioq \n"},
      {"pad named as the pin",
       "INORDER = oe ld ioq r;\nOUTORDER = rd seen;\n" + logic +
           "BUF_GATE bb b BI_BUF r oe io ioq\nCONNECTORS =\nrd *\nr *\n",
       "INORDER = oe ld ioq r XXL_8;\nOUTORDER = rd seen io;\nrd = ld * ioq + !ld * r;\nseen = ioq;\n"
       "io = XXL_8;\nbuffer in r en oe pad XXL_8 out ioq\npair rd \npair r \npair ioq \npair XXL_8 io\n"},
      {"pad and pin declared",
       "INORDER = oe ld ioq r iopad;\nOUTORDER = rd seen io;\n" + logic +
           "BUF_GATE bb b BI_BUF r oe iopad ioq\nCONNECTORS =\niopad io\nrd *\nr *\n",
       "INORDER = oe ld ioq r iopad;\nOUTORDER = rd seen io;\nrd = ld * ioq + !ld * r;\nseen = ioq;\n"
       "io = iopad;\nbuffer in r en oe pad iopad out ioq\npair iopad io\npair rd \npair r \npair ioq \n"},
      {"no out, an enable of logic",
       "INORDER = a b ld r;\nOUTORDER = rd en;\nrd = ld * a + !ld * r;\nen = a * b;\nEXTRA_WIRING =\n"
       "BUF_GATE bb b BI_BUF r en io *\nCONNECTORS =\nrd *\nr *\n",
       "INORDER = a b ld r XXL_7 XXL_9;\nOUTORDER = rd en io XXL_10;\nrd = ld * a + !ld * r;\nen = a * b;\n"
       "io = XXL_9;\nXXL_10 = en;\nbuffer in r en XXL_10 pad XXL_9 out XXL_7\npair rd \npair r \npair XXL_7 "
       "\n"
       "pair XXL_9 io\npair XXL_10 \n"},
      {"as the other readers give it",
       "INORDER = oe ld ioq r iopad;\nOUTORDER = rd seen io;\nio = iopad;\n" + logic +
           "BUF_GATE bb b BI_BUF r oe iopad ioq\nCONNECTORS =\niopad io\nioq *\nrd *\nr *\n",
       "INORDER = oe ld ioq r iopad;\nOUTORDER = rd seen io;\nio = iopad;\nrd = ld * ioq + !ld * r;\n"
       "seen = ioq;\nbuffer in r en oe pad iopad out ioq\npair iopad io\npair ioq \npair rd \npair r \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Read r = ReadText(c.eqn);
    ASSERT_EQ(r.result, 1) << r.console;
    EqnPinSignals(*r.fct);
    std::string shape = EqnText(*r.fct).value_or("<no EQN form>\n");
    const Buffer& b = *r.fct->Wiring->Gates.at(1)->buffer();
    shape += "buffer in " + b.in + " en " + b.en + " pad " + b.pad + " out " + b.out + "\n";
    for (const AliasPair& pair : r.fct->Wiring->Aliases)
      shape += "pair " + pair.signal + " " + pair.alias + "\n";
    EXPECT_EQ(shape, c.shape);
    EXPECT_EQ(r.fct->nIn, r.fct->In.count());
    EXPECT_EQ(r.fct->nOut, r.fct->Out.count());
  }
}

// An operand that reads as a number (decimal, or '%' with B, O, D or H and digits of that
// radix) is a constant when its value is 0 or 1; any other number is refused, and a word
// that is no number of its radix is a name.
TEST(KitEqnReader, NumberOperands) {
  const std::string wide_one = "%b" + std::string(33, '0') + "1";  // two words, value 1
  const struct {
    std::string operand;
    std::string console;  // empty: a constant of the value
    long value;
  } cases[] = {
      {"0", "", 0},
      {"1", "", 1},
      {"%b1", "", 1},
      {"%O0", "", 0},
      {"%d1", "", 1},
      {"%h1", "", 1},
      {wide_one, "", 1},
      {"2", "Error on line 2 : Incorrect constant (must be 0 or 1) in expression\n", 0},
      {"%b10", "Error on line 2 : Incorrect constant (must be 0 or 1) in expression\n", 0},
      {"%HF", "Error on line 2 : Incorrect constant (must be 0 or 1) in expression\n", 0},
      {"%b12", "Error on line 2 : Incorrect variable near %b12\n", 0},
      {"%x1", "Error on line 2 : Incorrect variable near %x1\n", 0},
      {"%b", "Error on line 2 : Incorrect variable near %b\n", 0},
      {"1a", "Error on line 2 : Incorrect variable near 1a\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operand);
    Read r = ReadText("INORDER = a; OUTORDER = y;\ny = " + c.operand + ";");
    EXPECT_EQ(r.console, c.console);
    if (!c.console.empty()) continue;
    ASSERT_EQ(r.result, 1);
    const FctTree& on = *r.fct->Eqs.at(1)->On;
    EXPECT_EQ(on.selector, kConst);
    EXPECT_EQ(on.value, c.value);
  }
}

}  // namespace eqn_reader_test
}  // namespace drom::fitkit
