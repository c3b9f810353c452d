#pragma once
// Output files of the output generator appear whole or not at all and never through a
// link: they are written through the common atomic output.
#include <string>

#include "compiler/common/atomic_output.hpp"

namespace drom::output {

using TemporaryOutput = common::AtomicOutput;

// Writes `text` byte for byte (no line-end translation); false when it cannot be written,
// leaving no temporary file behind and an earlier file of that name untouched.
inline bool write_text_file(const std::string& path, const std::string& text) {
  return common::write_file_atomically(path, text);
}

}  // namespace drom::output
