// The ".tt2" PLA reader: the edge cases of its header and rows, one fixture per register
// kind (fixtures/tt2/*.tt2) with the gate each gives, the "#$" settings handed to the host,
// the failure corpus fixtures/tt2/fail/*.tt2 with the exact messages of each file (every file
// has a row and every row's file exists), the benchmark PLAs of tests/fixtures/pla read
// and written as EQN, checked by berkeley-abc against its own reading of the same text, the
// rows after a comment line checked the same way against equations written by hand, and
// the ".tt2" files the compiler writes for its own test designs.
#include "fitters/kit/readers/tt2_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/tests/failure_corpus.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "platform/regular_file.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/pla_abc.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::fitkit {
namespace tt2_reader_test {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/kit/tests/fixtures/tt2";

struct Read {
  int result = 0;
  FctPtr fct;
  std::string console;
  std::string report;
  FitRunSettings settings;
};

Read ReadText(const std::string& text, bool parity_rows_as_xor = false) {
  std::ostringstream console;
  KitRun run(console);
  run.host->RunSettings().parity_rows_as_xor = parity_rows_as_xor;
  Read r;
  r.result = Tt2Read(run, text, r.fct);
  r.console = console.str();
  r.report = run.neutral_host.ReportText();
  r.settings = run.host->RunSettings();
  return r;
}

std::string FileText(const fs::path& path) {
  const std::optional<std::string> text = platform::read_regular_file(path.string());
  EXPECT_TRUE(text.has_value()) << path;
  return text.value_or("");
}

std::string Names(const VarList& list) {
  std::string out;
  for (const VarPtr& v : list) out += (out.empty() ? "" : " ") + v->name;
  return out;
}

std::string Eqn(const Fct& fct) { return EqnText(fct).value_or("<no EQN form>"); }

TEST(KitTt2Reader, EdgeCases) {
  const struct {
    const char* text;
    const char* ins;
    const char* outs;
    const char* equations;  // substring of the EQN text
  } cases[] = {
      // .i 0: every row is its output part only.
      {".i 0\n.o 1\n.ob y\n1\n.e\n", "", "y", "y = 1;"},
      // 01, - and 1 join to four characters.
      {".i 4\n.o 2\n.ilb a b c d\n.ob y z\n01-1 10\n.e\n", "a b c d", "y z", "y = !a * b * d;"},
      // A comment ends at the end of its line: the rows after it are read, and words in it
      // that look like directives are comment too.
      {".i 1\n.o 1\n.ilb a\n.ob y\n# note\n1 1\n.e\n", "a", "y", "y = a;"},
      {"#    Name   count .i 9 .p\n.i 1\n.o 1\n.ilb a\n.ob y\n.p 1\n# rows\n1 1\n.e\n", "a", "y", "y = a;"},
      // .type digits type each output; type 1 (r) makes the ON set the complement of OFF rows.
      {".i 1\n.o 2\n.ilb a\n.ob y z\n.type 01\n1 10\n.e\n", "a", "y z", "y = a;"},
      {".i 1\n.o 2\n.ilb a\n.ob y z\n.type 01\n1 10\n.e\n", "a", "y z", "z = !a;"},
      // A row that starts with '-' right after a name list is no polarity mark.
      {".i 2\n.o 1\n.ilb a b\n.ob y\n-1 1\n.e\n", "a b", "y", "y = b;"},
      // .phase 10 complements the second output only.
      {".i 1\n.o 2\n.ilb a\n.ob y z\n.phase 10\n1 11\n.e\n", "a", "y z", "z = !a;"},
      // Generated names; with .ilb given and .ob missing the outputs follow the inputs.
      {".i 2\n.o 1\n11 1\n.end\n", "XXI_1 XXI_2", "XXO_1", "XXO_1 = XXI_1 * XXI_2;"},
      // Keywords ignore case; rows may be split over lines.
      {".I 2\n.O 1\n.ILB a b\n.OB y\n.P 1\n1\n1\n1\n.E\n", "a b", "y", "y = a * b;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Read r = ReadText(c.text);
    ASSERT_EQ(r.result, 1) << r.console;
    EXPECT_EQ(Names(r.fct->In), c.ins);
    EXPECT_EQ(Names(r.fct->Out), c.outs);
    EXPECT_NE(Eqn(*r.fct).find(c.equations), std::string::npos) << Eqn(*r.fct);
  }
  Read ids = ReadText(".i 2\n.o 1\n.ilb a b\n11 1\n.e\n");
  ASSERT_EQ(ids.result, 1);
  EXPECT_EQ(ids.fct->Out.at(1)->id, 3);
}

// The texts of one character per output are read whole however many outputs there are:
// 2,601 outputs make ".phase" and ".type" lines longer than the longest word the reader
// keeps, and the last output's character still counts.
TEST(KitTt2Reader, PhaseAndTypeOfManyOutputsReadWhole) {
  constexpr int kOutputs = 2601;
  std::string names;
  for (int k = 0; k < kOutputs; ++k) names += " o" + std::to_string(k);
  const std::string head = ".i 1\n.o " + std::to_string(kOutputs) + "\n.ilb a\n.ob" + names + "\n";
  const std::string phase = ".phase " + std::string(kOutputs - 1, '1') + "0\n";
  const std::string type = ".type " + std::string(kOutputs, '0') + "\n";
  const std::string row = "1 " + std::string(kOutputs, '1') + "\n.e\n";
  for (const std::string& text : {head + phase + row, head + type + phase + row}) {
    Read r = ReadText(text);
    ASSERT_EQ(r.result, 1) << r.console.substr(0, 400);
    const std::string eqn = Eqn(*r.fct);
    EXPECT_NE(eqn.find("o0 = a;"), std::string::npos);
    EXPECT_NE(eqn.find("o2599 = a;"), std::string::npos);
    EXPECT_NE(eqn.find("o2600 = !a;"), std::string::npos);
  }
  // One character short is still refused with its reason.
  Read short_phase = ReadText(head + ".phase " + std::string(kOutputs - 1, '1') + "\n" + row);
  EXPECT_EQ(short_phase.result, 0);
  EXPECT_NE(short_phase.console.find("Bad number of characteres after .phase"), std::string::npos)
      << short_phase.console.substr(0, 400);
}

// One gate per register kind, with the fields each dotted name fills.
TEST(KitTt2Reader, RegisterKinds) {
  const struct {
    const char* file;
    int kind;
    int clock_kind;
    const char* fields;  // clock data out outZ oe inJ inK reset preset enable
    const char* outs;
    const char* locals;
  } cases[] = {
      {"d_register", D_GATE, kClockRECK, "A_CLK A_D A_Q - - - - A_AR A_AP A_CE", "A_D A_CLK A_AR A_AP A_CE",
       "A"},
      {"t_register", T_GATE, kClockRECK, "T_C T_T T_Q - - - - - - -", "T_T T_C T", ""},
      {"latch", L_GATE, kClockL0, "L_LE L_L L_Q - - - - - - -", "L_L L_LE L", ""},
      {"latch_high", L_GATE, kClockL1, "G_LH G_G G_Q - - - - - - -", "G_G G_LH G", ""},
      {"jk_register", JK_GATE, kClockRECK, "J_CLK - J_Q - - J_J J_K - - -", "J_J J_K J_CLK J", ""},
      {"rs_register", RS_GATE, kClockRECK, "S_CLK - S_Q - - S_R S_S S_SR S_SP -", "S_R S_S S_CLK S_SR S_SP S",
       ""},
      {"reg_alias_ext", D_GATE, kClockRECK, "R_CLK R_REG XXL_8 - - - - R_RE R_PR -",
       "R_REG R_CLK R_RE R_PR R", ""},
      {"register_oe", D_GATE, kClockRECK, "Q_CLK Q_D - XXL_7 Q_OE - - - - -", "Q_D Q_CLK Q_OE Q", ""},
      {"tristate", TH_GATE, kClockNone, "- XXL_6 Z_PIN Z_PIN Z_OE - - - - -", "Z Z_OE XXL_6", ""},
      {"xor_register", D_GATE, kClockRECK, "X_CLK X_D XXL_8 - - - - - - -", "X_CLK X_D X", "X_X1 X_X2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Read r = ReadText(FileText(kFixtures / (std::string(c.file) + ".tt2")));
    ASSERT_EQ(r.result, 1) << r.console;
    ASSERT_TRUE(r.fct->Wiring);
    ASSERT_EQ(r.fct->Wiring->Gates.count(), 1);
    const WiringEntry& entry = *r.fct->Wiring->Gates.at(1);
    EXPECT_EQ(entry.kind, c.kind);
    const Gate& g = *entry.gate();
    EXPECT_EQ(g.clockKind, c.clock_kind);
    std::string fields;
    for (const std::string* f :
         {&g.clock, &g.data, &g.out, &g.outZ, &g.oe, &g.inJ, &g.inK, &g.reset, &g.preset, &g.enable})
      fields += (fields.empty() ? "" : " ") + (f->empty() ? std::string("-") : *f);
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(Names(r.fct->Out), c.outs);
    EXPECT_EQ(Names(r.fct->Local), c.locals);
    // The feedback is the base's pin.
    const std::string& feedback = g.outZ.empty() ? g.out : g.outZ;
    bool aliased = false;
    for (const AliasPair& p : r.fct->Wiring->Aliases)
      aliased = aliased || (p.signal == feedback && p.alias == g.nameB);
    EXPECT_TRUE(aliased) << feedback;
  }
}

// The rows of an output that are the parity of four inputs or more become one XOR of those
// inputs when the fitter asks for it; any other rows stay a sum of products. Each case is
// checked against its function written here by hand (fct_truth.hpp evaluates the records).
TEST(KitTt2Reader, ParityRowsBecomeOneXor) {
  // The rows of n inputs whose points satisfy `keep`, with the output part `out`; `dash` puts
  // '-' at that input position of every row (-1: none).
  const auto rows = [](int n, auto keep, const std::string& out, int dash = -1) {
    std::string text;
    for (int p = 0; p < (1 << n); ++p) {
      if (!keep(p)) continue;
      std::string row;
      for (int i = 0; i < n; ++i) row += i == dash ? '-' : ((p >> i) & 1) != 0 ? '1' : '0';
      text += row + " " + out + "\n";
    }
    return text;
  };
  const auto odd = [](int p) { return __builtin_popcount(static_cast<unsigned>(p & 15)) % 2 == 1; };
  const auto even = [&](int p) { return !odd(p); };
  const std::string head4 = ".i 4\n.o 1\n.ilb a b c d\n.ob y\n";
  const std::string head4z = ".i 4\n.o 2\n.ilb a b c d\n.ob y z\n";
  const std::string head5 = ".i 5\n.o 1\n.ilb a b c d e\n.ob y\n";
  const struct {
    const char* name;
    std::string text;
    const char* shapes;  // per output: 'x' one XOR (maybe under NOTs), '+' a sum of products
    std::vector<int (*)(int)> functions;  // per output, of the point (bit i: input i)
  } cases[] = {
      {"odd parity of four", head4 + rows(4, odd, "1") + ".e\n", "x",
       {[](int p) { return __builtin_popcount(static_cast<unsigned>(p)) % 2; }}},
      {"even parity of four", head4 + rows(4, even, "1") + ".e\n", "x",
       {[](int p) { return 1 - __builtin_popcount(static_cast<unsigned>(p)) % 2; }}},
      {"complemented by .phase", ".i 4\n.o 1\n.ilb a b c d\n.ob y\n.phase 0\n" + rows(4, odd, "1") + ".e\n", "x",
       {[](int p) { return 1 - __builtin_popcount(static_cast<unsigned>(p)) % 2; }}},
      {"four of five inputs", head5 + rows(5, [&](int p) { return odd(p) && (p & 16) == 0; }, "1", 4) + ".e\n",
       "x", {[](int p) { return __builtin_popcount(static_cast<unsigned>(p & 15)) % 2; }}},
      {"parity of three stays a sum",
       ".i 3\n.o 1\n.ilb a b c\n.ob y\n" + rows(3, [](int p) { return __builtin_popcount(p) % 2 == 1; }, "1") +
           ".e\n",
       "+", {[](int p) { return __builtin_popcount(static_cast<unsigned>(p & 7)) % 2; }}},
      {"a row missing", head4 + rows(4, [&](int p) { return odd(p) && p != 1; }, "1") + ".e\n", "+",
       {[](int p) { return p == 1 ? 0 : __builtin_popcount(static_cast<unsigned>(p)) % 2; }}},
      {"a don't-care literal", head4 + rows(4, [&](int p) { return odd(p) && p != 1 && p != 0; }, "1") + "-000 1\n.e\n",
       "+", {[](int p) { return p == 0 ? 1 : __builtin_popcount(static_cast<unsigned>(p)) % 2; }}},
      {"odd and even rows mixed", head4 + rows(4, [&](int p) { return odd(p) ? p != 1 : p == 0; }, "1") + ".e\n",
       "+", {[](int p) { return p == 0 ? 1 : p == 1 ? 0 : __builtin_popcount(static_cast<unsigned>(p)) % 2; }}},
      {"a row shared with another output",
       head4z + rows(4, [&](int p) { return odd(p) && p != 7; }, "10") + "1110 11\n.e\n", "x+",
       {[](int p) { return __builtin_popcount(static_cast<unsigned>(p)) % 2; }, [](int p) { return p == 7 ? 1 : 0; }}},
      {"don't-care rows keep the sum",
       ".i 4\n.o 1\n.ilb a b c d\n.ob y\n.type fd\n" + rows(4, odd, "1") + "0000 -\n.e\n", "+",
       {[](int p) { return __builtin_popcount(static_cast<unsigned>(p)) % 2; }}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Read r = ReadText(c.text, true);
    ASSERT_EQ(r.result, 1) << r.console;
    const int n = r.fct->In.count();
    std::vector<std::string> inputs;
    for (int i = 0; i < n; ++i) inputs.push_back(std::string(1, static_cast<char>('a' + i)));
    fct_truth::Truth truth(*r.fct, inputs);
    ASSERT_EQ(r.fct->Out.count(), static_cast<int>(c.functions.size()));
    for (int o = 1; o <= r.fct->Out.count(); ++o) {
      SCOPED_TRACE(r.fct->Out.at(o)->name);
      const SingleFct* sf = SingleFctOfVar(*r.fct, r.fct->Out.at(o)->id);
      ASSERT_NE(sf, nullptr);
      const FctTree* top = sf->On.get();
      while (top != nullptr && top->selector == kNot) top = top->sons.at(1).get();
      ASSERT_NE(top, nullptr);
      const char shape = c.shapes[o - 1];
      EXPECT_EQ(top->selector, shape == 'x' ? kXor : kOr) << Eqn(*r.fct);
      fct_truth::Table expected(((std::size_t{1} << n) + 63) / 64, 0);
      for (int p = 0; p < (1 << n); ++p)
        if (c.functions[static_cast<std::size_t>(o - 1)](p) != 0) expected[static_cast<std::size_t>(p / 64)] |= std::uint64_t{1} << (p % 64);
      EXPECT_TRUE(fct_truth::Computes(truth, sf->On.get(), expected)) << Eqn(*r.fct);
    }
  }
  // Without the fitter's request the rows stay a sum of products.
  Read plain = ReadText(head4 + rows(4, odd, "1") + ".e\n");
  ASSERT_EQ(plain.result, 1);
  EXPECT_EQ(SingleFctOfVar(*plain.fct, plain.fct->Out.at(1)->id)->On->selector, kOr);
}

TEST(KitTt2Reader, XorPinFeedbackAndInvertedPins) {
  Read x = ReadText(FileText(kFixtures / "xor_output.tt2"));
  ASSERT_EQ(x.result, 1) << x.console;
  EXPECT_EQ(Names(x.fct->Out), "y");
  EXPECT_EQ(Names(x.fct->Local), "y_X1 y_X2");
  Read p = ReadText(FileText(kFixtures / "pin_feedback.tt2"));
  ASSERT_EQ(p.result, 1) << p.console;
  EXPECT_EQ(Names(p.fct->In), "a");
  EXPECT_NE(Eqn(*p.fct).find("y = a * y;"), std::string::npos) << Eqn(*p.fct);
  Read i = ReadText(FileText(kFixtures / "inverted_pins.tt2"));
  ASSERT_EQ(i.result, 1) << i.console;
  EXPECT_NE(Eqn(*i.fct).find("y = !(XXL_5 * b);"), std::string::npos) << Eqn(*i.fct);
  EXPECT_NE(Eqn(*i.fct).find("XXL_5 = !a;"), std::string::npos) << Eqn(*i.fct);
  Read bad = ReadText("#$ PINS 1 y\n.i 1\n.o 1\n.ilb a\n.ob y.X1\n1 1\n.e\n");
  ASSERT_EQ(bad.result, 1) << bad.console;
  EXPECT_EQ(bad.console, "Warning - XOR y.X1 with bad number of entry not created\n");
  EXPECT_EQ(Names(bad.fct->Out), "y_X1");
}

// An active-low pin driven through an enable and read back, as the compiler writes it for a
// QZV71xx: the output column carries the signal (yn = a) with the mark "-", the enable column
// yn.OE, and the read-back column yn the pin's level (inverted in the rows: z = yn & b is
// "-1-0"). The driver drives the complement of the column, the output yn is the pin itself
// (the driver's pin, aliased to yn) and z reads the pin inverted, each checked against the
// meaning written here by hand (pin level p: the driver drives !a, z = b & !p). The
// complement used to go to the copy of the pin instead (yn = !yn_PIN), leaving the driver
// to drive a and the pin two signals.
TEST(KitTt2Reader, ActiveLowTristatePinDrivesItsComplement) {
  Read r = ReadText(
      "#$ PINS 5 a+:4 b+:9 en+:5 yn+:6 z+:8\n.i 4\n.o 3\n.type f\n.ilb a b en yn\n.ob yn- yn.OE z\n"
      ".phase 111\n.p 3\n1--- 100\n--1- 010\n-1-0 001\n.e\n");
  ASSERT_EQ(r.result, 1) << r.console;
  const Fct& fct = *r.fct;
  ASSERT_TRUE(fct.Wiring);
  ASSERT_EQ(fct.Wiring->Gates.count(), 1);
  ASSERT_EQ(fct.Wiring->Gates.at(1)->kind, TH_GATE);
  const Gate& g = *fct.Wiring->Gates.at(1)->gate();
  const std::string pin = g.outZ.empty() ? g.out : g.outZ;
  bool aliased = false;
  for (const AliasPair& p : fct.Wiring->Aliases) aliased = aliased || (p.signal == pin && p.alias == "yn");
  EXPECT_TRUE(aliased) << pin;
  fct_truth::Truth truth(fct, {"a", "b", "en", pin});
  ASSERT_EQ(truth.error(), "");
  const auto table = [](int (*f)(int a, int b, int en, int p)) {
    fct_truth::Table t(1, 0);
    for (int point = 0; point < 16; ++point)
      if (f(point & 1, (point >> 1) & 1, (point >> 2) & 1, (point >> 3) & 1) != 0)
        t[0] |= std::uint64_t{1} << point;
    return t;
  };
  const auto tree = [&fct](const std::string& name) {
    const SingleFct* sf = SingleFctOfVar(fct, FctVarIdFromName(fct, name));
    return sf != nullptr ? sf->On.get() : nullptr;
  };
  EXPECT_TRUE(fct_truth::Computes(truth, tree(g.data), table([](int a, int, int, int) { return 1 - a; })))
      << Eqn(fct);
  EXPECT_TRUE(fct_truth::Computes(truth, tree(g.oe), table([](int, int, int en, int) { return en; })))
      << Eqn(fct);
  EXPECT_TRUE(fct_truth::Computes(truth, tree("yn"), table([](int, int, int, int p) { return p; })))
      << Eqn(fct);
  EXPECT_TRUE(
      fct_truth::Computes(truth, tree("z"), table([](int, int b, int, int p) { return b & (1 - p); })))
      << Eqn(fct);
}

// An output read both as itself and as its pin, as the compiler writes it for a QZV71xx
// (y0 = a; y2 = y0.io; y4 = y0;): the input columns y0 and y0.PIN are the one pin feedback,
// one input of the system, each read where its rows read it. Always driven, the pin is the
// output (y0 = a, the pin's level !a for the mark "-", which the readers' rows invert), also
// for a T register's data; behind an enable it is the pin itself (the tri-state driver's pin
// p). Each output is checked against its meaning
// written here by hand. The reader used to refuse the file ("Variable y0 can not be in .ilb
// and .olb"); it still does where y0.PIN is an output (fail/pin_name_taken.tt2).
TEST(KitTt2Reader, OutputReadAsItselfAndThroughPinIsOneInput) {
  using Fn = int (*)(int a, int b, int c, int e, int p);
  const struct {
    const char* what;
    const char* text;
    int gate;  // the one gate's kind (the tri-state driver's, the register's), 0 for none
    std::vector<std::pair<const char*, Fn>> outputs;
  } cases[] = {
      {"plain output",
       ".i 3\n.o 3\n.type f\n.ilb  a y0 y0.PIN \n.ob   y0 y2 y4 \n.phase 111\n.p 3\n"
       "1-- 100\n--1 010\n-1- 001\n.e\n",
       0,
       {{"y0", [](int a, int, int, int, int) { return a; }},
        {"y2", [](int a, int, int, int, int) { return a; }},
        {"y4", [](int a, int, int, int, int) { return a; }}}},
      {"active-low pin",
       "#$ PINS 4 a+:4 y0+:5 y2+:6 y4+:8\n.i 3\n.o 3\n.type f\n.ilb  a y0 y0.PIN \n.ob   y0- y2 y4 \n"
       ".phase 111\n.p 3\n1-- 100\n--0 010\n-0- 001\n.e\n",
       0,
       {{"y0", [](int a, int, int, int, int) { return 1 - a; }},
        {"y2", [](int a, int, int, int, int) { return a; }},
        {"y4", [](int a, int, int, int, int) { return a; }}}},
      {"read by a T register",
       "#$ PINS 5 a+:4 clk+:43 y2+:5 y4+:6 y5+:8\n.i 4\n.o 4\n.type f\n.ilb  a clk y4 y4.PIN \n"
       ".ob   y2.T y2.C y4 y5 \n.phase 1111\n.p 4\n---1 1000\n-1-- 0100\n1--- 0010\n--1- 0001\n.e\n",
       T_GATE,
       {{"y2_T", [](int a, int, int, int, int) { return a; }},
        {"y5", [](int a, int, int, int, int) { return a; }}}},
      {"enabled pin",
       "#$ PINS 7 a+:4 b+:5 c+:6 e+:8 y0+:9 y2+:11 y4+:12\n.i 6\n.o 4\n.type f\n.ilb  a b c e y0 y0.PIN \n"
       ".ob   y0 y0.OE y2 y4 \n.phase 1111\n.p 5\n1----- 1000\n---1-- 0100\n-1---1 0010\n----1- 0001\n"
       "--1--- 0001\n.e\n",
       TH_GATE,
       {{"y2", [](int, int b, int, int, int p) { return b & p; }},
        {"y4", [](int, int, int c, int, int p) { return c | p; }}}},
      {"enabled active-low pin",
       "#$ PINS 7 a+:4 b+:5 c+:6 e+:8 y0+:9 y2+:11 y4+:12\n.i 6\n.o 4\n.type f\n.ilb  a b c e y0 y0.PIN \n"
       ".ob   y0- y0.OE y2 y4 \n.phase 1111\n.p 5\n1----- 1000\n---1-- 0100\n-1---0 0010\n----0- 0001\n"
       "--1--- 0001\n.e\n",
       TH_GATE,
       {{"y2", [](int, int b, int, int, int p) { return b & (1 - p); }},
        {"y4", [](int, int, int c, int, int p) { return c | (1 - p); }}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Read r = ReadText(c.text);
    ASSERT_EQ(r.result, 1) << r.console;
    const Fct& fct = *r.fct;
    // The gate's output: the pin behind the enable, or the T register's stored value.
    std::string gate_out = "p";
    if (fct.Wiring && fct.Wiring->Gates.count() > 0) {
      ASSERT_EQ(fct.Wiring->Gates.count(), 1);
      EXPECT_EQ(fct.Wiring->Gates.at(1)->kind, c.gate);
      const Gate& g = *fct.Wiring->Gates.at(1)->gate();
      gate_out = g.outZ.empty() ? g.out : g.outZ;
    } else {
      EXPECT_EQ(c.gate, 0);
    }
    // Columns: a, b, c, e, the gate's output p, clk (which no output reads).
    fct_truth::Truth truth(fct, {"a", "b", "c", "e", gate_out, "clk"});
    ASSERT_EQ(truth.error(), "") << Names(fct.In) << "\n" << Eqn(fct);
    for (const auto& [name, f] : c.outputs) {
      fct_truth::Table t(1, 0);
      for (int point = 0; point < 64; ++point)
        if (f(point & 1, (point >> 1) & 1, (point >> 2) & 1, (point >> 3) & 1, (point >> 4) & 1) != 0)
          t[0] |= std::uint64_t{1} << point;
      const SingleFct* sf = SingleFctOfVar(fct, FctVarIdFromName(fct, name));
      ASSERT_NE(sf, nullptr) << name << "\n" << Eqn(fct);
      EXPECT_TRUE(fct_truth::Computes(truth, sf->On.get(), t)) << name << "\n" << Eqn(fct);
    }
  }
}

// A '-' on a register's data column (the compiler's mark of a complemented left-hand side,
// !y.d = a) makes the register store !y: its data equation stays as written, and its output
// is read complemented by the pin (y = !stored on an active-high pin, y = stored on an
// active-low one) and by every user (q = y reads !stored). The data column that decides is
// D, T or L, J of a JK register and S of an RS register; a mark on K or R changes nothing.
// Each case is checked against the meaning written here by hand, as functions of a, b and the
// stored value s. The reader used to complement the data equation instead (y.d = !a).
TEST(KitTt2Reader, ComplementedRegisterEquationsStoreTheirLeftHandSide) {
  enum Fn { kA, kNotA, kB, kS, kNotS };
  const struct {
    const char* what;
    const char* y_pin;     // "y" or "y-"
    const char* members;   // the register's columns after .ob
    const char* feedback;  // the column q reads
    int kind;
    Fn first, second;  // data (or J, or S) and reset (or K, or R), of a and b
    Fn y, q;           // the pin and the user, of the stored value
  } cases[] = {
      {"D on an active-high pin", "y", "y.D- y.AR y.CLK", "y.Q", D_GATE, kA, kB, kNotS, kNotS},
      {"D on an active-low pin", "y-", "y.D- y.AR y.CLK", "y.Q", D_GATE, kA, kB, kS, kNotS},
      {"D unmarked on an active-low pin", "y-", "y.D y.AR y.CLK", "y.Q", D_GATE, kA, kB, kNotS, kS},
      {"D with an enabled pin read back", "y", "y.D- y.OE y.CLK", "y.PIN", D_GATE, kA, kB, kNotS, kNotS},
      {"T", "y", "y.T- y.AR y.CLK", "y.Q", T_GATE, kA, kB, kNotS, kNotS},
      {"latch", "y-", "y.L- y.AR y.LE", "y.Q", L_GATE, kA, kB, kS, kNotS},
      {"JK marked on J", "y", "y.J- y.K y.CLK", "y.Q", JK_GATE, kA, kB, kNotS, kNotS},
      {"JK marked on K", "y", "y.J y.K- y.CLK", "y.Q", JK_GATE, kA, kB, kS, kS},
      {"RS marked on S", "y", "y.S- y.R y.CLK", "y.Q", RS_GATE, kA, kB, kNotS, kNotS},
      {"RS marked on R", "y", "y.S y.R- y.CLK", "y.Q", RS_GATE, kA, kB, kS, kS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string("#$ PINS 5 a b clk ") + c.y_pin + " q\n.i 4\n.o 4\n.ilb a b clk " +
                             c.feedback + "\n.ob " + c.members +
                             " q\n.p 4\n1--- 1000\n-1-- 0100\n--1- 0010\n---1 0001\n.e\n";
    Read r = ReadText(text);
    ASSERT_EQ(r.result, 1) << r.console;
    const Fct& fct = *r.fct;
    ASSERT_TRUE(fct.Wiring);
    ASSERT_EQ(fct.Wiring->Gates.count(), 1);
    EXPECT_EQ(fct.Wiring->Gates.at(1)->kind, c.kind);
    const Gate& g = *fct.Wiring->Gates.at(1)->gate();
    const std::string stored = g.outZ.empty() ? g.out : g.outZ;
    fct_truth::Truth truth(fct, {"a", "b", "clk", stored});
    ASSERT_EQ(truth.error(), "") << Eqn(fct);
    const auto table = [](Fn f) {
      fct_truth::Table t(1, 0);
      for (int point = 0; point < 16; ++point) {
        const int a = point & 1, b = (point >> 1) & 1, s = (point >> 3) & 1;
        const int v = f == kA ? a : f == kNotA ? 1 - a : f == kB ? b : f == kS ? s : 1 - s;
        if (v != 0) t[0] |= std::uint64_t{1} << point;
      }
      return t;
    };
    const auto tree = [&fct](const std::string& name) {
      const SingleFct* sf = SingleFctOfVar(fct, FctVarIdFromName(fct, name));
      return sf != nullptr ? sf->On.get() : nullptr;
    };
    // An RS register's S is its inK, R its inJ.
    const bool rs = c.kind == RS_GATE, jk = c.kind == JK_GATE;
    const std::string& first = rs ? g.inK : jk ? g.inJ : g.data;
    const std::string& second = rs ? g.inJ : jk ? g.inK : !g.reset.empty() ? g.reset : g.oe;
    EXPECT_TRUE(fct_truth::Computes(truth, tree(first), table(c.first))) << Eqn(fct);
    EXPECT_TRUE(fct_truth::Computes(truth, tree(second), table(c.second))) << Eqn(fct);
    EXPECT_TRUE(fct_truth::Computes(truth, tree("y"), table(c.y))) << Eqn(fct);
    EXPECT_TRUE(fct_truth::Computes(truth, tree("q"), table(c.q))) << Eqn(fct);
  }
}

// The "#$" lines and the PROPERTY QUARN keys change the host's settings as written,
// also through the compiler's trailing ';'.
TEST(KitTt2Reader, DirectiveLinesSetTheHostSettings) {
  const std::string rows = ".i 1\n.o 1\n.ilb a\n.ob y\n1 1\n.e\n";
  Read r = ReadText(
      "#$ TOOL DROM 2.1\n#$ DEVICE QZV7128\n#$ PINS 2 a+:12 y-:0\n#$ NODES 1 n+:601\n"
      "#$ PROPERTY QUARN optimize off;\n#$ PROPERTY QUARN security = ON ;\n"
      "#$ PROPERTY QUARN output_fast x1 x2 ;\n#$ PROPERTY QUARN output_fast x3 ;\n"
      "#$ PROPERTY QUARN open_collector o1 ;\n#$ PROPERTY QUARN open_collector o2 ;\n"
      "#$ PROPERTY QUARN GCK_ITD GCK1 ;\n#$ PROPERTY QUARN preassign try ;\n"
      "#$ PROPERTY QUARN twoclock c ;\n#$ PROPERTY QUARN twoclock C ;\n"
      "#$ PROPERTY QUARN xor_synthesis on ;\n#$ PROPERTY QUARN pin_keep OFF ;\n"
      "#$ PROPERTY QUARN bogus on ;\n#$ PROPERTY OTHER security on ;\n" +
      rows);
  ASSERT_EQ(r.result, 1) << r.console;
  const FitRunSettings& s = r.settings;
  EXPECT_TRUE(s.drom_tool);
  EXPECT_EQ(s.device_name, "QZV7128");
  ASSERT_EQ(s.preassignments.count(), 2);
  EXPECT_EQ(s.preassignments.at(1).name, "a");
  EXPECT_EQ(s.preassignments.at(1).number, 12);
  EXPECT_EQ(s.preassignments.at(1).is_pin, 1);
  EXPECT_EQ(s.preassignments.at(2).name, "n");
  EXPECT_EQ(s.preassignments.at(2).number, 601);
  EXPECT_EQ(s.preassignments.at(2).is_pin, 0);
  EXPECT_FALSE(s.optimize);
  EXPECT_TRUE(s.security);
  EXPECT_TRUE(s.output_fast.on);
  ASSERT_EQ(s.output_fast.signals.count(), 1);  // a later line replaces the list
  EXPECT_EQ(s.output_fast.signals.at(1), "x3");
  EXPECT_EQ(s.open_collector.signals.count(), 2);  // a later line adds to it
  EXPECT_TRUE(s.gck_itd[1]);
  EXPECT_FALSE(s.gck_itd[0]);
  EXPECT_FALSE(s.gck_itd[2]);
  EXPECT_EQ(s.preassign_mode, kPreassignTry);
  EXPECT_EQ(s.twoclock.count(), 1);
  EXPECT_TRUE(s.xor_synthesis.on);
  EXPECT_FALSE(s.pin_keep);
  EXPECT_TRUE(s.jtag);
  EXPECT_EQ(r.report, "Warning : PROPERTY bogus is invalid and ignored\n");
  // y- inverts the output.
  EXPECT_NE(Eqn(*r.fct).find("y = !a;"), std::string::npos) << Eqn(*r.fct);
  // The settings stay when the read fails.
  Read failed = ReadText("#$ DEVICE D1\n#$ PROPERTY QUARN optimize off;\n.i 1\n");
  EXPECT_EQ(failed.result, 0);
  EXPECT_EQ(failed.settings.device_name, "D1");
  EXPECT_FALSE(failed.settings.optimize);
  // A latch's .LE is L1 after the DROM tool line, L0 without.
  Read latch = ReadText("#$ TOOL drom\n" + FileText(kFixtures / "latch.tt2"));
  ASSERT_EQ(latch.result, 1) << latch.console;
  EXPECT_EQ(latch.fct->Wiring->Gates.at(1)->gate()->clockKind, kClockL1);
}

// Every failure file and the exact console output it gives.
const std::map<std::string, std::string>& FailureTable() {
  static const std::map<std::string, std::string> table = {
      {"after_end", "Error on line 5 : EOF expected\n"},
      {"bad_index", "Error on line 4 : Incorrect Index\n"},
      {"bad_name_start", "Error on line 4 : Incorrect variable near 9a\n"},
      {"cut_row", "Error on line 5 : Unexpected EOF\n"},
      {"duplicate_name", "Error on line 4 : Incorrect variable list (variable duplication)\n"},
      {"empty_row", "Error on line 3 : Separator expected\n"},
      {"feedback_is_output", "Error -  Dot extension Q_Q can not be output\n"},
      {"huge_unnamed_i", "Error on line 4 : .i without names above 65536 - Compilation aborted\n"},
      {"huge_unnamed_o", "Error on line 5 : .o without names above 65536 - Compilation aborted\n"},
      {"i_not_number",
       "Not an unsigned integer : x\nError on line 2 : Integer expected after .i - Compilation aborted\n"},
      {"ilb_mismatch", "Error on line 5 : Mismatch between .i and .ilb sections\n"},
      {"ilb_no_name", "Error on line 3 : Variable expected\n"},
      {"illegal_input_digit", "Error on line 3 : Illegal digit\n"},
      {"illegal_output_digit", "Error on line 4 : Illegal digit\n"},
      {"jk_no_j", "Error - Node J is on a JK flip flop and there is no .J in .olb\n"},
      {"jk_no_k", "Error - Node J is on a JK flip flop and there is no .K in .olb\n"},
      {"latch_no_enable", "Error - Node C is latched and there is no .LE or .LH in .olb\n"},
      {"missing_bracket", "Error on line 4 : ] expected\n"},
      {"no_clock", "Error - Node B is registered and there is no .CLK in .olb\n"},
      {"no_counts", "Error on line 2 : .i and .o sections are required\n"},
      {"no_data", "Error - Node B is registered and there is no .D or .T in .olb\n"},
      {"no_end", "Error on line 5 : .e expected\n"},
      {"node_without_equation", "Error : Node n Has no equation\n"},
      {"nodes_number_negative", "Error on line 1 : Incorrect node number for n : -\n"},
      {"o_overflow",
       "Overflow unsigned integer : 99999999999\nError on line 3 : Integer expected after .o - Compilation "
       "aborted\n"},
      {"ob_mismatch", "Error on line 5 : Mismatch between .o and .ob sections\n"},
      {"oe_without_output", "Error -  no output assciated with the node or pin Z\n"},
      {"on_off_intersect",
       "Error: ON-SET and OFF-SET intersect\nError on line 7 : Unable to convert to the default .type\n"},
      {"p_not_number",
       "Not an unsigned integer : -\nError on line 4 : Integer expected after .p - Compilation aborted\n"},
      {"phase_before_o", "Error on line 2 : .o is required before .phase\n"},
      {"phase_length", "Error on line 4 : Bad number of characteres after .phase\n"},
      {"pin_name_taken", "Error - Variable y can not be in .ilb and .olb\n"},
      {"pins_bad_count", "Not an unsigned integer : x\n"},
      {"pins_bad_entry", ""},
      // The lexer has passed the line end after the number: the line named is the next.
      {"pins_number_past_64_bits",
       "Error on line 2 : Incorrect pin number for q0 : 99999999999999999999999\n"},
      {"pins_number_trailing", "Error on line 2 : Incorrect pin number for q0 : 12abc\n"},
      {"pins_number_wraps", "Error on line 2 : Incorrect pin number for q0 : 4294967308\n"},
      {"range_index", "Error on line 4 : Incorrect variable list (complex variables not supported)\n"},
      {"repeated_i", "Error on line 2 : .i section must appear only once - Compilation aborted\n"},
      {"row_count",
       "Error on line 7 : Mismatch between the .p and the number of cubes\nError -  Found 2 product terms "
       "instead of 3\n"},
      {"rs_no_r", "Error - Node R is on a RS flip flop and there is no .R in .olb\n"},
      {"rs_no_s", "Error - Node R is on a RS flip flop and there is no .S in .olb\n"},
      {"separator", "Error on line 4 : Separator expected\n"},
      {"type_bad_digit", "Error on line 4 : Illegal digits in the .type section\n"},
      {"type_digits_count", "Error on line 4 : Incorrect number of digits in the .type section\n"},
      {"undeclared_base", "Syntax error ...\n"},
  };
  return table;
}

// The fitted PLA writes pin and node numbers without a polarity mark ("a:12"); they read.
TEST(KitTt2Reader, PinNumbersWithoutPolarityMark) {
  Read r = ReadText("#$ PINS 2 a:12 y:0 \n#$ NODES 1 n-:601 \n.i 1\n.o 1\n.ilb a\n.ob y\n1 1\n.e\n");
  ASSERT_EQ(r.result, 1) << r.console;
  ASSERT_EQ(r.settings.preassignments.count(), 2);
  EXPECT_EQ(r.settings.preassignments.at(1).name, "a");
  EXPECT_EQ(r.settings.preassignments.at(1).number, 12);
  EXPECT_EQ(r.settings.preassignments.at(2).name, "n");
  EXPECT_EQ(r.settings.preassignments.at(2).number, 601);
  EXPECT_EQ(r.settings.preassignments.at(2).is_pin, 0);
}

// A "#$ PINS" line of 400,000 entries reads in time linear in its length: looking each
// entry up among those before it would take some 8e10 name comparisons (hours), reading
// it takes a few seconds. The numbers read back whole, the last entry's too.
TEST(KitTt2Reader, LongPinsLineReadsInLinearTime) {
  constexpr int kEntries = 400000;
  std::string text = "#$ PINS " + std::to_string(kEntries + 1) + " a:1";
  text.reserve(static_cast<std::size_t>(kEntries) * 16);
  for (int k = 0; k < kEntries; ++k) text += " u" + std::to_string(k) + "+:" + std::to_string(k + 2);
  text += "\n.i 1\n.o 1\n.ilb a\n.ob u0\n1 1\n.e\n";
  Read r = ReadText(text);
  ASSERT_EQ(r.result, 1) << r.console.substr(0, 400);
  ASSERT_EQ(r.settings.preassignments.count(), kEntries + 1);
  EXPECT_EQ(r.settings.preassignments.at(kEntries + 1).name, "u" + std::to_string(kEntries - 1));
  EXPECT_EQ(r.settings.preassignments.at(kEntries + 1).number, kEntries + 1);
}

TEST(KitTt2Reader, FailureCorpus) {
  failure_corpus::ExpectFailureCorpus(kFixtures / "fail", FailureTable(), [](const fs::path& stem) {
    return ReadText(FileText(stem.string() + ".tt2"));
  });
}

class KitTt2Bench : public test_support::ScratchDirTest {};

// The benchmark PLAs, given names, a "#$ PINS" line and the rewrites the reader needs, read
// and written as EQN: berkeley-abc finds the EQN equivalent to its own reading of the copy.
TEST_F(KitTt2Bench, BenchmarkPlasReadEquivalent) {
  const fs::path root = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/pla";
  int checked = 0;
  for (const char* folder : {"lgsynth91", "berkeley"}) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".pla") continue;
      SCOPED_TRACE(entry.path().string());
      const test_support::NamedPla named =
          test_support::with_pin_names(test_support::read_text(entry.path()), test_support::kTt2Rewrites);
      Read r = ReadText(named.text);
      ASSERT_EQ(r.result, 1) << r.console;
      std::ofstream(dir_ / "kit.eqn") << Eqn(*r.fct);
      std::ofstream(dir_ / "copy.pla") << named.reference;  // the copy with one row a line
      const int same = test_support::abc_equivalent(dir_ / "copy.pla", dir_ / "kit.eqn", dir_);
      if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      EXPECT_EQ(same, 0);
      ++checked;
    }
  }
  EXPECT_GE(checked, 30);
}

// A comment line right before the rows of a file without ".p" (written by hand for this
// test): every row is read, and the system is the multiplexer the rows describe, as
// berkeley-abc finds it against the equations written by hand.
TEST_F(KitTt2Bench, RowsAfterACommentAreRead) {
  Read r = ReadText(FileText(kFixtures / "comment_before_rows.tt2"));
  ASSERT_EQ(r.result, 1) << r.console;
  std::ofstream(dir_ / "kit.eqn") << Eqn(*r.fct);
  std::ofstream(dir_ / "meaning.eqn") << "INORDER = a b s;\nOUTORDER = y z;\ny = a * !s + b * s;\nz = s;\n";
  const int same = test_support::abc_equivalent(dir_ / "kit.eqn", dir_ / "meaning.eqn", dir_);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << Eqn(*r.fct);
}

// A strategy setting as a text: "on", "off" or the signals it names.
std::string Switch(bool on) { return on ? "on" : "off"; }
std::string Signals(const List<std::string>& list) {
  std::string out;
  for (const std::string& s : list) out += (out.empty() ? "" : " ") + s;
  return out;
}
std::string Option(const SignalOption& o) {
  return !o.on ? "off" : o.signals.count() == 0 ? "on" : Signals(o.signals);
}

// The settings that the compiler's designs may set, each read back as text. A key that
// a design sets and that is missing here fails the test, so the table grows with them.
const std::map<std::string, std::string (*)(const FitRunSettings&)>& SettingViews() {
  static const std::map<std::string, std::string (*)(const FitRunSettings&)> views = {
      {"optimize", [](const FitRunSettings& s) { return Switch(s.optimize); }},
      {"push_gate", [](const FitRunSettings& s) { return Switch(s.push_gate); }},
      {"security", [](const FitRunSettings& s) { return Switch(s.security); }},
      {"pin_keep", [](const FitRunSettings& s) { return Switch(s.pin_keep); }},
      {"jtag", [](const FitRunSettings& s) { return Switch(s.jtag); }},
      {"output_fast", [](const FitRunSettings& s) { return Option(s.output_fast); }},
      {"open_collector", [](const FitRunSettings& s) { return Option(s.open_collector); }},
      {"xor_synthesis", [](const FitRunSettings& s) { return Option(s.xor_synthesis); }},
      {"twoclock", [](const FitRunSettings& s) { return Signals(s.twoclock); }},
  };
  return views;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The "#$ PROPERTY QUARN key [=] value ..." lines of a file as written: key (lower case) to
// its words, the compiler's ';' and an '=' dropped. Switches are compared in lower case.
std::map<std::string, std::string> QuarnLines(const std::string& text, int& ended_by_semicolon) {
  std::map<std::string, std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::string head = "#$ PROPERTY QUARN ";
    if (!line.starts_with(head)) continue;
    if (line.ends_with(";") && !line.ends_with(" ;")) ++ended_by_semicolon;
    std::replace(line.begin(), line.end(), ';', ' ');
    std::istringstream words(line.substr(head.size()));
    std::string key, word, value;
    words >> key;
    while (words >> word) {
      if (word != "=") value += (value.empty() ? "" : " ") + word;
    }
    const std::string lower = Lower(value);
    lines[Lower(key)] = lower == "on" || lower == "off" ? lower : value;
  }
  return lines;
}

// The column names of the ".ilb" and ".ob" lists (each may go on over lines that start
// with a blank).
std::vector<std::string> ColumnNames(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream in(text);
  bool in_list = false;
  for (std::string line; std::getline(in, line);) {
    const bool starts = line.starts_with(".ilb") || line.starts_with(".ob");
    if (!starts && !(in_list && line.starts_with(" "))) {
      in_list = false;
      continue;
    }
    in_list = true;
    std::istringstream words(
        starts ? line.substr(line.find(' ') == std::string::npos ? line.size() : line.find(' ')) : line);
    for (std::string word; words >> word;) names.push_back(word);
  }
  return names;
}

// What the reader must print for a compiled design: the compiler writes a column for each
// equation it was given, and a design written for a PAL's dedicated clock pin gives D or T
// registers without a clock column, which a CPLD fitter cannot take (the read fails with
// the first such register's message; `unclocked` lists the candidates). ".cmp" columns of
// comparisons have no meaning for the fitter: one warning each.
struct Expected {
  std::set<std::string> unclocked;
  std::string warnings;
};
Expected ExpectedMessages(const std::string& text) {
  std::map<std::string, std::set<std::string>> extensions;  // base -> upper-case extensions
  Expected e;
  for (std::string name : ColumnNames(text)) {
    if (!name.empty() && (name.back() == '+' || name.back() == '-')) name.pop_back();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) continue;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    extensions[name.substr(0, dot)].insert(ext);
    if (ext == "CMP") e.warnings += "Warning - .CMP extension unknown\n";
  }
  for (const auto& [base, exts] : extensions) {
    const bool registered = exts.count("D") || exts.count("T");
    const bool clocked = exts.count("C") || exts.count("CLK") || exts.count("CP");
    if (registered && !clocked) e.unclocked.insert(base);
  }
  return e;
}

class KitTt2Compiled : public test_support::ScratchDirTest {};

// The ".tt2" file the compiler writes for each of its test designs that compiles for the
// QZV7100: its "#$ PROPERTY QUARN" lines, with the compiler's trailing ';', set the host's
// settings as written (also when the read fails), the settings no line names keep their
// defaults, and a design whose registers name their clocks reads with no message beyond
// the ".cmp" warnings.
TEST_F(KitTt2Compiled, CompilerDesignsReadWithTheirSettings) {
  const FitRunSettings defaults;
  int designs = 0, silent = 0, registered_silent = 0, optimize_off = 0, ended_by_semicolon = 0;
  for (const test_support::CompiledDesign& design : test_support::compiled_designs(dir_)) {
    SCOPED_TRACE(design.name);
    const std::string tt2 = FileText(dir_ / fs::path(design.name).replace_extension(".tt2"));
    EXPECT_EQ(tt2, design.pla) << "the .tt2 file is the fitter PLA";
    const std::map<std::string, std::string> lines = QuarnLines(tt2, ended_by_semicolon);
    const Expected expected = ExpectedMessages(tt2);
    Read r = ReadText(tt2);
    if (expected.unclocked.empty()) {
      EXPECT_EQ(r.result, 1) << r.console;
      EXPECT_NE(r.fct, nullptr);
      EXPECT_EQ(r.console, expected.warnings);
      silent += r.result == 1 && r.console.empty() ? 1 : 0;
      registered_silent +=
          r.result == 1 && r.console.empty() && r.fct->Wiring != nullptr && r.fct->Wiring->Gates.count() > 0
              ? 1
              : 0;
    } else {
      EXPECT_EQ(r.result, 0);
      EXPECT_EQ(r.fct, nullptr);
      const std::string head = "Error - Node ", tail = " is registered and there is no .CLK in .olb\n";
      ASSERT_TRUE(r.console.starts_with(head) && r.console.ends_with(tail)) << r.console;
      const std::string base = r.console.substr(head.size(), r.console.size() - head.size() - tail.size());
      EXPECT_TRUE(expected.unclocked.count(base)) << base;
    }
    EXPECT_EQ(r.report, "");
    EXPECT_TRUE(r.settings.drom_tool);
    EXPECT_EQ(r.settings.device_name, "P7100");
    for (const auto& [key, value] : lines) EXPECT_TRUE(SettingViews().count(key)) << "no view of " << key;
    for (const auto& [key, view] : SettingViews()) {
      const auto line = lines.find(key);
      EXPECT_EQ(view(r.settings), line == lines.end() ? view(defaults) : line->second) << key;
    }
    optimize_off += lines.count("optimize") && lines.at("optimize") == "off" ? 1 : 0;
    ++designs;
  }
  EXPECT_GE(designs, 12);
  EXPECT_GE(silent, 6);
  EXPECT_GE(registered_silent, 2) << "a JK design and one whose register names its clock";
  EXPECT_GE(optimize_off, 1) << "no design sets optimize off";
  EXPECT_GE(ended_by_semicolon, 1);
}

}  // namespace tt2_reader_test
}  // namespace drom::fitkit
