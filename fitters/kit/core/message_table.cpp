/*
 * Turns a message number and an argument into finished text without printing anything. A caller
 * first looks up the entry, reads its flags to decide which argument to pass and whether a second
 * text follows, then formats each text separately. Neither step needs a run or keeps state between
 * calls.
 */
#include "fitters/kit/core/message_table.hpp"

#include <array>

namespace drom::fitkit {
namespace {

// The numbers have gaps (2 and 13, for instance), so an entry is found by its code field and never
// by its index. Each text holds exactly one %s, because the formatter fills only one.
constexpr std::array kMessages{
    KitMessage{0, "Error -  %s\n", nullptr, false},
    KitMessage{1, "Error - Undefined command  ('Help' for help): %s\n", nullptr, false},
    KitMessage{3, "Error - Illegal command usage : %s\n", nullptr, false},
    KitMessage{4, "Error - File not found : %s\n", nullptr, false},
    KitMessage{5, "Error - Too many entities defined %s\n", nullptr, true},
    KitMessage{6, "Error - Entity type mismatch for requested function : %s\n", nullptr, false},
    KitMessage{7, "Error - Entity not found : %s\n", nullptr, false},
    KitMessage{8, "Error - Unknown parameter value : %s\n", nullptr, false},
    KitMessage{9, "Error - Memory Full (%s)\n", "Error - Please abort session - Results will be incorrect%s", false},
    KitMessage{10, "Error - Bad Index In DomList (%s)\n", nullptr, false},
    KitMessage{11, "Error - Bad Alias File (%s)\n", nullptr, false},
    KitMessage{12, "Internal Error (%s) - current result may be incorrect\n", nullptr, false},
    KitMessage{14, "Internal Warning (%s)\n", nullptr, false},
    KitMessage{16, "\nSomething wrong when opening logfile : %s\n", nullptr, false},
    KitMessage{18, "Overflow unsigned integer : %s\n", nullptr, false},
    KitMessage{19, "Not an unsigned integer : %s\n", nullptr, false},
    KitMessage{20, "Negative Index in : %s\n", nullptr, false},
    KitMessage{21, "Incorrect indices in : %s\n", nullptr, false},
    KitMessage{22, "ERROR : StrSafeCatPX (Str2 is NULL)%s\n", nullptr, false},
    KitMessage{23, "        Result may be incorrect%s\n", nullptr, false},
    KitMessage{24, "Name truncation in StrSafeCatTX : %s\n", nullptr, false},
    KitMessage{25, "ERROR : StrSafeCatTX (Str1 is NULL)%s\n", nullptr, false},
    KitMessage{26, "\nCan not Open File : %s !\n", nullptr, false},
    KitMessage{27, "\nCan not Close File : %s !\n", nullptr, false},
    KitMessage{28, "Error in format specification of message : %s\n", nullptr, false},
    KitMessage{30, "Error - Not a PLA file : %s\n", nullptr, false},
};

}  // namespace

// The pointer refers to the static table, so it stays valid and callers must not free it.
const KitMessage* FindKitMessage(int code) {
  for (const KitMessage& m : kMessages) {
    if (m.code == code) return &m;
  }
  return nullptr;
}

std::string FormatKitMessage(std::string_view text, std::string_view argument) {
  std::string out;
  // Only this first marker is replaced, and the argument goes in verbatim: a %s inside a file name
  // is not expanded.
  const std::size_t at = text.find("%s");
  if (at == std::string_view::npos) return std::string(text);
  out.append(text.substr(0, at));
  out.append(argument);
  // Skips the two characters of the marker; "Entity not found : %s\n" with "f1" ends as "f1" and
  // the newline.
  out.append(text.substr(at + 2));
  return out;
}

}  // namespace drom::fitkit
