#include "platform/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/termination.hpp"

extern char** environ;

namespace drom::platform {

namespace {

// The environment of a child: this process's, with `overrides` replacing or adding
// variables.
std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    bool replaced = false;
    for (const auto& [name, value] : overrides)
      replaced = replaced || (entry.size() > name.size() && entry.substr(0, name.size()) == name &&
                              entry[name.size()] == '=');
    if (!replaced) env.emplace_back(entry);
  }
  for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  list.reserve(texts.size() + 1);
  for (std::string& t : texts) list.push_back(t.data());
  list.push_back(nullptr);
  return list;
}

// Waits for `pid`; false with `error` set when waiting failed.
bool wait_for(pid_t pid, ProgramResult& result) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = errno;
      return false;
    }
  }
  if (WIFEXITED(status))
    result.exit_status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.exit_status = 128 + WTERMSIG(status);
  return true;
}

// Hands each complete line of `text` to `line` and keeps the unfinished rest.
void hand_lines(std::string& text, const std::function<void(const std::string&)>& line) {
  std::size_t start = 0;
  for (std::size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', start)) {
    std::string one = text.substr(start, lf - start);
    if (!one.empty() && one.back() == '\r') one.pop_back();
    line(one);
    start = lf + 1;
  }
  text.erase(0, start);
}

using OutputSink = std::function<void(const char*, std::size_t)>;

// In the child between fork and exec, where only async-signal-safe calls may be made. A
// termination signal that comes before the exec ends the child (the parent's handlers would
// take it and keep it from the program; the exec would set them back anyway, and one that
// is ignored stays ignored). The child ends (SIGTERM, so that it can clean up) when the thread that started it ends,
// its process included, however that ends (a SIGKILL too); a child whose parent ended
// before the request was made ends at once. Then the output redirection and the program.
// An exec that fails sends its errno through `report` and ends the child.
[[noreturn]] void become_program(pid_t parent, int output_fd, int report, const char* path, char* const* argv,
                                 char* const* envp) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction earlier {};
    if (::sigaction(signal_number, nullptr, &earlier) != 0 || earlier.sa_handler == SIG_IGN) continue;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal_number, &fallback, nullptr);
  }
  if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(127);
  if (output_fd >= 0) {
    if (::dup2(output_fd, STDOUT_FILENO) < 0 || ::dup2(output_fd, STDERR_FILENO) < 0) {
      const int error = errno;
      [[maybe_unused]] const ssize_t n = ::write(report, &error, sizeof error);
      ::_exit(127);
    }
  }
  ::execve(path, argv, envp);
  const int error = errno;
  [[maybe_unused]] const ssize_t n = ::write(report, &error, sizeof error);
  ::_exit(127);
}

// Starts the program in a child process; its id, or 0 with `error` set when it could not
// be started (the exec's own failure included).
pid_t start_child(const std::string& path, int output_fd, char* const* argv, char* const* envp, int& error) {
  int report[2] = {-1, -1};
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = errno;
    return 0;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) become_program(parent, output_fd, report[1], path.c_str(), argv, envp);
  ::close(report[1]);
  if (pid < 0) {
    error = errno;
    ::close(report[0]);
    return 0;
  }
  // The report end closes at the exec (nothing to read) or after the failure's errno.
  int failure = 0;
  ssize_t n = 0;
  while ((n = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n <= 0) return pid;
  error = failure;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return 0;
}

// Starts `path` with `args` and the environment `overrides`, and waits until it has ended.
// With a sink, the program's standard output and error go through one pipe, read until the
// program (and whatever it left running) has closed it, each chunk handed to the sink.
ProgramResult spawn_and_wait(const std::string& path, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& overrides,
                             const OutputSink* sink) {
  ProgramResult result;
  std::vector<std::string> arg_texts = args;
  std::vector<char*> argv = pointers(arg_texts);
  std::vector<std::string> env_texts = child_environment(overrides);
  std::vector<char*> envp = pointers(env_texts);

  int pipe_fds[2] = {-1, -1};
  if (sink != nullptr && ::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    result.error = errno;
    return result;
  }
  // Kept from before the start, so that a request that comes meanwhile reaches the child.
  TerminationRelay relay;
  int error = 0;
  const pid_t pid = start_child(path, pipe_fds[1], argv.data(), envp.data(), error);
  if (sink != nullptr) ::close(pipe_fds[1]);
  if (pid == 0) {
    if (sink != nullptr) ::close(pipe_fds[0]);
    result.error = error;
    return result;
  }
  result.started = true;
  relay.child_started(pid);
  if (sink != nullptr) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
      if (n > 0) {
        (*sink)(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(pipe_fds[0]);
  }
  wait_for(pid, result);
  return result;
}

}  // namespace

ProgramResult run_program(const std::string& path, const std::vector<std::string>& args) {
  return run_program(path, args, ProgramStart{});
}

ProgramResult run_program(const std::string& path, const std::vector<std::string>& args,
                          const ProgramStart& start) {
  std::string output;
  const OutputSink collect = [&output](const char* data, std::size_t size) { output.append(data, size); };
  ProgramResult result =
      spawn_and_wait(path, args, start.environment, start.collect_output ? &collect : nullptr);
  result.output = std::move(output);
  return result;
}

ProgramResult run_program_lines(const std::string& path, const std::vector<std::string>& args,
                                const std::function<void(const std::string&)>& line) {
  std::string pending;
  const OutputSink split = [&pending, &line](const char* data, std::size_t size) {
    pending.append(data, size);
    hand_lines(pending, line);
  };
  ProgramResult result = spawn_and_wait(path, args, {}, &split);
  if (!pending.empty()) line(pending);
  return result;
}

std::string error_text(int error) { return std::strerror(error); }

bool file_exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string current_directory() {
  std::error_code ec;
  auto p = std::filesystem::current_path(ec);
  return ec ? std::string(".") : p.string();
}

bool change_directory(const std::string& dir) {
  if (dir.empty()) return false;
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
  return !ec;
}

SavedDirectory::SavedDirectory() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::current_path(ec);
  if (!ec) path_ = p.string();
}

SavedDirectory::~SavedDirectory() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::current_path(path_, ignored);
}

std::vector<std::string> split_search_path(std::string_view list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    std::size_t colon = list.find(':', start);
    if (colon == std::string_view::npos) {
      items.emplace_back(list.substr(start));
      break;
    }
    items.emplace_back(list.substr(start, colon - start));
    start = colon + 1;
  }
  return items;
}

std::optional<std::string> search_path(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    if (is_executable_file(name)) return name;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  for (const std::string& dir : split_search_path(path)) {
    std::string candidate = dir.empty() ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
    if (is_executable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string executable_path() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string executable_dir() {
  std::string exe = executable_path();
  std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

}  // namespace drom::platform
