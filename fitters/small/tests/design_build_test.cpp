// The design built from a PLA and written back: for the compiler's test designs (compiled
// for the QZV7100) and the benchmark PLAs, the fitted PLA that BuildOutputPla writes has,
// output by output, the ON rows and the OFF rows of the fitter's view of the input
// (berkeley-abc cec by column names), and the design's invariant holds after every change
// of its columns. The Parts' edge cases of building as a table.
#include <fstream>

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/pla_file.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/pla_abc.hpp"

namespace drom::small {
namespace design_build_test {

namespace fs = std::filesystem;
using testing::FitterTest;

using testing::build;
using testing::Built;
using testing::write;

// The design written back has the view's ON rows and OFF rows, output by output.
void expect_written_back(Built& b, const fs::path& scratch, const std::string& what) {
  EXPECT_EQ(b.design->CheckInvariants(), std::vector<std::string>{}) << what;
  const std::string view = write(b.pla);
  const std::string fitted = write(b.design->BuildOutputPla("x.tt4", b.log));
  for (const char value : {'1', '0'}) {
    const int same = test_support::abc_same_named_covers(view, fitted, value, scratch);
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << what << ": the rows with " << value << "\n" << view << "\n" << fitted;
  }
}

class DesignTest : public FitterTest {};

TEST_F(DesignTest, CompilerDesignsAreWrittenBackEquivalent) {
  int checked = 0;
  for (const test_support::CompiledDesign& design : test_support::compiled_designs(dir_)) {
    SCOPED_TRACE(design.name);
    Built b;
    const std::string pla = design.pla;
    build(b, pla);
    ASSERT_EQ(b.read, 0) << b.err.str();
    if (pla.find(".J ") != std::string::npos) {  // the QZV7100 has no J-K flip-flop
      EXPECT_EQ(b.result, 2);
      EXPECT_NE(b.err.str().find(".J is not supported\a\n"), std::string::npos) << b.err.str();
      continue;
    }
    ASSERT_EQ(b.result, 0) << b.out.str() << b.err.str();
    expect_written_back(b, dir_ / "tools", "as built");
    ++checked;
  }
  EXPECT_GE(checked, 8);
}

TEST_F(DesignTest, BenchmarkPlasAreWrittenBackEquivalent) {
  const fs::path root = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/pla";
  int checked = 0;
  for (const char* folder : {"lgsynth91", "berkeley"}) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".pla") continue;
      SCOPED_TRACE(entry.path().string());
      const test_support::NamedPla named = test_support::with_pin_names(test_support::read_text(entry.path()));
      Built probe;
      std::istringstream in(named.text);
      if (probe.pla.ReadPla(in, probe.log) != 0 || probe.pla.inputs > 16) continue;  // complement too large
      Built b;
      build(b, named.text);
      ASSERT_EQ(b.result, 0) << b.out.str() << b.err.str();
      expect_written_back(b, dir_ / "tools", "as built");
      ++checked;
    }
  }
  EXPECT_GE(checked, 20);
}

// Columns added and removed keep every cube as wide as the columns and every cluster's
// column indices on its own columns; the function stays.
TEST_F(DesignTest, ColumnsAddedAndRemovedKeepTheInvariant) {
  Built b;
  build(b,
        "#$ PINS 7 a b c u spare sleep y\n#$ NODES 1 n\n.i 4\n.o 2\n.ilb a b u c\n.ob y n\n.p 3\n"
        "11-- 10\n---1 10\n0--- 01\n.e\n");
  ASSERT_EQ(b.result, 0) << b.err.str();
  Design& d = *b.design;
  ASSERT_EQ(d.ColumnCount(), 4);
  Cluster* node = d.AddNodeCluster(std::string(40, 'k'), true, b.log);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->name, std::string(31, 'k') + "_0");
  EXPECT_EQ(node->expander_column, 4);
  EXPECT_EQ(d.columns[4].extension, ext::kNone);
  EXPECT_EQ(d.FindByName("y")->main->on.front().text, "11---");
  EXPECT_EQ(d.CheckInvariants(), std::vector<std::string>{});
  d.RemoveCluster(*node);
  d.RemoveCluster(*d.FindByName("u"));  // a column no cube uses
  std::ostringstream report;
  b.log.set_report(&report);
  d.RemoveUnusedSignals("sleep", b.log);
  EXPECT_EQ(report.str(), "spare is not used\n");
  EXPECT_EQ(d.FindByName("spare"), nullptr);
  EXPECT_NE(d.FindByName("sleep"), nullptr);
  EXPECT_EQ(d.ColumnCount(), 3);
  EXPECT_EQ(d.FindByName("c")->pin_column, 2);
  EXPECT_EQ(d.removed_names.size(), 1u);
  EXPECT_EQ(d.CheckInvariants(), std::vector<std::string>{});
  const std::string fitted = write(d.BuildOutputPla("x.tt4", b.log));
  EXPECT_NE(fitted.find(".ilb a b c\n"), std::string::npos) << fitted;
  const int same = test_support::abc_same_named_covers(".ilb a b c\n.ob y n\n11- 10\n--1 10\n0-- 01\n", fitted,
                                                  '1', dir_ / "tools");
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << fitted;
}

// A "#$ PINS" line of 200,000 entries, all but three unused, builds and drops its unused
// signals in time linear in its length: looking each name up among those before it, and
// removing the unused ones one at a time, would take some 2e10 name comparisons (hours).
TEST_F(DesignTest, LongPinsLineBuildsInLinearTime) {
  constexpr int kUnused = 200000;
  std::string text = "#$ PINS " + std::to_string(kUnused + 3) + " a b y";
  text.reserve(static_cast<std::size_t>(kUnused) * 10);
  for (int k = 0; k < kUnused; ++k) text += " u" + std::to_string(k);
  text += "\n.i 2\n.o 1\n.ilb a b\n.ob y\n.p 1\n11 1\n.e\n";
  Built b;
  build(b, text);
  ASSERT_EQ(b.result, 0) << b.err.str().substr(0, 400);
  Design& d = *b.design;
  std::ostringstream report;
  b.log.set_report(&report);
  d.RemoveUnusedSignals("", b.log);
  EXPECT_EQ(d.clusters.size(), 3u);
  EXPECT_EQ(d.removed_names.size(), static_cast<std::size_t>(kUnused));
  EXPECT_EQ(report.str().substr(0, 30), "u0 is not used\nu1 is not used\n");
  EXPECT_EQ(d.CheckInvariants(), std::vector<std::string>{});
}

// Node names have no fixed length: the counter of UniqueName grows past 999.
TEST_F(DesignTest, UniqueNamesPastAThousand) {
  Design d;
  const std::string base(31, 'n');
  for (int i = 0; i <= 1000; ++i)
    d.AddCluster(std::make_unique<Cluster>(base + "_" + std::to_string(i), reg::kCom, 0, 0, 1));
  EXPECT_EQ(d.UniqueName(base + "tail"), base + "_1001");
  EXPECT_EQ(d.UniqueName("short"), "short_0");
}

TEST(DesignBuildTest, EdgeCasesOfBuilding) {
  const std::string rows = ".i 2\n.o 1\n.ilb a b\n.ob y\n11 1\n";
  struct Case {
    const char* what;
    std::string text;
    bool silent;
    int result;
    std::string out, err, report_part;
  } cases[] = {
      {"no #$ PINS", rows, false, 2, "", "", ""},
      {"nodes differing in case", "#$ PINS 3 a b y\n#$ NODES 2 n N\n" + rows, false, 2, "",
       "duplicate cluster N\n", ""},
      {"a .J column", "#$ PINS 3 a b y\n.i 2\n.o 1\n.ilb a b\n.ob y.J\n11 1\n", false, 2, "",
       "y.J is not supported\a\n", ""},
      {"a .J column, silent", "#$ PINS 3 a b y\n.i 2\n.o 1\n.ilb a b\n.ob y.J\n11 1\n", true, 2, "", "", ""},
      {".S after .D", "#$ PINS 3 a b y\n.i 2\n.o 2\n.ilb a b\n.ob y.D y.S\n11 10\n", false, 1, "", "", ""},
      {".R after .S", "#$ PINS 3 a b y\n.i 2\n.o 2\n.ilb a b\n.ob y.S y.R\n11 10\n", false, 0, "", "", ""},
      {".q after .fb", "#$ PINS 3 a b y\n.i 3\n.o 1\n.ilb a y.FB y.Q\n.ob y.D\n11- 1\n", false, 0,
       "Input y had both .q and .fb, using .fb input only.\n", "", ""},
      {"an undefined input", "#$ PINS 2 a y\n.i 2\n.o 1\n.ilb a b\n.ob y\n11 1\n", false, 1,
       " input column 1 has a signal b that is not defined\n", "", ""},
      {"an output without a signal", "#$ PINS 2 a b\n" + rows, false, 2, "",
       "Column 0 signal y has no cluster\n", ""},
      {"inputs without names", "#$ PINS 1 y\n.i 2\n.o 1\n.ob y\n", false, 2, "", "", ""},
      {"no inputs at all", "#$ PINS 1 y\n.i 0\n.o 1\n.ilb\n.ob y\n", false, 0, "", "", ""},
      {"an undecodable input", "#$ PINS 3 a b y\n.i 2\n.o 1\n.ilb a b.C\n.ob y\n11 1\n", false, 1, "",
       "b has undecodable extension 8 at input column 1\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b;
    build(b, c.text, c.silent);
    ASSERT_EQ(b.read, 0) << b.err.str();
    EXPECT_EQ(b.result, c.result);
    EXPECT_EQ(b.out.str(), c.out);
    EXPECT_EQ(b.err.str(), c.err);
  }
}

}  // namespace design_build_test
}  // namespace drom::small
