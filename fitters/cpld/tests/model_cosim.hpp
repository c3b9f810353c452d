#pragma once
// Test support: the Verilog (".vo") and VHDL (".vho") timing models of many real fits
// simulated against their designs at once, one iverilog run and one ghdl run for all of them
// (a QZV7100 fit has its Verilog model (".vt") alone, which the same iverilog run takes with
// that device's primitives).
//
// The design is the ".tt2" the fitter was given, read by the kit's PLA reader and written as
// a behavioural Verilog module by the tests' own writer (fitters/kit/tests/fct_verilog.hpp,
// from the records alone); or, for a fit of a netlist (EDIF, EQN), which has no ".tt2", a
// Verilog module given with it: the source an outside synthesiser made the netlist of, or
// the design's meaning written by hand (its registers start unknown unless it says
// otherwise, its inout ports are the pins it reads back, its clocks the inputs an edge
// event names; each of its outputs must be a port of the model). Per fit, one bench module
// drives the design and the Verilog model with the same random vectors and prints both sets
// of letters; all benches, designs and models are compiled together (iverilog -s per bench)
// and run by one vvp. The VHDL models are analysed together (one by one when that fails, so
// that a model ghdl rejects is named and left out); one bench entity then runs every model
// with the same vectors, and its letters are compared with the design's letters of the
// Verilog run.
//
// A cycle: the data inputs take their new values one after the other (each change settles
// before the next), a sample is taken, each clock of the design (an input that clocks an
// edge-triggered register, directly or through equations) is pulsed 0 -> 1 -> 0 (always in
// the first cycle, else three times in four), and a second sample is taken. The design's
// registers start unknown and load nothing on the inputs' first values at time 0; the cells'
// start at 0: a letter the design leaves unknown (X) is not compared. A register whose reset
// and set are both active is unknown in the design until it loads again: the cells let the
// reset win, and a fit that stores a register's complement swaps the two, so such vectors
// are left out of the comparison. The compared pins are the model's output and inout ports,
// each of which must be an output of the design of the same name (a bus port P[n] is the
// design's P_n). An inout pin is a pin whose level the design reads back: the bench drives
// it weakly (in Verilog at medium strength, below the weak drive of the QZV7100 model's
// pins) with a random level of its own in every cycle (changed as the data inputs are),
// so that while the pin's enable is off the design's logic reads that level, not the
// driver's; the design's module declares the pin inout and reads it the same way, and the
// letters compared are the pin's outside level. Last, the two models of a fit model the same
// device: the Verilog model's letters must be the VHDL model's in every sample, also where
// the design leaves them unknown (the registers' power-up state before their first clock).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/tests/fct_verilog.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::cpld::model_cosim {

namespace fs = std::filesystem;

// One fit: its stem (the model's module and entity name, a plain identifier), the design it
// was given and the two views it wrote. The design is the ".tt2", or when `reference` is
// given, that Verilog module (the design's meaning written by hand, or the Verilog an outside
// synthesiser made the fitted netlist of). A fit without a VHDL view (`vho` empty: the
// QZV7100's fitter writes only the Verilog model, whose modules besides the first must be
// named apart from every other fit's) is simulated in Verilog alone.
struct FittedModel {
  std::string stem;
  std::string tt2;
  std::string vo, vho;
  std::string reference = {};
};

// The outcome for one fit: empty texts when the view agrees with the design, else why not;
// the letters compared (those the design determines).
struct Verdict {
  std::string stem;
  std::string verilog, vhdl;
  std::size_t verilog_compared = 0, vhdl_compared = 0;
};

// A port of a model: its name as the design spells the signal (a bus member P_n for each
// element of a bus port), and how the model's text names it.
struct ModelPort {
  bool input = false;
  bool inout = false;                // compared, and driven weakly by the bench
  std::string text;                  // the port's name in the model's text
  std::vector<std::string> members;  // the signals, in the order of the port's elements
  std::vector<int> numbers;          // bus ports: the element numbers of the members
  bool bus = false;
};

inline std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A name of the model's text as the signal it stands for: an escaped identifier without
// its backslash (and the blank that ends it).
inline std::string Unescaped(const std::string& word) {
  if (word.empty() || word.front() != '\\') return word;
  std::string name = word.substr(1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Gives the port its signals: the name itself, or for a bus port the members name_n for n
// from `first` to `last` (either way), the order of the port's elements.
inline void SetMembers(ModelPort& port, const std::string& name, int first, int last) {
  if (!port.bus) {
    port.members.push_back(name);
    return;
  }
  for (int n = first; first >= last ? n >= last : n <= last; n += first >= last ? -1 : 1) {
    port.members.push_back(name + "_" + std::to_string(n));
    port.numbers.push_back(n);
  }
}

// The ports of the Verilog model's first module: its input, output and inout declarations
// ("input [3:0] D;" is D_3 .. D_0; "input a, b;" declares two ports).
inline std::vector<ModelPort> VerilogPorts(const std::string& vo) {
  std::vector<ModelPort> ports;
  const std::size_t module = vo.find("\nmodule ");
  const std::size_t head_end = vo.find(");", module);
  if (module == std::string::npos || head_end == std::string::npos) return ports;
  std::istringstream lines(vo.substr(head_end + 2));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword)) continue;
    if (keyword != "input" && keyword != "output" && keyword != "inout") break;
    ModelPort kind;
    kind.input = keyword == "input";
    kind.inout = keyword == "inout";
    std::string rest;
    std::getline(words, rest);
    rest.erase(0, rest.find_first_not_of(' '));
    int high = 0, low = 0;
    if (!rest.empty() && rest.front() == '[') {
      kind.bus = true;
      std::sscanf(rest.c_str(), "[%d:%d]", &high, &low);
      rest = rest.substr(rest.find(']') + 1);
      rest.erase(0, rest.find_first_not_of(' '));
    }
    while (!rest.empty() && (rest.back() == ';' || rest.back() == '\r')) rest.pop_back();
    // The names, separated by commas: an escaped name (which may hold a comma) runs to the
    // blank that ends it and keeps that blank.
    for (std::size_t at = 0; at < rest.size();) {
      at = rest.find_first_not_of(" ,", at);
      if (at == std::string::npos) break;
      std::size_t end = rest[at] == '\\' ? rest.find(' ', at) : rest.find(',', at);
      if (end == std::string::npos) end = rest.size();
      std::string name = rest.substr(at, end - at);
      at = end;
      if (name.front() != '\\') name.erase(name.find_last_not_of(' ') + 1);
      ModelPort port = kind;
      port.text = name.front() == '\\' ? name + " " : name;
      SetMembers(port, Unescaped(port.text), high, low);
      ports.push_back(port);
    }
  }
  return ports;
}

// The ports of the VHDL model's entity, one a line: "name : in std_logic" or
// "P : out std_logic_vector (0 to 2)".
inline std::vector<ModelPort> VhdlPorts(const std::string& vho, const std::string& entity) {
  std::vector<ModelPort> ports;
  const std::size_t start = vho.find("ENTITY " + entity + " IS");
  const std::size_t end = vho.find("END " + entity + ";", start);
  if (start == std::string::npos || end == std::string::npos) return ports;
  std::istringstream lines(vho.substr(start, end - start));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(" : ");
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    name.erase(0, name.find_first_not_of(' '));
    std::istringstream words(line.substr(colon + 3));
    std::string mode, type;
    words >> mode >> type;
    ModelPort port;
    port.input = mode == "in";
    port.inout = mode == "inout";
    port.text = name;
    int first = 0, last = 0;
    char word[16] = {};
    port.bus = type.rfind("std_logic_vector", 0) == 0;
    if (port.bus) std::sscanf(line.c_str() + line.find('(') + 1, "%d %15s %d", &first, word, &last);
    SetMembers(port, name.front() == '\\' ? name.substr(1, name.size() - 2) : name, first, last);
    ports.push_back(port);
  }
  return ports;
}

// The data inputs of one cycle and whether each clock pulses.
struct Cycle {
  std::vector<int> inputs;
  std::vector<bool> pulses;
};

// What one fit's benches need: the design read, its module, the signals the benches drive
// and compare, and the cycles.
struct Prepared {
  std::string stem;
  std::string design;                 // the design's behavioural module ("design_<stem>")
  std::vector<std::string> inputs;    // data inputs of the design
  std::vector<std::string> clocks;    // clocks of the design
  std::vector<std::string> compared;  // outputs compared (design names)
  std::vector<std::size_t> driven;    // the positions in compared of the inout pins
  std::vector<ModelPort> verilog_ports;
  std::string problem;  // why the fit cannot be compared
  std::vector<Cycle> cycles;
};

inline int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t k = 0; k < names.size(); ++k)
    if (Lower(names[k]) == Lower(name)) return static_cast<int>(k);
  return -1;
}

// The PLA reader gives a register whose output is read back (".Q") and enabled (".OE") an
// output enable but no high-impedance output: its pin is the alias of its output, an output
// of the system equal to that output. That pin is the register's enabled output: it becomes
// the high-impedance output, so that the design's module drives it through the enable.
inline void EnabledPins(fitkit::Fct& fct) {
  if (!fct.Wiring) return;
  for (auto& entry : fct.Wiring->Gates) {
    fitkit::Gate* g = entry->gate();
    if (g == nullptr || g->oe.empty() || !g->outZ.empty() || g->out.empty() ||
        entry->kind == fitkit::TH_GATE || entry->kind == fitkit::ITH_GATE || entry->kind == fitkit::WIRE_GATE)
      continue;
    for (const fitkit::AliasPair& pair : fct.Wiring->Aliases) {
      if (Lower(pair.signal) != Lower(g->out) || pair.alias.empty()) continue;
      const int pin = fitkit::FctVarIdFromName(fct, pair.alias);
      const int out = fitkit::FctVarIdFromName(fct, g->out);
      const fitkit::SingleFct* eq = pin != 0 ? fitkit::SingleFctOfVar(fct, pin) : nullptr;
      if (eq == nullptr || !eq->On || eq->On->selector != fitkit::kVarLeaf || eq->On->value != out) break;
      std::erase_if(fct.Eqs.items(), [pin](const fitkit::SingleFctPtr& sf) { return sf->Id == pin; });
      g->outZ = pair.alias;
      break;
    }
  }
}

// Points every leaf of variable `from` in the tree at variable `to`.
inline void RedirectLeaves(fitkit::FctTree* tree, long from, long to) {
  if (tree == nullptr) return;
  if (tree->selector == fitkit::kVarLeaf && tree->value == from) tree->value = to;
  for (auto& son : tree->sons) RedirectLeaves(son.get(), from, to);
}

// A pin read back through the enabled output of its driver: the PLA reader gives the driver
// a high-impedance output of its own, the pin's feedback, which the logic reads and whose
// alias the pin is (pin = feedback). The design reads the pin: the driver drives the pin, and
// every reader of the feedback reads the pin.
inline void ReadBackPin(fitkit::Fct& fct, const std::string& pin) {
  if (!fct.Wiring) return;
  const int pin_id = fitkit::FctVarIdFromName(fct, pin);
  const fitkit::SingleFct* eq = pin_id != 0 ? fitkit::SingleFctOfVar(fct, pin_id) : nullptr;
  if (eq == nullptr || !eq->On || eq->On->selector != fitkit::kVarLeaf) return;
  const long feedback = eq->On->value;
  for (auto& entry : fct.Wiring->Gates) {
    fitkit::Gate* g = entry->gate();
    if (g == nullptr || g->oe.empty() || g->outZ.empty() ||
        fitkit::FctVarIdFromName(fct, g->outZ) != feedback)
      continue;
    std::erase_if(fct.Eqs.items(), [pin_id](const fitkit::SingleFctPtr& sf) { return sf->Id == pin_id; });
    g->outZ = pin;
    for (auto& sf : fct.Eqs) {
      RedirectLeaves(sf->On.get(), feedback, pin_id);
      RedirectLeaves(sf->Off.get(), feedback, pin_id);
    }
    return;
  }
}

inline bool ReadsLeaf(const fitkit::FctTree* tree, long id) {
  if (tree == nullptr) return false;
  if (tree->selector == fitkit::kVarLeaf && tree->value == id) return true;
  for (const auto& son : tree->sons)
    if (ReadsLeaf(son.get(), id)) return true;
  return false;
}

// The pins whose level the design reads: a pin behind an output enable that an equation
// reads by its name, or whose feedback (the high-impedance output of its driver, whose alias
// the pin is) an equation other than the pin's own reads.
inline std::vector<std::string> ReadBackPins(const fitkit::Fct& fct) {
  std::vector<std::string> pins;
  if (!fct.Wiring) return pins;
  for (const auto& entry : fct.Wiring->Gates) {
    const fitkit::Gate* g = entry->gate();
    if (g == nullptr || g->oe.empty() || g->outZ.empty()) continue;
    std::string pin = g->outZ;
    for (const fitkit::AliasPair& pair : fct.Wiring->Aliases)
      if (Lower(pair.signal) == Lower(g->outZ) && !pair.alias.empty()) pin = pair.alias;
    const int pin_id = fitkit::FctVarIdFromName(fct, pin);
    const int feedback = fitkit::FctVarIdFromName(fct, g->outZ);
    bool read = false;
    for (const auto& sf : fct.Eqs)
      if (sf->Id != pin_id && (ReadsLeaf(sf->On.get(), pin_id) || ReadsLeaf(sf->On.get(), feedback)))
        read = true;
    if (read && pin_id != 0) pins.push_back(pin);
  }
  return pins;
}

// The design's side of a fit: its module for the benches (named design_<stem>), the signals
// it takes and gives, and the pins whose outside level it reads.
struct DesignSide {
  std::string module;
  std::vector<std::string> inputs;     // data inputs and clocks, in order
  std::vector<std::string> clocks;     // the inputs that clock its registers
  std::vector<std::string> outputs;    // outputs and inout pins
  std::vector<std::string> read_back;  // the pins it reads back (inout)
  std::vector<std::string> driven;     // the pins the benches drive weakly
  std::string problem;
};

// The pins the design reads back and any other pin the model declares inout: the benches
// drive them weakly, and the design's module reads them at the pin.
inline std::vector<std::string> DrivenPins(const std::vector<std::string>& read_back,
                                           const std::vector<ModelPort>& ports) {
  std::vector<std::string> driven = read_back;
  for (const ModelPort& port : ports)
    if (port.inout)
      for (const std::string& member : port.members)
        if (IndexOf(driven, member) < 0) driven.push_back(member);
  return driven;
}

// The design of a ".tt2": its behavioural module written from the records.
inline DesignSide PlaDesign(const FittedModel& fit, const std::vector<ModelPort>& ports) {
  DesignSide d;
  std::ostringstream console;
  fitkit::KitRun run(console);
  fitkit::FctPtr fct;
  if (fitkit::Tt2Read(run, fit.tt2, fct) != 1 || !fct) {
    d.problem = "the design cannot be read: " + console.str();
    return d;
  }
  EnabledPins(*fct);
  fct_verilog::VerilogOptions options;
  d.read_back = ReadBackPins(*fct);
  d.driven = DrivenPins(d.read_back, ports);
  for (const std::string& pin : d.driven) {
    ReadBackPin(*fct, pin);
    options.inouts.push_back(pin);
  }
  options.module = "design_" + fit.stem;
  options.start_edges_ignored = true;
  options.both_controls_unknown = true;
  d.module = fct_verilog::FctVerilog(*fct, options);
  d.clocks = fct_verilog::ClockInputs(*fct);
  d.inputs = fct_verilog::DefaultInputs(*fct);
  d.outputs = fct_verilog::DefaultOutputs(*fct);
  return d;
}

// The design given as a Verilog module of its own (the first module of the text): its ports
// are those of its ANSI header ("input clk, a, output reg q, inout io"; no vectors), its
// clocks the inputs an edge event names (posedge or negedge), its read-back pins its inout
// ports. The bench instantiates it as design_<stem>. Its registers are best clocked on a
// rising edge: the clocks' first level 0 at time 0 can be a falling edge to the simulator.
inline DesignSide ReferenceDesign(const FittedModel& fit, const std::vector<ModelPort>& ports) {
  DesignSide d;
  const std::regex head(R"(\bmodule\s+\\?[^\s(;]+\s*\(([^)]*)\)\s*;)");
  std::smatch match;
  if (!std::regex_search(fit.reference, match, head)) {
    d.problem = "the design's module has no port list\n";
    return d;
  }
  d.module = fit.reference.substr(0, static_cast<std::size_t>(match.position(0))) + "module design_" +
             fit.stem + "(" + match[1].str() + ");" +
             fit.reference.substr(static_cast<std::size_t>(match.position(0) + match.length(0)));
  std::string direction;
  std::istringstream items(match[1].str());
  for (std::string item; std::getline(items, item, ',');) {
    std::istringstream words(item);
    std::string name;
    bool vector = false;
    for (std::string word; words >> word;) {
      if (word == "input" || word == "output" || word == "inout")
        direction = word;
      else if (word.front() == '[')
        vector = true;
      else if (word != "reg" && word != "wire")
        name = word;
    }
    if (name.empty() || vector || direction.empty()) {
      d.problem += "the design's port \"" + item + "\" is no scalar port\n";
      continue;
    }
    (direction == "input" ? d.inputs : d.outputs).push_back(name);
    if (direction == "inout") d.read_back.push_back(name);
  }
  const std::regex edge(R"(\b(posedge|negedge)\s+(\w+))");
  for (auto it = std::sregex_iterator(fit.reference.begin(), fit.reference.end(), edge);
       it != std::sregex_iterator(); ++it)
    if (IndexOf(d.inputs, (*it)[2].str()) >= 0 && IndexOf(d.clocks, (*it)[2].str()) < 0)
      d.clocks.push_back((*it)[2].str());
  d.driven = DrivenPins(d.read_back, ports);
  // Every signal the design gives must be a port of the model, or it goes unseen.
  for (const std::string& out : d.outputs) {
    bool found = false;
    for (const ModelPort& port : ports)
      if (!port.input && IndexOf(port.members, out) >= 0) found = true;
    if (!found) d.problem += "the model has no output or inout port " + out + "\n";
  }
  return d;
}

inline Prepared Prepare(const FittedModel& fit, int cycles, unsigned seed) {
  Prepared p;
  p.stem = fit.stem;
  p.verilog_ports = VerilogPorts(fit.vo);
  if (p.verilog_ports.empty()) p.problem = "the Verilog model declares no ports";
  const DesignSide d =
      fit.reference.empty() ? PlaDesign(fit, p.verilog_ports) : ReferenceDesign(fit, p.verilog_ports);
  p.problem += d.problem;
  if (d.module.empty()) return p;
  p.design = d.module;
  p.clocks = d.clocks;
  for (const std::string& in : d.inputs)
    if (IndexOf(p.clocks, in) < 0) p.inputs.push_back(in);
  for (const ModelPort& port : p.verilog_ports) {
    for (const std::string& member : port.members) {
      if (port.input) {
        if (IndexOf(p.inputs, member) < 0 && IndexOf(p.clocks, member) < 0)
          p.problem += "the model's input " + member + " is no input of the design\n";
      } else if (IndexOf(d.outputs, member) < 0) {
        p.problem += "the model's output " + member + " is no output of the design\n";
      } else {
        if (!port.inout && IndexOf(d.read_back, member) >= 0)
          p.problem += "the model declares " + member + " an output, but the design reads the pin back\n";
        if (IndexOf(d.driven, member) >= 0) p.driven.push_back(p.compared.size());
        p.compared.push_back(member);
      }
    }
  }
  std::mt19937 random(seed);
  for (int n = 0; n < cycles; ++n) {
    Cycle c;
    for (std::size_t k = 0; k < p.inputs.size(); ++k) c.inputs.push_back(static_cast<int>(random() % 2));
    for (std::size_t k = 0; k < p.clocks.size(); ++k) c.pulses.push_back(n == 0 || random() % 4 != 0);
    // The bench's own levels on the inout pins, after the data inputs.
    for (std::size_t k = 0; k < p.driven.size(); ++k) c.inputs.push_back(static_cast<int>(random() % 2));
    p.cycles.push_back(c);
  }
  return p;
}

// The signal a bench uses for a design input or output (k-th of its list).
inline std::string BenchSignal(const char* role, std::size_t k) {
  return std::string(role) + std::to_string(k);
}

// The name of a bench signal for a design signal: data input "i<k>", clock "c<k>",
// design output "r<k>", model output "m<k>".
inline std::string InputSignal(const Prepared& p, const std::string& name) {
  const int data = IndexOf(p.inputs, name);
  if (data >= 0) return BenchSignal("i", static_cast<std::size_t>(data));
  return BenchSignal("c", static_cast<std::size_t>(IndexOf(p.clocks, name)));
}

inline const int kSettleNs = 100;

// The bench signal of the k-th level a cycle sets: a data input "i<k>", after them the
// weak level of an inout pin "d<j>".
inline std::string DataSignal(const Prepared& p, std::size_t k) {
  return k < p.inputs.size() ? "i" + std::to_string(k) : "d" + std::to_string(k - p.inputs.size());
}

// The Verilog bench of one fit: both modules under the cycles; each sample prints a line
// "<stem> <design letters> <model letters>".
inline std::string VerilogBench(const Prepared& p) {
  using fct_verilog::VerilogName;
  std::string v = "module bench_" + p.stem + ";\n";
  v += "  function [7:0] letter(input x);\n"
       "    letter = x === 1'b1 ? \"H\" : x === 1'b0 ? \"L\" : x === 1'bz ? \"Z\" : \"X\";\n"
       "  endfunction\n";
  std::string design_map, model_map;
  const auto add = [](std::string& map, const std::string& port, const std::string& signal) {
    map += (map.empty() ? "." : ", .") + port + "(" + signal + ")";
  };
  for (std::size_t k = 0; k < p.inputs.size(); ++k) {
    v += "  reg i" + std::to_string(k) + " = 1'b" + std::to_string(p.cycles.front().inputs[k]) + ";\n";
    add(design_map, VerilogName(p.inputs[k]), "i" + std::to_string(k));
  }
  for (std::size_t k = 0; k < p.clocks.size(); ++k) {
    v += "  reg c" + std::to_string(k) + " = 1'b0;\n";
    add(design_map, VerilogName(p.clocks[k]), "c" + std::to_string(k));
  }
  for (std::size_t k = 0; k < p.compared.size(); ++k) {
    v += "  wire r" + std::to_string(k) + ", m" + std::to_string(k) + ";\n";
    add(design_map, VerilogName(p.compared[k]), "r" + std::to_string(k));
  }
  // The bench's levels on the inout pins, on the design's and on the model's: weaker than
  // any driver of either (the QZV7100's model drives its pins weakly), a weak level through a
  // resistive switch, which leaves it of medium strength.
  for (std::size_t j = 0; j < p.driven.size(); ++j) {
    const std::string d = "d" + std::to_string(j), k = std::to_string(p.driven[j]);
    v += "  reg " + d + " = 1'b" + std::to_string(p.cycles.front().inputs[p.inputs.size() + j]) + ";\n";
    v += "  wire w" + d + ";\n  assign (weak1, weak0) w" + d + " = " + d + ";\n";
    v += "  rnmos (r" + k + ", w" + d + ", 1'b1);\n  rnmos (m" + k + ", w" + d + ", 1'b1);\n";
  }
  for (const ModelPort& port : p.verilog_ports) {
    std::vector<std::string> signals;
    for (const std::string& member : port.members)
      signals.push_back(port.input ? InputSignal(p, member)
                                   : BenchSignal("m", static_cast<std::size_t>(IndexOf(p.compared, member))));
    std::string joined;
    for (const std::string& s : signals) joined += (joined.empty() ? "" : ", ") + s;
    add(model_map, port.text, port.bus ? "{" + joined + "}" : joined);
  }
  v += "  design_" + p.stem + " reference(" + design_map + ");\n";
  v += "  " + p.stem + " fitted(" + model_map + ");\n";
  std::string sample = "    $display(\"" + p.stem + " ";
  std::string args;
  for (const char* side : {"r", "m"}) {
    for (std::size_t k = 0; k < p.compared.size(); ++k) {
      sample += "%s";
      args += ", letter(" + std::string(side) + std::to_string(k) + ")";
    }
    if (side[0] == 'r') sample += " ";
  }
  sample += "\"" + args + ");\n";
  const std::string wait = "    #" + std::to_string(kSettleNs) + ";\n";
  v += "  initial begin\n" + wait;
  std::vector<int> state = p.cycles.front().inputs;
  for (const Cycle& c : p.cycles) {
    for (std::size_t k = 0; k < c.inputs.size(); ++k) {
      if (state[k] == c.inputs[k]) continue;
      state[k] = c.inputs[k];
      v += "    " + DataSignal(p, k) + " = 1'b" + std::to_string(state[k]) + ";\n" + wait;
    }
    v += sample;
    for (std::size_t k = 0; k < c.pulses.size(); ++k) {
      if (!c.pulses[k]) continue;
      const std::string ck = "c" + std::to_string(k);
      v += "    " + ck + " = 1'b1;\n" + wait + "    " + ck + " = 1'b0;\n" + wait;
    }
    v += sample;
  }
  return v + "  end\nendmodule\n";
}

// The VHDL bench's part for one fit: its signals (declarations), and its instance and
// process (statements); each sample writes a line "<stem> <model letters>".
inline void VhdlBench(const Prepared& p, const std::vector<ModelPort>& ports, std::string& declarations,
                      std::string& statements) {
  const std::string tag = "x_" + p.stem + "_";
  std::string map;
  for (std::size_t k = 0; k < p.inputs.size(); ++k)
    declarations += "  SIGNAL " + tag + "i" + std::to_string(k) + " : std_logic := '" +
                    std::to_string(p.cycles.front().inputs[k]) + "';\n";
  for (std::size_t k = 0; k < p.clocks.size(); ++k)
    declarations += "  SIGNAL " + tag + "c" + std::to_string(k) + " : std_logic := '0';\n";
  // An inout pin's signal is also driven by the bench's process, weakly ('H' or 'L').
  const auto weak = [](int level) { return level != 0 ? std::string("'H'") : std::string("'L'"); };
  for (std::size_t k = 0; k < p.compared.size(); ++k) {
    const auto j = std::find(p.driven.begin(), p.driven.end(), k);
    std::string initial;  // an inout pin's first weak level
    if (j != p.driven.end())
      initial =
          " := " +
          weak(p.cycles.front().inputs[p.inputs.size() + static_cast<std::size_t>(j - p.driven.begin())]);
    declarations += "  SIGNAL " + tag + "m" + std::to_string(k) + " : std_logic" + initial + ";\n";
  }
  for (const ModelPort& port : ports) {
    for (std::size_t e = 0; e < port.members.size(); ++e) {
      const std::string& member = port.members[e];
      const std::string formal =
          port.bus ? port.text + "(" + std::to_string(port.numbers[e]) + ")" : port.text;
      const std::string actual =
          port.input ? tag + InputSignal(p, member)
                     : tag + BenchSignal("m", static_cast<std::size_t>(IndexOf(p.compared, member)));
      map += (map.empty() ? "" : ", ") + formal + " => " + actual;
    }
  }
  statements += "  model_" + p.stem + ": ENTITY work." + p.stem + " PORT MAP (" + map + ");\n";
  statements += "  PROCESS\n    VARIABLE row : line;\n  BEGIN\n";
  const std::string wait = "    WAIT FOR " + std::to_string(kSettleNs) + " ns;\n";
  std::string sample = "    write(row, string'(\"" + p.stem + " \"));\n";
  for (std::size_t k = 0; k < p.compared.size(); ++k)
    sample += "    write(row, letter(" + tag + "m" + std::to_string(k) + "));\n";
  sample += "    writeline(output, row);\n";
  statements += wait;
  std::vector<int> state = p.cycles.front().inputs;
  for (const Cycle& c : p.cycles) {
    for (std::size_t k = 0; k < c.inputs.size(); ++k) {
      if (state[k] == c.inputs[k]) continue;
      state[k] = c.inputs[k];
      statements += k < p.inputs.size() ? "    " + tag + "i" + std::to_string(k) + " <= '" +
                                              std::to_string(state[k]) + "';\n" + wait
                                        : "    " + tag + "m" + std::to_string(p.driven[k - p.inputs.size()]) +
                                              " <= " + weak(state[k]) + ";\n" + wait;
    }
    statements += sample;
    for (std::size_t k = 0; k < c.pulses.size(); ++k) {
      if (!c.pulses[k]) continue;
      const std::string ck = tag + "c" + std::to_string(k);
      statements += "    " + ck + " <= '1';\n" + wait + "    " + ck + " <= '0';\n" + wait;
    }
    statements += sample;
  }
  statements += "    WAIT;\n  END PROCESS;\n";
}

// The sample lines of one fit in a simulator's output (the words after "<stem> ").
inline std::vector<std::string> LinesOf(const std::string& out, const std::string& stem) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(stem + " ", 0) == 0) lines.push_back(line.substr(stem.size() + 1));
  return lines;
}

// Compares the model's letters with the design's where the design's are known; the first
// difference, or empty.
inline std::string Difference(const Prepared& p, const std::vector<std::string>& design,
                              const std::vector<std::string>& model, std::size_t& compared) {
  const std::size_t expected = 2 * p.cycles.size();
  if (design.size() != expected || model.size() != expected)
    return "the benches printed " + std::to_string(design.size()) + " and " + std::to_string(model.size()) +
           " samples, not " + std::to_string(expected);
  for (std::size_t n = 0; n < expected; ++n) {
    for (std::size_t k = 0; k < p.compared.size(); ++k) {
      const char want = k < design[n].size() ? design[n][k] : '?';
      const char got = k < model[n].size() ? model[n][k] : '?';
      if (want == 'X') continue;
      ++compared;
      if (want != got)
        return "cycle " + std::to_string(n / 2 + 1) + (n % 2 == 0 ? " before" : " after") +
               " the clock: " + p.compared[k] + " is " + want + " in the design, " + got + " in the model";
    }
  }
  return "";
}

// The first sample where the Verilog model's letters are not the VHDL model's, or empty.
inline std::string ModelsDiffer(const Prepared& p, const std::vector<std::string>& verilog,
                                const std::vector<std::string>& vhdl) {
  for (std::size_t n = 0; n < verilog.size() && n < vhdl.size(); ++n) {
    for (std::size_t k = 0; k < p.compared.size(); ++k) {
      const char v = k < verilog[n].size() ? verilog[n][k] : '?';
      const char h = k < vhdl[n].size() ? vhdl[n][k] : '?';
      if (v != h)
        return "cycle " + std::to_string(n / 2 + 1) + (n % 2 == 0 ? " before" : " after") +
               " the clock: " + p.compared[k] + " is " + v + " in the Verilog model, " + h +
               " in the VHDL model";
    }
  }
  return "";
}

inline const char* kVhdlLetter =
    "  FUNCTION letter(s : std_logic) RETURN character IS\n  BEGIN\n    CASE s IS\n"
    "      WHEN '1' | 'H' => RETURN 'H';\n      WHEN '0' | 'L' => RETURN 'L';\n"
    "      WHEN 'Z' => RETURN 'Z';\n      WHEN OTHERS => RETURN 'X';\n    END CASE;\n  END letter;\n";

// The Verilog run: every design, model and bench in one source, one iverilog (a bench per
// fit as a root) and one vvp. Fills each verdict's Verilog part and the design's letters;
// false when the run itself failed (the reason in every verdict).
inline bool VerilogRun(const std::vector<FittedModel>& fits, const std::vector<Prepared>& prepared,
                       const fs::path& dir, std::vector<Verdict>& verdicts,
                       std::vector<std::vector<std::string>>& design_letters,
                       std::vector<std::vector<std::string>>& verilog_letters) {
  std::string source;
  std::vector<std::string> words = {"-o", "all.vvp"};
  for (std::size_t n = 0; n < fits.size(); ++n) {
    if (!prepared[n].problem.empty()) continue;
    source += "`timescale 1ns / 1ns\n" + prepared[n].design + fits[n].vo + "\n`timescale 1ns / 1ns\n" +
              VerilogBench(prepared[n]);
    words.push_back("-s");
    words.push_back("bench_" + fits[n].stem);
  }
  std::ofstream(dir / "all.v") << source;
  words.push_back("all.v");
  // The synthesis kit's cells (the QZV71xx models) and the QZV7100's primitives.
  std::vector<std::string> libraries;
  for (const auto& entry : fs::directory_iterator(fs::path(DROM_SHARED_DIR) / "verilog"))
    if (entry.path().extension() == ".v") libraries.push_back(entry.path().string());
  std::sort(libraries.begin(), libraries.end());
  words.insert(words.end(), libraries.begin(), libraries.end());
  std::string failure, out;
  const test_support::ProgramRun built =
      test_support::run_captured_in(dir, test_support::checker_path("iverilog"), words, dir);
  if (built.status != 0) {
    failure = "iverilog: " + built.out + built.err;
  } else {
    const test_support::ProgramRun ran =
        test_support::run_captured_in(dir, test_support::checker_path("vvp"), {"-n", "all.vvp"}, dir);
    out = ran.out;
    if (ran.status != 0) failure = "vvp: " + ran.out + ran.err;
  }
  for (std::size_t n = 0; n < fits.size(); ++n) {
    if (!prepared[n].problem.empty()) continue;
    if (!failure.empty()) {
      verdicts[n].verilog = verdicts[n].vhdl = failure;
      continue;
    }
    std::vector<std::string>& model_letters = verilog_letters[n];
    for (const std::string& line : LinesOf(out, fits[n].stem)) {
      const std::size_t blank = line.find(' ');
      design_letters[n].push_back(line.substr(0, blank));
      model_letters.push_back(blank == std::string::npos ? "" : line.substr(blank + 1));
    }
    verdicts[n].verilog =
        Difference(prepared[n], design_letters[n], model_letters, verdicts[n].verilog_compared);
  }
  return failure.empty();
}

// The VHDL run: the cell library, the models (all in one analysis; one by one when that
// fails, to tell which), one bench entity over the models ghdl took, elaborated and run
// once. Fills each verdict's VHDL part against the design's letters of the Verilog run.
inline void VhdlRun(const std::vector<FittedModel>& fits, const std::vector<Prepared>& prepared,
                    const fs::path& dir, std::vector<Verdict>& verdicts,
                    const std::vector<std::vector<std::string>>& design_letters,
                    const std::vector<std::vector<std::string>>& verilog_letters) {
  const std::string ghdl = test_support::checker_path("ghdl");
  const auto run = [&](std::vector<std::string> words) {
    return test_support::run_captured_in(dir, ghdl, words, dir);
  };
  const test_support::ProgramRun cells =
      run({"-a", "--work=qrnl_vtl", std::string(DROM_SHARED_DIR) + "/vhdl/qrnl_vtl.vhd"});
  std::vector<std::size_t> models;
  std::vector<std::string> together = {"-a", "-P."};
  for (std::size_t n = 0; n < fits.size(); ++n) {
    if (!verdicts[n].vhdl.empty() || fits[n].vho.empty()) continue;
    if (cells.status != 0) {
      verdicts[n].vhdl = "ghdl cannot analyse qrnl_vtl: " + cells.out + cells.err;
      continue;
    }
    std::ofstream(dir / (fits[n].stem + ".vho")) << fits[n].vho;
    models.push_back(n);
    together.push_back(fits[n].stem + ".vho");
  }
  if (models.empty()) return;
  if (run(together).status != 0) {
    for (const std::size_t n : models) {
      const test_support::ProgramRun alone = run({"-a", "-P.", fits[n].stem + ".vho"});
      if (alone.status != 0) verdicts[n].vhdl = "ghdl cannot analyse the model: " + alone.out + alone.err;
    }
  }
  std::string declarations, statements;
  std::vector<std::size_t> benched;
  for (const std::size_t n : models) {
    if (!verdicts[n].vhdl.empty()) continue;
    const std::vector<ModelPort> ports = VhdlPorts(fits[n].vho, fits[n].stem);
    std::string problem = ports.empty() ? "the VHDL model declares no ports\n" : "";
    for (const ModelPort& port : ports)
      for (const std::string& member : port.members)
        if (port.input ? IndexOf(prepared[n].inputs, member) < 0 && IndexOf(prepared[n].clocks, member) < 0
                       : IndexOf(prepared[n].compared, member) < 0)
          problem += "the VHDL model's port " + member + " is none of the Verilog model's\n";
    if (!problem.empty()) {
      verdicts[n].vhdl = problem;
      continue;
    }
    VhdlBench(prepared[n], ports, declarations, statements);
    benched.push_back(n);
  }
  if (benched.empty()) return;
  std::ofstream(dir / "bench.vhd")
      << "LIBRARY IEEE;\nUSE IEEE.std_logic_1164.all;\nUSE std.textio.all;\n\nENTITY bench IS\nEND bench;\n\n"
      << "ARCHITECTURE run OF bench IS\n"
      << kVhdlLetter << declarations << "BEGIN\n"
      << statements << "END run;\n";
  std::string out, failure;
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"-a", "-P.", "bench.vhd"}, {"--elab-run", "-P.", "bench"}}) {
    const test_support::ProgramRun step = run(words);
    out = step.out;
    if (step.status != 0) {
      failure = "ghdl " + words[0] + ": " + step.out + step.err;
      break;
    }
  }
  for (const std::size_t n : benched) {
    if (!failure.empty()) {
      verdicts[n].vhdl = failure;
      continue;
    }
    const std::vector<std::string> letters = LinesOf(out, fits[n].stem);
    verdicts[n].vhdl = Difference(prepared[n], design_letters[n], letters, verdicts[n].vhdl_compared);
    if (verdicts[n].verilog.empty() && verdicts[n].vhdl.empty())
      verdicts[n].verilog = ModelsDiffer(prepared[n], verilog_letters[n], letters);
  }
}

// Simulates every fit's models against its design in `dir` (`cycles` cycles of vectors
// drawn from `seed` and the fit's position); one verdict per fit, in order.
inline std::vector<Verdict> CoSimulate(const std::vector<FittedModel>& fits, const fs::path& dir,
                                       int cycles = 60, unsigned seed = 20270315) {
  std::vector<Verdict> verdicts;
  std::vector<Prepared> prepared;
  for (std::size_t n = 0; n < fits.size(); ++n) {
    prepared.push_back(Prepare(fits[n], cycles, seed + static_cast<unsigned>(n)));
    verdicts.push_back({fits[n].stem, prepared.back().problem, prepared.back().problem, 0, 0});
  }
  const bool vhdl =
      std::any_of(fits.begin(), fits.end(), [](const FittedModel& f) { return !f.vho.empty(); });
  if (!test_support::have_checker("iverilog") || !test_support::have_checker("vvp") ||
      (vhdl && !test_support::have_checker("ghdl"))) {
    for (Verdict& v : verdicts) v.verilog = v.vhdl = "iverilog, vvp or ghdl is not installed";
    return verdicts;
  }
  fs::create_directories(dir);
  std::vector<std::vector<std::string>> design_letters(fits.size()), verilog_letters(fits.size());
  if (VerilogRun(fits, prepared, dir, verdicts, design_letters, verilog_letters) && vhdl)
    VhdlRun(fits, prepared, dir, verdicts, design_letters, verilog_letters);
  return verdicts;
}

}  // namespace drom::cpld::model_cosim
