#pragma once
// Test helper: co-simulation of two Verilog modules with the same ports in iverilog. One test
// bench drives both (each in its own simulation, so their cell libraries never meet) with the
// same random vectors and prints the outputs' letters (H, L, Z, X) twice a cycle: after the
// inputs have settled and after the clock pulses. The letters are then compared cycle by
// cycle; where the reference gives X the model's letter is not compared.
//
// A cycle: the data inputs take their new values one after the other (each change settles
// before the next, so a latch enable and its data never change at the same instant), the
// first sample is taken, then each clock input that pulses in this cycle (about three in four)
// goes 0 -> 1 -> 0 (a rising and a falling edge), then the second sample. Clocks idle at 0.
// The first cycle holds the reset inputs at their active levels and pulses every clock, so the
// registers start known where the design has resets. The inputs start at the first cycle's
// values; a constraint on the vectors (say, reset and preset never active together) also
// orders each cycle's changes so that the inputs pass only through states it allows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/tests/fct_verilog.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/program_runner.hpp"

namespace verilog_cosim {

struct Ports {
  std::vector<std::string> inputs;   // data inputs: a random value every cycle
  std::vector<std::string> clocks;   // pulsed
  std::vector<std::string> outputs;  // compared
};

struct Options {
  int cycles = 200;
  unsigned seed = 1;
  std::vector<std::pair<std::string, int>> reset;  // inputs held at these levels in the first cycle
  // May change each cycle's data inputs (name -> 0 or 1), for instance to keep two controls
  // from being active together.
  std::function<void(std::map<std::string, int>&)> constrain;
  int settle_ns = 50;  // after each change
};

// A module and what it needs beside itself (Verilog texts of libraries, files to include).
struct Model {
  std::string text;
  std::string module;
  std::vector<std::filesystem::path> library_files;
};

struct Result {
  bool ran = false;          // both simulations ran
  std::string error;         // a tool's complaint, or the first difference
  std::size_t compared = 0;  // letters compared (the reference's determined letters)
  std::size_t differences = 0;
  bool Equal() const { return ran && differences == 0; }
};

// The bench text for a module name; the cycles come from the seed, so two benches with the
// same ports and options drive the same values.
inline std::string Bench(const std::string& module, const Ports& ports, const Options& options) {
  using fct_verilog::VerilogName;
  std::mt19937 random(options.seed);
  // The data inputs of every cycle, drawn first: the inputs start at the first cycle's values.
  std::vector<std::map<std::string, int>> cycles;
  for (int cycle = 0; cycle < options.cycles; ++cycle) {
    std::map<std::string, int> values;
    for (const std::string& p : ports.inputs) values[p] = static_cast<int>(random() % 2);
    if (cycle == 0) {
      for (const auto& [name, level] : options.reset) values[name] = level;
    }
    if (options.constrain) options.constrain(values);
    cycles.push_back(values);
  }
  std::string v = "`timescale 1ns / 1ps\nmodule drom_bench;\n";
  std::string connections;
  for (const std::string& p : ports.clocks) {
    v += "  reg " + VerilogName(p) + " = 1'b0;\n";
    connections += (connections.empty() ? "." : ", .") + VerilogName(p) + "(" + VerilogName(p) + ")";
  }
  for (const std::string& p : ports.inputs) {
    const int first = cycles.empty() ? 0 : cycles.front()[p];
    v += "  reg " + VerilogName(p) + " = 1'b" + std::to_string(first) + ";\n";
    connections += (connections.empty() ? "." : ", .") + VerilogName(p) + "(" + VerilogName(p) + ")";
  }
  for (const std::string& p : ports.outputs) {
    v += "  wire " + VerilogName(p) + ";\n";
    connections += (connections.empty() ? "." : ", .") + VerilogName(p) + "(" + VerilogName(p) + ")";
  }
  v += "  " + VerilogName(module) + " dut(" + connections + ");\n";
  std::string sample = "    $write(\"S \");\n";
  for (const std::string& o : ports.outputs) {
    const std::string n = VerilogName(o);
    sample += "    $write(\"%s\", " + n + " === 1'b1 ? \"H\" : " + n + " === 1'b0 ? \"L\" : " + n +
              " === 1'bz ? \"Z\" : \"X\");\n";
  }
  sample += "    $write(\"\\n\");\n";
  const std::string wait = "    #" + std::to_string(options.settle_ns) + ";\n";
  // A state the constraint leaves as it is is allowed.
  const auto allowed = [&options](const std::map<std::string, int>& state) {
    if (!options.constrain) return true;
    std::map<std::string, int> copy = state;
    options.constrain(copy);
    return copy == state;
  };
  v += "  initial begin\n" + wait;
  std::map<std::string, int> state = cycles.empty() ? std::map<std::string, int>{} : cycles.front();
  for (int cycle = 0; cycle < options.cycles; ++cycle) {
    const std::map<std::string, int>& values = cycles[static_cast<std::size_t>(cycle)];
    // The changes one at a time, each chosen so that the inputs pass only through allowed
    // states where such an order exists.
    std::vector<std::string> pending;
    for (const std::string& p : ports.inputs)
      if (state[p] != values.at(p)) pending.push_back(p);
    while (!pending.empty()) {
      std::size_t pick = 0;
      for (std::size_t i = 0; i < pending.size(); ++i) {
        std::map<std::string, int> next = state;
        next[pending[i]] = values.at(pending[i]);
        if (allowed(next)) {
          pick = i;
          break;
        }
      }
      const std::string p = pending[pick];
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(pick));
      state[p] = values.at(p);
      v += "    " + VerilogName(p) + " = 1'b" + std::to_string(state[p]) + ";\n" + wait;
    }
    v += sample;
    for (const std::string& c : ports.clocks) {
      if (cycle != 0 && random() % 4 == 0) continue;
      v += "    " + VerilogName(c) + " = 1'b1;\n" + wait + "    " + VerilogName(c) + " = 1'b0;\n" + wait;
    }
    v += sample;
  }
  return v + "    $finish;\n  end\nendmodule\n";
}

// The sampled letter lines of a simulation's output.
inline std::vector<std::string> Samples(const std::string& out) {
  std::vector<std::string> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("S ", 0) == 0) rows.push_back(line.substr(2));
  return rows;
}

// Simulates one model under the bench; the sampled lines, or the tool's complaint in error.
inline std::vector<std::string> Simulate(const Model& model, const Ports& ports, const Options& options,
                                         const std::filesystem::path& dir, const std::string& tag,
                                         std::string& error) {
  const std::filesystem::path source = dir / (tag + ".v");
  const std::filesystem::path compiled = dir / (tag + ".vvp");
  {
    std::ofstream file(source, std::ios::binary);
    file << model.text << "\n" << Bench(model.module, ports, options);
  }
  std::vector<std::string> words = {"-o", compiled.string(), source.string()};
  for (const auto& lib : model.library_files) words.push_back(lib.string());
  const auto compile =
      drom::test_support::run_captured(drom::test_support::checker_path("iverilog"), words, dir);
  if (compile.status != 0) {
    error = tag + ": iverilog failed:\n" + compile.out + compile.err;
    return {};
  }
  const auto run = drom::test_support::run_captured(drom::test_support::checker_path("vvp"),
                                                    {"-n", compiled.string()}, dir);
  if (run.status != 0) {
    error = tag + ": vvp failed:\n" + run.out + run.err;
    return {};
  }
  return Samples(run.out);
}

// Whether iverilog and vvp are there (a failure under CI when not).
inline bool Available() {
  return drom::test_support::have_checker("iverilog") && drom::test_support::have_checker("vvp");
}

// Compares the model's sampled lines with the reference's, where the reference's letter is
// determined. Both must hold the two samples of each of the bench's cycles.
inline Result Compare(const std::vector<std::string>& want, const std::vector<std::string>& got,
                      const std::vector<std::string>& outputs, int cycles) {
  Result result;
  const std::size_t expected = 2 * static_cast<std::size_t>(cycles);
  if (want.size() != expected || got.size() != expected) {
    result.error = "the simulations printed " + std::to_string(want.size()) + " and " +
                   std::to_string(got.size()) + " samples, not " + std::to_string(expected);
    return result;
  }
  result.ran = true;
  for (std::size_t n = 0; n < want.size(); ++n) {
    for (std::size_t k = 0; k < outputs.size() && k < want[n].size(); ++k) {
      if (want[n][k] == 'X') continue;
      ++result.compared;
      if (k < got[n].size() && got[n][k] == want[n][k]) continue;
      if (result.differences++ == 0) {
        result.error = "cycle " + std::to_string(n / 2 + 1) + (n % 2 == 0 ? " before" : " after") +
                       " the clock: output " + outputs[k] + " is " + want[n][k] + " in the reference, " +
                       (k < got[n].size() ? got[n][k] : '?') + " in the model";
      }
    }
  }
  return result;
}

// Runs both models under the same bench and compares their letters.
inline Result CoSimulate(const Model& reference, const Model& model, const Ports& ports,
                         const Options& options, const std::filesystem::path& dir) {
  Result result;
  const auto want = Simulate(reference, ports, options, dir, "reference", result.error);
  if (!result.error.empty()) return result;
  const auto got = Simulate(model, ports, options, dir, "model", result.error);
  if (!result.error.empty()) return result;
  return Compare(want, got, ports.outputs, options.cycles);
}

// The ports of a system as the Verilog writer gives them by default, with its clock inputs
// apart.
inline Ports PortsOf(const drom::fitkit::Fct& fct) {
  Ports ports;
  ports.clocks = fct_verilog::ClockInputs(fct);
  for (const std::string& in : fct_verilog::DefaultInputs(fct)) {
    bool clock = false;
    for (const std::string& c : ports.clocks) clock = clock || c == in;
    if (!clock) ports.inputs.push_back(in);
  }
  ports.outputs = fct_verilog::DefaultOutputs(fct);
  return ports;
}

// The writer's options for a system simulated with these ports (inputs: clocks and data).
inline fct_verilog::VerilogOptions ModuleOptions(const Ports& ports, const std::string& module) {
  fct_verilog::VerilogOptions options;
  options.module = module;
  options.inputs = ports.clocks;
  options.inputs.insert(options.inputs.end(), ports.inputs.begin(), ports.inputs.end());
  options.outputs = ports.outputs;
  return options;
}

// Two systems simulated against each other with the first one's ports.
inline Result CoSimulateFcts(const drom::fitkit::Fct& reference, const drom::fitkit::Fct& model,
                             const Ports& ports, const Options& options, const std::filesystem::path& dir,
                             const fct_verilog::VerilogOptions& extra = {}) {
  auto verilog = [&](const drom::fitkit::Fct& fct) {
    fct_verilog::VerilogOptions o = ModuleOptions(ports, "model");
    o.registers_start_at_zero = extra.registers_start_at_zero;
    o.black_boxes_undriven = extra.black_boxes_undriven;
    return Model{fct_verilog::FctVerilog(fct, o), "model", {}};
  };
  return CoSimulate(verilog(reference), verilog(model), ports, options, dir);
}

}  // namespace verilog_cosim
