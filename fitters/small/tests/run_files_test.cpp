// What a zorn7100 run reads and what it leaves. A run that does not fit leaves its report,
// the report copy and the error file, and no JEDEC file, placement file, timing model or
// fitted PLA, neither its own nor an earlier run's (padsync would take an older placement
// for this run's, a programmer an older fuse map); a file the run reads is never removed.
// Only regular files are read: a device, a pipe or a directory where the fitter reads a
// file is refused as a file that cannot be opened, never read without end, waited on or
// thrown over.
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "fitters/small/tests/fitter_support.hpp"

namespace drom::small {
namespace run_files_test {

namespace fs = std::filesystem;
using testing::FitterTest;
using testing::MainRun;

// The files that pass for a fit's result, of design.tt2 (module "design") fitted with -drom.
const std::vector<std::string> kResults = {"design.jed", "design.plc", "design.vt", "design.tt4"};

class RunFiles : public FitterTest {
 protected:
  MainRun fit(std::vector<std::string> words) {
    std::vector<std::string> argv{"zorn7100", "design", "-drom"};
    argv.insert(argv.end(), words.begin(), words.end());
    return run_main(argv);
  }
  // A good fit of design.tt2 (its preassigned supply pin dropped: preassign TRY).
  void fit_once() {
    copy_fixture("design.tt2");
    const MainRun r = fit({});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (const std::string& name : kResults) ASSERT_TRUE(fs::is_regular_file(dir_ / name)) << name;
  }
  void expect_no_results() {
    for (const std::string& name : kResults)
      EXPECT_EQ(fs::symlink_status(dir_ / name).type(), fs::file_type::not_found) << name;
  }
};

// An earlier good fit, then a run of the same design that does not fit (its supply pin
// kept): the earlier fit's files go, and none of the failed run's own is written (its
// placement would hold only the signals it placed); the report, its copy and the error
// file say why, and the minimized PLA and the source stay.
TEST_F(RunFiles, ARunThatDoesNotFitLeavesNoResultOfItsOwnOrAnEarlierRun) {
  fit_once();
  fs::create_directories(dir_ / "elsewhere");
  std::ofstream(dir_ / "elsewhere" / "kept.jed") << "a fuse map of another board\n";
  fs::remove(dir_ / "design.jed");
  fs::create_symlink(dir_ / "elsewhere" / "kept.jed", dir_ / "design.jed");
  const MainRun r = fit({"-preassign", "keep"});
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.out.find("Design FAILED TO FIT\n"), std::string::npos) << r.out;
  expect_no_results();
  // The link is gone, not what it named.
  EXPECT_EQ(read(dir_ / "elsewhere" / "kept.jed"), "a fuse map of another board\n");
  EXPECT_NE(read(dir_ / "design.fit").find("**** Project failed to fit ****"), std::string::npos);
  EXPECT_NE(read(dir_ / "design.fit").find("PLCC Pin Layout:"), std::string::npos);  // the pin list stays
  EXPECT_TRUE(fs::is_regular_file(dir_ / "design.rpt"));
  EXPECT_EQ(read(dir_ / "design.err"), "Please see design.fit for detail\n");
  EXPECT_TRUE(fs::is_regular_file(dir_ / "design.tt2"));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "design.tt3"));

  // A run that fits again replaces them all and takes the error file away.
  const MainRun again = fit({});
  EXPECT_EQ(again.code, 0) << again.out;
  for (const std::string& name : kResults) EXPECT_TRUE(fs::is_regular_file(dir_ / name)) << name;
  EXPECT_FALSE(fs::exists(dir_ / "design.err"));
}

// A run that ends before its fitting passes (its report cannot be written, the minimizer
// cannot read its input) leaves no earlier result either; the report of a directory's
// name is a failure to write it, never "Design FITS".
TEST_F(RunFiles, ARunThatEndsEarlyRemovesTheEarlierResults) {
  fit_once();
  fs::remove(dir_ / "design.fit");
  fs::create_directories(dir_ / "design.fit");
  const MainRun blocked = fit({});
  EXPECT_EQ(blocked.code, 2) << blocked.out;
  EXPECT_NE(blocked.out.find("*** ERROR, fail to write design.fit\a \n"), std::string::npos) << blocked.out;
  EXPECT_EQ(blocked.out.find("Design FITS"), std::string::npos) << blocked.out;
  EXPECT_TRUE(fs::is_directory(dir_ / "design.fit"));
  EXPECT_FALSE(fs::exists(dir_ / "design.err"));
  expect_no_results();

  fs::remove(dir_ / "design.fit");
  fit_once();
  fs::remove(dir_ / "design.tt2");
  fs::create_directories(dir_ / "design.tt2");
  const MainRun unreadable = fit({});
  EXPECT_EQ(unreadable.code, 1) << unreadable.out;
  EXPECT_NE(unreadable.err.find("espresso: Unable to open design.tt2\n"), std::string::npos)
      << unreadable.err;
  expect_no_results();
}

// A name of a result that is also a file the run reads stays: here the fitted PLA's name
// (-o with a '.') is the input's own.
TEST_F(RunFiles, AFileTheRunReadsIsNeverRemoved) {
  copy_fixture("design.tt2", "x.tt3");
  const MainRun r = run_main({"zorn7100", "x.tt3", "-abel", "-o", "x.out", "-preassign", "keep"});
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_EQ(read(dir_ / "x.tt3"), read(testing::kFixtures / "design.tt2"));
  EXPECT_FALSE(fs::exists(dir_ / "x.jed"));
  EXPECT_EQ(read(dir_ / "x.err"), "Please see x.fit for detail\n");
}

// Each file the fitter reads, made a named pipe (without a writer: a plain open would
// wait for ever), a directory or a link to /dev/zero (never ending): the run goes on or
// ends with that file's message, at once.
TEST_F(RunFiles, FilesThatAreNotRegularFilesAreRefused) {
  const test_support::ScopedEnv no_timing_data("QUARNPLD", nullptr);
  const auto pipe = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
  const auto directory = [](const fs::path& path) { fs::create_directories(path); };
  const auto zero = [](const fs::path& path) { fs::create_symlink("/dev/zero", path); };
  struct Case {
    const char* what;
    const char* file;  // what is made in place of a regular file
    std::function<void(const fs::path&)> make;
    std::vector<std::string> argv;
    int code;
    const char* err;     // on standard error, or none
    const char* report;  // in the report, or none
  };
  const Case cases[] = {
      {"the input PLA, minimized",
       "counter.tt2",
       pipe,
       {"zorn7100", "counter", "-drom"},
       1,
       "espresso: Unable to open counter.tt2\n",
       nullptr},
      {"the input PLA",
       "counter.tt2",
       pipe,
       {"zorn7100", "counter", "-abel"},
       2,
       "*** ERROR, fail to read counter.tt2 \a\n",
       "*** ERROR, fail to read counter.tt2"},
      {"the response file",
       "words",
       pipe,
       {"zorn7100", "@words"},
       2,
       "*** ERROR, fail to read words\n",
       nullptr},
      {"the response file",
       "words",
       directory,
       {"zorn7100", "@words"},
       2,
       "*** ERROR, fail to read words\n",
       nullptr},
      {"the timing data file",
       "slow.tim",
       pipe,
       {"zorn7100", "counter", "-drom", "-strategy", "time_file", "slow.tim"},
       0,
       nullptr,
       "*** fail to read slow.tim for Verilog ***"},
      {"the environment file", "duzada.env", pipe, {"zorn7100", "counter", "-drom"}, 0, nullptr, nullptr},
      {"the test vector file",
       "counter.tmv",
       zero,
       {"zorn7100", "counter", "-drom"},
       0,
       nullptr,
       "*** WARNING, No test vectors read ***"},
      {"the test vector file",
       "counter.tmv",
       directory,
       {"zorn7100", "counter", "-drom"},
       0,
       nullptr,
       "*** WARNING, No test vectors read ***"},
      {"the bus file",
       "counter.tfi",
       pipe,
       {"zorn7100", "counter", "-drom", "-strategy", "time_file", "t.tim"},
       0,
       nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.file);
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename() != "tools") fs::remove_all(entry.path());
    if (std::string(c.file) != "counter.tt2") copy_fixture("counter.tt2");
    fs::copy_file(fs::path(DROM_SHARED_DIR) / "qrn7100.tim", dir_ / "t.tim");
    c.make(dir_ / c.file);
    const MainRun r = run_main(c.argv);
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    if (c.err != nullptr) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    if (c.report != nullptr) {
      EXPECT_NE(read(dir_ / "counter.fit").find(c.report), std::string::npos) << read(dir_ / "counter.fit");
    }
    EXPECT_EQ(fs::is_regular_file(dir_ / "counter.jed"), c.code == 0);
    // With timing data the model is written, the bus file read on the way.
    if (c.argv.back() == "t.tim") {
      EXPECT_NE(read(dir_ / "counter.vt").find("module counter"), std::string::npos);
    }
  }
}

// The timing data file of $QUARNPLD the same way.
TEST_F(RunFiles, TimingDataOfTheEnvironmentThatIsNotARegularFileIsRefused) {
  fs::create_directories(dir_ / "quarn");
  fs::create_symlink("/dev/zero", dir_ / "quarn" / "qrn7100.tim");
  const test_support::ScopedEnv timing_data("QUARNPLD", (dir_ / "quarn").c_str());
  copy_fixture("counter.tt2");
  const MainRun r = run_main({"zorn7100", "counter", "-drom"});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(read(dir_ / "counter.fit")
                .find("*** fail to read " + (dir_ / "quarn" / "qrn7100.tim").string() + " for Verilog ***"),
            std::string::npos);
}

}  // namespace run_files_test
}  // namespace drom::small
