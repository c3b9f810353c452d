/*
 * Loads and frees the shared libraries for a compile or simulation run, following a fixed list for
 * each direction and kind. What load() opens stays in held_ under its file name, and free() and
 * entry() search that same list. A symbol can therefore be looked up only between the load and the
 * free of its library.
 */
#include "ide/build/kernel_libraries.hpp"

#include <algorithm>

namespace drom::ide {

const std::vector<std::string>& kernel_load_order(RunKind kind) {
  static const std::vector<std::string> compile = {"libdromx.so", "libdroma.so", "libdromb.so", "libdromm.so",
                                                   "libdromc.so", "libtvaxa.so", "libkvaxa.so", "libdromk.so"};
  static const std::vector<std::string> simulate = {"libtvaxa.so", "libkvaxa.so", "libtvaxk.so"};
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

// This is not the load order reversed: the library loaded last goes first, and the others follow
// in load order.
const std::vector<std::string>& kernel_free_order(RunKind kind) {
  static const std::vector<std::string> compile = {"libdromk.so", "libdromx.so", "libdroma.so", "libdromb.so",
                                                   "libdromm.so", "libdromc.so", "libtvaxa.so", "libkvaxa.so"};
  static const std::vector<std::string> simulate = {"libtvaxk.so", "libtvaxa.so", "libkvaxa.so"};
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

std::string library_load_message(const std::string& file, const std::string& shared_dir) {
  return "Unable to load " + file + ".  Make sure the file " + file + " is in the " + shared_dir + " directory.";
}

bool KernelLibraries::load(RunKind kind, const std::string& shared_dir, std::string& message) {
  for (const std::string& file : kernel_load_order(kind)) {
    // A library held from an earlier run is kept, so held_ has one entry per file, and free()
    // relies on that by erasing a single match.
    if (held(file)) continue;
    std::string error;
    auto library = platform::DynamicLibrary::open(shared_dir + file, error);
    if (!library) {
      // Libraries opened before the failing one stay in held_, so a later load() goes on from
      // there and free() can still drop them.
      message = library_load_message(file, shared_dir);
      return false;
    }
    held_.push_back({file, std::move(library)});
  }
  return true;
}

// Files that are not held are skipped, so this works after a partial load. libtvaxa.so and
// libkvaxa.so are in both kinds' lists, so freeing one kind also drops them for the other.
void KernelLibraries::free(RunKind kind) {
  for (const std::string& file : kernel_free_order(kind)) {
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.file == file; });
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

}  // namespace drom::ide
