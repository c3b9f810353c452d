#pragma once
// The parts the Verilog model writer builds a signal's netlist from: the names of its nets
// (escaped Verilog names such as "\q.QP "), the right-hand side of an equation and the
// delay an equation's wire carries.
#include <string>

namespace drom::small {

class Cluster;
class Design;
class Equation;
struct TimingData;

// The net of the signal's main function, its output before the pin, its register
// feedback, and the output delayed by the output buffer's switching time.
std::string LogicNet(const Cluster& signal);
std::string OutputNet(const Cluster& signal);
std::string FeedbackNet(const Cluster& signal);
std::string DelayedOutputNet(const Cluster& signal);
// The net of a control equation (clock, clock enable, reset, preset, output enable).
std::string ControlNet(const Cluster& signal, const Equation& control);
// The wire a combinational signal declares: "\N.NODE" or "\N<ext>" (no closing blank).
std::string CombinationalWire(const Cluster& signal);

// "(VDD) ;\n", "(0) ;\n" or the cubes of the set (1 OFF, else ON) as "( a && !\b.Q  \n
// || ... );\n".
// A literal of a register whose output is its signal's complement reads its feedback net
// inverted.
// vdd is the name of the model's supply net of 1.
std::string EquationExpression(const Equation& equation, const Design& design, int selector,
                               const std::string& vdd = "VDD");

// The delay of the equation's wire: the cascade delay for `cascades` more macrocells, and
// for a combinational signal the slowest of its literals' array paths (pin or node input,
// pin or node output). Empty for a constant equation.
std::string DelayExpression(const Equation& equation, const Design& design, int selector, int cascades,
                            const Cluster& signal, const TimingData& timing);

// Whether a function written from the given set of the main equation (the OFF set when
// off_set) drives the signal inverted: the "= !" of the main function, and of the first XOR
// half (written from its ON set): Cluster::ComplementsSet.
bool OutputInverted(const Cluster& signal, bool off_set);

}  // namespace drom::small
