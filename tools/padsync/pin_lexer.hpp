#pragma once
// The token stream padsync reads a design source and a placement file with. Every
// character is a token of its own except:
// - words of letters, digits, '$' and '_': a number (all digits), one of the keywords
//   PIN, NODE, PINNODE (any case), or a name;
// - ';', "/*" and "*/";
// - a line end, "\n" or "\r\n", one token whose text is what was read.
// The text of every token is exactly the bytes it was made from, so copying the texts of
// the tokens copies the file.
#include <string>
#include <string_view>

namespace drom::padsync {

enum TokenCode : int {
  kEndOfFile = -1,
  kLineEnd = '\n',
  kNumber = 256,
  kName = 257,
  kPin = 258,
  kNode = 259,
  kPinNode = 260,
  kSemicolon = 261,
  kCommentOpen = 262,
  kCommentClose = 263,
};

class PinLexer {
 public:
  // Reads the first token; the line counter starts at 1.
  explicit PinLexer(std::string_view text);

  int code() const { return code_; }
  const std::string& text() const { return text_; }
  // The text of the token consumed last.
  const std::string& last_text() const { return last_; }
  int line() const { return line_; }
  bool at(int code) const { return code_ == code; }
  bool at_end_of_line() const { return code_ == kLineEnd || code_ == kEndOfFile; }

  // Consumes the current token and reads the next.
  void advance();

 private:
  void read_token();

  std::string_view input_;
  std::size_t pos_ = 0;
  int code_ = kEndOfFile;
  std::string text_;
  std::string last_;
  int line_ = 1;
};

// The value of a number token's digits; values past 999999999 stay at 1000000000
// (far beyond every pin and node number).
int digits_value(std::string_view digits);

}  // namespace drom::padsync
