#pragma once
// Test support for the differential tests against iverilog: random vectors over a
// design's inputs, the simulation input ".si" that drives tvax with them, the letters tvax
// writes for the compared outputs in its waveform file ".wo", and whether an outside
// program is installed.
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace drom::test_support {

// Whether the program is found on PATH.
inline bool have_program(const char* program) {
  const std::string anywhere = std::filesystem::temp_directory_path().string();
  return run_captured("/bin/sh", {"-c", std::string("command -v ") + program}, anywhere).status == 0;
}

struct SimVector {
  bool clocked = false;
  std::vector<int> inputs;
};

// `count` random vectors over `inputs` inputs, about half of them clocked; the first is
// clocked and takes `first` when that is given (it makes registers known).
inline std::vector<SimVector> random_vectors(std::mt19937& random, int count, std::size_t inputs,
                                             const std::vector<int>& first = {}) {
  std::vector<SimVector> vectors;
  for (int n = 0; n < count; ++n) {
    SimVector vec;
    vec.clocked = n == 0 || random() % 2 == 0;
    for (std::size_t k = 0; k < inputs; ++k)
      vec.inputs.push_back(n == 0 && !first.empty() ? first[k] : static_cast<int>(random() % 2));
    vectors.push_back(vec);
  }
  return vectors;
}

// The simulation input: the header items, ORDER (the clock first when there is one, the
// inputs, the outputs), each vector's clock letter, inputs and "*" for every output.
inline std::string si_text(const std::string& header, const std::string& clock,
                           const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
                           const std::vector<SimVector>& vectors) {
  std::string si = header + "\nORDER: ";
  std::vector<std::string> columns;
  if (!clock.empty()) columns.push_back(clock);
  columns.insert(columns.end(), inputs.begin(), inputs.end());
  columns.insert(columns.end(), outputs.begin(), outputs.end());
  for (std::size_t i = 0; i < columns.size(); ++i) si += (i ? ", " : "") + columns[i];
  si += ";\nVECTORS:\n";
  for (const SimVector& vec : vectors) {
    if (!clock.empty()) si += vec.clocked ? "C " : "0 ";
    for (int bit : vec.inputs) si += std::to_string(bit);
    si += ' ';
    si.append(outputs.size(), '*');
    si += '\n';
  }
  return si;
}

// The letters of the compared outputs in each "#V" line of the waveform file: the last
// letters of the line, H and L for the logic values.
inline std::vector<std::string> wo_outputs(const std::string& wo, std::size_t count) {
  std::vector<std::string> rows;
  std::istringstream lines(wo);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#V ", 0) != 0) continue;
    std::string letters = line.substr(line.find(' ', 3) + 1);
    letters = letters.substr(letters.size() - count);
    for (char& c : letters) c = c == '0' ? 'L' : c == '1' ? 'H' : c;
    rows.push_back(letters);
  }
  return rows;
}

}  // namespace drom::test_support
