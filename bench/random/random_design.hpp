#pragma once
// A random user design: the forms a user writes in a DROM source for a small programmable
// device (inputs on numbered or unnumbered pins, outputs on pins of either polarity,
// equations of either polarity, combinational outputs, D and T registers and latches with
// their controls, output enables and the pins read back), drawn from a seed. The design is a
// description; its source and its meanings (at the device's pins, and as a Verilog module)
// are written from it by random_design_text.cpp and random_design_meaning.cpp, never from
// what the compiler makes of it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace drom::bench_random {

// How an equation reads an output: by its name, or as y.io (the QZV71xx builds; their device
// records define no .pin extension, and the GAL22V10's neither).
enum class Via { Plain, Io, Pin };

// An expression of the source language: a leaf (an input, the clock or an output, read
// through `via`), !, &, #, $.
struct Expr {
  enum class Op { Leaf, Not, And, Or, Xor, Const0, Const1 };
  Op op = Op::Leaf;
  std::string name;  // Leaf
  Via via = Via::Plain;
  std::vector<Expr> kids;
};

// A signal read plainly or through its pin, and an operator over its operands.
Expr Leaf(const std::string& name, Via via = Via::Plain);
Expr Apply(Expr::Op op, std::vector<Expr> kids);

enum class Kind { Comb, D, T, Latch };
// A register's clock: the clock pin's rising or falling edge, or a product of inputs.
enum class ClockForm { Rising, Falling, Product };

struct Input {
  std::string name;
  int slot = -1;  // index into the device's I/O pins, -1 for an unnumbered pin
};

struct Output {
  std::string name;
  int slot = -1;
  bool low_pin = false;  // PIN = !y
  bool low_lhs = false;  // !y = e, !y.d = e, ...
  Kind kind = Kind::Comb;
  Expr eq;
  std::optional<Expr> oe, ar, ap, le;
  ClockForm clock = ClockForm::Rising;
  Expr clock_product;
};

struct RandomDesign {
  std::uint32_t seed = 0;
  std::string name;  // a plain identifier: the design's, the models' module
  std::vector<Input> inputs;
  bool has_clock = false;       // "clk", an input of its own
  bool clock_numbered = false;  // on the device's global clock pin
  std::vector<Output> outputs;
  std::string property;  // a PROPERTY QUARN keyword and value, or empty
};

// What the device can hold: the QZV71xx builds take every form; a GAL22V10 takes D
// registers on the rising edge of pin 1 only, with one reset and one preset for all; the
// QZV7100 (zorn7100) takes the forms its fitter knows (random_design.cpp).
enum class Target { Qzv71xx, Gal22v10, Qzv7100 };

// The design of `seed` for `target`: 2 to 8 inputs, 1 to 6 outputs, at most `slots` numbered
// pins.
RandomDesign DrawDesign(std::uint32_t seed, Target target, int slots);

// Whether the design keeps the generator's rules (which its shrunk variants must keep too): a
// combinational output reads only combinational outputs before it, a latch only registers and
// none of its enable's inputs nor a pin, a register clocked by a product neither that
// product's inputs (in its equation, reset or set) nor a combinational output, a latch, a pin
// or a register whose reset or set reads those inputs.
bool Valid(const RandomDesign& d);

// The output of that name, or null.
const Output* FindOutput(const RandomDesign& d, const std::string& name);

}  // namespace drom::bench_random
