// zorn7100 from its command line to its exit code: help and errors, the report with its
// verdict, the report copies of each supporting tool and the error file.
#include <cstdlib>
#include <fstream>


#include <csignal>
#include <set>

#include "fitters/cpld/tests/started_program.hpp"
#include "fitters/small/command_line.hpp"
#include "fitters/small/pla_base.hpp"
#include "fitters/small/tests/decoded_abc.hpp"
#include "fitters/small/tests/fitter_support.hpp"

namespace drom::small {
namespace fitter_main_test {

using testing::FitterTest;
namespace fs = std::filesystem;
using testing::MainRun;

const std::string kBanner =
    "Quarn QZV7100 Fitter Version 2.42 Jul 14 2003\nDROM small-CPLD fitter for the QZV7100 (P7100, P7100T, "
    "P7100A)\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  return text;
}

// The written file against its golden copy in the fixtures (the date of a report stands
// as @DATE@ there), byte for byte; with DROM_UPDATE_GOLDEN set, the written file becomes
// the new golden copy.
void expect_golden(const fs::path& written, const std::string& golden_name) {
  const fs::path golden_path = testing::kFixtures / golden_name;
  const std::string date = DateText(testing::kStart);
  if (std::getenv("DROM_UPDATE_GOLDEN") != nullptr)
    std::ofstream(golden_path, std::ios::binary)
        << replaced(test_support::read_text(written), date, "@DATE@\n");
  EXPECT_EQ(test_support::read_text(written),
            replaced(test_support::read_text(golden_path), "@DATE@\n", date))
      << golden_name;
}

// The whole report and the placement file of three DROM designs (a fixed clock), each
// minimized in process first: combinational logic whose KEEP passes fail on a ground pin,
// a counter of two D registers, and T and D registers with a cascade chain on the TQFP44
// package. The device each run programmed is read back from its JEDEC and placement files.
TEST_F(FitterTest, ReportsAreGolden) {
  const test_support::ScopedEnv no_timing_data("QUARNPLD", nullptr);
  struct Case {
    const char* design;
    const char* fixture;
    std::vector<std::string> words;
    bool tqfp;
    bool numbers_dropped = false;  // its ground pin b is not kept
  } cases[] = {
      {"gates", "design.tt2", {"-device", "P7100"}, false, true},
      {"counter", "counter.tt2", {}, false},
      {"cascade", "cascade.tt2", {}, true},
  };
  int decoded = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design);
    const std::string name = c.design;
    copy_fixture(c.fixture, name + ".tt2");
    std::vector<std::string> argv{"/opt/zorn7100", name, "-drom"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const MainRun r = run_main(argv);
    EXPECT_EQ(r.code, 0);
    expect_golden(dir_ / (name + ".fit"), name + ".fit.golden");
    expect_golden(dir_ / (name + ".plc"), name + ".plc.golden");
    EXPECT_TRUE(r.out.starts_with(kBanner + " Fitter_Pass 1,")) << r.out;
    const std::string note = c.numbers_dropped ? testing::numbers_dropped_note(name + ".fit") : "";
    EXPECT_TRUE(r.out.ends_with("----------------  End fitter, Design FITS\n" + note +
                                "Output files: " + name + ".tt4, " + name + ".fit(.rpt), " + name + ".jed, " +
                                name + ".plc\nZORN7100 Complete. Time: 4 seconds.\n"))
        << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(dir_ / (name + ".err")));
    decoded += testing::expect_device_equivalent(dir_, name, c.tqfp, false);
  }
  if (decoded < 77) {
    EXPECT_EQ(decoded, 3);  // 77 or more: jedutil or berkeley-abc is missing
  }
  // The ".rpt" copy: the report's head and its last pass (the third).
  const std::string report = read(dir_ / "gates.fit");
  ASSERT_NE(report.find(" Fitter_Pass 3,"), std::string::npos);
  EXPECT_EQ(read(dir_ / "gates.rpt"), testing::head_and_last_pass(report));
  EXPECT_EQ(read(dir_ / "cascade.rpt"), read(dir_ / "cascade.fit"));  // one pass: all of it
}

// The whole report of two ABEL designs (a fixed clock), which write no placement file: the
// combinational design of the DROM runs above, and a registered counter.
TEST_F(FitterTest, AbelReportsAreGolden) {
  const test_support::ScopedEnv no_timing_data("QUARNPLD", nullptr);
  struct Case {
    const char* design;
    std::vector<std::string> words;
    std::string out_files;  // after the verdict (and the note of pins not kept)
  } cases[] = {
      {"design",
       {"-abel", "-device", "P7100"},
       testing::numbers_dropped_note("design.fit") +
           "Output files: design.tt3, design.fit(.doc), design.jed\n"},
      {"abel", {"-abel"}, "Output files: abel.tt3, abel.fit(.doc), count.jed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design);
    const std::string name = c.design;
    copy_fixture(name + ".tt2");
    std::vector<std::string> argv{"/opt/zorn7100", name};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const MainRun r = run_main(argv);
    EXPECT_EQ(r.code, 0);
    expect_golden(dir_ / (name + ".fit"), name + ".fit.golden");
    EXPECT_TRUE(r.out.ends_with("----------------  End fitter, Design FITS\n" + c.out_files +
                                "ZORN7100 Complete. Time: 4 seconds.\n"))
        << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(fs::exists(dir_ / (name + ".err")));
    EXPECT_FALSE(fs::exists(dir_ / (name + ".plc")));
  }
  // The ".doc" copy: the report's head and its last pass (the third).
  const std::string report = read(dir_ / "design.fit");
  ASSERT_NE(report.find(" Fitter_Pass 3,"), std::string::npos);
  EXPECT_EQ(read(dir_ / "design.doc"), testing::head_and_last_pass(report));
  EXPECT_FALSE(fs::exists(dir_ / "design.rpt"));
}

TEST_F(FitterTest, HelpAndCommandLineErrors) {
  struct Case {
    std::vector<std::string> argv;
    std::string out_after_banner;  // after the banner and the usage
    std::string err;
  } cases[] = {
      {{"zorn7100"}, "", ""},
      {{"zorn7100", "-HELP"}, "", ""},
      {{"zorn7100", "-hx"}, "", ""},
      {{"zorn7100", "-h"}, "", ""},
      {{"zorn7100", "-h2"}, "advanced", ""},
      {{"zorn7100", "-h3"}, "expert", ""},
      {{"zorn7100", "x", "-nosuch"}, "", "command line error at or after -nosuch\n"},
      {{"zorn7100", "x", "-Weird"}, "", "command line error at or after -weird\n"},
      {{"zorn7100", "-abel"}, "", "No pla input file specified\n\n"},
      {{"zorn7100", "@missing.cmd"}, "", "*** ERROR, fail to read missing.cmd\n"},
      // An output name that names no file of its own (it would make "-x.jed" or the hidden
      // ".jed", ".tt3", ".fit").
      {{"zorn7100", "x", "-o", "-x"}, "", "output name -x is no file name\n"},
      {{"zorn7100", "x", "-o", "-"}, "", "output name - is no file name\n"},
      {{"zorn7100", "x", "-o", ".x"}, "", "output name .x is no file name\n"},
      {{"zorn7100", "x", "-o", "sub/.x.tt3"}, "", "output name sub/.x.tt3 is no file name\n"},
      {{"zorn7100", "x", "-o", "sub/"}, "", "output name sub/ is no file name\n"},
      {{"zorn7100", ".tt2"}, "", "input .tt2 gives outputs no file name; -o names them elsewhere\n"},
      {{"zorn7100", "sub/.x"}, "", "input sub/.x gives outputs no file name; -o names them elsewhere\n"},
  };
  std::ostringstream help_out, help_err;
  Log help(help_out, help_err);
  PrintUsage(help, "zorn7100");
  const std::string usage = help_out.str();
  EXPECT_TRUE(usage.starts_with(" Usage: zorn7100 [-i] input_file[.tt2] {options}\n Options:\n")) << usage;
  EXPECT_NE(usage.find("   -device device_name (P7100/P7100T/P7100A)\n"), std::string::npos);
  std::ostringstream advanced_out, expert_out;
  Log advanced(advanced_out, help_err), expert(expert_out, help_err);
  PrintAdvancedHelp(advanced);
  PrintExpertHelp(expert);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.back());
    const MainRun r = run_main(c.argv);
    EXPECT_EQ(r.code, 2);
    std::string expected = kBanner + usage;
    if (c.out_after_banner == "advanced") expected += advanced_out.str();
    if (c.out_after_banner == "expert") expected += advanced_out.str() + expert_out.str();
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, c.err);
  }
  const MainRun silent = run_main({"zorn7100", "-silent", "-bad"});
  EXPECT_EQ(silent.code, 2);
  EXPECT_EQ(silent.out, "");
  EXPECT_EQ(silent.err, "");
  EXPECT_TRUE(fs::is_empty(dir_ / "tools"));
}

TEST_F(FitterTest, FileNamesFromTheCommandLine) {
  struct Case {
    std::vector<std::string> words;
    std::string input, output, jedec, placement, report, error;
  } cases[] = {
      {{"design"}, "design.tt2", "design.tt3", "", "design.plc", "design.fit", "design.err"},
      {{"-i", "dir/design.x"},
       "dir/design.x",
       "dir/design.y",
       "",
       "dir/design.plc",
       "dir/design.fit",
       "dir/design.err"},
      {{"../in/x", "-o", "../out/x"},
       "../in/x.tt2",
       "../in/x.tt3",
       "../out/x.jed",
       "../in/x.plc",
       "../in/x.fit",
       "../in/x.err"},
      {{"my.design.tt2"},
       "my.design.tt2",
       "my.design.tt3",
       "",
       "my.design.plc",
       "my.design.fit",
       "my.design.err"},
      {{"a", "-o", "o.dir/b.c", "-log", "rep", "-err", "e.txt"},
       "a.tt2",
       "o.dir/b.tt3",
       "o.dir/b.jed",
       "o.dir/b.plc",
       "rep.fit",
       "e.txt"},
      {{"C:\\pld\\x"}, "C:\\pld\\x.tt2", "C:\\pld\\x.tt3", "", "C:\\pld\\x.plc", "C:\\pld\\x.fit", "C:\\pld\\x.err"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    std::ostringstream out, err;
    FitterRun run(out, err);
    ASSERT_EQ(ParseOptions(run, c.words), 0) << err.str();
    const FitterSettings& s = run.settings;
    EXPECT_EQ(s.input_pla, c.input);
    EXPECT_EQ(s.output_pla, c.output);
    EXPECT_EQ(s.jedec_file, c.jedec);
    EXPECT_EQ(s.placement_file, c.placement);
    EXPECT_EQ(s.report_file, c.report);
    EXPECT_EQ(s.error_file, c.error);
  }
}

TEST_F(FitterTest, OptionsAndSwitches) {
  std::ostringstream out, err;
  FitterRun run(out, err);
  ASSERT_EQ(ParseOptions(run, {"x", "-ORCAD", "-preassign", "banana", "-7100", "-quarn_debug", "-out", "y.z",
                               "-strategy", "xor_synthesis", "on", "-module", "m", "-dev", "P7100T"}),
            0);
  const FitterSettings& s = run.settings;
  EXPECT_EQ(s.supporter, Supporter::Orcad);
  EXPECT_EQ(s.preassign, preassign::kTry);
  EXPECT_TRUE(s.debug);
  EXPECT_EQ(s.output_pla, "y.tt3");  // -out is -o
  EXPECT_EQ(s.xor_synthesis.value, 1);
  EXPECT_EQ(s.governing_priority, 1);
  EXPECT_EQ(s.module_name, "m");
  EXPECT_EQ(s.device_name, "P7100T");
  FitterRun keep(out, err);
  ASSERT_EQ(ParseOptions(keep, {"x", "-pre", "KEEPING", "-i"}), 0);  // a missing argument ends the words
  EXPECT_EQ(keep.settings.preassign, preassign::kKeep);
  FitterRun second(out, err);
  EXPECT_EQ(ParseOptions(second, {"x", "y"}), 1);
  EXPECT_EQ(err.str(), "command line error at or after y\n");
}

TEST_F(FitterTest, ResponseFile) {
  copy_fixture("design.tt2");
  std::ofstream(dir_ / "args.cmd") << "design\n-silent -abel\n";
  const MainRun r = run_main({"zorn7100", "@args.cmd", "-nosuch"});
  EXPECT_EQ(r.code, 0);
  // Silent: only the verdict, the note that the preassigned pins were not kept (b sits at
  // a supply pin) and the output files.
  EXPECT_EQ(r.out, "Design FITS\n" + testing::numbers_dropped_note("design.fit") +
                       "Output files: design.tt3, design.fit(.doc), design.jed\n");
  EXPECT_TRUE(read(dir_ / "design.fit").find("zorn7100 @args.cmd -nosuch \n\n") != std::string::npos);
}

TEST_F(FitterTest, InputAndReportProblems) {
  const MainRun missing = run_main({"zorn7100", "nosuch"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.err, "*** ERROR, fail to read nosuch.tt2 \a\n");
  EXPECT_NE(read(dir_ / "nosuch.fit").find("*** ERROR, fail to read nosuch.tt2 \a\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "nosuch.err"));

  copy_fixture("design.tt2");
  const MainRun unwritable = run_main({"zorn7100", "design", "-log", "no/such/dir/r.fit"});
  EXPECT_EQ(unwritable.code, 2);
  EXPECT_NE(unwritable.out.find("*** ERROR, fail to write no/such/dir/r.fit\a \n"), std::string::npos);

  std::ofstream(dir_ / "bad.tt2") << ".i 1\n.o 1\n.ilb a\n.ob y\n.p 1\n1 1\n0 1\n";
  const MainRun bad = run_main({"zorn7100", "bad"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(
      bad.err,
      "Number of terms greater than .p, ignoring the extra terms\n*** ERROR, fail to read PLA data\a\n");
  const std::string report = read(dir_ / "bad.fit");
  EXPECT_NE(report.find("\n\n**** Project failed to fit ****\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\n*** ERROR, fail to read PLA data\nZORN7100 completed in 4 seconds\n"),
            std::string::npos)
      << report;
}

// The copies of the report: ABEL gets ".fit" and ".doc", DROM ".rpt", ORCAD and MINC none.
TEST_F(FitterTest, ReportCopiesOfEachSupporter) {
  for (const char* name : {"abel", "orcad", "minc"}) copy_fixture(std::string(name) + ".tt2");
  EXPECT_EQ(run_main({"zorn7100", "abel", "-abel", "-log", "abel.doc"}).code, 0);
  EXPECT_TRUE(fs::exists(dir_ / "abel.fit"));
  EXPECT_EQ(read(dir_ / "abel.fit"), read(dir_ / "abel.doc"));
  EXPECT_EQ(run_main({"zorn7100", "orcad", "-orcad"}).code, 0);
  EXPECT_EQ(run_main({"zorn7100", "minc", "-minc"}).code, 0);
  for (const char* copy : {"orcad.doc", "orcad.rpt", "minc.doc", "minc.rpt", "abel.rpt"})
    EXPECT_FALSE(fs::exists(dir_ / copy)) << copy;
  EXPECT_NE(read(dir_ / "orcad.fit").find("supporter = ORCAD\n"), std::string::npos);
  EXPECT_NE(read(dir_ / "minc.fit").find("swap_clk_ce = FALSE\n"), std::string::npos);
  EXPECT_NE(read(dir_ / "abel.fit").find("swap_clk_ce = TRUE\n"), std::string::npos);
  EXPECT_NE(read(dir_ / "abel.fit").find("jedec_file = count.jed\n"), std::string::npos);
  EXPECT_NE(read(dir_ / "abel.fit").find("module_name = count\n"), std::string::npos);
}

// A DROM report named ".rpt" is not copied onto itself (which emptied it).
TEST_F(FitterTest, RptReportIsNotCopiedOntoItself) {
  copy_fixture("orcad.tt2");
  EXPECT_EQ(run_main({"zorn7100", "orcad", "-drom", "-log", "orcad.rpt"}).code, 0);
  const std::string report = read(dir_ / "orcad.rpt");
  EXPECT_NE(report.find("Project fits successfully"), std::string::npos) << report;
  EXPECT_NE(report.find("ZORN7100 completed in"), std::string::npos);
  // A ".doc" report of a DROM design is renamed ".fit" before the run.
  EXPECT_EQ(run_main({"zorn7100", "orcad", "-drom", "-log", "other.doc"}).code, 0);
  EXPECT_TRUE(fs::exists(dir_ / "other.fit"));
  EXPECT_FALSE(fs::exists(dir_ / "other.doc"));
  EXPECT_EQ(testing::head_and_last_pass(read(dir_ / "other.fit")), read(dir_ / "other.rpt"));
}

TEST_F(FitterTest, CopyReportKeepsTheHeadAndTheLastPass) {
  const std::string long_line(5000, 'l');
  std::ofstream(dir_ / "r.fit") << "head\n" + long_line +
                                       "\n Fitter_Pass 1,  x\nfirst pass\n Fitter_Pass 2,  y\nlast pass\n";
  std::ostringstream out, err;
  Log log(out, err);
  CopyReport((dir_ / "r.fit").string(), (dir_ / "r.rpt").string(), log);
  EXPECT_EQ(read(dir_ / "r.rpt"), "head\n" + long_line + "\n Fitter_Pass 2,  y\nlast pass\n");
  CopyReport((dir_ / "none.fit").string(), (dir_ / "n.rpt").string(), log);
  EXPECT_EQ(err.str(), "Could not write *.DOC file\n");
}

TEST_F(FitterTest, ProgramExitStatus) {
  copy_fixture("design.tt2");
  const test_support::ProgramRun none = test_support::run_captured(DROM_ZORN7100, {}, dir_ / "tools");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.out.find(" Usage: zorn7100 [-i] input_file[.tt2] {options}\n"), std::string::npos);
  const test_support::ProgramRun fits =
      test_support::run_captured_in(dir_, DROM_ZORN7100, {"design", "-minc"}, dir_ / "tools");
  EXPECT_EQ(fits.status, 0);
  EXPECT_NE(fits.out.find("Design FITS\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "design.err"));
  // Input b at a ground pin, and the preassignments must be kept.
  const test_support::ProgramRun fails = test_support::run_captured_in(
      dir_, DROM_ZORN7100, {"design", "-minc", "-preassign", "keep"}, dir_ / "tools");
  EXPECT_EQ(fails.status, 2);
  EXPECT_NE(fails.out.find("Design FAILED TO FIT\n"), std::string::npos);
  EXPECT_EQ(read(dir_ / "design.err"), "Please see design.fit for detail\n");
}

// zorn7100 stopped while it works on a design that takes it minutes (12 sums over 40
// inputs, 300 products of 7 literals, each in two sums): Ctrl-C, SIGTERM and SIGHUP end it
// within at most 10 s of its processor time after the signal (far below the whole run's
// work, whatever the machine's speed), by the signal, with no ".part" or temporary file and
// no result of this run or of an earlier one (".jed", ".plc", ".vt", ".tt4") left.
TEST_F(FitterTest, AnInterruptionEndsTheRunAtOnceAndLeavesNoResult) {
  const long bound = 10 * ::sysconf(_SC_CLK_TCK);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const fs::path dir = dir_ / ("long" + std::to_string(signal_number));
    fs::create_directories(dir / "tmp");
    std::ofstream(dir / "long.tt2") << cpld::testing::LongDesign();
    for (const char* earlier : {".jed", ".plc", ".vt", ".tt4"})
      std::ofstream(dir / (std::string("long") + earlier)) << "earlier fit\n";
    fs::current_path(dir);
    cpld::testing::Started run(DROM_ZORN7100, {"long.tt2", "-drom"}, (dir / "tmp").string());
    fs::current_path(dir_);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.ReadUntil("QZV7100 (P7100, P7100T, P7100A)\n")) << run.out();
    ASSERT_TRUE(run.WorkFor(::sysconf(_SC_CLK_TCK) / 10));
    long after_signal = 0;
    run.SignalAndWait(signal_number, after_signal);
    ASSERT_GE(after_signal, 0) << "the run ended before the signal: " << run.out();
    EXPECT_LT(after_signal, bound) << "processor ticks after the signal";
    EXPECT_EQ(run.ended_by(), signal_number) << run.out();
    std::set<std::string> left = cpld::testing::FilesIn(dir);
    left.erase("long.tt3");  // the minimizer's result, when it was done: an input of the fit
    left.erase("long.fit");  // the report, when one was open: it says why
    EXPECT_EQ(left, (std::set<std::string>{"long.tt2", "tmp"}));
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  }
}

}  // namespace fitter_main_test
}  // namespace drom::small
