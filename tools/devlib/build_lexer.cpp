/*
 * Cuts the text of a build file into tokens in one forward pass. next and next_word share the
 * position and the line counter, and both begin with skip_separators, so a caller may choose for
 * each token whether to read by the grammar or up to the next white space. Once the text is used
 * up, both return the default End token on every further call.
 */
#include "tools/devlib/build_lexer.hpp"

#include <cstdio>

namespace drom::devlib {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '.';
}

bool is_control(char c) {
  // Where char is signed, bytes from 0x80 up would be negative and pass the test below 0x20; the
  // cast keeps them out.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

std::string shown_char(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7f) return std::string(1, c);
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  return hex;
}

// A word as a message shows it: control characters as "\xNN".
std::string shown_word(const std::string& word) {
  std::string shown;
  for (char c : word) shown += is_control(c) ? shown_char(c) : std::string(1, c);
  return shown;
}

}  // namespace

bool BuildLexer::skip_separators() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (is_space(c)) {
      if (c == '\n') ++line_;
      ++pos_;
      continue;
    }
    if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
      pos_ += 2;
      while (pos_ < text_.size() &&
             !(text_[pos_] == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
      }
      pos_ = pos_ < text_.size() ? pos_ + 2 : pos_;  // past "*/", or at the end of an open comment
      continue;
    }
    return true;
  }
  if (!end_counted_) {
    ++line_;
    end_counted_ = true;
  }
  return false;
}

Token BuildLexer::next() {
  if (!skip_separators()) return {};
  const char c = text_[pos_];
  if (is_name_char(c)) {
    const std::size_t start = pos_;
    bool digits_only = true;
    while (pos_ < text_.size() && is_name_char(text_[pos_])) {
      // One character that is no digit makes the whole run a Name: "22" is a Number, "22v10" and
      // "1.5" are Names.
      digits_only = digits_only && is_digit(text_[pos_]);
      ++pos_;
    }
    return {digits_only ? TokenKind::Number : TokenKind::Name, text_.substr(start, pos_ - start)};
  }
  ++pos_;
  if (c == '*') return {TokenKind::Star, "*"};
  if (c == '/') return {TokenKind::Slash, "/"};
  return {TokenKind::Other, shown_char(c)};
}

Token BuildLexer::next_word() {
  if (!skip_separators()) return {};
  const std::size_t start = pos_;
  // In the loop below is_control stands before the "||" so that pos_ advances even after a control
  // character was found.
  bool control = false;
  while (pos_ < text_.size() && !is_space(text_[pos_])) control = is_control(text_[pos_++]) || control;
  const std::string word = text_.substr(start, pos_ - start);
  // No file name holds a control character; such a word is a damaged build file.
  if (control) return {TokenKind::Other, shown_word(word)};
  return {TokenKind::Name, word};
}

}  // namespace drom::devlib
