// Design preparation keeps the design's meaning: each ".tt2" of fixtures/prepare_equiv is read
// through the kit, a copy is kept, FitPrepare rewrites the design on a QZV7180 run, and both
// designs are written as PLAs with their registers cut (register outputs as inputs, the next
// state and the control functions of every register as outputs), their node columns composed
// into their users, for berkeley-abc's cec. Registers correspond by the gate's own name; a
// register whose stored polarity preparation flipped (run.prep.pushed_gates) is compared
// with its output, next state, reset and set read accordingly. The check finds a dropped
// product term and a polarity flip that preparation did not record. It runs twice per
// fixture: on the design as read, and on the design the fit command maps onto the cell
// library and hands to preparation, the input as read staying the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/command/fit_command.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/prepare/preparation.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/pla_abc.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace prepare_equiv_test {

namespace fs = std::filesystem;
using fitkit::Fct;
using fitkit::FctPtr;
using fitkit::FctTree;
using fitkit::Gate;

const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/cpld/tests/fixtures/prepare_equiv";

// Names compare ignoring case: every column is named in upper case.
std::string Upper(std::string text) {
  fitkit::StrUpper(text);
  return text;
}

// A function over named PLA columns.
struct Fn {
  char op = 'C';  // 'I' column, 'C' constant, '!', '*', '+', '^'
  std::string column;
  bool value = false;
  std::vector<Fn> sons;
};

Fn Column(const std::string& name) { return Fn{'I', Upper(name), false, {}}; }
Fn Constant(bool value) { return Fn{'C', "", value, {}}; }
Fn Not(Fn f) { return Fn{'!', "", false, {std::move(f)}}; }
Fn Op(char op, Fn a, Fn b) { return Fn{op, "", false, {std::move(a), std::move(b)}}; }
Fn NotIf(bool invert, Fn f) { return invert ? Not(std::move(f)) : f; }
// ce ? then : otherwise
Fn Choose(Fn ce, Fn then, Fn otherwise) {
  return Op('+', Op('*', ce, std::move(then)), Op('*', Not(ce), std::move(otherwise)));
}

bool Eval(const Fn& f, const std::map<std::string, bool>& at) {
  switch (f.op) {
    case 'I':
      return at.at(f.column);
    case 'C':
      return f.value;
    case '!':
      return !Eval(f.sons.at(0), at);
    case '*':
      return std::all_of(f.sons.begin(), f.sons.end(), [&](const Fn& s) { return Eval(s, at); });
    case '+':
      return std::any_of(f.sons.begin(), f.sons.end(), [&](const Fn& s) { return Eval(s, at); });
    default: {  // '^': odd number of true sons
      bool odd = false;
      for (const Fn& s : f.sons) odd = odd != Eval(s, at);
      return odd;
    }
  }
}

void Support(const Fn& f, std::set<std::string>& columns) {
  if (f.op == 'I') columns.insert(f.column);
  for (const Fn& s : f.sons) Support(s, columns);
}

// An equation tree over the system's variables, each leaf the column of its variable's name.
Fn FromTree(const Fct& fct, const FctTree* tree) {
  if (tree == nullptr) return Constant(false);
  Fn f;
  switch (tree->selector) {
    case fitkit::kVarLeaf: {
      const fitkit::Var* var = fitkit::FctVarById(fct, static_cast<int>(tree->value));
      if (var == nullptr) {
        ADD_FAILURE() << "a leaf of the unknown variable " << tree->value;
        return Constant(false);
      }
      return Column(var->name);
    }
    case fitkit::kConst:
      return Constant(tree->value != 0);
    case fitkit::kTrue:
      return Constant(true);
    case fitkit::kFalse:
      return Constant(false);
    case fitkit::kNot:
    case fitkit::kAnd:
    case fitkit::kOr:
    case fitkit::kXor:
      f.op = tree->selector;
      break;
    case fitkit::kXnor:
      f.op = '^';
      break;
    default:
      ADD_FAILURE() << "a tree node '" << tree->selector << "' the comparison does not read";
      return Constant(false);
  }
  for (const auto& son : tree->sons) f.sons.push_back(FromTree(fct, son.get()));
  return tree->selector == fitkit::kXnor ? Not(f) : f;
}

// The registers (and tri-state drivers) of a system by their own names (upper case).
std::map<std::string, std::pair<int, const Gate*>> GatesOf(const Fct& fct) {
  std::map<std::string, std::pair<int, const Gate*>> gates;
  if (!fct.Wiring) return gates;
  for (const auto& entry : fct.Wiring->Gates) {
    if (entry->gate() != nullptr && entry->kind != fitkit::WIRE_GATE)
      gates[Upper(entry->gate()->nameB)] = {entry->kind, entry->gate()};
  }
  return gates;
}

// What both designs are compared on, taken from the design before preparation: its inputs,
// its outputs that feed no gate and are no register's own pin (the register's cut column
// stands for that), and its registers.
struct Frame {
  std::vector<std::string> inputs;   // design inputs and the cut register columns
  std::vector<std::string> outputs;  // design outputs
  std::vector<std::string> gates;
};

Frame FrameOf(const Fct& fct) {
  Frame frame;
  std::set<std::string> gate_inputs, gate_outputs;
  for (const auto& [name, kind_gate] : GatesOf(fct)) {
    const Gate& g = *kind_gate.second;
    frame.gates.push_back(name);
    for (const std::string* s : {&g.data, &g.clock, &g.reset, &g.preset, &g.enable, &g.oe, &g.inJ, &g.inK})
      gate_inputs.insert(Upper(*s));
    for (const std::string* s : {&g.out, &g.outBar, &g.outZ}) gate_outputs.insert(Upper(*s));
    frame.inputs.push_back("CUT_Q_" + name);
    if (!g.outZ.empty() && Upper(g.outZ) != Upper(g.out)) frame.inputs.push_back("CUT_Z_" + name);
  }
  for (const auto& var : fct.In)
    if (gate_outputs.count(Upper(var->name)) == 0) frame.inputs.push_back(Upper(var->name));
  std::set<std::string> register_pins;
  if (fct.Wiring) {
    for (const fitkit::AliasPair& pair : fct.Wiring->Aliases)
      if (gate_outputs.count(Upper(pair.signal)) != 0) register_pins.insert(Upper(pair.alias));
  }
  for (const auto& var : fct.Out) {
    const std::string name = Upper(var->name);
    if (gate_inputs.count(name) == 0 && register_pins.count(name) == 0) frame.outputs.push_back(name);
  }
  return frame;
}

// A control input of a gate as it acts: its signal, complemented when its phase says so.
Fn Control(const std::string& signal, int phase, bool absent_value) {
  if (signal.empty() || phase == 0) return Constant(absent_value);
  return NotIf(phase == -1, Column(signal));
}

// The PLA of fct with its registers cut, on the frame's columns. pushed: the gates whose
// stored value is the complement of the frame's register column.
std::string CutPla(const Fct& fct, const Frame& frame, const std::set<std::string>& pushed) {
  std::map<std::string, Fn> nodes;  // every variable with a function of its own, by column
  for (const auto& sf : fct.Eqs) {
    const fitkit::Var* var = fitkit::FctVarById(fct, sf->Id);
    if (var == nullptr) continue;
    Fn f = sf->On ? FromTree(fct, sf->On.get()) : Not(FromTree(fct, sf->Off.get()));
    nodes[Upper(var->name)] = NotIf(var->polarity == -1, std::move(f));
  }
  std::vector<std::pair<std::string, Fn>> outputs;
  for (const std::string& name : frame.outputs) outputs.emplace_back("OBS_" + name, Column(name));
  const auto gates = GatesOf(fct);
  for (const std::string& name : frame.gates) {
    const auto found = gates.find(name);
    if (found == gates.end()) {
      ADD_FAILURE() << "the register " << name << " is gone";
      continue;
    }
    const int kind = found->second.first;
    const Gate& g = *found->second.second;
    const bool flipped = pushed.count(name) != 0;
    // The register's outputs read the cut column.
    const Fn q = NotIf(flipped, Column("CUT_Q_" + name));
    if (!g.out.empty()) nodes[Upper(g.out)] = q;
    if (!g.outBar.empty()) nodes[Upper(g.outBar)] = Not(q);
    if (!g.outZ.empty() && Upper(g.outZ) != Upper(g.out))
      nodes[Upper(g.outZ)] = NotIf(flipped, Column("CUT_Z_" + name));
    const Fn& stored = q;  // the register's own state, not its pin
    const Fn ce = Control(g.enable, g.enablePhase, true);
    const Fn d = g.data.empty() ? Constant(false) : Column(g.data);
    Fn next = d;
    if (kind == fitkit::T_GATE) next = Op('^', d, stored);
    if (kind == fitkit::JK_GATE)
      next = Op('+', Op('*', Column(g.inJ), Not(stored)), Op('*', Not(Column(g.inK)), stored));
    if (kind != fitkit::TH_GATE) next = Choose(ce, next, stored);
    const bool inverted_clock = g.clockKind == fitkit::kClockFECK || g.clockKind == fitkit::kClockL0;
    Fn reset = Control(g.reset, g.resetPhase, false);
    Fn set = Control(g.preset, g.presetPhase, false);
    if (flipped) std::swap(reset, set);
    outputs.emplace_back("NEXT_" + name, NotIf(flipped, next));
    outputs.emplace_back("CLK_" + name,
                         g.clock.empty() ? Constant(false) : NotIf(inverted_clock, Column(g.clock)));
    outputs.emplace_back("AR_" + name, reset);
    outputs.emplace_back("AP_" + name, set);
    outputs.emplace_back("OE_" + name, Control(g.oe, g.oePhase, true));
  }
  // The nodes the outputs reach, through the nodes they read.
  std::vector<std::string> reached;
  std::set<std::string> seen;
  std::vector<std::string> work;
  for (const auto& [name, f] : outputs) Support(f, seen);
  work.assign(seen.begin(), seen.end());
  while (!work.empty()) {
    const std::string name = work.back();
    work.pop_back();
    const auto node = nodes.find(name);
    if (node == nodes.end()) continue;
    reached.push_back(name);
    std::set<std::string> more;
    Support(node->second, more);
    for (const std::string& m : more)
      if (seen.insert(m).second) work.push_back(m);
  }
  std::vector<std::string> ilb = frame.inputs;
  for (const std::string& name : seen)
    if (std::find(ilb.begin(), ilb.end(), name) == ilb.end()) ilb.push_back(name);
  for (const std::string& name : reached) outputs.emplace_back(name, nodes.at(name));

  std::string rows;
  int count = 0;
  for (std::size_t j = 0; j < outputs.size(); ++j) {
    std::set<std::string> support;
    Support(outputs[j].second, support);
    const std::vector<std::string> vars(support.begin(), support.end());
    if (vars.size() > 14) {
      ADD_FAILURE() << outputs[j].first << " reads too many columns for a truth table";
      continue;
    }
    for (unsigned long m = 0; m < (1ul << vars.size()); ++m) {
      std::map<std::string, bool> at;
      for (std::size_t v = 0; v < vars.size(); ++v) at[vars[v]] = ((m >> v) & 1) != 0;
      if (!Eval(outputs[j].second, at)) continue;
      std::string row;
      for (const std::string& column : ilb) row += at.count(column) ? (at[column] ? '1' : '0') : '-';
      rows += row + " " + std::string(j, '~') + "1" + std::string(outputs.size() - j - 1, '~') + "\n";
      ++count;
    }
  }
  std::string text = ".i " + std::to_string(ilb.size()) + "\n.o " + std::to_string(outputs.size()) + "\n.ilb";
  for (const std::string& name : ilb) text += " " + name;
  text += "\n.ob";
  for (const auto& [name, f] : outputs) text += " " + name;
  return text + "\n.p " + std::to_string(count) + "\n" + rows + ".e\n";
}

// berkeley-abc's verdict on two designs cut on the frame of the first (0 equivalent, 1 not,
// 77 berkeley-abc missing).
int SameCut(const Fct& before, const Fct& after, const std::set<std::string>& pushed, const fs::path& dir) {
  const Frame frame = FrameOf(before);
  return test_support::abc_same_composed(CutPla(before, frame, {}), CutPla(after, frame, pushed), '1', dir);
}

// A readable account of a system for failure messages: its equations and its gates.
std::string Dump(const Fct& fct) {
  std::string text = fitkit::EqnText(fct).value_or("<no EQN form>\n");
  for (const auto& [name, kind_gate] : GatesOf(fct)) {
    const Gate& g = *kind_gate.second;
    text += "gate " + name + " kind " + std::to_string(kind_gate.first) + " clk " + g.clock + "/" +
            std::to_string(g.clockKind) + " d " + g.data + " ar " + g.reset + "/" +
            std::to_string(g.resetPhase) + " ap " + g.preset + "/" + std::to_string(g.presetPhase) + " ce " +
            g.enable + "/" + std::to_string(g.enablePhase) + " oe " + g.oe + "/" + std::to_string(g.oePhase) +
            " q " + g.out + " qbar " + g.outBar + " z " + g.outZ + "\n";
  }
  if (fct.Wiring) {
    for (const fitkit::AliasPair& pair : fct.Wiring->Aliases)
      text += "alias " + pair.signal + " " + pair.alias + "\n";
  }
  return text;
}

struct Prepared {
  std::string read_console;
  std::string console;
  bool fits = false;
  FctPtr before, after;
  FctPtr mapped;  // the design the fit command handed over, when it mapped one
  std::set<std::string> pushed;
};

// Reads the fixture on a QZV7180 run and prepares it (outputs named after it in the current
// directory, the test's scratch directory), keeping a copy of what was read.
Prepared Prepare(const std::string& file) {
  std::ostringstream console;
  CpldRun run(Qzv7180Device(), console);
  run.program_dir = std::string(DROM_SHARED_DIR) + "/";
  Prepared p;
  if (fitkit::Tt2Read(run.kit, test_support::read_text(kFixtures / file), p.after) != 1) {
    p.read_console = console.str();
    return p;
  }
  p.read_console = console.str();
  console.str("");
  p.before = fitkit::FctCopy(run.kit, p.after.get());
  p.fits = FitPrepare(run, p.after, fs::path(file).stem().string());
  p.console = console.str();
  for (const std::string& name : run.prep.pushed_gates) p.pushed.insert(Upper(name));
  return p;
}

// The design as the fit command hands it to preparation: read, mapped onto the cell library,
// its register outputs named; the reference is the input ".tt2" as read. Outputs go under
// the test's scratch directory.
Prepared PrepareMapped(const std::string& file, const fs::path& dir) {
  std::ostringstream console;
  CpldRun run(Qzv7180Device(), console);
  run.program_dir = std::string(DROM_SHARED_DIR) + "/";
  Prepared p;
  if (fitkit::Tt2Read(run.kit, test_support::read_text(kFixtures / file), p.before) != 1) {
    p.read_console = console.str();
    return p;
  }
  CpldRun fit(Qzv7180Device(), console);
  fit.program_dir = run.program_dir;
  std::optional<fitkit::ParamList> params;
  const std::string base = (dir / fs::path(file).stem()).string();
  if (fitkit::ParamListFromString(fit.kit, "-i " + (kFixtures / file).string() + " -o " + base, params) != 1)
    return p;
  fitkit::FctPtr* mapped = nullptr;
  fitkit::KitRunCommand(fit.kit, [&] {
    mapped = FitCommandSetUp(fit, *params);
    return mapped != nullptr ? 1 : 0;
  });
  p.read_console = console.str();
  if (mapped == nullptr || !*mapped) return p;
  console.str("");
  p.after = std::move(*mapped);
  p.mapped = fitkit::FctCopy(fit.kit, p.after.get());
  p.fits = FitPrepare(fit, p.after, base);
  p.console = console.str();
  for (const std::string& name : fit.prep.pushed_gates) p.pushed.insert(Upper(name));
  return p;
}

struct Case {
  const char* file;
  const char* step;  // the preparation step the design exercises
  // The register PushGate flips in the mapped design ("" none): the mapping drops the copy
  // of a buried register's output, which then has no pin name.
  const char* pushed_when_mapped = "";
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.file; }

const Case kCases[] = {
    {"toggle.tt2", "TffToDffCe: an OR toggle stays a T flip-flop, a product toggle becomes D with CE"},
    {"data_locals.tt2", "RegDataLocals: data equations substituted into their uses"},
    {"clock_inverted_pin.tt2", "ControlConflicts/ControlPins: a clock from an inverted pin (with CE)"},
    {"shared_clocks.tt2", "SharedControlTerms/ControlSubst: one OR clock shared, product clocks not"},
    {"push_gate.tt2", "PushGate: an output that is the complement of a buried register's output", "R"},
    {"xor_candidate.tt2", "XorDetection and MinimizeAndPhase: an XOR output, an OR cheaper inverted"},
    {"foldback.tt2", "FoldbackPolarity: a foldback node that is an inverted leaf"},
    {"register_oe.tt2", "ControlPins: a tri-state on a register output"},
    {"latches.tt2", "ControlPins: latches enabled high and from an inverted pin"},
    {"shift_register.tt2", "A buried register feeding the next one, whose output is complemented", "S"},
};

class PrepareEquiv : public test_support::ScratchDirTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PrepareEquiv, PreparedDesignIsEquivalent) {
  SCOPED_TRACE(GetParam().step);
  const Prepared p = Prepare(GetParam().file);
  ASSERT_TRUE(p.after) << p.read_console;
  EXPECT_EQ(p.read_console, "");
  ASSERT_TRUE(p.fits) << p.console;
  const int same = SameCut(*p.before, *p.after, p.pushed, dir_);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << "before:\n" << Dump(*p.before) << "after:\n" << Dump(*p.after) << p.console;
}

// The design the fit command maps and names, prepared, against the input as read; its
// preparation says what the preparation of the design as read says (a foldback node the
// mapping collapsed would be "does not exist in the circuit").
TEST_P(PrepareEquiv, PreparedMappedDesignIsEquivalent) {
  SCOPED_TRACE(GetParam().step);
  const Prepared p = PrepareMapped(GetParam().file, dir_);
  ASSERT_TRUE(p.after) << p.read_console;
  EXPECT_EQ(p.read_console, "");
  ASSERT_TRUE(p.fits) << p.console;
  EXPECT_EQ(p.console, Prepare(GetParam().file).console);
  const std::string pushed = GetParam().pushed_when_mapped;
  EXPECT_EQ(p.pushed, pushed.empty() ? std::set<std::string>{} : std::set<std::string>{pushed});
  const int same = SameCut(*p.before, *p.after, p.pushed, dir_);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << "before:\n"
                     << Dump(*p.before) << "mapped:\n"
                     << Dump(*p.mapped) << "after:\n"
                     << Dump(*p.after) << p.console;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PrepareEquiv, ::testing::ValuesIn(kCases));

// Every fixture has a row.
TEST(PrepareEquivTable, EveryFixtureHasACase) {
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(kFixtures)) files.insert(entry.path().filename().string());
  std::set<std::string> rows;
  for (const Case& c : kCases) rows.insert(c.file);
  EXPECT_EQ(files, rows);
}

class PrepareEquivFaults : public test_support::ScratchDirTest {};

// A "prepared" design with one product term dropped, with one register's stored value
// complemented (data, reset and set) but not recorded, or with the other clock edge, fails
// the check; the complemented register recorded as such passes.
TEST_F(PrepareEquivFaults, BrokenPreparationIsFound) {
  const Prepared p = Prepare("push_gate.tt2");
  ASSERT_TRUE(p.after) << p.read_console;

  FctPtr dropped = fitkit::FctCopy(*std::make_unique<fitkit::KitRun>(), p.before.get());
  bool cut = false;
  for (auto& sf : dropped->Eqs) {
    if (!cut && sf->On && sf->On->selector == fitkit::kOr && sf->On->sons.count() > 1) {
      sf->On->sons.items().pop_back();
      cut = true;
    }
  }
  ASSERT_TRUE(cut) << Dump(*p.before);
  const int same = SameCut(*p.before, *dropped, {}, dir_);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 1) << Dump(*dropped);

  // The register R stores the complement: its data is inverted, reset and set trade places,
  // and its users read the complement of its output.
  FctPtr flipped = fitkit::FctCopy(*std::make_unique<fitkit::KitRun>(), p.before.get());
  Gate* r = nullptr;
  for (auto& entry : flipped->Wiring->Gates)
    if (entry->gate() != nullptr && Upper(entry->gate()->nameB) == "R") r = entry->gate();
  ASSERT_NE(r, nullptr) << Dump(*p.before);
  fitkit::Var* data = fitkit::FctVarFromName(*flipped, r->data);
  ASSERT_NE(data, nullptr);
  data->polarity = -data->polarity;
  std::swap(r->reset, r->preset);
  std::swap(r->resetPhase, r->presetPhase);
  const int q = fitkit::FctVarIdFromName(*flipped, r->out);
  for (auto& sf : flipped->Eqs) {
    std::function<void(fitkit::TreePtr&)> complement = [&](fitkit::TreePtr& t) {
      if (t->selector == fitkit::kVarLeaf && t->value == q) {
        t = fitkit::FctTreeNewNot(std::move(t));
        return;
      }
      for (auto& son : t->sons) complement(son);
    };
    if (sf->On) complement(sf->On);
  }
  EXPECT_EQ(SameCut(*p.before, *flipped, {}, dir_), 1) << Dump(*flipped);
  EXPECT_EQ(SameCut(*p.before, *flipped, {"R"}, dir_), 0) << Dump(*flipped);

  // The clock's other edge.
  FctPtr edge = fitkit::FctCopy(*std::make_unique<fitkit::KitRun>(), p.before.get());
  edge->Wiring->Gates.at(1)->gate()->clockKind = fitkit::kClockFECK;
  EXPECT_EQ(SameCut(*p.before, *edge, {}, dir_), 1) << Dump(*edge);
}

// In the mapped shift register the buried register R's output is renamed by its alias pair
// to S_D, the data of S, which has no pin: R's data has no pin of its own either, though the
// name R's gate drives is aliased.
TEST_F(PrepareEquivFaults, DataOfARegisterFeedingAnotherHasNoPin) {
  const Prepared p = PrepareMapped("shift_register.tt2", dir_);
  ASSERT_TRUE(p.mapped) << p.read_console;
  const Fct& fct = *p.mapped;
  const fitkit::ExtraWiring* wiring = fct.Wiring.get();
  const int r_pair = fitkit::AliasFind("R", wiring), s_pair = fitkit::AliasFind("S_D", wiring);
  ASSERT_NE(r_pair, 0) << Dump(fct);
  ASSERT_NE(s_pair, 0) << Dump(fct);
  EXPECT_EQ(Upper(wiring->Aliases.at(r_pair).alias), "S_D");
  EXPECT_EQ(wiring->Aliases.at(s_pair).alias, "");
  fitkit::KitRun run;
  for (const char* name : {"R_D", "S_D"}) {
    const fitkit::Var* data = fitkit::FctVarFromName(fct, name);
    ASSERT_NE(data, nullptr) << name;
    EXPECT_TRUE(fitkit::FctVarIsBuried(run, fct, *data)) << name << "\n" << Dump(fct);
  }
}

}  // namespace prepare_equiv_test
}  // namespace drom::cpld
