#pragma once
// The kernel libraries a run holds: for a compilation the phase and engine libraries and
// the compiler kernel, for a simulation the two engines and the simulator kernel. Each is
// loaded by its full path in the shared directory, the kernel last, so that the kernel's
// own references resolve to these copies; the kernel is the first to go.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/dynamic_library.hpp"
#include "platform/gui/run_record_fill.hpp"

namespace drom::gui {

// The libraries of a run kind in load order, and in free order; empty for other kinds.
const std::vector<std::string>& kernel_load_order(RunKind kind);
const std::vector<std::string>& kernel_free_order(RunKind kind);

// What a run shows when a library does not load.
std::string library_load_message(const std::string& file, const std::string& shared_dir);

class KernelLibraries {
 public:
  // Loads the kind's group in order; at the first failure sets `message` and returns false,
  // keeping the libraries loaded before it until free() is called.
  bool load(RunKind kind, const std::string& shared_dir, std::string& message);
  // Frees the kind's libraries that are held, the kernel first.
  void free(RunKind kind);
  // Whether the library file is held now.
  bool held(const std::string& file) const;
  // An entry of a held library, or null.
  void* entry(const std::string& file, const char* name) const;

 private:
  struct Held {
    std::string file;
    std::unique_ptr<platform::DynamicLibrary> library;
  };
  std::vector<Held> held_;
};

}  // namespace drom::gui
