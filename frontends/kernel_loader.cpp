/*
 * Loads the kernel libraries and calls the kernel's entry with a C argument vector.
 * installed_kernel wraps call_kernel as a callback that looks up the program's directory when it
 * is called. A load failure gives no value, and the kernel's own number passes through unchanged
 * until exit_status_of bounds it.
 */
#include "frontends/kernel_loader.hpp"

#include <memory>

#include "compiler/common/entries.h"
#include "platform/dynamic_library.hpp"
#include "platform/process.hpp"

namespace drom::frontends {

// argc_ is taken before the following words are appended, so it leaves them out. It reads words_,
// which must therefore be declared first.
ArgumentVector::ArgumentVector(std::vector<std::string> counted, std::vector<std::string> following)
    : words_(std::move(counted)), argc_(static_cast<std::int32_t>(words_.size())) {
  for (std::string& w : following) words_.push_back(std::move(w));
}

char** ArgumentVector::argv() {
  // Rebuilt per call, since the pointers hold just while the strings stay put.
  pointers_.clear();
  for (std::string& w : words_) pointers_.push_back(w.data());
  pointers_.push_back(nullptr);
  return pointers_.data();
}

std::optional<int> call_kernel(const KernelLibraries& libs, const std::string& dir, const char* program,
                               ArgumentVector& args, std::FILE* err) {
  if (libs.libraries.empty()) return std::nullopt;
  std::vector<std::unique_ptr<platform::DynamicLibrary>> loaded;
  std::string error;
  std::string kernel_path;
  for (const char* name : libs.libraries) {
    // No separator is added, so dir must end in one.
    kernel_path = dir + name;
    error.clear();
    loaded.push_back(platform::DynamicLibrary::open(kernel_path, error));
  }
  // The last library is the kernel; it links the others, so their failures show here.
  const platform::DynamicLibrary* kernel = loaded.back().get();
  if (kernel == nullptr) {
    std::fprintf(err, "%s: cannot load the kernel library %s: %s\n", program, kernel_path.c_str(),
                 error.c_str());
    return std::nullopt;
  }
  auto entry = kernel->entry<drom_kernel_proc>(libs.entry);
  if (entry == nullptr) {
    std::fprintf(err, "%s: the kernel library %s has no entry %s\n", program, kernel_path.c_str(),
                 libs.entry);
    return std::nullopt;
  }
  std::fflush(stdout);
  int result = entry(0, 0, 0, args.argc(), args.argv());
  std::fflush(stdout);
  return result;
}

KernelCall installed_kernel(const KernelLibraries& libs, const char* program) {
  // program is captured as a pointer and must outlive the callback.
  return [libs, program](ArgumentVector& args) {
    return call_kernel(libs, platform::executable_dir(), program, args, stderr);
  };
}

// A Unix exit status keeps eight bits, so 256 would read as 0, success.
int exit_status_of(int result) { return result >= 0 && result <= 255 ? result : 1; }

}  // namespace drom::frontends
