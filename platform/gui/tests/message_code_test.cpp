/*
 * Checks that a line opening with a bracketed code such as [0105da] yields that code, and that a
 * letter among the four digits or a missing bracket yields none.
 */
#include "platform/gui/message_code.hpp"

#include <gtest/gtest.h>

namespace drom::gui {
namespace message_code_test {

TEST(MessageCode, NumberedLinesGiveTheirCode) {
  struct Case {
    const char* line;
    const char* code;  // null: not a numbered line
  } cases[] = {
      {"[0105da] unexpected symbol", "0105da"},
      {"[1000sk] internal error", "1000sk"},
      {"Module: parser", nullptr},
      {"[abcdda] text", nullptr},
      {"[01a5da] text", nullptr},
      {"[0105da text", nullptr},
      {"[0105", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto code = numbered_message_code(c.line);
    // The "-" replaces an absent code, so the comparison fails with the line shown instead of
    // throwing.
    if (c.code == nullptr)
      EXPECT_FALSE(code.has_value()) << c.line;
    else
      EXPECT_EQ(code.value_or("-"), c.code) << c.line;
  }
}

}  // namespace message_code_test
}  // namespace drom::gui
