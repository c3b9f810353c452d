/*
 * Turns input characters into classified tokens for the statement layer above. A token request is
 * served from the push-back queue first; otherwise the mode on top of the mode stack picks a
 * scanner, which reads through get_char, leaves its characters in text_ and returns a raw kind
 * that classify refines from the tables. get_char also fills line_ and hands it to the message
 * path at each line end, so echo and message positions follow the reading. A faster path takes a
 * whole vector line at once and has to leave line_, the read position and the column as the token
 * path would.
 */
#include "simulator/core/si_scanner.hpp"

#include <cctype>
#include <cstdio>
#include <new>
#include <optional>

#include "simulator/core/engine_utils.hpp"
#include "simulator/core/input_file.hpp"
#include "simulator/core/si_tables.hpp"

namespace drom::sim {
namespace {

// A line end is not a blank here: the scanners handle '\n' themselves because it finishes the
// echoed line.
bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
// The range test runs before std::isalnum, so kEof from peek and bytes from 0x80 up are never word
// characters, whatever the locale.
bool is_word_char(int c) { return c >= 0 && c < 0x80 && (std::isalnum(c) != 0 || c == '_'); }
bool is_letter(int c) { return c >= 0 && c < 0x80 && (std::isalpha(c) != 0 || c == '_'); }
bool is_printable(int c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

// ---- input records ---------------------------------------------------------------

// The file is read as the reader goes, a window at a time.
void SiScanner::open_input(const std::string& name) {
  std::optional<InputText> text = InputText::open_file(name);
  // The next line dereferences text, so this relies on msg_fatal not coming back.
  if (!text) messages_.msg_fatal(kCouldNotOpen, name);
  open_record(name, std::move(*text));
}

void SiScanner::open_text(const std::string& name, std::string text) { open_record(name, InputText(std::move(text))); }

void SiScanner::open_record(const std::string& name, InputText text) {
  if (static_cast<int>(inputs_.size()) >= kMaxInputRecords) messages_.msg_fatal(kInternalInputStackFull, "");
  inputs_.push_back(SiInput{name, std::move(text), 0, false});
  // The message position and line_ belong to the scanner and not to a record, so both start afresh
  // with the new one.
  messages_.position() = SourcePosition{};
  line_.clear();
}

void SiScanner::close_input() {
  if (!inputs_.empty()) inputs_.pop_back();
}

void SiScanner::finish_pending_line() {
  if (!line_.empty() || messages_.queued_count() > 0) finish_line();
}

void SiScanner::reset() {
  // The character caches are kept, since they depend on the tables and not on the input. The mode
  // stack is refilled at the end because mode() reads modes_.back() without a check.
  inputs_.clear();
  push_back_.clear();
  line_.clear();
  text_.clear();
  reset_parser_state();
}

std::size_t SiScanner::tell() const { return inputs_.empty() ? 0 : inputs_.back().pos; }

void SiScanner::seek(std::size_t pos) {
  if (inputs_.empty()) return;
  SiInput& input = inputs_.back();
  // A position past the end is clamped to the text size, and at_end is cleared so that reading can
  // resume after the input had run out. line_ and the message position are left as they are.
  input.pos = std::min(pos, input.text.size());
  input.at_end = false;
}

// ---- characters --------------------------------------------------------------------

int SiScanner::peek() const {
  if (inputs_.empty()) return kEof;
  const SiInput& input = inputs_.back();
  // The end is only reported here; at_end is set by get_char, together with the echo of the last
  // line.
  if (input.at_end || input.pos >= input.text.size()) return kEof;
  const int c = input.text.at(input.pos);
  return c < 0 ? kEof : c;
}

void SiScanner::finish_line() {
  messages_.echo_source_line(line_);  // also starts the next line: column 0, line + 1
  line_.clear();
}

void SiScanner::add_to_line(char c) {
  // Tested before the push, so a line holds up to 1024 characters and the next one is fatal.
  if (line_.size() >= kMaxLineLength) messages_.msg_fatal(kStatementTooLong);
  line_.push_back(c);
  messages_.position().column = static_cast<int>(line_.size());
}

void SiScanner::add_to_text(char c) {
  // A delimited text can run over several lines, so the limit on line_ does not bound it and text_
  // needs its own. Words lie within one line and are pushed directly.
  if (text_.size() >= kMaxLineLength) messages_.msg_fatal(kStatementTooLong);
  text_.push_back(c);
}

// The next character: kEof at the end (the last line echoed once), '\n' for a line end
// (the line echoed), or a character added to the line buffer. A character that is neither
// blank nor printable is reported and comes back or-ed with kInvalid.
int SiScanner::get_char() {
  if (inputs_.empty()) return kEof;
  SiInput& input = inputs_.back();
  if (input.at_end) return kEof;
  const int c = input.pos < input.text.size() ? input.text.at(input.pos) : -1;
  if (c < 0) {  // the end, or a file that can no longer be read
    // Further calls now return at the test above, until seek or unget_char clears the flag.
    input.at_end = true;
    if (!line_.empty() || messages_.queued_count() > 0) finish_line();
    return kEof;
  }
  ++input.pos;
  if (c == '\n') {
    finish_line();
    return c;
  }
  if (!is_blank(c) && !is_printable(c)) {
    char code[16];
    std::snprintf(code, sizeof code, "'h'%x", static_cast<unsigned>(c));
    messages_.msg_error(kInvalidCharacter, code);
    // The character is not put in line_, so the echo and the column leave it out. kInvalid lies
    // above the byte range: 0x07 comes back as 0x107 and matches no delimiter.
    return c | kInvalid;
  }
  add_to_line(static_cast<char>(c));
  return c;
}

void SiScanner::unget_char() {
  // An empty line_ means there is nothing to take back: a line end has already been echoed and its
  // line cleared.
  if (inputs_.empty() || line_.empty()) return;
  SiInput& input = inputs_.back();
  if (input.pos > 0) --input.pos;
  input.at_end = false;
  line_.pop_back();
  messages_.position().column = static_cast<int>(line_.size());
}

// After a "/": a comment when "*" follows (then skipped), else nothing is read.
bool SiScanner::skip_comment_after_slash() {
  if (peek() != '*') return false;
  get_char();
  skip_comment();
  return true;
}

void SiScanner::skip_comment() {
  bool star = false;
  for (;;) {
    const int c = get_char();
    if (c == kEof) return;
    if (star && c == '/') return;
    star = c == '*';
  }
}

// ---- scanners ----------------------------------------------------------------------

std::uint8_t SiScanner::scan_word(bool line_ends) {
  text_.clear();
  for (;;) {
    if (at_end()) return si_code::kEndOfFile;
    const int c = get_char();
    if (c == kEof) return si_code::kEndOfFile;
    if (c == '\n') {
      if (line_ends) return si_code::kEndOfLine;
      continue;
    }
    if ((c & kInvalid) != 0 || is_blank(c)) continue;
    if (c == '/' && skip_comment_after_slash()) continue;
    text_.push_back(static_cast<char>(c));
    if (!is_word_char(c)) return si_code::kWordChar;
    // One letter or underscore anywhere makes the run an identifier: "12" is a number, "12A" an
    // identifier.
    bool identifier = is_letter(c);
    while (is_word_char(peek())) {
      const int next = get_char();
      identifier = identifier || is_letter(next);
      text_.push_back(static_cast<char>(next));
    }
    if (!identifier) return si_code::kNumber;
    // The last character decides: "A0" is kIndexed, "A0B" is kIdentifier. classify looks up
    // keywords only for the second kind.
    return std::isdigit(static_cast<unsigned char>(text_.back())) != 0 ? si_code::kIndexed
                                                                       : si_code::kIdentifier;
  }
}

std::uint8_t SiScanner::scan_char() {
  text_.clear();
  bool blanks = false;
  for (;;) {
    if (at_end()) return si_code::kEndOfFile;
    // Only peeked at, because a printable character after blanks must stay unread while the blank
    // run is returned. "0  H" gives "0", one blank token and "H"; blanks before a line end give no
    // token.
    const int c = peek();
    if (c == kEof) {
      get_char();
      return si_code::kEndOfFile;
    }
    if (c == '\n') {
      get_char();
      return si_code::kEndOfLine;
    }
    if (is_blank(c)) {
      get_char();
      blanks = true;
      continue;
    }
    if (!is_printable(c)) {
      get_char();  // reported and skipped
      continue;
    }
    if (blanks) {
      text_.push_back(' ');
      return si_code::kBlankRun;
    }
    get_char();
    if (c == '/') {
      if (skip_comment_after_slash()) continue;
      text_.push_back('/');
      return si_code::kStraySlash;
    }
    text_.push_back(static_cast<char>(c));
    return si_code::kLineChar;
  }
}

std::uint8_t SiScanner::scan_until_char(int delimiter, std::uint8_t found_code) {
  text_.clear();
  if (at_end()) return si_code::kEndOfFile;
  for (;;) {
    const int c = get_char();
    if (c == kEof) return si_code::kEndOfFile;
    if (c == delimiter) return found_code;
    // The mask removes kInvalid, so a reported character still becomes part of the text. Comments
    // are not recognised here and line ends are kept.
    add_to_text(static_cast<char>(c & 0xFF));
  }
}

std::uint8_t SiScanner::scan(SiMode mode) {
  switch (mode) {
    case SiMode::Words:
      return scan_word(false);
    case SiMode::Line:
      return scan_word(true);
    case SiMode::Chars:
      return scan_char();
    case SiMode::Text:
      return scan_until_char(';', si_code::kDelimited);
    case SiMode::String:
      return scan_until_char('"', si_code::kDelimited);
  }
  return si_code::kEndOfFile;
}

bool SiScanner::read_plain_vector_line(const std::array<bool, 256>& takes, std::size_t count,
                                       OrderColumn* columns) {
  // Pushed-back tokens would have to come first, and a line already begun would lose its start
  // when line_ is assigned below.
  if (inputs_.empty() || !push_back_.empty() || modes_.back() != SiMode::Chars || !line_.empty()) return false;
  SiInput& input = inputs_.back();
  if (input.at_end) return false;
  // The table is remembered by the address of takes, not by its contents, so an array must not
  // change between calls that pass it.
  if (plain_takes_ != &takes) {
    for (int c = 0; c < 256; ++c) {
      std::int16_t kind = kPlainOther;
      if (c == '\n') {
        kind = kPlainEnd;
      } else if (is_blank(c)) {
        kind = kPlainBlank;
      } else if (is_printable(c)) {
        const std::uint8_t code = line_char_kind(static_cast<unsigned char>(c));
        if (takes[code]) kind = code;
      }
      plain_kinds_[c] = kind;
    }
    plain_takes_ = &takes;
  }
  // The end of the input, a character the tokens report, a character that is not a taken
  // letter, a letter too many or too few, or a line too long: the line is left for the tokens.
  // A line end within the window that holds the line's start: the line is read there. The
  // line end (found first) ends every run of letters, so the runs need no other bound.
  const std::string_view window = input.text.from(input.pos);
  // The search covers 1025 characters: a line end at index 1024 closes a line of exactly 1024, the
  // longest allowed.
  const std::size_t end = window.substr(0, kMaxLineLength + 1).find('\n');
  if (end != std::string_view::npos) {
    const auto* at = reinterpret_cast<const unsigned char*>(window.data());
    OrderColumn* column = columns;
    OrderColumn* const last = columns + count;
    for (;;) {
      std::int16_t kind = plain_kinds_[*at];
      while (kind >= 0) {
        // Tested before the store, so columns[count] is never written, even when count is 0.
        if (column == last) return false;
        column->test = kind;
        ++column;
        kind = plain_kinds_[*++at];
      }
      if (kind != kPlainBlank) break;
      ++at;
    }
    // the first character that is neither a letter nor a blank: the line end, or the line
    // is left to the tokens
    if (plain_kinds_[*at] != kPlainEnd || column != last) return false;
    // Up to here line_, the read position and the column are untouched, which is what leaves the
    // line unread on each false return above.
    line_.assign(window.data(), end);
    input.pos += end;
    messages_.position().column = static_cast<int>(end);
    return true;
  }
  // More than 1024 characters are in view and the first 1025 hold no line end, so the line is too
  // long.
  if (window.size() > kMaxLineLength) return false;
  // a line that goes on past the window (or the input's last line without its line end)
  char line[kMaxLineLength];
  // Works on a local position and a local copy; the scanner's state changes only once the whole
  // line has been accepted.
  std::size_t length = 0;
  std::size_t found = 0;
  const std::size_t size = input.text.size();
  std::size_t pos = input.pos;
  for (;; ++pos) {
    if (pos >= size) return false;
    const int c = input.text.at(pos);
    if (c < 0) return false;
    const std::int16_t kind = plain_kinds_[c];
    if (kind == kPlainEnd) break;
    if (kind == kPlainOther || length >= kMaxLineLength) return false;
    line[length++] = static_cast<char>(c);
    if (kind == kPlainBlank) continue;
    if (found == count) return false;
    columns[found++].test = kind;
  }
  if (found != count) return false;
  line_.assign(line, length);
  input.pos = pos;
  messages_.position().column = static_cast<int>(length);
  return true;
}

bool SiScanner::take_line_end() {
  if (!push_back_.empty() || modes_.back() != SiMode::Chars || at_end() || peek() != '\n') return false;
  // The same steps as scan_char at a line end: text_ emptied, then get_char, which echoes the
  // line.
  text_.clear();
  get_char();
  return true;
}

void SiScanner::recover() {
  // Dropped characters still go through get_char, so the skipped lines are echoed and counted.
  if (mode() == SiMode::Words)
    scan_until_char(';', si_code::kDelimited);
  else
    scan_until_char('\n', si_code::kEndOfLine);
}

// ---- tokens ------------------------------------------------------------------------

std::uint8_t SiScanner::line_char_kind(unsigned char c) {
  // Looked up on first use. Test values come before punctuation, the same order as in classify; if
  // the two differed, a plain vector line would store other codes than its tokens.
  if (char_kinds_[c] < 0) {
    const SiTableRow* row = find_test_value(static_cast<char>(c));
    if (row == nullptr) row = find_punctuation(static_cast<char>(c));
    char_kinds_[c] = row != nullptr ? row->code : si_code::kLineChar;
  }
  return static_cast<std::uint8_t>(char_kinds_[c]);
}

void SiScanner::classify(TokenNode& token) {
  if (token.kind == si_code::kLineChar) {
    CharToken& known = char_tokens_[static_cast<unsigned char>(text_[0])];
    if (!known.known) {
      const SiTableRow* row = find_test_value(text_[0]);
      if (row == nullptr) row = find_punctuation(text_[0]);
      known.kind = row != nullptr ? row->code : token.kind;
      known.text = pool_.intern_name(row != nullptr ? std::string_view(row->text) : std::string_view(text_));
      known.known = true;
    }
    token.kind = known.kind;
    token.text = known.text;
    return;
  }
  const SiTableRow* row = nullptr;
  switch (token.kind) {
    case si_code::kIdentifier:
      // A single letter is never looked up, so it stays a name. The lower-cased copy serves the
      // lookup only; a word that is no keyword is pooled as written.
      if (text_.size() > 1) row = find_keyword(str_copy_lower(text_));
      break;
    case si_code::kWordChar:
      row = find_punctuation(text_[0]);
      break;
    case si_code::kLineChar:
      row = find_test_value(text_[0]);
      if (row == nullptr) row = find_punctuation(text_[0]);
      break;
    case si_code::kStraySlash:
      messages_.msg_fatal(kInvalidSyntax, text_);
    default:
      break;
  }
  if (row != nullptr) {
    token.kind = row->code;
    token.text = pool_.intern_name(row->text);
  } else if (!text_.empty()) {  // the pool has no text for an empty one (a line end)
    token.text = pool_.intern_name(text_);
  }
}

TokenNode SiScanner::next_token() {
  // Queued tokens come out as stored: they are not classified again, and text_ does not change.
  if (std::optional<TokenNode> queued = push_back_.pop_front()) return std::move(*queued);
  TokenNode token;
  token.kind = scan(mode());
  classify(token);
  return token;
}

// ---- modes -------------------------------------------------------------------------

void SiScanner::push_parser_state(SiMode mode) {
  if (static_cast<int>(modes_.size()) >= kMaxModes) messages_.msg_fatal(kInternalModeStackFull, "parser");
  modes_.push_back(mode);
}

void SiScanner::pop_parser_state() {
  // The bottom mode can't be popped, because mode() needs at least one entry.
  if (modes_.size() <= 1) messages_.msg_fatal(kInternalModeStackEmpty, "parser");
  modes_.pop_back();
}

void SiScanner::reset_parser_state() {
  modes_.clear();
  modes_.push_back(SiMode::Words);
}

}  // namespace drom::sim
