/*
 * Cuts the input into tokens while rebuilding the current source line. Characters are consumed
 * through read(), which moves position_ and copies them into the line held by messages_; peek()
 * looks ahead without changing either. fetch() takes a token from fetch_raw() and then applies the
 * keyword lookup, while fetch_header_text() takes raw text up to a semicolon. Once end_of_file_ is
 * set, by a fetch or by one of the skip methods, later fetches return kEndOfFile.
 */
#include "compiler/phases/parser/lexer.hpp"

#include <cctype>
#include <string>

namespace drom::parser {
namespace {

bool is_word_char(int c) { return c >= 0 && (std::isalnum(c) != 0 || c == '_'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

// The last character decides once a letter or underscore is present: "12" gives kDigits, "A12"
// gives kIndexedWord and "12A" gives kWord.
TokenCode classify_word(std::string_view word) {
  if (word.empty()) return kInvalidWord;
  bool digits_only = true;
  for (char ch : word) {
    const int c = static_cast<unsigned char>(ch);
    if (!is_word_char(c)) return kInvalidWord;
    if (!is_digit(c)) digits_only = false;
  }
  if (digits_only) return kDigits;
  return is_digit(static_cast<unsigned char>(word.back())) ? kIndexedWord : kWord;
}

Lexer::Lexer(std::string_view input, ParserMessages& messages) : input_(input), messages_(messages) {}

int Lexer::peek() const {
  std::size_t p = position_;
  // Steps over a CR that precedes a line feed, as read() does, so that both agree on the next
  // character. A lone CR is returned as it is.
  if (p < input_.size() && input_[p] == '\r' && p + 1 < input_.size() && input_[p + 1] == '\n') ++p;
  return p < input_.size() ? static_cast<unsigned char>(input_[p]) : -1;
}

int Lexer::read() {
  if (position_ < input_.size() && input_[position_] == '\r' && position_ + 1 < input_.size() &&
      input_[position_ + 1] == '\n') {
    ++position_;  // a CR before the line end is part of the line end
  }
  if (position_ >= input_.size()) return -1;
  const int c = static_cast<unsigned char>(input_[position_++]);
  if (c == '\n') {
    messages_.end_line();
    return c;
  }
  std::string& line = messages_.line().text;
  if (line.size() >= kMaxLineColumns) messages_.fatal(kLineTooLong);
  // Fills up to the next multiple of kTabWidth: at column 10 six blanks are added, giving 16. The
  // caller still receives the tab itself, so header text keeps it.
  if (c == '\t') {
    line.append(kTabWidth - line.size() % kTabWidth, ' ');
  } else {
    line += static_cast<char>(c);
  }
  return c;
}

bool Lexer::skip_white_space() {
  for (;;) {
    const int c = peek();
    if (c < 0) {
      end_of_file_ = true;
      return false;
    }
    if (std::isspace(c) == 0) return true;
    read();
  }
}

void Lexer::check_text_length(std::size_t length) {
  if (length > kMaxTokenText) messages_.fatal(kLineTooLong);
}

Token Lexer::make(std::uint8_t code, std::string text) const {
  Token token;
  token.code = code;
  token.text = std::move(text);
  return token;
}

Token Lexer::fetch() {
  Token token = fetch_raw();
  look_up_token(token);
  return token;
}

Token Lexer::fetch_raw() {
  for (;;) {
    if (end_of_file_ || !skip_white_space()) return make(kEndOfFile, {});
    // Must be taken before read(), which puts the character into the line. Blanks count as text,
    // so an indented "$" is returned as an operator.
    const bool line_start = messages_.line().text.empty();
    const int c = read();

    if (c == '$' && line_start) {  // a preprocessor directive line
      while (peek() >= 0 && read() != '\n') {
      }
      continue;
    }

    if (is_word_char(c)) {
      std::string word(1, static_cast<char>(c));
      while (is_word_char(peek())) {
        word += static_cast<char>(read());
        check_text_length(word.size());
      }
      const TokenCode code = classify_word(word);
      return make(code, std::move(word));
    }

    if (c == '/' && peek() == '*') {
      read();
      int previous = 0;
      for (;;) {
        const int d = read();
        if (d < 0) messages_.fatal(kEofInComment);
        if (previous == '*' && d == '/') break;
        previous = d;
      }
      continue;
    }
    if (c == '/' && peek() == '/') {
      while (peek() >= 0 && read() != '\n') {
      }
      continue;
    }
    if (c == '/') return make(kOperatorChar, {});  // a "/" that starts no comment

    if (c == '=' && peek() == '=') {
      read();
      return make(kOperatorChar, "==");
    }
    return make(kOperatorChar, std::string(1, static_cast<char>(c)));
  }
}

Token Lexer::fetch_header_text() {
  if (end_of_file_ || !skip_white_space()) return make(kEndOfFile, {});
  std::string text;
  while (peek() >= 0 && peek() != ';') {
    text += static_cast<char>(read());
    check_text_length(text.size());
  }
  return make(kText, std::move(text));
}

void Lexer::skip_statement() {
  for (;;) {
    const int c = read();
    if (c < 0) {
      end_of_file_ = true;
      return;
    }
    if (c == ';') return;
  }
}

void Lexer::skip_line() {
  for (;;) {
    const int c = read();
    if (c < 0) {
      end_of_file_ = true;
      return;
    }
    if (c == '\n') return;
  }
}

void Lexer::finish() {
  if (!messages_.line().text.empty() || !messages_.queued().empty()) messages_.end_line();
}

}  // namespace drom::parser
