// The logic steps of a pass in their order, each followed by the design's invariant check
// and a check with berkeley-abc that the design still has the input's function: the
// fitted PLA written after the step, with its node columns composed into their users, its
// X1 and X2 columns joined by XOR, and a register that became a T register compared as
// Q XOR T against the D function.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/pla_abc.hpp"

namespace drom::small {
namespace pipeline_test {

namespace fs = std::filesystem;
using testing::build;
using testing::Built;
using testing::write;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return test_support::blif_name(s);
}

// The ON network of the fitted PLA with the XOR halves joined and the T registers turned
// back into their D functions, so that it has the outputs of the input's network.
std::string joined_blif(const std::string& fitted, const Design& d, const PlaFile& source) {
  std::string text = test_support::composed_blif(fitted, '1');
  const std::size_t line = text.find("\n.outputs");
  const std::size_t line_end = text.find('\n', line + 1);
  std::istringstream outputs(text.substr(line + 10, line_end - line - 10));
  std::vector<std::string> pos;
  for (std::string o; outputs >> o;) pos.push_back(o);
  std::string gates;
  const auto has = [&](const std::string& o) { return std::find(pos.begin(), pos.end(), o) != pos.end(); };
  for (const auto& c : d.clusters) {
    const std::string k = "o_" + upper(c->name);
    if (has(k + "_X1") && has(k + "_X2")) {
      std::erase(pos, k + "_X1");
      std::erase(pos, k + "_X2");
      pos.push_back(k);
      gates += ".names " + k + "_X1 " + k + "_X2 " + k + "\n10 1\n01 1\n";
    }
    if (c->reg_type == reg::kT && has(k + "_T")) {
      // Which next-state column the input had for this signal.
      std::string d_name;
      for (const NameRecord& r : source.OutputRecords())
        if (upper(r.name) == upper(c->name) && r.ext == ext::kD) d_name = k + "_D";
      if (d_name.empty()) continue;
      const int column = c->feedback_column >= 0 ? c->feedback_column : c->pin_column;
      const ClusterInputInfo& q = d.columns[static_cast<std::size_t>(column)];
      const std::string q_net = "i_" + upper(c->name + std::string(ExtensionText(q.extension)));
      std::erase(pos, k + "_T");
      pos.push_back(d_name);
      gates += ".names " + k + "_T " + q_net + " " + d_name +
               (c->inverted == 1 ? "\n00 1\n11 1\n" : "\n10 1\n01 1\n");
    }
  }
  std::string list = "\n.outputs";
  for (const std::string& o : pos) list += " " + o;
  text.replace(line, line_end - line, list);
  text.insert(text.rfind(".end"), gates);
  return text;
}

// A counter of D registers: q_i.D = q_i XOR (q_0 ... q_i-1), as sums of products.
std::string counter(int bits) {
  std::string text = "#$ PINS " + std::to_string(bits);
  for (int i = 0; i < bits; ++i) text += " q" + std::to_string(i);
  text += "\n.i " + std::to_string(bits) + "\n.o " + std::to_string(bits) + "\n.ilb";
  for (int i = 0; i < bits; ++i) text += " q" + std::to_string(i) + ".Q";
  text += "\n.ob";
  for (int i = 0; i < bits; ++i) text += " q" + std::to_string(i) + ".D";
  text += "\n";
  for (int i = 0; i < bits; ++i) {
    std::string out(static_cast<std::size_t>(bits), '0');
    out[static_cast<std::size_t>(i)] = '1';
    for (int j = 0; j < i; ++j) {  // q_i and some lower bit 0
      std::string row(static_cast<std::size_t>(bits), '-');
      row[static_cast<std::size_t>(i)] = '1';
      row[static_cast<std::size_t>(j)] = '0';
      text += row + " " + out + "\n";
    }
    std::string row(static_cast<std::size_t>(bits), '-');  // q_i 0 and every lower bit 1
    row[static_cast<std::size_t>(i)] = '0';
    for (int j = 0; j < i; ++j) row[static_cast<std::size_t>(j)] = '1';
    text += row + " " + out + "\n";
  }
  return text;
}

class PipelineTest : public testing::FitterTest {
 protected:
  void run_steps(const std::string& text, bool cascades) {
    Built b;
    build(b, text);
    ASSERT_EQ(b.result, 0) << b.err.str();
    const std::string before = write(b.pla);
    std::ofstream(dir_ / "before.blif") << test_support::composed_blif(before, '1');
    FitterSettings s;
    s.supporter = Supporter::Drom;
    s.xor_synthesis.value = 1;
    s.cascade_logic.value = cascades ? 1 : 0;
    s.foldback_logic.value = cascades ? 0 : 1;
    Design& d = *b.design;
    bool cascade_flag = false, split_flag = false;
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"RemoveUnusedSignals", [&] { d.RemoveUnusedSignals("", b.log); }},
        {"DRC", [&] { (void)d.DRC(s, b.log); }},
        {"ApplyInversions", [&] { d.ApplyInversions(); }},
        {"CollapseNodes", [&] { EXPECT_EQ(d.CollapseNodes(1, s, b.log), 0); }},
        {"PrepareXorSynthesis",
         [&] {
           for (Cluster* c : d.logic) {
             const int type = c->reg_type;
             c->DecideXor(d, s);
             halves_ += c->HasBothHalves() ? 1 : 0;
             t_registers_ += type != reg::kT && c->reg_type == reg::kT ? 1 : 0;
           }
         }},
        {"FoldbackLogic",
         [&] {
           const std::size_t before_step = d.clusters.size();
           EXPECT_EQ(d.FoldbackLogic(s, b.log), 0);
           expanders_ += static_cast<int>(d.clusters.size() - before_step);
         }},
        {"OrderAllXorHalves",
         [&] {
           for (Cluster* c : d.logic) c->OrderXorHalves();
         }},
        {"FindXorCandidates", [&] { d.FindXorCandidates(s, b.log); }},
        {"SynthesizeXor",
         [&] {
           d.SynthesizeXor(s, b.log);
           synthesized_ += static_cast<int>(d.xor_candidates.size());
         }},
        {"CascadeLogic", [&] { d.CascadeLogic(1, s, cascade_flag, b.log); }},
        {"SplitDesignEquations",
         [&] {
           EXPECT_EQ(d.SplitDesignEquations(1, s, split_flag, b.log), 0);
           splits_ += split_flag ? 1 : 0;
           cascades_ += static_cast<int>(d.cascade.size());
           // Every equation outside the cascade and XOR-collapsed lists fits its macrocell.
           for (Cluster* c : d.logic) {
             if (std::find(d.cascade.begin(), d.cascade.end(), c) != d.cascade.end() ||
                 std::find(d.xor_collapsed.begin(), d.xor_collapsed.end(), c) != d.xor_collapsed.end())
               continue;
             std::vector<Equation*> left;
             c->SplitCheck(d, left, b.log);
             EXPECT_TRUE(left.empty()) << c->name << " still needs splitting";
           }
         }},
        {"CheckEquations", [&] { EXPECT_EQ(d.CheckEquations(b.log), 0); }},
        {"RemoveUnusedNodes", [&] { d.RemoveUnusedNodes(b.log); }},
    };
    for (const auto& [name, step] : steps) {
      SCOPED_TRACE(name);
      step();
      EXPECT_EQ(d.CheckInvariants(), std::vector<std::string>{});
      const std::string fitted = write(d.BuildOutputPla("x.tt4", b.log));
      std::ofstream(dir_ / "after.blif") << joined_blif(fitted, d, b.pla);
      const int same =
          test_support::abc_equivalent(dir_ / "before.blif", dir_ / "after.blif", dir_ / "tools");
      if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      EXPECT_EQ(same, 0) << before << fitted << test_support::read_text(dir_ / "after.blif");
    }
  }

  // What the steps did over all designs, so that the checks above saw every kind of change.
  int halves_ = 0, t_registers_ = 0, splits_ = 0, cascades_ = 0, expanders_ = 0, synthesized_ = 0;
};

// Pairs of every pattern one after another (the polarity choices pass from one candidate
// to the next), and a node used only by the pair that a half absorbs.
TEST_F(PipelineTest, XorPairsOfEveryPattern) {
  const std::string text =
      "#$ PINS 11 a b c d e f g h y1 y2 y3\n#$ NODES 1 n\n.i 9\n.o 4\n.ilb a b c d e f g h n\n.ob y1 y2 y3 "
      "n\n"
      "11------- 1000\n00------- 1000\n--10----- 0100\n--01----- 0100\n----1---0 0010\n----0---1 0010\n"
      "-----11-- 0001\n";
  for (const bool cascades : {true, false}) run_steps(text, cascades);
  // Type f: XOR patterns only (y2; y3's node is collapsed first).
  EXPECT_EQ(synthesized_, 2);
  // Type fr: both patterns, XNOR first.
  const std::string fr =
      "#$ PINS 6 a b c d y1 y2\n.i 4\n.o 2\n.type fr\n.ilb a b c d\n.ob y1 y2\n"
      "11-- 1~\n00-- 1~\n10-- 0~\n01-- 0~\n--10 ~1\n--01 ~1\n--11 ~0\n--00 ~0\n";
  for (const bool cascades : {true, false}) run_steps(fr, cascades);
  EXPECT_EQ(synthesized_, 6);
}

TEST_F(PipelineTest, EveryStepKeepsTheFunction) {
  int designs = 0;
  for (const test_support::CompiledDesign& design : test_support::compiled_designs(dir_)) {
    SCOPED_TRACE(design.name);
    const std::string pla = design.pla;
    if (pla.find(".J ") != std::string::npos) continue;  // refused: no J-K flip-flop
    // Cascades in one run, foldback expanders in the other.
    for (const bool cascades : {true, false}) run_steps(pla, cascades);
    ++designs;
  }
  EXPECT_GE(designs, 8);
  const fs::path root = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/pla";
  for (const char* name : {"berkeley/alu1.pla", "berkeley/m1.pla", "berkeley/sqr6.pla", "lgsynth91/rd53.pla",
                           "lgsynth91/xor5.pla", "lgsynth91/5xp1.pla", "lgsynth91/con1.pla"}) {
    SCOPED_TRACE(name);
    for (const bool cascades : {true, false})
      run_steps(test_support::with_pin_names(test_support::read_text(root / name)).text, cascades);
  }
  SCOPED_TRACE("five-bit counter");
  for (const bool cascades : {true, false}) run_steps(counter(5), cascades);
  EXPECT_GT(halves_, 0);
  EXPECT_GT(t_registers_, 0);
  EXPECT_GT(splits_, 0);
  EXPECT_GT(cascades_, 0);
  EXPECT_GT(expanders_, 0);
  EXPECT_GT(synthesized_, 0);
  std::cout << "XOR halves " << halves_ << ", T registers " << t_registers_ << ", split designs " << splits_
            << ", cascades " << cascades_ << ", foldback expanders " << expanders_
            << ", XOR pairs synthesized " << synthesized_ << "\n";
}

}  // namespace pipeline_test
}  // namespace drom::small
