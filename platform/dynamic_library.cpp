/*
 * Ties a dlopen handle to the lifetime of a DynamicLibrary object, and asks dladdr which loaded
 * file an address belongs to.
 */
#include "platform/dynamic_library.hpp"

#include <dlfcn.h>

namespace drom::platform {

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& path, std::string& error) {
  // RTLD_NOW makes unresolved symbols fail the load here instead of a later call; RTLD_LOCAL keeps
  // this library's symbols from resolving those of libraries loaded afterwards.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* text = ::dlerror();
    error = text != nullptr ? text : "cannot load " + path;
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

std::string directory_of_address(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  std::string file = info.dli_fname;
  std::size_t slash = file.rfind('/');
  // The slash is kept: "/a/b.so" gives "/a/".
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

void* DynamicLibrary::symbol(const char* name) const {
  return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace drom::platform
