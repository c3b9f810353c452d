#pragma once
// A stream the kit opened (FileOpen, FileOpenTry, FileOpenRead, FileOpenWrite): a regular
// file read in place, a file appended to in place, or a file written through a temporary of
// the run's own that FileClose puts in place whole.
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "platform/atomic_output.hpp"
#include "platform/file_ptr.hpp"

namespace drom::fitkit {

struct KitFile {
  std::string name;
  platform::FilePtr file;                          // read or append
  std::unique_ptr<platform::AtomicOutput> output;  // write: committed by FileClose
  // The console stream over this file while it is a log file of MsgPushLogFile (declared
  // last, so that it goes before the stream it writes to).
  std::unique_ptr<std::ostream> console;

  std::FILE* stream() const { return output ? output->stream() : file.get(); }
};

}  // namespace drom::fitkit
