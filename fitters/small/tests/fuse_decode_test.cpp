// Placed and programmed designs read back from their JEDEC files: jedutil turns each file
// into a fuse image, the test's own decoder rebuilds every macrocell's logic and controls
// from that image and the placement, and berkeley-abc finds the result equivalent to the
// design's equations with the registers cut (their outputs inputs, their next states and
// controls outputs).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/design.hpp"
#include "fitters/small/device.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/jedec_file.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "fitters/small/tests/fuse_decoder.hpp"
#include "fitters/small/tests/jedec_support.hpp"
#include "tests/support/pla_abc.hpp"

namespace drom::small {
namespace fuse_decode_test {

using testing::build;
using testing::Built;

// The names of a BLIF network's ".inputs" or ".outputs" line.
std::vector<std::string> names_of(const std::string& blif, const std::string& keyword) {
  const std::size_t at = blif.find("\n" + keyword + " ");
  std::vector<std::string> names;
  if (at == std::string::npos) return names;
  const std::size_t end = blif.find('\n', at + 1);
  std::istringstream words(blif.substr(at + keyword.size() + 2, end - at - keyword.size() - 2));
  for (std::string w; words >> w;) names.push_back(w);
  return names;
}

void set_names(std::string& blif, const std::string& keyword, const std::vector<std::string>& names) {
  const std::size_t at = blif.find("\n" + keyword);
  const std::size_t end = blif.find('\n', at + 1);
  std::string line = "\n" + keyword;
  for (const std::string& n : names) line += " " + n;
  blif.replace(at, end - at, line);
}

// The value a control has when the design does not give it.
const char* default_value(const std::string& output) {
  if (output.ends_with("_OE") || output.ends_with("_CE")) return "1\n";
  if (output.ends_with("_AR") || output.ends_with("_AP")) return "";
  return nullptr;
}

class FuseDecodeTest : public testing::FitterTest {
 protected:
  // Places and programs the design, writes its JEDEC file, decodes it and compares with
  // the design's own reading, or with `meaning` when given: a PLA written by hand in the
  // device's terms (each register's input and output as the register holds them).
  // Signals named in `xor_signals` are split into XOR halves or T registers first.
  // With `steps`, the design first goes through the logic steps of a fitting pass.
  void check(const std::string& pla, const std::vector<std::string>& xor_signals = {}, bool steps = false,
             bool cascades = false, int package = package::kPlcc, const char* meaning = nullptr) {
    if (testing::jedutil_program().empty()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
    Built b;
    build(b, pla);
    ASSERT_EQ(b.result, 0) << b.err.str();
    Design& design = *b.design;
    design.geometry = &GeometryOf(package);
    design.SwapPresetReset(b.log);
    FitterSettings settings;
    if (steps) run_steps(design, cascades, b.log);
    if (!xor_signals.empty()) {
      settings.xor_synthesis.value = 0;
      AllocNameTable(settings.xor_synthesis.names);
      for (const std::string& name : xor_signals) settings.xor_synthesis.names->Add(name);
      for (Cluster* c : design.logic) c->DecideXor(design, settings);
      for (Cluster* c : design.logic) c->OrderXorHalves();
      for (const std::string& name : xor_signals) {
        const Cluster& c = *design.FindByName(name);
        split_ += c.HasBothHalves() || c.reg_type == reg::kT ? 1 : 0;
      }
    }
    Device device(design);
    testing::Logged l;
    int node_mode = 0;
    bool repeat = false;
    ASSERT_EQ(device.PreassignPins(design, node_mode, repeat, l.log), 0) << l.report.str();
    ASSERT_EQ(device.PlaceFloating(design, settings, l.log), 0) << l.report.str();
    ASSERT_EQ(device.ProgramCells(design, l.log), 0) << l.report.str();
    for (int mc = 1; mc <= kMacrocellCount; ++mc) {
      const Cell& cell = device.Macrocell(mc);
      expanders_ += cell.expander_cluster != nullptr ? 1 : 0;
      cascades_ += cell.cascade_cluster != nullptr ? 1 : 0;
      halves_ += cell.pin_cluster != nullptr && cell.pin_cluster->HasBothHalves() ? 1 : 0;
    }
    const auto fuses = testing::jedutil_fuses(JedecText(testing::content_of(device)).text, dir_);
    ASSERT_TRUE(fuses.has_value());
    const std::string placement = testing::placement_text(design);
    std::string decoded =
        testing::FuseDecoder(*fuses, testing::read_placement(placement), package == package::kTqfp).Blif();
    // Combinational nodes composed into their readers, as the device composes them.
    std::string reference = test_support::composed_blif(meaning != nullptr ? meaning : pla, '1');
    // Both networks read the same inputs; a control the design leaves out has its default.
    std::vector<std::string> inputs = names_of(reference, ".inputs");
    for (const std::string& i : names_of(decoded, ".inputs"))
      if (std::find(inputs.begin(), inputs.end(), i) == inputs.end()) inputs.push_back(i);
    set_names(reference, ".inputs", inputs);
    set_names(decoded, ".inputs", inputs);
    std::vector<std::string> outputs = names_of(reference, ".outputs");
    const std::vector<std::string> decoded_outputs = names_of(decoded, ".outputs");
    for (const std::string& o : outputs)
      EXPECT_NE(std::find(decoded_outputs.begin(), decoded_outputs.end(), o), decoded_outputs.end())
          << o << " is not decoded\n"
          << placement << decoded;
    const std::vector<std::string> columns = test_support::named_covers_of(pla).inputs;
    std::string defaults;
    std::vector<std::string> kept;
    for (const std::string& o : decoded_outputs) {
      if (std::find(outputs.begin(), outputs.end(), o) != outputs.end()) {
        kept.push_back(o);
        continue;
      }
      // A combinational node (read back as an input column of the design, or made by the
      // steps) is no output of the composed design.
      if (std::find(columns.begin(), columns.end(), "i_" + o.substr(2)) != columns.end()) continue;
      if (steps && combinational(placement, o)) continue;
      kept.push_back(o);
      const char* value = default_value(o);
      ASSERT_NE(value, nullptr) << o << " is decoded but not in the design\n" << decoded;
      outputs.push_back(o);
      defaults += ".names " + o + "\n" + value;
    }
    set_names(reference, ".outputs", outputs);
    set_names(decoded, ".outputs", kept);
    reference.insert(reference.rfind(".end"), defaults);
    const int same = compare(reference, decoded);
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << placement << "\n" << reference << "\n" << decoded;
    // One literal taken out of the first programmed product term: the decoder sees it.
    std::vector<bool> changed = *fuses;
    // (A blank row, every fuse '0', holds no term.)
    std::size_t at = 0;
    for (std::size_t row = 0; row < kPtRowCount && at == 0; ++row) {
      const auto first = changed.begin() + static_cast<std::ptrdiff_t>(row * kPtRowFuses);
      if (std::find(first, first + kPtRowFuses, true) == first + kPtRowFuses) continue;
      const auto zero = std::find(first, first + kPtRowFuses, false);
      if (zero != first + kPtRowFuses) at = static_cast<std::size_t>(zero - changed.begin());
    }
    ASSERT_NE(at, 0u);
    changed[at] = true;
    std::string broken =
        testing::FuseDecoder(changed, testing::read_placement(placement), package == package::kTqfp).Blif();
    set_names(broken, ".inputs", inputs);
    set_names(broken, ".outputs", kept);
    EXPECT_EQ(compare(reference, broken), 1) << "fuse " << at << "\n" << broken;
    ++checked_;
  }
  int compare(const std::string& reference, const std::string& decoded) {
    std::ofstream(dir_ / "reference.blif") << reference;
    std::ofstream(dir_ / "decoded.blif") << decoded;
    return test_support::abc_equivalent(dir_ / "reference.blif", dir_ / "decoded.blif", dir_ / "tools");
  }
  // The logic steps of a pass in their order, XOR synthesis on, with cascades or with
  // foldback expanders.
  void run_steps(Design& d, bool cascades, Log& log) {
    FitterSettings s;
    s.supporter = Supporter::Drom;
    s.xor_synthesis.value = 1;
    s.cascade_logic.value = cascades ? 1 : 0;
    s.foldback_logic.value = cascades ? 0 : 1;
    bool cascade_flag = false, split_flag = false;
    d.RemoveUnusedSignals("", log);
    (void)d.DRC(s, log);
    d.ApplyInversions();
    ASSERT_EQ(d.CollapseNodes(1, s, log), 0);
    for (Cluster* c : d.logic) c->DecideXor(d, s);
    ASSERT_EQ(d.FoldbackLogic(s, log), 0);
    for (Cluster* c : d.logic) c->OrderXorHalves();
    d.FindXorCandidates(s, log);
    d.SynthesizeXor(s, log);
    d.CascadeLogic(1, s, cascade_flag, log);
    ASSERT_EQ(d.SplitDesignEquations(1, s, split_flag, log), 0);
    ASSERT_EQ(d.CheckEquations(log), 0);
    d.RemoveUnusedNodes(log);
  }
  // Whether the placement lists the output's signal as combinational.
  static bool combinational(const std::string& placement, const std::string& output) {
    for (const testing::PlacementLine& p : testing::read_placement(placement)) {
      std::string key = "o_";
      for (const char c : p.name)
        key += c == '.' || c == '+' || c == '-' || c == ':'
                   ? '_'
                   : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (key == output) return !p.registered;
    }
    return false;
  }
  int checked_ = 0;
  int split_ = 0;
  // Macrocells whose foldback expander, cascade-out or XOR halves were read back.
  int expanders_ = 0, cascades_ = 0, halves_ = 0;
};

TEST_F(FuseDecodeTest, Designs) {
  struct Case {
    const char* what;
    const char* pla;
    std::vector<std::string> xor_signals;
    int package = package::kPlcc;
    const char* meaning = nullptr;
  } cases[] = {
      {"the TQFP44 package: inputs at the dedicated pins, outputs, registers",
       "#$ PINS 8 a b c d clk:37 y1 y2 q\n.i 6\n.o 4\n.ilb a b c d clk q.Q\n.ob y1 y2 q.D q.C\n"
       "11---- 1000\n--11-- 1000\n0-0--- 0100\n1----0 0010\n-1---1 0010\n----1- 0001\n",
       {},
       package::kTqfp},
      {"combinational outputs: one term, a sum, an inverted single term",
       "#$ PINS 7 a b c d y1 y2 y3\n.i 4\n.o 3\n.ilb a b c d\n.ob y1 y2 y3\n"
       "11-- 100\n--11 100\n0-0- 010\n1-1- 001\n-1-1 001\n0-01 001\n",
       {}},
      {"complemented sets (type fr): one OFF term on an output",
       "#$ PINS 5 a b c y1 y2\n.i 3\n.o 2\n.type fr\n.ilb a b c\n.ob y1 y2\n"
       "11- 0~\n0-- 1~\n-0- 1~\n--1 ~0\n--0 ~1\n",
       {}},
      {"D registers on the global clock: register feedback, global clear, reset and preset terms",
       "#$ PINS 7 clk:43 rst:1 a b q1 q2 q3\n.i 6\n.o 9\n.ilb clk rst a b q1.Q q2.Q\n"
       ".ob q1.D q1.C q2.D q2.C q2.AR q2.AP q3.D q3.C q3.AR\n"
       "--1--0 100000000\n---11- 100000000\n1----- 010100010\n----1- 001000000\n"
       "--11-- 000010000\n--00-- 000001000\n--1-1- 000000100\n-0---- 000000001\n",
       {}},
      {"a clock by product term, a clock enable on the global clock, a buried register",
       "#$ PINS 6 c clk:43 a b e q\n#$ NODES 1 n\n.i 6\n.o 5\n.ilb c clk a b e n.Q\n.ob q.D q.C q.CE n.D "
       "n.C\n"
       "--1--1 10000\n---1-- 10000\n-1---- 01000\n----1- 00100\n--11-- 00010\n1----- 00001\n",
       {}},
      {"output enables: a product term, the OE1 and OE2 pins, a registered output",
       "#$ PINS 10 a b e p:44 p2:2 clk:43 y1 y2 y3 q\n.i 6\n.o 8\n.ilb a b e p p2 clk\n"
       ".ob y1 y1.OE y2 y2.OE y3 y3.OE q.D q.C\n"
       "11---- 10000000\n--1--- 01000000\n0-0--- 00100000\n---0-- 00010000\n-1---- 00001000\n"
       "----0- 00000100\n10---- 00000010\n-----1 00000001\n",
       {}},
      {"a combinational node read by an output",
       "#$ PINS 4 a b c y\n#$ NODES 1 n\n.i 4\n.o 2\n.ilb a b c n\n.ob y n\n---1 10\n1-0- 10\n11-- 01\n-11- "
       "01\n",
       {}},
      {"a combinational node at a feedback node",
       "#$ PINS 4 a b c y\n#$ NODES 1 n:100\n.i 4\n.o 2\n.ilb a b c n\n.ob y n\n---1 10\n1-0- 10\n11-- "
       "01\n-11- 01\n",
       {}},
      {"a latch",
       "#$ PINS 5 a b g:43 y z\n.i 3\n.o 4\n.ilb a b g\n.ob y.L y.LE z.D z.C\n11- 1000\n--1 0101\n0-- 0010\n",
       {}},
      {"XOR halves and a T register",
       "#$ PINS 8 a b c d clk:43 x p t\n.i 6\n.o 4\n.ilb a b c d clk t.Q\n.ob x p t.D t.C\n"
       "10---- 1000\n01---- 1000\n--11-- 1000\n100--- 0100\n010--- 0100\n001--- 0100\n111--- 0100\n"
       "110--0 0010\n0----1 0010\n-0---1 0010\n--1--1 0010\n----1- 0001\n",
       {"x", "p", "t"}},
      // A register holds its equation's left-hand side (`m.D-` holds !m, `u.T-` toggles !u)
      // and its pin shows the register output, so a register whose pin shows the
      // complement of that side (an active-low pin, an output column marked '-'; both
      // cancel) holds the complement: a D register and a latch take the complement of
      // their input, a T register toggles alike, reset and preset change places. Every
      // reader takes the signal (the ".Q" column): the register output inverted at an
      // active-low pin. A node's register holds its signal, whatever the node's own mark.
      {"registers whose pins show their content complemented, and a marked node",
       "#$ PINS 12 clk:43 a b c r nq- t- l- m u- y z\n#$ NODES 1 n-\n.i 11\n.o 15\n"
       ".ilb clk a b c r nq.Q t.Q l.Q n.Q m.Q u.Q\n"
       ".ob nq.D nq.C nq.AR t.T t.C l.L l.LE n.D n.C m.D- m.C u.T- u.C y z\n"
       "-11-------- 100000000000000\n1---------- 010010001010100\n----1------ 001000000000000\n"
       "-1--------- 000100000000000\n--1-------- 000001000001000\n---1------- 000000100000000\n"
       "-1-1------- 000000010000000\n-1-0------- 000000000100000\n---1-1----- 000000000000010\n"
       "---0--0---- 000000000000010\n--1------1- 000000000000010\n-1-----1--- 000000000000001\n"
       "-01-----1-- 000000000000001\n--0-------1 000000000000001\n",
       {},
       package::kPlcc,
       // nq.D = !(a & b), nq.AP = r, t.D = a XOR t.Q, l.L = !b, n.D = a & c, m.D = !(a & !c),
       // u.D = b XOR u.Q, y = c & !nq.Q # !c & t.Q # b & m.Q, z = a & !l.Q # !a & b & n.Q
       // # !b & !u.Q.
       ".i 11\n.o 15\n.ilb clk a b c r nq.Q t.Q l.Q n.Q m.Q u.Q\n"
       ".ob nq.D nq.C nq.AP t.D t.C l.L l.LE n.D n.C m.D m.C u.D u.C y z\n"
       "-0--------- 100000000100000\n--0-------- 100001000000000\n---1------- 000000100100000\n"
       "1---------- 010010001010100\n----1------ 001000000000000\n-1----0---- 000100000000000\n"
       "-0----1---- 000100000000000\n-1-1------- 000000010000000\n--1-------0 000000000001000\n"
       "--0-------1 000000000001000\n--0-------0 000000000000001\n---1-0----- 000000000000010\n"
       "---0--1---- 000000000000010\n--1------1- 000000000000010\n-1-----0--- 000000000000001\n"
       "-01-----1-- 000000000000001\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    check(c.pla, c.xor_signals, false, false, c.package, c.meaning);
  }
  EXPECT_EQ(checked_, 11);
  EXPECT_GT(split_, 0);
}

}  // namespace fuse_decode_test
}  // namespace drom::small

namespace drom::small {
namespace fuse_decode_test {

// A counter of D registers: q_i.D = q_i XOR (q_0 ... q_i-1), as sums of products.
std::string counter(int bits) {
  std::string text = "#$ PINS " + std::to_string(bits + 1) + " clk:43";
  for (int i = 0; i < bits; ++i) text += " q" + std::to_string(i);
  text += "\n.i " + std::to_string(bits + 1) + "\n.o " + std::to_string(2 * bits) + "\n.ilb clk";
  for (int i = 0; i < bits; ++i) text += " q" + std::to_string(i) + ".Q";
  text += "\n.ob";
  for (int i = 0; i < bits; ++i) text += " q" + std::to_string(i) + ".D q" + std::to_string(i) + ".C";
  text += "\n";
  const auto out = [&](int i) {
    std::string o(static_cast<std::size_t>(2 * bits), '0');
    o[static_cast<std::size_t>(2 * i)] = '1';
    return o;
  };
  for (int i = 0; i < bits; ++i) {
    for (int j = 0; j < i; ++j) {  // q_i and some lower bit 0
      std::string row(static_cast<std::size_t>(bits + 1), '-');
      row[static_cast<std::size_t>(i + 1)] = '1';
      row[static_cast<std::size_t>(j + 1)] = '0';
      text += row + " " + out(i) + "\n";
    }
    std::string row(static_cast<std::size_t>(bits + 1), '-');  // q_i 0 and every lower bit 1
    row[static_cast<std::size_t>(i + 1)] = '0';
    for (int j = 0; j < i; ++j) row[static_cast<std::size_t>(j + 1)] = '1';
    text += row + " " + out(i) + "\n";
  }
  std::string clocks(static_cast<std::size_t>(bits + 1), '-');
  clocks[0] = '1';
  std::string all(static_cast<std::size_t>(2 * bits), '0');
  for (int i = 0; i < bits; ++i) all[static_cast<std::size_t>(2 * i + 1)] = '1';
  return text + clocks + " " + all + "\n";
}

// Benchmark designs after the logic steps of a pass: XOR halves, T registers, shared
// foldback expanders, cascades and split equations, placed, programmed and read back.
TEST_F(FuseDecodeTest, AfterTheLogicSteps) {
  const std::filesystem::path root = std::filesystem::path(DROM_SOURCE_DIR) / "tests/fixtures/pla";
  struct Case {
    const char* name;  // a benchmark PLA, or the counter
    bool cascades;     // cascades, else foldback expanders
  } cases[] = {
      {"counter", true},
      {"counter", false},
      {"lgsynth91/rd53.pla", true},
      {"lgsynth91/rd53.pla", false},
      {"lgsynth91/xor5.pla", true},
      {"lgsynth91/xor5.pla", false},
      {"lgsynth91/con1.pla", true},
      {"lgsynth91/con1.pla", false},
      {"lgsynth91/5xp1.pla", true},
      {"berkeley/m1.pla", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.cascades ? " with cascades" : " with foldback expanders"));
    const std::string name = c.name;
    check(name == "counter" ? counter(5) : test_support::with_pin_names(test_support::read_text(root / name)).text,
          {}, true, c.cascades);
  }
  EXPECT_EQ(checked_, 10);
  EXPECT_GT(expanders_, 0);
  EXPECT_GT(cascades_, 0);
  EXPECT_GT(halves_, 0);
}

}  // namespace fuse_decode_test
}  // namespace drom::small
