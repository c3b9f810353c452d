// The fixed tables of the keyword module.
#include <array>
#include <string_view>

#include "ide/shell/keyword_table.hpp"

namespace drom::ide {
namespace {

// Two compile-time tables are handed out in two ways. default_keywords builds a new KeywordTable
// on each call, with its own copies of the words, so a caller can change its table without
// touching the defaults. non_edit_keys lends a reference to the constant array itself.
struct DefaultKeyword {
  std::string_view word;
  std::int32_t color;
};

// The size must match the list: a 49th row would not compile, and a missing one would leave an
// entry with an empty word and color 0. The rows are in ASCII order, which puts the $ words first.
constexpr std::array<DefaultKeyword, 48> kDefaultKeywords{{
    {"$DEFINE", kColorMagenta},      {"$ELSE", kColorMagenta},       {"$ENDIF", kColorMagenta},
    {"$IFDEF", kColorMagenta},       {"$IFNDEF", kColorMagenta},     {"$INCLUDE", kColorMagenta},
    {"$MACRO", kColorMagenta},       {"$MEND", kColorMagenta},       {"$REPEAT", kColorMagenta},
    {"$REPEND", kColorMagenta},      {"$UNDEF", kColorMagenta},      {"APPEND", kColorLightBlue},
    {"ASSEMBLY", kColorLightBlue},   {"ASSY", kColorLightBlue},      {"COMMENTS", kColorGreen},
    {"COMPANY", kColorLightBlue},    {"CONDITION", kColorLightBlue}, {"DATE", kColorLightBlue},
    {"DEFAULT", kColorLightBlue},    {"DESIGNER", kColorLightBlue},  {"DEVICE", kColorLightBlue},
    {"ELSE", kColorLightBlue},       {"FIELD", kColorLightBlue},     {"FLD", kColorLightBlue},
    {"FORMAT", kColorLightBlue},     {"FUNCTION", kColorLightBlue},  {"FUSE", kColorLightBlue},
    {"IF", kColorLightBlue},         {"JUMP", kColorLightBlue},      {"LOC", kColorLightBlue},
    {"LOCATION", kColorLightBlue},   {"MIN", kColorLightBlue},       {"NAME", kColorLightBlue},
    {"NEXT", kColorLightBlue},       {"NODE", kColorLightBlue},      {"OUT", kColorLightBlue},
    {"PARTNO", kColorLightBlue},     {"PIN", kColorLightBlue},       {"PINNODE", kColorLightBlue},
    {"PRESENT", kColorLightBlue},    {"REV", kColorLightBlue},       {"REVISION", kColorLightBlue},
    {"SEQUENCE", kColorLightBlue},   {"SEQUENCED", kColorLightBlue}, {"SEQUENCEJK", kColorLightBlue},
    {"SEQUENCERS", kColorLightBlue}, {"SEQUENCET", kColorLightBlue}, {"TABLE", kColorLightBlue},
}};

// Ascending and without duplicates; 46 is left out between 45 and 47. The count is repeated in the
// return type of non_edit_keys, so both change together.
constexpr std::array<int, 26> kNonEditKeys{1,  2,  3,  4,  12, 16, 17, 18, 19, 20, 27, 33, 34,
                                           35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 47, 144};

}  // namespace

KeywordTable default_keywords() {
  KeywordTable table;
  table.reserve(kDefaultKeywords.size());
  for (const DefaultKeyword& k : kDefaultKeywords) table.push_back({std::string(k.word), k.color});
  return table;
}

// The array has static storage, so the reference holds until the program ends.
const std::array<int, 26>& non_edit_keys() { return kNonEditKeys; }

}  // namespace drom::ide
