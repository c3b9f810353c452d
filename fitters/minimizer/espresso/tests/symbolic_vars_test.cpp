// Symbolic inputs and outputs, the don't-care input, the state-machine split and the
// minterm maps.
#include "fitters/minimizer/espresso/symbolic_vars.hpp"

#include <gtest/gtest.h>

#include "fitters/minimizer/espresso/fsm_split.hpp"
#include "fitters/minimizer/espresso/minterm_map.hpp"
#include "fitters/minimizer/espresso/tests/pla_test_util.hpp"

namespace drom::espresso {
namespace symbolic_vars_test {

using pla_test::covers;
using pla_test::cube_texts;
using pla_test::RunFixture;

TEST(SymbolicInputs, TwoInputsBecomeOneFourValuedVariable) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 3\n.o 1\n.ilb a b c\n.symbolic b c ; ;\n--- 1\n01 0 1\n.e\n", pla_type::kF), 1);
  const auto& cs = f.run.ctx.cube;
  EXPECT_EQ(cs.num_binary_vars, 1);
  EXPECT_EQ(cs.num_vars, 3);
  EXPECT_EQ(cs.part_size[1], 4);
  // b c = 1 0 is value 2; "-" in both inputs gives all four values.
  EXPECT_EQ(cube_texts(cs, *f.pla->F), (std::vector<std::string>{"- 1111 1", "0 0010 1"}));
  EXPECT_EQ(f.pla->labels, (std::vector<std::string>{"a.bar", "a", "X0", "X1", "X2", "X3", ""}));
}

TEST(SymbolicOutputs, GroupBecomesOneHotParts) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 2\n.o 3\n.ilb a b\n.ob x y z\n.symbolic-output y z ; S0 S1 S2 S3 ;\n11 110\n10 "
                   "001\n01 011\n.e\n",
                   pla_type::kFD),
            1);
  const auto& cs = f.run.ctx.cube;
  // Outputs y and z became one value of four: (y z) = 00, 01, 10, 11; x stays.
  ASSERT_EQ(pla_test::output_count(cs), 5);
  EXPECT_EQ(f.pla->labels,
            (std::vector<std::string>{"a.bar", "a", "b.bar", "b", "S0", "S1", "S2", "S3", "x"}));
  // Minterm by minterm: inputs (a b) with a = bit 0.
  struct Row {
    unsigned inputs;
    int value;  // (y z) as a number; -1: the minterm is in no output, so in no value
    bool x;
  };
  const std::vector<Row> rows{{0b11, 2, true}, {0b01, 1, false}, {0b10, 3, false}, {0b00, -1, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.inputs);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(covers(cs, *f.pla->F, r.inputs, v), v == r.value) << v;
    EXPECT_EQ(covers(cs, *f.pla->F, r.inputs, 4), r.x);
  }
}

TEST(SymbolicOutputs, IndexOutsideTheOutputsIsFatal) {
  RunFixture f;
  EXPECT_EQ(f.fatal_of(".i 1\n.o 2\n.symbolic-output 0 2 ; ;\n1 11\n.e\n"),
            "symbolic-output index out of range");
}

TEST(DontCareInput, PlaWithoutOneIsUntouched) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 2\n.o 1\n.ilb a b\n11 1\n.e\n"), 1);
  const auto before = cube_texts(f.run.ctx.cube, *f.pla->F);
  map_dont_care_input(f.run, *f.pla);
  EXPECT_EQ(f.run.ctx.cube.num_binary_vars, 2);
  EXPECT_EQ(cube_texts(f.run.ctx.cube, *f.pla->F), before);
}

TEST(DontCareInput, InputBecomesDontCareTerms) {
  RunFixture f;
  // f = a b' + DONTCARE a b: with DONTCARE = 1 the minterm a b is free.
  ASSERT_EQ(f.read(".i 3\n.o 1\n.ilb a b DONTCARE\n10- 1\n111 1\n.e\n"), 1);
  map_dont_care_input(f.run, *f.pla);
  const auto& cs = f.run.ctx.cube;
  ASSERT_EQ(cs.num_binary_vars, 2);
  EXPECT_EQ(f.pla->labels, (std::vector<std::string>{"a.bar", "a", "b.bar", "b", ""}));
  for (unsigned m = 0; m < 4; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(covers(cs, *f.pla->F, m, 0), m == 0b01);
    EXPECT_EQ(covers(cs, *f.pla->D, m, 0), m == 0b11);
  }
}

TEST(FsmSplit, NextStateAndOutputsSeparate) {
  RunFixture f;
  ASSERT_EQ(f.read(".mv 3 1 2 5\n1 11 10010\n0 10 01001\n.e\n", pla_type::kFD), 1);
  disassemble_pla(f.run, *f.pla);
  const auto& cs = f.run.ctx.cube;
  ASSERT_EQ(cs.num_vars, 4);
  EXPECT_EQ(cs.part_size[1], 2);
  EXPECT_EQ(cs.part_size[2], 2);
  EXPECT_EQ(cs.part_size[3], 3);
  // Every cube names one present state.
  EXPECT_EQ(cube_texts(cs, *f.pla->F),
            (std::vector<std::string>{"0 10 01 001", "1 01 10 010", "1 10 10 010"}));
}

TEST(FsmSplit, RefusesOtherShapes) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 2\n.o 1\n11 1\n.e\n"), 1);
  EXPECT_THROW(disassemble_pla(f.run, *f.pla), EspressoFatal);
  EXPECT_NE(f.err.str().find("use .symbolic and .symbolic-output to spe"
                             "cify\n"),
            std::string::npos);
  RunFixture small;
  ASSERT_EQ(small.read(".mv 3 1 3 2\n1 100 10\n.e\n"), 1);
  try {
    disassemble_pla(small.run, *small.pla);
    ADD_FAILURE();
  } catch (const EspressoFatal& e) {
    EXPECT_EQ(e.text(), "disassemble_pla: # outputs < # states\n");
  }
}

TEST(MintermMap, ThreeInputsTwoRowsPerOutput) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 3\n.o 2\n1-- 10\n--1 01\n.e\n", pla_type::kF), 1);
  print_minterm_map(f.run, *f.pla->F);
  // Minterms 0 1 3 2 on the first row, 4 5 7 6 on the second (input 0 the lowest bit).
  EXPECT_EQ(f.out.str(), "\n\nOutput space # 0\n.11. \n.11. \n\n\nOutput space # 1\n.... \n1111 \n");
}

TEST(MintermMap, HugeSpacesAreRefused) {
  RunFixture f;
  ASSERT_EQ(f.read(".i 30\n.o 1\n" + std::string(30, '1') + " 1\n.e\n", pla_type::kF), 1);
  EXPECT_THROW(minterm_map_build(f.run, *f.pla->F), EspressoFatal);
}

}  // namespace symbolic_vars_test
}  // namespace drom::espresso
