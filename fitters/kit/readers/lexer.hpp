#pragma once
// The table-driven lexer every text reader of the kit shares. A reader creates one, gives it
// the input text and an error stream, sets its keyword, delimiter and name-character tables
// and its comment characters, then pulls tokens one at a time with one character of
// look-ahead and no backtracking. Syntax errors are reported through it: it numbers them by
// line, limits how many are printed and resynchronises on tokens the reader names.
//
// Two message modes: collect mode (the default) prints "Error on line ..." lines on the error
// stream; line mode (LexLineMsgOn, for the netlist reader) prints "Line %d. ..." lines on the
// run's console stream. Warnings are printed only when the run is verbose.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"

namespace drom::fitkit {

// Token types: a positive type is a keyword's index.
namespace lex_token {
inline constexpr int kWord = -100;
inline constexpr int kEnd = -99;
inline constexpr int kLBracket = -1;     // [
inline constexpr int kRBracket = -2;     // ]
inline constexpr int kLBrace = -3;       // {
inline constexpr int kRBrace = -4;       // }
inline constexpr int kSlash = -5;        // /
inline constexpr int kPlus = -6;         // +
inline constexpr int kMinus = -7;        // -
inline constexpr int kDot = -8;          // .
inline constexpr int kCaret = -9;        // ^
inline constexpr int kLParen = -10;      // (
inline constexpr int kRParen = -11;      // )
inline constexpr int kEqual = -12;       // =
inline constexpr int kLess = -13;        // <
inline constexpr int kLessEq = -14;      // <=
inline constexpr int kGreater = -15;     // >
inline constexpr int kGreaterEq = -16;   // >=
inline constexpr int kEqEq = -17;        // ==
inline constexpr int kAssign = -18;      // :=
inline constexpr int kColon = -19;       // :
inline constexpr int kSemicolon = -20;   // ;
inline constexpr int kStar = -21;        // *
inline constexpr int kStarStar = -22;    // **
inline constexpr int kBang = -23;        // !
inline constexpr int kQuestion = -24;    // ?
inline constexpr int kTilde = -25;       // ~
inline constexpr int kQuote = -26;       // "
inline constexpr int kApostrophe = -27;  // '
inline constexpr int kAmpersand = -28;   // &
inline constexpr int kComma = -30;       // ,
}  // namespace lex_token

// One keyword: the index it must carry (its position, from 1) and its text.
struct LexKeyWord {
  int index;
  std::string text;
};

class Lexer {
 public:
  static constexpr int kEndChar = -1;            // the current character at the end of input
  static constexpr std::size_t kWordMax = 2560;  // characters kept of a word
  static constexpr std::size_t kLongWord = 256;  // a word this long is warned about
  static constexpr std::size_t kTokenMax = 255;  // characters kept in the token text
  static constexpr int kLimit = 20;              // error and warning limits

  explicit Lexer(KitRun& run);

  void LexSetStreams(std::string input, std::ostream& errors);
  void LexStart();

  // Table set-up: 1, or 0 after a message on the console stream (the table is then unchanged).
  int LexSetKeyWordTable(const std::vector<LexKeyWord>& table);
  int LexSetSeparatorTable(const std::vector<int>& chars);
  int LexSetDelimitorTable(const std::vector<int>& chars);
  int LexSetExtraCharTable(const std::vector<int>& chars);
  void LexSetDefaultTables();
  void LexSetComment(int start, int end);
  void LexLineMsgOn() { line_mode_ = true; }
  void LexLineMsgOff() { line_mode_ = false; }

  void LexNextToken();
  // As LexNextToken, but a word keeps all its characters (word_text), however long: for
  // the texts of one character per output (".phase", ".type"), which a design of many
  // outputs makes longer than kWordMax.
  void LexNextWholeToken();
  // Consumes the rest of the current line as it stands (no tables, no warnings): the newline
  // that ends it, or the end of input, becomes the current character, so that the next
  // token is the first of the next line.
  void LexSkipLine();
  // Both give 1 when the current token was of `type`.
  int LexExpect(int type);
  int LexAccept(int type);
  std::string LexTokenName(int type) const;

  bool LexIsDelimiter(int c) const;
  bool LexIsExtraChar(int c) const;
  static bool LexIsSpace(int c);
  bool LexIsAllowedChar(int c) const;

  void LexWarning(std::string_view text);
  void LexError(std::string_view text, std::string_view item);
  // Reports `text`; when `skip_to` is not empty, skips tokens until one of those types or
  // the end of input.
  void LexErrorMsg(std::string_view text, const std::vector<int>& skip_to);
  // Counts an error without a message and skips as LexErrorMsg does.
  void LexSkipTo(const std::vector<int>& skip_to);

  int token_type() const { return token_type_; }
  const std::string& token_text() const { return token_text_; }
  // The whole text of the last word (up to kWordMax characters), where the token text keeps
  // only kTokenMax.
  const std::string& word_text() const { return word_; }
  int line() const { return line_; }
  int current_char() const { return current_; }
  bool at_end() const { return end_flag_; }
  bool error_flag() const { return error_flag_; }
  int error_count() const { return error_count_; }
  int warning_count() const { return warning_count_; }
  KitRun& run() { return run_; }

 private:
  void LexNextChar();
  int ReadChar();
  void ReadWord();
  void CountError();
  void SkipTokens(const std::vector<int>& types);
  void ReportExpected(int type);
  void LineWarning(std::string_view collect_text, const std::string& line_text);

  KitRun& run_;
  std::string input_;
  std::size_t position_ = 0;
  std::ostream* errors_ = nullptr;

  int current_ = kEndChar;
  bool end_flag_ = true;
  int line_ = 1;
  int token_type_ = lex_token::kEnd;
  std::string token_text_;
  std::string word_;

  std::vector<std::string> keywords_;  // entry i - 1 has index i
  std::vector<int> separators_;
  std::vector<int> delimiters_;
  std::vector<int> extra_chars_;
  int comment_start_ = -2;  // no comment until LexSetComment
  int comment_end_ = -2;

  int warning_count_ = 0, warning_limit_ = kLimit;
  int error_count_ = 0, error_limit_ = kLimit;
  bool error_flag_ = false;
  bool line_mode_ = false;
  bool whole_word_ = false;  // the word being read keeps every character
};

}  // namespace drom::fitkit
