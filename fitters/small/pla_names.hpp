#pragma once
// The signal-name records of a PLA (".ilb", ".ob", "#$ PINS", "#$ NODES", "#$ FLIPFLOPS"):
// a name of at most 35 characters, an extension code, an X1/X2 number, a polarity mark,
// a pin or node number and a register type. Parsing a word such as "x.ar-:12" and writing
// a record back ("x.AR-:12").
#include <array>
#include <ostream>
#include <string>
#include <string_view>

namespace drom::small {

class Log;

inline constexpr std::size_t kSignalNameLength = 35;

// Extension codes: the role of a column ("x.AR" is the asynchronous reset of x).
namespace ext {
inline constexpr int kNone = 0;
inline constexpr int kOe = 1;
inline constexpr int kRe = 2;
inline constexpr int kPr = 3;
inline constexpr int kAr = 4;
inline constexpr int kAp = 5;
inline constexpr int kSr = 6;
inline constexpr int kSp = 7;
inline constexpr int kC = 8;
inline constexpr int kS = 9;
inline constexpr int kR = 10;
inline constexpr int kJ = 11;
inline constexpr int kK = 12;
inline constexpr int kD = 13;
inline constexpr int kT = 14;
inline constexpr int kQ = 15;
inline constexpr int kFc = 16;
inline constexpr int kL = 17;
inline constexpr int kLd = 18;
inline constexpr int kCe = 19;
inline constexpr int kLe = 20;
inline constexpr int kLh = 21;
inline constexpr int kPin = 22;
inline constexpr int kFb = 23;
inline constexpr int kReg = 24;
inline constexpr int kCp = 25;
inline constexpr int kX1 = 26;
inline constexpr int kX2 = 27;
inline constexpr int kState = 28;
inline constexpr int kAsync = 29;
inline constexpr int kSync = 30;
inline constexpr int kBlif = 31;
inline constexpr int kSet = 32;
inline constexpr int kClr = 33;
inline constexpr int kAset = 34;
inline constexpr int kAclr = 35;
inline constexpr int kCom = 36;
inline constexpr int kCount = 37;
}  // namespace ext

// The text of an extension code (".AR"); empty for 0 and for codes outside the table.
std::string_view ExtensionText(int code);

// Register types of "name:REG_D".
namespace reg {
inline constexpr int kNone = 0;
inline constexpr int kCom = 1;
inline constexpr int kD = 2;
inline constexpr int kT = 3;
inline constexpr int kSr = 4;
inline constexpr int kJk = 5;
inline constexpr int kG = 6;
inline constexpr int kL = 7;
}  // namespace reg

// "COM", "REG_D", ...; empty for 0 and unknown types.
std::string_view RegisterTypeName(int type);

struct NameRecord {
  std::string name;
  int ext = ext::kNone;
  int ext_number = 0;  // 1 for ".X1", 2 for ".X2"
  int polarity = 0;    // 0 none, 1 "-", 2 "+"
  int number = 0;      // pin or node number, 0 for none
  int on_count = 0;    // uses of an input in term rows, or rows in which an output is "1"
  int off_count = 0;   // rows in which an output is "0"
  int reg_type = reg::kNone;
  bool bad_number = false;  // a ":" followed by a digit but no whole pin number
};

// Parses one name word into a record. Notes go to the console: "'!' ignored in ", a name
// cut at 35 characters; a pin number that cannot be read (digits up to the end of the
// word, at most 1000000) goes to standard error with the word and marks the record.
NameRecord ParseNameRecord(std::string_view word, Log& log);

// The polarity mark text: "-", "+" or empty.
std::string_view PolarityText(int polarity);

}  // namespace drom::small
