#pragma once
// A C stream that closes itself.
#include <cstdio>
#include <memory>

namespace drom::platform {

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace drom::platform
