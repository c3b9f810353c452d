// Netlists from an outside synthesiser: small Verilog designs that yosys maps onto aprim.lib
// (through the Liberty form cell_lib_build writes, and the rules aprim_map.v for latches and
// tri-state drivers, both as the build puts them in Shared/) and writes as EDIF are read by the kit. Combinational designs must be
// equivalent to their Verilog (berkeley-abc cec against yosys's own gate network of the
// source); sequential ones must simulate as yosys's own Verilog of the source (iverilog, random
// vectors, against the behavioural Verilog the test writer makes of what the kit read). A
// netlist with two connections swapped must fail either check. The Liberty and genlib forms of
// aprim.lib are accepted by the tools they are written for, the Liberty form without a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/readers/edif_reader.hpp"
#include "fitters/kit/tests/edif_read.hpp"
#include "fitters/kit/tests/verilog_cosim.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::fitkit {
namespace edif_yosys_test {

namespace fs = std::filesystem;
using drom::test_support::ScratchDir;

const fs::path kMapRules = fs::path(DROM_SHARED_DIR) / "aprim_map.v";

bool HaveTools() {
  const bool yosys = drom::test_support::have_checker("yosys");
  const bool abc = drom::test_support::have_checker("berkeley-abc");
  return yosys && abc;
}

// Runs a yosys script; the tool's complaint, or empty when it succeeded.
std::string Yosys(const ScratchDir& dir, const std::string& script) {
  std::ofstream(dir / "script.ys") << script;
  ScratchDir capture;
  const auto run = drom::test_support::run_captured_in(dir.path(), drom::test_support::checker_path("yosys"),
                                                       {"-q", "-s", "script.ys"}, capture.path());
  return run.status == 0 ? std::string() : "yosys: " + run.out + run.err;
}

// The design mapped onto aprim.lib as EDIF (in dir/design.edn).
std::string SynthesiseEdif(const ScratchDir& dir, const std::string& top, bool flatten) {
  const std::string lib = DROM_APRIM_LIBERTY;
  return Yosys(dir, "read_liberty -lib " + lib + "\nread_verilog design.v\nhierarchy -top " + top +
                        "\nproc\ntribuf\nsynth " + (flatten ? "-flatten " : "") + "-top " + top +
                        "\ndfflibmap -liberty " + lib + "\ntechmap -map " + kMapRules.string() +
                        "\nabc -liberty " + lib +
                        "\nhilomap -hicell VCC Q -locell GND Q\nopt_clean\n"
                        "write_edif -pvector bra -nogndvcc design.edn\n");
}

// yosys's own gate network of the source, its bit names spelled as the kit names bus members.
std::string ReferenceBlif(const ScratchDir& dir, const std::string& top) {
  const std::string error =
      Yosys(dir, "read_verilog design.v\nhierarchy -top " + top +
                     "\nproc\nflatten\ntechmap\nopt\nwrite_blif -gates reference.blif\n");
  if (!error.empty()) return error;
  const std::string blif = drom::test_support::read_text(dir / "reference.blif");
  std::ofstream(dir / "reference.blif") << std::regex_replace(blif, std::regex(R"(\[([0-9]+)\])"), "_$1");
  return {};
}

using edif_read::ReadText;

// berkeley-abc's verdict on the kit's reading of the EDIF text against the reference.
int KitAgainstReference(const ScratchDir& dir, const std::string& edif) {
  const auto r = ReadText(edif);
  EXPECT_EQ(r.result, 1) << r.console;
  if (r.result != 1) return -1;
  std::ofstream(dir / "kit.eqn") << EqnText(*r.fct).value_or("");
  ScratchDir capture;
  return drom::test_support::abc_equivalent(dir / "reference.blif", dir / "kit.eqn", capture.path());
}

struct Design {
  const char* name;
  const char* top;
  bool flatten;
  const char* verilog;
};

const Design kCombinational[] = {
    {"gates", "gates", true,
     "module gates(input a, b, c, output [7:0] y);\n"
     "  assign y = {a & b, a | b, ~(a ^ b), ~a, a ^ b ^ c, ~(a & b & c), ~(a | b | c), (a & ~b) | c};\n"
     "endmodule\n"},
    {"bus", "bus", true,
     "module bus(input [3:0] a, input [3:0] b, input s, output [3:0] y, output p);\n"
     "  assign y = s ? a + b : a ^ ~b;\n  assign p = ^a;\nendmodule\n"},
    {"constants", "constants", true,
     "module constants(input a, output [2:0] y);\n  assign y = {1'b1, 1'b0, ~a};\nendmodule\n"},
    {"two_levels", "h", false,
     "module leaf(input a, b, output y); assign y = a & ~b; endmodule\n"
     "module mid(input [1:0] x, input c, output y, output w);\n"
     "  wire t; leaf l1(.a(x[0]), .b(x[1]), .y(t)); leaf l2(.a(t), .b(c), .y(y)); assign w = x[1];\n"
     "endmodule\n"
     "module h(input [3:0] d, input c, output [1:0] q, output z);\n"
     "  mid ab(.x(d[1:0]), .c(c), .y(q[0]), .w(z)); mid a(.x(d[3:2]), .c(d[0]), .y(q[1]), .w());\n"
     "endmodule\n"},
    {"joined_names", "top", false,
     "module m1(input x, output c); assign c = ~x; endmodule\n"
     "module m2(input x, output bc); assign bc = x; endmodule\n"
     "module top(input p, q, output y1, y2); m1 ab(.x(p), .c(y1)); m2 a(.x(q), .bc(y2)); endmodule\n"},
};

class KitEdifYosys : public ::testing::TestWithParam<Design> {};

TEST_P(KitEdifYosys, CombinationalDesignIsEquivalent) {
  if (!HaveTools()) GTEST_SKIP() << "yosys or berkeley-abc missing";
  const Design& d = GetParam();
  ScratchDir dir;
  std::ofstream(dir / "design.v") << d.verilog;
  ASSERT_EQ(SynthesiseEdif(dir, d.top, d.flatten), "");
  ASSERT_EQ(ReferenceBlif(dir, d.top), "");
  EXPECT_EQ(KitAgainstReference(dir, drom::test_support::read_text(dir / "design.edn")), 0);
}

INSTANTIATE_TEST_SUITE_P(Designs, KitEdifYosys, ::testing::ValuesIn(kCombinational),
                         [](const auto& info) { return std::string(info.param.name); });

// The check can fail: the netlist with two outputs' connections swapped is found different.
TEST(KitEdifYosysCheck, SwappedConnectionIsFound) {
  if (!HaveTools()) GTEST_SKIP() << "yosys or berkeley-abc missing";
  ScratchDir dir;
  std::ofstream(dir / "design.v") << kCombinational[1].verilog;
  ASSERT_EQ(SynthesiseEdif(dir, "bus", true), "");
  ASSERT_EQ(ReferenceBlif(dir, "bus"), "");
  std::string edif = drom::test_support::read_text(dir / "design.edn");
  const std::string first = "(portRef (member y 0))", second = "(portRef (member y 1))";
  const std::size_t a = edif.find(first), b = edif.find(second);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  edif.replace(a, first.size(), second);
  edif.replace(b, second.size(), first);
  EXPECT_EQ(KitAgainstReference(dir, edif), 1);
}

// Registers are read as the cells tie them: AR and AS act on their level, at once.
struct SequentialDesign {
  const char* name;
  const char* verilog;
  std::vector<std::pair<std::string, int>> reset;
  // Two inputs whose connections the broken netlist swaps.
  const char* swap_a;
  const char* swap_b;
};

const SequentialDesign kSequential[] = {
    {"registers",
     "module seq(input clk, d, e, r, s, t, output reg q, output reg q2, output reg tq, output reg sq);\n"
     "  always @(posedge clk or posedge r) if (r) q <= 0; else if (e) q <= d;\n"
     "  always @(negedge clk or posedge r) if (r) q2 <= 0; else q2 <= d ^ e;\n"
     "  always @(posedge clk or posedge r) if (r) tq <= 1; else if (t) tq <= ~tq;\n"
     "  always @(posedge clk or posedge s) if (s) sq <= 1; else sq <= d & t;\n"
     "endmodule\n",
     {{"r", 1}, {"s", 1}},
     "d",
     "t"},
    {"latches",
     "module seq(input d, e, g, output reg l, output reg m);\n"
     "  always @* if (e) l = d;\n  always @* if (!g) m = d & e;\nendmodule\n",
     {},
     "d",
     "g"},
    {"tristates",
     "module seq(input clk, d, oe, a, b, output reg q, output z, output w);\n"
     "  always @(posedge clk) q <= d;\n  assign z = oe ? q : 1'bz;\n  assign w = b ? a : 1'bz;\n"
     "endmodule\n",
     {},
     "oe",
     "b"},
};

class KitEdifYosysSequential : public ::testing::TestWithParam<SequentialDesign> {};

TEST_P(KitEdifYosysSequential, SimulatesAsTheSource) {
  if (!HaveTools() || !verilog_cosim::Available()) GTEST_SKIP() << "yosys, berkeley-abc or iverilog missing";
  const SequentialDesign& d = GetParam();
  ScratchDir dir;
  std::ofstream(dir / "design.v") << d.verilog;
  ASSERT_EQ(SynthesiseEdif(dir, "seq", true), "");
  ASSERT_EQ(Yosys(dir,
                  "read_verilog design.v\nhierarchy -top seq\nproc\nopt_clean\n"
                  "write_verilog -noattr reference.v\n"),
            "");
  const verilog_cosim::Model reference{drom::test_support::read_text(dir / "reference.v"), "seq", {}};
  std::string edif = drom::test_support::read_text(dir / "design.edn");
  const auto r = ReadText(edif);
  ASSERT_EQ(r.result, 1) << r.console;
  const verilog_cosim::Ports ports = verilog_cosim::PortsOf(*r.fct);
  verilog_cosim::Options options;
  options.reset = d.reset;
  const auto model = [&](const Fct& fct) {
    return verilog_cosim::Model{
        fct_verilog::FctVerilog(fct, verilog_cosim::ModuleOptions(ports, "model")), "model", {}};
  };
  const auto same = verilog_cosim::CoSimulate(reference, model(*r.fct), ports, options, dir.path());
  EXPECT_TRUE(same.Equal()) << same.error << "\n" << model(*r.fct).text;
  EXPECT_GT(same.compared, ports.outputs.size() * 200) << "too few determined letters";

  const std::string a = std::string("(portRef ") + d.swap_a + ")",
                    b = std::string("(portRef ") + d.swap_b + ")";
  const std::size_t at_a = edif.find(a), at_b = edif.find(b);
  ASSERT_NE(at_a, std::string::npos);
  ASSERT_NE(at_b, std::string::npos);
  edif.replace(std::max(at_a, at_b), (at_a > at_b ? a : b).size(), at_a > at_b ? b : a);
  edif.replace(std::min(at_a, at_b), (at_a > at_b ? b : a).size(), at_a > at_b ? a : b);
  const auto broken = ReadText(edif);
  ASSERT_EQ(broken.result, 1) << broken.console;
  const auto differ = verilog_cosim::CoSimulate(reference, model(*broken.fct), ports, options, dir.path());
  EXPECT_TRUE(differ.ran) << differ.error;
  EXPECT_GT(differ.differences, 0u) << "the swapped connection went unnoticed";
}

INSTANTIATE_TEST_SUITE_P(Designs, KitEdifYosysSequential, ::testing::ValuesIn(kSequential),
                         [](const auto& info) { return std::string(info.param.name); });

// yosys reads the Liberty form and maps registers and gates onto it without a warning of its
// own (the T flip-flop, whose next state its register mapper cannot read, is still described
// as the toggle it is, and passed over); berkeley-abc reads both forms and maps with the genlib
// (its own map from the Liberty form takes minutes, so it is not run); a damaged copy of
// either is refused.
TEST(KitEdifYosysCheck, CellFormsAreAccepted) {
  if (!HaveTools()) GTEST_SKIP() << "yosys or berkeley-abc missing";
  ScratchDir dir;
  const std::string liberty = DROM_APRIM_LIBERTY, genlib = DROM_APRIM_GENLIB;
  EXPECT_EQ(Yosys(dir, "read_liberty -lib " + liberty + "\n"), "");
  std::ofstream(dir / "toggle.v") << "module toggle(input clk, rst, t, d, output reg q, r);\n"
                                     "  always @(posedge clk or posedge rst) if (rst) q <= 1'b0; else q <= q ^ t;\n"
                                     "  always @(posedge clk) r <= d & t;\nendmodule\n";
  std::ofstream(dir / "map.ys") << "read_liberty -lib " << liberty << "\nread_verilog toggle.v\nsynth -top toggle\n"
                                << "dfflibmap -liberty " << liberty << "\nabc -liberty " << liberty << "\nstat\n";
  {
    ScratchDir capture;
    const auto run = drom::test_support::run_captured_in(dir.path(), drom::test_support::checker_path("yosys"),
                                                         {"-s", "map.ys"}, capture.path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // yosys's own warnings start their line; berkeley-abc's, inside abc's lines, are not its.
    EXPECT_FALSE(std::regex_search(run.out + run.err, std::regex("(^|\n)Warning")))
        << run.out << run.err;
    EXPECT_NE(run.out.find("DFFEARS"), std::string::npos) << run.out;
  }
  const std::regex toggle(R"re(cell\(TFFEARS\) \{[^}]*next_state : "\(T\*!IQ\)\+\(!T\*IQ\)";)re");
  EXPECT_TRUE(std::regex_search(drom::test_support::read_text(liberty), toggle));
  // A missing colon (a text cut inside a quoted value makes yosys 0.23 loop for ever).
  const std::string text = drom::test_support::read_text(liberty);
  std::ofstream(dir / "damaged.liberty")
      << std::regex_replace(text, std::regex("direction : input;"), "direction input;");
  EXPECT_NE(Yosys(dir, "read_liberty -lib damaged.liberty\n"), "");

  std::ofstream(dir / "design.v") << kCombinational[1].verilog;
  ASSERT_EQ(ReferenceBlif(dir, "bus"), "");
  ScratchDir capture;
  auto abc = [&](const std::string& commands) {
    return drom::test_support::run_captured(drom::test_support::checker_path("berkeley-abc"),
                                            {"-c", commands}, capture.path());
  };
  const std::string reference = (dir / "reference.blif").string(), mapped = (dir / "mapped.blif").string();
  const auto genlib_run = abc("read_genlib " + genlib + "; read " + reference + "; strash; map; write_blif " +
                              mapped + "; cec " + reference + " " + mapped);
  EXPECT_NE(genlib_run.out.find("Networks are equivalent"), std::string::npos)
      << genlib_run.out << genlib_run.err;
  const auto lib_run = abc("read_lib -w " + liberty);
  EXPECT_NE(lib_run.out.find("Library \"aprim\""), std::string::npos) << lib_run.out << lib_run.err;
  EXPECT_EQ(lib_run.status, 0) << lib_run.err;
  std::ofstream(dir / "damaged.genlib") << "GATE AND2 1 Q=A1*;\n";
  const auto damaged =
      abc("read_genlib " + (dir / "damaged.genlib").string() + "; read " + reference + "; strash; map");
  EXPECT_EQ(damaged.out.find("Networks are equivalent"), std::string::npos);
  EXPECT_NE((damaged.out + damaged.err).find("Cannot parse formula"), std::string::npos)
      << damaged.out << damaged.err;
}

}  // namespace edif_yosys_test
}  // namespace drom::fitkit
