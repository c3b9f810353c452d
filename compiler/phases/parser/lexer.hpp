#pragma once
// The lexer: the preprocessed text as tokens, and the current source line as it is read
// (for the listing and the "^" markers under it). Lines that begin with "$" are the
// preprocessor's directive lines and are skipped.
#include <cstddef>
#include <string_view>

#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/parser_tokens.hpp"

namespace drom::parser {

inline constexpr std::size_t kMaxLineColumns = 256;
inline constexpr std::size_t kMaxTokenText = 254;  // a text of 255 characters is too long
inline constexpr std::size_t kTabWidth = 8;

// The class of a word: 82 digits only, 83 ending in a digit, 81 ending in a letter or
// "_", 85 anything else (empty, or a character that no word holds).
TokenCode classify_word(std::string_view word);

class Lexer {
 public:
  // Reads `input`, which must outlive the lexer; the current line and the messages queued on it live in
  // `messages`.
  Lexer(std::string_view input, ParserMessages& messages);

  // Normal-mode fetch: the next token with keyword lookup done (codes 0-79, 81, 82, 83,
  // 86 for an operator character that is in no table, 102 at the end of the input).
  Token fetch();
  // The same without the keyword lookup (81 and 86 as read).
  Token fetch_raw();
  // Header-text fetch: blanks skipped, then the text up to the next ";" (which stays to
  // be read) as code 95; 102 at the end of the input.
  Token fetch_header_text();
  // Recovery after a syntax error: the input up to and including the next ";" (normal
  // mode) or up to and including the next line end (header-text mode) is skipped.
  void skip_statement();
  void skip_line();
  // At the end of the parse: a last line that has characters or queued messages is
  // ended, so it reaches the listing and its messages are printed.
  void finish();

  bool at_end() const { return end_of_file_; }
  int line_number() const { return messages_.line().number; }

 private:
  int peek() const;         // the next character, or -1 at the end
  int read();               // reads a character into the line; a line end ends the line
  bool skip_white_space();  // false at the end of the input
  void check_text_length(std::size_t length);
  Token make(std::uint8_t code, std::string text) const;

  std::string_view input_;
  std::size_t position_ = 0;
  bool end_of_file_ = false;
  ParserMessages& messages_;
};

}  // namespace drom::parser
