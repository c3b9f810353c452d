/*
 * Splits the current input into tokens, one per scan(), reading characters through next_char with
 * a one-character unread_char. Letters, digits, $, _ and @ gather in word(), which sorts them into
 * numbers, keywords and identifiers; the rest become operators, comment marks or single
 * characters. The modes in s_ are consulted while a token is read, so a caller must set them
 * before the scan or take that reads the token they should affect. save and restore carry s_ but
 * not the line count or the buffer token total, which run on across inputs.
 */
#include "compiler/phases/preprocessor/pass1_scanner.hpp"

#include <array>
#include <cctype>
#include <cstdio>

#include "compiler/common/file_names.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor::pass1 {
namespace {

struct Keyword {
  const char* text;
  int code;
};

// Searched in this order; a keyword limit of n searches the first n rows only.
constexpr std::array<Keyword, 23> kKeywords = {{
    {"$MACRO", kMacro},
    {"$MEND", kMend},
    {"$REPEAT", kRepeat},
    {"$REPEND", kRepend},
    {"$INCLUDE", kInclude},
    {"$IF", kIf},
    {"$ELSE", kElse},
    {"$IFEND", kIfend},
    {"FIELD", kField},
    {"TABLE", kTable},
    {"$DEFINE", kDefine},
    {"FUNCTION", kFunction},
    {"FUSE", kFuse},
    {"SEQUENCE", kSequence},
    {"SEQUENCED", kSequenced},
    {"SEQUENCET", kSequencet},
    {"SEQUENCEJK", kSequencejk},
    {"SEQUENCERS", kSequencers},
    {"PROPERTY", kProperty},
    {"INIT_TO", kInitTo},
    {"PIN", kPin},
    {"PINNODE", kPinnode},
    {"CONDITION", kCondition},
}};

bool is_word_char(int c) { return std::isalnum(c) || c == '$' || c == '_' || c == '@'; }

}  // namespace

Scanner::Scanner(common::MessageReporter& reporter, std::uint64_t max_buffer_tokens)
    : reporter_(reporter), max_buffer_tokens_(max_buffer_tokens) {}

// Declared noreturn, so it depends on fatal() not coming back.
void Scanner::fail_at(int line, int code, std::string_view item) {
  reporter_.set_line(line);
  reporter_.fatal(code, item);
}

// Gives 0 to 255 for a character and -1 at the end, or 0 at the end of a call text. Going through
// unsigned char keeps byte 255 apart from -1.
int Scanner::next_char() {
  Input& in = *s_.input;
  if (in.pos >= in.text.size()) {
    ++in.pos;  // so that unread_char after the end stays at the end
    return in.kind == InputKind::CallText ? 0 : -1;
  }
  const auto c = static_cast<unsigned char>(in.text[in.pos++]);
  if (c >= 128 && (in.kind == InputKind::Source || in.kind == InputKind::File)) {
    char item[48];
    std::snprintf(item, sizeof item, "char %c : ASCII code:%d", static_cast<char>(c), c);
    fail(kIllegalCharacter, item);
  }
  return c;
}

void Scanner::unread_char() { --s_.input->pos; }

int Scanner::finish(int code, std::string text) {
  s_.token = code;
  s_.text = std::move(text);
  return code;
}

int Scanner::word(int first) {
  std::string text(1, static_cast<char>(first));
  for (;;) {
    const int c = next_char();
    if (c > 0 && is_word_char(c)) {
      text += static_cast<char>(c);
      continue;
    }
    unread_char();
    break;
  }
  // Digits alone make a number, so 12 is kNumber while 12ab goes on to the keyword search and ends
  // as an identifier.
  if (common::is_all_digits(text)) return finish(kNumber, std::move(text));
  // Matching ignores case but the token keeps its spelling: $if gives kIf with the text $if, so
  // copying it out changes nothing.
  std::string upper = text;
  common::str_upper(upper);
  const std::size_t rows =
      s_.keyword_limit > 0 ? static_cast<std::size_t>(s_.keyword_limit) : kKeywords.size();
  for (std::size_t i = 0; i < rows && i < kKeywords.size(); ++i) {
    if (upper == kKeywords[i].text) return finish(kKeywords[i].code, std::move(text));
  }
  return finish(kIdentifier, std::move(text));
}

void Scanner::count_buffer_tokens(std::uint64_t tokens) {
  buffer_tokens_ += tokens;
  if (buffer_tokens_ > max_buffer_tokens_) fail(kOutOfMemory, "in macro expanding");
}

int Scanner::scan() {
  s_.prev = std::move(s_.text);
  s_.text.clear();
  s_.blanks = 0;
  s_.line_ends = 0;
  s_.indent = 0;
  const InputKind kind = s_.input->kind;
  if (kind == InputKind::PassBuffer || kind == InputKind::CallText) {
    if (++buffer_tokens_ > max_buffer_tokens_) fail(kOutOfMemory, "in macro expanding");
  }
  for (;;) {
    const int c = next_char();
    // A NUL ends a pass buffer just as its real end does; in the other inputs it comes back as
    // kNul.
    if (c == -1 || (c == 0 && kind == InputKind::PassBuffer)) return finish(kEnd, {});
    if (c == 0) return finish(kNul, {});
    if (s_.skip_blanks && (c == ' ' || c == '\t')) {
      ++s_.blanks;
      ++s_.indent;
      continue;
    }
    // A carriage return left alone by a foreign editor is layout, like a blank.
    if (s_.skip_blanks && c == '\r') continue;
    if (c == '\n') {
      // Counted in both blank modes and as soon as the line end is read, so while kLineEnd is the
      // current token line_ is already one further on.
      if (kind == InputKind::Source) ++line_;
      if (s_.skip_blanks) {
        ++s_.line_ends;
        s_.indent = 0;
        continue;
      }
      return finish(kLineEnd, "\n");
    }
    if (is_word_char(c)) return word(c);
    if (!s_.in_comment && (c == '*' || c == '=' || c == '<' || c == '>' || c == '!')) {
      const int d = next_char();
      std::string pair{static_cast<char>(c), static_cast<char>(d)};
      if (c == '*' && d == '*') return finish(kPower, pair);
      if (c == '=' && d == '=') return finish(kEqual, pair);
      if (c == '<' && d == '=') return finish(kLessEqual, pair);
      if (c == '>' && d == '=') return finish(kGreaterEqual, pair);
      if (c == '!' && d == '=') return finish(kNotEqual, pair);
      unread_char();
      const std::string alone(1, static_cast<char>(c));
      if (c == '<') return finish(kLess, alone);
      if (c == '>') return finish(kGreater, alone);
      return finish(c, alone);
    }
    // On a define line the slash and star are read as plain characters, so in_comment stays as it
    // was.
    if (c == '/' && !s_.define_line) {
      if (next_char() == '*') {
        s_.in_comment = true;
        return finish(kCommentStart, "/*");
      }
      unread_char();
      return finish('/', "/");
    }
    if (c == '*' && s_.in_comment && !s_.define_line) {
      if (next_char() == '/') {
        s_.in_comment = false;
        return finish(kCommentEnd, "*/");
      }
      unread_char();
      return finish('*', "*");
    }
    return finish(c, std::string(1, static_cast<char>(c)));
  }
}

// Two line ends and then three blanks before the token give two newlines and three spaces; a tab
// counts as one space.
std::string Scanner::skipped_lines() const {
  if (s_.line_ends == 0) return {};
  return std::string(static_cast<std::size_t>(s_.line_ends), '\n') +
         std::string(static_cast<std::size_t>(s_.indent), ' ');
}

void Scanner::take(int expected) {
  if (s_.token != expected) {
    if (s_.token == kEnd) fail(kUnexpectedEof);
    fail(kUnexpectedSymbol, s_.prev);
  }
  scan();
}

}  // namespace drom::preprocessor::pass1
