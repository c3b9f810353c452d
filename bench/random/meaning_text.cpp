// A random design's meanings, at the pins and in Verilog (design_writers.hpp), written by the
// language's rules from the description:
// - an equation `y = e` gives the signal y = e, `!y = e` gives y = !e;
// - a register or latch holds its equation's left-hand side as written (`!y.d = e` stores
//   !y = e, `!y.t = e` toggles !y when e), its .ar clears what it holds, its .ap sets it; a
//   latch is open while its .le is 1; `.ck = !clk` is the falling edge;
// - a pin `PIN = !y` shows the complement of the signal y;
// - an equation reading y reads the signal: a register's or latch's held value, a
//   combinational output's equation; y.io (and y.pin) read the level at the pin as the signal
//   (the complement of the level on an active-low pin); so does plain y of a combinational
//   output behind an enable. While the enable is off the level at the pin is the outside's.
#include <string>

#include "bench/random/design_writers.hpp"

namespace drom::bench_random {
namespace {

bool Registered(const Output& o) { return o.kind != Kind::Comb; }

// Whether reading `o` through `via` reads its pin.
bool ReadsPin(const Output& o, Via via) {
  if (!o.oe) return false;
  return o.kind == Kind::Comb || via != Via::Plain;
}

void CollectReads(const Expr& e, const RandomDesign& d, std::set<std::string>& pins) {
  if (e.op == Expr::Op::Leaf) {
    if (const Output* o = FindOutput(d, e.name); o != nullptr && ReadsPin(*o, e.via)) pins.insert(o->name);
    return;
  }
  for (const Expr& k : e.kids) CollectReads(k, d, pins);
}

// The pin-terms writer: P<n> the level at pin n, Q<n> the value of the register whose pin is
// n, as that pin shows it.
class PinTerms {
 public:
  PinTerms(const RandomDesign& d, const std::map<std::string, int>& pin_of, std::string& missing)
      : d_(d), pin_of_(pin_of), missing_(missing) {}

  // An input the fit left out (no equation needs it once minimized) reads as a pin the
  // device does not have, numbered from 900; an output must have its pin.
  std::string Pin(const std::string& name) {
    const auto it = pin_of_.find(name);
    if (it != pin_of_.end()) return std::to_string(it->second);
    if (FindOutput(d_, name) == nullptr) {
      const auto [unplaced, added] = unplaced_.emplace(name, 900 + static_cast<int>(unplaced_.size()));
      return std::to_string(unplaced->second);
    }
    missing_ = name;
    return "0";
  }

  // The signal an equation reads.
  std::string Read(const std::string& name, Via via) {
    const Output* o = FindOutput(d_, name);
    if (o == nullptr) return "P" + Pin(name);
    const std::string inv = o->low_pin ? "!" : "";
    if (ReadsPin(*o, via)) return inv + "P" + Pin(name);
    if (Registered(*o)) return inv + "Q" + Pin(name);
    return Signal(*o);
  }
  // A combinational output's signal.
  std::string Signal(const Output& o) { return (o.low_lhs ? "!(" : "(") + Text(o.eq) + ")"; }

  std::string Text(const Expr& e) {
    switch (e.op) {
      case Expr::Op::Leaf:
        return Read(e.name, e.via);
      case Expr::Op::Const0:
        return "0";
      case Expr::Op::Const1:
        return "1";
      case Expr::Op::Not:
        return "!" + Text(e.kids[0]);
      case Expr::Op::And:
        return "(" + Text(e.kids[0]) + " & " + Text(e.kids[1]) + ")";
      case Expr::Op::Or:
        return "(" + Text(e.kids[0]) + " # " + Text(e.kids[1]) + ")";
      case Expr::Op::Xor:
        return "(" + Text(e.kids[0]) + " $ " + Text(e.kids[1]) + ")";
    }
    return {};
  }

 private:
  const RandomDesign& d_;
  const std::map<std::string, int>& pin_of_;
  std::string& missing_;
  std::map<std::string, int> unplaced_;
};

std::string VerilogText(const Expr& e, const RandomDesign& d) {
  switch (e.op) {
    case Expr::Op::Leaf: {
      const Output* o = FindOutput(d, e.name);
      if (o == nullptr) return e.name;
      if (ReadsPin(*o, e.via)) return o->low_pin ? "~(" + o->name + ")" : o->name;
      return "s_" + o->name;
    }
    case Expr::Op::Const0:
      return "1'b0";
    case Expr::Op::Const1:
      return "1'b1";
    case Expr::Op::Not:
      return "~(" + VerilogText(e.kids[0], d) + ")";
    case Expr::Op::And:
      return "(" + VerilogText(e.kids[0], d) + " & " + VerilogText(e.kids[1], d) + ")";
    case Expr::Op::Or:
      return "(" + VerilogText(e.kids[0], d) + " | " + VerilogText(e.kids[1], d) + ")";
    case Expr::Op::Xor:
      return "(" + VerilogText(e.kids[0], d) + " ^ " + VerilogText(e.kids[1], d) + ")";
  }
  return {};
}

}  // namespace

std::set<std::string> ReadBackPins(const RandomDesign& d) {
  std::set<std::string> pins;
  for (const Output& o : d.outputs) CollectReads(o.eq, d, pins);
  return pins;
}

std::string PinMeaning(const RandomDesign& d, const std::map<std::string, int>& pin_of,
                       std::string& missing) {
  PinTerms t(d, pin_of, missing);
  std::string m;
  for (const Output& o : d.outputs) {
    const std::string p = t.Pin(o.name);
    if (o.oe) m += "OE" + p + " = " + t.Text(*o.oe) + "\n";
    if (!Registered(o)) {
      m += "PIN" + p + " = " + (o.low_pin ? "!" : "") + t.Signal(o) + "\n";
      continue;
    }
    // Q, as the pin shows it, is the held value complemented once for a complemented
    // left-hand side and once for an active-low pin.
    const bool inv = o.low_lhs != o.low_pin;
    m += "PIN" + p + " = Q" + p + "\n";
    if (o.kind == Kind::T)
      m += "NEXT" + p + " = Q" + p + " $ (" + t.Text(o.eq) + ")\n";
    else
      m += "NEXT" + p + " = " + (inv ? "!(" : "(") + t.Text(o.eq) + ")\n";
    if (o.kind == Kind::Latch)
      m += "CLK" + p + " = " + t.Text(*o.le) + "\n";
    else
      m += "CLK" + p + " = " +
           (o.clock == ClockForm::Rising    ? "P" + t.Pin("clk")
            : o.clock == ClockForm::Falling ? "!P" + t.Pin("clk")
                                            : t.Text(o.clock_product)) +
           "\n";
    if (o.ar) m += (inv ? "AP" : "AR") + p + " = " + t.Text(*o.ar) + "\n";
    if (o.ap) m += (inv ? "AR" : "AP") + p + " = " + t.Text(*o.ap) + "\n";
  }
  return missing.empty() ? m : std::string();
}

std::string VerilogMeaning(const RandomDesign& d, const std::string& module,
                           const std::set<std::string>& inouts) {
  const std::set<std::string>& read_back = inouts;
  std::string ports;
  if (d.has_clock) ports += "input clk";
  for (const Input& i : d.inputs) ports += (ports.empty() ? "input " : ", ") + i.name;
  std::string direction = "input";
  for (const Output& o : d.outputs) {
    const std::string want = read_back.count(o.name) != 0 ? "inout" : "output";
    ports += ", " + (want != direction ? want + " " : std::string()) + o.name;
    direction = want;
  }
  std::string v = "module " + module + "(" + ports + ");\n";
  for (const Output& o : d.outputs) {
    v += "  wire s_" + o.name + ";\n";
    if (Registered(o)) v += "  reg h_" + o.name + ";\n";
    if (o.kind != Kind::Comb && o.kind != Kind::Latch && o.clock == ClockForm::Product)
      v += "  wire ck_" + o.name + " = " + VerilogText(o.clock_product, d) + ";\n";
  }
  for (const Output& o : d.outputs) {
    const std::string& y = o.name;
    const std::string lhs = o.low_lhs ? "~" : "";
    const std::string e = VerilogText(o.eq, d);
    if (!Registered(o))
      v += "  assign s_" + y + " = " + lhs + "(" + e + ");\n";
    else
      v += "  assign s_" + y + " = " + lhs + "h_" + y + ";\n";
    const std::string level = (o.low_pin ? "~s_" : "s_") + y;
    v += "  assign " + y + " = " + (o.oe ? "(" + VerilogText(*o.oe, d) + ") ? " + level + " : 1'bz" : level) +
         ";\n";
    if (o.kind == Kind::Latch) {
      v += "  always @* if (" + VerilogText(*o.le, d) + ") h_" + y + " = " + e + ";\n";
      continue;
    }
    if (!Registered(o)) continue;
    const std::string ar = o.ar ? VerilogText(*o.ar, d) : "1'b0", ap = o.ap ? VerilogText(*o.ap, d) : "1'b0";
    const std::string edge = o.clock == ClockForm::Rising    ? "posedge clk"
                             : o.clock == ClockForm::Falling ? "negedge clk"
                                                             : "posedge ck_" + y;
    const std::string next = o.kind == Kind::T ? "h_" + y + " ^ " + e : e;
    // No load at time 0: the inputs' first levels there can be an edge to the simulator.
    v += "  always @(" + edge + ") if ($time > 0 && !(" + ar + ") && !(" + ap + ")) h_" + y + " <= " + next +
         ";\n";
    if (o.ar || o.ap)
      v += "  always @* if ((" + ar + ") | (" + ap + ")) h_" + y + " = ((" + ar + ") & (" + ap +
           ")) ? 1'bx : (" + ar + ") ? 1'b0 : 1'b1;\n";
  }
  return v + "endmodule\n";
}

}  // namespace drom::bench_random
