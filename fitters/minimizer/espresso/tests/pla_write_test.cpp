// The PLA writer in every output type, round trips over the benchmark PLAs, costs,
// statistics and the summary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fitters/minimizer/espresso/pla_labels.hpp"
#include "fitters/minimizer/espresso/pla_summary.hpp"
#include "fitters/minimizer/espresso/statistics.hpp"
#include "fitters/minimizer/espresso/tests/bench_dir.hpp"
#include "fitters/minimizer/espresso/tests/pla_test_util.hpp"

namespace drom::espresso {
namespace pla_write_test {

namespace fs = std::filesystem;
using pla_test::cube_texts;
using pla_test::RunFixture;

// Compares the writer's exact text for small PLAs whose covers can be worked out by hand. Each
// test builds its own RunFixture and must read before it writes, because the read fills the record
// that the write dereferences. Most output types come back as the returned string, while the
// equation and unmerged types print to the run's out stream, so those tests look there. Later
// tests check costs, statistics, the summary and default labels in the same way. The last one
// reads benchmark files, writes them and compares the covers after a second read.
const char* const kSmall = ".i 3\n.o 2\n.ilb a b c\n.ob x y\n.type fr\n110 10\n0-1 01\n111 00\n.e\n";

TEST(PlaWrite, TypeFrWritesTypeLabelsAndBothCovers) {
  RunFixture f;
  ASSERT_EQ(f.read(kSmall, pla_type::kFD), 1);
  // The .type fr line in the text wins over the kFD passed to read. Three rows give five cubes:
  // 110 10 becomes an ON cube for x and an OFF cube for y, 0-1 01 splits the same way, and 111 00
  // is a single OFF cube for both outputs. A ~ marks an output the cube says nothing about.
  EXPECT_EQ(
      f.write(pla_type::kFR),
      ".type fr\n.i 3\n.o 2\n.ilb a b c\n.ob x y\n.p 5\n110 1~\n0-1 ~1\n110 ~0\n0-1 0~\n111 00\n.end\n");
}

TEST(PlaWrite, TypeFEndsWithDotE) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 2\n.o 1\n11 1\n0- 1\n.e\n"), 1);
  // Type f differs from the other types in two ways: it has no .type line and it closes with .e
  // instead of .end.
  EXPECT_EQ(f.write(pla_type::kF), ".i 2\n.o 1\n.p 2\n11 1\n0- 1\n.e\n");
}

// Every Berkeley type: its .type line, the cube count and .end.
TEST(PlaWrite, EveryCoverType) {
  struct Case {
    int type;
    const char* type_line;
    int cubes;
  };
  // The counts are sums of cover sizes from the text below: F has 2 cubes (11, 10), D has 1 (01)
  // and R has 2 (00, 0-). So fr gives 2 + 2 = 4 and fdr gives 5. The cube 00 lies inside 0- and is
  // still counted, so contained cubes must not be dropped on the way.
  const std::vector<Case> cases{{pla_type::kD, ".type d\n", 1},   {pla_type::kR, ".type r\n", 2},
                                {pla_type::kFD, ".type fd\n", 3}, {pla_type::kFR, ".type fr\n", 4},
                                {pla_type::kDR, ".type dr\n", 3}, {pla_type::kFDR, ".type fdr\n", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type_line);
    RunFixture f;
    ASSERT_EQ(f.read(".i 2\n.o 1\n.type fdr\n11 1\n10 1\n01 -\n00 0\n0- 0\n.e\n"), 1);
    std::string text = f.write(c.type);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(c.type_line, 0), 0u) << text;
    EXPECT_NE(text.find(".p " + std::to_string(c.cubes) + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 5), ".end\n");
  }
}

TEST(PlaWrite, MvHeaderLabelsAndPhase) {
  RunFixture f;
  ASSERT_EQ(f.read(".mv 3 1 3 2\n.label var=1 r g b\n.ob p q\n1 100 10\n.e\n"), 1);
  // The text gave .label before .ob, but the writer has its own fixed order with .ob first. The 0
  // of output q comes back as ~ because type fd keeps no OFF-set rows.
  EXPECT_EQ(f.write(pla_type::kFD),
            ".type fd\n.mv 3 1 3 2\n.ob p q\n.label var=1 r g b\n.p 1\n1 100 1~\n.end\n");
  // With a phase (output q negative) the header records it.
  RunFixture phased;
  ASSERT_EQ(phased.read(".mv 3 1 3 2\n.phase 10\n1 100 10\n.e\n"), 1);
  // The phase is written behind a #, which makes it a comment in the PLA format, so reading the
  // result again does not apply it a second time. The match stops after .p and leaves the cube
  // count open.
  EXPECT_EQ(phased.write(pla_type::kFD).rfind(".type fd\n.mv 3 1 3 2\n#.phase 10\n.p ", 0), 0u);
}

TEST(PlaWrite, EquationsGoToStandardOutput) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 3\n.o 2\n.ilb a b c\n.ob x y\n110 10\n0-1 11\n.e\n", pla_type::kF), 1);
  // The returned string stays empty because the equations go to the run's out stream. This call
  // must come first, since the next check reads what it printed. Row 0-1 11 feeds both equations,
  // while 110 10 adds a term to x only.
  EXPECT_EQ(f.write(pla_type::kEqntott), "");
  EXPECT_EQ(f.out.str(), "x = (a&b&!c) | (!a&c);\n\ny = (!a&c);\n\n");
  RunFixture mv;
  ASSERT_EQ(mv.read(".mv 3 1 3 2\n1 100 10\n.e\n", pla_type::kF), 1);
  // Equations exist only for binary inputs, so the three-valued variable makes the writer throw.
  EXPECT_THROW(mv.write(pla_type::kEqntott), EspressoFatal);
}

TEST(PlaWrite, UnmergedWithDefaultLabels) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 2\n.o 1\n1- 1\n.e\n", pla_type::kF), 1);
  f.write(pla_type::kPleasure);
  // Cubes are printed part by part, with ~ for a missing part. For 1- the first input has only v0,
  // giving ~1, and the second has both parts, giving 11. Hence ~111.
  EXPECT_EQ(f.out.str(),
            ".option unmerged\n.label v0.bar v0 v1.bar v1 v2.0\n.group (v0.bar v0) ( v1.bar v1)\n"
            ".p 1\n~111 1\n.end\n");
}

TEST(PlaWrite, KissNamesTheStates) {
  RunFixture f;
  // The size -2 declares a variable of two values whose names are taken from the rows, here s0 and
  // s1. The writer must give these names back, and it prints the don't-care output as 2 with no
  // header at all.
  ASSERT_EQ(f.read(".mv 3 1 -2 1\n1 s0 1\n0 s1 -\n.e\n", pla_type::kFD), 1);
  EXPECT_EQ(f.write(pla_type::kKiss), "1 s0 1\n0 s1 2\n");
}

TEST(PlaWrite, SymbolicConstraintsBothForms) {
  RunFixture f;
  ASSERT_EQ(
      f.read(".mv 3 0 3 3 1\n110 100 1\n110 010 1\n011 111 1\n100 100 1\n111 001 1\n.e\n", pla_type::kF), 1);
  // In variable 0 the value set 110 occurs in two rows, so values 0 and 1 form a group of weight
  // 2, and 011 gives a group of weight 1. A single value (100) or the full set (111) constrains
  // nothing, and these two rows make the unconstrained weight 2. Variable 1 has only such rows,
  // hence 5 and no group.
  EXPECT_EQ(
      f.write(pla_type::kConstraints),
      "# Symbolic constraints for variable 0 (Numeric form)\n# unconstrained weight = 2\nnum_codes=3\n"
      "weight=2:  0 1\nweight=1:  1 2\n"
      "# Symbolic constraints for variable 1 (Numeric form)\n# unconstrained weight = 5\nnum_codes=3\n");
  // 77 is the length of the two expected lines, so only the heading and the first group are
  // compared.
  EXPECT_EQ(f.write(pla_type::kSymbolicConstraints).substr(0, 77),
            "# Symbolic constraints for variable 0 (Symbolic form)\n#   w=2: ( v0.0 v0.1 )\n");
  // The constraints followed by the cover.
  EXPECT_NE(f.write(0x101).find(".p 5\n"), std::string::npos);
}

TEST(CoverText, CostFormats) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 3\n.o 2\n110 10\n0-1 11\n.e\n", pla_type::kF), 1);
  // Inputs count literals, 3 for 110 and 2 for 0-1. Outputs count the parts driven, 1 + 2 = 3, and
  // the total is 8.
  EXPECT_EQ(cover_cost_text(f.run.ctx.cube, *f.pla->F), "c=2(2) in=5 out=3 tot=8");
  RunFixture mv;
  ASSERT_EQ(mv.read(".mv 3 1 3 2\n1 110 10\n.e\n", pla_type::kF), 1);
  // A multiple-valued variable is counted apart by its parts, so 110 gives mv=2, and the total is
  // left out.
  EXPECT_EQ(cover_cost_text(mv.run.ctx.cube, *mv.pla->F), "c=1(1) in=1 mv=2 out=1");
  EXPECT_EQ(format_time(0), "0.00 sec");
  // The last digit of 12.345 is cut, not rounded up.
  EXPECT_EQ(format_time(12345), "12.34 sec");
}

TEST(Statistics, RecordTraceAndPrint) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 2\n.o 1\n11 1\n.e\n"), 1);
  reset_statistics(f.run);
  f.run.settings.trace_mode = true;
  cube::CoverCost cost;
  // The start time is taken right at the call, so the elapsed time prints as 0.00. In trace mode
  // each record prints its own line, and the final table then joins both calls into one row.
  statistics_record(f.run, cpu_time_now(), kStatExpand, *f.pla->F, cost);
  statistics_record(f.run, cpu_time_now(), kStatExpand, *f.pla->F, cost);
  EXPECT_EQ(cost.cubes, 1);
  print_statistics(f.run);
  EXPECT_EQ(f.out.str(),
            "# EXPAND     \tTime was 0.00 sec, cost is c=1(1) in=2 out=1 tot=3\n"
            "# EXPAND     \tTime was 0.00 sec, cost is c=1(1) in=2 out=1 tot=3\n"
            "# EXPAND     \t 2 call(s) for 0.00 sec ( 0.0%)\n");
}

TEST(PlaSummary, SizesCostsAndPhase) {
  RunFixture f;
  f.run.input_name = "t.pla";
  // The last argument asks for the OFF-set. The complement of 11 is 0- and -0, which gives the 2
  // cubes, 2 input literals and 2 outputs in the summary.
  ASSERT_EQ(f.read(".i 2\n.o 1\n11 1\n.e\n", pla_type::kFD, false, true), 1);
  pla_print_summary(f.run, *f.pla);
  EXPECT_EQ(f.out.str(),
            "# PLA is t.pla with 2 inputs and 1 outputs\n# ON-set cost is  c=1(1) in=2 out=1 tot=3\n"
            "# OFF-set cost is c=2(2) in=2 out=2 tot=4\n# DC-set cost is  c=0(0) in=0 out=0 tot=0\n");
}

TEST(PlaLabels, DefaultsFillOnlyMissingLabels) {
  RunFixture f;
  ASSERT_EQ(f.read(".mv 3 1 2 2\n.ob p q\n1 11 01\n.e\n"), 1);
  pla_default_labels(f.run, *f.pla);
  // Labels are indexed by part: two for the binary input, two for the two-valued variable and two
  // for the outputs, whose given names p and q must survive.
  EXPECT_EQ(f.pla->labels, (std::vector<std::string>{"v0.bar", "v0", "v1.0", "v1.1", "p", "q"}));
}

fs::path bench_dir() { return testing::bench_pla_dir(); }

// Read, write as type f, read again: the same cover (and for fr, the same OFF-set).
TEST(PlaWrite, BenchRoundTrips) {
  const std::vector<const char*> files{"berkeley/alu1.pla",  "berkeley/b10.pla",     "lgsynth91/con1.pla",
                                       "lgsynth91/rd53.pla", "lgsynth91/misex1.pla", "berkeley/sqr6.pla"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    std::ifstream in(bench_dir() / name);
    ASSERT_TRUE(in) << "benchmark PLA not found: " << bench_dir() / name;
    // The whole file is kept as a string because it is parsed again for each output type.
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int type : {pla_type::kF, pla_type::kFR}) {
      RunFixture first;
      ASSERT_EQ(first.read(source, pla_type::kFD), 1);
      std::string text = first.write(type);
      RunFixture second;
      // The fr text carries its own .type line. The f text has none, so the kFD given here applies
      // to it.
      ASSERT_EQ(second.read(text, pla_type::kFD), 1);
      EXPECT_EQ(cube_texts(second.run.ctx.cube, *second.pla->F),
                cube_texts(first.run.ctx.cube, *first.pla->F));
      // Only the fr text carries OFF-set rows, so R can be compared for that type alone.
      if (type == pla_type::kFR) {
        EXPECT_EQ(cube_texts(second.run.ctx.cube, *second.pla->R),
                  cube_texts(first.run.ctx.cube, *first.pla->R));
      }
      EXPECT_EQ(second.pla->labels, first.pla->labels);
    }
  }
}

}  // namespace pla_write_test
}  // namespace drom::espresso
