/*
 * Parses strings of option letters and compares the five resulting switches with a table, chiefly
 * where one letter takes the letters after it.
 */
#include "compiler/phases/minimizer/minimizer_options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace drom::minimizer {
namespace minimizer_options_test {

TEST(MinimizerOptions, LettersAndTheLettersTheyTake) {
  struct Case {
    const char* letters;
    // The rows below fill these by position, so reordering them shifts the expected values without
    // a compile error.
    bool listing, q_form, per_expression, shared_terms, console;
  };
  // A letter taken by another no longer counts itself: in "ksr" k takes s and r still sets
  // per_expression, while in "lkrs" k takes r and per_expression stays off.
  const std::vector<Case> cases = {
      {"", false, false, false, false, false},
      {"lq", true, true, false, false, false},
      {"ks", false, false, false, true, false},
      {"r", false, false, true, false, false},
      {"ksr", false, false, true, true, false},
      // k takes r with it; s alone is ignored.
      {"lkrs", true, false, false, false, false},
      // v takes the next two letters; l stays off.
      {"vl", false, false, false, false, true},
      {"vlqr", false, false, true, false, true},
      {"zlq", false, true, false, false, false},
      {"k", false, false, false, false, false},
      {"lm3", true, false, false, false, false},
      {"kx", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // A failed expectation doesn't end the loop, so the trace tells which row it came from.
    SCOPED_TRACE(c.letters);
    const MinimizerOptions o = parse_minimizer_options(c.letters);
    EXPECT_EQ(o.listing, c.listing);
    EXPECT_EQ(o.q_form, c.q_form);
    EXPECT_EQ(o.per_expression, c.per_expression);
    EXPECT_EQ(o.shared_terms, c.shared_terms);
    EXPECT_EQ(o.console, c.console);
  }
}

}  // namespace minimizer_options_test
}  // namespace drom::minimizer
