#pragma once
// Small text helpers of the console programs.
#include <span>
#include <string>

namespace drom::frontends {

// Lowers A to Z; every other byte stays.
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string ascii_lower(std::string text) {
  for (char& c : text) c = ascii_lower(c);
  return text;
}

// The lines, each followed by a line end.
inline std::string join_lines(std::span<const char* const> lines) {
  std::string text;
  for (const char* line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace drom::frontends
