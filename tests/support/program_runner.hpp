#pragma once
// Test support shared by the modules' program tests: running a built program with its
// standard streams captured, and setting an environment variable for a scope.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.hpp"
#include "tests/support/checkers.hpp"

namespace drom::test_support {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts `program` with `words` (its name for itself is its file name) and waits; its
// standard output and error go through files in `scratch` and come back as text.
inline ProgramRun run_captured(const std::string& program, const std::vector<std::string>& words,
                               const std::filesystem::path& scratch) {
  std::vector<std::string> args = {std::filesystem::path(program).filename().string()};
  args.insert(args.end(), words.begin(), words.end());
  const std::filesystem::path out = scratch / "stdout.txt";
  const std::filesystem::path err = scratch / "stderr.txt";
  std::fflush(stdout);
  std::fflush(stderr);
  int saved_out = ::dup(1);
  int saved_err = ::dup(2);
  int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(out_fd, 1);
  ::dup2(err_fd, 2);
  ::close(out_fd);
  ::close(err_fd);
  platform::ProgramResult r = platform::run_program(program, args);
  ::dup2(saved_out, 1);
  ::dup2(saved_err, 2);
  ::close(saved_out);
  ::close(saved_err);
  EXPECT_TRUE(r.started) << program << ": " << platform::error_text(r.error);
  ProgramRun result{r.exit_status, read_text(out), read_text(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

// run_captured with `dir` the current directory for the run (programs name their files
// from there); the current directory is given back afterwards.
inline ProgramRun run_captured_in(const std::filesystem::path& dir, const std::string& program,
                                  const std::vector<std::string>& words,
                                  const std::filesystem::path& scratch) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  ProgramRun run = run_captured(program, words, scratch);
  std::filesystem::current_path(before);
  return run;
}

// Asks berkeley-abc (tests/abc_equivalent.sh) whether two BLIF networks are equivalent:
// 0 equivalent, 1 not, 77 berkeley-abc missing (a failure under CI); any other answer fails
// the test.
inline int abc_equivalent(const std::filesystem::path& a, const std::filesystem::path& b,
                          const std::filesystem::path& scratch) {
  const ProgramRun run = run_captured(
      "/bin/sh", {std::string(DROM_SOURCE_DIR) + "/tests/abc_equivalent.sh", a.string(), b.string()},
      scratch);
  EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 77) << run.out << run.err;
  if (run.status == 77) note_missing_checker("berkeley-abc");
  return run.status;
}

// Sets or removes an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace drom::test_support
