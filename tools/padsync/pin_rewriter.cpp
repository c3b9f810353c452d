/*
 * Copies a design source token by token and rebuilds the pin statements on the way. run() looks at
 * the current token and either copies it or hands over to statement(), which gathers one statement
 * in a local line and appends it to out_ once its ';' is found. Lists go through pin_list() and
 * range(), which build the numbers and the names side by side. These methods share one lexer, so
 * each must leave it on the first token it did not consume.
 */
#include "tools/padsync/pin_rewriter.hpp"

#include <cctype>

#include "tools/padsync/pin_lexer.hpp"

namespace drom::padsync {
namespace {

// A range "a0..n" expands to at most this many names; a longer one is refused as an
// unexpected symbol rather than written out for minutes.
constexpr int kMaxRangeNames = 65536;

class PinRewriter {
 public:
  PinRewriter(std::string_view text, const PinTable& table, const RewriteOptions& options,
              PadsyncReporter& reporter)
      : lex_(text), table_(table), options_(options), reporter_(reporter) {}

  std::string run() {
    while (!lex_.at(kEndOfFile)) {
      switch (lex_.code()) {
        case kPin:
        case kNode:
        case kPinNode:
          statement();
          break;
        case kSemicolon:
          // The rest of the line after a statement passes untouched.
          while (!lex_.at_end_of_line()) copy();
          if (lex_.at(kLineEnd)) copy();
          break;
        case kCommentOpen:
          copy();
          while (!lex_.at(kCommentClose)) {
            // Without this test an unclosed comment would loop for ever, since the lexer goes on
            // giving kEndOfFile.
            if (lex_.at(kEndOfFile)) unexpected();
            copy();
          }
          copy();
          break;
        default:
          copy();
      }
    }
    // A member is not moved by a plain return, so std::move saves a copy of the whole text; the
    // object is spent afterwards.
    return std::move(out_);
  }

 private:
  [[noreturn]] void unexpected() { unexpected(lex_.text()); }
  [[noreturn]] void unexpected(const std::string& text) {
    reporter_.fatal(kUnexpectedSymbol, text, lex_.line());
  }
  [[noreturn]] void fatal(int code) { reporter_.fatal(code, "", lex_.line()); }

  void copy() {
    out_ += lex_.text();
    lex_.advance();
  }

  std::string number_of(const std::string& name) const { return std::to_string(table_.find(name)); }

  void statement() {
    // run() sends NODE here just to have it refused: in a source it starts no statement.
    if (lex_.at(kNode)) unexpected();
    const bool pinnode = lex_.at(kPinNode);
    std::string line = lex_.text();
    lex_.advance();

    // The part before '=': positions around the number written there, if any. The old
    // number survives only when '=' follows it directly.
    int before = 0;
    int after = 0;
    int old_number = 0;
    bool has_number = false;
    while (!lex_.at('=') && !lex_.at_end_of_line()) {
      if (lex_.at(kNumber)) {
        old_number = digits_value(lex_.text());
        has_number = true;
      } else {
        // A token that is not a number counts as one position, so a tab comes back as one blank.
        // "PIN 7= x" ends with before 1, after 0 and old_number 7.
        ++(has_number ? after : before);
        old_number = 0;
      }
      lex_.advance();
    }
    // The end of the file is not caught here but by the next test, as an unexpected symbol with
    // empty text.
    if (lex_.at(kLineEnd)) fatal(kUnexpectedEndOfLine);
    if (!lex_.at('=')) unexpected();
    lex_.advance();
    // What stands between '=' and the signal is dropped; one blank is written in its place.
    while (!lex_.at(kName) && !lex_.at('[') && !lex_.at('!') && !lex_.at(kSemicolon) &&
           !lex_.at_end_of_line())
      lex_.advance();
    bool inverted = false;
    // No blanks are skipped after the '!', so "! x" ends in unexpected().
    if (lex_.at('!')) {
      inverted = true;
      lex_.advance();
    }

    if (lex_.at(kName)) {
      const std::string name = lex_.text();
      lex_.advance();
      if (options_.float_pins) {
        line += std::string(static_cast<std::size_t>(before + after), ' ') + " = ";
      } else {
        const int n = table_.find(name);
        // A blank takes the number's place when the signal is not placed, or when -p leaves a
        // PINNODE without one.
        const std::string text = n == 0 || (options_.pins_only && pinnode) ? " " : std::to_string(n);
        if (n != 0 && n != old_number && old_number != 0) reporter_.warning(kPinChanged, name);
        if (!has_number) {
          // Takes the number and the blank after it out of the gap, so '=' keeps its column: six
          // blanks and "12" give 3 + 2 + 1. In a narrower gap one blank stays in front and '='
          // moves right.
          before -= static_cast<int>(text.size()) + 1;
          if (before < 1) before = 1;
          after = 1;
        }
        line += std::string(static_cast<std::size_t>(before), ' ') + text +
                std::string(static_cast<std::size_t>(after), ' ') + "= ";
      }
      line += inverted ? "!" + name : name;
    } else if (lex_.at('[')) {
      // The old list before '=' was skipped above and is replaced whole, with no warning for
      // numbers that differ.
      lex_.advance();
      std::string numbers = " [";
      std::string names = inverted ? " = ![" : " = [";
      pin_list(numbers, names);
      line += numbers + names;
    } else {
      unexpected();
    }

    // The tail up to ';' and the line end after it.
    while (!lex_.at(kSemicolon) && !lex_.at_end_of_line()) {
      line += lex_.text();
      lex_.advance();
    }
    if (!lex_.at(kSemicolon)) fatal(kMissingSemicolon);
    line += lex_.text();
    lex_.advance();
    if (lex_.at(kLineEnd)) {
      line += lex_.text();
      lex_.advance();
    }
    out_ += line;
  }

  // "[a,b,c..d]" after '=': the numbers of the items, and the items as written.
  void pin_list(std::string& numbers, std::string& names) {
    // An item must be followed directly by '.', ',' or ']', so a blank inside the list is refused.
    // The number of a range's first name is added here, the others by range().
    while (true) {
      if (!lex_.at(kName)) unexpected();
      const std::string item = lex_.text();
      lex_.advance();
      numbers += number_of(item);
      names += item;
      if (lex_.at('.')) range(item, numbers, names);
      if (lex_.at(',')) {
        numbers += ',';
        names += ',';
        lex_.advance();
      } else if (lex_.at(']')) {
        numbers += ']';
        names += ']';
        lex_.advance();
        return;
      } else {
        unexpected();
      }
    }
  }

  // "..end" after an item with an index: every further name of the range.
  void range(const std::string& item, std::string& numbers, std::string& names) {
    // Ends as the position where the index starts: 3 for "cnt12", which gives the stem "cnt" and
    // the start 12.
    std::size_t digits = item.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(item[digits - 1]))) --digits;
    lex_.advance();
    if (!lex_.at('.')) unexpected();
    // An item without trailing digits has no index to count from.
    if (digits == item.size()) unexpected("..");
    lex_.advance();
    names += "..";
    int end = 0;
    if (lex_.at(kNumber)) {
      end = digits_value(lex_.text());
    } else if (lex_.at(kName)) {
      // This reference looks into the lexer, so it must be used before the next advance().
      const std::string& text = lex_.text();
      std::size_t end_digits = text.size();
      while (end_digits > 0 && std::isdigit(static_cast<unsigned char>(text[end_digits - 1]))) --end_digits;
      if (end_digits == text.size()) unexpected();
      end = digits_value(std::string_view(text).substr(end_digits));
    } else {
      unexpected();
    }
    const std::string stem = item.substr(0, digits);
    const int start = digits_value(std::string_view(item).substr(digits));
    // The difference is one less than the number of names: a0..65535 passes, a0..65536 is refused.
    // The ceiling in digits_value() keeps the subtraction within int.
    if ((end > start ? end - start : start - end) >= kMaxRangeNames) unexpected();
    names += lex_.text();
    lex_.advance();
    const int step = end >= start ? 1 : -1;
    // Counts from one step past the start: a3..1 adds a2 and a1, a3..3 adds nothing. The index is
    // written without leading zeros.
    for (int index = start; index != end;) {
      index += step;
      numbers += ',' + number_of(stem + std::to_string(index));
    }
  }

  PinLexer lex_;
  const PinTable& table_;
  const RewriteOptions& options_;
  PadsyncReporter& reporter_;
  std::string out_;
};

}  // namespace

std::string rewrite_source(std::string_view text, const PinTable& table, const RewriteOptions& options,
                           PadsyncReporter& reporter) {
  return PinRewriter(text, table, options, reporter).run();
}

}  // namespace drom::padsync
