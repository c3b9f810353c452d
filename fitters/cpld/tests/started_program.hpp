#pragma once
// The QZV71xx programs as a user starts them: a scratch directory with the fitter's own
// temporary directory, a small design, and for the tests that stop a run half-way a program
// started with its standard output on a pipe (its output read as it comes, its processor
// time watched, a signal sent) and a design whose fit takes a moment.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

extern char** environ;

namespace drom::cpld::testing {

namespace fs = std::filesystem;
using test_support::read_text;

// A scratch directory as the current directory, its tmp/ the fitter's temporary directory
// (TMPDIR; FITTERDIR unset).
class ProgramDirTest : public test_support::ScratchDirTest {
 protected:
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

// The banner of zorn7180, the rule and the first pass's head of its console.
inline const std::string kBanner = "Quarn QZV7180AS Fitter Version 1.8.7.8 (02-05-03)\n";
inline const std::string kDashes = "---------------------------------------------------------\n";
inline const std::string kFirstPass = " Fitter_Pass 1, Preassign = KEEP, LOGIC_DOUBLING : OFF \n";

// The fitter-form PLA of a counter (as the compiler writes it for these devices).
inline const char* const kCounterPla =
    "#$ TOOL DROM\n#$ PINS 3 clk q0 q1\n.i 3\n.o 4\n.ilb clk q0 q1\n.ob q0.D q0.C q1.D q1.C\n.p 4\n"
    "-0- 1000\n1-- 0101\n-10 0010\n-01 0010\n.e\n";

// The names of the entries of a directory.
inline std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// A fixed pseudo-random sequence (the same designs on every run and machine): next(bound)
// is a number below bound.
class FixedRandom {
 public:
  explicit FixedRandom(std::uint32_t seed) : seed_(seed) {}
  std::uint32_t operator()(std::uint32_t bound) {
    seed_ = seed_ * 1103515245u + 12345u;
    return (seed_ >> 16) % bound;
  }

 private:
  std::uint32_t seed_;
};

// A PLA cube over `inputs` inputs with `literals` of them set at random, each 0 or 1.
inline std::string RandomCube(FixedRandom& next, int inputs, int literals) {
  std::string cube(static_cast<std::size_t>(inputs), '-');
  for (int placed = 0; placed < literals;) {
    const std::uint32_t v = next(static_cast<std::uint32_t>(inputs));
    if (cube[v] != '-') continue;
    cube[v] = next(2) != 0 ? '1' : '0';
    ++placed;
  }
  return cube;
}

// The terms of a combinational design whose reading, mapping and preparation take the fitter
// about half a second of processor time: 16 inputs i0..i15 and outputs o0.., each the OR of
// random terms of 8 literals (a fixed generator, so every run fits the same design); a term
// as a PLA cube. The optimised programs work some twenty-five times faster than the ones
// built with the sanitizers, so they get a larger design (32 outputs of 16 terms against 8
// of 6): with the smaller one they end before a twentieth of a second of work.
inline std::vector<std::vector<std::string>> SlowTerms() {
#ifdef NDEBUG
  constexpr int kOutputs = 32, kTerms = 16;
#else
  constexpr int kOutputs = 8, kTerms = 6;
#endif
  constexpr int kInputs = 16, kLiterals = 8;
  FixedRandom next(12345);
  std::vector<std::vector<std::string>> terms(kOutputs);
  for (int out = 0; out < kOutputs; ++out) {
    for (int t = 0; t < kTerms; ++t) {
      terms[static_cast<std::size_t>(out)].push_back(RandomCube(next, kInputs, kLiterals));
    }
  }
  return terms;
}

// The slow design as the fitter-form PLA.
inline std::string SlowDesign() {
  const std::vector<std::vector<std::string>> terms = SlowTerms();
  const std::size_t outputs = terms.size(), inputs = terms.front().front().size();
  std::string pla = "#$ TOOL DROM\n#$ PINS " + std::to_string(inputs + outputs);
  std::string in_names, out_names;
  for (std::size_t k = 0; k < inputs; ++k) in_names += " i" + std::to_string(k);
  for (std::size_t k = 0; k < outputs; ++k) out_names += " o" + std::to_string(k);
  pla += in_names + out_names + "\n.i " + std::to_string(inputs) + "\n.o " + std::to_string(outputs) +
         "\n.ilb" + in_names + "\n.ob" + out_names + "\n.p " + std::to_string(outputs * terms[0].size()) + "\n";
  for (std::size_t out = 0; out < outputs; ++out) {
    std::string row(outputs, '0');
    row[out] = '1';
    for (const std::string& cube : terms[out]) pla += cube + " " + row + "\n";
  }
  return pla + ".e\n";
}

// The slow design as a DROM source whose pins the fitter places.
inline std::string SlowSource() {
  const std::vector<std::vector<std::string>> terms = SlowTerms();
  std::string source =
      "NAME slow; PARTNO S1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom;\n"
      "ASSEMBLY Board; LOCATION U1;\n";
  for (std::size_t k = 0; k < terms.front().front().size(); ++k) source += "PIN = i" + std::to_string(k) + ";\n";
  for (std::size_t k = 0; k < terms.size(); ++k) source += "PIN = o" + std::to_string(k) + ";\n";
  for (std::size_t out = 0; out < terms.size(); ++out) {
    source += "o" + std::to_string(out) + " =";
    for (std::size_t t = 0; t < terms[out].size(); ++t) {
      source += t == 0 ? " " : "\n  # ";
      std::string term;
      for (std::size_t k = 0; k < terms[out][t].size(); ++k) {
        const char literal = terms[out][t][k];
        if (literal == '-') continue;
        term += (term.empty() ? "" : " & ") + std::string(literal == '0' ? "!" : "") + "i" + std::to_string(k);
      }
      source += term;
    }
    source += ";\n";
  }
  return source;
}

// A design whose fit works for minutes: 12 sums over 40 inputs, 300 products of 7 literals,
// each product in two sums (a fixed generator). The fitter-form PLA.
inline std::string LongDesign() {
  constexpr int kInputs = 40, kOutputs = 12, kProducts = 300, kLiterals = 7;
  FixedRandom next(2026);
  std::string names, outs;
  for (int k = 0; k < kInputs; ++k) names += " i" + std::to_string(k);
  for (int k = 0; k < kOutputs; ++k) outs += " o" + std::to_string(k);
  std::string pla = "#$ TOOL DROM\n#$ PINS " + std::to_string(kInputs + kOutputs) + names + outs + "\n.i " +
                    std::to_string(kInputs) + "\n.o " + std::to_string(kOutputs) + "\n.ilb" + names + "\n.ob" +
                    outs + "\n.p " + std::to_string(kProducts) + "\n";
  for (int p = 0; p < kProducts; ++p) {
    const std::string cube = RandomCube(next, kInputs, kLiterals);
    std::string row(kOutputs, '0');
    const std::uint32_t first = next(kOutputs);
    row[first] = '1';
    row[(first + 1 + next(kOutputs - 1)) % kOutputs] = '1';
    pla += cube + " " + row + "\n";
  }
  return pla + ".e\n";
}

// A program started with its standard output on a pipe, in the current directory, with
// TMPDIR set and FITTERDIR removed, and SIGINT, SIGTERM and SIGHUP neither blocked nor
// ignored.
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
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupt, signal_number);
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
  // The processor time a process has used so far, in clock ticks (user and system); -1
  // once it has ended.
  static long CpuTicks(pid_t pid) {
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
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
  long CpuTicks() const { return CpuTicks(pid_); }
  // Waits until the process (the program itself unless another is named) has used `ticks`
  // more processor time than it had at the call (false when it ends first or a minute
  // passes). Counted in the process's own time, the wait does not depend on how busy the
  // machine is.
  bool WorkFor(long ticks, pid_t pid = 0) const {
    if (pid == 0) pid = pid_;
    const long start = CpuTicks(pid);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
      const long now = CpuTicks(pid);
      if (now < 0) return false;
      if (now - start >= ticks) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The program's child process (the fitter the compiler or a launcher started), 0 when it
  // has none.
  pid_t Child() const {
    std::istringstream children(read_text("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) +
                                          "/children"));
    pid_t child = 0;
    children >> child;
    return child;
  }
  pid_t pid() const { return pid_; }
  void Signal(int signal_number) { ::kill(pid_, signal_number); }
  // Reads the rest of the output and waits for the end: the exit status, -1 for a signal
  // (ended_by() names it).
  int Wait() {
    ReadUntil(std::string(1, '\0'));  // to the end of the output
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    ended_by_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int ended_by() const { return ended_by_; }
  const std::string& out() const { return out_; }
  // Sends the signal to the running program and waits for its end (Wait()'s status); the
  // processor ticks the program used from the signal to its end go to `ticks_after`, or -1
  // when it had already ended before the signal.
  int SignalAndWait(int signal_number, long& ticks_after) {
    const auto ticks = [] {
      struct rusage r {};
      ::getrusage(RUSAGE_CHILDREN, &r);
      const double seconds = static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                             static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
      return static_cast<long>(seconds * static_cast<double>(::sysconf(_SC_CLK_TCK)));
    };
    const long before = ticks();
    const long at_signal = CpuTicks();
    ::kill(pid_, signal_number);
    const int status = Wait();
    ticks_after = at_signal < 0 ? -1 : ticks() - before - at_signal;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int ended_by_ = 0;
  int out_fd_ = -1;
  std::string out_;
};

}  // namespace drom::cpld::testing
