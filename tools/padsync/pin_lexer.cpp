/*
 * Cuts the text into tokens, with the current one in code_ and text_ and a look one character
 * ahead for the two-character tokens. The constructor reads the first token; advance() saves the
 * old text in last_ and reads the next. At the end the code stays kEndOfFile however often
 * advance() is called, so loops must test for it.
 */
#include "tools/padsync/pin_lexer.hpp"

#include <cctype>

#include "compiler/common/file_names.hpp"

namespace drom::padsync {
namespace {

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '$' || c == '_'; }

int word_code(const std::string& word) {
  if (common::is_all_digits(word)) return kNumber;
  std::string upper = word;
  common::str_upper(upper);
  if (upper == "PIN") return kPin;
  if (upper == "NODE") return kNode;
  if (upper == "PINNODE") return kPinNode;
  return kName;
}

}  // namespace

int digits_value(std::string_view digits) {
  constexpr int kCeiling = 1000000000;
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value stays below ten times the ceiling and a long digit string
    // cannot overflow.
    if (value >= kCeiling) return kCeiling;
  }
  return static_cast<int>(value);
}

PinLexer::PinLexer(std::string_view text) : input_(text) { read_token(); }

void PinLexer::advance() {
  last_ = text_;
  read_token();
}

void PinLexer::read_token() {
  if (pos_ >= input_.size()) {
    code_ = kEndOfFile;
    text_.clear();
    return;
  }
  const char c = input_[pos_];
  const char next = pos_ + 1 < input_.size() ? input_[pos_ + 1] : '\0';
  if (c == '\n' || (c == '\r' && next == '\n')) {
    const std::size_t length = c == '\n' ? 1 : 2;
    text_.assign(input_.substr(pos_, length));
    pos_ += length;
    code_ = kLineEnd;
    // Counted when the line end is read, so while it is the current token line() already gives the
    // next line.
    ++line_;
    return;
  }
  if (is_word_char(c)) {
    std::size_t end = pos_;
    while (end < input_.size() && is_word_char(input_[end])) ++end;
    text_.assign(input_.substr(pos_, end - pos_));
    pos_ = end;
    code_ = word_code(text_);
    return;
  }
  if ((c == '/' && next == '*') || (c == '*' && next == '/')) {
    text_.assign(input_.substr(pos_, 2));
    pos_ += 2;
    code_ = c == '/' ? kCommentOpen : kCommentClose;
    return;
  }
  text_.assign(1, c);
  ++pos_;
  // The cast turns byte 0xFF into 255, not -1, which is kEndOfFile, and keeps single characters
  // below 256, where the word codes begin.
  code_ = c == ';' ? static_cast<int>(kSemicolon) : static_cast<int>(static_cast<unsigned char>(c));
}

}  // namespace drom::padsync
