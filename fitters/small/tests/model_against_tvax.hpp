#pragma once
// The Verilog model a real fitting run wrote, with the primitives the build installs, in
// iverilog against tvax: driven by the same random vectors as the ".si" of the design
// compiled for the device (drom -ja), every pin letter tvax determines is the model's.
// Registers power up unknown in tvax and at 0 in the primitives, so tvax's X letters are
// not compared; an active-low pin ("!v") is compared as its signal's value, which tvax
// shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/vector_bench.hpp"

namespace drom::small::testing {

// How a fitted design is driven: its clock ("" for none), the inputs the vectors set, the
// pins compared, the first vector (it makes the registers known to tvax), and the tenths of
// the compared letters tvax must determine (a counter without a reset stays unknown).
struct DrivenModel {
  std::string clock;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
  std::vector<int> first;
  int known_tenths = 9;
};

// Compares the model `name`.vt in `dir` with tvax on `name`'s compiled design; `header` is
// the source's header statements on one line (the ".si" starts with them). Failures are
// test failures; returns false when iverilog is not installed.
inline bool expect_model_agrees_with_tvax(const std::filesystem::path& dir, const std::string& name,
                                          const std::string& header, const DrivenModel& d,
                                          std::mt19937& random) {
  namespace fs = std::filesystem;
  if (!test_support::have_checker("iverilog") || !test_support::have_checker("vvp")) return false;
  const fs::path shared = DROM_SHARED_DIR;
  const std::string model = test_support::read_text(dir / (name + ".vt"));
  EXPECT_NE(model.find("\nmodule " + name + " ("), std::string::npos) << model;

  // tvax on the design compiled for the device; it names an active-low pin by its signal,
  // and its column holds the signal's value: the bench drives such an input pin ("!a")
  // with the complement.
  const std::vector<test_support::SimVector> vectors =
      test_support::random_vectors(random, 120, d.inputs.size(), d.first);
  const auto signal_of = [](const std::string& pin) { return pin.front() == '!' ? pin.substr(1) : pin; };
  std::vector<std::string> inputs;
  for (const std::string& i : d.inputs) inputs.push_back(signal_of(i));
  std::vector<std::string> signals;
  for (const std::string& o : d.outputs) signals.push_back(signal_of(o));
  std::ofstream(dir / (name + ".si")) << test_support::si_text(header, d.clock, inputs, signals, vectors);
  const test_support::ProgramRun simulated = test_support::run_captured_in(
      dir, (shared / "tvax").string(), {"-lu", (shared / "drom.dl").string(), name}, dir / "tools");
  const std::vector<std::string> ours =
      test_support::wo_outputs(test_support::read_text(dir / (name + ".wo")), d.outputs.size());
  EXPECT_EQ(ours.size(), vectors.size()) << simulated.out << simulated.err;
  if (ours.size() != vectors.size()) return true;

  // iverilog on the model the run wrote.
  std::ofstream(dir / "tb.v") << test_support::model_bench(name, test_support::model_ports(model), d.clock,
                                                           d.inputs, d.outputs, vectors);
  std::string sources = "tb.v " + name + ".vt";
  for (const auto& entry : fs::directory_iterator(shared / "verilog")) sources += " " + entry.path().string();
  const test_support::ProgramRun built =
      test_support::run_captured_in(dir, "/bin/sh", {"-c", "iverilog -o tb.vvp " + sources}, dir / "tools");
  EXPECT_EQ(built.status, 0) << built.out << built.err << model;
  if (built.status != 0) return true;
  const test_support::ProgramRun ran =
      test_support::run_captured_in(dir, "/bin/sh", {"-c", "vvp -n tb.vvp"}, dir / "tools");
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  const std::vector<std::string> theirs = test_support::bench_letters(ran.out, d.outputs.size());
  EXPECT_EQ(theirs.size(), vectors.size()) << ran.out;
  if (theirs.size() != vectors.size()) return true;

  const std::size_t determined = test_support::expect_letters_agree(ours, theirs, model);
  EXPECT_GT(determined * 10, vectors.size() * d.outputs.size() * static_cast<std::size_t>(d.known_tenths))
      << "tvax left too many letters unknown";
  return true;
}

}  // namespace drom::small::testing
