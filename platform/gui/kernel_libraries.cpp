/*
 * Loads and frees the shared libraries of a run by file name, in a fixed order for each group;
 * both compile kinds share one list and both simulate kinds another. What has been loaded is kept
 * in held_, which loading checks to avoid opening a file twice and symbol lookups search by file
 * name.
 */
#include "platform/gui/kernel_libraries.hpp"

#include <algorithm>

namespace drom::gui {

namespace {

// The compile group or the simulate group for a kind of run; none for a value that is no run.
const std::vector<std::string>& pick(RunKind kind, const std::vector<std::string>& compile,
                                     const std::vector<std::string>& simulate) {
  // Static because a reference to it is returned and must outlive the call.
  static const std::vector<std::string> none;
  switch (kind) {
    case RunKind::DepCompile:
    case RunKind::IndepCompile:
      return compile;
    case RunKind::DepSimulate:
    case RunKind::IndepSimulate:
      return simulate;
  }
  return none;
}

// The kernel is loaded last, once the libraries it calls are there, and freed first.
std::vector<std::string> kernel_first(std::vector<std::string> order) {
  // Moves the last element to the front and keeps the rest in order: libtvaxa, libkvaxa, libtvaxk
  // becomes libtvaxk, libtvaxa, libkvaxa. The list must not be empty, as end() - 1 is taken.
  std::rotate(order.begin(), order.end() - 1, order.end());
  return order;
}

}  // namespace

const std::vector<std::string>& kernel_load_order(RunKind kind) {
  static const std::vector<std::string> compile = {"libdromx.so", "libdroma.so", "libdromb.so",
                                                   "libdromm.so", "libdromc.so", "libtvaxa.so",
                                                   "libkvaxa.so", "libdromk.so"};
  static const std::vector<std::string> simulate = {"libtvaxa.so", "libkvaxa.so", "libtvaxk.so"};
  return pick(kind, compile, simulate);
}

const std::vector<std::string>& kernel_free_order(RunKind kind) {
  // Either compile kind would do here, since pick() gives both the same list.
  static const std::vector<std::string> compile = kernel_first(kernel_load_order(RunKind::DepCompile));
  static const std::vector<std::string> simulate = kernel_first(kernel_load_order(RunKind::DepSimulate));
  return pick(kind, compile, simulate);
}

std::string library_load_message(const std::string& file, const std::string& shared_dir) {
  return "Unable to load " + file + ".  Make sure the file " + file + " is in the " + shared_dir +
         " directory.";
}

bool KernelLibraries::load(RunKind kind, const std::string& shared_dir, std::string& message) {
  for (const std::string& file : kernel_load_order(kind)) {
    // libtvaxa.so and libkvaxa.so are in both lists, so the other group's load may already have
    // brought them in.
    if (held(file)) continue;
    std::string error;
    // The names are joined without a separator, so shared_dir has to end in '/'.
    auto library = platform::DynamicLibrary::open(shared_dir + file, error);
    if (!library) {
      // Libraries loaded before the failing one stay in held_; a repeated load() skips them and
      // free() releases them.
      message = library_load_message(file, shared_dir);
      return false;
    }
    held_.push_back({file, std::move(library)});
  }
  return true;
}

void KernelLibraries::free(RunKind kind) {
  for (const std::string& file : kernel_free_order(kind)) {
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.file == file; });
    // Names that are not held are passed over, so a group that was loaded only in part can be
    // freed too.
    if (it != held_.end()) held_.erase(it);
  }
}

bool KernelLibraries::held(const std::string& file) const {
  return std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.file == file; });
}

void* KernelLibraries::entry(const std::string& file, const char* name) const {
  for (const Held& h : held_)
    if (h.file == file) return h.library->symbol(name);
  return nullptr;
}

}  // namespace drom::gui
