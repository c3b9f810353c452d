// A signal's product-term needs against the dedicated pins, and XOR synthesis: the
// control functions that a dedicated pin can drive need no product term; a D register
// whose next state is its own output XOR f becomes a T register with T = f, which
// berkeley-abc finds equal to the D function (Q XOR T = D).
#include <gtest/gtest.h>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/pla_abc.hpp"

namespace drom::small {
namespace cluster_logic_test {

using testing::build;
using testing::Built;
using testing::write;

// q is a D register of a & b, clocked by clk, reset by rst, enabled by oe, each a single
// literal written with the given character ('1' true, '0' complemented).
std::string controlled(const std::string& clk_pin, char clk, char rst, char oe, bool other_at_gclk) {
  std::string pins = other_at_gclk ? "#$ PINS 7 a b clk" + clk_pin + " rst oe q x:43\n"
                                   : "#$ PINS 6 a b clk" + clk_pin + " rst oe q\n";
  return pins + ".i 5\n.o 4\n.ilb a b clk rst oe\n.ob q.D q.C q.AR q.OE\n" + "11--- 1000\n--" + clk +
         "-- 0100\n---" + rst + "- 0010\n----" + oe + " 0001\n";
}

TEST(ClusterNeedsTest, ControlTermsAgainstTheDedicatedPins) {
  struct Case {
    const char* what;
    std::string text;
    bool clk_pt, reset_pt, oe_pt;
    int pt_need;
  } cases[] = {
      {"all by dedicated pins", controlled("", '1', '0', '0', false), false, false, false, 1},
      {"clock already at GCLK", controlled(":43", '1', '0', '0', false), false, false, false, 1},
      {"clock at another pin", controlled(":5", '1', '0', '0', false), true, false, false, 2},
      {"GCLK taken by another signal", controlled("", '1', '0', '0', true), true, false, false, 2},
      {"inverted clock", controlled("", '0', '0', '0', false), true, false, false, 2},
      {"true reset", controlled("", '1', '1', '0', false), false, true, false, 2},
      {"true output enable", controlled("", '1', '0', '1', false), false, false, true, 2},
      {"all by product terms", controlled(":5", '1', '1', '1', false), true, true, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b;
    build(b, c.text);
    ASSERT_EQ(b.result, 0) << b.err.str();
    const Cluster& q = *b.design->FindByName("q");
    EXPECT_EQ(q.reg_type, reg::kD);
    EXPECT_EQ(q.NeedsClkPt(*b.design), c.clk_pt);
    EXPECT_EQ(q.NeedsResetPt(*b.design), c.reset_pt);
    EXPECT_EQ(q.NeedsOePt(*b.design), c.oe_pt);
    EXPECT_FALSE(q.NeedsCePt());
    EXPECT_FALSE(q.NeedsPresetPt());
    EXPECT_EQ(q.PtNeed(*b.design), c.pt_need);
  }
}

TEST(ClusterNeedsTest, ConstantMainEquations) {
  struct Case {
    const char* what;
    std::string text;
    int pt_need;
  } cases[] = {
      {"constant 1 on a combinational output", "#$ PINS 2 a y\n.i 1\n.o 1\n.ilb a\n.ob y\n- 1\n", 0},
      {"constant 1 on a D-register node",
       "#$ PINS 2 a c\n#$ NODES 1 n\n.i 1\n.o 2\n.ilb a\n.ob n.D n.C\n- 10\n1 01\n", 1},
      {"one term", "#$ PINS 3 a b y\n.i 2\n.o 1\n.ilb a b\n.ob y\n11 1\n", 1},
      {"three terms, OFF-set of two", "#$ PINS 3 a b y\n.i 2\n.o 1\n.ilb a b\n.ob y\n1- 1\n-1 1\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b;
    build(b, c.text);
    ASSERT_EQ(b.result, 0) << b.err.str();
    const Cluster& s = *b.design->logic.front();
    EXPECT_EQ(s.PtNeed(*b.design), c.pt_need);
  }
}

// Q XOR f in a D register: the D function written back as Q XOR T equals the input's.
class XorSynthesisTest : public testing::FitterTest {};

TEST_F(XorSynthesisTest, OwnOutputXorFBecomesATRegister) {
  struct Case {
    const char* what;
    std::vector<std::string> on;  // ON cubes of q.D over a b q.Q
  } cases[] = {
      {"Q XOR ab", {"110", "0-1", "-01"}},
      {"Q XNOR ab (complemented T)", {"111", "0-0", "-00"}},
      {"Q XOR (a + b)", {"1-0", "-10", "001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b;
    std::string text = "#$ PINS 4 a b clk q\n.i 3\n.o 2\n.ilb a b q.Q\n.ob q.D q.C\n";
    std::string d_rows;
    for (const std::string& cube : c.on) text += cube + " 10\n", d_rows += cube + " 1\n";
    text += "--- 01\n";
    build(b, text);
    ASSERT_EQ(b.result, 0) << b.err.str();
    Cluster& q = *b.design->FindByName("q");
    // Listed, so the split stands although these small functions fit one macrocell anyway.
    FitterSettings settings;
    AllocNameTable(settings.xor_synthesis.names);
    settings.xor_synthesis.names->Add("q");
    q.DecideXor(*b.design, settings);
    ASSERT_EQ(q.reg_type, reg::kT);
    EXPECT_FALSE(q.HasBothHalves());
    EXPECT_EQ(q.main->extension, ext::kT);
    EXPECT_EQ(b.design->CheckInvariants(), std::vector<std::string>{});
    // The next state Q XOR T (T complemented when the signal is marked inverted).
    const test_support::PlaCovers fitted =
        test_support::named_covers_of(write(b.design->BuildOutputPla("x.tt4", b.log)));
    std::string t_rows;
    const auto column =
        std::find(fitted.outputs.begin(), fitted.outputs.end(), "o_Q_T") - fitted.outputs.begin();
    ASSERT_LT(static_cast<std::size_t>(column), fitted.outputs.size());
    for (const auto& [in, out] : fitted.rows)
      if (out[static_cast<std::size_t>(column)] == '1') t_rows += in + " 1\n";
    const char* xor_rows = q.inverted == 1 ? "00 1\n11 1\n" : "01 1\n10 1\n";
    std::string inputs;
    for (const std::string& i : fitted.inputs) inputs += " " + i;
    const std::string t_net = ".model m\n.inputs" + inputs + "\n.outputs d\n.names" + inputs + " t\n" +
                              t_rows + ".names i_Q_Q t d\n" + xor_rows + ".end\n";
    const std::string d_net =
        ".model m\n.inputs i_A i_B i_Q_Q\n.outputs d\n.names i_A i_B i_Q_Q d\n" + d_rows + ".end\n";
    std::ofstream(dir_ / "t.blif") << t_net;
    std::ofstream(dir_ / "d.blif") << d_net;
    const int same = test_support::abc_equivalent(dir_ / "t.blif", dir_ / "d.blif", dir_ / "tools");
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << t_net << d_net;
  }
}

TEST(XorDecisionTest, WhenTheSplitIsKept) {
  FitterSettings on;
  on.xor_synthesis.value = 1;
  FitterSettings listed;
  listed.xor_synthesis.value = 0;
  AllocNameTable(listed.xor_synthesis.names);
  listed.xor_synthesis.names->Add("y");
  const std::string parity = "#$ PINS 4 a b c y\n.i 3\n.o 1\n.ilb a b c\n.ob y\n100 1\n010 1\n001 1\n111 1\n";
  const std::string one_term = "#$ PINS 4 a b c y\n.i 3\n.o 1\n.ilb a b c\n.ob y\n111 1\n";
  struct Case {
    const char* what;
    std::string text;
    const FitterSettings* settings;
    bool halves;
  } cases[] = {
      {"switched off, not listed", parity, nullptr, false},
      {"a single term is left alone", one_term, &on, false},
      {"three-input parity saves no macrocell", parity, &on, false},
      {"a listed signal is split whatever it costs", parity, &listed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b;
    build(b, c.text);
    ASSERT_EQ(b.result, 0) << b.err.str();
    Cluster& y = *b.design->FindByName("y");
    y.DecideXor(*b.design, c.settings != nullptr ? *c.settings : FitterSettings{});
    EXPECT_EQ(y.HasBothHalves(), c.halves);
  }
}

}  // namespace cluster_logic_test
}  // namespace drom::small
