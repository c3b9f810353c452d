/*
 * Finds cubes that become equal once one literal column is made '-', using a sorted array of
 * hashes. Building adds one entry per literal of a cube and then sorts; Find recomputes the same
 * hash for its query and returns the run of equal keys. The hashes in both places must be formed
 * alike, and since different texts can share a key, SameWithout settles each candidate.
 */
#include "fitters/small/cube_index.hpp"

#include <algorithm>

#include "fitters/small/cube_term.hpp"

namespace drom::small {
namespace {

// The text's characters as the digits of a number in base kRadix (modulo 2^64): making a
// column '-' changes the hash by that column's term alone.
constexpr std::uint64_t kRadix = 0x9E3779B97F4A7C15ull;

std::uint64_t code(char c) { return static_cast<unsigned char>(c) + 1; }

}  // namespace

void OneDashIndex::add(std::string_view text, std::uint32_t cube) {
  std::uint64_t hash = 0;
  std::uint64_t power = 1;
  for (const char c : text) {
    hash += code(c) * power;
    power *= kRadix;
  }
  power = 1;
  for (std::size_t k = 0; k < text.size(); ++k, power *= kRadix) {
    if (!is_literal(text[k])) continue;
    // The key comes from the full hash without rereading the text: for '1' made '-', codes 50 and
    // 46, it subtracts 4 * power. Unsigned wraparound keeps this exact modulo 2^64.
    entries_.push_back(
        Entry{hash - (code(text[k]) - code('-')) * power, cube, static_cast<std::uint32_t>(k)});
  }
}

void OneDashIndex::finish() {
  // Find needs the keys ascending for its binary search, and the cube order within a key lets a
  // caller stop at the first fitting entry as the earliest cube.
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key < b.key : a.cube != b.cube ? a.cube < b.cube : a.column < b.column;
  });
}

std::span<const OneDashIndex::Entry> OneDashIndex::Find(std::string_view text, std::size_t column) const {
  std::uint64_t key = 0;
  std::uint64_t power = 1;
  for (std::size_t k = 0; k < text.size(); ++k, power *= kRadix)
    key += code(k == column ? '-' : text[k]) * power;
  const auto lower = std::lower_bound(entries_.begin(), entries_.end(), key,
                                      [](const Entry& e, std::uint64_t value) { return e.key < value; });
  auto upper = lower;
  while (upper != entries_.end() && upper->key == key) ++upper;
  return {lower, upper};
}

bool SameWithout(std::string_view a, std::size_t j, std::string_view b, std::size_t k) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = i == j ? '-' : a[i];
    const char y = i == k ? '-' : b[i];
    if (x != y) return false;
  }
  return true;
}

std::string DashPattern(std::string_view text) {
  std::string pattern(text);
  for (char& c : pattern) c = c == '-' ? '-' : 'x';
  return pattern;
}

}  // namespace drom::small
