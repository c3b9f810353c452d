#pragma once
// Token codes and tokens of the DROM language.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace drom::parser {

// Codes 0 to 79 are the entries of the keyword and operator table; the rest are the
// lexer's word classes and the markers that rule rows and generated sequences use.
enum TokenCode : std::uint8_t {
  kNot = 0,              // "!"
  kDoubleQuote = 1,      // the double quote
  kOr = 2,               // "#"
  kXor = 3,              // "$"
  kAnd = 4,              // "&"
  kCompare = 5,          // "=="
  kQuote = 6,            // "'"
  kLParen = 7,           // "("
  kRParen = 8,           // ")"
  kComma = 9,            // ","
  kDot = 10,             // "."
  kDemorgan = 11,        // "demorgan"
  kDotTvax = 12,         // ".tvax"
  kDotEsq = 13,          // ".esq"
  kDotFdel = 14,         // ".fdel"
  kDotFeedback = 15,     // ".feedback"
  kDotFini = 16,         // ".fini"
  kDotNsq = 17,          // ".nsq"
  kDotOdel = 18,         // ".odel"
  kDotOf = 19,           // ".of"
  kDotPend = 20,         // ".pend"
  kDotXend = 21,         // ".xend"
  kColon = 22,           // ":"
  kSemicolon = 23,       // ";"
  kAssign = 24,          // "="
  kGreater = 25,         // ">"
  kLBracket = 26,        // "["
  kRBracket = 27,        // "]"
  kAppend = 28,          // "append"
  kAssembly = 29,        // "assembly"
  kAssy = 30,            // "assy"
  kB = 31,               // "b"
  kCompany = 32,         // "company"
  kCondition = 33,       // "condition"
  kD = 34,               // "d"
  kDate = 35,            // "date"
  kDefault = 36,         // "default"
  kDeclare = 37,         // "declare"
  kProperty = 38,        // "property"
  kDesigner = 39,        // "designer"
  kDevice = 40,          // "device"
  kExit = 41,            // "exit"
  kExtern = 42,          // "extern"
  kField = 43,           // "field"
  kFld = 44,             // "fld"
  kFormat = 45,          // "format"
  kFunction = 46,        // "function"
  kGlobal = 47,          // "global"
  kGroup = 48,           // "group"
  kGrp = 49,             // "grp"
  kH = 50,               // "h"
  kIf = 51,              // "if"
  kInitTo = 52,          // "init_to"
  kLoc = 53,             // "loc"
  kLocation = 54,        // "location"
  kMin = 55,             // "min"
  kMsg = 56,             // "msg"
  kName = 57,            // "name"
  kNext = 58,            // "next"
  kNextBlank = 59,       // "next "
  kNode = 60,            // "node"
  kO = 61,               // "o"
  kOut = 62,             // "out"
  kPartno = 63,          // "partno"
  kPin = 64,             // "pin"
  kPinnode = 65,         // "pinnode"
  kPresent = 66,         // "present"
  kRev = 67,             // "rev"
  kRegisterSelect = 68,  // "register_select"
  kRevision = 69,        // "revision"
  kSequence = 70,        // "sequence"
  kSequenced = 71,       // "sequenced"
  kSequencejk = 72,      // "sequencejk"
  kSequencers = 73,      // "sequencers"
  kSequencet = 74,       // "sequencet"
  kTable = 75,           // "table"
  kTroff = 76,           // "troff"
  kTron = 77,            // "tron"
  kLBrace = 78,          // "{"
  kRBrace = 79,          // "}"
  kWord = 81,            // word ending in a letter or "_" (identifier or keyword before lookup)
  kDigits = 82,          // word of digits only
  kIndexedWord = 83,     // word ending in a digit (an indexed name such as A3)
  kInvalidWord = 85,     // word that is neither
  kOperatorChar = 86,    // operator character before lookup
  kAnyToken = 90,        // in a rule row: any token except end of file
  kNumber = 93,          // number; a row expecting it also accepts 81, 82 and 83
  kExtension = 94,       // extension of the preceding name
  kText = 95,            // text up to a delimiter (header item values)
  kRangeFirst = 96,      // range list markers: first bound, second bound, single value
  kRangeSecond = 97,
  kRangeSingle = 98,
  kEndOfFile = 102,
  kNoToken = 103,  // in a rule row: no token
};

// Token flags.
inline constexpr std::uint8_t kTokenNegated = 0x01;  // pol
inline constexpr std::uint8_t kTokenSymbol = 0x02;   // sym: `symbol` names a symbol record
inline constexpr std::uint8_t kTokenOwn = 0x08;      // own
inline constexpr std::uint8_t kTokenNumber = 0x10;   // num: `number` holds the value

// A number literal: its value and its don't-care mask, 32 bits each.
struct NumberValue {
  std::uint32_t value = 0;
  std::uint32_t dont_care = 0;
};

struct Token {
  std::uint8_t code = kNoToken;
  std::uint8_t flags = 0;
  std::string text;    // the token's text (a keyword's table text after lookup)
  NumberValue number;  // with kTokenNumber
  int symbol = -1;     // with kTokenSymbol: index of the symbol record
};

using TokenList = std::deque<Token>;

// The keyword and operator table text of a code 0..79, or "keyword or operator".
const char* token_code_text(int code);

// The code of a keyword or operator text (exact, lower case) in the keyword and operator
// table, or -1.
int keyword_code(std::string_view text);
// The code of an operator text ("!", "==", ...) in the punctuation table, or -1.
int punctuation_code(std::string_view text);
// Keyword lookup of a fetched token: a word (81) of two characters or more is lower-cased
// and looked up in the keyword table, an operator (86) in the punctuation table; a hit
// replaces code and text by the table's. Single letters are never keywords; other
// tokens stay as they are.
void look_up_token(Token& token);

}  // namespace drom::parser
