/*
 * Walks a placement file token by token and fills a PinTable. run() picks the handler from the
 * current token: pin statements, ';' lines and comments are handled in both forms, while a name
 * opens an entry in the ".ppn" form alone. The entry handlers take the name and number and skip
 * the rest of the line. store() turns a number out of range into a warning, so reading goes on.
 */
#include "tools/padsync/placement_reader.hpp"

#include "tools/padsync/pin_lexer.hpp"

namespace drom::padsync {
namespace {

class PlacementReader {
 public:
  PlacementReader(std::string_view text, const PlacementFormat& format, PadsyncReporter& reporter)
      : lex_(text), format_(format), reporter_(reporter) {}

  PinTable run() {
    while (!lex_.at(kEndOfFile)) {
      switch (lex_.code()) {
        case kPin:
        case kNode:
        case kPinNode:
          placement_statement();
          break;
        case kSemicolon:
          skip_line();
          break;
        case kCommentOpen:
          skip_comment();
          break;
        default:
          if (format_.ppn && lex_.at(kName))
            ppn_line();
          else
            lex_.advance();
      }
    }
    return std::move(table_);
  }

 private:
  [[noreturn]] void fatal(int code) {
    // The token is shown for an unexpected symbol alone; at a line end its text would be the line
    // break itself.
    reporter_.fatal(code, code == kUnexpectedSymbol ? lex_.text() : "", lex_.line());
  }

  void skip_line() {
    while (!lex_.at_end_of_line()) lex_.advance();
    if (lex_.at(kLineEnd)) lex_.advance();
  }

  void skip_comment() {
    lex_.advance();
    while (!lex_.at(kCommentClose)) {
      if (lex_.at(kEndOfFile)) fatal(kUnexpectedSymbol);
      lex_.advance();
    }
    lex_.advance();
  }

  // Skips up to a token of the code; a line end (or the end of the file) first is `error`.
  void skip_to(int code, int error) {
    while (!lex_.at(code)) {
      if (lex_.at_end_of_line()) fatal(error);
      lex_.advance();
    }
  }

  void store(const std::string& name, int number) {
    // A refused number leaves the table as it was, so the signal later counts as not placed. set()
    // also refuses a negative number.
    if (number > kPinTableSize - 1 || !table_.set(name, number)) reporter_.warning(kPinOutOfBounds, name);
  }

  // "Pin 12 count0 Comb ;" or "Node 50 !x Reg ;".
  void placement_statement() {
    bool node = false;
    if (lex_.at(kPin)) {
      lex_.advance();
    } else {
      // PINNODE comes here from run() and is refused; nodes are written as NODE in this file.
      if (!lex_.at(kNode)) fatal(kUnexpectedSymbol);
      node = true;
      lex_.advance();
    }
    skip_to(kNumber, kUnexpectedEndOfLine);
    int number = digits_value(lex_.text());
    lex_.advance();
    // With 84 pins, node 50 is stored at 50 + 83 = 133.
    if (node && format_.mach) number += format_.pin_count - 1;
    // The skip passes over a '!', so "!x" is stored as "x".
    skip_to(kName, kUnexpectedEndOfLine);
    const std::string name = lex_.text();
    lex_.advance();
    store(name, number);
    skip_line();
  }

  // "<signal> <word> <number> ...".
  void ppn_line() {
    const std::string signal = lex_.text();
    lex_.advance();
    skip_to(kName, kUnexpectedSymbol);
    lex_.advance();
    if (lex_.at_end_of_line()) fatal(kUnexpectedEndOfLine);
    while (!lex_.at(kNumber) && !lex_.at(kName)) {
      if (lex_.at_end_of_line()) fatal(kUnexpectedEndOfLine);
      lex_.advance();
    }
    // A grid name such as B7 is a name token because it is not all digits. Calling the reporter
    // directly leaves the line number out of the message.
    if (lex_.at(kName)) reporter_.fatal(kPgaPins);
    const int number = digits_value(lex_.text());
    lex_.advance();
    store(signal, number);
    skip_line();
  }

  PinLexer lex_;
  const PlacementFormat& format_;
  PadsyncReporter& reporter_;
  PinTable table_;
};

}  // namespace

PinTable read_placements(std::string_view text, const PlacementFormat& format, PadsyncReporter& reporter) {
  return PlacementReader(text, format, reporter).run();
}

}  // namespace drom::padsync
