/*
 * Turns a text held in memory into tokens for the readers, one character and one token ahead.
 * LexNextChar filters comments and disallowed characters out of the bytes from ReadChar, and
 * LexNextToken groups what is left into delimiters, words and keywords. The streams, tables and
 * comment characters must be set before LexStart, which already reads the first character through
 * them; the caller then asks for the first token with LexNextToken. Errors set a flag that lasts
 * until the next LexStart, and parsers test it to stop building results while they go on reading.
 */
#include "fitters/kit/readers/lexer.hpp"

#include <algorithm>
#include <array>
#include <ostream>

#include "fitters/kit/core/messages.hpp"

namespace drom::fitkit {
namespace {

// An entry takes effect only when its first character is also in the active delimiter table. With
// the default tables '&' is an extra character, so it becomes part of a word and not a token.
struct DelimiterToken {
  const char* text;
  int type;
};

// The delimiters that form tokens of their own; the two-character ones are made from their
// first character followed by the second.
constexpr std::array kDelimiterTokens{
    DelimiterToken{"[", lex_token::kLBracket},   DelimiterToken{"]", lex_token::kRBracket},
    DelimiterToken{"{", lex_token::kLBrace},     DelimiterToken{"}", lex_token::kRBrace},
    DelimiterToken{"/", lex_token::kSlash},      DelimiterToken{"+", lex_token::kPlus},
    DelimiterToken{"-", lex_token::kMinus},      DelimiterToken{".", lex_token::kDot},
    DelimiterToken{"^", lex_token::kCaret},      DelimiterToken{"(", lex_token::kLParen},
    DelimiterToken{")", lex_token::kRParen},     DelimiterToken{"=", lex_token::kEqual},
    DelimiterToken{"<", lex_token::kLess},       DelimiterToken{"<=", lex_token::kLessEq},
    DelimiterToken{">", lex_token::kGreater},    DelimiterToken{">=", lex_token::kGreaterEq},
    DelimiterToken{"==", lex_token::kEqEq},      DelimiterToken{":=", lex_token::kAssign},
    DelimiterToken{":", lex_token::kColon},      DelimiterToken{";", lex_token::kSemicolon},
    DelimiterToken{"*", lex_token::kStar},       DelimiterToken{"**", lex_token::kStarStar},
    DelimiterToken{"!", lex_token::kBang},       DelimiterToken{"?", lex_token::kQuestion},
    DelimiterToken{"~", lex_token::kTilde},      DelimiterToken{"\"", lex_token::kQuote},
    DelimiterToken{"'", lex_token::kApostrophe}, DelimiterToken{"&", lex_token::kAmpersand},
    DelimiterToken{",", lex_token::kComma},
};

// The type of the one-character delimiter token `c`, or 0 when `c` forms none.
int SingleTokenType(int c) {
  // The check on the second character keeps "<=" from matching when only '<' is asked for.
  for (const DelimiterToken& t : kDelimiterTokens) {
    if (t.text[1] == '\0' && static_cast<unsigned char>(t.text[0]) == c) return t.type;
  }
  return 0;
}

// The two-character token made of `first` and `second`, or 0.
int PairTokenType(int first, int second) {
  for (const DelimiterToken& t : kDelimiterTokens) {
    if (t.text[1] != '\0' && t.text[0] == first && t.text[1] == second) return t.type;
  }
  return 0;
}

bool Contains(const std::vector<int>& table, int c) {
  return std::find(table.begin(), table.end(), c) != table.end();
}

// Folds only the ASCII letters, so the result doesn't depend on the locale.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

Lexer::Lexer(KitRun& run) : run_(run) {}

// Takes over the text but only points at the error stream, which must outlive the lexer's use of
// it. Rewinding happens here and not in LexStart.
void Lexer::LexSetStreams(std::string input, std::ostream& errors) {
  input_ = std::move(input);
  position_ = 0;
  errors_ = &errors;
}

// Resets counters, limits and the error flag, then loads the first character. The current token is
// kEnd until LexNextToken is called.
void Lexer::LexStart() {
  line_ = 1;
  warning_count_ = error_count_ = 0;
  warning_limit_ = error_limit_ = kLimit;
  error_flag_ = false;
  token_type_ = lex_token::kEnd;
  token_text_.clear();
  LexNextChar();
}

int Lexer::LexSetKeyWordTable(const std::vector<LexKeyWord>& table) {
  std::vector<std::string> keywords;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // LexNextToken reports a keyword as its position plus one, and LexTokenName reverses that, so
    // the caller's indices must agree: the third entry must carry index 3. A bad table is refused
    // whole and the previous one stays in force.
    if (table[i].index != static_cast<int>(i) + 1) {
      MsgPrint(
          run_,
          "Error in LexSetKeyWordTable : Bad Keyword DomList, indices must range from 1 to max_keyword\n");
      return 0;
    }
    // Cut to the same length as token texts, so that a long keyword can still compare equal to its
    // token.
    keywords.push_back(table[i].text.substr(0, kTokenMax));
  }
  keywords_ = std::move(keywords);
  return 1;
}

int Lexer::LexSetSeparatorTable(const std::vector<int>& chars) {
  if (chars.size() > 20) {
    MsgPrint(run_, "Error in LexSetSeparatorTable : Too Much separators\n");
    return 0;
  }
  separators_ = chars;
  return 1;
}

int Lexer::LexSetDelimitorTable(const std::vector<int>& chars) {
  // At most 30 delimiters are accepted; a longer list leaves the current table unchanged.
  if (chars.size() >= 31) {
    MsgPrint(run_, "Error in LexSetDelimitorTable : Too Much delimitors\n");
    return 0;
  }
  delimiters_ = chars;
  return 1;
}

int Lexer::LexSetExtraCharTable(const std::vector<int>& chars) {
  if (chars.size() >= 31) {
    MsgPrint(run_, "Error in LexSetExtraCharTable : Too Much extra characters\n");
    return 0;
  }
  extra_chars_ = chars;
  return 1;
}

void Lexer::LexSetDefaultTables() {
  LexSetExtraCharTable({'%', '_', 255, '#', '$', '&'});
  LexSetSeparatorTable({' ', '\t', '\n', 255});
  LexSetDelimitorTable({'[', ']', '{', '}', '+', '-', '.', '^', ')', '(',  ':', ';',
                        '!', '?', '~', '=', '<', '>', '*', ',', '"', '\'', '/'});
}

void Lexer::LexSetComment(int start, int end) {
  comment_start_ = start;
  comment_end_ = end;
}

bool Lexer::LexIsDelimiter(int c) const { return Contains(delimiters_, c); }
bool Lexer::LexIsExtraChar(int c) const { return Contains(extra_chars_, c); }
// A fixed set, which includes byte 255.
bool Lexer::LexIsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == 255; }

bool Lexer::LexIsAllowedChar(int c) const {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  const bool digit = c >= '0' && c <= '9';
  return letter || digit || LexIsSpace(c) || LexIsDelimiter(c) || LexIsExtraChar(c);
}

// The next byte of the input (0 to 255), or kEndChar; a newline counts a line.
int Lexer::ReadChar() {
  // The position stays put at the end, so further calls keep returning kEndChar.
  if (position_ >= input_.size()) return kEndChar;
  const int c = static_cast<unsigned char>(input_[position_++]);
  if (c == '\n') ++line_;
  return c;
}

// Makes the next character of the input the current one: comments are consumed up to and
// including their end character, and characters the tables do not allow are skipped with a
// warning.
void Lexer::LexNextChar() {
  for (;;) {
    current_ = ReadChar();
    if (current_ == kEndChar) break;
    // Tested before the allowed-character check, so the comment character needs no place in any
    // table, and it starts a comment even when it is listed as an extra character.
    if (current_ == comment_start_) {
      int c;
      do c = ReadChar();
      while (c != kEndChar && c != comment_end_);
      continue;
    }
    if (!LexIsAllowedChar(current_)) {
      const char ch = static_cast<char>(current_);
      LineWarning(std::string("Skipping not allowed character near \"") + ch + "\"",
                  "Line " + std::to_string(line_) + ". Skipping not allowed character near " + ch + ".\n");
      continue;
    }
    break;
  }
  end_flag_ = current_ == kEndChar;
}

// In line mode the message goes to the run's output and isn't counted as a warning; otherwise
// LexWarning counts it and applies its limit.
void Lexer::LineWarning(std::string_view collect_text, const std::string& line_text) {
  if (!line_mode_) {
    LexWarning(collect_text);
  } else if (run_.FitVerbose) {
    MsgPrint(run_, line_text);
  }
}

// Lifts the kWordMax limit on the collected word for this one token; token_text_ is still cut to
// kTokenMax.
void Lexer::LexNextWholeToken() {
  whole_word_ = true;
  LexNextToken();
  whole_word_ = false;
}

void Lexer::LexNextToken() {
  while (!end_flag_ && LexIsSpace(current_)) LexNextChar();
  // Calling again at the end is harmless and gives kEnd once more, which the skipping loops rely
  // on to stop.
  if (end_flag_) {
    token_type_ = lex_token::kEnd;
    token_text_ = std::string(1, static_cast<char>(255));
    return;
  }
  // A delimiter character that has no entry in kDelimiterTokens gives 0 and is read as the start
  // of a word.
  const int single = LexIsDelimiter(current_) ? SingleTokenType(current_) : 0;
  if (single != 0) {
    const int first = current_;
    token_type_ = single;
    token_text_ = std::string(1, static_cast<char>(first));
    LexNextChar();
    // These are the first characters of the two-character tokens; a new pair with another first
    // character must be added here too. The longer token wins: "<==" gives "<=" and then "=",
    // while "< =" stays two tokens because the space is the current character.
    if (first == '*' || first == ':' || first == '<' || first == '=' || first == '>') {
      const int pair = PairTokenType(first, current_);
      if (pair != 0) {
        token_type_ = pair;
        token_text_.push_back(static_cast<char>(current_));
        LexNextChar();
      }
    }
    return;
  }
  ReadWord();
  token_type_ = lex_token::kWord;
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    if (SameIgnoringCase(keywords_[i], token_text_)) {
      token_type_ = static_cast<int>(i) + 1;
      break;
    }
  }
}

// Reads raw characters, so comment marks and disallowed characters in the rest of the line are
// passed over without warnings. It stops on the newline itself, which the next LexNextToken skips
// as space, and the current token is left unchanged.
void Lexer::LexSkipLine() {
  while (current_ != kEndChar && current_ != '\n') current_ = ReadChar();
  end_flag_ = current_ == kEndChar;
}

// Reads a word: the current character and every following one up to a separator or a
// delimiter-table character.
void Lexer::ReadWord() {
  word_.clear();
  bool truncated = false;
  // The body runs before the test, so at least one character is consumed and LexNextToken always
  // advances. Characters beyond kWordMax are read and dropped, with one warning per word.
  do {
    if (whole_word_ || word_.size() < kWordMax) {
      word_.push_back(static_cast<char>(current_));
    } else if (!truncated) {
      truncated = true;
      LineWarning("String truncation (more than 1600 characters !)",
                  "Line " + std::to_string(line_) + ". String truncation (more than 1600 characters) !\n");
    }
    LexNextChar();
  } while (!end_flag_ && !LexIsSpace(current_) && !LexIsDelimiter(current_));
  if (word_.size() >= kLongWord) {
    LineWarning("Long string detected (more than 160 characters !)",
                "Line " + std::to_string(line_) + ". Long string detected (more than 160 characters) !\n");
  }
  token_text_ = word_.substr(0, kTokenMax);
}

std::string Lexer::LexTokenName(int type) const {
  // Keywords are looked up by number first, then delimiters by their spelling; a type with neither
  // gives an empty string.
  if (type >= 1 && type <= static_cast<int>(keywords_.size()))
    return keywords_[static_cast<std::size_t>(type - 1)];
  for (const DelimiterToken& t : kDelimiterTokens) {
    if (t.type == type) return t.text;
  }
  return "";
}

void Lexer::CountError() {
  ++error_count_;
  error_flag_ = true;
}

void Lexer::LexWarning(std::string_view text) {
  ++warning_count_;
  // Warnings go quiet once an error has been counted, but the counter still rises.
  if (run_.FitVerbose && error_count_ == 0 && warning_count_ < warning_limit_) {
    *errors_ << "Warning on line " << line_ << " : " << text << "\n";
  }
}

void Lexer::LexError(std::string_view text, std::string_view item) {
  CountError();
  // With a limit of 3, errors 1 and 2 are printed in full, the third prints the "too many errors"
  // line, and later ones are only counted.
  if (error_count_ < error_limit_) {
    *errors_ << "Error on line " << line_ << " : " << text << item << "\n";
  } else if (error_count_ == error_limit_) {
    *errors_ << "Error on line " << line_ << " (too many errors)\n";
  }
}

// The token skipped to is left current for the caller; an empty list skips nothing.
void Lexer::LexErrorMsg(std::string_view text, const std::vector<int>& skip_to) {
  LexError(text, "");
  SkipTokens(skip_to);
}

void Lexer::LexSkipTo(const std::vector<int>& skip_to) {
  CountError();
  SkipTokens(skip_to);
}

// The current token is tested first, so nothing is consumed when it already matches.
void Lexer::SkipTokens(const std::vector<int>& types) {
  if (types.empty()) return;
  while (token_type_ != lex_token::kEnd && !Contains(types, token_type_)) LexNextToken();
}

void Lexer::ReportExpected(int type) {
  if (line_mode_) {
    MsgPrint(run_, "Line " + std::to_string(line_) + ". " + LexTokenName(type) + " expected.\n");
    // MsgPrint doesn't count the error, so LexSkipTo does, and it also moves to the expected
    // token. Outside line mode LexError counts it and the position stays unchanged.
    LexSkipTo({type});
  } else {
    LexError(LexTokenName(type) + " expected", "");
  }
}

// On a mismatch it resynchronises: with "a b ; c" and ';' expected at a, it reports, skips a and
// b, consumes ';' and returns 0 with c current. If the token never comes, the rest of the input is
// used up.
int Lexer::LexExpect(int type) {
  const bool matched = token_type_ == type;
  if (!matched) {
    ReportExpected(type);
    SkipTokens({type});
  }
  LexNextToken();
  return matched ? 1 : 0;
}

// Unlike LexExpect, it doesn't consume the expected token after a mismatch; outside line mode the
// offending token stays current, so the caller decides how to recover.
int Lexer::LexAccept(int type) {
  if (token_type_ == type) {
    LexNextToken();
    return 1;
  }
  ReportExpected(type);
  return 0;
}

}  // namespace drom::fitkit
