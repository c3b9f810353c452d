// zorn7180 as it is installed and started: by the compiler (`drom -j` for a QZV7180 package
// finds it in the shared directory), by the launchers locate7180 and exitcap, and stopped by
// Ctrl-C while it works; and, in process, a Ctrl-C that comes with the banner.
//
// The outputs are not built yet: the first pass places the design, the fuse map stand-in
// fails (" Fuse mapping fail"), and a run ends with error 506, which a POSIX exit status
// shows as 250. The tests assert that; once the outputs land, the small designs here fit
// (exit 0, " Design fits successfully") and the expectations marked "until placement" change
// with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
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
#include "tests/support/compiled_designs.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

extern char** environ;

namespace drom::cpld {
namespace program_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;

const fs::path kShared = DROM_SHARED_DIR;
const std::string kBanner = "Quarn QZV7180AS Fitter Version 1.8.7.8 (02-05-03)\n";
const std::string kDashes = "---------------------------------------------------------\n";
const std::string kFirstPass = " Fitter_Pass 1, Preassign = KEEP, LOGIC_DOUBLING : OFF \n";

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

// The fitter-form PLA of a counter (as the compiler writes it for these devices).
const char* const kCounterPla =
    "#$ TOOL DROM\n#$ PINS 3 clk q0 q1\n.i 3\n.o 4\n.ilb clk q0 q1\n.ob q0.D q0.C q1.D q1.C\n.p 4\n"
    "-0- 1000\n1-- 0101\n-10 0010\n-01 0010\n.e\n";

std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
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

class ProgramTest : public test_support::ScratchDirTest {
 protected:
  // The fitter's temporary files go to tmp/ of the scratch directory.
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directory(dir_ / "tmp");
    tmpdir_.emplace("TMPDIR", (dir_ / "tmp").c_str());
  }
  void TearDown() override {
    tmpdir_.reset();
    ScratchDirTest::TearDown();
  }
  std::optional<test_support::ScopedEnv> tmpdir_;
  test_support::ScopedEnv fitterdir_{"FITTERDIR", nullptr};
};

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

// locate7180 finds the installed zorn7180 beside itself and runs it from there, so the
// design is named by its absolute path; exitcap runs it by its path and records its status.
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

// A combinational PLA whose preparation takes the fitter about a second: 16 inputs and 16
// outputs, each the OR of 6 random terms of 8 literals (a fixed generator, so every run
// fits the same design).
std::string SlowDesign() {
  constexpr int kInputs = 16, kOutputs = 16, kTerms = 6, kLiterals = 8;
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % bound;
  };
  std::string pla = "#$ TOOL DROM\n#$ PINS " + std::to_string(kInputs + kOutputs);
  std::string inputs, outputs;
  for (int k = 0; k < kInputs; ++k) inputs += " i" + std::to_string(k);
  for (int k = 0; k < kOutputs; ++k) outputs += " o" + std::to_string(k);
  pla += inputs + outputs + "\n.i " + std::to_string(kInputs) + "\n.o " + std::to_string(kOutputs) +
         "\n.ilb" + inputs + "\n.ob" + outputs + "\n.p " + std::to_string(kOutputs * kTerms) + "\n";
  for (int out = 0; out < kOutputs; ++out) {
    for (int t = 0; t < kTerms; ++t) {
      std::string cube(kInputs, '-');
      for (int placed = 0; placed < kLiterals;) {
        const std::uint32_t v = next(kInputs);
        if (cube[v] != '-') continue;
        cube[v] = next(2) != 0 ? '1' : '0';
        ++placed;
      }
      std::string row(kOutputs, '0');
      row[out] = '1';
      pla += cube + " " + row + "\n";
    }
  }
  return pla + ".e\n";
}

// A program started with its standard output on a pipe, in the current directory, with
// TMPDIR set and FITTERDIR removed, and SIGINT neither blocked nor ignored.
class Started {
 public:
  Started(const std::string& program, const std::vector<std::string>& words, const std::string& tmpdir) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (!entry.starts_with("TMPDIR=") && !entry.starts_with("FITTERDIR=")) env.push_back(entry);
    }
    env.push_back("TMPDIR=" + tmpdir);
    std::vector<std::string> args{fs::path(program).filename().string()};
    args.insert(args.end(), words.begin(), words.end());
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, interrupt;
    sigemptyset(&none);
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &interrupt);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[1]);
    out_fd_ = fds[0];
  }
  ~Started() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) ::close(out_fd_);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  bool started() const { return pid_ > 0 && out_fd_ >= 0; }
  // Reads the output until it holds `text` or ends (false), for at most a minute.
  bool ReadUntil(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (out_.find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{out_fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(out_fd_, buffer, sizeof buffer);
      if (n <= 0) return false;
      out_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // The processor time the program has used so far, in clock ticks (user and system); -1
  // once it has ended.
  long CpuTicks() const {
    const std::string stat = read_text("/proc/" + std::to_string(pid_) + "/stat");
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) return -1;
    std::istringstream fields(stat.substr(name_end + 1));
    std::string field;
    long utime = 0, stime = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k) {  // the state, fields 14 and 15
      if (k == 3 && (field == "Z" || field == "X")) return -1;
      if (k == 14) utime = std::stol(field);
      if (k == 15) stime = std::stol(field);
    }
    return utime + stime;
  }
  // Waits until the program has used `ticks` more processor time than it had at the call
  // (false when it ends first or a minute passes). Counted in the program's own time, the
  // wait does not depend on how busy the machine is.
  bool WorkFor(long ticks) {
    const long start = CpuTicks();
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
      const long now = CpuTicks();
      if (now < 0) return false;
      if (now - start >= ticks) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void Signal(int signal_number) { ::kill(pid_, signal_number); }
  // Reads the rest of the output and waits for the end: the exit status, -1 for a signal.
  int Wait() {
    ReadUntil(std::string(1, '\0'));  // to the end of the output
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& out() const { return out_; }

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string out_;
};

// Ctrl-C during a real fit: the fitter reads, maps and prepares this design for about a
// second of processor time, and prints nothing meanwhile. Polled only at boundaries (before
// the fit command, before each pass, after the command), a Ctrl-C that came right after the
// banner could still be taken before the design is read; so the signal goes once the
// fitter has worked for a twentieth of a second after its banner, when it is in the middle of
// the design, and the next poll point is the start of the first pass. It prints "User
// Interruption" and ends with 4; clean-up deletes its temporary files, the -silent log
// included, and it writes no output but its report, which logs the run up to the
// interruption and claims no fit. Two runs at once, plain and -silent, in one directory.
TEST_F(ProgramTest, InterruptionDuringAFit) {
  std::ofstream(dir_ / "slow.tt2") << SlowDesign();
  std::ofstream(dir_ / "quiet.tt2") << SlowDesign();
  const std::string fitter = (kShared / "zorn7180").string();
  const std::string tmp = (dir_ / "tmp").string();
  Started plain(fitter, {"slow.tt2"}, tmp);
  Started silent(fitter, {"quiet.tt2", "-silent"}, tmp);
  ASSERT_TRUE(plain.started() && silent.started());
  ASSERT_TRUE(plain.ReadUntil(kBanner)) << plain.out();
  ASSERT_TRUE(silent.ReadUntil(kBanner)) << silent.out();
  const long twentieth_of_a_second = ::sysconf(_SC_CLK_TCK) / 20;
  ASSERT_TRUE(plain.WorkFor(twentieth_of_a_second));
  plain.Signal(SIGINT);
  ASSERT_TRUE(silent.WorkFor(twentieth_of_a_second));
  silent.Signal(SIGINT);
  EXPECT_EQ(plain.Wait(), fit_error::kInterrupted) << plain.out();
  EXPECT_EQ(silent.Wait(), fit_error::kInterrupted) << silent.out();
  EXPECT_EQ(plain.out(), kBanner + kDashes + kFirstPass + " ... \n\nUser Interruption\n");
  EXPECT_EQ(silent.out(), kBanner + "\nUser Interruption\nDESIGN FAIL TO FIT\n");
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp")) << *fs::directory_iterator(dir_ / "tmp");
  EXPECT_EQ(FilesIn(dir_),
            (std::set<std::string>{"quiet.fit", "quiet.tt2", "slow.fit", "slow.tt2", "tmp", "tools"}));
  for (const char* report : {"quiet.fit", "slow.fit"}) {
    const std::string text = read_text(dir_ / report);
    EXPECT_NE(text.find("Initial fitting strategy"), std::string::npos) << text;
    EXPECT_EQ(text.find("Design FITS"), std::string::npos) << text;
  }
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
