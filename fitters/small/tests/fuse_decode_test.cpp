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
#include "fitters/small/tests/pla_abc.hpp"

namespace drom::small {
namespace {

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
  // Places and programs the design, writes its JEDEC file, decodes it and compares.
  // Signals named in `xor_signals` are split into XOR halves or T registers first.
  void check(const std::string& pla, const std::vector<std::string>& xor_signals = {}) {
    if (testing::jedutil_program().empty()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
    Built b;
    build(b, pla);
    ASSERT_EQ(b.result, 0) << b.err.str();
    Design& design = *b.design;
    FitterSettings settings;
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
    const auto fuses = testing::jedutil_fuses(JedecText(testing::content_of(device)).text, dir_);
    ASSERT_TRUE(fuses.has_value());
    const std::string placement = testing::placement_text(design);
    std::string decoded = testing::FuseDecoder(*fuses, testing::read_placement(placement)).Blif();
    // Combinational nodes composed into their readers, as the device composes them.
    std::string reference = testing::composed_blif(pla, '1');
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
          << o << " is not decoded\n" << placement << decoded;
    const std::vector<std::string> columns = testing::named_covers_of(pla).inputs;
    std::string defaults;
    std::vector<std::string> kept;
    for (const std::string& o : decoded_outputs) {
      if (std::find(outputs.begin(), outputs.end(), o) != outputs.end()) {
        kept.push_back(o);
        continue;
      }
      // A combinational node (read back as an input column of the design) is no output of
      // the composed design.
      if (std::find(columns.begin(), columns.end(), "i_" + o.substr(2)) != columns.end()) continue;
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
    std::string broken = testing::FuseDecoder(changed, testing::read_placement(placement)).Blif();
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
  int checked_ = 0;
  int split_ = 0;
};

TEST_F(FuseDecodeTest, Designs) {
  struct Case {
    const char* what;
    const char* pla;
    std::vector<std::string> xor_signals;
  } cases[] = {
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
       "#$ PINS 6 c clk:43 a b e q\n#$ NODES 1 n\n.i 6\n.o 5\n.ilb c clk a b e n.Q\n.ob q.D q.C q.CE n.D n.C\n"
       "--1--1 10000\n---1-- 10000\n-1---- 01000\n----1- 00100\n--11-- 00010\n1----- 00001\n",
       {}},
      {"output enables: a product term, the OE1 and OE2 pins, a registered output",
       "#$ PINS 10 a b e p:44 p2:2 clk:43 y1 y2 y3 q\n.i 6\n.o 8\n.ilb a b e p p2 clk\n"
       ".ob y1 y1.OE y2 y2.OE y3 y3.OE q.D q.C\n"
       "11---- 10000000\n--1--- 01000000\n0-0--- 00100000\n---0-- 00010000\n-1---- 00001000\n"
       "----0- 00000100\n10---- 00000010\n-----1 00000001\n",
       {}},
      {"a combinational node read by an output",
       "#$ PINS 4 a b c y\n#$ NODES 1 n\n.i 4\n.o 2\n.ilb a b c n\n.ob y n\n---1 10\n1-0- 10\n11-- 01\n-11- 01\n",
       {}},
      {"a combinational node at a feedback node",
       "#$ PINS 4 a b c y\n#$ NODES 1 n:100\n.i 4\n.o 2\n.ilb a b c n\n.ob y n\n---1 10\n1-0- 10\n11-- 01\n-11- 01\n",
       {}},
      {"a latch",
       "#$ PINS 5 a b g:43 y z\n.i 3\n.o 4\n.ilb a b g\n.ob y.L y.LE z.D z.C\n11- 1000\n--1 0101\n0-- 0010\n",
       {}},
      {"XOR halves and a T register",
       "#$ PINS 8 a b c d clk:43 x p t\n.i 6\n.o 4\n.ilb a b c d clk t.Q\n.ob x p t.D t.C\n"
       "10---- 1000\n01---- 1000\n--11-- 1000\n100--- 0100\n010--- 0100\n001--- 0100\n111--- 0100\n"
       "110--0 0010\n0----1 0010\n-0---1 0010\n--1--1 0010\n----1- 0001\n",
       {"x", "p", "t"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    check(c.pla, c.xor_signals);
  }
  EXPECT_EQ(checked_, 9);
  EXPECT_GT(split_, 0);
}

}  // namespace
}  // namespace drom::small
