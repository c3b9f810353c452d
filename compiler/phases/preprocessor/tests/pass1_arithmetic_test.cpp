// Brace arithmetic: every operator, precedence, wrap-around, logarithms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/phases/preprocessor/tests/pass1_harness.hpp"

namespace drom::preprocessor {
namespace pass1_arithmetic_test {

using pass1_testing::run_pass1_on;

struct ValueCase {
  const char* expression;
  const char* value;
};

TEST(Pass1Arithmetic, BraceValues) {
  const std::vector<ValueCase> cases = {
      {"2**3*2", "16"},
      {"7/2", "3"},
      {"7%-2", "1"},
      {"(-7)/2", "-3"},
      {"(0-7)%2", "-1"},
      {"7 - -2", "9"},
      {"1 != 2", "1"},
      {"2 == 2", "1"},
      {"3 > 4", "0"},
      {"3 < 4", "1"},
      {"4 >= 4", "1"},
      {"5 <= 4", "0"},
      {"1 < 2 == 1", "1"},
      {"1+2*3", "7"},
      {"(1+2)*3", "9"},
      {"10-2-3", "5"},
      {"100/10/5", "2"},
      {"1+(2*(3+4))", "15"},
      {" 1 +\t2 ", "3"},
      {"007", "7"},
      {"2**0", "1"},
      {"2**(0-3)", "1"},
      {"3**4", "81"},
      {"2**31", "-2147483648"},
      {"2**32", "0"},
      // Square-and-multiply: a huge exponent is as quick as a small one.
      {"(0-1)**2147483647", "-1"},
      {"3**2147483647", "-1431655765"},
      {"2147483647+1", "-2147483648"},
      {"65536*65536", "0"},
      {"(0-2147483647-1)/(0-1)", "-2147483648"},
      {"(0-2147483647-1)%(0-1)", "0"},
      // The operators wrap; a number written is at most 2**31 - 1 (larger ones are refused,
      // pass1_errors_test.cpp).
      {"2147483647", "2147483647"},
      {"00000000000000002147483647", "2147483647"},
      {"LOG2(8)", "3"},
      {"LOG2(9)", "4"},
      {"log2(1)", "0"},
      {"LOG2(0)", "0"},
      {"LOG16(256)", "2"},
      {"LOG(1000)", "3"},
      // Only the fourth character chooses the base: LOG10 is base 16 like LOG16 and LOG1,
      // and any other character (LOG3, logic) base 10.
      {"LOG10(100)", "2"},
      {"LOG10(2000)", "3"},
      {"LOG1(16)", "1"},
      {"LOG3(27)", "2"},
      {"logic(1001)", "4"},
      {"LOG8(64)", "2"},
      {"LOG2(2147483647)", "31"},
      {"LOG16(2147483647)", "8"},
      {"LOG2(LOG2(256)+1)", "4"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.expression);
    const auto result = run_pass1_on(std::string("x{") + c.expression + "}y\n");
    EXPECT_EQ(result.printed, "");
    EXPECT_EQ(result.text, std::string("x") + c.value + "y\n");
  }
}

}  // namespace pass1_arithmetic_test
}  // namespace drom::preprocessor
