#pragma once
// A stream the kit opened (FileOpen, FileOpenTry): a file read or appended to in place, or
// a file written through a temporary of the run's own that FileClose puts in place whole.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/atomic_output.hpp"
#include "platform/file_ptr.hpp"

namespace drom::fitkit {

struct KitFile {
  std::string name;
  platform::FilePtr file;                          // read or append
  std::unique_ptr<platform::AtomicOutput> output;  // write: committed by FileClose

  std::FILE* stream() const { return output ? output->stream() : file.get(); }
};

}  // namespace drom::fitkit
