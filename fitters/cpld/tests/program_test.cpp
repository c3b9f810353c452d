// zorn7180 as it is installed and started: by the compiler (`drom -j` for a QZV7180 package
// finds it in the shared directory), by the launchers locate7180 and exitcap; and, in
// process, a Ctrl-C that comes with the banner. Runs stopped while they work:
// program_ends_test.cpp.
//
// The outputs are not built yet: the first pass places the design, the fuse map stand-in
// fails (" Fuse mapping fail"), and a run ends with error 506, which a POSIX exit status
// shows as 250. The tests assert that; once the outputs land, the small designs here fit
// (exit 0, " Design fits successfully") and the expectations marked "until placement" change
// with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/frame/fit_main.hpp"
#include "fitters/cpld/tests/fuse_decode_check.hpp"
#include "fitters/cpld/tests/started_program.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace program_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;
using testing::FilesIn;
using testing::kBanner;
using testing::kCounterPla;
using testing::kDashes;
using testing::kFirstPass;

const fs::path kShared = DROM_SHARED_DIR;

// A two-bit counter with a reset and a decoded output on macrocell pins of a package of a
// build (PQFP100 of the QZV7180 by default), its clock on global clock 1.
std::string CounterSource(const DeviceModel& model = Qzv7180Device(), std::string_view code = "P7180Q100",
                          std::array<int, 4> macrocells = {3, 19, 35, 67}) {
  const PackageData* package = nullptr;
  for (const PackageData& p : model.package_data)
    if (p.code == code) package = &p;
  if (package == nullptr) return "";
  auto pin = [&](int k) {
    return std::to_string(DevMcPin(model, package->name, macrocells[static_cast<std::size_t>(k)] - 1));
  };
  return "NAME ctr; PARTNO C1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom;\n"
         "ASSEMBLY Board; LOCATION U1;\n"
         "PIN " +
         std::to_string(package->dedicated.global_clocks[0]) + " = clk;\nPIN " + pin(0) + " = rst;\nPIN " +
         pin(1) + " = q0;\nPIN " + pin(2) + " = q1;\nPIN " + pin(3) +
         " = y;\nq0.d = !q0 & !rst;\nq1.d = (q1 $ q0) & !rst;\n[q0, q1].ck = clk;\ny = q0 & q1 # rst;\n";
}

// Checks the fitter's console text from its banner on: the design read, mapped and
// prepared without a message (the first pass header follows the banner at once), its pass
// headers printed, and the run ending with a fit.
void ExpectReadAndPassesPrinted(const std::string& out) {
  const std::size_t banner = out.find(kBanner);
  ASSERT_NE(banner, std::string::npos) << out;
  EXPECT_EQ(out.substr(banner + kBanner.size(), kDashes.size() + kFirstPass.size()), kDashes + kFirstPass)
      << out;
  EXPECT_NE(out.find(" Design fits successfully\n"), std::string::npos) << out;
}

// The files a compile that fits leaves: the source, the PLA and its ".tt2" copy, and the
// fitter's outputs.
const std::set<std::string> kFittedFiles{"ctr.pld", "ctr.pla", "ctr.tt2", "ctr.fit", "ctr.jed", "ctr.tt3",
                                         "ctr.pin", "ctr.io",  "tmp",     "tools"};

// The JEDEC and pin files of the fit, decoded, compute the design (berkeley-abc cec).
void ExpectDecodedEqualsDesign(const DeviceModel& model, const std::string& package, const fs::path& dir) {
  const fuse_decoder::DecodeResult r =
      fuse_decoder::DecodeAndCompare(model, package, read_text(dir / "ctr.jed"), read_text(dir / "ctr.pin"),
                                     read_text(dir / "ctr.tt2"), dir / "tmp");
  if (r.verdict == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(r.verdict, 0) << r.diagnostic;
  for (const auto& entry : fs::directory_iterator(dir / "tmp")) fs::remove_all(entry.path());
}

class ProgramTest : public testing::ProgramDirTest {};

// `drom -j` for qzv7180q100: the compiler writes the ".tt2" and the kernel starts the
// zorn7180 of the shared directory (none lies in the current directory), which reads,
// maps and prepares the design without a message, prints its pass headers and fits it: the
// compile succeeds, and the directory holds the report, the JEDEC file, the fitted PLA and
// the two pin files beside the source, the PLA and its ".tt2" copy; the JEDEC file decoded
// computes the design.
TEST_F(ProgramTest, CompilerStartsTheInstalledFitter) {
  const std::string source = CounterSource();
  ASSERT_FALSE(source.empty());
  std::ofstream(dir_ / "ctr.pld") << source;
  const ProgramRun run = test_support::drom_run(dir_, "j", "qzv7180q100", "ctr.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::string pla = read_text(dir_ / "ctr.tt2");
  EXPECT_EQ(pla, read_text(dir_ / "ctr.pla"));
  EXPECT_NE(pla.find("\n#$ DEVICE  P7180Q100\n"), std::string::npos) << pla;
  // The kernel names the fitter, then the fitter's own lines follow.
  EXPECT_NE(run.out.find("\nzorn7180\n" + kBanner), std::string::npos) << run.out;
  ExpectReadAndPassesPrinted(run.out);
  EXPECT_EQ(run.out.find("Fitter could not fit design"), std::string::npos) << run.out;
  EXPECT_EQ(FilesIn(dir_), kFittedFiles);
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  ExpectDecodedEqualsDesign(Qzv7180Device(), "PQFP100", dir_);
}

// The QZV7140 and QZV7120 builds as installed: the compiler starts zorn7140 or zorn7120 for
// their records, each prints its own banner, reads, prepares and fits the design, whose
// JEDEC file decoded computes it; locate7120 finds zorn7120 beside itself; the usage text
// names the program of the build and its devices.
TEST_F(ProgramTest, SmallerBuildsRunFromTheCompilerAndTheirLauncher) {
  struct Case {
    const DeviceModel& model;
    const char* record;
    const char* code;
    std::array<int, 4> macrocells;
    const char* devices;
  } cases[] = {
      {Qzv7140Device(),
       "qzv7140c44",
       "P7140C44",
       {4, 20, 36, 52},
       "(P7140C44/P7140T44/P7140C68/P7140C84/P7140Q100/P7140T100)"},
      {Qzv7140Device(),
       "qzv7140t100",
       "P7140T100",
       {4, 20, 36, 52},
       "(P7140C44/P7140T44/P7140C68/P7140C84/P7140Q100/P7140T100)"},
      {Qzv7120Device(), "qzv7120t44", "P7120T44", {5, 12, 20, 28}, "(P7120C44/P7120T44)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const std::string program = "zorn" + std::string(c.model.number);
    const std::string banner =
        "Quarn QZV" + std::string(c.model.number) + "AS Fitter Version 1.8.7.8 (02-05-03)\n";
    std::ofstream(dir_ / "ctr.pld") << CounterSource(c.model, c.code, c.macrocells);
    const ProgramRun run = test_support::drom_run(dir_, "j", c.record, "ctr.pld");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(read_text(dir_ / "ctr.tt2").find("\n#$ DEVICE  " + std::string(c.code) + "\n"),
              std::string::npos);
    const std::size_t at = run.out.find("\n" + program + "\n" + banner);
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string fitter_out = run.out.substr(at + program.size() + 2);
    EXPECT_EQ(fitter_out.substr(banner.size(), kDashes.size() + kFirstPass.size()), kDashes + kFirstPass)
        << run.out;
    EXPECT_NE(fitter_out.find(" Design fits successfully\n"), std::string::npos) << run.out;
    EXPECT_EQ(fitter_out.find("efaulting"), std::string::npos) << run.out;
    EXPECT_EQ(FilesIn(dir_), kFittedFiles);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
    const PackageData* package = fuse_decoder::PackageOf(c.model, "");
    for (const PackageData& p : c.model.package_data)
      if (p.code == c.code) package = &p;
    ASSERT_NE(package, nullptr);
    ExpectDecodedEqualsDesign(c.model, std::string(package->name), dir_);
    for (const std::string& file : kFittedFiles)
      if (file != "tmp" && file != "tools") fs::remove(dir_ / file);

    const ProgramRun usage = test_support::run_captured_in(dir_, (kShared / program).string(), {"-h"}, dir_);
    EXPECT_NE(usage.out.find(" Usage: " + program + " [-i] input_file[.tt2] {options}\n"), std::string::npos)
        << usage.out;
    EXPECT_NE(usage.out.find(c.devices), std::string::npos) << usage.out;
    EXPECT_EQ(usage.out.find("7180"), std::string::npos) << usage.out;
  }
  std::ofstream(dir_ / "ctr.tt2") << kCounterPla;
  const ProgramRun located = test_support::run_captured_in(
      dir_, (kShared / "locate7120").string(), {"zorn7120", (dir_ / "ctr.tt2").string()}, dir_ / "tools");
  EXPECT_EQ(located.status, 0) << located.out << located.err;
  EXPECT_TRUE(located.out.starts_with("Quarn QZV7120AS Fitter Version")) << located.out;
  EXPECT_NE(located.out.find(" Design fits successfully\n"), std::string::npos) << located.out;
}

// locate7180 finds the installed zorn7180 beside itself and runs it in the caller's
// directory (here with the design's absolute path); exitcap runs it by its path and records
// its status.
// Both pass the fitter's status on: locate7180 ends with 0 for a fit, exitcap with the status
// itself, which it also writes to the status file (4 bytes, least significant first): 0 for
// the fit, the fitter's error for a design that cannot be read.
TEST_F(ProgramTest, LaunchersRunTheInstalledFitter) {
  std::ofstream(dir_ / "ctr.tt2") << kCounterPla;
  const std::string design = (dir_ / "ctr.tt2").string();

  const ProgramRun located = test_support::run_captured_in(dir_, (kShared / "locate7180").string(),
                                                           {"zorn7180", design}, dir_ / "tools");
  EXPECT_EQ(located.status, 0) << located.out << located.err;
  EXPECT_TRUE(located.out.starts_with(kBanner)) << located.out;
  ExpectReadAndPassesPrinted(located.out);

  auto recorded_status = [&] {
    const std::string status = read_text(dir_ / "st.bin");
    EXPECT_EQ(status.size(), 4u);
    std::uint32_t recorded = 0;
    for (int k = static_cast<int>(status.size()) - 1; k >= 0; --k)
      recorded = recorded << 8 | static_cast<unsigned char>(status[static_cast<std::size_t>(k)]);
    return static_cast<std::int32_t>(recorded);
  };
  ProgramRun captured =
      test_support::run_captured_in(dir_, (kShared / "exitcap").string(),
                                    {"st.bin", (kShared / "zorn7180").string(), "ctr.tt2"}, dir_ / "tools");
  EXPECT_EQ(captured.status, 0) << captured.out << captured.err;
  EXPECT_TRUE(captured.out.starts_with(kBanner)) << captured.out;
  ExpectReadAndPassesPrinted(captured.out);
  EXPECT_EQ(recorded_status(), 0);

  captured = test_support::run_captured_in(dir_, (kShared / "exitcap").string(),
                                           {"st.bin", (kShared / "zorn7180").string(), "missing.tt2"},
                                           dir_ / "tools");
  EXPECT_NE(captured.status, 0) << captured.out << captured.err;
  EXPECT_EQ(recorded_status(), captured.status);

  std::set<std::string> files = kFittedFiles;
  for (const char* name : {"ctr.pld", "ctr.pla"}) files.erase(name);
  // The run that found no design wrote nothing, no report either.
  files.insert({"st.bin", "trace.log"});
  EXPECT_EQ(FilesIn(dir_), files);
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}


// The handlers are in place before the banner: a Ctrl-C that comes with the banner is a
// "User Interruption" (exit 4), not the end of the process by the signal.
class InterruptOnFlush : public std::stringbuf {
 protected:
  int sync() override {
    if (!raised_) {
      raised_ = true;
      std::raise(SIGINT);
    }
    return std::stringbuf::sync();
  }

 private:
  bool raised_ = false;
};

TEST(ProgramSignals, CtrlCWithTheBannerIsAUserInterruption) {
  EXPECT_EXIT(
      {
        std::signal(SIGINT, SIG_DFL);
        InterruptOnFlush buffer;
        std::ostream console(&buffer);
        CpldRun run(Qzv7180Device(), console);
        const int code = FitMain(run, {"zorn7180", "a.tt2"}, [](CpldRun&, fitkit::ParamList&) { return 1; });
        std::fputs(buffer.str().c_str(), stderr);
        std::_Exit(code);
      },
      ::testing::ExitedWithCode(fit_error::kInterrupted), "User Interruption");
}

}  // namespace program_test
}  // namespace drom::cpld
