/*
 * Joins the modules' message tables with the hand-written explanations into the bytes of the
 * explanation file. parse_authored_texts() turns one source file into records, and
 * build_error_file() matches them with the messages by code, in both directions. Neither stops at
 * the first mistake: both append to `problems`, so one run reports as much as possible and the
 * caller decides from that list whether the bytes may be used.
 */
#include "ide/build/error_file_builder.hpp"

#include <charconv>
#include <cstdio>
#include <set>

namespace drom::ide {

namespace {

// Keeps empty fields, so positions stay meaningful: "a", tab, tab, "b" gives three fields with an
// empty one in the middle. An empty line gives one empty field.
std::vector<std::string> split(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    if (end == std::string_view::npos) {
      fields.emplace_back(line.substr(start));
      return fields;
    }
    fields.emplace_back(line.substr(start, end - start));
    start = end + 1;
  }
}

// The reader takes the level up to the first full stop and the description from the
// first blank, so the level is one word without a full stop; no field may hold a line end
// or a character outside printable ASCII (the file is read in an 8-bit code page).
bool printable(const std::string& text) {
  // Bytes above 127 fail in either case: they are negative where char is signed and greater than
  // '~' where it is not.
  for (const char c : text)
    if (c < ' ' || c > '~') return false;
  return true;
}

std::string where(const std::string& source, int line) { return source + ":" + std::to_string(line) + ": "; }

}  // namespace

// Pads to four digits, so code 7 with the letters "ab" becomes "0007ab". The reader cuts the code
// at six characters, which calls for two letters.
std::string message_code_text(int code, const std::string& letters) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", code);
  return digits + letters;
}

// A line with a wrong field count or an invalid code is dropped. One with a bad level, text or
// character is reported but kept, so that build_error_file() does not also report its code as
// unexplained.
std::vector<AuthoredText> parse_authored_texts(std::string_view bytes, const std::string& source,
                                               std::vector<std::string>& problems) {
  std::vector<AuthoredText> texts;
  int number = 0;
  for (std::string line : split(bytes, '\n')) {
    // Counted before comments and empty lines are skipped, so the reported number matches the one
    // an editor shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string> fields = split(line, '\t');
    if (fields.size() != 4 && fields.size() != 5) {
      problems.push_back(where(source, number) +
                         "expected code, level, description, advice and an optional title");
      continue;
    }
    AuthoredText text;
    text.line = number;
    const std::string& code = fields[0];
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), text.code);
    // The whole field must be used up: "12x" stops at the "x" and is refused. The upper limit
    // keeps the code within four digits.
    if (error != std::errc() || end != code.data() + code.size() || text.code < 0 || text.code > 9999) {
      problems.push_back(where(source, number) + "invalid code \"" + code + "\"");
      continue;
    }
    text.level = fields[1];
    text.description = fields[2];
    text.advice = fields[3];
    if (fields.size() == 5) text.title = fields[4];
    if (text.level.empty() || text.level.find_first_of(". ") != std::string::npos)
      problems.push_back(where(source, number) + "the level must be one word without a full stop");
    if (text.description.empty() || text.advice.empty())
      problems.push_back(where(source, number) + "empty description or advice");
    for (const std::string& field : fields)
      if (!printable(field))
        problems.push_back(where(source, number) + "a character outside printable ASCII");
    texts.push_back(std::move(text));
  }
  return texts;
}

std::string build_error_file(const std::vector<ModuleMessages>& modules,
                             const std::map<std::string, std::vector<AuthoredText>>& authored,
                             std::vector<std::string>& problems) {
  std::string bytes;
  std::set<std::string> letters_seen;
  for (const ModuleMessages& module : modules) {
    letters_seen.insert(module.letters);
    // Static, so the reference below can bind to it or to the map's own vector without a copy. The
    // pointers in by_code point into that vector.
    static const std::vector<AuthoredText> kNone;
    const auto found = authored.find(module.letters);
    const std::vector<AuthoredText>& texts = found == authored.end() ? kNone : found->second;
    std::map<int, const AuthoredText*> by_code;
    for (const AuthoredText& text : texts) {
      const std::string code = message_code_text(text.code, module.letters);
      // emplace keeps the first of two explanations with the same code; the second is reported.
      if (!by_code.emplace(text.code, &text).second) problems.push_back(code + ": explained twice");
    }
    // Collects the module's codes, including those without an explanation, for the reverse check
    // after the loop.
    std::set<int> codes;
    for (const ModuleMessage& message : module.messages) {
      codes.insert(message.code);
      const std::string code = message_code_text(message.code, module.letters);
      const auto text = by_code.find(message.code);
      if (text == by_code.end()) {
        problems.push_back(code + ": \"" + message.title + "\" has no explanation");
        continue;
      }
      const AuthoredText& t = *text->second;
      if (!message.title.empty() && !t.title.empty())
        problems.push_back(code + ": a title is given, but the message table has one");
      // The message table's title takes precedence; the written one serves a message whose table
      // text is empty.
      const std::string& title = message.title.empty() ? t.title : message.title;
      if (title.empty())
        problems.push_back(code + ": the message table's text is blank and no title is given");
      // Code 12 of module "ab" begins "0012ab Title", then "Error. Text", then the advice.
      // parse_error_messages() depends on this layout: the title at position 7, a full stop after
      // the level and a blank before the description.
      bytes += code + " " + title + "\r\n";
      bytes += t.level + ". " + t.description + "\r\n";
      bytes += t.advice + "\r\n";
    }
    for (const AuthoredText& text : texts)
      if (codes.count(text.code) == 0)
        problems.push_back(message_code_text(text.code, module.letters) +
                           ": explained, but the module has no such message");
  }
  // Catches a set of explanations whose letters match no module; the loop above looks up just the
  // letters of known modules.
  for (const auto& [letters, texts] : authored)
    if (letters_seen.count(letters) == 0)
      problems.push_back(letters + ": explanations for a module that does not exist");
  return bytes;
}

}  // namespace drom::ide
