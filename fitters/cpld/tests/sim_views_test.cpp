// The simulation views of real QZV71xx fits. A design in the DROM language is compiled for
// a package (drom -ja: the fitter's ".tt2" and the ".abs" tvax simulates) and fitted again by
// its build's program with the simulation options: `-strategy Verilog_sim Verilog
// -strategy Vhdl_sim VHDL` (the views with their own register and driver modules) and
// `-strategy Verilog_sim on -strategy Vhdl_sim on` (the views on the library cells, with the
// ".sdo" the Verilog model annotates itself with). Each model runs on the random vectors
// of the design's ".si" as tvax simulates them (engine V): the Verilog models in iverilog
// with the cell library the build installs, the VHDL models in ghdl with qrnl_vtl, and
// every pin letter tvax determines must be the model's. vvp annotates the ".sdo" without a
// warning. Set-reset registers are left out: tvax takes ".s" and ".r" as a clocked
// register, the device as an asynchronous preset and reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/tests/model_cosim.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/model_against_tvax.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace sim_views_test {

namespace fs = std::filesystem;
using test_support::DrivenModel;
using test_support::ProgramRun;
using test_support::read_text;

const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/cpld/tests/fixtures/verilog";
const fs::path kShared = DROM_SHARED_DIR;

// The header statements of a source on one line (from NAME to the line of LOCATION), as
// the ".si" starts with them.
std::string HeaderOf(const std::string& source) {
  const std::size_t start = source.find("NAME ");
  const std::size_t end = source.find('\n', source.find("LOCATION ", start));
  std::string header = source.substr(start, end - start);
  for (char& c : header)
    if (c == '\n') c = ' ';
  return header;
}

struct ViewCase {
  const char* design;  // fixtures/verilog/<design>.pld
  const char* device;  // the compiler's device record
  const char* fitter;  // the build's program
  DrivenModel drive;
};

// One fit of each build: registers of every kind but set-reset on the QZV7180's PQFP100,
// the combinational design (XOR, enables, a foldback, a cascade) on the QZV7140's PLCC84
// and on the QZV7120's PLCC44.
const ViewCase kCases[] = {
    {"sv_regs",
     "qzv7180q100",
     "zorn7180",
     {"clk", {"rst", "pre", "a", "b", "en", "g"}, {"q", "t", "l", "r", "p"}, {1, 1, 0, 0, 1, 1}, 9}},
    {"sv_comb",
     "qzv7140c84",
     "zorn7140",
     {"", {"a", "b", "c", "d", "e", "f", "oe"}, {"x", "par", "z", "y", "w", "wide", "ptoe"}, {}, 9}},
    {"sv_comb",
     "qzv7120c44",
     "zorn7120",
     {"", {"a", "b", "c", "d", "e", "f", "oe"}, {"x", "par", "z", "y", "w", "wide", "ptoe"}, {}, 9}},
};

class SimViewsTest : public test_support::ScratchDirTest {};

// The build's program on the compiled design with these strategy items.
ProgramRun Refit(const fs::path& dir, const ViewCase& c, const std::vector<std::string>& strategy) {
  std::vector<std::string> words = {std::string(c.design) + ".tt2", "-drom"};
  for (const std::string& item : strategy) {
    words.push_back("-strategy");
    std::istringstream split(item);
    for (std::string w; split >> w;) words.push_back(w);
  }
  return test_support::run_captured_in(dir, (kShared / c.fitter).string(), words, dir / "tools");
}

TEST_F(SimViewsTest, ModelsOfRealFitsAgreeWithTvax) {
  if (!test_support::have_checker("iverilog") || !test_support::have_checker("vvp") ||
      !test_support::have_checker("ghdl"))
    GTEST_SKIP() << "iverilog, vvp or ghdl is not installed";
  std::mt19937 random(20270315);
  const std::vector<std::string> cells = {(kShared / "verilog" / "aprim_cells.v").string()};
  for (const ViewCase& c : kCases) {
    SCOPED_TRACE(std::string(c.design) + " on " + c.device);
    const std::string name = c.design;
    const fs::path dir = dir_ / c.device;  // each fit in a directory of its own
    fs::create_directories(dir / "tools");
    const std::string source = read_text(kFixtures / (name + ".pld"));
    std::ofstream(dir / (name + ".pld")) << source;
    const ProgramRun compiled = test_support::drom_run(dir, "ja", c.device, name + ".pld");
    ASSERT_EQ(compiled.status, 0) << compiled.out << compiled.err;
    const test_support::TvaxLetters tvax =
        test_support::tvax_letters(dir, name, HeaderOf(source), c.drive, random, 200);
    ASSERT_TRUE(tvax.ran);

    // The views with their own register and driver modules.
    const ProgramRun own = Refit(dir, c, {"Verilog_sim Verilog", "Vhdl_sim VHDL"});
    ASSERT_EQ(own.status, 0) << own.out << own.err;
    EXPECT_FALSE(fs::exists(dir / (name + ".sdo")));
    const std::string own_vo = read_text(dir / (name + ".vo"));
    EXPECT_NE(own_vo.find("\nmodule " + name + "(\n"), std::string::npos) << own_vo;
    EXPECT_EQ(own_vo.find("$sdf_annotate"), std::string::npos);
    test_support::expect_agrees_with_tvax(
        tvax, test_support::run_verilog_bench(dir, name, name + ".vo", cells, c.drive, tvax.vectors), c.drive,
        own_vo);
    test_support::expect_agrees_with_tvax(
        tvax, test_support::run_vhdl_bench(dir, name, name + ".vho", c.drive, tvax.vectors), c.drive,
        read_text(dir / (name + ".vho")));

    // The views on the library cells; the Verilog model annotates itself with the ".sdo".
    const ProgramRun library = Refit(dir, c, {"Verilog_sim on", "Vhdl_sim on"});
    ASSERT_EQ(library.status, 0) << library.out << library.err;
    const std::string vo = read_text(dir / (name + ".vo"));
    EXPECT_NE(vo.find("initial $sdf_annotate(SDFFILE);"), std::string::npos) << vo;
    ASSERT_TRUE(fs::exists(dir / (name + ".sdo")));
    const test_support::BenchRun annotated =
        test_support::run_verilog_bench(dir, name, name + ".vo", cells, c.drive, tvax.vectors);
    EXPECT_EQ(annotated.out.find("SDF"), std::string::npos) << annotated.out;
    test_support::expect_agrees_with_tvax(tvax, annotated, c.drive, vo);
    test_support::expect_agrees_with_tvax(
        tvax, test_support::run_vhdl_bench(dir, name, name + ".vho", c.drive, tvax.vectors), c.drive,
        read_text(dir / (name + ".vho")));
  }
}

// Designs of our own, each compiled as a user would (drom -ja) and refitted with both models
// in their own-primitive form, then all simulated at once against their ".tt2"
// (model_cosim.hpp). sm_controls: register controls made of product terms (reset, preset,
// clock, clock enable), which the fit keeps as locals of their own; buried register nodes;
// outputs enabled by an active-low pin on a global output-enable line. sm_xor: sums on the
// macrocell XOR whose operands have no macrocell of their own, an XOR held inverted, and a
// product term that reads a doubly complemented literal. sm_node_pin: a buried node in the
// macrocell of an input pin (the report shows it there). sm_readback: a tri-state output
// read by another equation and a pin read through ".io", which the models declare inout and
// read at the pin. xor84: names that begin like an operator or a time unit (the entity is
// found as work.xor84) and a bus named s. sm_clocks: registers without reset clocked on a
// falling edge and by product terms (both models power them up alike). sm_lhs: registers
// and a latch whose equations complement their left-hand side (!y.d = a), which store that
// side as written, on pins of both polarities, with their users. The Verilog header
// names the fitter's version, and the fitted PLA's "#$ TOOL" line the build and the version.
TEST_F(SimViewsTest, ModelsOfOwnDesignsAgreeWithTheDesigns) {
  const ViewCase designs[] = {
      {"sm_controls", "qzv7180q100", "zorn7180", {}}, {"sm_xor", "qzv7180q100", "zorn7180", {}},
      {"sm_node_pin", "qzv7180c84", "zorn7180", {}},  {"sm_readback", "qzv7180q100", "zorn7180", {}},
      {"xor84", "qzv7120c44", "zorn7120", {}},        {"sm_clocks", "qzv7120c44", "zorn7120", {}},
      {"sm_lhs", "qzv7120c44", "zorn7120", {}},
  };
  std::vector<model_cosim::FittedModel> fits;
  for (const ViewCase& c : designs) {
    SCOPED_TRACE(c.design);
    const std::string name = c.design;
    std::ofstream(dir_ / (name + ".pld")) << read_text(kFixtures / (name + ".pld"));
    const ProgramRun compiled = test_support::drom_run(dir_, "ja", c.device, name + ".pld");
    ASSERT_EQ(compiled.status, 0) << compiled.out << compiled.err;
    const ProgramRun refit = Refit(dir_, c, {"Verilog_sim Verilog", "Vhdl_sim VHDL"});
    ASSERT_EQ(refit.status, 0) << refit.out << refit.err;
    const std::string vo = read_text(dir_ / (name + ".vo"));
    EXPECT_NE(vo.find("// Quarn QZV71xx Fitter Version 1.8.7.8 created on "), std::string::npos) << vo;
    const std::string tt3 = read_text(dir_ / (name + ".tt3"));
    EXPECT_EQ(tt3.substr(0, tt3.find('\n')),
              "#$ TOOL DROM Quarn " + std::string(c.fitter).substr(4) + " 1.8.7.8");
    if (name == "sm_node_pin") {
      const std::string report = read_text(dir_ / (name + ".fit"));
      EXPECT_NE(report.find("a0        INPUT  n4"), std::string::npos) << report;
    }
    fits.push_back({name, read_text(dir_ / (name + ".tt2")), vo, read_text(dir_ / (name + ".vho"))});
  }
  for (const model_cosim::Verdict& v : model_cosim::CoSimulate(fits, dir_ / "models")) {
    SCOPED_TRACE(v.stem);
    EXPECT_EQ(v.verilog, "");
    EXPECT_EQ(v.vhdl, "");
    EXPECT_GT(v.verilog_compared, 0u);
  }
}

// Designs of the forms whose two models used to part in their first cycle, and registers
// the fitter reduces to a constant, each compiled as a user would and refitted with both
// models in their own-primitive form, then simulated against a meaning written by hand
// (model_cosim.hpp): where the meaning knows a pin's level both models show it, and the two
// models show the same letters in every sample, their registers' power-up state included.
// pu_set, pu_hold, pu_global, pu_product: registers clocked on the falling edge of a pin or
// by an input (either polarity, so that one of each pair rises from unknown to 1 whatever the
// input's first level; pu_product through a product term) with a reset or set by another
// input (either polarity, so that one of each pair is inactive at first), which at time 0
// may reach its level after the clock (through slower gates): the register keeps its
// power-up state until a later edge, its reset or its set. pu_const: next states the fitter
// reduces to a constant (`!y1.d = 1` stores !y1 = 1, so y1 = 0; a constant through a
// combinational output it collapses), on pins of both polarities.
TEST_F(SimViewsTest, ModelsAgreeAtPowerUpAndWithHandWrittenMeanings) {
  struct Case {
    const char* name;
    const char* device;
    const char* fitter;
    std::string body;     // the source after its header
    std::string meaning;  // the Verilog module after its name
  };
  // Registers clocked by the input a, reset by c, each in either polarity.
  const std::string by_a =
      "PIN 4 = b;\nPIN 6 = c;\nPIN = y1;\nPIN = z1;\nPIN = x1;\nPIN = w1;\n"
      "y1.d = b;\ny1.ck = a;\ny1.ar = c;\n"
      "z1.d = b;\nz1.ck = a;\nz1.ar = !c;\n"
      "x1.d = b;\nx1.ck = !a;\nx1.ar = c;\n"
      "w1.d = b;\nw1.ck = !a;\nw1.ar = !c;\n";
  const std::string by_a_meaning =
      "(input a, b, c, output y1, z1, x1, w1);\n"
      "  reg h_y1, h_z1, h_x1, h_w1;\n"
      "  wire rise = a, fall = ~a;\n"
      "  assign y1 = h_y1;\n  assign z1 = h_z1;\n  assign x1 = h_x1;\n  assign w1 = h_w1;\n"
      "  always @(posedge rise) if ($time > 0 && !c) h_y1 <= b;\n"
      "  always @* if (c) h_y1 = 1'b0;\n"
      "  always @(posedge rise) if ($time > 0 && c) h_z1 <= b;\n"
      "  always @* if (!c) h_z1 = 1'b0;\n"
      "  always @(posedge fall) if ($time > 0 && !c) h_x1 <= b;\n"
      "  always @* if (c) h_x1 = 1'b0;\n"
      "  always @(posedge fall) if ($time > 0 && c) h_w1 <= b;\n"
      "  always @* if (!c) h_w1 = 1'b0;\n"
      "endmodule\n";
  const Case cases[] = {
      {"pu_set", "qzv7180q100", "zorn7180",
       "PIN = clk;\nPIN = a;\nPIN = b;\nPIN = y2;\nPIN = w2;\n"
       "y2.d = a;\ny2.ck = !clk;\ny2.ap = b;\n"
       "w2.d = a;\nw2.ck = !clk;\nw2.ap = !b;\n",
       "(input clk, a, b, output y2, w2);\n"
       "  reg h_y2, h_w2;\n  assign y2 = h_y2;\n  assign w2 = h_w2;\n"
       "  always @(negedge clk) if ($time > 0 && !b) h_y2 <= a;\n"
       "  always @* if (b) h_y2 = 1'b1;\n"
       "  always @(negedge clk) if ($time > 0 && b) h_w2 <= a;\n"
       "  always @* if (!b) h_w2 = 1'b1;\n"
       "endmodule\n"},
      {"pu_hold", "qzv7140c84", "zorn7140",
       "PIN = clk;\nPIN = a;\nPIN = c;\nPIN = d;\nPIN = y5;\nPIN = v5;\nPIN = t5;\nPIN = u5;\n"
       "y5.d = y5;\ny5.ck = !clk;\ny5.ar = c;\n"
       "v5.d = v5;\nv5.ck = !clk;\nv5.ar = !c;\n"
       "t5.t = a;\nt5.ck = !clk;\nt5.ap = !d;\n"
       "u5.t = a;\nu5.ck = !clk;\nu5.ap = d;\n",
       "(input clk, a, c, d, output y5, v5, t5, u5);\n"
       "  reg h_y5, h_v5, h_t5, h_u5;\n"
       "  assign y5 = h_y5;\n  assign v5 = h_v5;\n  assign t5 = h_t5;\n  assign u5 = h_u5;\n"
       "  always @(negedge clk) if ($time > 0 && !c) h_y5 <= h_y5;\n"
       "  always @* if (c) h_y5 = 1'b0;\n"
       "  always @(negedge clk) if ($time > 0 && c) h_v5 <= h_v5;\n"
       "  always @* if (!c) h_v5 = 1'b0;\n"
       "  always @(negedge clk) if ($time > 0 && d) h_t5 <= h_t5 ^ a;\n"
       "  always @* if (!d) h_t5 = 1'b1;\n"
       "  always @(negedge clk) if ($time > 0 && !d) h_u5 <= h_u5 ^ a;\n"
       "  always @* if (d) h_u5 = 1'b1;\n"
       "endmodule\n"},
      // The clocks are the input a on a global line (a takes a global pin), the resets a
      // product term of c (on a pin of no global line), which reaches its level after them.
      {"pu_global", "qzv7120c44", "zorn7120", "PIN = a;\n" + by_a, by_a_meaning},
      // The same with the clocks a product term of a (on a pin of no global line).
      {"pu_product", "qzv7120c44", "zorn7120", "PIN 5 = a;\n" + by_a, by_a_meaning},
      {"pu_const", "qzv7180q100", "zorn7180",
       "PIN = clk;\nPIN = a;\nPIN = b;\nPIN = c;\nPIN = y1;\nPIN = !y2;\nPIN = y0;\nPIN = !y3;\n"
       "!y1.d = !b # a # !a & b;\ny1.ck = clk;\n"
       "!y2.d = !b # a # !a & b;\ny2.ck = clk;\n"
       "y0 = !c # c;\n"
       "y3.d = a # (!a & y0);\ny3.ck = clk;\n",
       "(input clk, a, b, c, output y1, y2, y0, y3);\n"
       "  reg h_y1, h_y2, h_y3;\n"
       "  assign y1 = h_y1;\n  assign y2 = ~h_y2;\n  assign y0 = 1'b1;\n  assign y3 = ~h_y3;\n"
       "  always @(posedge clk) if ($time > 0) begin\n"
       "    h_y1 <= 1'b0;\n    h_y2 <= 1'b0;\n    h_y3 <= 1'b1;\n  end\n"
       "endmodule\n"},
  };
  std::vector<model_cosim::FittedModel> fits;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    std::ofstream(dir_ / (name + ".pld"))
        << "NAME " << name
        << "; PARTNO x; REVISION 1; DATE x; DESIGNER x; COMPANY x; ASSEMBLY x; LOCATION x;\n"
        << c.body;
    const ProgramRun compiled = test_support::drom_run(dir_, "ja", c.device, name + ".pld");
    ASSERT_EQ(compiled.status, 0) << compiled.out << compiled.err;
    const ProgramRun refit =
        Refit(dir_, {c.name, c.device, c.fitter, {}}, {"Verilog_sim Verilog", "Vhdl_sim VHDL"});
    ASSERT_EQ(refit.status, 0) << refit.out << refit.err;
    fits.push_back({name, read_text(dir_ / (name + ".tt2")), read_text(dir_ / (name + ".vo")),
                    read_text(dir_ / (name + ".vho")), "module " + name + c.meaning});
  }
  for (const model_cosim::Verdict& v : model_cosim::CoSimulate(fits, dir_ / "models")) {
    SCOPED_TRACE(v.stem);
    EXPECT_EQ(v.verilog, "");
    EXPECT_EQ(v.vhdl, "");
    EXPECT_GT(v.verilog_compared, 0u);
  }
}

}  // namespace sim_views_test
}  // namespace drom::cpld
