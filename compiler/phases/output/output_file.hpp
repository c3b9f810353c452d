#pragma once
// Output files of the output generator appear whole or not at all and never through a
// link: they are written through the platform's atomic output.
#include <string>

#include "platform/atomic_output.hpp"

namespace drom::output {

using TemporaryOutput = platform::AtomicOutput;

// Writes `text` byte for byte (no line-end translation); false when it cannot be written,
// leaving no temporary file behind and an earlier file of that name untouched.
inline bool write_text_file(const std::string& path, const std::string& text) {
  return platform::write_file_atomically(path, text);
}

}  // namespace drom::output
