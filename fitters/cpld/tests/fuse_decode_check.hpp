#pragma once
// Test support: a fitted QZV71xx device compared with its design in one call. The ".tt2" is
// read through the kit and cut at its registers (equiv_support.hpp); the ".jed" (read by
// jedec_reader.hpp) and the ".pin" file go through the fuse decoder; berkeley-abc's cec
// compares the two sets of functions (design outputs, and per register its next state, clock,
// reset, set and output enable). A pin the device drives without a signal in the ".pin" file
// must have an enable of 0. Both sides are written as BLIF networks (one gate per operator,
// the design's node columns as nets), so designs of any width compare.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/tests/equiv_support.hpp"
#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "tests/support/jedec_reader.hpp"

namespace drom::cpld::fuse_decoder {

struct DecodeResult {
  int verdict = 1;  // 0 equivalent, 1 not (or not comparable), 77 berkeley-abc missing
  std::string diagnostic;
};

inline const PackageData* PackageOf(const DeviceModel& model, const std::string& name) {
  for (const PackageData& p : model.package_data)
    if (equiv_support::Upper(std::string(p.name)) == equiv_support::Upper(name)) return &p;
  return nullptr;
}

// The decoded device of `jed` and `pin` against the design `tt2` (texts); `scratch` takes
// berkeley-abc's files.
inline DecodeResult DecodeAndCompare(const DeviceModel& model, const std::string& package,
                                     const std::string& jed, const std::string& pin, const std::string& tt2,
                                     const std::filesystem::path& scratch) {
  using namespace equiv_support;
  DecodeResult r;
  const BuildFuses* build = BuildOf(model.number);
  const PackageData* pkg = PackageOf(model, package);
  const test_support::JedecFile file = test_support::parse_jedec(jed);
  if (build == nullptr || pkg == nullptr || !file.error.empty() ||
      file.fuses.size() != static_cast<std::size_t>(build->fuse_count)) {
    r.diagnostic = "cannot decode: build " + std::string(model.number) + ", package " + package +
                   ", JEDEC: " + file.error + "\n";
    return r;
  }
  std::ostringstream console;
  CpldRun run(model, console);
  fitkit::FctPtr fct;
  if (fitkit::Tt2Read(run.kit, tt2, fct) != 1 || !fct) {
    r.diagnostic = "cannot read the design: " + console.str();
    return r;
  }
  const auto gates = GatesOf(*fct);
  const std::vector<PinLine> pin_lines = ReadPinFile(pin);
  const auto gate_named = [&](const std::string& n) -> std::string {
    for (const auto& [key, kind_gate] : gates) {
      const fitkit::Gate& g = *kind_gate.second;
      if (key == n || Upper(g.out) == n || Upper(g.outZ) == n || Upper(g.outBar) == n) return key;
    }
    return {};
  };
  // A register that the ".pin" file does not name but an output that only passes its output
  // on (y = R.Q or y = !R.Q) sits at that output's pin; when the output inverts, the device
  // stores the register's complement.
  std::set<std::string> named;
  for (const PinLine& p : pin_lines) named.insert(gate_named(Upper(p.name)));
  std::map<std::string, std::string> carried;  // output -> register
  std::set<std::string> pushed;
  for (const auto& sf : fct->Eqs) {
    const fitkit::Var* var = fitkit::FctVarById(*fct, sf->Id);
    if (var == nullptr || !sf->On) continue;
    Fn f = FromTree(*fct, sf->On.get());
    bool inverted = var->polarity == -1;
    while (f.op == '!' || ((f.op == '*' || f.op == '+') && f.sons.size() == 1)) {
      inverted = inverted != (f.op == '!');
      Fn son = f.sons.front();
      f = std::move(son);
    }
    const std::string key = f.op == 'I' ? gate_named(f.column) : std::string();
    if (key.empty() || named.count(key) != 0 || Upper(gates.at(key).second->out) != f.column) continue;
    carried[Upper(var->name)] = key;
    if (inverted) pushed.insert(key);
  }
  Naming naming;
  naming.gate_of = [&](const std::string& name) -> std::string {
    const std::string n = Upper(name);
    const auto it = carried.find(n);
    return it != carried.end() ? it->second : gate_named(n);
  };
  naming.column = [&](const std::string& name) -> Fn {
    const std::string n = Upper(name);
    if (const auto it = carried.find(n); it != carried.end()) return Column("CUT_Q_" + it->second);
    for (const auto& [key, kind_gate] : gates) {
      const fitkit::Gate& g = *kind_gate.second;
      if (!g.outZ.empty() && Upper(g.outZ) == n && Upper(g.out) != n) return Column("CUT_Z_" + key);
      // The pin of a register with an output enable reads the pad, not the stored value: the
      // pin shows the outside level while the output is off. A DROM register with ".oe"
      // names no high-impedance output, only the enable.
      if (key == n && (!g.outZ.empty() || !g.oe.empty()) && Upper(g.out) != n &&
          Upper(g.outZ) != Upper(g.out))
        return Column("CUT_Z_" + key);
      if (Upper(g.out) == n || key == n) return Column("CUT_Q_" + key);
      if (Upper(g.outBar) == n) return Not(Column("CUT_Q_" + key));
    }
    return Column(n);
  };
  FuseDecoder decoder(*build, model, *pkg, file.fuses, pin_lines, naming);
  std::map<std::string, Fn> decoded = decoder.Outputs();

  CutFunctions ref = CutFunctionsOf(*fct, FrameOf(*fct), pushed);
  std::set<std::string> nodes;
  for (const auto& [name, f] : ref.outputs)
    if (std::find(ref.ilb.begin(), ref.ilb.end(), name) != ref.ilb.end()) nodes.insert(name);
  std::vector<std::pair<std::string, Fn>> mine;
  for (const auto& [name, f] : ref.outputs) {
    if (nodes.count(name) != 0) continue;
    const auto it = decoded.find(name);
    if (it == decoded.end()) {
      r.diagnostic += name + " is not decoded\n";
      continue;
    }
    mine.emplace_back(name, it->second);
  }
  for (const auto& [name, f] : decoded)
    if (name.starts_with("FREEPIN_")) {
      mine.emplace_back(name, f);
      ref.outputs.emplace_back(name, Constant(false));
    }
  // Both networks read the union of the columns either reads (a column only one reads is a
  // free input of the other, which then does not depend on it).
  std::set<std::string> inputs(ref.ilb.begin(), ref.ilb.end());
  for (const auto& [name, f] : mine) Support(f, inputs);
  r.diagnostic += "reference:\n";
  for (const auto& [name, f] : ref.outputs) r.diagnostic += "  " + name + " = " + FnText(f) + "\n";
  r.diagnostic += "decoded:\n";
  for (const auto& [name, f] : mine) r.diagnostic += "  " + name + " = " + FnText(f) + "\n";
  if (r.diagnostic.find("is not decoded") != std::string::npos) return r;
  std::filesystem::create_directories(scratch);
  r.verdict =
      SameBlif(FunctionsBlif(inputs, ref.outputs, nodes), FunctionsBlif(inputs, mine, nodes), scratch);
  return r;
}

}  // namespace drom::cpld::fuse_decoder
