#pragma once
// Tokens of a build file. White space (blank, tab, line end, carriage return, vertical
// tab, form feed) and comments "/* ... */" (a comment still open at the end ends the
// file) separate tokens. The line counter grows by one at each line end and once more
// at the end of the file.
#include <string>

namespace drom::devlib {

enum class TokenKind {
  End,     // the end of the file
  Name,    // letters, digits, '_' and '.', not digits alone; or a word (next_word)
  Number,  // digits alone
  Star,    // "*"
  Slash,   // a '/' that opens no comment
  Other,   // any other character
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // as written; for Other a character that cannot be shown reads "\xNN"
};

class BuildLexer {
 public:
  explicit BuildLexer(std::string text) : text_(std::move(text)) {}

  // The next token of the grammar. Names have no length limit.
  Token next();
  // The token after "target" or "source": white space and comments are skipped, then
  // every character up to the next white space belongs to the word (so it may hold
  // '/', '\', ':', '-' or "/*"). End at the end of the file; Other, shown with
  // "\xNN", for a word that holds a control character.
  Token next_word();

  int line() const { return line_; }

 private:
  // Skips white space and comments; true when a token follows.
  bool skip_separators();

  std::string text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool end_counted_ = false;
};

}  // namespace drom::devlib
