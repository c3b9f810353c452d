// Broken and hostile PLA files: each gives its fatal text (never a crash, a hang or a huge
// allocation), or reads on with a warning.
#include <gtest/gtest.h>

#include "fitters/minimizer/espresso/pla_summary.hpp"
#include "fitters/minimizer/espresso/tests/pla_test_util.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::espresso {
namespace pla_hostile_test {

using pla_test::RunFixture;
using test_support::numbered;

const std::string kSilly = "cube size is silly, error in .i/.o or .mv";

struct FatalCase {
  const char* name;
  std::string text;
  std::string fatal;
};

TEST(PlaHostile, FatalTexts) {
  const std::string long_word(300, 'a');
  const std::vector<FatalCase> cases{
      {"huge .i", ".i 100000000\n.o 1\n", kSilly},
      {"huge .o", ".i 2\n.o 2000000000\n", kSilly},
      {"overflowing .o", ".i 2\n.o 99999999999999999999\n", kSilly},
      {"negative .i", ".i -1\n.o 1\n", kSilly},
      {"negative .o", ".i 2\n.o -3\n", kSilly},
      {"parts past one set", ".i 16000\n.o 1000\n", kSilly},
      {"huge .mv count", ".mv 2000000000 0\n", kSilly},
      {"huge .mv sizes", ".mv 3 1 100000 100000\n", kSilly},
      {"negative huge .mv size", ".mv 2 0 -2000000000 1\n", kSilly},
      {"unreadable .i", ".i x\n", "error reading .i"},
      {".o first", ".o 2\n", ".o cannot appear before .i"},
      {"unreadable .o", ".i 2\n.o y\n", "error reading .o"},
      {".i then .mv", ".i 2\n.mv 3 1 2\n", "cannot mix .i and .mv"},
      {"unreadable .mv", ".mv 3 z\n", "error reading .mv"},
      {"short .mv", ".mv 3 1 4", "error reading .mv"},
      {"negative binary count", ".mv 3 -1 2 2\n", "num_binary_vars (second field of .mv) cannot be negative"},
      {"binary count too big", ".mv 2 3\n",
       "num_vars (1st field of .mv) must exceed num_binary_vars (2nd field of .mv)"},
      {"unknown .type", ".i 1\n.o 1\n.type q\n", "unknown type in .type command"},
      {".ilb first", ".ilb a b\n", "PLA size must be declared before .ilb or .ob"},
      {".ob first", ".ob a b\n", "PLA size must be declared before .ilb or .ob"},
      {".label first", ".label var=0 a\n", "PLA size must be declared before .label"},
      {".label bad var", ".i 1\n.o 1\n.label vr=0 a b\n", "Error reading labels"},
      {".label var out of range", ".i 1\n.o 1\n.label var=7 a b\n", "Error reading labels"},
      {".phase first", ".phase 1\n", "PLA size must be declared before .phase"},
      {".phase letters", ".i 1\n.o 2\n.phase 1x\n", "only 0 or 1 allowed in phase description"},
      {".pair unreadable", ".i 2\n.o 1\n.pair x\n", "syntax error in .pair"},
      {".pair unknown name", ".i 2\n.o 1\n.ilb a b\n.pair 1 (a c)\n", "syntax error in .pair"},
      {".pair output", ".i 2\n.o 1\n.ilb a b\n.ob z\n.pair 1 (a z)\n", "syntax error in .pair"},
      {".pair huge count", ".i 2\n.o 1\n.pair 2000000000 (0 1)\n", "syntax error in .pair"},
      {".pair past the input", ".i 2\n.o 1\n.pair 3 (0 1)\n", "syntax error in .pair"},
      {".symbolic unknown", ".i 2\n.o 1\n.ilb a b\n.symbolic a q ; ;\n", "error reading .symbolic"},
      {".symbolic unended", ".i 2\n.o 1\n.symbolic 0 1", "error reading .symbolic"},
      {".symbolic-output unknown", ".i 2\n.o 1\n.ob z\n.symbolic-output y ; ;\n",
       "error reading .symbolic-output"},
      {".symbolic-output range", ".i 2\n.o 2\n.symbolic-output 0 5 ; ;\n11 11\n",
       "symbolic-output index out of range"},
      {".symbolic output var", ".i 2\n.o 2\n.symbolic 1 2 ; ;\n11 11\n",
       ".symbolic requires binary variables"},
      {"long keyword", "." + long_word + "\n", "word too long (more than 255 characters) in line 1"},
      {"long label", ".i 1\n.o 1\n.ilb " + long_word + "\n",
       "word too long (more than 255 characters) in line 3"},
      {"long mv value", ".mv 2 0 -4 1\n" + long_word + " 1\n",
       "word too long (more than 255 characters) in line 2"},
      {"label past the size", ".mv 2 0 -2 1\nA 1\nB 1\nC 1\n",
       "declared size of variable 0 (counting from variable 0) is too small"},
      // Found by the fuzzer: the next state reads the present state's labels, and a third
      // label had no part in a next state of two values (a read past the cube).
      {"kiss next state smaller than the present state", ".mv 4 1 -3 -2 1\n.kiss\n1 A A 1\n1 B A 1\n1 C C 1\n",
       "declared size of variable 2 (counting from variable 0) is too small"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f;
    EXPECT_EQ(f.fatal_of(c.text), c.fatal);
  }
}

struct WarningCase {
  const char* name;
  std::string text;
  int result;
  std::string err;
};

TEST(PlaHostile, WarningsAndOddInputReadOn) {
  const std::vector<WarningCase> cases{
      {"binary junk", std::string(".i 2\n.o 1\n\x01\xff\x80 1\n11 1\n", 21), 1,
       "(warning): input line #3 ignored\n"},
      {"nul bytes", std::string(".i 2\n.o 1\n1\0 1\n11 1\n", 20), 1, "(warning): input line #3 ignored\n"},
      {"cube cut by the end", ".i 3\n.o 2\n11", 1, "(warning): input line #3 ignored\n"},
      {"crlf lines", ".i 2\r\n.o 1\r\n11 1\r\n0- 1\r\n.e\r\n", 1, ""},
      {"too many cube characters", ".i 2\n.o 1\n11 1 1 1\n", 1,
       "product term(s) span more than one line (warning only)\n(warning): input line #4 ignored\n"},
      {"sizes never declared", "11 1\n", -1, ""},
      {"extra .pair", ".i 2\n.o 1\n.pair 1 (0 1)\n.pair 1 (0 1)\n", 1,
       "extra .pair ignored\n(warning): input line #4 ignored\n"},
      {"zero outputs", ".i 2\n.o 0\n11\n", 1, ""},
      {"no parts at all", ".i 0\n.o 0\n1\n1\n", 1,
       "(warning): input line #3 ignored\n(warning): input line #4 ignored\n"},
      {"phase without outputs", ".mv 2 2\n.phase 1\n11\n", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFixture f;
    int result = 0;
    try {
      result = f.read(c.text);
    } catch (const EspressoFatal& e) {
      ADD_FAILURE() << "fatal: " << e.text();
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(f.err.str(), c.err);
  }
}

// A few short lines cannot ask for gigabytes: the space is capped and every cube line
// costs input.
TEST(PlaHostile, LargestSpaceReadsQuickly) {
  RunFixture f;
  std::string text = ".mv 2 0 -32000 2\n";
  for (int i = 0; i < 200; ++i) text += numbered("v", i) + " 10\n";
  ASSERT_EQ(f.read(text, pla_type::kF), 1);
  EXPECT_EQ(f.pla->F->count, 200);
  RunFixture over;
  EXPECT_EQ(over.fatal_of(".mv 2 0 -32736 1\n"), kSilly);
}

// The output phase is laid out again when pairs change the cube structure: the summary
// and the writers read it with the new structure (a fuzzer found them reading past it).
TEST(PlaHostile, PhaseOutlivesPairing) {
  {
    RunFixture f;
    ASSERT_EQ(f.read(".i 4\n.o 2\n.phase 10\n.pair 1 (0 1)\n11-- 10\n--11 01\n.e\n"), 1);
    EXPECT_NE(f.write(pla_type::kF).find("#.phase 10\n"), std::string::npos) << f.write(pla_type::kF);
    f.out.str("");
    pla_print_summary(f.run, *f.pla);
    EXPECT_NE(f.out.str().find("# phase is "), std::string::npos);
  }
  // The fuzzer's input: a count of pairs and no pairs.
  const std::string text(".i 7\012.o 2\012.ilb a\001\001 b c d\012.ob y \215.q r\012.\014\014.mv 4 1 -3 3 2\012.label var=2 p q r\012.phase 10\0121 RED 100 10\0120 GREEN 011 01\012- ANY00 1\014\014\014000000400000000000000\000;\012.pair 22", 156);
  RunFixture f;
  try {
    if (f.read(text, pla_type::kFDR) == 1) {
      pla_print_summary(f.run, *f.pla);
      for (int type : {pla_type::kF, pla_type::kFD, pla_type::kFR, pla_type::kFDR}) f.write(type);
    }
  } catch (const EspressoFatal&) {
  }
}

// Found by the fuzzer: ".pair 0" in a space without variables looked for the output
// variable in front of the first one.
TEST(PlaHostile, NoPairsInASpaceWithoutVariables) {
  const std::string text(".mv 0 00s\215.mv 0 00se\077\003$ T\003e\077\003$ T\376\377\377\377\003\012ob yx \012&#$  0 (c d)\0121 ; ;\012.pair 0\000\000\0000\0120\376\377\377\377-1  0-1 01i", 92);
  RunFixture f;
  try {
    f.read(text, pla_type::kFD, true, true);
  } catch (const EspressoFatal&) {
  }
  RunFixture g;
  ASSERT_EQ(g.read(".i 2\n.o 1\n.pair 0\n11 1\n.e\n"), 1);
  EXPECT_NE(g.write(pla_type::kF).find("11 1\n"), std::string::npos) << g.write(pla_type::kF);
}

// Found by the fuzzer: each symbolic-output group can make the ON-set four times larger,
// and the intersections of a few groups over the OFF-set grew without end; past the
// budget the mapping is refused with a message.
TEST(PlaHostile, SymbolicOutputGroupsThatGrowWithoutEndAreRefused) {
  // Six groups of the same two outputs, the fuzzer's input.
  const std::string text(".i 4\012.o 2\012.ilb ymbolic-output y z A2 A6 ;6 ;\012.symbolic-output y z ; ;\012\227ie\016\375\177\000 A6 ;6 ;\012.symbolic-output y z ; ;\012\227ie\016\375\177\000\000(c d)\0122--0 101\012-1- 01\012\012.symbolic-output y z ; ;\012\227ie\016\375\177\000\000\000(c d)\0121--0 10\012-11- 01\010\012\016\375\177\000 A6 ;6 ;\012.symbolic-output y z ; ;\012\227ie\0160 10\012-11- 01\0120000 1utput y z ; ;\012\227ie\016\375\177\000\000(c d)\0122--0 101\012-1- 01\012\012.symbolic-output y z ; ;\012\227ie\016\375\177\000\000\000(c d)\0121--0 10\012-11- 01\010\012\016\375\177\000 A6 ;6 ;\012.symbolic-output y z ; ;\0121\012.e\012", 405);
  RunFixture f;
  std::string fatal;
  try {
    f.read(text, pla_type::kFDR, false, false);
  } catch (const EspressoFatal& e) {
    fatal = e.text();
  }
  EXPECT_EQ(fatal, "symbolic-output too large: an intersection would test more than 16384 pairs of cubes");
  // Another of the fuzzer's: small intersections, but many of them.
  const std::string many(".i 8\012.o 2\012.ilb a b c m\035\000\000d\012.ob y z\012.symb A;\012.p1\000\000\000\000\000\000\000\002\012.syy zob y .3 ;\012.symbolic-output y z ; ;\012.pair0000  .i 0-1 03\012.o 1r\012110 10\012&a b D \001\00411#00\012111\012111 00\0121\012111 11100\012\0210-1 01\0121\01210111\012111 00-1 01\012111#00\012111\012111 00\0121\012111 11100\012\0120-1 0d)\0121--'11\012--1 \0120000:11\012.bolic '\000\000\000\000\000\000\000;\012.pair 213", 282);
  RunFixture g;
  fatal.clear();
  try {
    g.read(many, pla_type::kFDR, false, false);
  } catch (const EspressoFatal& e) {
    fatal = e.text();
  }
  EXPECT_EQ(fatal.rfind("symbolic-output too large: ", 0), 0u) << fatal;
}

}  // namespace pla_hostile_test
}  // namespace drom::espresso
