// The PLA reader: keywords, types, the covers it builds and the warnings of odd lines.
#include <gtest/gtest.h>

#include "fitters/minimizer/espresso/tests/pla_test_util.hpp"

namespace drom::espresso {
namespace pla_read_test {

using pla_test::covers;
using pla_test::cube_texts;
using pla_test::RunFixture;

// The values are bit sets: f is 1, d is 2 and r is 4, so fdr is 7, and the c forms add 0x100, so
// fdrc is 0x107. A word must match the table as a whole: rf gives -1 although fr is known, and so
// does the empty word.
TEST(OutputTypeKeyword, TableEntries) {
  const std::vector<std::pair<const char*, int>> cases{
      {"f", 1},        {"r", 4},         {"d", 2},        {"fd", 3},     {"fr", 5},         {"dr", 6},
      {"fdr", 7},      {"fc", 0x101},    {"rc", 0x104},   {"dc", 0x102}, {"fdc", 0x103},    {"frc", 0x105},
      {"drc", 0x106},  {"fdrc", 0x107},  {"pleasure", 8}, {"eqn", 0x10}, {"eqntott", 0x10}, {"kiss", 0x80},
      {"cons", 0x100}, {"scons", 0x200}, {"-f", -1},      {"rf", -1},    {"", -1}};
  for (const auto& [word, type] : cases) EXPECT_EQ(output_type_from_keyword(word), type) << word;
}

TEST(PlaRead, KeywordsFillTheRecord) {
  RunFixture f;
  // The kFD argument is only the starting type; the .type fr line in the text overrides it.
  ASSERT_EQ(f.read(".i 3\n.o 2\n.ilb a b c\n.ob x y\n.p 2\n.type fr\n.phase 10\n"
                   "10- 10\n0-1 01\n.e\n",
                   pla_type::kFD),
            1);
  const auto& cs = f.run.ctx.cube;
  EXPECT_EQ(cs.num_binary_vars, 3);
  // The outputs together count as one variable, so three inputs and two outputs make four.
  EXPECT_EQ(cs.num_vars, 4);
  EXPECT_EQ(f.pla->pla_type, pla_type::kFR);
  // A binary variable v owns two parts, 2v for the complemented label and 2v+1 for the plain one.
  // Three inputs fill parts 0 to 5, so the outputs start at part 6.
  EXPECT_EQ(f.pla->label(0), "a.bar");
  EXPECT_EQ(f.pla->label(1), "a");
  EXPECT_EQ(f.pla->label(5), "c");
  EXPECT_EQ(f.pla->label(6), "x");
  EXPECT_EQ(f.pla->label(7), "y");
  ASSERT_TRUE(f.pla->has_phase());
  // The digits of .phase 10 go to the output parts in order: the 1 sets part 6 and the 0 leaves
  // part 7 clear.
  EXPECT_TRUE(cube::set_has_part(f.pla->phase.data(), 6));
  EXPECT_FALSE(cube::set_has_part(f.pla->phase.data(), 7));
}

// A label line that names fewer parts than declared leaves the rest without labels; the
// lines after it are read as what they are, not taken as names.
TEST(PlaRead, ShortLabelLinesStopAtTheirLineEnd) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 3\n.o 3\n.ilb a b\n.ob x\n.p 2\n10- 100\n0-1 011\n.e\n", pla_type::kFD), 1);
  // Part 3 is the plain part of the second input (2*1+1) and part 5 that of the third, which the
  // line didn't name.
  EXPECT_EQ(f.pla->label(3), "b");
  EXPECT_EQ(f.pla->label(5), "");
  EXPECT_EQ(f.pla->label(6), "x");
  EXPECT_EQ(f.pla->label(7), "");
  // Both cubes must arrive: had the short lists read on past their line ends, .p or the cube lines
  // would have been used up as names.
  EXPECT_EQ(f.pla->F->count, 2);
  EXPECT_NE(f.err.str().find("(warning): .ilb in line 3 names 2 of 3 inputs"), std::string::npos)
      << f.err.str();
  EXPECT_NE(f.err.str().find("(warning): .ob in line 4 names 1 of 3 parts"), std::string::npos)
      << f.err.str();
}

// The compiler wraps long name lists onto continuation lines that begin with blanks.
TEST(PlaRead, LabelListsGoOnOverContinuationLines) {
  RunFixture f;
  // Here .ilb goes on after blanks and .ob after a tab. The lines that end the lists, .ob and .p,
  // start in the first column.
  ASSERT_EQ(f.read(".i 3\n.o 3\n.ilb a\n      b\tc\n.ob x y\n\t z\n.p 1\n10- 100\n.e\n", pla_type::kFD), 1);
  EXPECT_EQ(f.pla->label(3), "b");
  EXPECT_EQ(f.pla->label(5), "c");
  EXPECT_EQ(f.pla->label(6), "x");
  EXPECT_EQ(f.pla->label(8), "z");
  EXPECT_EQ(f.pla->F->count, 1);
  EXPECT_EQ(f.err.str(), "");
}

TEST(PlaRead, MvLabelsAndSymbolicGroups) {
  RunFixture f;
  // In .mv 4 2 -3 2 there are two binary variables, then one of three values and one of two. The
  // negative size marks a variable whose values are words, numbered as they first appear: RED is 0
  // and GREEN is 1. At this point var=3 is the output variable.
  ASSERT_EQ(f.read(".mv 4 2 -3 2\n.ilb a b\n.label var=3 o0 o1\n.symbolic a b ; p q r s ;\n"
                   "10 RED 10\n01 GREEN 01\n-- RED 11\n.e\n",
                   pla_type::kF),
            1);
  // The symbolic group replaced inputs a and b by one variable of four parts.
  const auto& cs = f.run.ctx.cube;
  // The new variable stands after the other inputs and before the outputs, so the parts run 0 to 2
  // for the words, 3 to 6 for p to s, and 7 to 8 for the outputs. The label checks below depend on
  // this layout.
  EXPECT_EQ(cs.num_binary_vars, 0);
  EXPECT_EQ(cs.num_vars, 3);
  EXPECT_EQ(cs.part_size[0], 3);
  EXPECT_EQ(cs.part_size[1], 4);
  EXPECT_EQ(cs.part_size[2], 2);
  EXPECT_EQ(f.pla->label(0), "RED");
  EXPECT_EQ(f.pla->label(1), "GREEN");
  EXPECT_EQ(f.pla->label(3), "p");
  EXPECT_EQ(f.pla->label(6), "s");
  EXPECT_EQ(f.pla->label(7), "o0");
  // "10" is a=1, b=0: value 2 (a is the high digit), "01" value 1; "--" gets all four.
  EXPECT_EQ(cube_texts(cs, *f.pla->F),
            (std::vector<std::string>{" 010 0100 01", " 100 0010 10", " 100 1111 11"}));
}

TEST(PlaRead, PairsAreStoredPlusOne) {
  RunFixture f;
  // This calls pla_parse directly to look at the pairs as the parser leaves them. The type must
  // then be set on the record by hand.
  std::istringstream in(".i 4\n.o 1\n.ilb a b c d\n.pair 2 (a b) (d c)\n1111 1\n.e\n");
  PlaRecord pla;
  pla.pla_type = pla_type::kFD;
  pla_parse(f.run, in, pla);
  ASSERT_TRUE(pla.pair);
  EXPECT_EQ(pla.pair->count, 2);
  // Names become variable numbers plus one, in the order written: (a b) gives 1 and 2, while (d c)
  // gives 4 and 3 and isn't sorted.
  EXPECT_EQ(pla.pair->var1, (std::vector<int>{1, 4}));
  EXPECT_EQ(pla.pair->var2, (std::vector<int>{2, 3}));
}

// Every minterm and output lies in exactly the covers the type promises.
TEST(PlaRead, EachTypeBuildsTheMissingCovers) {
  // In the minterm number m the first input is the lowest bit, so the input 110 is 0b011 and 001
  // is 0b100.
  const std::string body = ".i 3\n.o 2\n110 1-\n0-1 01\n0-0 0-\n111 -0\n";
  for (int type : {pla_type::kF, pla_type::kFD, pla_type::kFR, pla_type::kFDR}) {
    SCOPED_TRACE(type);
    RunFixture f;
    ASSERT_EQ(f.read(body + ".e\n", type, true, true), 1);
    const auto& cs = f.run.ctx.cube;
    for (unsigned m = 0; m < 8; ++m)
      for (int o = 0; o < 2; ++o) {
        const bool on = covers(cs, *f.pla->F, m, o);
        const bool dc = covers(cs, *f.pla->D, m, o);
        const bool off = covers(cs, *f.pla->R, m, o);
        // For fdr all three covers come from the text, so nothing fills the gaps: input 100
        // matches no line and may lie in none of them.
        if (type != pla_type::kFDR) {
          EXPECT_TRUE(on || dc || off) << m << "/" << o;
        }
        EXPECT_FALSE(on && off) << m << "/" << o << "\nF:\n"
                                << ::testing::PrintToString(cube_texts(cs, *f.pla->F)) << "\nR:\n"
                                << ::testing::PrintToString(cube_texts(cs, *f.pla->R));
      }
    // The ON-set as written: 110 for output 0, 0-1 for output 1.
    EXPECT_TRUE(covers(cs, *f.pla->F, 0b011, 0));
    EXPECT_TRUE(covers(cs, *f.pla->F, 0b100, 1));
    if (type == pla_type::kFR) {
      // '-' is not read for fr: 110 output 1 is in D because neither F nor R has it.
      EXPECT_TRUE(covers(cs, *f.pla->D, 0b011, 1));
      EXPECT_TRUE(covers(cs, *f.pla->R, 0b000, 0));
    }
  }
}

TEST(PlaRead, OffSetTypesBuildTheOnSet) {
  RunFixture f;
  // Under type r the 0 in the output column puts 11 in the OFF-set, and the ON-set is built as the
  // rest: minterms 0, 1 and 2, but not 3.
  ASSERT_EQ(f.read(".i 2\n.o 1\n.type r\n11 0\n.e\n", pla_type::kFD), 1);
  const auto& cs = f.run.ctx.cube;
  for (unsigned m = 0; m < 4; ++m) EXPECT_EQ(covers(cs, *f.pla->F, m, 0), m != 3) << m;
}

TEST(PlaRead, FrCubeLineGoesToBothCovers) {
  RunFixture f;
  // One line yields a cube in F for its 1 and a cube in R for its 0, both with the same input
  // part. The ~ puts its output in neither.
  ASSERT_EQ(f.read(".i 4\n.o 3\n.type fr\n10-1 1~0\n.e\n"), 1);
  const auto& cs = f.run.ctx.cube;
  EXPECT_EQ(cube_texts(cs, *f.pla->F), std::vector<std::string>{"10-1 100"});
  EXPECT_EQ(cube_texts(cs, *f.pla->R), std::vector<std::string>{"10-1 001"});
}

TEST(PlaRead, CommentsKeptInOrderForTheOutputFile) {
  RunFixture f;
  ASSERT_EQ(f.read("#$ TOOL DROM\n#$ TITLE x\n.i 1\n.o 1\n# inner\n1 1\n.e\n"), 1);
  // Comment lines are kept whether they come before or after the size declarations, each with its
  // line end.
  EXPECT_EQ(f.run.copied_lines, "#$ TOOL DROM\n#$ TITLE x\n# inner\n");
  RunFixture quiet;
  quiet.run.settings.copy_comments = false;
  ASSERT_EQ(quiet.read("#$ TOOL DROM\n.i 1\n.o 1\n1 1\n.e\n"), 1);
  EXPECT_EQ(quiet.run.copied_lines, "");
}

TEST(PlaRead, LinesBeforeTheSizesAndUnknownKeywordsAreEchoed) {
  RunFixture f;
  // Text before the sizes comes back with a # in front, while an unknown keyword is echoed without
  // one. The two blanks after .model are part of the expected output.
  ASSERT_EQ(f.read("hello there\n.model m\n.i 1\n.o 1\n1 1\n.e\n"), 1);
  EXPECT_EQ(f.out.str(), "#hello there\n.model  m\n");
}

TEST(PlaRead, SplitCubeLineWarnsOncePerInput) {
  RunFixture f;
  // Cube characters are collected across line ends until the cube is full: 10 and 1 1 make 101 1,
  // then 0 and 11 1 make 011 1. Both cubes are split, yet the warning comes once.
  ASSERT_EQ(f.read(".i 3\n.o 1\n10\n1 1\n0\n11 1\n.e\n"), 1);
  EXPECT_EQ(f.err.str(), "product term(s) span more than one line (warning only)\n");
  EXPECT_EQ(cube_texts(f.run.ctx.cube, *f.pla->F), (std::vector<std::string>{"011 1", "101 1"}));
}

TEST(PlaRead, BadCubeLineIsIgnoredWithItsLineNumber) {
  RunFixture f;
  // Reading stops at the x, and what follows it on the line is echoed to the output. The next line
  // is read as a fresh cube, so two of the three remain.
  ASSERT_EQ(f.read(".i 3\n.o 1\n101 1\n1x1 1 rest\n111 1\n.e\n"), 1);
  EXPECT_EQ(f.err.str(), "(warning): input line #4 ignored\n");
  EXPECT_EQ(f.out.str(), "1 1 rest\n");
  EXPECT_EQ(f.pla->F->count, 2);
}

TEST(PlaRead, NoCubeLinesIsNoPla) {
  RunFixture f;
  // Declared sizes alone aren't enough: without a cube line the result is -1, the same as for an
  // empty stream.
  EXPECT_EQ(f.read(".i 3\n.o 2\n.e\n"), -1);
  RunFixture empty;
  EXPECT_EQ(empty.read(""), -1);
}

TEST(PlaRead, PhaseMakesAnOutputNegative) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 2\n.o 2\n.phase 01\n11 11\n.e\n"), 1);
  const auto& cs = f.run.ctx.cube;
  // The variable after the two binary inputs has index 2 and holds the outputs, so first_part[2]
  // is output 0 and the part after it output 1.
  EXPECT_FALSE(cube::set_has_part(f.pla->phase.data(), cs.first_part[2]));
  EXPECT_TRUE(cube::set_has_part(f.pla->phase.data(), cs.first_part[2] + 1));
  // Output 0 is now its complement: every minterm but 11.
  for (unsigned m = 0; m < 4; ++m) EXPECT_EQ(covers(cs, *f.pla->F, m, 0), m != 3) << m;
  for (unsigned m = 0; m < 4; ++m) EXPECT_EQ(covers(cs, *f.pla->F, m, 1), m == 3) << m;
}

TEST(PlaRead, RepeatedDeclarationsWarn) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 2\n.o 1\n.i 5\n.o 3\n.mv 3 1 2\n.phase 1\n.phase 0\n11 1\n.e\n"), 1);
  EXPECT_EQ(f.err.str(), "extra .i ignored\nextra .o ignored\nextra .mv ignored\nextra .phase ignored\n");
  EXPECT_EQ(f.run.ctx.cube.num_binary_vars, 2);
}

TEST(PlaRead, SecondPlaFollowsOnTheSameStream) {
  RunFixture f;
  // The second PLA declares no sizes: it relies on the cube structure that the first call left in
  // the run. Each call stops at its .e or .end, so the next one starts right behind it, and the
  // third finds nothing and returns -1.
  std::istringstream in(".i 1\n.o 1\n1 1\n.e\n0 1\n.end\n");
  ASSERT_EQ(pla_read_and_setup(f.run, in, false, false, pla_type::kFD, f.pla), 1);
  EXPECT_EQ(f.pla->F->count, 1);
  ASSERT_EQ(pla_read_and_setup(f.run, in, false, false, pla_type::kFD, f.pla), 1);
  EXPECT_EQ(cube_texts(f.run.ctx.cube, *f.pla->F), std::vector<std::string>{"0 1"});
  EXPECT_EQ(pla_read_and_setup(f.run, in, false, false, pla_type::kFD, f.pla), -1);
}

TEST(PlaRead, KissMergesNextStateAndOutputs) {
  RunFixture f;
  // The next state (two values) and the output (one) become a single last variable of three parts.
  // With parts 0 and 1 for the binary input and 2 and 3 for the present state, it starts at part
  // 4.
  ASSERT_EQ(f.read(".mv 4 1 -2 -2 1\n.kiss\n1 s0 s1 1\n0 s1 s0 0\n.e\n", pla_type::kFD), 1);
  const auto& cs = f.run.ctx.cube;
  EXPECT_EQ(cs.num_vars, 3);
  EXPECT_EQ(cs.part_size[2], 3);
  // The next state uses the present state's numbering: s0 comes first here although s1 is the
  // first next state in the text.
  EXPECT_EQ(f.pla->label(4), "s0");
  EXPECT_EQ(f.pla->label(5), "s1");
}

}  // namespace pla_read_test
}  // namespace drom::espresso
