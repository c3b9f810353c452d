/*
 * Turns words into one line and back: quote_argument wraps a word that would otherwise be cut, and
 * split_arguments walks the line once under two flags, in_word and quoted. Both use is_space, so
 * what forces quotes also ends a word.
 */
#include "compiler/common/argument_line.hpp"

#include <cctype>

namespace drom::common {
namespace {

// The cast is needed: std::isspace is undefined for a negative char.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string quote_argument(std::string_view word) {
  bool plain = true;
  for (char c : word) plain = plain && !is_space(c) && c != '"';
  if (plain) return std::string(word);
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::vector<std::string> split_arguments(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < line.size()) {
        const char next = line[++i];
        word += next == 'n' ? '\n' : next;
      } else {
        word += c;
      }
    } else if (is_space(c)) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else if (c == '"') {
      quoted = true;
      // Set at the quote itself, so that "" gives an empty word.
      in_word = true;
    } else {
      word += c;
      in_word = true;
    }
  }
  // The last word may have no space after it; an unclosed quote also ends here.
  if (in_word) words.push_back(std::move(word));
  return words;
}

}  // namespace drom::common
