// Differential test of engine A against iverilog: a design's network written by hand
// (BLIF) becomes a Verilog module through berkeley-abc, a test bench drives it with the
// same random vectors as a simulation input ".si" for tvax, and the outputs iverilog
// determines must equal the letters of our waveform file ".wo" vector by vector.
// Registers are modelled in the bench: the network's "x.d" outputs are loaded into the
// registers x at a "C" vector, all at once, with power-on value 0.
// Designs that also compile for the device-independent target run a third time on the
// symbol-driven engine (kvaxa): every letter it determines (not X) must be iverilog's too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "tests/support/vector_bench.hpp"

namespace drom::sim {
namespace differential_test {

namespace fs = std::filesystem;

struct Design {
  std::string source;  // a .pld, under the source tree
  const char* device;
  const char* network;                 // the design's network written by hand, under the source tree
  const char* module;                  // the network's model name
  std::string header;                  // the header items of the simulation input
  const char* clock;                   // the clock's name, or "" for a combinational design
  std::vector<std::string> inputs;     // driven by the vectors
  std::vector<std::string> registers;  // registered outputs: their network has "x.d" and reads x
  std::vector<std::string> outputs;    // compared: registers and combinational outputs
  std::vector<std::string> first;      // the first vector's inputs: it makes every register known
  // Lines added to the source for the device-independent target, which has no fixed
  // register clock (a ".ck" per register); null: the design is not run there.
  const char* virtual_lines = nullptr;
};

// The network of oe_pin.blif on a device: inputs a, b, c and the enable oe; registers q, n;
// combinational output t.
Design oe_pin_design(const char* source, const char* device, const char* partno, const char* location) {
  const std::string name(source);
  return {"simulator/engine/tests/fixtures/" + name,
          device,
          "simulator/engine/tests/fixtures/oe_pin.blif",
          "oe_pin",
          "NAME " + name.substr(0, name.find('.')) + "; PARTNO " + partno +
              "; REVISION 1; DATE today; DESIGNER Tester; COMPANY Drom; ASSEMBLY Board; LOCATION " +
              location + ";",
          "clk",
          {"a", "b", "c", "oe"},
          {"q", "n"},
          {"q", "n", "t"},
          {"0", "0", "0", "0"}};
}

const Design kDesigns[] = {
    {"tests/fixtures/parser/golden/gates.pld",
     "syn16a",
     "tests/fixtures/parser/golden/gates.blif",
     "gates",
     "Name gates; Partno P1001; Revision 02; Date 01/02/99; Designer Tester; Company Drom; Assembly Board A; "
     "Location U1;",
     "",
     {"a", "b", "c", "d", "e"},
     {},
     {"y", "z", "w", "v"},
     {},
     ""},
    {"tests/fixtures/parser/golden/register.pld",
     "syn16a",
     "tests/fixtures/parser/golden/register.blif",
     "register",
     "NAME register; PARTNO R1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom; ASSEMBLY Board; "
     "LOCATION U3;",
     "clk",
     {"d", "en", "rst"},
     {"q", "c0", "c1"},
     {"q", "c0", "c1", "y"},
     {"0", "1", "1"},
     "q.ck = clk;\nc0.ck = clk;\nc1.ck = clk;\n"},
    {"examples/decoder.pld",
     "p16l8",
     "simulator/engine/tests/fixtures/decoder.blif",
     "decoder",
     "NAME decoder; PARTNO EX0002; REVISION 1; DATE 2026-12-14; DESIGNER DROM; COMPANY DROM; ASSEMBLY none; "
     "LOCATION none;",
     "",
     {"a0", "a1", "a2", "en", "en_n"},
     {},
     {"y0", "y1", "y2", "y3", "y4", "y5", "y6", "y7"},
     {}},
    {"simulator/engine/tests/fixtures/tristate.pld",
     "p22v10",
     "simulator/engine/tests/fixtures/tristate.blif",
     "tristate",
     "NAME tristate; PARTNO P22; REVISION 1; DATE today; DESIGNER Tester; COMPANY Drom; ASSEMBLY Board; "
     "LOCATION U4;",
     "clk",
     {"a", "b", "c", "oe"},
     {"q", "n"},
     {"q", "n", "t", "w"},
     {"0", "0", "0", "1"}},
    // Registers behind the enable pin (the R4, the GALs' registered mode) or behind enable
    // terms (the 22V10s) beside a combinational output with an enable term: one network.
    oe_pin_design("oe_pin.pld", "p16r4", "P16R4", "U5"),
    oe_pin_design("oe_pin.pld", "g16v8", "P16R4", "U5"),
    oe_pin_design("oe_pin20.pld", "g20v8", "G20V8", "U6"),
    oe_pin_design("oe_pin22.pld", "p22v10", "P22", "U7"),
    oe_pin_design("oe_pin22.pld", "g22v10", "P22", "U7"),
};

// The network's outputs and inputs, read from its ".inputs" and ".outputs" lines.
std::vector<std::string> blif_names(const std::string& blif, const std::string& keyword) {
  std::vector<std::string> names;
  std::istringstream lines(blif);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(keyword + " ", 0) != 0) continue;
    std::istringstream words(line.substr(keyword.size()));
    for (std::string w; words >> w;) names.push_back(w);
  }
  return names;
}

// A Verilog identifier for a network name: names with a '.' are escaped.
std::string verilog_name(const std::string& name) {
  return name.find('.') == std::string::npos ? name : "\\" + name + " ";
}

using test_support::SimVector;
using Vector = SimVector;

std::string test_bench(const Design& d, const std::string& blif, const std::vector<Vector>& vectors) {
  const std::vector<std::string> ins = blif_names(blif, ".inputs");
  const std::vector<std::string> outs = blif_names(blif, ".outputs");
  std::string v = "`timescale 1ns/1ns\nmodule tb;\n";
  for (const std::string& i : ins) v += "  reg " + verilog_name(i) + ";\n";
  for (const std::string& o : outs) v += "  wire " + verilog_name(o) + ";\n";
  v += "  " + std::string(d.module) + " dut(";
  bool first = true;
  for (const auto* list : {&ins, &outs}) {
    for (const std::string& n : *list) {
      v += std::string(first ? "" : ", ") + "." + verilog_name(n) + "(" + verilog_name(n) + ")";
      first = false;
    }
  }
  v += ");\n  initial begin\n";
  for (const std::string& r : d.registers) v += "    " + r + " = 0;\n";
  for (const Vector& vec : vectors) {
    for (std::size_t k = 0; k < d.inputs.size(); ++k)
      v += "    " + d.inputs[k] + " = " + std::to_string(vec.inputs[k]) + ";\n";
    v += "    #1;\n";
    if (vec.clocked && !d.registers.empty()) {
      std::string lhs;
      std::string rhs;
      for (const std::string& r : d.registers) {
        lhs += (lhs.empty() ? "" : ", ") + r;
        rhs += (rhs.empty() ? "" : ", ") + verilog_name(r + ".d");
      }
      v += "    {" + lhs + "} = {" + rhs + "};\n    #1;\n";
    }
    for (const std::string& o : d.outputs) {
      const bool enable = std::find(outs.begin(), outs.end(), o + ".oe") != outs.end();
      const std::string name = verilog_name(o);
      std::string value = "(" + name + " ? \"H\" : \"L\")";
      if (enable) {
        const std::string oe = verilog_name(o + ".oe");
        value = "(" + oe + " ? " + value + " : \"Z\")";
      }
      v += "    $write(\"%s\", " + value + ");\n";
    }
    v += "    $write(\"\\n\");\n";
  }
  return v + "  end\nendmodule\n";
}

class DifferentialTest : public test_support::ScratchDirTest {
 protected:
  // Compiles the design (with `extra` lines appended to a copy of it) for `device` and
  // simulates the simulation input already in the scratch directory; the compared letters
  // of the waveform file.
  std::vector<std::string> simulate(const Design& d, const std::string& device, const std::string& extra) {
    const fs::path root = DROM_SOURCE_DIR;
    const std::string shared = DROM_SHARED_DIR;
    const fs::path source = root / d.source;
    const std::string base = source.stem().string();
    fs::path copy = source;
    if (!extra.empty()) {
      fs::create_directories(dir_ / "with_lines");
      copy = dir_ / "with_lines" / source.filename();
      std::ofstream(copy) << test_support::read_text(source) << "\n" << extra;
    }
    const test_support::ProgramRun compiled = compile("a", device, copy);
    EXPECT_EQ(compiled.status, 0) << device << ": " << compiled.out;
    const test_support::ProgramRun simulated =
        test_support::run_captured(shared + "/tvax", {"-lu", shared + "/drom.dl", base}, dir_ / "tools");
    EXPECT_EQ(simulated.status, 0) << device << ": " << simulated.out
                                   << test_support::read_text(dir_ / (base + ".so"));
    return test_support::wo_outputs(test_support::read_text(dir_ / (base + ".wo")), d.outputs.size());
  }
};

TEST_F(DifferentialTest, EngineAAgreesWithIverilog) {
  if (!test_support::have_checker("iverilog") || !test_support::have_checker("vvp") ||
      !test_support::have_checker("berkeley-abc"))
    GTEST_SKIP() << "iverilog, vvp or berkeley-abc is not installed";
  const fs::path root = DROM_SOURCE_DIR;
  std::mt19937 random(20261214);
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(std::string(d.device) + " " + d.source);
    const std::string base = fs::path(d.source).stem().string();
    // Random vectors; the first one loads every register with a known value.
    std::vector<int> first;
    for (const std::string& bit : d.first) first.push_back(std::stoi(bit));
    const std::vector<Vector> vectors = test_support::random_vectors(random, 200, d.inputs.size(), first);

    std::ofstream(dir_ / (base + ".si"))
        << test_support::si_text(d.header, d.clock, d.inputs, d.outputs, vectors);
    const std::vector<std::string> ours = simulate(d, d.device, "");
    if (HasFailure()) return;
    std::vector<std::string> symbols;
    if (d.virtual_lines != nullptr) {
      symbols = simulate(d, "virtual", d.virtual_lines);
      if (HasFailure()) return;
    }

    const std::string blif = test_support::read_text(root / d.network);
    const test_support::ProgramRun model = test_support::run_captured(
        "/bin/sh",
        {"-c", "berkeley-abc -c 'read_blif " + (root / d.network).string() + "; write_verilog model.v'"},
        dir_ / "tools");
    ASSERT_TRUE(fs::exists(dir_ / "model.v")) << model.out << model.err;
    std::ofstream(dir_ / "tb.v") << test_bench(d, blif, vectors);
    const test_support::ProgramRun built =
        test_support::run_captured("/bin/sh", {"-c", "iverilog -o tb.vvp tb.v model.v"}, dir_ / "tools");
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    const test_support::ProgramRun ran =
        test_support::run_captured("/bin/sh", {"-c", "vvp -n tb.vvp"}, dir_ / "tools");
    ASSERT_EQ(ran.status, 0) << ran.out << ran.err;
    std::vector<std::string> theirs;
    std::istringstream lines(ran.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.size() == d.outputs.size() && line.find_first_not_of("HLZ") == std::string::npos)
        theirs.push_back(line);
    }
    ASSERT_EQ(ours.size(), vectors.size());
    ASSERT_EQ(theirs.size(), vectors.size()) << ran.out;
    for (std::size_t n = 0; n < vectors.size(); ++n) EXPECT_EQ(ours[n], theirs[n]) << "vector " << n + 1;
    if (d.virtual_lines != nullptr) {
      ASSERT_EQ(symbols.size(), vectors.size());
      std::size_t determined = 0;
      for (std::size_t n = 0; n < vectors.size(); ++n) {
        // The letters the symbol-driven engine leaves X are not compared.
        std::string expected = theirs[n];
        for (std::size_t k = 0; k < expected.size() && k < symbols[n].size(); ++k) {
          if (symbols[n][k] == 'X') expected[k] = 'X';
          determined += symbols[n][k] == 'X' ? 0 : 1;
        }
        EXPECT_EQ(symbols[n], expected) << "virtual, vector " << n + 1;
      }
      EXPECT_GT(determined, vectors.size() * d.outputs.size() / 2) << "virtual: too few letters determined";
    }
    fs::remove(dir_ / "model.v");
  }
}

}  // namespace differential_test
}  // namespace drom::sim
