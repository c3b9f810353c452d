#pragma once
// Small text helpers of the console programs.
#include <cstdio>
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

// The checks both programs make before they load a kernel: a library must be named
// (LIBDROM or -u) and a source must be given. Prints the refusal and returns false.
inline bool library_and_source_given(bool libdrom_set, bool use_library, std::size_t argc,
                                     const std::string& source, const std::string& usage,
                                     const char* libdrom_missing, std::FILE* out) {
  if (!libdrom_set && !use_library) {
    std::fputs(libdrom_missing, out);
    return false;
  }
  // No source (a lone word, or none left over by the positionals) is a failure.
  if (argc < 3 || source.empty()) {
    std::fputs("Missing input file name\n\n", out);
    std::fputs(usage.c_str(), out);
    return false;
  }
  return true;
}

}  // namespace drom::frontends
