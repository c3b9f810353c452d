// The Verilog view of fitted systems (a fake fit: one macrocell per pin or node, fixed
// delays): iverilog compiles the model in both modes, vvp annotates mode 1 with its SDF file
// without a warning, the model co-simulates equal to a behavioural Verilog of the system, and
// yosys reads the combinational ones for berkeley-abc to prove them equal to the equations.
// Every check also runs on the model with one connection changed (the output polarity tie of
// the first XOR), which must fail it.
//
// Set-reset registers: the reading checked is the one the cells give, reset and set
// asynchronous and acting on their level, reset winning; the bench never holds both active.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "fitters/kit/simout/sim_writers.hpp"
#include "fitters/kit/tests/fct_verilog.hpp"
#include "fitters/kit/tests/sim_fit.hpp"
#include "fitters/kit/tests/verilog_cosim.hpp"
#include "fitters/kit/tests/yosys_abc.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace verilog_fit_test {

using namespace drom::fitkit;
using drom::test_support::ProgramRun;
using drom::test_support::ScratchDir;

struct FitCase {
  const char* name;
  const char* eqn;
  bool combinational;
  std::vector<std::pair<std::string, int>> reset;  // held in the first cycle
  std::function<void(std::map<std::string, int>&)> constrain;
  std::vector<std::string> bidirectional = {};  // pins of bidirectional buffers
};

std::vector<FitCase> Cases() {
  return {
      {"gates",
       "INORDER = A B C;\nOUTORDER = Y Z;\nY = A * !B + C;\nZ = A * B * C + !A * !C;\n",
       true,
       {},
       nullptr},
      {"d_register",
       "INORDER = CLK A B C XQ;\nOUTORDER = X XD;\nX = XQ;\nXD = A * B + !C + A * !XQ;\n"
       "EXTRA_WIRING =\nD_GATE r X CLK RECK * * * * XD * * * * * XQ * *\nCONNECTORS =\nXQ X\nXD *\n",
       false,
       {},
       nullptr},
      // Reset active low, set active high, clock enable.
      {"set_reset_register",
       "INORDER = CLK A B R S E XQ;\nOUTORDER = X XD;\nX = XQ;\nXD = A * !B + B * XQ;\n"
       "EXTRA_WIRING =\nD_GATE r X CLK RECK !R S E * XD * * * * * XQ * *\nCONNECTORS =\nXQ X\nXD *\n",
       false,
       {{"R", 0}, {"S", 0}},
       [](std::map<std::string, int>& v) {
         if (v["R"] == 0) v["S"] = 0;
       }},
      // A tri-state pin W driving A * B while E is high.
      {"tristate",
       "INORDER = A B E;\nOUTORDER = Y W;\nY = A * B;\nEXTRA_WIRING =\n"
       "TH_GATE r t * NULL * * * E Y * * * * * W * *\nCONNECTORS =\nY *\n",
       false,
       {},
       nullptr},
      // A bidirectional pin W whose level the design reads back into R.
      {"bidirectional",
       "INORDER = A B E;\nOUTORDER = Y W R;\nY = A * !B;\nR = W * A + !W * B;\nEXTRA_WIRING =\n"
       "TH_GATE r W * NULL * * * E Y * * * * * W * *\nCONNECTORS =\nY *\n",
       false,
       {},
       nullptr,
       {"W"}},
      // Design names that are the model's own too (cells, gnd and vcc, the model's generated
      // s_ signals), and a register on the falling edge of its clock (reset held at first).
      {"names",
       "INORDER = CLK R ps s_0 s_2 AND2 now gnd DQ;\n"
       "OUTORDER = DFFEARS DD or8 TRI INV vcc;\n"
       "DFFEARS = DQ;\nDD = ps * s_0 + !AND2;\nor8 = s_2 + now;\nTRI = !s_2;\nINV = DQ * now;\nvcc = !gnd;\n"
       "EXTRA_WIRING =\nD_GATE r DFFEARS CLK FECK R * * * DD * * * * * DQ * *\n"
       "CONNECTORS =\nDQ DFFEARS\nDD *\n",
       false,
       {{"R", 1}},
       nullptr},
  };
}

std::string Library() { return std::string(DROM_SHARED_DIR) + "/verilog/aprim_cells.v"; }

// A fixture fit of the design named design, with its model.
struct ModelFit : sim_fit::Fit {
  SimModel model;

  ModelFit(const std::string& eqn, const std::string& design, const std::vector<std::string>& bidirectional)
      : Fit(eqn, bidirectional) {
    if (!fct) return;
    fct->name = design;
    model = SimModelBuild(run, *fct);
  }
};

// The model with the first XOR's polarity tie turned over: every output of that macrocell
// inverted.
void Break(SimModel& model) {
  for (SimMacrocell& record : model.macrocells) {
    if (!record.xor_group) continue;
    SimPort& tie = record.xor_group->cell.ports.at(3);
    tie.signal = tie.signal == "vcc" ? "gnd" : "vcc";
    return;
  }
}

// iverilog (with specify paths) compiles the model alone and vvp runs it: mode 1 annotates
// the SDF file. The tools' complaints, empty when there is none.
std::string CompileAndAnnotate(const ScratchDir& dir, const std::string& module,
                               const std::filesystem::path& vo) {
  const ProgramRun compile = drom::test_support::run_captured(
      drom::test_support::checker_path("iverilog"),
      {"-gspecify", "-s", module, "-o", (dir / "alone.vvp").string(), Library(), vo.string()}, dir.path());
  if (compile.status != 0) return "iverilog: " + compile.out + compile.err;
  const ProgramRun run = drom::test_support::run_captured(drom::test_support::checker_path("vvp"),
                                                          {"-n", (dir / "alone.vvp").string()}, dir.path());
  const std::string said = run.out + run.err;
  if (run.status != 0 || said.find("WARNING") != std::string::npos || said.find("ERROR") != std::string::npos)
    return "vvp: " + said;
  return "";
}

// yosys reads the combinational model; berkeley-abc compares it with the system's equations:
// 0 equivalent, 1 not.
int YosysAbc(const ScratchDir& dir, const std::string& module, const std::filesystem::path& vo,
             const Fct& fct) {
  const std::optional<std::string> eqn = EqnText(fct);
  EXPECT_TRUE(eqn.has_value());
  std::ofstream(dir / "design.eqn") << eqn.value_or("");
  return yosys_abc::ModelEquivalent(dir.path(), module, vo, dir / "design.eqn", Library());
}

TEST(KitVerilogFit, ModelsCompileAnnotateAndSimulateAsTheDesign) {
  if (!verilog_cosim::Available()) GTEST_SKIP() << "iverilog or vvp is not installed";
  const bool prove =
      drom::test_support::have_checker("yosys") && drom::test_support::have_checker("berkeley-abc");
  for (const FitCase& c : Cases()) {
    for (const int mode : {1, 2}) {
      for (const bool broken : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode) + (broken ? " broken" : ""));
        ScratchDir dir;
        const std::string design = (dir / c.name).string();
        ModelFit fit(c.eqn, design, c.bidirectional);
        ASSERT_TRUE(fit.fct);
        ASSERT_FALSE(fit.model.macrocells.empty()) << fit.console.str();
        if (broken) Break(fit.model);
        const std::filesystem::path vo = design + ".vo";
        const std::string text = SimVerilogText(fit.run, *fit.fct, fit.model, mode, design);
        std::ofstream(vo) << text;
        if (mode == 1) std::ofstream(design + ".sdo") << SimSdfText(fit.run, *fit.fct, fit.model);
        EXPECT_EQ(CompileAndAnnotate(dir, c.name, vo), "") << text;

        const verilog_cosim::Ports ports = verilog_cosim::PortsOf(*fit.fct);
        verilog_cosim::Options options;
        options.reset = c.reset;
        options.constrain = c.constrain;
        fct_verilog::VerilogOptions reference_options = verilog_cosim::ModuleOptions(ports, "reference");
        reference_options.registers_start_at_zero = true;  // as the register cells power up
        const verilog_cosim::Model reference{
            fct_verilog::FctVerilog(*fit.fct, reference_options), "reference", {}};
        const verilog_cosim::Model model{text, c.name, {Library()}};
        const verilog_cosim::Result result =
            verilog_cosim::CoSimulate(reference, model, ports, options, dir.path());
        ASSERT_TRUE(result.ran) << result.error;
        EXPECT_GT(result.compared, 0u);
        EXPECT_EQ(result.Equal(), !broken) << result.error;

        if (c.combinational && prove) {
          EXPECT_EQ(YosysAbc(dir, c.name, vo, *fit.fct), broken ? 1 : 0);
        }
      }
    }
  }
}

// kit_run's simout writes the Verilog view (and in mode 1 its SDF file) of a fake fit.
TEST(KitVerilogFit, KitRunSimoutWritesTheVerilogView) {
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    ScratchDir dir;
    ScratchDir capture;
    std::ofstream(dir / "reg.eqn") << Cases().at(1).eqn;
    const ProgramRun run = drom::test_support::run_captured_in(
        dir.path(), DROM_KIT_RUN, {"-c", "read reg.eqn; simout regd -verilog " + std::to_string(mode)},
        capture.path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string vo = drom::test_support::read_text(dir / "regd.vo");
    EXPECT_NE(vo.find("module regd(\n"), std::string::npos) << "no Verilog view written";
    EXPECT_EQ(std::filesystem::exists(dir / "regd.sdo"), mode == 1);
  }
}

}  // namespace verilog_fit_test
