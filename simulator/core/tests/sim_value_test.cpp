/*
 * Checks the letter sim_value_letter gives for codes 0 to 9; 0, 1, 5, 8 and 9 read '?'.
 */
#include "simulator/core/sim_value.hpp"

#include <gtest/gtest.h>

#include <string>

namespace drom::sim {
namespace sim_value_test {

TEST(SimValue, LettersByCode) {
  std::string letters;
  for (std::uint8_t code = 0; code < 10; ++code) letters += sim_value_letter(code);
  EXPECT_EQ(letters, "??01C?XZ??");
}

}  // namespace sim_value_test
}  // namespace drom::sim
