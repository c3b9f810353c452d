#pragma once
// Test helper: simulation of a VHDL model in ghdl against a Verilog reference in iverilog.
// The VHDL bench replays the Verilog bench of verilog_cosim (the same input changes, waits
// and samples, line by line), so both simulations see the same vectors, and prints the same
// letter lines (H, L, Z, X), which verilog_cosim::Compare compares with the reference's. The
// simulation library qrnl_vtl is analysed from data/vhdl.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/tests/verilog_cosim.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/program_runner.hpp"

namespace vhdl_cosim {

// A port of the bench: the name the Verilog bench gives it and the formal of the VHDL
// entity it connects to (an element such as Q(1) for a bus member).
struct BenchPort {
  std::string verilog;
  std::string formal;
};

inline std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The VHDL bench (entity drom_bench) replaying verilog_bench on the entity's ports.
inline std::string Bench(const std::string& verilog_bench, const std::string& entity,
                         const std::vector<BenchPort>& inputs, const std::vector<BenchPort>& outputs) {
  std::map<std::string, std::string> signal_of;
  std::string v =
      "LIBRARY IEEE;\nUSE IEEE.std_logic_1164.all;\nUSE std.textio.all;\n\nENTITY drom_bench IS\nEND "
      "drom_bench;\n\n"
      "ARCHITECTURE bench OF drom_bench IS\n"
      "  FUNCTION letter(s : std_logic) RETURN character IS\n  BEGIN\n    CASE s IS\n"
      "      WHEN '1' | 'H' => RETURN 'H';\n      WHEN '0' | 'L' => RETURN 'L';\n      WHEN 'Z' => RETURN "
      "'Z';\n"
      "      WHEN OTHERS => RETURN 'X';\n    END CASE;\n  END letter;\n";
  // The Verilog bench declares each input with its starting value ("reg x = 1'b1;").
  std::map<std::string, char> initial;
  {
    std::istringstream head(verilog_bench.substr(0, verilog_bench.find("initial begin")));
    for (std::string line; std::getline(head, line);) {
      const std::size_t reg = line.find("reg ");
      const std::size_t eq = line.find(" = 1'b");
      if (reg != std::string::npos && eq != std::string::npos && eq + 6 < line.size())
        initial[Trimmed(line.substr(reg + 4, eq - reg - 4))] = line[eq + 6];
    }
  }
  std::string map;
  int k = 0;
  for (const auto* list : {&inputs, &outputs}) {
    for (const BenchPort& port : *list) {
      const std::string signal = "b_" + std::to_string(k++);
      const std::string name = Trimmed(fct_verilog::VerilogName(port.verilog));
      signal_of[name] = signal;
      const auto start = initial.find(name);
      const char level = start == initial.end() ? '0' : start->second;
      v += "  SIGNAL " + signal + " : std_logic" +
           (list == &inputs ? std::string(" := '") + level + "'" : "") + ";\n";
      map += (map.empty() ? "" : ", ") + port.formal + " => " + signal;
    }
  }
  v += "BEGIN\n  dut: ENTITY work." + entity + " PORT MAP (" + map +
       ");\n  PROCESS\n    VARIABLE l : line;\n  BEGIN\n";
  std::istringstream lines(verilog_bench.substr(verilog_bench.find("initial begin")));
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    const std::size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos) continue;
    const std::string text = line.substr(at);
    if (text[0] == '#') {
      v += "    WAIT FOR " + text.substr(1, text.size() - 2) + " ns;\n";
    } else if (text.rfind("$write(\"S \")", 0) == 0) {
      v += "    write(l, string'(\"S \"));\n";
      for (const BenchPort& port : outputs)
        v += "    write(l, letter(" + signal_of[Trimmed(fct_verilog::VerilogName(port.verilog))] + "));\n";
      v += "    writeline(output, l);\n";
    } else if (text.rfind("$finish", 0) == 0) {
      break;
    } else if (const std::size_t eq = text.find(" = 1'b"); eq != std::string::npos) {
      const auto signal = signal_of.find(Trimmed(text.substr(0, eq)));
      if (signal != signal_of.end()) v += "    " + signal->second + " <= '" + text.substr(eq + 6, 1) + "';\n";
    }
  }
  return v + "    WAIT;\n  END PROCESS;\nEND bench;\n";
}

struct Run {
  std::vector<std::string> samples;
  std::string error;
};

// Analyses qrnl_vtl, the model and the bench in dir, elaborates and runs the bench.
inline Run Simulate(const std::string& model, const std::string& bench, const std::filesystem::path& dir) {
  using drom::test_support::run_captured_in;
  Run result;
  const std::string ghdl = drom::test_support::checker_path("ghdl");
  {
    std::ofstream(dir / "model.vhd", std::ios::binary) << model;
    std::ofstream(dir / "bench.vhd", std::ios::binary) << bench;
  }
  const std::string library = std::string(DROM_SOURCE_DIR) + "/data/vhdl/qrnl_vtl.vhd";
  const std::vector<std::vector<std::string>> steps = {{"-a", "--work=qrnl_vtl", library},
                                                       {"-a", "-P.", "model.vhd", "bench.vhd"},
                                                       {"-e", "-P.", "drom_bench"},
                                                       {"-r", "-P.", "drom_bench"}};
  for (const auto& words : steps) {
    const auto run = run_captured_in(dir, ghdl, words, dir);
    if (run.status != 0) {
      result.error = "ghdl " + words[0] + " failed:\n" + run.out + run.err;
      return result;
    }
    if (words[0] == "-r") result.samples = verilog_cosim::Samples(run.out);
  }
  return result;
}

}  // namespace vhdl_cosim
