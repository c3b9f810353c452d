// The compiler and zorn7100 together: `drom -uj <lib> qzv7100 x.pld` writes the fitter-form
// PLA and its ".tt2" copy and starts zorn7100 from the shared directory with "<dir>/x.tt2
// -drom"; the fitter minimizes into ".tt3" and names its own PLA ".tt4". Every design of
// the compiler's tests gives a fitter-form PLA that the fitter reads and writes back
// equivalent (berkeley-abc), and its view's OFF rows are the complement of the ON rows.
#include <fstream>

#include "fitters/small/log.hpp"
#include "fitters/small/pla_file.hpp"
#include "fitters/small/tests/decoded_abc.hpp"
#include "fitters/small/tests/fitted_abc.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/pla_abc.hpp"

namespace drom::small {
namespace compiler_run_test {

namespace fs = std::filesystem;
using testing::FitterTest;

using test_support::drom_run;
using test_support::kCompilerDesigns;

TEST_F(FitterTest, TheKernelStartsTheFitterWithTheTt2Copy) {
  // A fitter of that name in the current directory comes first in the kernel's search.
  // It answers a fit with its JEDEC file, without which the kernel takes no fit.
  std::ofstream(dir_ / "zorn7100") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\n: > \"${1%.*}.jed\"\nexit 0\n";
  fs::permissions(dir_ / "zorn7100", fs::perms::owner_all);
  fs::create_directories(dir_ / "sub");
  fs::copy_file(kCompilerDesigns / "register.pld", dir_ / "sub/register.pld");
  const test_support::ProgramRun run = drom_run(dir_, "j", "qzv7100", "sub/register.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(read(dir_ / "args.txt"), "sub/register.tt2\n-drom\n");
  const std::string pla = read(dir_ / "sub/register.pla");
  EXPECT_EQ(read(dir_ / "sub/register.tt2"), pla);
  EXPECT_TRUE(pla.starts_with("#$ TOOL DROM\n")) << pla;
  EXPECT_NE(pla.find("\n#$ DEVICE  P7100\n"), std::string::npos) << pla;
  EXPECT_FALSE(fs::exists(dir_ / "DR000000"));
}

// A design whose pin 3 is a supply pin: preassign TRY fits it without its numbers, and the
// console shows the fitter's note in the compiler's words for a warning, in order after
// the compiler's own warning (a header item is missing) and between the fitter's name and
// its time, also where the console is a file.
TEST_F(FitterTest, TheFittersNoteStandsWithTheCompilersWarnings) {
  std::ofstream(dir_ / "pins.pld")
      << "NAME pins; PARTNO P1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom; ASSEMBLY Board;\n"
         "PIN 2 = a; PIN 3 = b; PIN 4 = c; PIN 12 = y;\n"
         "y = a & b # c;\n";
  const test_support::ProgramRun run = drom_run(dir_, "j", "qzv7100", "pins.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::size_t warning = run.out.find("[0022da] Please note: missing header item(s)\n");
  const std::size_t fitter = run.out.find("zorn7100\nQuarn QZV7100 Fitter");
  const std::size_t note = run.out.find("\n" + testing::numbers_dropped_note("pins.fit"));
  const std::size_t time = run.out.find("time: ", fitter);
  ASSERT_NE(warning, std::string::npos) << run.out;
  ASSERT_NE(fitter, std::string::npos) << run.out;
  ASSERT_NE(note, std::string::npos) << run.out;
  EXPECT_LT(warning, fitter);
  EXPECT_LT(fitter, note);
  EXPECT_LT(note, time);
  EXPECT_NE(read(dir_ / "pins.plc").find("Pin   "), std::string::npos);
}

// The compiler's register design with a clock on every register (the fitter refuses a
// register without one).
const char* const kClockedRegisters =
    "NAME register; PARTNO R1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom;\n"
    "ASSEMBLY Board; LOCATION U3;\n"
    "PIN 43 = clk;\nPIN [5..7] = [d, en, rst];\nPIN 12 = q;\nPIN [13, 14] = [c0, c1];\nPIN 16 = y;\n"
    "q.d = (q & !en) # (d & en);\nc0.d = !c0 & !rst;\nc1.d = (c1 $ c0) & !rst;\n"
    "[q, c0, c1].ck = clk;\ntmp = q & c0;\ny = tmp # c1 & d # !q & rst;\n";

TEST_F(FitterTest, CompileAndFitWithTheShippedFitter) {
  struct Case {
    const char* device;
    const char* fitter_device;
  } cases[] = {{"qzv7100", "P7100"}, {"qzv7100t", "P7100T"}, {"qzv7100a", "P7100A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    std::ofstream(dir_ / "register.pld") << kClockedRegisters;
    const test_support::ProgramRun run = drom_run(dir_, "j", c.device, "register.pld");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("----------------  End fitter, Design FITS\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(dir_ / "register.tt4"));
    const std::string report = read(dir_ / "register.fit");
    EXPECT_NE(report.find("zorn7100 register.tt2 -drom \n"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("device_name = ") + c.fitter_device + "\n"), std::string::npos)
        << report;
    EXPECT_EQ(read(dir_ / "register.rpt"), testing::head_and_last_pass(report));
    EXPECT_FALSE(fs::exists(dir_ / "register.err"));
    const int same =
        test_support::abc_same_plas(read(dir_ / "register.tt2"), read(dir_ / "register.tt3"), dir_ / "tools");
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << "the minimized PLA";
    EXPECT_EQ(testing::abc_fitted_equivalent(read(dir_ / "register.tt2"), read(dir_ / "register.tt4"),
                                             dir_ / "tools"),
              0)
        << "the fitted PLA";
    for (const char* file : {"register.tt2", "register.tt3", "register.tt4"}) fs::remove(dir_ / file);
  }
}

// A design in a directory whose names have blanks, named by a path that holds them (the
// IDE names the source by its full path): zorn7100 gets the ".tt2" path as one argument
// and fits it, and the device read back from the JEDEC file and the placement file
// computes the design. The fitter writes its outputs beside the design, as the QZV71xx
// fitters do and where padsync looks for them, whatever directory the compile runs in: a
// design of the same name in that directory keeps its own files.
TEST_F(FitterTest, ADesignInADirectoryWithBlanksIsFitted) {
  const fs::path project = dir_ / "my designs" / "first try";
  fs::create_directories(project / "tools");  // drom_run's captured output
  fs::create_directories(dir_ / "my designs" / "tools");
  struct Case {
    const char* name;
    fs::path run_dir;
    std::string source;
  } cases[] = {
      {"full path, run in the design's directory", project, (project / "register.pld").string()},
      {"relative path, run in the directory above", dir_ / "my designs", "first try/register.pld"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& dir : {project, c.run_dir}) {
      for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) fs::remove(entry.path());
    }
    std::ofstream(project / "register.pld") << kClockedRegisters;
    const test_support::ProgramRun run = drom_run(c.run_dir, "j", "qzv7100", c.source);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    if (run.status != 0) continue;
    EXPECT_NE(run.out.find("----------------  End fitter, Design FITS\n"), std::string::npos) << run.out;
    EXPECT_NE(read(project / "register.fit").find("Project fits successfully"), std::string::npos);
    if (c.run_dir != project) {
      for (const char* file : {"register.jed", "register.fit", "register.plc", "register.tt3"})
        EXPECT_FALSE(fs::exists(c.run_dir / file)) << file;
    }
    // berkeley-abc takes no file names with blanks: the check reads copies.
    const fs::path check = dir_ / "check";
    fs::create_directories(check / "tools");
    fs::copy_file(project / "register.tt2", check / "register.tt2", fs::copy_options::overwrite_existing);
    for (const char* file : {"register.jed", "register.plc"})
      fs::copy_file(project / file, check / file, fs::copy_options::overwrite_existing);
    const int decoded = testing::expect_device_equivalent(check, "register", false, false);
    if (decoded == 77) GTEST_SKIP() << "jedutil or berkeley-abc is not installed";
    EXPECT_EQ(decoded, 1);
  }
}

// The fitter-form PLA of every design of the compiler's tests that compiles for the
// QZV7100, read and written back by the fitter.
TEST_F(FitterTest, EveryCompilerFitterPlaComesBackEquivalent) {
  int checked = 0;
  for (const test_support::CompiledDesign& design : test_support::compiled_designs(dir_)) {
    SCOPED_TRACE(design.name);
    const std::string original = design.pla;
    std::ostringstream out, err;
    Log log(out, err);
    for (const bool view : {false, true}) {
      PlaFile file;
      PlaBase base;
      PlaBase& pla = view ? file : base;
      pla.clock = [] { return std::time_t{0}; };
      std::istringstream in(original);
      ASSERT_EQ(pla.ReadPla(in, log), 0) << err.str() << original;
      if (view) file.BuildTermLists(false);
      std::ostringstream written;
      pla.WriteHeader(written);
      EXPECT_NE(written.str().find(view ? ".type fr\n" : ".type f\n"), std::string::npos);
      const int same = test_support::abc_same_plas(original, written.str(), dir_ / "tools");
      if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      EXPECT_EQ(same, 0) << written.str();
      if (view) {
        EXPECT_EQ(test_support::abc_complementary(test_support::covers_of(written.str()), '0', '1', dir_ / "tools"), 0)
            << written.str();
      }
    }
    ++checked;
  }
  EXPECT_GE(checked, 8);
}

}  // namespace compiler_run_test
}  // namespace drom::small
