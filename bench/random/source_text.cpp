// A random design's DROM source (design_writers.hpp).
#include <string>

#include "bench/random/design_writers.hpp"

namespace drom::bench_random {
namespace {

// Recurses over the tree and puts parentheses round each two-operand node, so the text keeps the
// tree's grouping without relying on operator precedence. And(a, Not(b)) gives "(a & !b)".
std::string ExprText(const Expr& e) {
  switch (e.op) {
    case Expr::Op::Leaf:
      return e.name + (e.via == Via::Io ? ".io" : e.via == Via::Pin ? ".pin" : "");
    case Expr::Op::Const0:
      return "'b'0";
    case Expr::Op::Const1:
      return "'b'1";
    case Expr::Op::Not:
      return "!" + ExprText(e.kids[0]);
    case Expr::Op::And:
      return "(" + ExprText(e.kids[0]) + " & " + ExprText(e.kids[1]) + ")";
    case Expr::Op::Or:
      return "(" + ExprText(e.kids[0]) + " # " + ExprText(e.kids[1]) + ")";
    case Expr::Op::Xor:
      return "(" + ExprText(e.kids[0]) + " $ " + ExprText(e.kids[1]) + ")";
  }
  return {};
}

// A negative slot leaves the pin number out. Otherwise the slot indexes plan.io, and at() throws
// if it is past the end. With io[2] = 17, slot 2 and signal "!q" give "PIN 17 = !q;".
std::string PinLine(int slot, const PinPlan& plan, const std::string& signal) {
  return "PIN" +
         (slot < 0 ? std::string() : " " + std::to_string(plan.io.at(static_cast<std::size_t>(slot)))) +
         " = " + signal + ";\n";
}

}  // namespace

std::string SourceText(const RandomDesign& d, const PinPlan& plan) {
  std::string s = "NAME " + d.name +
                  "; PARTNO x; REVISION 1; DATE 2026-12-17; DESIGNER x; COMPANY x; ASSEMBLY x; LOCATION x;\n";
  if (!d.property.empty()) s += "PROPERTY QUARN { " + d.property + " ; };\n";
  if (d.has_clock)
    s += d.clock_numbered ? "PIN " + std::to_string(plan.clock) + " = clk;\n" : std::string("PIN = clk;\n");
  for (const Input& i : d.inputs) s += PinLine(i.slot, plan, i.name);
  // The pin's polarity is independent of the equation's: low_pin puts "!" here, low_lhs puts it on
  // the left-hand side below.
  for (const Output& o : d.outputs) s += PinLine(o.slot, plan, (o.low_pin ? "!" : "") + o.name);
  // A GAL22V10's reset and preset are global: those of its registers (all alike).
  for (const Output& o : d.outputs) {
    if (!plan.gal || o.kind == Kind::Comb) continue;
    if (o.ar || o.ap) s += "PINNODE 25 = regs;\n";
    if (o.ar) s += "regs.ar = " + ExprText(*o.ar) + ";\n";
    if (o.ap) s += "regs.sp = " + ExprText(*o.ap) + ";\n";
    // Stopping at the first output that is not combinational keeps the regs node from being
    // declared twice.
    break;
  }
  for (const Output& o : d.outputs) {
    const std::string lhs = (o.low_lhs ? "!" : "") + o.name;
    // The text already ends its statement and line, so whatever is appended after it starts a new
    // statement.
    const std::string eq = ExprText(o.eq) + ";\n";
    switch (o.kind) {
      case Kind::Comb:
        s += lhs + " = " + eq;
        break;
      case Kind::D:
      case Kind::T:
        s += lhs + (o.kind == Kind::D ? ".d = " : ".t = ") + eq;
        // Leaves only the switch: a GAL register gets no clock, reset or preset line of its own,
        // but its .oe is still written below.
        if (plan.gal) break;
        s += o.name + ".ck = " +
             (o.clock == ClockForm::Rising    ? std::string("clk")
              : o.clock == ClockForm::Falling ? std::string("!clk")
                                              : ExprText(o.clock_product)) +
             ";\n";
        if (o.ar) s += o.name + ".ar = " + ExprText(*o.ar) + ";\n";
        if (o.ap) s += o.name + ".ap = " + ExprText(*o.ap) + ";\n";
        break;
      case Kind::Latch:
        // Two statements: the data equation, which may carry "!", then the enable under the plain
        // name.
        s += lhs + ".l = " + eq + o.name + ".le = " + ExprText(*o.le) + ";\n";
        break;
    }
    if (o.oe) s += o.name + ".oe = " + ExprText(*o.oe) + ";\n";
  }
  return s;
}

}  // namespace drom::bench_random
