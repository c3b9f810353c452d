#pragma once
// The texts written from a random design's description (random_design.hpp): its DROM
// source, its meaning at the device's pins (the language of fitters/cpld/tests/pin_level.hpp)
// and its meaning as a Verilog module (the reference of fitters/cpld/tests/model_cosim.hpp).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/random/random_design.hpp"

namespace drom::bench_random {

// The pins a source names: the device's I/O pins for the slots, its global clock pin.
// A GAL22V10 plan: no clock lines (pin 1 clocks every register), the reset and preset as the
// global terms of node 25 (regs.ar, regs.sp).
struct PinPlan {
  std::vector<int> io;
  int clock = 0;
  bool gal = false;
};

// The DROM source (header statements included) with the plan's pin numbers.
std::string SourceText(const RandomDesign& d, const PinPlan& plan);

// The meaning at the pins, given the pin of every signal of the fit (`pin_of`: name ->
// pin number). Empty with `missing` set when a signal the meaning needs has no pin.
std::string PinMeaning(const RandomDesign& d, const std::map<std::string, int>& pin_of, std::string& missing);

// The outputs whose pins the design reads back (an enabled output read by an equation).
std::set<std::string> ReadBackPins(const RandomDesign& d);

// The Verilog module named `module`: the design's inputs, its outputs as the levels of its
// pins (z while disabled), those of `inouts` inout ports (the pins it reads back,
// ReadBackPins, or those a model declares so: a read-back that minimizes away, as in
// `y.d = (!a # y.io) & !a`, leaves the pin an output of the model). Read where it is an
// output, a pin gives its own drive (z while disabled).
std::string VerilogMeaning(const RandomDesign& d, const std::string& module,
                           const std::set<std::string>& inouts);

}  // namespace drom::bench_random
