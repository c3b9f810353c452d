#pragma once
// The test vectors of a JEDEC file, read from the design's ".tmv" text. The reader's word
// rules: words up to one that begins with 'S' and ends with ';' are skipped; then come the
// signal names up to a word "$" ("->" separates the inputs from the outputs); then every
// word up to the next "$" is one vector: one character per input, two separator
// characters, one per output. Two words after the closing "$" are passed over and the
// search for the next 'S' word starts again. Each vector is the package's pin mask with the
// inputs' characters written at their pins as they are (also over an 'N') and the outputs'
// expected values at their pins where the mask holds 'X' ('L' for '0' or 'L', 'H' for '1'
// or 'H', 'Z' for 'Z', else 'X'). A signal placed on several pins gives every one of them
// the character of its first. A name placed nowhere is passed over.
#include <string>
#include <string_view>
#include <vector>

namespace drom::cpld {

struct PlacedPin {
  std::string name;
  int pin = 0;
};

struct TmvVectors {
  std::vector<std::string> vectors;
  // The vector words too short for their names: they are left out.
  std::vector<std::string> short_words;
};

TmvVectors ReadTmvVectors(std::string_view text, const std::string& mask,
                          const std::vector<PlacedPin>& placed);

// The QV field and the V fields of the vectors ("V0001" ...), or "" without vectors.
std::string JedVectorFields(const std::vector<std::string>& vectors);

}  // namespace drom::cpld
