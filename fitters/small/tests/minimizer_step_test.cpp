// The minimizer step of a DROM design: the input PLA minimized into the next name (".tt3",
// equivalent on the care set by berkeley-abc), the fitted PLA named after it (".tt4"), and
// the cases that leave the names alone or end the fitter.
#include <fstream>

#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/pla_abc.hpp"

namespace drom::small {
namespace minimizer_step_test {

namespace fs = std::filesystem;
using testing::FitterTest;
using testing::MainRun;

// A path with blanks stays one word on its way to the minimizer; every output lies beside
// the input.
TEST_F(FitterTest, MinimizesADromDesignInPlace) {
  fs::create_directories(dir_ / "with blank");
  copy_fixture("design.tt2", "with blank/x.tt2");
  const MainRun r = run_main({"zorn7100", "with blank/x.tt2", "-drom"});
  EXPECT_EQ(r.code, 0) << r.err;
  ASSERT_TRUE(fs::exists(dir_ / "with blank/x.tt3")) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "with blank/x.tt4"));
  const std::string report = read(dir_ / "with blank/x.fit");
  EXPECT_NE(report.find("pla_in_file = with blank/x.tt3\npla_out_file = with blank/x.tt4\n"), std::string::npos)
      << report;
  EXPECT_NE(r.out.find("Output files: with blank/x.tt4, with blank/x.fit(.rpt), with blank/x.jed, with blank/x.plc\n"),
            std::string::npos)
      << r.out;
  for (const char* file : {"x.tt4", "x.fit", "x.rpt", "x.jed", "x.plc"}) EXPECT_FALSE(fs::exists(dir_ / file)) << file;
  // The ".rpt" copy: the report's head and its last pass (input b sits at a ground pin,
  // so the passes that keep it fail).
  ASSERT_NE(report.find(" Fitter_Pass 3,"), std::string::npos) << report;
  EXPECT_EQ(read(dir_ / "with blank/x.rpt"), testing::head_and_last_pass(report));
  const std::string minimized = read(dir_ / "with blank/x.tt3");
  EXPECT_NE(minimized.find(".type fr\n"), std::string::npos);
  EXPECT_NE(minimized.find("#$ PINS   4 a+:2 b+:3 c+:4 y+:12"), std::string::npos);  // the directives stay
  const int same = test_support::abc_same_plas(read(dir_ / "with blank/x.tt2"), minimized, dir_ / "tools");
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0);
}

TEST_F(FitterTest, MinimizerStepIsSkipped) {
  copy_fixture("design.tt2");
  copy_fixture("orcad.tt2");  // already of type fr
  EXPECT_EQ(run_main({"zorn7100", "design", "-drom", "-strategy", "optimize", "off"}).code, 0);
  EXPECT_NE(read(dir_ / "design.fit").find("pla_in_file = design.tt2\n"), std::string::npos);
  EXPECT_NE(read(dir_ / "design.fit").find("optimize = OFF\nsoft_buffer = ON\n"), std::string::npos);
  // The fitted PLA, not the minimizer's: the pins where the fitter placed them.
  EXPECT_NE(read(dir_ / "design.tt3").find("#$ PINS 4 a+:43 b+:1 c+:44 y+:24\n"), std::string::npos)
      << read(dir_ / "design.tt3");
  EXPECT_EQ(run_main({"zorn7100", "orcad", "-drom"}).code, 0);
  EXPECT_FALSE(fs::exists(dir_ / "orcad.tt4"));
  EXPECT_NE(read(dir_ / "orcad.fit").find("pla_in_file = orcad.tt2\n"), std::string::npos);
}

// A fatal minimizer error ends the fitter with exit code 1, before the report.
TEST_F(FitterTest, FatalMinimizerErrorEndsTheFitter) {
  std::ofstream(dir_ / "empty.tt2") << "# nothing but a comment\n";
  const MainRun r = run_main({"zorn7100", "empty", "-drom"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Unable to find PLA"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "empty.fit"));
  const MainRun missing = run_main({"zorn7100", "missing", "-drom"});
  EXPECT_EQ(missing.code, 1);
}

}  // namespace minimizer_step_test
}  // namespace drom::small
