// The ".tmv" reader of the JEDEC writer and the V fields.
#include "fitters/cpld/jedec/jedec_vectors.hpp"

#include <cstdio>
#include <sstream>

#include "fitters/kit/core/str.hpp"

namespace drom::cpld {
namespace {

// The pins of a name inside the mask, in site order.
std::vector<std::size_t> PinsOfName(std::string_view name, const std::vector<PlacedPin>& placed,
                                    std::size_t width) {
  // Pins become 0-based mask indices; those outside the mask are dropped, so VectorOf can index
  // without checking.
  std::vector<std::size_t> pins;
  for (const PlacedPin& p : placed)
    if (p.pin >= 1 && static_cast<std::size_t>(p.pin) <= width &&
        fitkit::StrEqual(p.name.c_str(), std::string(name).c_str()))
      pins.push_back(static_cast<std::size_t>(p.pin - 1));
  return pins;
}

char ExpectedOutput(char c) {
  if (c == '0' || c == 'L') return 'L';
  if (c == '1' || c == 'H') return 'H';
  if (c == 'Z') return 'Z';
  return 'X';
}

struct VectorSection {
  std::vector<std::vector<std::size_t>> inputs, outputs;  // the pins of each name
  std::size_t length = 0;                                 // characters a vector word needs
};

// The caller has checked the word against section.length, so every index into it is in range.
// Outputs are written after inputs and test the mask, not the vector, so on a shared pin the
// output's value wins.
std::string VectorOf(std::string_view word, const VectorSection& s, const std::string& mask) {
  std::string v = mask;
  for (std::size_t i = 0; i < s.inputs.size(); ++i)
    for (const std::size_t pin : s.inputs[i]) v[pin] = word[i];
  // With 3 inputs, characters 3 and 4 are the separators and the first output is character 5.
  const std::size_t first_output = s.inputs.size() + 2;
  for (std::size_t o = 0; o < s.outputs.size(); ++o)
    for (const std::size_t pin : s.outputs[o])
      if (mask[pin] == 'X') v[pin] = ExpectedOutput(word[first_output + o]);
  return v;
}

}  // namespace

TmvVectors ReadTmvVectors(std::string_view text, const std::string& mask,
                          const std::vector<PlacedPin>& placed) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) words.push_back(word);
  TmvVectors result;
  std::size_t at = 0;
  const std::size_t end = words.size();
  while (true) {
    while (at < end && !(words[at].front() == 'S' && words[at].back() == ';')) ++at;
    // Steps past the 'S' word to the first signal name, or ends the reading when no such word is
    // left.
    if (at++ >= end) break;
    VectorSection section;
    bool outputs = false;
    // A name without pins still adds an empty entry, which keeps the later names lined up with
    // their characters.
    for (; at < end && words[at] != "$"; ++at) {
      if (words[at] == "->") {
        outputs = true;
        continue;
      }
      (outputs ? section.outputs : section.inputs).push_back(PinsOfName(words[at], placed, mask.size()));
    }
    // 3 inputs and 2 outputs need 3 + 2 + 2 = 7 characters; without outputs the separators are not
    // required either.
    section.length = section.inputs.size() + (section.outputs.empty() ? 0 : 2 + section.outputs.size());
    for (++at; at < end && words[at] != "$"; ++at) {
      if (words[at].size() < section.length)
        result.short_words.push_back(words[at]);
      else
        result.vectors.push_back(VectorOf(words[at], section, mask));
    }
    // This may run past the last word; the comparisons with end then finish the loop.
    at += 3;  // the closing "$" and the two words after it
  }
  return result;
}

std::string JedVectorFields(const std::vector<std::string>& vectors) {
  if (vectors.empty()) return {};
  std::string text = "QV" + std::to_string(vectors.size()) + "* X0*\n";
  for (std::size_t n = 0; n < vectors.size(); ++n) {
    char number[24];
    // Three digits are a minimum: the first vector is V0001, the thousandth V01000. The buffer
    // holds even a 20-digit number with its prefix, space and terminator.
    std::snprintf(number, sizeof number, "V0%03zu ", n + 1);
    text += number + vectors[n] + "*\n";
  }
  return text;
}

}  // namespace drom::cpld
