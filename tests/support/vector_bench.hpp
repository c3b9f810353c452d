#pragma once
// Test support for the differential tests against iverilog: random vectors over a
// design's inputs, the simulation input ".si" that drives tvax with them, the letters tvax
// writes for the compared outputs in its waveform file ".wo", and whether an outside
// program is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/checkers.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::test_support {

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

// The ports of the first module of a Verilog model: the names of its "input" lines and of
// its "output" and "inout" lines, which follow the port list (on the module line or on lines
// of their own) and end at the first other statement.
struct ModelPorts {
  std::vector<std::string> inputs;
  std::vector<std::string> others;
};
inline ModelPorts model_ports(const std::string& model) {
  ModelPorts ports;
  std::istringstream lines(model.substr(model.find("\nmodule ") + 1));
  std::string line;
  while (std::getline(lines, line) && line.find(';') == std::string::npos) {
  }  // the module line and the port list
  for (; std::getline(lines, line);) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword != "input" && keyword != "output" && keyword != "inout") break;
    for (std::string w; words >> w;) {
      while (!w.empty() && (w.back() == ',' || w.back() == ';')) w.pop_back();
      if (!w.empty()) (keyword == "input" ? ports.inputs : ports.others).push_back(w);
    }
  }
  return ports;
}

// A test bench for a model: its input ports are registers of the bench, 0 at the start,
// its other ports wires; each vector sets `inputs` ("!a" an active-low pin, driven with the
// complement of the vector's value), pulses `clock` (when there is one) for a clocked
// vector and writes a line of the `outputs`' letters (H, L, Z, X; "!v" an active-low pin,
// whose letter is the complement of the pin's).
inline std::string model_bench(const std::string& module, const ModelPorts& ports, const std::string& clock,
                               const std::vector<std::string>& inputs,
                               const std::vector<std::string>& outputs,
                               const std::vector<SimVector>& vectors) {
  std::string v = "`timescale 1ns / 1ns\nmodule tb;\n";
  std::string connections;
  for (const std::string& p : ports.inputs) v += "  reg " + p + ";\n";
  for (const std::string& p : ports.others) v += "  wire " + p + ";\n";
  for (const auto* list : {&ports.inputs, &ports.others})
    for (const std::string& p : *list) connections += (connections.empty() ? "." : ", .") + p + "(" + p + ")";
  v += "  " + module + " dut(" + connections + ");\n  initial begin\n";
  for (const std::string& p : ports.inputs) v += "    " + p + " = 0;\n";
  for (const SimVector& vec : vectors) {
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      const bool low = inputs[k].front() == '!';
      const int level = low ? 1 - vec.inputs[k] : vec.inputs[k];
      v += "    " + (low ? inputs[k].substr(1) : inputs[k]) + " = " + std::to_string(level) + ";\n";
    }
    v += "    #200;\n";
    if (vec.clocked && !clock.empty())
      v += "    " + clock + " = 1;\n    #200;\n    " + clock + " = 0;\n    #200;\n";
    for (const std::string& output : outputs) {
      const bool low = output.front() == '!';
      const std::string o = low ? output.substr(1) : output;
      v += "    $write(\"%s\", " + o + " === 1'b1 ? \"" + (low ? "L" : "H") + "\" : " + o + " === 1'b0 ? \"" +
           (low ? "H" : "L") + "\" : " + o + " === 1'bz ? \"Z\" : \"X\");\n";
    }
    v += "    $write(\"\\n\");\n";
  }
  return v + "  end\nendmodule\n";
}

// The ports of a VHDL entity: the names declared "in", and those declared "out" or "inout",
// one port a line as "name : mode type".
inline ModelPorts vhdl_entity_ports(const std::string& model, const std::string& entity) {
  ModelPorts ports;
  const std::size_t start = model.find("ENTITY " + entity + " IS");
  const std::size_t end = model.find("END " + entity + ";", start);
  if (start == std::string::npos || end == std::string::npos) return ports;
  std::istringstream lines(model.substr(start, end - start));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, colon, mode;
    words >> name >> colon >> mode;
    if (name == "PORT" || colon != ":") continue;
    if (mode == "in") ports.inputs.push_back(name);
    if (mode == "out" || mode == "inout") ports.others.push_back(name);
  }
  return ports;
}

// The VHDL form of model_bench (entity tb): the same vectors, waits, clock pulses and
// letter lines, the model bound as work.`entity`.
inline std::string vhdl_model_bench(const std::string& entity, const ModelPorts& ports,
                                    const std::string& clock, const std::vector<std::string>& inputs,
                                    const std::vector<std::string>& outputs,
                                    const std::vector<SimVector>& vectors) {
  std::string v =
      "LIBRARY IEEE;\nUSE IEEE.std_logic_1164.all;\nUSE std.textio.all;\n\nENTITY tb IS\nEND tb;\n\n"
      "ARCHITECTURE bench OF tb IS\n"
      "  FUNCTION letter(s : std_logic) RETURN character IS\n  BEGIN\n    CASE s IS\n"
      "      WHEN '1' | 'H' => RETURN 'H';\n      WHEN '0' | 'L' => RETURN 'L';\n"
      "      WHEN 'Z' => RETURN 'Z';\n      WHEN OTHERS => RETURN 'X';\n    END CASE;\n  END letter;\n"
      "  FUNCTION swapped(c : character) RETURN character IS\n  BEGIN\n"
      "    IF c = 'H' THEN RETURN 'L'; ELSIF c = 'L' THEN RETURN 'H'; END IF;\n    RETURN c;\n  END "
      "swapped;\n";
  std::string map;
  for (const std::string& p : ports.inputs) v += "  SIGNAL bench_" + p + " : std_logic := '0';\n";
  for (const std::string& p : ports.others) v += "  SIGNAL bench_" + p + " : std_logic;\n";
  for (const auto* list : {&ports.inputs, &ports.others})
    for (const std::string& p : *list) map += (map.empty() ? "" : ", ") + p + " => bench_" + p;
  v += "BEGIN\n  dut: ENTITY work." + entity + " PORT MAP (" + map +
       ");\n  PROCESS\n    VARIABLE row : line;\n  BEGIN\n";
  for (const SimVector& vec : vectors) {
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      const bool low = inputs[k].front() == '!';
      const int level = low ? 1 - vec.inputs[k] : vec.inputs[k];
      v += "    bench_" + (low ? inputs[k].substr(1) : inputs[k]) + " <= '" + std::to_string(level) + "';\n";
    }
    v += "    WAIT FOR 200 ns;\n";
    if (vec.clocked && !clock.empty())
      v += "    bench_" + clock + " <= '1';\n    WAIT FOR 200 ns;\n    bench_" + clock +
           " <= '0';\n    WAIT FOR 200 ns;\n";
    for (const std::string& output : outputs) {
      const bool low = output.front() == '!';
      const std::string o = "bench_" + (low ? output.substr(1) : output);
      v += low ? "    write(row, swapped(letter(" + o + ")));\n" : "    write(row, letter(" + o + "));\n";
    }
    v += "    writeline(output, row);\n";
  }
  return v + "    WAIT;\n  END PROCESS;\nEND bench;\n";
}

// The bench's lines of letters (those of `width` letters H, L, Z, X).
inline std::vector<std::string> bench_letters(const std::string& out, std::size_t width) {
  std::vector<std::string> rows;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.size() == width && line.find_first_not_of("HLZX") == std::string::npos) rows.push_back(line);
  return rows;
}

// Compares tvax's letters (`ours`) with a model's, vector by vector; where tvax gives X the
// model's letter is not compared. The first vector that differs is a test failure naming
// it, with `context`, and ends the comparison. Returns the count of letters tvax determined.
inline std::size_t expect_letters_agree(const std::vector<std::string>& ours,
                                        const std::vector<std::string>& theirs, const std::string& context) {
  std::size_t determined = 0;
  for (std::size_t n = 0; n < ours.size() && n < theirs.size(); ++n) {
    std::string expected = theirs[n];
    for (std::size_t k = 0; k < expected.size() && k < ours[n].size(); ++k) {
      if (ours[n][k] == 'X') expected[k] = 'X';
      determined += ours[n][k] == 'X' ? 0 : 1;
    }
    EXPECT_EQ(ours[n], expected) << "vector " << n + 1 << "\n" << context;
    if (ours[n] != expected) break;
  }
  return determined;
}

}  // namespace drom::test_support
