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

}  // namespace sim_views_test
}  // namespace drom::cpld
