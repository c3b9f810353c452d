#pragma once
// A simulation model a real fitting run wrote (Verilog in iverilog with the cell library the
// build installs, or VHDL in ghdl), against tvax: driven by the same random vectors as the
// ".si" of the design compiled for the device (drom -ja), every pin letter tvax determines
// is the model's. Registers power up unknown in tvax and at 0 in the cell libraries, so
// tvax's X letters are not compared; an active-low pin ("!v") is compared as its signal's
// value, which tvax shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/vector_bench.hpp"

namespace drom::test_support {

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

// The vectors and the letters tvax writes for the compared pins ("ran" false, with a test
// failure, when tvax gave no line per vector).
struct TvaxLetters {
  bool ran = false;
  std::vector<SimVector> vectors;
  std::vector<std::string> letters;
};

// `count` random vectors written into `name`.si in `dir` (`header` is the source's header
// statements on one line: the ".si" starts with them) and simulated by tvax on `name`'s
// compiled design. tvax names an active-low pin by its signal, and its column holds the
// signal's value.
inline TvaxLetters tvax_letters(const std::filesystem::path& dir, const std::string& name,
                                const std::string& header, const DrivenModel& d, std::mt19937& random,
                                int count = 120) {
  const std::filesystem::path shared = DROM_SHARED_DIR;
  TvaxLetters result;
  result.vectors = random_vectors(random, count, d.inputs.size(), d.first);
  const auto signal_of = [](const std::string& pin) { return pin.front() == '!' ? pin.substr(1) : pin; };
  std::vector<std::string> inputs;
  for (const std::string& i : d.inputs) inputs.push_back(signal_of(i));
  std::vector<std::string> signals;
  for (const std::string& o : d.outputs) signals.push_back(signal_of(o));
  std::ofstream(dir / (name + ".si")) << si_text(header, d.clock, inputs, signals, result.vectors);
  const ProgramRun simulated = run_captured_in(dir, (shared / "tvax").string(),
                                               {"-lu", (shared / "drom.dl").string(), name}, dir / "tools");
  result.letters = wo_outputs(read_text(dir / (name + ".wo")), d.outputs.size());
  EXPECT_EQ(result.letters.size(), result.vectors.size()) << simulated.out << simulated.err;
  result.ran = result.letters.size() == result.vectors.size();
  return result;
}

// What a model printed under its bench: a letter line per vector when it ran, and the
// simulator's whole output (for its warnings).
struct BenchRun {
  bool ran = false;
  std::vector<std::string> letters;
  std::string out;
};

// The Verilog model in `model_file` (module `module`) with the cell files `library` under
// the bench of `vectors`, in iverilog and vvp run in `dir`. Failures are test failures.
inline BenchRun run_verilog_bench(const std::filesystem::path& dir, const std::string& module,
                                  const std::string& model_file, const std::vector<std::string>& library,
                                  const DrivenModel& d, const std::vector<SimVector>& vectors) {
  BenchRun result;
  const std::string model = read_text(dir / model_file);
  std::ofstream(dir / "tb.v") << model_bench(module, model_ports(model), d.clock, d.inputs, d.outputs,
                                             vectors);
  std::vector<std::string> words = {"-o", "tb.vvp", "tb.v", model_file};
  words.insert(words.end(), library.begin(), library.end());
  const ProgramRun built = run_captured_in(dir, checker_path("iverilog"), words, dir / "tools");
  EXPECT_EQ(built.status, 0) << built.out << built.err << model;
  if (built.status != 0) return result;
  const ProgramRun ran = run_captured_in(dir, checker_path("vvp"), {"-n", "tb.vvp"}, dir / "tools");
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  result.out = ran.out + ran.err;
  result.letters = bench_letters(ran.out, d.outputs.size());
  EXPECT_EQ(result.letters.size(), vectors.size()) << ran.out;
  result.ran = result.letters.size() == vectors.size();
  return result;
}

// The VHDL model in `model_file` (entity `entity`) under the VHDL bench of `vectors`, in
// ghdl run in `dir` with the cell library qrnl_vtl the build installs. Failures are test
// failures.
inline BenchRun run_vhdl_bench(const std::filesystem::path& dir, const std::string& entity,
                               const std::string& model_file, const DrivenModel& d,
                               const std::vector<SimVector>& vectors) {
  const std::filesystem::path shared = DROM_SHARED_DIR;
  BenchRun result;
  const std::string model = read_text(dir / model_file);
  std::ofstream(dir / "tb.vhd") << vhdl_model_bench(entity, vhdl_entity_ports(model, entity), d.clock,
                                                    d.inputs, d.outputs, vectors);
  const std::string ghdl = checker_path("ghdl");
  const std::vector<std::vector<std::string>> steps = {
      {"-a", "--work=qrnl_vtl", (shared / "vhdl" / "qrnl_vtl.vhd").string()},
      {"-a", "-P.", model_file, "tb.vhd"},
      {"-e", "-P.", "tb"},
      {"-r", "-P.", "tb"}};
  for (const std::vector<std::string>& words : steps) {
    const ProgramRun run = run_captured_in(dir, ghdl, words, dir / "tools");
    EXPECT_EQ(run.status, 0) << "ghdl " << words[0] << "\n" << run.out << run.err << model;
    if (run.status != 0) return result;
    result.out = run.out + run.err;
  }
  result.letters = bench_letters(result.out, d.outputs.size());
  EXPECT_EQ(result.letters.size(), vectors.size()) << result.out;
  result.ran = result.letters.size() == vectors.size();
  return result;
}

// The model's letters against tvax's (see expect_letters_agree); tvax must determine at
// least the driven model's tenths of them.
inline void expect_agrees_with_tvax(const TvaxLetters& tvax, const BenchRun& model, const DrivenModel& d,
                                    const std::string& context) {
  if (!tvax.ran || !model.ran) return;
  const std::size_t determined = expect_letters_agree(tvax.letters, model.letters, context);
  EXPECT_GT(determined * 10,
            tvax.vectors.size() * d.outputs.size() * static_cast<std::size_t>(d.known_tenths))
      << "tvax left too many letters unknown";
}

// Compares the model `name`.vt in `dir` (with every primitive of the shared directory's
// verilog folder) with tvax on `name`'s compiled design. Failures are test failures;
// returns false when iverilog is not installed.
inline bool expect_model_agrees_with_tvax(const std::filesystem::path& dir, const std::string& name,
                                          const std::string& header, const DrivenModel& d,
                                          std::mt19937& random) {
  if (!have_checker("iverilog") || !have_checker("vvp")) return false;
  const std::filesystem::path shared = DROM_SHARED_DIR;
  EXPECT_NE(read_text(dir / (name + ".vt")).find("\nmodule " + name + " ("), std::string::npos);
  const TvaxLetters tvax = tvax_letters(dir, name, header, d, random);
  if (!tvax.ran) return true;
  std::vector<std::string> library;
  for (const auto& entry : std::filesystem::directory_iterator(shared / "verilog"))
    library.push_back(entry.path().string());
  const BenchRun model = run_verilog_bench(dir, name, name + ".vt", library, d, tvax.vectors);
  expect_agrees_with_tvax(tvax, model, d, read_text(dir / (name + ".vt")));
  return true;
}

}  // namespace drom::test_support
