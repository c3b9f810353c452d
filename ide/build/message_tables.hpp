#pragma once
// The numbered messages of every compiler and simulator library and of the pin
// back-annotation program, taken from their own message tables, so the explanation file
// is built from the texts the libraries print.
#include <string>
#include <vector>

namespace drom::ide {

struct ModuleMessage {
  int code = 0;
  std::string title;  // the table text without its trailing blanks and colon; may be empty
};

struct ModuleMessages {
  std::string letters;                  // the two letters that end the module's codes, e.g. "da"
  std::vector<ModuleMessage> messages;  // ascending codes; text 0 appears as code 1000
};

// Code given to a module's internal errors (they print text 0 with their own number from
// 1000 on; the lookup explains them all by the entry of the first code of their hundred).
inline constexpr int kInternalErrorCode = 1000;

// The modules in the order of the explanation file: dx, da, db, dm, dc, dk, sa, sk, ps.
std::vector<ModuleMessages> module_message_tables();

// A table text as a title: trailing blanks and one trailing colon dropped.
std::string message_title(const char* text);

}  // namespace drom::ide
