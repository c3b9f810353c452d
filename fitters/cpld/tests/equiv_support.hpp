#pragma once
// Designs compared by berkeley-abc with their registers cut: each design is written as a PLA
// whose inputs are the design's inputs and the registers' outputs, and whose outputs are the
// design's outputs and, per register (matched by the gate's own name), its next state and its
// control functions, every node column composed into its users. A register whose stored
// polarity was flipped (its name in `pushed`) is compared with its output, next state, reset
// and set read accordingly.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/pla_abc.hpp"

namespace drom::cpld::equiv_support {

namespace fs = std::filesystem;
using fitkit::Fct;
using fitkit::FctTree;
using fitkit::Gate;

// Names compare ignoring case: every column is named in upper case.
inline std::string Upper(std::string text) {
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

inline Fn Column(const std::string& name) { return Fn{'I', Upper(name), false, {}}; }
inline Fn Constant(bool value) { return Fn{'C', "", value, {}}; }
inline Fn Not(Fn f) { return Fn{'!', "", false, {std::move(f)}}; }
inline Fn Op(char op, Fn a, Fn b) { return Fn{op, "", false, {std::move(a), std::move(b)}}; }
inline Fn NotIf(bool invert, Fn f) { return invert ? Not(std::move(f)) : f; }
// ce ? then : otherwise
inline Fn Choose(Fn ce, Fn then, Fn otherwise) {
  return Op('+', Op('*', ce, std::move(then)), Op('*', Not(ce), std::move(otherwise)));
}

inline bool Eval(const Fn& f, const std::map<std::string, bool>& at) {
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

inline void Support(const Fn& f, std::set<std::string>& columns) {
  if (f.op == 'I') columns.insert(f.column);
  for (const Fn& s : f.sons) Support(s, columns);
}

// An equation tree over the system's variables, each leaf the column of its variable's name.
inline Fn FromTree(const Fct& fct, const FctTree* tree) {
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
inline std::map<std::string, std::pair<int, const Gate*>> GatesOf(const Fct& fct) {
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

inline Frame FrameOf(const Fct& fct) {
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
inline Fn Control(const std::string& signal, int phase, bool absent_value) {
  if (signal.empty() || phase == 0) return Constant(absent_value);
  return NotIf(phase == -1, Column(signal));
}

// The functions of a design with its registers cut: the columns they read (`ilb`) and the
// outputs by name; a node column that an output reads is an output of its own name, which
// the composed comparison folds into its users.
struct CutFunctions {
  std::vector<std::string> ilb;
  std::vector<std::pair<std::string, Fn>> outputs;
};

// fct's functions with its registers cut, on the frame's columns. pushed: the gates whose
// stored value is the complement of the frame's register column.
inline CutFunctions CutFunctionsOf(const Fct& fct, const Frame& frame, const std::set<std::string>& pushed) {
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
  return {std::move(ilb), std::move(outputs)};
}

// A PLA of one truth-table row per ON minterm of each output, over the columns `ilb`.
inline std::string FunctionsPla(const std::vector<std::string>& ilb,
                                const std::vector<std::pair<std::string, Fn>>& outputs) {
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

// The literals of a product of columns into `cube` (column -> '1' or '0'); false when f is
// no such product. A column in both polarities, or a constant 0, makes the product `empty`.
inline bool ProductCube(const Fn& f, std::map<std::string, char>& cube, bool& empty) {
  const auto literal = [&](const std::string& column, char value) {
    const auto [it, added] = cube.emplace(column, value);
    if (!added && it->second != value) empty = true;
    return true;
  };
  switch (f.op) {
    case 'I':
      return literal(f.column, '1');
    case '!':
      return f.sons.size() == 1 && f.sons[0].op == 'I' && literal(f.sons[0].column, '0');
    case 'C':
      empty = empty || !f.value;
      return true;
    case '*':
      for (const Fn& s : f.sons)
        if (!ProductCube(s, cube, empty)) return false;
      return true;
    default:
      return false;
  }
}

// The products of a sum of products of columns, empty ones left out; false for another shape.
inline bool SumCubes(const Fn& f, std::vector<std::map<std::string, char>>& cubes) {
  if (f.op == '+') {
    for (const Fn& s : f.sons)
      if (!SumCubes(s, cubes)) return false;
    return true;
  }
  std::map<std::string, char> cube;
  bool empty = false;
  if (!ProductCube(f, cube, empty)) return false;
  if (!empty) cubes.push_back(std::move(cube));
  return true;
}

// A BLIF network of the functions, one gate per operator, so that functions of many columns
// compare without truth tables. `inputs` are the network's inputs; an output named in `nodes`
// is a node of the network (the columns of that name read it) and no output. Inputs and
// outputs are listed in name order, so two networks over the same names line up.
inline std::string FunctionsBlif(const std::set<std::string>& inputs,
                                 const std::vector<std::pair<std::string, Fn>>& outputs,
                                 const std::set<std::string>& nodes) {
  const auto net = [](const std::string& column) { return "c_" + test_support::blif_name(column); };
  std::string gates;
  int count = 0;
  const auto or_cover = [](std::size_t n) {
    std::string rows;
    for (std::size_t k = 0; k < n; ++k) rows += std::string(k, '-') + "1" + std::string(n - k - 1, '-') + " 1\n";
    return rows;
  };
  const std::function<std::string(const Fn&)> emit = [&](const Fn& f) -> std::string {
    if (f.op == 'I') return net(f.column);
    // A wide sum of products over a few columns is one gate over its columns, a row per
    // product: the form of a two-level design, which berkeley-abc factors as it reads it (a
    // tree of ORs over 65,535 products made an AIG of over a million nodes that its cec
    // could not settle in minutes).
    constexpr std::size_t kOrWidth = 64;
    constexpr std::size_t kSopColumns = 64;
    if (std::vector<std::map<std::string, char>> cubes; f.op == '+' && f.sons.size() > kOrWidth &&
                                                        SumCubes(f, cubes)) {
      std::set<std::string> support;
      for (const auto& cube : cubes)
        for (const auto& [column, value] : cube) support.insert(column);
      if (support.size() <= kSopColumns) {
        const std::string out = "g" + std::to_string(count++);
        gates += ".names";
        for (const std::string& column : support) gates += " " + net(column);
        gates += " " + out + "\n";
        for (const auto& cube : cubes) {
          for (const std::string& column : support) {
            const auto it = cube.find(column);
            gates += it == cube.end() ? '-' : it->second;
          }
          gates += support.empty() ? "1\n" : " 1\n";
        }
        return out;
      }
    }
    std::vector<std::string> sons;
    for (const Fn& s : f.sons) sons.push_back(emit(s));
    // An XOR of more than two sons is a chain of two-input XORs.
    while (f.op == '^' && sons.size() > 2) {
      const std::string pair = "g" + std::to_string(count++);
      gates += ".names " + sons[0] + " " + sons[1] + " " + pair + "\n10 1\n01 1\n";
      sons.erase(sons.begin());
      sons[0] = pair;
    }
    // A wide OR is a tree of ORs of at most kOrWidth sons: one gate's cover holds a row of
    // the gate's width per son, so a sum of 32,768 products written as one gate would take
    // a thousand million characters (berkeley-abc fails on it).
    while (f.op == '+' && sons.size() > kOrWidth) {
      std::vector<std::string> level;
      for (std::size_t first = 0; first < sons.size(); first += kOrWidth) {
        const std::size_t width = std::min(kOrWidth, sons.size() - first);
        if (width == 1) {
          level.push_back(sons[first]);
          continue;
        }
        const std::string part = "g" + std::to_string(count++);
        gates += ".names";
        for (std::size_t k = 0; k < width; ++k) gates += " " + sons[first + k];
        gates += " " + part + "\n";
        gates += or_cover(width);
        level.push_back(part);
      }
      sons = std::move(level);
    }
    const std::string out = "g" + std::to_string(count++);
    gates += ".names";
    for (const std::string& s : sons) gates += " " + s;
    gates += " " + out + "\n";
    const std::size_t n = sons.size();
    switch (f.op) {
      case 'C':
        gates += f.value ? "1\n" : "";
        break;
      case '!':
        gates += "0 1\n";
        break;
      case '*':
        gates += n == 0 ? "1\n" : std::string(n, '1') + " 1\n";
        break;
      case '+':
        gates += or_cover(n);
        break;
      default:  // '^' of at most two sons
        gates += n == 1 ? "1 1\n" : n == 2 ? "10 1\n01 1\n" : "";
    }
    return out;
  };
  std::set<std::string> outs;
  for (const auto& [name, f] : outputs) {
    const std::string from = emit(f);
    const std::string to = nodes.count(name) != 0 ? net(name) : "o_" + test_support::blif_name(name);
    if (nodes.count(name) == 0) outs.insert(to);
    gates += ".names " + from + " " + to + "\n1 1\n";
  }
  std::string text = ".model m\n.inputs";
  for (const std::string& i : inputs)
    if (nodes.count(i) == 0) text += " " + net(i);
  text += "\n.outputs";
  for (const std::string& o : outs) text += " " + o;
  return text + "\n" + gates + ".end\n";
}

// A readable form of a function for failure messages.
inline std::string FnText(const Fn& f) {
  switch (f.op) {
    case 'I':
      return f.column;
    case 'C':
      return f.value ? "1" : "0";
    case '!':
      return "!" + FnText(f.sons.at(0));
    default: {
      if (f.sons.empty()) return f.op == '*' ? "1" : "0";
      std::string text = "(";
      for (std::size_t k = 0; k < f.sons.size(); ++k)
        text += (k == 0 ? "" : std::string(" ") + f.op + " ") + FnText(f.sons[k]);
      return text + ")";
    }
  }
}

// berkeley-abc's verdict on two BLIF texts (0 equivalent, 1 not, 77 berkeley-abc missing).
inline int SameBlif(const std::string& a, const std::string& b, const fs::path& dir) {
  const fs::path pa = dir / "abc_a.blif", pb = dir / "abc_b.blif";
  std::ofstream(pa) << a;
  std::ofstream(pb) << b;
  const int result = test_support::abc_equivalent(pa, pb, dir);
  fs::remove(pa);
  fs::remove(pb);
  return result;
}

// The PLA of fct with its registers cut, on the frame's columns (see CutFunctionsOf).
inline std::string CutPla(const Fct& fct, const Frame& frame, const std::set<std::string>& pushed) {
  const CutFunctions cut = CutFunctionsOf(fct, frame, pushed);
  return FunctionsPla(cut.ilb, cut.outputs);
}

// berkeley-abc's verdict on two designs cut on the frame of the first (0 equivalent, 1 not,
// 77 berkeley-abc missing).
inline int SameCut(const Fct& before, const Fct& after, const std::set<std::string>& pushed,
                   const fs::path& dir) {
  const Frame frame = FrameOf(before);
  return test_support::abc_same_composed(CutPla(before, frame, {}), CutPla(after, frame, pushed), '1', dir);
}

// A readable account of a system for failure messages: its equations and its gates.
inline std::string Dump(const Fct& fct) {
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

}  // namespace drom::cpld::equiv_support
