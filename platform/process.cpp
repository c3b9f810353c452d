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
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (sink != nullptr) {
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
      result.error = errno;
      posix_spawn_file_actions_destroy(&actions);
      return result;
    }
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  }
  pid_t pid = 0;
  // Kept from before the start, so that a request that comes meanwhile reaches the child.
  TerminationRelay relay;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (sink != nullptr) ::close(pipe_fds[1]);
  if (rc != 0) {
    if (sink != nullptr) ::close(pipe_fds[0]);
    result.error = rc;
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
