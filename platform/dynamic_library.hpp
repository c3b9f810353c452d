#pragma once
// Loading shared libraries and finding their entries.
#include <memory>
#include <string>

#include "platform/export.hpp"

namespace drom::platform {

class DROM_PLATFORM_API DynamicLibrary {
 public:
  // Loads the library at `path`; null with `error` set when it cannot be loaded.
  static std::unique_ptr<DynamicLibrary> open(const std::string& path, std::string& error);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The address of an exported entry, or null.
  void* symbol(const char* name) const;

  template <typename F>
  F entry(const char* name) const {
    return reinterpret_cast<F>(symbol(name));
  }

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

// Directory (with a trailing '/') of the loaded file that holds `address`: the library
// or program a function lives in. Empty when it cannot be told.
DROM_PLATFORM_API std::string directory_of_address(const void* address);

}  // namespace drom::platform
