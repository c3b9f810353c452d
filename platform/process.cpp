#include "platform/process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace drom::platform {

namespace {

std::vector<char*> argument_vector(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Waits for a started program and fills in how it ended.
ProgramResult wait_for(pid_t pid) {
  ProgramResult result;
  result.started = true;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.error = errno;
      return result;
    }
  }
  if (WIFEXITED(status))
    result.exit_status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.exit_status = 128 + WTERMSIG(status);
  return result;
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

}  // namespace

ProgramResult run_program(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv = argument_vector(args);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    ProgramResult result;
    result.error = rc;
    return result;
  }
  return wait_for(pid);
}

ProgramResult run_program_lines(const std::string& path, const std::vector<std::string>& args,
                                const std::function<void(const std::string&)>& line) {
  ProgramResult result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    result.error = errno;
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  std::vector<char*> argv = argument_vector(args);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    result.error = rc;
    return result;
  }
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    hand_lines(pending, line);
  }
  ::close(fds[0]);
  if (!pending.empty()) line(pending);
  return wait_for(pid);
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
