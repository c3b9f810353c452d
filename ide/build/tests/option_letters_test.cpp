/*
 * Checks the option strings of the compiler, the simulator and the VHDL step by reading each into
 * a choice and writing it back. The written form has a fixed order and fills in defaults, so it
 * often differs from the stored one while meaning the same settings. Letters that are not known
 * are dropped without an error. The last test covers the arrows and number boxes that change the
 * VHDL values.
 */
#include "ide/build/option_letters.hpp"

#include <gtest/gtest.h>

namespace drom::ide {
namespace option_letters_test {

TEST(CompilerOptions, StringToFlagsToString) {
  // The level is always written, as m0 when none was read, so level_given is what tells a stored
  // level from the default. "m7" and "mq" count as no level, and in "m2m" the second m has no
  // digit and leaves the 2 standing. A z without a known second letter becomes "zq", and capitals
  // are ignored.
  struct Case {
    const char* stored;
    const char* written;
    bool level_given;
  } cases[] = {
      {"jasxlm4", "jxalm4s", true},
      {"jasxlbm4", "jxalbm4s", true},
      {"", "m0", false},
      {"kbkx", "m0kbkx", false},
      {"z", "zqm0", false},
      {"zy", "zqm0", false},
      {"zxzq", "zxzqm0", false},
      {"J", "m0", false},
      {"m", "m0", false},
      {"mq", "m0", false},
      {"m7", "m0", false},
      {"m2m", "m2", true},
      {"wogdn", "m0gdwon", false},
  };
  for (const Case& c : cases) {
    CompilerChoice choice;
    parse_compiler_options(choice, c.stored);
    EXPECT_EQ(build_compiler_options(choice), c.written) << c.stored;
    EXPECT_EQ(choice.level_given, c.level_given) << c.stored;
  }
  CompilerChoice kept;  // parsing never clears a flag
  parse_compiler_options(kept, "ja");
  parse_compiler_options(kept, "l");
  EXPECT_EQ(build_compiler_options(kept), "jalm0");
}

TEST(SimulatorOptions, StringToChoiceToString) {
  // The written order is l, j, d whatever the stored order was, so "jdl" comes back as "ljd".
  // Unknown letters such as n and w are skipped, and capitals do not count.
  struct Case {
    const char* stored;
    bool listing, append, display;
    const char* written;
  } cases[] = {
      {"dl", true, false, true, "ld"},  {"nlw", true, false, false, "l"}, {"", false, false, false, ""},
      {"LJD", false, false, false, ""}, {"jdl", true, true, true, "ljd"},
  };
  for (const Case& c : cases) {
    const SimulatorChoice choice = parse_simulator_options(c.stored);
    EXPECT_EQ(choice.listing, c.listing) << c.stored;
    EXPECT_EQ(choice.append, c.append) << c.stored;
    EXPECT_EQ(choice.display, c.display) << c.stored;
    EXPECT_EQ(build_simulator_options(choice), c.written) << c.stored;
  }
}

TEST(VhdlOptions, StringToChoiceToString) {
  // Numbers missing or unreadable take the defaults p16, s8, z0 and x1. At most two digits are
  // read, so "-p100" becomes p10, and "-v7" is written as v1 while "-x7" keeps its 7.
  struct Case {
    const char* stored;
    const char* written;
  } cases[] = {
      {"-a", "-a-p16-s8-z0-x1"},
      {"-p8-s12", "-p8-s12-z0-x1"},
      {"-p100", "-p10-s8-z0-x1"},
      {"-v7", "-p16-s8-z0-v1-x1"},
      {"-x7", "-p16-s8-z0-x7"},
      {"-h-a", "-a-h-p16-s8-z0-x1"},
      {"-p", "-p16-s8-z0-x1"},
      {"-pq-s", "-p16-s8-z0-x1"},
      {"-z5-x2-g-j-c-r", "-j-c-r-p16-s8-z5-g-x2"},
      {"-z", "-p16-s8-z0-x1"},
  };
  for (const Case& c : cases) {
    VhdlChoice choice;
    parse_vhdl_options(choice, c.stored);
    EXPECT_EQ(build_vhdl_options(choice), c.written) << c.stored;
  }
}

TEST(VhdlOptions, SpinnersAndBoxes) {
  EXPECT_EQ(spin_count(2, false), 2);
  EXPECT_EQ(spin_count(16, false), 15);
  EXPECT_EQ(spin_count(98, true), 99);
  EXPECT_EQ(spin_count(99, true), 99);  // the reader takes two digits
  // The optimize arrows move along 0, 3 and 5 and stop at the ends; a value off that row, such as
  // 4, stays as it is.
  EXPECT_EQ(spin_optimize(0, true), 3);
  EXPECT_EQ(spin_optimize(3, true), 5);
  EXPECT_EQ(spin_optimize(5, true), 5);
  EXPECT_EQ(spin_optimize(5, false), 3);
  EXPECT_EQ(spin_optimize(4, true), 4);
  // A box counts only if its whole text is a number of at most two digits; otherwise the second
  // argument is returned, so "7x" gives 16 and not 7.
  EXPECT_EQ(box_number("12", 16), 12);
  EXPECT_EQ(box_number("abc", 16), 16);
  EXPECT_EQ(box_number("", 8), 8);
  EXPECT_EQ(box_number("100", 16), 16);
  EXPECT_EQ(box_number("7x", 16), 16);
}

}  // namespace option_letters_test
}  // namespace drom::ide
