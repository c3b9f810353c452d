#pragma once
// Test helper: a behavioural Verilog module of a function system, written from the records
// alone (Var, SingleFct, FctTree, the wiring entries), never from the kit's own operations,
// so that a test can simulate a system before and after a kit pass and compare the two.
//
// Meaning of the wiring as modelled here:
// - every equation is a continuous assignment of its ON tree (the complement of its OFF tree
//   when it has none); a leaf of a variable reads the variable's signal;
// - a register or latch (T, D, L, JK, RS, DMUX, LMUX gates) holds one state bit. Its clock kind
//   decides when it loads: RECK on the rising edge, FECK on the falling edge, L1 while the
//   clock is 1, L0 while it is 0; no clock: never. Its kind decides what it loads:
//   D and L the data, T state xor data, JK (J and not state) or (not K and state), RS (S or
//   state) and not R (inJ is R, inK is S), DMUX and LMUX extra3 ? extra2 : extra1. The clock
//   enable (enable) gates the load. Reset and preset act on their level, at once, whatever
//   the clock does; reset wins when both are active (both_controls_unknown: the state
//   becomes unknown, for a design whose fit may swap the two). A pin with phase -1 is active at 0;
//   an absent control is inactive (an absent enable always enables). Outputs: out = state,
//   outBar = not state, outZ = state while oe is active, else high impedance (with no oe:
//   always driven);
// - TH_GATE: out = data while oe is active, else high impedance; ITH_GATE the same with not
//   data; WIRE_GATE: out = data;
// - buffers: I_BUF and CLK_BUF out = pad; O_BUF, TS_BUF and BI_BUF drive pad = in while en
//   is active (O_BUF always), else high impedance, and their out reads the pad back;
// - a black box is an instance of a module named after its model (nameA) with its pins as
//   named ports, which the simulation must supply, or, with black_boxes_undriven set, its
//   outputs are unknown (x).
// Registers start unknown (x) unless registers_start_at_zero is set; with start_edges_ignored
// a clock edge at time 0 (an input taking its first value) loads nothing.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/simout/verilog_names.hpp"

namespace fct_verilog {

using namespace drom::fitkit;

// A name as a Verilog identifier, escaped as the timing model escapes it.
inline std::string VerilogName(const std::string& name) { return VerilogIdentifier(name); }

struct VerilogOptions {
  std::string module = "model";
  // The module's ports; empty lists: DefaultInputs and DefaultOutputs of the system.
  std::vector<std::string> inputs, outputs;
  bool registers_start_at_zero = false;
  bool black_boxes_undriven = false;
  // Clock edges at time 0 (a bench giving its inputs their first values) load nothing.
  bool start_edges_ignored = false;
  // A reset and a set active together leave the state unknown (x) instead of reset winning.
  bool both_controls_unknown = false;
  // Outputs declared inout: pins whose level the system reads, which a bench may drive too.
  std::vector<std::string> inouts;
};

namespace detail {

inline const Var* VarOfId(const Fct& fct, long id) {
  for (const VarList* list : {&fct.In, &fct.Out, &fct.Local})
    for (const auto& var : *list)
      if (var->id == id) return var.get();
  return nullptr;
}

inline bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The signals a wiring entry drives.
inline std::vector<std::string> Driven(const WiringEntry& entry) {
  std::vector<std::string> names;
  if (const Gate* g = entry.gate()) {
    for (const std::string* s : {&g->out, &g->outBar, &g->outZ})
      if (!s->empty()) names.push_back(*s);
  } else if (const Buffer* b = entry.buffer()) {
    if (!b->out.empty()) names.push_back(b->out);
    if (b->bufKind != I_BUF && b->bufKind != CLK_BUF && !b->pad.empty()) names.push_back(b->pad);
  } else if (const UnknownGate* u = entry.unknown()) {
    for (const auto& pin : u->Pins)
      if (pin.isInput == 0 && !pin.signal.empty()) names.push_back(pin.signal);
  }
  return names;
}

inline bool DrivenByWiring(const Fct& fct, const std::string& name) {
  if (!fct.Wiring) return false;
  for (const auto& entry : fct.Wiring->Gates)
    for (const std::string& d : Driven(*entry))
      if (SameName(d, name)) return true;
  return false;
}

inline const AliasPair* AliasOf(const Fct& fct, const std::string& name) {
  if (!fct.Wiring) return nullptr;
  for (const AliasPair& pair : fct.Wiring->Aliases)
    if (SameName(pair.signal, name)) return &pair;
  return nullptr;
}

}  // namespace detail

// The design inputs: the inputs of the system that no wiring entry drives.
inline std::vector<std::string> DefaultInputs(const Fct& fct) {
  std::vector<std::string> names;
  for (const auto& var : fct.In)
    if (!detail::DrivenByWiring(fct, var->name)) names.push_back(var->name);
  return names;
}

// The design outputs: the outputs of the system without an alias pair or with a pin name
// (an alias pair without text marks a signal between the logic and the wiring).
inline std::vector<std::string> DefaultOutputs(const Fct& fct) {
  std::vector<std::string> names;
  for (const auto& var : fct.Out) {
    const AliasPair* pair = detail::AliasOf(fct, var->name);
    if (pair == nullptr || !pair->alias.empty()) names.push_back(var->name);
  }
  return names;
}

// The inputs that clock an edge-triggered register, directly or through equations.
inline std::vector<std::string> ClockInputs(const Fct& fct) {
  std::set<long> seen;
  std::vector<long> todo;
  if (fct.Wiring) {
    for (const auto& entry : fct.Wiring->Gates) {
      const Gate* g = entry->gate();
      if (g == nullptr || g->clock.empty() || (g->clockKind != kClockRECK && g->clockKind != kClockFECK))
        continue;
      for (const VarList* list : {&fct.In, &fct.Out, &fct.Local})
        for (const auto& var : *list)
          if (detail::SameName(var->name, g->clock)) todo.push_back(var->id);
    }
  }
  std::vector<const FctTree*> trees;
  while (!todo.empty()) {
    const long id = todo.back();
    todo.pop_back();
    if (!seen.insert(id).second) continue;
    for (const auto& sf : fct.Eqs) {
      if (sf->Id != id) continue;
      trees.assign({sf->On ? sf->On.get() : sf->Off.get()});
      while (!trees.empty()) {
        const FctTree* t = trees.back();
        trees.pop_back();
        if (t == nullptr) continue;
        if (t->selector == kVarLeaf) todo.push_back(t->value);
        for (const auto& son : t->sons) trees.push_back(son.get());
      }
    }
  }
  std::vector<std::string> names;
  for (const std::string& input : DefaultInputs(fct)) {
    for (const auto& var : fct.In)
      if (var->name == input && seen.count(var->id) != 0) names.push_back(input);
  }
  return names;
}

namespace detail {

class Writer {
 public:
  Writer(const Fct& fct, const VerilogOptions& options) : fct_(fct), options_(options) {
    inputs_ = options.inputs.empty() && options.outputs.empty() ? DefaultInputs(fct) : options.inputs;
    outputs_ = options.inputs.empty() && options.outputs.empty() ? DefaultOutputs(fct) : options.outputs;
  }

  std::string Text() {
    Collect();
    std::string body;
    for (const auto& sf : fct_.Eqs) {
      const Var* var = VarOfId(fct_, sf->Id);
      if (var == nullptr) continue;
      const FctTree* on = sf->On.get();
      body += "  assign " + Signal(var->name) + " = " +
              (on != nullptr ? Expr(on)
               : sf->Off     ? "~(" + Expr(sf->Off.get()) + ")"
                             : std::string("1'bx")) +
              ";\n";
    }
    if (fct_.Wiring) {
      int n = 0;
      for (const auto& entry : fct_.Wiring->Gates) body += Entry(*entry, ++n);
    }
    std::string text = "module " + VerilogName(options_.module) + "(";
    std::string list;
    for (const auto* ports : {&inputs_, &outputs_})
      for (const std::string& p : *ports) list += (list.empty() ? "" : ", ") + VerilogName(p);
    text += list + ");\n";
    for (const std::string& p : inputs_) text += "  input " + VerilogName(p) + ";\n";
    for (const std::string& p : outputs_) {
      const bool inout = std::any_of(options_.inouts.begin(), options_.inouts.end(),
                                     [&](const std::string& name) { return SameName(name, p); });
      text += std::string(inout ? "  inout " : "  output ") + VerilogName(p) + ";\n";
    }
    for (const std::string& s : signals_) {
      if (!IsPort(s) && declared_.count(s) == 0) text += "  wire " + VerilogName(s) + ";\n";
    }
    return text + regs_ + body + "endmodule\n";
  }

 private:
  bool IsPort(const std::string& s) const {
    for (const auto* ports : {&inputs_, &outputs_})
      for (const std::string& p : *ports)
        if (SameName(p, s)) return true;
    return false;
  }

  // Every signal the system names, each once (the first spelling wins).
  void Collect() {
    const auto add = [this](const std::string& s) {
      if (s.empty()) return;
      for (const std::string& known : signals_)
        if (SameName(known, s)) return;
      signals_.push_back(s);
    };
    for (const VarList* list : {&fct_.In, &fct_.Out, &fct_.Local})
      for (const auto& var : *list) add(var->name);
    if (fct_.Wiring) {
      for (const auto& entry : fct_.Wiring->Gates) {
        if (const Gate* g = entry->gate()) {
          for (const std::string* s :
               {&g->clock, &g->reset, &g->preset, &g->enable, &g->oe, &g->data, &g->inJ, &g->inK, &g->extra1,
                &g->extra2, &g->extra3, &g->out, &g->outBar, &g->outZ})
            add(*s);
        } else if (const Buffer* b = entry->buffer()) {
          for (const std::string* s : {&b->in, &b->out, &b->pad, &b->en}) add(*s);
        } else if (const UnknownGate* u = entry->unknown()) {
          for (const auto& pin : u->Pins) add(pin.signal);
        }
      }
    }
    for (const auto* ports : {&inputs_, &outputs_})
      for (const std::string& p : *ports) add(p);
  }

  // A signal as the module spells it (the first spelling met).
  std::string Signal(const std::string& name) const {
    for (const std::string& known : signals_)
      if (SameName(known, name)) return VerilogName(known);
    return VerilogName(name);
  }

  std::string Expr(const FctTree* t) const {
    switch (t->selector) {
      case kVarLeaf: {
        const Var* var = VarOfId(fct_, t->value);
        return var != nullptr ? Signal(var->name) : "1'bx";
      }
      case kConst:
        return t->value == 0 ? "1'b0" : t->value == 1 ? "1'b1" : "1'bx";
      case kTrue:
        return "1'b1";
      case kFalse:
        return "1'b0";
      case kNot:
        return t->sons.empty() ? "1'bx" : "(~" + Expr(t->sons.at(1).get()) + ")";
      case kAnd:
      case kOr:
      case kXor:
      case kXnor: {
        if (t->sons.empty()) return "1'bx";
        const char* op = t->selector == kAnd ? " & " : t->selector == kOr ? " | " : " ^ ";
        std::string e;
        for (const auto& son : t->sons) e += (e.empty() ? "" : op) + Expr(son.get());
        return t->selector == kXnor ? "~(" + e + ")" : "(" + e + ")";
      }
      default:
        return "1'bx";
    }
  }

  // A pin's "active" condition: 1'b0 when absent (or `absent` when given).
  std::string Active(const std::string& signal, int phase, const char* absent = "1'b0") const {
    if (signal.empty()) return absent;
    return "(" + Signal(signal) + (phase == -1 ? " === 1'b0)" : " === 1'b1)");
  }

  std::string In(const std::string& signal, int phase = 1) const {
    if (signal.empty()) return "1'bx";
    return phase == -1 ? "(~" + Signal(signal) + ")" : Signal(signal);
  }

  std::string Fresh(const std::string& base) {
    std::string name = base;
    const auto taken = [this](const std::string& s) {
      for (const std::string& known : signals_)
        if (SameName(known, s)) return true;
      return false;
    };
    while (taken(name)) name += "_";
    signals_.push_back(name);  // reserved; declared by the caller, not as a wire
    declared_.insert(name);
    return name;
  }

  std::string Entry(const WiringEntry& entry, int n) {
    if (const Gate* g = entry.gate()) return GateText(entry.kind, *g, n);
    if (const Buffer* b = entry.buffer()) return BufferText(*b);
    if (const UnknownGate* u = entry.unknown()) return BlackBox(*u, n);
    return "";
  }

  std::string GateText(int kind, const Gate& g, int n) {
    std::string text;
    if (kind == WIRE_GATE || kind == TH_GATE || kind == ITH_GATE) {
      const std::string value = kind == ITH_GATE ? "(~" + In(g.data) + ")" : In(g.data);
      for (const std::string* s : {&g.out, &g.outZ}) {
        if (s->empty()) continue;
        const std::string drive =
            kind == WIRE_GATE || g.oe.empty() ? value : Active(g.oe, g.oePhase) + " ? " + value + " : 1'bz";
        text += "  assign " + Signal(*s) + " = " + drive + ";\n";
      }
      if (!g.outBar.empty()) text += "  assign " + Signal(g.outBar) + " = (~" + value + ");\n";
      return text;
    }
    const std::string st = Fresh("drom_state_" + std::to_string(n));
    const std::string r = Fresh("drom_reset_" + std::to_string(n));
    const std::string s = Fresh("drom_set_" + std::to_string(n));
    const std::string vst = VerilogName(st), vr = VerilogName(r), vs = VerilogName(s);
    regs_ += "  reg " + vst + (options_.registers_start_at_zero ? " = 1'b0" : "") + ";\n";
    text += "  wire " + vr + " = " + Active(g.reset, g.resetPhase) + ";\n";
    text += "  wire " + vs + " = " + Active(g.preset, g.presetPhase) + ";\n";
    std::string next;
    switch (kind) {
      case T_GATE:
        next = vst + " ^ " + In(g.data);
        break;
      case JK_GATE:
        next =
            "(" + In(g.inJ, g.inJPhase) + " & ~" + vst + ") | (~" + In(g.inK, g.inKPhase) + " & " + vst + ")";
        break;
      case RS_GATE:
        next = "(" + In(g.inK, g.inKPhase) + " | " + vst + ") & ~" + In(g.inJ, g.inJPhase);
        break;
      case DMUX_GATE:
      case LMUX_GATE:
        next = In(g.extra3) + " ? " + In(g.extra2) + " : " + In(g.extra1);
        break;
      default:
        next = In(g.data);
        break;
    }
    const std::string load = Active(g.enable, g.enablePhase, "1'b1");
    const bool edge = g.clockKind == kClockRECK || g.clockKind == kClockFECK;
    const bool level = g.clockKind == kClockL0 || g.clockKind == kClockL1;
    const std::string both =
        options_.both_controls_unknown ? "if (" + vr + " && " + vs + ") " + vst + " = 1'bx;\n    else " : "";
    if (edge && !g.clock.empty()) {
      text += "  always @(" + std::string(g.clockKind == kClockRECK ? "posedge " : "negedge ") +
              Signal(g.clock) + ")\n    if (" + (options_.start_edges_ignored ? "$time > 0 && " : "") + "!" +
              vr + " && !" + vs + " && " + load + ") " + vst + " <= " + next + ";\n";
      text += "  always @*\n    " + both + "if (" + vr + ") " + vst + " = 1'b0;\n    else if (" + vs + ") " +
              vst + " = 1'b1;\n";
    } else {
      const std::string open =
          level && !g.clock.empty() ? Active(g.clock, g.clockKind == kClockL0 ? -1 : 1) : std::string("1'b0");
      text += "  always @*\n    " + both + "if (" + vr + ") " + vst + " = 1'b0;\n    else if (" + vs + ") " +
              vst + " = 1'b1;\n    else if (" + open + " && " + load + ") " + vst + " = " + next + ";\n";
    }
    if (!g.out.empty()) text += "  assign " + Signal(g.out) + " = " + vst + ";\n";
    if (!g.outBar.empty()) text += "  assign " + Signal(g.outBar) + " = ~" + vst + ";\n";
    if (!g.outZ.empty()) {
      text += "  assign " + Signal(g.outZ) + " = " +
              (g.oe.empty() ? vst : Active(g.oe, g.oePhase) + " ? " + vst + " : 1'bz") + ";\n";
    }
    return text;
  }

  std::string BufferText(const Buffer& b) {
    std::string text;
    if (b.bufKind == I_BUF || b.bufKind == CLK_BUF) {
      if (!b.out.empty()) text += "  assign " + Signal(b.out) + " = " + In(b.pad) + ";\n";
      return text;
    }
    if (!b.pad.empty()) {
      const std::string drive = b.bufKind == O_BUF || b.en.empty()
                                    ? In(b.in)
                                    : Active(b.en, b.enPhase) + " ? " + In(b.in) + " : 1'bz";
      text += "  assign " + Signal(b.pad) + " = " + drive + ";\n";
      if (!b.out.empty() && !SameName(b.out, b.pad))
        text += "  assign " + Signal(b.out) + " = " + Signal(b.pad) + ";\n";
    } else if (!b.out.empty()) {
      const std::string drive = b.bufKind == O_BUF || b.en.empty()
                                    ? In(b.in)
                                    : Active(b.en, b.enPhase) + " ? " + In(b.in) + " : 1'bz";
      text += "  assign " + Signal(b.out) + " = " + drive + ";\n";
    }
    return text;
  }

  std::string BlackBox(const UnknownGate& u, int n) {
    if (options_.black_boxes_undriven) {
      std::string text;
      for (const auto& pin : u.Pins)
        if (pin.isInput == 0 && !pin.signal.empty()) text += "  assign " + Signal(pin.signal) + " = 1'bx;\n";
      return text;
    }
    std::string ports;
    for (const auto& pin : u.Pins)
      ports += std::string(ports.empty() ? "" : ", ") + "." + VerilogName(pin.port) + "(" +
               Signal(pin.signal) + ")";
    const std::string instance =
        u.nameB.empty() ? "drom_box_" + std::to_string(n) : u.nameB + "_" + std::to_string(n);
    return "  " + VerilogName(u.nameA) + " " + VerilogName(instance) + "(" + ports + ");\n";
  }

  const Fct& fct_;
  const VerilogOptions& options_;
  std::vector<std::string> inputs_, outputs_;
  std::vector<std::string> signals_;
  std::set<std::string> declared_;  // helper names declared apart from the wires
  std::string regs_;
};

}  // namespace detail

// The module text of the system.
inline std::string FctVerilog(const Fct& fct, const VerilogOptions& options = {}) {
  detail::Writer writer(fct, options);
  return writer.Text();
}

}  // namespace fct_verilog
