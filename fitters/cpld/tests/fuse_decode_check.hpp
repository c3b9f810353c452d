#pragma once
// Test support: a fitted QZV71xx device compared with its design in one call. The ".tt2" is
// read through the kit and cut at its registers (equiv_support.hpp); the ".jed" (read by
// jedec_reader.hpp) and the ".pin" file go through the fuse decoder; berkeley-abc's cec
// compares the two sets of functions (design outputs, and per register its next state, clock,
// reset, set and output enable) as two multi-level networks, so that designs of any width
// compare. A pin the device drives without a signal in the ".pin" file must have an enable
// of 0.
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
#include "tests/support/pla_abc.hpp"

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
  Naming naming;
  naming.gate_of = [&](const std::string& name) -> std::string {
    const std::string n = Upper(name);
    for (const auto& [key, kind_gate] : gates) {
      const fitkit::Gate& g = *kind_gate.second;
      if (key == n || Upper(g.out) == n || Upper(g.outZ) == n || Upper(g.outBar) == n) return key;
    }
    return {};
  };
  naming.column = [&](const std::string& name) -> Fn {
    const std::string n = Upper(name);
    for (const auto& [key, kind_gate] : gates) {
      const fitkit::Gate& g = *kind_gate.second;
      if (!g.outZ.empty() && Upper(g.outZ) == n && Upper(g.out) != n) return Column("CUT_Z_" + key);
      if (Upper(g.out) == n || key == n) return Column("CUT_Q_" + key);
      if (Upper(g.outBar) == n) return Not(Column("CUT_Q_" + key));
    }
    return Column(n);
  };
  FuseDecoder decoder(*build, model, *pkg, file.fuses, ReadPinFile(pin), naming);
  std::map<std::string, Fn> decoded = decoder.Outputs();

  CutFunctions ref = CutFunctionsOf(*fct, FrameOf(*fct), {});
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
  std::vector<std::string> ilb;
  for (const std::string& c : ref.ilb)
    if (nodes.count(c) == 0) ilb.push_back(c);
  for (const auto& [name, f] : mine) {
    std::set<std::string> support;
    Support(f, support);
    for (const std::string& c : support)
      if (std::find(ilb.begin(), ilb.end(), c) == ilb.end()) ilb.push_back(c), ref.ilb.push_back(c);
  }
  const std::string reference = FunctionsBlif(ref.ilb, ref.outputs);
  const std::string device = FunctionsBlif(ilb, mine);
  r.diagnostic += "reference:\n" + reference + "decoded:\n" + device;
  if (r.diagnostic.find("is not decoded") != std::string::npos) return r;
  std::filesystem::create_directories(scratch);
  const std::filesystem::path a = scratch / "decode_reference.blif", b = scratch / "decode_device.blif";
  std::ofstream(a) << reference;
  std::ofstream(b) << device;
  r.verdict = test_support::abc_equivalent(a, b, scratch);
  std::filesystem::remove(a);
  std::filesystem::remove(b);
  return r;
}

}  // namespace drom::cpld::fuse_decoder
