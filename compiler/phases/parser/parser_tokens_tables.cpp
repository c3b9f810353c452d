/*
 * Maps the words and operators the lexer fetches to token codes, and codes back to their text. One
 * array holds the texts in code order; a copy sorted at compile time serves the keyword search,
 * and a short operator list is scanned for operator characters. look_up_token picks one of the two
 * searches by the token's class and rewrites the token on a hit. The tables are constant, so the
 * calls may come in any order.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "compiler/phases/parser/parser_tokens.hpp"

namespace drom::parser {
namespace {

// A text's position here is its code, so the order must match TokenCode entry by entry: "demorgan"
// stands at 11, which is kDemorgan. A text added in the middle shifts the codes of those after it.
constexpr std::array<const char*, 80> kCodeTexts = {
    "!",          "\"",         "#",
    "$",          "&",          "==",
    "'",          "(",          ")",
    ",",          ".",          "demorgan",
    ".tvax",      ".esq",       ".fdel",
    ".feedback",  ".fini",      ".nsq",
    ".odel",      ".of",        ".pend",
    ".xend",      ":",          ";",
    "=",          ">",          "[",
    "]",          "append",     "assembly",
    "assy",       "b",          "company",
    "condition",  "d",          "date",
    "default",    "declare",    "property",
    "designer",   "device",     "exit",
    "extern",     "field",      "fld",
    "format",     "function",   "global",
    "group",      "grp",        "h",
    "if",         "init_to",    "loc",
    "location",   "min",        "msg",
    "name",       "next",       "next ",
    "node",       "o",          "out",
    "partno",     "pin",        "pinnode",
    "present",    "rev",        "register_select",
    "revision",   "sequence",   "sequenced",
    "sequencejk", "sequencers", "sequencet",
    "table",      "troff",      "tron",
    "{",          "}",
};

struct TableEntry {
  std::string_view text;
  int code;
};

// The keyword and operator table sorted by text, for bisection.
constexpr std::array<TableEntry, 80> sorted_table() {
  std::array<TableEntry, 80> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = {kCodeTexts[i], static_cast<int>(i)};
  std::sort(table.begin(), table.end(),
            [](const TableEntry& a, const TableEntry& b) { return a.text < b.text; });
  return table;
}

constexpr std::array<TableEntry, 80> kSortedTable = sorted_table();

// The operators that a fetched operator character (or "==") may be, searched in order.
constexpr std::array<TableEntry, 19> kPunctuation = {{
    {"!", kNot},      {"\"", kDoubleQuote}, {"#", kOr},       {"$", kXor},      {"&", kAnd},
    {"'", kQuote},    {"(", kLParen},       {")", kRParen},   {",", kComma},    {".", kDot},
    {":", kColon},    {";", kSemicolon},    {"[", kLBracket}, {"]", kRBracket}, {"=", kAssign},
    {"==", kCompare}, {">", kGreater},      {"{", kLBrace},   {"}", kRBrace},
}};

}  // namespace

int keyword_code(std::string_view text) {
  const auto* it =
      std::lower_bound(kSortedTable.begin(), kSortedTable.end(), text,
                       [](const TableEntry& entry, std::string_view t) { return entry.text < t; });
  // The bisection stops at the first entry not less than the text, which may be another word or
  // the end: "nod" stops at "node" and gives -1.
  return it != kSortedTable.end() && it->text == text ? it->code : -1;
}

int punctuation_code(std::string_view text) {
  for (const TableEntry& entry : kPunctuation) {
    if (entry.text == text) return entry.code;
  }
  return -1;
}

void look_up_token(Token& token) {
  int code = -1;
  // Without the size test a variable named D would become the keyword "d", code 34.
  if (token.code == kWord && token.text.size() > 1) {
    std::string lower = token.text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    code = keyword_code(lower);
  } else if (token.code == kOperatorChar) {
    code = punctuation_code(token.text);
  }
  // A miss leaves the token with its original spelling, since only a copy was lower-cased.
  if (code < 0) return;
  token.code = static_cast<std::uint8_t>(code);
  token.text = kCodeTexts[static_cast<std::size_t>(code)];
}

const char* token_code_text(int code) {
  if (code >= 0 && code < static_cast<int>(kCodeTexts.size()))
    return kCodeTexts[static_cast<std::size_t>(code)];
  return "keyword or operator";
}

}  // namespace drom::parser
