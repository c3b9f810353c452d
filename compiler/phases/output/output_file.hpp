#pragma once
// Output files appear whole or not at all: the text goes to a temporary file beside the
// target, which is renamed to the target's name only when every byte is written.
#include <string>

namespace drom::output {

// Writes `text` byte for byte (no line-end translation); false when it cannot be written,
// leaving no temporary file behind and an earlier file of that name untouched.
bool write_text_file(const std::string& path, const std::string& text);

}  // namespace drom::output
