#pragma once
// The kit's message table: numbers and texts together.
#include <string>
#include <string_view>

namespace drom::fitkit {

struct KitMessage {
  int code;
  const char* text;
  const char* second_text;  // printed after the first with an empty argument, or null
  bool ignores_argument;
};

// The entry of `code`, or null for a code outside the table (the fatal default).
const KitMessage* FindKitMessage(int code);

// The text with `argument` in place of its one %s.
std::string FormatKitMessage(std::string_view text, std::string_view argument);

}  // namespace drom::fitkit
