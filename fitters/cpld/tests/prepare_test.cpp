// Design preparation and the fitter's netlist queries, on small ".tt2" designs read with the
// kit's reader (fixtures/prepare/) or built in place. Where a step changes the logic, the
// signals are evaluated over every input point before and after (a register's output is an
// input of the logic, its data and controls are outputs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_checks.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/preparation.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/tree_text.hpp"

namespace prepare_test {

using namespace drom::cpld;
using namespace drom::fitkit;

const std::filesystem::path kFixtures =
    std::filesystem::path(DROM_SOURCE_DIR) / "fitters/cpld/tests/fixtures/prepare";

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A run of the QZV7180 build on one design.
struct Design {
  std::ostringstream console;
  CpldRun run{Qzv7180Device(), console};
  FctPtr fct;

  explicit Design(const std::string& tt2_text) {
    EXPECT_EQ(Tt2Read(run.kit, tt2_text, fct), 1) << console.str();
  }
  static std::unique_ptr<Design> Fixture(const std::string& name) {
    return std::make_unique<Design>(FileText(kFixtures / (name + ".tt2")));
  }
  Var* var(const std::string& name) const { return FctVarFromName(*fct, name); }
  int id(const std::string& name) const { return FctVarIdByName(*fct, name.c_str()); }
  Gate* gate(const std::string& own_name) const {
    for (auto& entry : fct->Wiring->Gates)
      if (entry->gate() != nullptr && entry->gate()->nameB == own_name) return entry->gate();
    return nullptr;
  }
  std::string alias_of(const std::string& signal) const {
    const int pos = AliasFind(signal, fct->Wiring.get());
    return pos == 0 ? "<none>" : fct->Wiring->Aliases.at(pos).alias;
  }
  // The tree of a signal with variable names, e.g. (a*!b)+c.
  std::string text(const std::string& name) const { return TreeText(FctTreeOfVar(*fct, id(name))); }
  std::string TreeText(const FctTree* tree) const {
    if (tree == nullptr) return "none";
    switch (tree->selector) {
      case kVarLeaf:
        return FctVarName(fct.get(), static_cast<int>(tree->value));
      case kConst:
        return std::to_string(tree->value);
      case kNot:
        return "!" + TreeText(tree->sons.at(1).get());
      default:
        break;
    }
    std::string out = "(";
    for (int i = 1; i <= tree->sons.count(); ++i)
      out += (i > 1 ? std::string(1, tree->selector) : "") + TreeText(tree->sons.at(i).get());
    return out + ")";
  }
  std::string Dump() const {
    std::string out;
    for (const VarList* list : {&fct->In, &fct->Out, &fct->Local}) {
      for (const auto& v : *list) out += v->name + (v->polarity == -1 ? "(-)" : "") + " ";
      out += "| ";
    }
    out += "\n";
    for (const auto& sf : fct->Eqs)
      out += FctVarName(fct.get(), sf->Id) + " = " + TreeText(sf->On.get()) + "\n";
    for (const auto& entry : fct->Wiring->Gates) {
      const Gate* g = entry->gate();
      if (g == nullptr) continue;
      out += "gate " + std::to_string(entry->kind) + " " + g->nameB + " clk=" + g->clock + "/" +
             std::to_string(g->clockKind) + " d=" + g->data + " q=" + g->out + " qz=" + g->outZ +
             " ar=" + g->reset + "/" + std::to_string(g->resetPhase) + " ap=" + g->preset + "/" +
             std::to_string(g->presetPhase) + " ce=" + g->enable + " oe=" + g->oe + "/" +
             std::to_string(g->oePhase) + "\n";
    }
    for (const auto& p : fct->Wiring->Aliases) out += "alias " + p.signal + " -> '" + p.alias + "'\n";
    return out;
  }
};

// The value of a signal at one point: an input's value (by name, absent: 0), else its
// equation's value, complemented for a variable of phase -1.
bool Value(const Fct& fct, int id, const std::map<std::string, bool>& point, int depth = 0);

bool TreeValue(const Fct& fct, const FctTree* tree, const std::map<std::string, bool>& point, int depth) {
  switch (tree->selector) {
    case kVarLeaf:
      return Value(fct, static_cast<int>(tree->value), point, depth + 1);
    case kConst:
      return tree->value != 0;
    case kNot:
      return !TreeValue(fct, tree->sons.at(1).get(), point, depth);
    case kAnd:
    case kOr: {
      const bool is_and = tree->selector == kAnd;
      for (const auto& son : tree->sons)
        if (TreeValue(fct, son.get(), point, depth) != is_and) return !is_and;
      return is_and;
    }
    case kXor: {
      bool value = false;
      for (const auto& son : tree->sons) value = value != TreeValue(fct, son.get(), point, depth);
      return value;
    }
    default:
      ADD_FAILURE() << "selector " << tree->selector;
      return false;
  }
}

bool Value(const Fct& fct, int id, const std::map<std::string, bool>& point, int depth) {
  const Var* var = FctVarById(fct, id);
  if (var == nullptr || depth > 50) {
    ADD_FAILURE() << "no value for Id " << id;
    return false;
  }
  const FctTree* tree = FctTreeOfVar(fct, id);
  if (tree == nullptr) {
    const auto it = point.find(var->name);
    return it != point.end() && it->second;
  }
  return TreeValue(fct, tree, point, depth) != (var->polarity == -1);
}

// The truth table of a named signal over the named inputs.
std::vector<bool> Table(const Design& d, const std::string& name, const std::vector<std::string>& inputs) {
  std::vector<bool> table;
  const int id = d.id(name);
  EXPECT_NE(id, 0) << name;
  for (unsigned p = 0; p < (1u << inputs.size()); ++p) {
    std::map<std::string, bool> point;
    for (std::size_t i = 0; i < inputs.size(); ++i) point[inputs[i]] = ((p >> i) & 1u) != 0;
    table.push_back(id != 0 && Value(*d.fct, id, point));
  }
  return table;
}

// What each register's data and controls compute, by the register's own name, over the
// named inputs (register outputs among them): the active value of each control, after its
// phase and, for the clock, its edge or level.
std::map<std::string, std::vector<bool>> RegisterFunctions(const Design& d,
                                                           const std::vector<std::string>& inputs) {
  std::map<std::string, std::vector<bool>> functions;
  for (const auto& entry : d.fct->Wiring->Gates) {
    Gate* g = entry->gate();
    if (g == nullptr) continue;
    functions[g->nameB + ".D"] = Table(d, g->data, inputs);
    for (const Control c : kControls) {
      const std::string& signal = ControlName(*g, c);
      if (signal.empty()) continue;
      std::vector<bool> t = Table(d, signal, inputs);
      const int* phase = ControlPhase(*g, c);
      const bool inverted =
          phase != nullptr ? *phase == -1 : g->clockKind == kClockFECK || g->clockKind == kClockL0;
      if (inverted) t.flip();
      functions[g->nameB + "." + std::to_string(static_cast<int>(c))] = t;
    }
  }
  return functions;
}

TEST(Prepare, OrClocksShareOneLocalAndProductTermClocksDoNot) {
  auto d = Design::Fixture("shared_clocks");
  const std::vector<std::string> inputs = {"a", "b", "c", "d", "e"};
  const auto before = RegisterFunctions(*d, inputs);
  const std::string r_clock = d->text("R_C");
  SharedControlTerms(d->run, *d->fct);
  int shared = 0;
  for (const auto& local : d->fct->Local) shared += local->name.rfind("Com_Ctrl_", 0) == 0 ? 1 : 0;
  ASSERT_EQ(shared, 1) << d->Dump();
  const std::string com = d->text("P_C");
  EXPECT_EQ(com.rfind("Com_Ctrl_", 0), 0u) << d->Dump();
  EXPECT_EQ(d->text("Q_C"), com);
  EXPECT_EQ(d->text("R_C"), r_clock);
  EXPECT_EQ(d->text("S_C"), r_clock);
  EXPECT_EQ(RegisterFunctions(*d, inputs), before);
}

// Two OR clocks over the same inputs that the check cannot work out (its graphs take no XOR)
// are not proven equal, so each keeps its own equation: when they differ, a shared local
// would clock one register by the other's function; when they are equal, keeping both only
// costs a term.
TEST(Prepare, ClocksNotProvenEqualAreNotShared) {
  using tree_text::Leaf;
  using tree_text::Not;
  using tree_text::Op;
  struct Row {
    const char* what;
    TreePtr (*q_clock)(int b, int c, int d);
  };
  const Row rows[] = {
      {"another function", [](int b, int c, int d) { return Op('+', Op('*', Leaf(b), Leaf(c)), Leaf(d)); }},
      {"the same function",
       [](int b, int c, int d) {
         return Op('+', Op('*', Leaf(b), Not(Leaf(c))), Op('*', Not(Leaf(b)), Leaf(c)), Leaf(d));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto d = Design::Fixture("shared_clocks");
    const int b = d->id("b"), c = d->id("c"), dd = d->id("d");
    SingleFctOfVar(*d->fct, d->id("P_C"))->On = Op('+', Op('^', Leaf(b), Leaf(c)), Leaf(dd));
    SingleFctOfVar(*d->fct, d->id("Q_C"))->On = row.q_clock(b, c, dd);
    const std::vector<std::string> inputs = {"a", "b", "c", "d", "e"};
    const auto before = RegisterFunctions(*d, inputs);
    SharedControlTerms(d->run, *d->fct);
    for (const auto& local : d->fct->Local) EXPECT_NE(local->name.rfind("Com_Ctrl_", 0), 0u) << d->Dump();
    EXPECT_EQ(RegisterFunctions(*d, inputs), before) << d->Dump();
  }
}

// A buried register (its output has no pin name) whose complement is an output.
TEST(Prepare, PushGateMovesAComplementedOutputIntoTheRegister) {
  auto d = Design::Fixture("push_gate");
  AliasSet(d->fct->Wiring.get(), "A_Q", nullptr);
  FctRemoveSingleFct(*d->fct, SingleFctOfVar(*d->fct, d->id("A")));
  const std::vector<std::string> inputs = {"x", "y", "clk", "A_Q"};
  const auto data_before = Table(*d, "A_D", inputs);
  PushGate(d->run, *d->fct);
  EXPECT_EQ(d->alias_of("A_Q"), "y2");
  EXPECT_EQ(d->text("y2"), "(A_Q)");
  EXPECT_EQ(d->var("A_D")->polarity, -1);
  Gate* a = d->gate("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->reset, "");
  EXPECT_EQ(a->preset, "A_AR");
  EXPECT_EQ(a->presetPhase, 1);
  ASSERT_EQ(d->run.prep.pushed_gates.count(), 1);
  EXPECT_EQ(d->run.prep.pushed_gates.at(1), "A");
  // The register now stores the complement: its data is the complement of the old data.
  auto flipped = data_before;
  flipped.flip();
  EXPECT_EQ(Table(*d, "A_D", inputs), flipped);
}

// The register is read through its complement output too: PushGate complements those reads
// with the others, so every reader sees the state it saw. With s the state before, the
// output reads !s afterwards and the complement output s.
TEST(Prepare, PushGateComplementsTheReadsOfTheComplementOutput) {
  auto d = Design::Fixture("push_gate");
  AliasSet(d->fct->Wiring.get(), "A_Q", nullptr);
  FctRemoveSingleFct(*d->fct, SingleFctOfVar(*d->fct, d->id("A")));
  const std::string bar = FctAddVar(*d->fct, kClassInput, true)->name;
  d->gate("A")->outBar = bar;
  Var* z = FctAddVar(*d->fct, kClassOutput, false);
  auto reader = SingleFctNew();
  reader->Id = z->id;
  reader->On = tree_text::Op('*', tree_text::Leaf(d->id("x")), tree_text::Leaf(d->id(bar)));
  d->fct->Eqs.add(std::move(reader));
  const auto z_table = [&](bool pushed) {
    std::vector<bool> table;
    for (const bool x : {false, true})
      for (const bool s : {false, true})
        table.push_back(
            Value(*d->fct, z->id,
                  {{"x", x}, {"y", false}, {"clk", false}, {"A_Q", s == !pushed}, {bar, s != !pushed}}));
    return table;
  };
  const std::vector<bool> before = z_table(false);
  PushGate(d->run, *d->fct);
  ASSERT_EQ(d->run.prep.pushed_gates.count(), 1);
  EXPECT_EQ(z_table(true), before) << d->text(z->name);
}

TEST(Prepare, PushGateLeavesARegisterWithAPinAlone) {
  auto d = Design::Fixture("push_gate");
  PushGate(d->run, *d->fct);
  EXPECT_EQ(d->alias_of("A_Q"), "A");
  EXPECT_EQ(d->text("y2"), "(!A_Q)");
  EXPECT_TRUE(d->run.prep.pushed_gates.empty());
}

// `!y.d = d` with a reset and an enable on an active-high pin, y read at its pin (q) and as a
// signal (w). Pushing the inversion would turn the reset into a set beside the enable, which
// share one product term: the register keeps what it stores and gives its enable to an
// enabled copy of its complement at the pin, whose pad the pin's readers read. With a set
// instead of the reset the inversion is pushed and the register keeps its pin.
TEST(Prepare, AResetBesideAnEnableStaysAndThePinCopyTakesTheEnable) {
  const std::string tt2 =
      "#$ PINS 8 a b clk d e q w y\n.i 7\n.o 6\n.ilb a b clk d e y.Q y.PIN\n.ob q w y.D- y.AR y.C y.OE\n"
      ".p 6\n----1-1 100000\n----11- 010000\n---1--- 001000\n1------ 000100\n--1---- 000010\n"
      "-1----- 000001\n.e\n";
  // As the fit command hands it over: the register's pin output no longer aliased to y.
  Design d(tt2);
  AliasSet(d.fct->Wiring.get(), "y_PIN", nullptr);
  const std::vector<std::string> inputs = {"d", "e", "y_Q", "y_PIN"};
  const auto w_before = Table(d, "w", inputs);
  const auto q_before = Table(d, "q", inputs);
  PushGate(d.run, *d.fct);
  EXPECT_TRUE(d.run.prep.pushed_gates.empty());
  ComplementPinEnables(d.run, *d.fct);
  const Gate* reg = nullptr;
  const Gate* driver = nullptr;
  for (const auto& entry : d.fct->Wiring->Gates) (entry->kind == TH_GATE ? driver : reg) = entry->gate();
  ASSERT_NE(driver, nullptr) << d.Dump();
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->oe + reg->outZ, "") << d.Dump();
  EXPECT_EQ(reg->reset, "y_AR");
  EXPECT_EQ(reg->out, "y_Q");
  EXPECT_EQ(driver->nameB + " " + driver->oe + " " + driver->out + " " + driver->outZ, "y y_OE y_PIN y_PIN");
  EXPECT_EQ(d.alias_of("y_PIN"), "y");
  EXPECT_EQ(d.alias_of("y_Q"), "");
  // The driver shows !y_Q (y); the pin signal and q read the pad, w still the register.
  EXPECT_EQ(d.text(driver->data), "!y_Q");
  EXPECT_EQ(d.text("y"), "y_PIN");
  EXPECT_EQ(Table(d, "w", inputs), w_before);
  // q read !y_PIN (y_PIN the stored complement, !y_PIN the pin's level); it now reads the
  // pad true: its table is the old one with y_PIN (the fourth input) complemented.
  std::vector<bool> q_pad(q_before.size());
  for (std::size_t p = 0; p < q_pad.size(); ++p) q_pad[p] = q_before[p ^ 8u];
  EXPECT_EQ(Table(d, "q", inputs), q_pad);

  Design set(std::regex_replace(tt2, std::regex("y\\.AR"), "y.AP"));
  AliasSet(set.fct->Wiring.get(), "y_PIN", nullptr);
  PushGate(set.run, *set.fct);
  ASSERT_EQ(set.run.prep.pushed_gates.count(), 1) << set.Dump();
  ComplementPinEnables(set.run, *set.fct);
  ASSERT_EQ(set.fct->Wiring->Gates.count(), 1) << set.Dump();
  EXPECT_EQ(set.gate("y")->oe, "y_OE");
  EXPECT_EQ(set.gate("y")->reset, "y_AP");
}

TEST(Prepare, OnlyTheFirstTwoclockNameRemains) {
  auto d = Design::Fixture("push_gate");
  auto& twoclock = d->run.RunSettings().twoclock;
  for (const char* name : {"k1", "k2", "k3"}) twoclock.add(name);
  TwoclockKeepFirst(d->run);
  ASSERT_EQ(twoclock.count(), 1);
  EXPECT_EQ(twoclock.at(1), "k1");
  EXPECT_EQ(d->console.str(), " ## Warning : only ONE TwoClock is applied \n");
  EXPECT_EQ(d->run.host.ReportText(), " ## Warning : only ONE TwoClock is applied \n");
}

TEST(Prepare, AClockFromAnInvertedPinTakesTheFallingEdge) {
  auto d = Design::Fixture("clock_inverted");
  const std::vector<std::string> inputs = {"x", "clk", "e"};
  const auto before = RegisterFunctions(*d, inputs);
  ControlPinLists lists;
  ASSERT_TRUE(ControlConflicts(d->run, *d->fct, lists)) << d->console.str();
  ControlPins(d->run, *d->fct, lists);
  Gate* a = d->gate("A");
  EXPECT_EQ(a->clock, "clk");
  EXPECT_EQ(a->clockKind, kClockFECK);
  EXPECT_EQ(a->enable, "A_CE");  // a clock enable keeps its own signal
  EXPECT_EQ(d->var("A_C"), nullptr) << d->Dump();
  ASSERT_EQ(d->run.prep.required_global.count(), 1);
  EXPECT_EQ(d->run.prep.required_global.at(1), "clk");
  EXPECT_EQ(RegisterFunctions(*d, inputs), before);
}

// A register already clocked on the falling edge of the inverted pin is clocked on the
// rising edge of the pin; an inverted reset phase the same way.
TEST(Prepare, AnInvertedControlOfInvertedPhaseReadsThePinDirectly) {
  auto d = Design::Fixture("clock_inverted");
  Gate* a = d->gate("A");
  a->clockKind = kClockFECK;
  a->reset = "A_C";
  a->resetPhase = -1;
  const std::vector<std::string> inputs = {"x", "clk", "e"};
  const auto before = RegisterFunctions(*d, inputs);
  ControlPinLists lists;
  ControlPins(d->run, *d->fct, lists);
  EXPECT_EQ(a->clock, "clk");
  EXPECT_EQ(a->clockKind, kClockRECK);
  EXPECT_EQ(a->reset, "clk");
  EXPECT_EQ(a->resetPhase, 1);
  EXPECT_EQ(RegisterFunctions(*d, inputs), before);
}

TEST(Prepare, ControlConflictsEndTheFit) {
  auto d = Design::Fixture("conflicts");
  ControlPinLists lists;
  // The reader lists B first: its clock (a product term) conflicts with its clock enable.
  EXPECT_FALSE(ControlConflicts(d->run, *d->fct, lists));
  EXPECT_EQ(d->console.str(),
            "# ERROR : Conflict between Clock an Clock Enable for Ptrem use for signal : B.\n");
  EXPECT_EQ(d->run.error_number(), 0);

  // Without B's clock enable, A's set conflicts with its product-term output enable.
  auto e = Design::Fixture("conflicts");
  e->gate("B")->enable.clear();
  EXPECT_FALSE(ControlConflicts(e->run, *e->fct, lists));
  EXPECT_EQ(e->console.str(),
            "# ERROR : Conflict between Set an Output Enable for Ptrem use for signal : A.\n");
  // The whole preparation stops there, with the error number left for 102.
  auto f = Design::Fixture("conflicts");
  EXPECT_FALSE(FitPrepare(f->run, f->fct, "out/conflicts"));
  EXPECT_NE(f->console.str().find(" Design does not fit \n"), std::string::npos);
  EXPECT_EQ(f->run.error_number(), 0);
}

TEST(Prepare, MoreRegistersThanMacrocellsEndWith403) {
  std::string pla = "#$ PINS 2 x clk\n#$ NODES 129";
  for (int r = 0; r < 129; ++r) pla += " R" + std::to_string(r);
  pla += "\n.i 2\n.o 258\n.ilb x clk\n.ob";
  for (int r = 0; r < 129; ++r) pla += " R" + std::to_string(r) + ".D R" + std::to_string(r) + ".C";
  std::string data_row = "1- ", clock_row = "-1 ";
  for (int r = 0; r < 129; ++r) {
    // Rows broken into words: the reader's words are at most 255 characters.
    const char* gap = r % 50 == 49 ? " " : "";
    data_row += std::string("10") + gap;
    clock_row += std::string("01") + gap;
  }
  pla += "\n.p 2\n" + data_row + "\n" + clock_row + "\n.e\n";
  Design d(pla);
  EXPECT_FALSE(RegisterBudget(d.run, *d.fct));
  EXPECT_EQ(d.run.error_number(), fit_error::kRegisters);
  EXPECT_EQ(d.console.str(), "# ERROR : Design has 129 flip flop, latch or tristate.\n");
  EXPECT_EQ(d.run.host.ReportText(), d.console.str());
}

// A design with more I/O than any package of the build (200 inputs, one output) is refused
// with the I/O budget's message before its equations are minimised (the minimisation of a
// wide OR costs about the cube of its width): the OR keeps its redundant terms.
TEST(Prepare, ADesignWiderThanThePackageIsRefusedBeforeMinimisation) {
  std::string inputs = "INORDER =", sum;
  for (int i = 0; i < 200; ++i) {
    inputs += " x" + std::to_string(i);
    sum += (i == 0 ? "" : " + ") + std::string("x") + std::to_string(i) + (i % 2 == 1 ? " * x0" : "");
  }
  auto d = Design::Fixture("push_gate");
  d->fct = fct_build::FromEqn(inputs + ";\nOUTORDER = y;\ny = " + sum + ";\n");
  ASSERT_TRUE(d->fct);
  EXPECT_FALSE(FitPrepare(d->run, d->fct, "out/wide"));
  EXPECT_NE(d->console.str().find("# ERROR : Design has 201 IOs.\n Design does not fit \n"), std::string::npos)
      << d->console.str();
  EXPECT_EQ(d->run.error_number(), 0);
  EXPECT_EQ(LocalTermCount(FctTreeOfVar(*d->fct, d->id("y"))), 200);

}

// v is the complement of A's data and w reads both: after the swap v carries the logic and
// every signal keeps its value.
TEST(Prepare, RegOutputSwapKeepsEverySignal) {
  auto d = Design::Fixture("register_swap");
  SingleFctOfVar(*d->fct, d->id("v"))->On = FctTreeNewNot(FctTreeNewVar(d->id("A_D")));
  SingleFct* w = SingleFctOfVar(*d->fct, d->id("w"));
  w->On = FctTreeNew();
  w->On->selector = kOr;
  w->On->sons.add(FctTreeNewVar(d->id("A_D")));
  w->On->sons.add(FctTreeNewVar(d->id("v")));
  w->On->sons.add(FctTreeNewVar(d->id("z")));
  const std::vector<std::string> inputs = {"x", "y", "z"};
  std::map<std::string, std::vector<bool>> before, after;
  for (const char* name : {"A_D", "v", "w"}) before[name] = Table(*d, name, inputs);
  RegOutputSwap(d->run, *d->fct);
  EXPECT_EQ(d->text("A_D"), "!v") << d->Dump();
  for (const char* name : {"A_D", "v", "w"}) after[name] = Table(*d, name, inputs);
  EXPECT_EQ(after, before) << d->Dump();
}

TEST(Prepare, FitPrepareKeepsEachRegistersFunctions) {
  for (const char* name : {"shared_clocks", "clock_inverted", "register_swap"}) {
    SCOPED_TRACE(name);
    auto d = Design::Fixture(name);
    std::vector<std::string> inputs;
    for (const auto& in : d->fct->In) inputs.push_back(in->name);
    const auto before = RegisterFunctions(*d, inputs);
    ASSERT_TRUE(FitPrepare(d->run, d->fct, std::string("out/") + name)) << d->console.str();
    EXPECT_TRUE(d->run.prep.pushed_gates.empty());
    EXPECT_EQ(RegisterFunctions(*d, inputs), before) << d->Dump();
  }
}

// ---- Netlist queries ----

TEST(NetlistQueries, VarIdByNameFindsALocalBeforeAnOutputInAnyCase) {
  FctPtr fct = FctNew();
  auto add = [&](VarList& list, const char* name, int id) {
    auto v = VarNew(kVarSimple);
    v->name = name;
    v->id = id;
    list.add(std::move(v));
  };
  add(fct->Out, "Sig", 1);
  add(fct->Local, "SIG", 2);
  add(fct->In, "sig", 3);
  FctRecount(*fct);
  for (const char* name : {"sig", "SIG", "sIg"}) EXPECT_EQ(FctVarIdByName(*fct, name), 2) << name;
  EXPECT_EQ(FctVarIdByName(*fct, nullptr), 0);
  EXPECT_TRUE(FctVarIsInput(*fct, 3));
  EXPECT_FALSE(FctVarIsInput(*fct, 1));
}

TEST(NetlistQueries, UnknownGateIsReportedOnEverySearch) {
  auto d = Design::Fixture("push_gate");
  auto entry = WiringEntryNew();
  entry->kind = UNKNOWN_GATE;
  entry->object = UnknownGateNew();
  d->fct->Wiring->Gates.add(std::move(entry));
  EXPECT_NE(WiringFindGateByInput(d->run.kit, *d->fct, "A_D"), nullptr);
  EXPECT_EQ(WiringFindGateByInput(d->run.kit, *d->fct, "nothing"), nullptr);
  EXPECT_EQ(WiringFindGateByInput(d->run.kit, *d->fct, "nothing"), nullptr);
  // The gate A comes first: the walk that finds it never reaches the black box.
  EXPECT_EQ(d->console.str(), "UNKNOWN_GATE in NetList\nUNKNOWN_GATE in NetList\n");
}

// A registered output that only copies the register feeds a tri-state driver: the driver
// merges into the register.
TEST(NetlistQueries, MergeTristatesMovesTheDriverIntoTheRegister) {
  auto d = Design::Fixture("push_gate");
  Fct& fct = *d->fct;
  Var* copy = FctAddVar(fct, kClassOutput, true);
  const std::string copy_name = copy->name;
  auto sf = SingleFctNew();
  sf->Id = copy->id;
  sf->On = FctTreeNewVar(d->id("A_Q"));
  fct.Eqs.add(std::move(sf));
  auto entry = WiringEntryNew();
  entry->kind = TH_GATE;
  Gate driver = GateNew();
  driver.nameB = "Z";
  driver.data = copy_name;
  driver.oe = "r";
  driver.oePhase = 1;
  driver.out = "Z_PIN";
  entry->object = driver;
  fct.Wiring->Gates.add(std::move(entry));

  WiringMergeTristates(fct);
  Gate* a = d->gate("A");
  EXPECT_EQ(a->oe, "r");
  EXPECT_EQ(a->outZ, "Z_PIN");
  EXPECT_EQ(d->alias_of("A_Q"), "");
  EXPECT_EQ(d->var(copy_name), nullptr);
  EXPECT_EQ(d->alias_of(copy_name), "<none>");
  EXPECT_EQ(d->gate("Z"), nullptr);
}

TEST(NetlistQueries, InvertVarLeavesXorAlone) {
  FctPtr fct = FctNew();
  for (const char* name : {"b", "c"}) FctAddVar(*fct, kClassInput, false)->name = name;
  const int b = FctVarIdByName(*fct, "b"), c = FctVarIdByName(*fct, "c");
  auto op = [](char selector, TreePtr x, TreePtr y) {
    TreePtr node = FctTreeNew();
    node->selector = selector;
    node->sons.add(std::move(x));
    node->sons.add(std::move(y));
    return node;
  };
  struct Case {
    TreePtr tree;
    std::string after;
  };
  std::vector<Case> cases;
  cases.push_back({op(kAnd, FctTreeNewVar(b), FctTreeNewVar(c)), "(!b*c)"});
  cases.push_back({op(kAnd, FctTreeNewNot(FctTreeNewVar(b)), FctTreeNewVar(c)), "(b*c)"});
  cases.push_back({op(kXor, FctTreeNewVar(b), FctTreeNewVar(c)), "(b^c)"});
  Design view("#$ PINS 1 q\n.i 1\n.o 1\n.ilb q\n.ob p\n.p 1\n1 1\n.e\n");
  for (Case& k : cases) {
    Var* out = FctAddVar(*fct, kClassOutput, false);
    auto sf = SingleFctNew();
    sf->Id = out->id;
    sf->On = std::move(k.tree);
    fct->Eqs.add(std::move(sf));
  }
  FctInvertVar(*fct, b);
  view.fct = std::move(fct);
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(view.TreeText(view.fct->Eqs.at(static_cast<int>(i) + 1)->On.get()), cases[i].after);
}

TEST(NetlistQueries, ALocalIsBuriedEvenWithAnAliasPair) {
  auto d = Design::Fixture("push_gate");
  Var* local = FctAddVar(*d->fct, kClassLocal, false);
  AliasAdd(d->fct->Wiring.get(), local->name.c_str(), "L");
  EXPECT_TRUE(FctVarIsBuried(d->run.kit, *d->fct, *local));
  EXPECT_TRUE(FctVarIsBuriedOut(d->run.kit, *d->fct, *local));
  // An output with a pin of its own is not.
  EXPECT_FALSE(FctVarIsBuriedOut(d->run.kit, *d->fct, *d->var("y2")));
}

TEST(NetlistQueries, ControlAndDataInputs) {
  auto d = Design::Fixture("conflicts");
  for (const char* name : {"A_C", "A_AP", "A_OE", "B_C", "b_ce"})
    EXPECT_TRUE(IsControlInput(name, *d->fct)) << name;
  for (const char* name : {"A_D", "x", ""}) EXPECT_FALSE(IsControlInput(name, *d->fct)) << name;
  EXPECT_TRUE(IsRegisterDataInput("a_d", *d->fct));
  EXPECT_FALSE(IsRegisterDataInput("A_C", *d->fct));
  EXPECT_TRUE(IsSingleTermControl(*d->fct, *d->var("A_OE")));  // e * f: one term
  EXPECT_FALSE(IsSingleTermControl(*d->fct, *d->var("A_D")));
  EXPECT_TRUE(WiringIsAliasTarget(*d->fct, "A"));
  EXPECT_FALSE(WiringIsAliasTarget(*d->fct, "A_D"));
}

// ---- XOR detection and split equations ----

std::vector<std::string> Names(const VarList& list) {
  std::vector<std::string> names;
  for (const auto& var : list) names.push_back(var->name);
  return names;
}

std::map<std::string, std::vector<bool>> OutputTables(const Design& d,
                                                      const std::vector<std::string>& inputs) {
  std::map<std::string, std::vector<bool>> tables;
  for (const auto& out : d.fct->Out) tables[out->name] = Table(d, out->name, inputs);
  return tables;
}

// With the xor-all flag every output but T flip-flop data, alias targets and single-term
// controls is a candidate, and every local of 2 or more than 5 product terms: y1 and n2 (an
// XOR each) are rewritten, T_T and n3 (3 terms) are not, though both are XORs, as the named
// list shows. The XOR boxes become equations of locals, the operands the detection adds are
// nodes (locals, no new output), and every output keeps its function.
TEST(PrepareXor, DetectionRewritesItsCandidatesAndKeepsTheFunctions) {
  const std::string no_candidate =
      "#$ PINS 4 a b clk T\n.i 4\n.o 2\n.ilb a b clk T.Q\n.ob T.T T.C\n.p 3\n10-- 10\n01-- 10\n--1- 01\n.e\n";
  struct Case {
    const char* label;
    bool all;
    std::vector<std::string> named;
    bool fixture;
    std::string console;
    std::vector<std::string> xor_list;
  } cases[] = {
      {"xor-all",
       true,
       {},
       true,
       "Xor Detection ...\n   A XOR is detected for the OUTPUT \ty1\n   A XOR is detected for the PIN \tn2\n",
       {"y1", "n2"}},
      {"named",
       false,
       {"n3", "T_T"},
       true,
       "Xor Detection ...\n   A XOR is detected for the OUTPUT \tT_T\n   A XOR is detected for the PIN "
       "\tn3\n",
       {"T_T", "n3"}},
      {"xor-all without candidates", true, {}, false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto d = c.fixture ? Design::Fixture("xor") : std::make_unique<Design>(no_candidate);
    std::vector<std::string> inputs = Names(d->fct->In);
    const auto outputs = Names(d->fct->Out);
    const auto locals = Names(d->fct->Local);
    const auto before = OutputTables(*d, inputs);
    d->run.RunSettings().xor_synthesis.on = c.all;
    for (const std::string& name : c.named) d->run.RunSettings().xor_synthesis.signals.add(name);
    OptionListsToIds(d->run, *d->fct);
    XorDetection(d->run, d->fct);
    EXPECT_EQ(d->console.str(), c.console);
    std::vector<std::string> xor_list;
    for (const int id : d->run.prep.xor_ids) xor_list.push_back(FctVarName(d->fct.get(), id));
    EXPECT_EQ(xor_list, c.xor_list);
    EXPECT_EQ(Names(d->fct->Out), outputs) << d->Dump();
    for (const auto& entry : d->fct->Wiring->Gates) EXPECT_NE(entry->kind, UNKNOWN_GATE) << d->Dump();
    for (const std::string& name : locals) {
      EXPECT_TRUE(FctIsLocal(*d->fct, d->id(name))) << name << "\n" << d->Dump();
      EXPECT_NE(FctTreeOfVar(*d->fct, d->id(name)), nullptr) << name;
    }
    EXPECT_EQ(OutputTables(*d, inputs), before) << d->Dump();
    const List<int> operands = XorOperandList(d->run, *d->fct);
    for (const int id : operands) EXPECT_TRUE(FctIsLocal(*d->fct, id)) << id;
    // n3 = !a xor (!b * !c): the sum is a node of its own, the XOR's operand.
    if (!c.named.empty()) {
      EXPECT_EQ(operands.count(), 1) << d->Dump();
    }
  }
}

// Equations too large to minimise (64 product terms) are split by the kit into "SF" locals;
// preparation substitutes them back and stores the complement, small in sum of products, with
// the variable inverted: the output y keeps phase -1, the local L returns to phase 1 with its
// use in z complemented. Every output keeps its function.
TEST(PrepareMinimize, SplitEquationsAreRebuiltInverted) {
  auto d = Design::Fixture("push_gate");
  d->fct = fct_build::FromEqn(
      "INORDER = a1 b1 a2 b2 a3 b3 a4 b4 a5 b5 a6 b6 c;\nOUTORDER = y z;\n"
      "y = (a1 + b1) * (a2 + b2) * (a3 + b3) * (a4 + b4) * (a5 + b5) * (a6 + b6);\n"
      "L = (a1 + b2) * (a2 + b3) * (a3 + b4) * (a4 + b5) * (a5 + b6) * (a6 + !b1);\n"
      "z = L * c + !c * a1;\n");
  ASSERT_TRUE(d->fct);
  ASSERT_TRUE(FctIsLocal(*d->fct, d->id("L")));
  const std::vector<std::string> inputs = Names(d->fct->In);
  const auto before = OutputTables(*d, inputs);
  MinimizeAndPhase(d->run, d->fct);
  std::vector<std::string> split;
  for (const int id : d->run.prep.split_ids) split.push_back(FctVarName(d->fct.get(), id));
  std::sort(split.begin(), split.end());
  EXPECT_EQ(split, (std::vector<std::string>{"L", "y"}));
  for (const auto& local : d->fct->Local) EXPECT_NE(local->name.rfind("SF", 0), 0u) << d->Dump();
  EXPECT_EQ(d->var("y")->polarity, -1);
  EXPECT_EQ(LocalTermCount(FctTreeOfVar(*d->fct, d->id("y"))), 6) << d->Dump();
  EXPECT_EQ(d->var("L")->polarity, 1);
  EXPECT_EQ(LocalTermCount(FctTreeOfVar(*d->fct, d->id("L"))), 6) << d->Dump();
  EXPECT_EQ(OutputTables(*d, inputs), before) << d->Dump();
}

// The values of the named signals at sampled points of the inputs (a fixed pseudo-random
// sequence), for designs with too many inputs for a full table.
std::vector<bool> SampledValues(const Design& d, const std::vector<std::string>& signals,
                                const std::vector<std::string>& inputs) {
  std::vector<bool> values;
  std::uint32_t state = 12345;
  for (int p = 0; p < 400; ++p) {
    std::map<std::string, bool> point;
    for (const std::string& input : inputs) {
      state = state * 1103515245u + 12345u;
      point[input] = ((state >> 16) & 1u) != 0;
    }
    for (const std::string& signal : signals) values.push_back(Value(*d.fct, d.id(signal), point));
  }
  return values;
}

// An OR of twelve six-literal products has a complement of thousands of cubes, which could
// never be cheaper: it is not minimised (that minimisation alone takes minutes in a sanitized
// build, so the test ending at all shows it), and the equation keeps its polarity. The small
// OR beside it still takes its cheaper complement (two terms for three). Both keep their
// functions.
TEST(PrepareMinimize, ALargeComplementIsNotMinimisedAndASmallOneStillWins) {
  auto d = Design::Fixture("push_gate");
  std::string inputs = "INORDER =";
  for (int i = 0; i < 36; ++i) inputs += " x" + std::to_string(i);
  d->fct = fct_build::FromEqn(
      inputs +
      " a b c d;\nOUTORDER = big small;\n"
      "big = !x4 * !x6 * !x15 * !x19 * x25 * x30 + x11 * !x14 * !x17 * !x23 * x26 * x33 +\n"
      "      x2 * x10 * x12 * !x18 * !x19 * !x23 + x0 * !x5 * x17 * x18 * x19 * x31 +\n"
      "      !x10 * !x14 * x16 * x19 * x26 * !x28 + !x4 * x9 * x12 * !x21 * x26 * x29 +\n"
      "      x3 * !x6 * x12 * !x20 * !x22 * !x35 + x1 * !x2 * !x18 * x22 * x29 * x31 +\n"
      "      !x4 * x9 * x18 * x19 * !x20 * x26 + x0 * !x2 * !x10 * x14 * x21 * x23 +\n"
      "      !x1 * x3 * !x7 * !x13 * !x27 * !x35 + x2 * !x7 * !x18 * !x20 * x26 * x35;\n"
      "small = a + b + c * d;\n");
  ASSERT_TRUE(d->fct);
  const std::vector<std::string> all = Names(d->fct->In);
  const std::vector<std::string> own = {"a", "b", "c", "d"};
  const std::vector<bool> big_before = SampledValues(*d, {"big"}, all);
  const std::vector<bool> small_before = Table(*d, "small", own);
  MinimizeAndPhase(d->run, d->fct);
  EXPECT_EQ(d->var("big")->polarity, 1) << d->Dump();
  EXPECT_EQ(LocalTermCount(FctTreeOfVar(*d->fct, d->id("big"))), 12) << d->Dump();
  EXPECT_EQ(d->var("small")->polarity, -1) << d->Dump();
  EXPECT_EQ(LocalTermCount(FctTreeOfVar(*d->fct, d->id("small"))), 2) << d->Dump();
  EXPECT_EQ(SampledValues(*d, {"big"}, all), big_before);
  EXPECT_EQ(Table(*d, "small", own), small_before);
}

}  // namespace prepare_test
