// Per-output minimization, the output-phase search and the equivalent-output report on
// small PLAs read from text.
#include "fitters/minimizer/espresso/output_phase.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "fitters/minimizer/espresso/each_output.hpp"
#include "fitters/minimizer/espresso/equivalent_outputs.hpp"
#include "fitters/minimizer/espresso/tests/pla_test_util.hpp"
#include "fitters/minimizer/espresso/verify.hpp"

namespace drom::espresso {
namespace output_phase_test {

// A PLA read with its DC-set and OFF-set, and copies of the ON-set and DC-set as read.
struct Loaded : pla_test::RunFixture {
  cube::Family Fold, Dold;

  explicit Loaded(const std::string& text) {
    EXPECT_EQ(read(text, pla_type::kFD, true, true), 1);
    Fold = cube::sf_duplicate(run.ctx, *pla->F);
    Dold = cube::sf_duplicate(run.ctx, *pla->D);
  }
  // The ON-set is still the function read (for results in positive phase only).
  bool unchanged() { return !verify_cover(run, *pla->F, *Fold, *Dold); }
};

// Output 0: a 3-input AND (its complement needs 3 cubes, itself 1). Output 1: a 3-input
// OR (1 cube in negative phase, 3 in positive). Output 2 equals output 0.
const char* kAndOr =
    ".i 3\n.o 3\n"
    "111 101\n"
    "1-- 010\n"
    "-1- 010\n"
    "--1 010\n"
    ".e\n";

TEST(EachOutput, SeparateMinimizationKeepsTheFunction) {
  Loaded l(kAndOr);
  minimize_each_output(l.run, *l.pla, 0);
  EXPECT_TRUE(l.unchanged());
  EXPECT_EQ(l.pla->F->count, 5);  // AND twice, OR as three cubes
}

TEST(EachOutput, BothPhasesGiveTheOrNegativePhase) {
  Loaded l(kAndOr);
  minimize_each_output_both_phases(l.run, *l.pla, 0);
  ASSERT_TRUE(l.pla->has_phase());
  const cube::CubeStructure& cs = l.run.ctx.cube;
  const int base = cs.first_part[static_cast<std::size_t>(cs.output_var)];
  EXPECT_TRUE(cube::set_has_part(l.pla->phase.data(), base + 0));
  EXPECT_FALSE(cube::set_has_part(l.pla->phase.data(), base + 1));
  EXPECT_TRUE(cube::set_has_part(l.pla->phase.data(), base + 2));
  EXPECT_EQ(l.pla->F->count, 3);
}

TEST(OutputPhase, OpoallTriesEveryPhaseAndKeepsTheSmallest) {
  Loaded l(kAndOr);
  opo_repeated(l.run, *l.pla, 0, 2, 0);
  const std::string text = l.out.str();
  int lines = 0;
  for (std::size_t at = text.find("# phase is "); at != std::string::npos;
       at = text.find("# phase is ", at + 1))
    ++lines;
  EXPECT_EQ(lines, 8);
  EXPECT_EQ(l.pla->F->count, 2);  // AND shared by outputs 0 and 2, NOT OR as one cube
}

TEST(OutputPhase, SearchFindsTheNegativeOr) {
  for (int strategy : {0, 1}) {
    SCOPED_TRACE(strategy);
    Loaded l(kAndOr);
    optimize_output_phase(l.run, *l.pla, strategy);
    const cube::CubeStructure& cs = l.run.ctx.cube;
    const int base = cs.first_part[static_cast<std::size_t>(cs.output_var)];
    ASSERT_TRUE(l.pla->has_phase());
    EXPECT_FALSE(cube::set_has_part(l.pla->phase.data(), base + 1));
    EXPECT_LE(l.pla->F->count, 2);
  }
}

// Every phase of 63 or more outputs does not fit the combination counter: the search is
// refused rather than left with an empty cover (63) or a shift past the word (64 and up).
TEST(OutputPhase, OpoallRefusesMoreThan62Outputs) {
  const std::string text = ".i 2\n.o 70\n11 " + std::string(70, '1') + "\n.e\n";
  for (int last : {62, 63, 69}) {
    SCOPED_TRACE(last);
    Loaded l(text);
    try {
      opo_repeated(l.run, *l.pla, 0, last, 0);
      ADD_FAILURE() << "no fatal error";
    } catch (const EspressoFatal& e) {
      EXPECT_EQ(e.text(), "opoall: too many outputs to try every phase");
    }
    ASSERT_NE(l.pla->F, nullptr);
    EXPECT_TRUE(l.unchanged());
  }
}

TEST(OutputPhase, SetupWithoutOutputIsFatal) {
  Loaded l(".mv 2 2\n11 11\n.e\n");
  if (l.run.ctx.cube.output_var >= 0) GTEST_SKIP() << "the reader gave this PLA an output variable";
  EXPECT_THROW(output_phase_setup(l.run, *l.pla, 0), EspressoFatal);
}

TEST(EquivalentOutputs, ReportsTheEqualPairOnly) {
  Loaded l(kAndOr);
  find_equivalent_outputs(l.run, *l.pla);
  EXPECT_EQ(l.out.str(), "# Outputs 0 and 2 (v3.0 and v3.2) are equivalent\n");
}

TEST(EquivalentOutputs, OneOutputHasNoPair) {
  Loaded l(".i 2\n.o 1\n11 1\n.e\n");
  find_equivalent_outputs(l.run, *l.pla);
  EXPECT_EQ(l.out.str(), "# No outputs are equivalent\n");
}

}  // namespace output_phase_test
}  // namespace drom::espresso
