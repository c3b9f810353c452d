#pragma once
// Loading a kernel library from the program's own directory and calling its
// command-line entry.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace drom::frontends {

// The argument vector of a kernel entry: `argc` counted words, then the words that
// follow them (reserved entries, the shared-files directory), then a null entry. The
// texts belong to the vector; the kernel may change them in place (it lowers letters).
class ArgumentVector {
 public:
  ArgumentVector(std::vector<std::string> counted, std::vector<std::string> following);

  std::int32_t argc() const { return argc_; }
  // All words, counted and following, without the null entry.
  const std::vector<std::string>& words() const { return words_; }
  // Pointers to the words, ended by a null entry; valid until the vector changes.
  char** argv();

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
  std::int32_t argc_;
};

// Calls a kernel's command-line entry with the vector; nullopt when the kernel could not
// be called (the reason has been reported).
using KernelCall = std::function<std::optional<int>(ArgumentVector&)>;

// What a program loads: its libraries in load order, the last one being the kernel, and
// the kernel's entry.
struct KernelLibraries {
  std::span<const char* const> libraries;
  const char* entry;
};

// Loads the libraries of `libs` from `dir` (ending in '/'), in order. Only the kernel has
// to load; the others are loaded for their side only (the kernel links them itself).
// Calls the entry with run number 0, no list box, no notify window, and frees the
// libraries before returning. A kernel that cannot be loaded or lacks its entry is
// reported on `err` with `program` as prefix, and gives nullopt.
std::optional<int> call_kernel(const KernelLibraries& libs, const std::string& dir, const char* program,
                               ArgumentVector& args, std::FILE* err);

// A KernelCall that loads the kernel from the running program's own directory.
KernelCall installed_kernel(const KernelLibraries& libs, const char* program);

// The exit status for a kernel's result: the result itself when it fits an exit status,
// else 1, so that no failure ends as success.
int exit_status_of(int result);

}  // namespace drom::frontends
