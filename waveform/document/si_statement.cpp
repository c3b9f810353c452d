/*
 * Tells statements apart by their first word, finds where they end and takes the values out of
 * them. The reader first calls ClassifyStatement, then uses SpansLines and FindTerminator to cut
 * one statement out of the text, and hands that piece to the function for its kind, such as
 * ParseBaseStatement or RepeatCount. Nothing is remembered between calls. A statement too
 * malformed to give a value throws Failure with the number to be shown, while an unknown word or
 * radix name is an ordinary result.
 */
#include "waveform/document/si_statement.hpp"

#include <array>
#include <cctype>
#include <utility>

#include "waveform/document/read_report.hpp"
#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {
namespace {

using K = StatementKind;

// Words are lower case because the keyword is lowered before the comparison. The size must match
// the list: a larger one would add entries with an empty word and the kind HeaderItem, and these
// would match text that starts with no keyword.
constexpr std::array<std::pair<std::string_view, StatementKind>, 42> kKeywords{{
    {"name", K::HeaderItem},     {"partno", K::HeaderItem},
    {"rev", K::HeaderItem},      {"revision", K::HeaderItem},
    {"date", K::HeaderItem},     {"designer", K::HeaderItem},
    {"company", K::HeaderItem},  {"assy", K::HeaderItem},
    {"assembly", K::HeaderItem}, {"location", K::HeaderItem},
    {"loc", K::HeaderItem},      {"device", K::HeaderItem},
    {"base", K::Base},           {"order", K::Order},
    {"vectors", K::Vectors},     {"msg", K::Msg},
    {"repeat", K::Repeat},       {"field", K::Field},
    {"fld", K::Field},           {"for", K::Control},
    {"endf", K::Control},        {"while", K::Control},
    {"endw", K::Control},        {"if", K::Control},
    {"else", K::Control},        {"endif", K::Control},
    {"do", K::Control},          {"until", K::Control},
    {"macro", K::Control},       {"mend", K::Control},
    {"call", K::Control},        {"var", K::Control},
    {"set", K::Control},         {"comp", K::Control},
    {"out", K::Control},         {"format", K::Other},
    {"preload", K::Other},       {"exit", K::Other},
    {"stuckh", K::Other},        {"stuckl", K::Other},
    {"trace", K::Other},         {"simoff", K::Other},
}};

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

}  // namespace

Statement ClassifyStatement(std::string_view text) {
  Statement statement;
  if (!text.empty() && text.front() == '$') {
    statement.dollar = true;
    text.remove_prefix(1);
  }
  // The keyword ends only at a character that is no letter, digit or "_", so "repeat5" is one
  // unknown word and not a repeat.
  std::size_t end = 0;
  while (end < text.size() && is_word_char(text[end])) ++end;
  statement.keyword = ToLower(text.substr(0, end));
  if (statement.keyword == "simon") {
    statement.kind = K::Other;
    return statement;
  }
  for (const auto& [word, kind] : kKeywords)
    if (statement.keyword == word) statement.kind = kind;
  return statement;
}

bool SpansLines(const Statement& statement) {
  // PRELOAD is tested by its word because it shares the kind Other with statements that do not go
  // on over lines.
  return statement.kind == K::Msg || statement.kind == K::Field || statement.keyword == "preload";
}

std::string& HeaderItem(Document& doc, std::string_view keyword) {
  if (keyword == "name") return doc.sProjName;
  if (keyword == "partno") return doc.sPartNo;
  if (keyword == "rev" || keyword == "revision") return doc.sRevision;
  if (keyword == "date") return doc.sDate;
  if (keyword == "designer") return doc.sDesigner;
  if (keyword == "company") return doc.sCompany;
  if (keyword == "assy" || keyword == "assembly") return doc.sAssembly;
  if (keyword == "loc" || keyword == "location") return doc.sLocation;
  // Every word not matched above ends here, so a new header item in kKeywords needs its own branch
  // or it would overwrite sDevice.
  return doc.sDevice;
}

std::size_t FindTerminator(std::string_view text, std::size_t from) {
  // The scan takes `from` to be outside quotes and comments. In `MSG "a;b"; x` the ";" at 6 is
  // quoted and the result is 9.
  bool quoted = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && text.compare(i, 2, "/*") == 0) {
      const std::size_t close = text.find("*/", i + 2);
      // An open comment hides the rest of the text, so the caller has to add further lines before
      // a ";" can count.
      if (close == std::string_view::npos) return std::string_view::npos;
      i = close + 1;
    } else if (!quoted && c == ';') {
      return i;
    }
  }
  return std::string_view::npos;
}

std::string TrimControlChars(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // Blanks go first and are not trimmed again, so a tab, a blank and "A" give " A". control_lead
  // in the reader repeats these steps and must change with them.
  std::string_view trimmed = line.substr(first, line.find_last_not_of(' ') - first + 1);
  while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) < 32) trimmed.remove_prefix(1);
  return std::string(trimmed);
}

int RadixFromName(std::string_view name) {
  const std::string lower = ToLower(name);
  if (lower == "octal") return 8;
  if (lower == "decimal") return 10;
  if (lower == "hex") return 16;
  if (lower == "binary") return 2;
  return 0;
}

int ParseBaseStatement(std::string_view statement) {
  const std::size_t colon = statement.find(':');
  // "Base: hex;" looks up "hex" and gives 16. Without a colon "base hex;" looks up "base hex" and
  // gives 0, which the reader reports as an invalid Base.
  const std::string_view after = colon == std::string_view::npos ? statement : statement.substr(colon + 1);
  const std::size_t semicolon = after.find(';');
  if (semicolon == std::string_view::npos)
    throw Failure(kErrInvalidArgument, "a Base statement without \";\"");
  return RadixFromName(TrimBlanks(after.substr(0, semicolon)));
}

std::string MessageText(std::string_view statement) {
  const std::size_t first = statement.find('"');
  // Without a first quote the second search is skipped, and both cases end in the same Failure.
  const std::size_t second = first == std::string_view::npos ? first : statement.find('"', first + 1);
  if (second == std::string_view::npos) throw Failure(kErrInvalidArgument, "a message without its quotes");
  // In `$MSG "ab";` the quotes stand at 5 and 8, so 8 - 5 - 1 = 2 characters are taken. Two
  // adjacent quotes give an empty text and no Failure.
  return std::string(statement.substr(first + 1, second - first - 1));
}

bool IsPlainMessage(std::string_view statement) {
  std::string_view text = TrimBlanks(statement);
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  if (!StartsWithNoCase(text, "msg")) return false;
  text = TrimBlanks(text.substr(3));
  // The shortest text that can pass is two quotes and a ";". Anything but blanks between the
  // closing quote and the ";" makes the message not plain, and the reader then stores the
  // statement as written beside its text.
  if (text.size() < 3 || text.front() != '"') return false;
  const std::size_t close = text.find('"', 1);
  return close != std::string_view::npos && TrimBlanks(text.substr(close + 1)) == ";";
}

int RepeatCount(std::string_view statement) {
  std::string_view text = TrimBlanks(statement);
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  // Drops six characters without comparing them, so the caller must have classified the statement
  // as a repeat.
  text.remove_prefix(std::min<std::size_t>(6, text.size()));  // "repeat"
  const std::size_t semicolon = text.find(';');
  if (semicolon == std::string_view::npos)
    throw Failure(kErrInvalidArgument, "a REPEAT statement without \";\"");
  const std::string_view digits = TrimBlanks(text.substr(0, semicolon));
  if (digits.empty() || !IsDigitString(digits))
    throw Failure(kErrNotANumber, "the repeat count " + std::string(digits) + " is not a number");
  long count = 0;
  for (char c : digits) {
    count = count * 10 + (c - '0');
    // Testing after each digit stops a long number before it can overflow. A count of 0 is
    // returned as it is; the vectors section raises it to 1.
    if (count > kMaxVectors)
      throw Failure(kErrTooLarge, "the repeat count " + std::string(digits) + " is too large");
  }
  return static_cast<int>(count);
}

}  // namespace drom::wavedoc
