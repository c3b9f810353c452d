#pragma once
// The ASCII-hex PROM file: the PROM words of a design group in hexadecimal, sixteen to a
// line, each line led by "$A" and its first word's address, between STX and ETX, closed
// by the "$S" checksum record (the sum of the words written, modulo 65536).
#include <string>

#include "compiler/phases/output/cell_polarity.hpp"
#include "compiler/phases/output/output_driver.hpp"

namespace drom::output {

inline constexpr int kInternalNoPromWords = 1024;

// The whole file. Every word is written: a last line may hold fewer than sixteen words.
// Words are 1, 2, 3 or 4 digits for widths 4, 8, 12 and 16 (one digit for any other
// width); hexadecimal letters are upper case.
std::string hex_text(const PromWords& prom);

// Writes the group's file: named after the source with option n, else after the design
// name in the current directory (warning 9 for "no_name"; a name that could leave the
// directory is refused like the JEDEC file's). Internal error 1024 and no file when the
// group has no PROM words.
void write_hex(OutputRun& run, const GroupContext& group);

}  // namespace drom::output
