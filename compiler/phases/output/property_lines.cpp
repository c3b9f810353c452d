/*
 * Turns the text of a property file into "#$" lines. Translation::run() walks the tokens of
 * OedScanner, which holds the current token and the text of the one before it, and hands over to
 * property() or declare() when it meets one of those keywords; each handler leaves the scanner on
 * the first token it did not use. property() mostly copies tokens through, while declare() asks
 * the declarations table how its entry is to be written. That table is parsed by Declarations with
 * a separate small tokenizer, DeclTokens, and is fetched through the caller's function when first
 * needed.
 */
#include "compiler/phases/output/property_lines.hpp"

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "compiler/common/file_names.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/phases/output/output_messages.hpp"
#include "platform/dynamic_library.hpp"

namespace drom::output {
namespace {

constexpr char kEndOfText = 26;  // ^Z ends a text file

// Codes below 256 share their range with single-character tokens. Those in the table (0, 1, 2, 5,
// 8 and 14) differ from the brackets, colon, semicolon and quote the translation tests for, and a
// new entry must do so too.
struct Keyword {
  const char* text;
  int code;
};

// Searched in this order; texts are compared ignoring case.
constexpr std::array<Keyword, 26> kKeywords = {{
    {"end", kOedEndWord},
    {"Instance", kOedInstance},
    {"InternalNet", kOedInternalNet},
    {"ExternalNet", kOedExternalNet},
    {"InputNet", kOedInputNet},
    {"INSERT", kOedInsert},
    {"XILINX", kOedXilinx},
    {"DECLARE", kOedDeclare},
    {"BLOCK_REP", kOedBlockRep},
    {"INIT_TO", kOedInitTo},
    {"PARAMETER", kOedParameter},
    {"S_I", 1000},
    {"S_O", 2000},
    {"S_NODE", 4000},
    {"PROPERTY", kOedProperty},
    {"YES", 1},
    {"NO", 0},
    {"S_NON", 0},
    {"S_COM", 1},
    {"S_DFF", 2},
    {"S_DQF", 5},
    {"S_IO", 14},
    {"S_DQ", 8},
    {"S_INT", 2561},
    {"CYPRESS", kOedCypress},
    {"PHILIPS", kOedPhilips},
}};

bool is_word_char(char ch) {
  // isalnum() is undefined for negative values other than EOF, so the char is made unsigned first.
  const auto c = static_cast<unsigned char>(ch);
  return std::isalnum(c) != 0 || ch == '&' || ch == '_';
}

bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// The tokens of the declarations file: "#" comments, words (code 256), single characters.
class DeclTokens {
 public:
  static constexpr int kWord = 256;
  explicit DeclTokens(std::string_view text) : text_(text) {}

  int next() {
    for (;;) {
      // The position does not move at the end, so further calls report the end again. word() still
      // holds the last token then, so the code has to be tested before the word is used.
      if (at_ >= text_.size() || text_[at_] == kEndOfText) return code_ = kOedEnd;
      const char ch = text_[at_];
      if (ch == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (is_blank(ch)) {
        ++at_;
      } else {
        break;
      }
    }
    const std::size_t start = at_;
    if (!is_word_char(text_[at_])) {
      ++at_;
      word_ = std::string(1, text_[start]);
      return code_ = static_cast<unsigned char>(text_[start]);
    }
    while (at_ < text_.size() && is_word_char(text_[at_])) ++at_;
    word_ = std::string(text_.substr(start, at_ - start));
    return code_ = kWord;
  }
  int code() const { return code_; }
  const std::string& word() const { return word_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int code_ = kOedEnd;
  std::string word_;
};

// A decimal number as the file gives it; anything else reads as 0.
int decimal_value(const std::string& text) {
  // The cap is tested after each digit, so the product never outgrows long long. "12" gives 12,
  // "1x" gives 0 and "9999999999" gives 2147483647.
  long long value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return 0;
    value = value * 10 + (ch - '0');
    if (value > 0x7fffffff) return 0x7fffffff;
  }
  return static_cast<int>(value);
}

// The digits of a number token read in the radix a vector's radix letter names; a digit
// outside the radix ends the number. Letters other than h, o and b read decimal.
unsigned long long radix_value(const std::string& digits, char radix) {
  unsigned base = 10;
  const char r = static_cast<char>(std::tolower(static_cast<unsigned char>(radix)));
  if (r == 'h') base = 16;
  if (r == 'o') base = 8;
  if (r == 'b') base = 2;
  // "101" gives 5 with b, and "19" gives 1 with o because the 9 stops it. A value too large for
  // the type wraps around.
  unsigned long long value = 0;
  for (const char ch : digits) {
    const unsigned digit = static_cast<unsigned>(ch - '0');
    if (digit >= base) break;
    value = value * base + digit;
  }
  return value;
}

// The translation of one property file.
class Translation {
 public:
  Translation(std::string_view oed, const std::function<const Declarations&()>& declarations,
              common::MessageReporter& messages)
      : scan_(oed), declarations_(declarations), messages_(messages) {}

  PropertyLines run() {
    scan_.next();
    while (scan_.code() != kOedEnd) {
      if (scan_.code() == kOedProperty) {
        property();
      } else if (scan_.code() == kOedDeclare) {
        declare();
      } else {
        // Tokens outside the two statements are dropped, such as the ";" that declare() leaves
        // behind for an unknown entry.
        scan_.next();
      }
    }
    // The result is moved out of the member, so run() serves one call per object.
    return std::move(out_);
  }

 private:
  // Reads past the current token, reporting it first when it is not the one expected.
  int expect(int code) {
    if (scan_.code() != code) {
      messages_.error(kOedFileError, "syntax error");
      common::out_printf("(%s)(%s)", scan_.previous().c_str(), scan_.text().c_str());
    }
    // Moves on even after a mismatch, so loops built on expect() still advance towards the end,
    // and the checked token can then be had from previous().
    return scan_.next();
  }
  int consume() { return scan_.next(); }
  void write(std::string_view text) { out_.text += text; }

  void property() {
    expect(kOedProperty);
    bool device_statement = false;
    if (scan_.code() == kOedCypress) {
      // Copied before consume(), which replaces the current text.
      const std::string word = scan_.text();
      consume();
      write("#$ " + word + " PROPERTY ");
    } else if (scan_.code() == kOedPhilips) {
      consume();
      write("#$ DEVICE ");
      out_.device_line_given = true;
      device_statement = true;
    } else {
      write("#$ PROPERTY ");
      if (scan_.code() == kOedXilinx) {
        consume();
      } else {
        expect(kOedIdentifier);
      }
      write(scan_.previous() + " ");
    }
    const int first = scan_.code();
    if (first != kOedEnd) {
      consume();
      write(scan_.previous());
      if (first == kOedIdentifier && !device_statement) write(" ");
    }
    // A ";" is copied like other tokens; only the next PROPERTY or DECLARE, or the end, closes the
    // statement.
    while (scan_.code() != kOedEnd && scan_.code() != kOedProperty && scan_.code() != kOedDeclare) {
      // This is the code of the token after the one being written, so blanks are placed by looking
      // ahead: "LOC = P12 ;" becomes "LOC = P12;" because ";" is neither identifier nor number. A
      // ".", "-" or ":" joins its successor without a blank, and a comma is always followed by
      // one.
      const int now = consume();
      const std::string& text = scan_.previous();
      write(text);
      const bool joins = text == "." || text == "-" || text == ":";
      if (text == "," || (!joins && (now == kOedIdentifier || now == kOedNumber))) write(" ");
    }
    write("\n");
  }

  void declare() {
    consume();
    // Both names are copied because later reads replace the scanner's texts.
    const std::string entity = scan_.text();
    if (scan_.code() != kOedEnd) consume();
    const std::string entry = scan_.text();
    if (scan_.code() != kOedEnd) consume();
    const DeclEntry* found = declarations().lookup(entity, entry);
    // -1 matches no known kind, so an entry that is not found is treated like one of another kind:
    // its tokens are skipped up to ";" and nothing is written.
    const int kind = found == nullptr ? -1 : found->kind;
    if (kind == kDeclCountedList || kind == kDeclPlainList || kind == kDeclVector) {
      write("#$ PROPERTY " + entity + " " + entry + " ");
      int count = 0;
      const std::string names = name_list(count);
      if (kind == kDeclVector) {
        vector_values(*found, names, count);
        return;
      }
      // The count stands before the names, so they are all collected first. "DECLARE E X : [a b];"
      // gives "#$ PROPERTY E X 2 a b " as a counted list, and the same without "2 " as a plain
      // one.
      if (kind == kDeclCountedList) write(std::to_string(count) + " ");
      write(names + "\n");
      expect(']');
      expect(';');
      return;
    }
    while (scan_.code() != kOedEnd && scan_.code() != ';') consume();
  }

  // ": [ name name ...": the names, each followed by one blank; stops at "]" or the end.
  std::string name_list(int& count) {
    expect(':');
    expect('[');
    expect(kOedIdentifier);
    std::string names = scan_.previous() + " ";
    count = 1;
    // The test for the end keeps a list without "]" from looping forever.
    while (scan_.code() != ']' && scan_.code() != kOedEnd) {
      expect(kOedIdentifier);
      names += scan_.previous() + " ";
      ++count;
    }
    return names;
  }

  void vector_values(const DeclEntry& entry, const std::string& names, int count) {
    if (count != entry.value) messages_.warning(kDeclareVariableCount, entry.name);
    write("[" + names + "]");
    expect(']');
    // A radix letter stays in force for the following numbers until another quoted letter replaces
    // it.
    char radix = 'd';
    while (scan_.code() != ';' && scan_.code() != kOedEnd) {
      if (scan_.code() == '\'') {
        // Takes the opening quote, the letter and the closing quote, with the end of the text
        // possible after each. After 'b' the number 101 is read as 5.
        consume();
        if (scan_.code() == kOedEnd) break;
        consume();
        if (!scan_.previous().empty()) radix = scan_.previous()[0];
        if (scan_.code() != kOedEnd) consume();
      } else if (scan_.code() == kOedNumber) {
        consume();
        // Numbers are written in hexadecimal whatever their radix, so decimal 255 becomes ff. A
        // 64-bit value needs at most 16 digits.
        char hex[32];
        std::snprintf(hex, sizeof hex, "%llx", radix_value(scan_.previous(), radix));
        write(hex);
      } else {
        consume();
        write(scan_.previous());
      }
    }
    if (scan_.code() == ';') consume();
    write("\n");
  }

  // The pointer is kept after the first request, so the table behind it must stay in place until
  // run() returns.
  const Declarations& declarations() {
    if (table_ == nullptr) table_ = &declarations_();
    return *table_;
  }

  OedScanner scan_;
  // Only a reference is held; the caller's function has to outlive this object.
  const std::function<const Declarations&()>& declarations_;
  const Declarations* table_ = nullptr;
  common::MessageReporter& messages_;
  PropertyLines out_;
};

}  // namespace

int OedScanner::next() {
  // At the end the current text becomes empty while the previous one still holds the last token,
  // which property() has yet to write.
  text_before_ = std::move(text_now_);
  text_now_.clear();
  while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
  if (at_ >= text_.size() || text_[at_] == kEndOfText) return code_ = kOedEnd;
  const std::size_t start = at_;
  if (!is_word_char(text_[at_])) {
    ++at_;
    text_now_ = std::string(1, text_[start]);
    return code_ = static_cast<unsigned char>(text_[start]);
  }
  while (at_ < text_.size() && is_word_char(text_[at_])) ++at_;
  text_now_ = std::string(text_.substr(start, at_ - start));
  // Only a token made up of digits is a number; "12AB" is an identifier, so vector_values() copies
  // it unchanged.
  if (common::is_all_digits(text_now_)) return code_ = kOedNumber;
  for (const Keyword& keyword : kKeywords) {
    if (common::equal_ignoring_case(text_now_, keyword.text)) return code_ = keyword.code;
  }
  return code_ = kOedIdentifier;
}

// "E : A 1, V 3 8;" gives entity E with entry A of kind 1 and entry V of kind 3 with value 8. The
// separators may be any token, but only ";" closes the entity.
Declarations Declarations::parse(std::string_view text) {
  Declarations table;
  DeclTokens tokens(text);
  while (table.entities_.size() < kMaxEntities) {
    if (tokens.next() == kOedEnd) break;
    DeclEntity entity{tokens.word(), {}};
    // The result needs no test: at the end of the text the first next() in the loop reports the
    // end again.
    tokens.next();  // the separator after the entity name
    bool complete = false;
    while (!complete) {
      DeclEntry entry;
      if (tokens.next() == kOedEnd) break;
      entry.name = tokens.word();
      if (tokens.next() == kOedEnd) break;
      entry.kind = decimal_value(tokens.word());
      if (entry.kind == kDeclVector) {
        if (tokens.next() == kOedEnd) break;
        entry.value = decimal_value(tokens.word());
      }
      // Stored before the separator is read, so a last entry is kept even when the file ends
      // without its ";".
      entity.entries.push_back(std::move(entry));
      if (tokens.next() == kOedEnd) break;
      complete = tokens.word() == ";";
    }
    table.entities_.push_back(std::move(entity));
    if (!complete) break;  // the file ended inside the entity
  }
  return table;
}

// When an entity lacks the entry, later entities of the same name are searched too. The result
// points into the table and is valid only as long as the table is unchanged.
const DeclEntry* Declarations::lookup(std::string_view entity, std::string_view entry) const {
  for (const DeclEntity& e : entities_) {
    if (e.name != entity) continue;
    for (const DeclEntry& d : e.entries) {
      if (d.name == entry) return &d;
    }
  }
  return nullptr;
}

std::string declarations_dir(const std::string& shared_dir) {
  if (!shared_dir.empty()) return shared_dir;
  // No shared-files directory given (the console compiler): the directory this library
  // was loaded from, where the parser looks too.
  std::string dir = platform::directory_of_address(reinterpret_cast<const void*>(&declarations_dir));
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir;
}

Declarations read_declarations(const std::string& shared_dir, common::MessageReporter& messages) {
  const std::string path = common::make_out_name(declarations_dir(shared_dir), "declare", ".def");
  // Binary mode delivers the bytes unchanged; DeclTokens itself skips carriage returns as blanks
  // and stops at ^Z.
  std::ifstream in(path, std::ios::binary);
  if (!in) messages.fatal(kCouldNotOpen, path);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return Declarations::parse(text);
}

PropertyLines translate_properties(std::string_view oed,
                                   const std::function<const Declarations&()>& declarations,
                                   common::MessageReporter& messages) {
  return Translation(oed, declarations, messages).run();
}

}  // namespace drom::output
