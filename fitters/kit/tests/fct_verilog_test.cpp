// The test Verilog writer and the iverilog co-simulation: systems of every gate kind and of
// buffers, read from EQN and simulated against Verilog written by hand from the meaning of
// the gate, and the same systems with one connection swapped, which the co-simulation must
// tell apart; the same systems written as EQN files (EqnFileText) and read back.
#include "fitters/kit/tests/fct_verilog.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/verilog_cosim.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace fct_verilog_test {

using namespace drom::fitkit;

struct KindCase {
  const char* name;
  std::string eqn;     // the system
  std::string broken;  // the system with one connection swapped
  std::string hand;    // the same design written by hand, module "hand"
  std::vector<std::pair<std::string, int>> reset;
  std::function<void(std::map<std::string, int>&)> constrain;
  std::vector<std::string> outputs;  // the outputs compared; empty: the system's own
};

std::string Swap(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::vector<KindCase> Cases() {
  std::vector<KindCase> rows;
  // D flip-flop: rising edge, reset active low, preset active high, clock enable.
  const std::string d =
      "INORDER = CLK A B R S E XQ;\nOUTORDER = X XD;\nX = XQ;\nXD = A * !B;\n"
      "EXTRA_WIRING =\nD_GATE r X CLK RECK !R S E * XD * * * * * XQ * *\nCONNECTORS =\nXQ X\nXD *\n";
  rows.push_back({"d_flip_flop",
                  d,
                  Swap(d, "CLK RECK !R S E", "CLK RECK !R E S"),
                  "module hand(CLK, A, B, R, S, E, X);\n  input CLK, A, B, R, S, E;\n  output X;\n  reg q;\n"
                  "  assign X = q;\n  always @(posedge CLK or negedge R or posedge S)\n"
                  "    if (!R) q <= 0; else if (S) q <= 1; else if (E) q <= A & ~B;\nendmodule\n",
                  {{"R", 0}, {"S", 0}},
                  // The hand-written register loads only on edges: reset and preset are
                  // never active together, so its release never uncovers an active preset.
                  [](std::map<std::string, int>& v) {
                    if (v["R"] == 0) v["S"] = 0;
                  },
                  {}});
  // T flip-flop on the falling edge, preset active low; both outputs used.
  const std::string t =
      "INORDER = CLK A P TQ TN;\nOUTORDER = T TB TT;\nT = TQ;\nTB = TN;\nTT = A;\n"
      "EXTRA_WIRING =\nT_GATE r T CLK FECK * !P * * TT * * * * * TQ TN *\nCONNECTORS =\nTQ T\nTN *\nTT *\n";
  rows.push_back({"t_flip_flop",
                  t,
                  Swap(t, "TQ TN *\nCONNECTORS", "TN TQ *\nCONNECTORS"),
                  "module hand(CLK, A, P, T, TB);\n  input CLK, A, P;\n  output T, TB;\n  reg q;\n"
                  "  assign T = q;\n  assign TB = ~q;\n  always @(negedge CLK or negedge P)\n"
                  "    if (!P) q <= 1; else if (A) q <= ~q;\nendmodule\n",
                  {{"P", 0}},
                  nullptr,
                  {}});
  // JK flip-flop with K active low, reset active high.
  const std::string jk =
      "INORDER = CLK J K R Q;\nOUTORDER = O;\nO = Q;\n"
      "EXTRA_WIRING =\nJK_GATE r O CLK RECK R * * * * J !K * * * Q * *\nCONNECTORS =\nQ O\n";
  rows.push_back(
      {"jk_flip_flop",
       jk,
       Swap(jk, "J !K", "K !J"),
       "module hand(CLK, J, K, R, O);\n  input CLK, J, K, R;\n  output O;\n  reg q;\n  assign O = q;\n"
       "  always @(posedge CLK or posedge R)\n    if (R) q <= 0;\n"
       "    else case ({J, ~K}) 2'b10: q <= 1; 2'b01: q <= 0; 2'b11: q <= ~q; default: ; endcase\n"
       "endmodule\n",
       {{"R", 1}},
       nullptr,
       {}});
  // RS flip-flop (inJ is R, inK is S); R wins.
  const std::string rs =
      "INORDER = CLK RR SS Q;\nOUTORDER = O;\nO = Q;\n"
      "EXTRA_WIRING =\nRS_GATE r O CLK RECK * * * * * RR SS * * * Q * *\nCONNECTORS =\nQ O\n";
  rows.push_back(
      {"rs_flip_flop",
       rs,
       Swap(rs, "* RR SS *", "* SS RR *"),
       "module hand(CLK, RR, SS, O);\n  input CLK, RR, SS;\n  output O;\n  reg q;\n  assign O = q;\n"
       "  always @(posedge CLK)\n    if (RR) q <= 0; else if (SS) q <= 1;\nendmodule\n",
       {{"RR", 1}},
       nullptr,
       {}});
  // Latch open while G is 1, with reset.
  const std::string latch =
      "INORDER = G A R LQ;\nOUTORDER = L;\nL = LQ;\n"
      "EXTRA_WIRING =\nL_GATE r L G L1 R * * * A * * * * * LQ * *\nCONNECTORS =\nLQ L\n";
  rows.push_back({"latch",
                  latch,
                  Swap(latch, "G L1 R", "R L1 G"),
                  "module hand(G, A, R, L);\n  input G, A, R;\n  output L;\n  reg q;\n  assign L = q;\n"
                  "  always @*\n    if (R) q = 0; else if (G) q = A;\nendmodule\n",
                  {{"R", 1}},
                  nullptr,
                  {}});
  // Multiplexed D flip-flop: M ? B : A.
  const std::string mux =
      "INORDER = CLK A B M Q;\nOUTORDER = O;\nO = Q;\n"
      "EXTRA_WIRING =\nDMUX_GATE r O CLK RECK * * * * * * * A B M Q * *\nCONNECTORS =\nQ O\n";
  rows.push_back(
      {"mux_flip_flop",
       mux,
       Swap(mux, "* A B M Q", "* B A M Q"),
       "module hand(CLK, A, B, M, O);\n  input CLK, A, B, M;\n  output O;\n  reg q;\n  assign O = q;\n"
       "  always @(posedge CLK) q <= M ? B : A;\nendmodule\n",
       {},
       nullptr,
       {}});
  // Tri-state drivers and a register with an output enable.
  const std::string tri =
      "INORDER = CLK A B E Z;\nOUTORDER = Y W ZD O;\nY = A * B;\nZD = A;\nO = Z;\n"
      "EXTRA_WIRING =\nTH_GATE r t * NULL * * * E Y * * * * * W * *\n"
      "ITH_GATE r i * NULL * * * !E Y * * * * * V * *\n"
      "D_GATE r z CLK RECK * * * !B ZD * * * * * * * Z\n"
      "CONNECTORS =\nY *\nZD *\nZ O\n";
  rows.push_back({"tristates",
                  tri,
                  Swap(tri, "* !E Y", "* E Y"),
                  "module hand(CLK, A, B, E, W, V, O);\n  input CLK, A, B, E;\n  output W, V, O;\n  reg q;\n"
                  "  assign W = E ? A & B : 1'bz;\n  assign V = ~E ? ~(A & B) : 1'bz;\n"
                  "  assign O = ~B ? q : 1'bz;\n  always @(posedge CLK) q <= A;\nendmodule\n",
                  {},
                  nullptr,
                  {"W", "V", "O"}});
  // Buffers, each record in the order name, instance, kind, input, enable, pad, output: a
  // tri-state buffer driving its pad from Y while E is 0 (its output reads the pad back), an
  // output buffer and an input buffer.
  const std::string buffers =
      "INORDER = A B E cpad c;\nOUTORDER = Y W U;\nY = A * B;\nW = A + B;\nU = c * A;\n"
      "EXTRA_WIRING =\nBUF_GATE bt t TS_BUF Y !E ypad yo\nBUF_GATE bo o O_BUF W * wpad *\n"
      "BUF_GATE bi i I_BUF * * cpad c\nCONNECTORS =\nY *\nW *\n";
  rows.push_back({"buffers",
                  buffers,
                  Swap(buffers, "TS_BUF Y", "TS_BUF W"),
                  "module hand(A, B, E, cpad, ypad, yo, wpad, U);\n  input A, B, E, cpad;\n"
                  "  output ypad, yo, wpad, U;\n  assign ypad = ~E ? A & B : 1'bz;\n  assign yo = ypad;\n"
                  "  assign wpad = A | B;\n  assign U = cpad & A;\nendmodule\n",
                  {},
                  nullptr,
                  {"ypad", "yo", "wpad", "U"}});
  return rows;
}

TEST(KitFctVerilog, EveryGateKindSimulatesAsWrittenByHand) {
  if (!verilog_cosim::Available()) GTEST_SKIP() << "iverilog or vvp is not installed";
  for (const KindCase& row : Cases()) {
    SCOPED_TRACE(row.name);
    const FctPtr fct = fct_build::FromEqn(row.eqn);
    const FctPtr broken = fct_build::FromEqn(row.broken);
    ASSERT_TRUE(fct && broken);
    verilog_cosim::Ports ports = verilog_cosim::PortsOf(*fct);
    if (!row.outputs.empty()) ports.outputs = row.outputs;
    verilog_cosim::Options options;
    options.reset = row.reset;
    options.constrain = row.constrain;
    drom::test_support::ScratchDir dir;
    const auto writer = [&](const Fct& f) {
      return verilog_cosim::Model{
          fct_verilog::FctVerilog(f, verilog_cosim::ModuleOptions(ports, "model")), "model", {}};
    };
    const verilog_cosim::Model hand{row.hand, "hand", {}};
    const auto same = verilog_cosim::CoSimulate(hand, writer(*fct), ports, options, dir.path());
    EXPECT_TRUE(same.Equal()) << same.error << "\n" << writer(*fct).text;
    EXPECT_GT(same.compared, ports.outputs.size() * 200) << "too few determined letters";
    const auto differ = verilog_cosim::CoSimulate(hand, writer(*broken), ports, options, dir.path());
    EXPECT_TRUE(differ.ran) << differ.error;
    EXPECT_GT(differ.differences, 0u) << "the swapped connection went unnoticed";
    // The system as kit_run's write_eqn writes it, read back, is still the design: every
    // gate and buffer is in the file, nothing left out.
    std::vector<std::string> left_out;
    const std::optional<std::string> written = EqnFileText(*fct, left_out);
    ASSERT_TRUE(written);
    EXPECT_EQ(left_out, std::vector<std::string>());
    const FctPtr again = fct_build::FromEqn(*written);
    ASSERT_TRUE(again) << *written;
    const auto rewritten = verilog_cosim::CoSimulate(hand, writer(*again), ports, options, dir.path());
    EXPECT_TRUE(rewritten.Equal()) << rewritten.error << "\n" << *written;
    EXPECT_GT(rewritten.compared, ports.outputs.size() * 200) << "too few determined letters";
  }
}

// Names that are no Verilog identifiers are escaped, in the module and in the bench.
TEST(KitFctVerilog, NamesThatAreNoIdentifiersAreEscaped) {
  EXPECT_EQ(fct_verilog::VerilogName("a_1"), "a_1");
  EXPECT_EQ(fct_verilog::VerilogName("X.Q"), "\\X.Q ");
  EXPECT_EQ(fct_verilog::VerilogName("1a"), "\\1a ");
  EXPECT_EQ(fct_verilog::VerilogName("output"), "\\output ");
  if (!verilog_cosim::Available()) GTEST_SKIP() << "iverilog or vvp is not installed";
  const FctPtr fct = fct_build::FromEqn("INORDER = a b;\nOUTORDER = y;\ny = a * !b;\n");
  ASSERT_TRUE(fct);
  fct->In.at(1)->name = "wire";
  fct->In.at(2)->name = "1b";
  fct->Out.at(1)->name = "y.PIN";
  const auto ports = verilog_cosim::PortsOf(*fct);
  const verilog_cosim::Model hand{
      "module hand(\\wire , \\1b , \\y.PIN );\n  input \\wire , \\1b ;\n  output \\y.PIN ;\n"
      "  assign \\y.PIN = \\wire & ~\\1b ;\nendmodule\n",
      "hand",
      {}};
  const verilog_cosim::Model model{
      fct_verilog::FctVerilog(*fct, verilog_cosim::ModuleOptions(ports, "d.x")), "d.x", {}};
  drom::test_support::ScratchDir dir;
  const auto result = verilog_cosim::CoSimulate(hand, model, ports, {}, dir.path());
  EXPECT_TRUE(result.Equal()) << result.error << "\n" << model.text;
}

}  // namespace fct_verilog_test
