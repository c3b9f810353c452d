// Writing PLAs back: the directive lines, the names and the rows, for the text read
// (PlaBase) and for the fitter's view (PlaFile, type fr), and BuildTermLists.
#include <gtest/gtest.h>

#include <sstream>

#include "fitters/small/log.hpp"
#include "fitters/small/pla_file.hpp"
#include "tests/support/truth_table.hpp"

namespace drom::small {
namespace pla_write_test {

// Reads into a PlaBase when a test wants the text as it was read, or by default into a PlaFile,
// which adds the fitter's view. The check is an EXPECT because ASSERT cannot be used in a function
// that returns a value.
template <typename Pla = PlaFile>
Pla read_pla(const std::string& text) {
  std::ostringstream out, err;
  Log log(out, err);
  std::istringstream in(text);
  Pla pla;
  EXPECT_EQ(pla.ReadPla(in, log), 0) << err.str();
  // A clock fixed at 0 makes the DATE line predictable, so whole texts can be compared.
  pla.clock = [] { return std::time_t{0}; };
  return pla;
}

std::string written(const PlaBase& pla) {
  std::ostringstream out;
  pla.WriteHeader(out);
  return out.str();
}

const char* const kInput =
    "#$ TOOL DROM\n"
    "#$ TITLE  first\n"
    "#$ TITLE second\n"
    "#$ PROPERTY QUARN slew fast;\n"
    "#$ PROPERTY OTHER x\n"
    "#$ MODULE m\n"
    "#$ DEVICE P7100\n"
    "#$ JEDECFILE out\n"
    "#$ PINS 2 x.ar-:12 y+:3\n"
    "#$ NODES 1 n:45\n"
    "#$ FLIPFLOPS 1 q:reg_jk\n"
    "#$ STATEBITS 2 s0 s1\n"
    ".i 2\n.o 2\n.type f\n"
    ".ilb x.ar-:12 n\n"
    ".ob y.X1- q.d\n"
    ".phase 11\n"
    ".p 2\n"
    "1- 10\n"
    "01 01\n"
    ".e\n";

// The text comes back with four differences: a DATE line follows TOOL, extensions and register
// types are in capitals (.ar becomes .AR), and the .phase line is gone. The two blanks before the
// first title stay. DateText(0) must bring its own line end, since the TITLE line is joined
// straight to it.
TEST(PlaWrite, TheTextReadIsWrittenBack) {
  const PlaBase pla = read_pla<PlaBase>(kInput);
  const std::string expected =
      "#$ TOOL DROM\n"
      "#$ DATE " +
      DateText(0) +
      "#$ TITLE  first\n"
      "#$ TITLE second\n"
      "#$ PROPERTY QUARN slew fast;\n"
      "#$ PROPERTY OTHER x\n"
      "#$ MODULE m\n"
      "#$ DEVICE P7100\n"
      "#$ JEDECFILE out\n"
      "#$ PINS 2 x.AR-:12 y+:3\n"
      "#$ NODES 1 n:45\n"
      "#$ FLIPFLOPS 1 q:REG_JK\n"
      "#$ STATEBITS 2 s0 s1\n"
      ".i 2\n.o 2\n.type f\n"
      ".ilb x.AR-:12 n\n"
      ".ob y.X1- q.D\n"
      ".p 2\n"
      "1- 10\n"
      "01 01\n"
      ".e\n";
  EXPECT_EQ(written(pla), expected);
}

// Zeros of the type f input must be written as '~', because in type fr a 0 would put the row in
// the OFF set. The row 00, in no output's ON set, is still written and counted in .p. With true,
// no complement rows are added.
TEST(PlaWrite, TheViewIsWrittenAsTypeFr) {
  PlaFile pla = read_pla(".i 2\n.o 2\n.ilb a b\n.ob y.X1 z.d\n11 10\n0- 01\n00 00\n");
  pla.BuildTermLists(true);
  std::ostringstream view;
  pla.WriteHeader(view);
  const std::string text = view.str();
  EXPECT_NE(text.find(".type fr\n.ilb a b\n.ob y.X1 z.D\n.p 3\n11 1~\n0- ~1\n00 ~~\n.e\n"), std::string::npos)
      << text;
}

// The OFF rows BuildTermLists adds for a type f PLA are exactly each output's complement.
TEST(PlaWrite, BuildTermListsComplementsEachOutput) {
  // The fixed seed makes every run draw the same PLAs, of 3 to 10 inputs and 1 to 3 outputs.
  std::mt19937 rng(7);
  for (int round = 0; round < 30; ++round) {
    const int inputs = 3 + round % 8;
    const int outputs = 1 + round % 3;
    std::string text = ".i " + std::to_string(inputs) + "\n.o " + std::to_string(outputs) + "\n.ilb";
    for (int i = 0; i < inputs; ++i) text += " i" + std::to_string(i);
    text += "\n.ob";
    for (int j = 0; j < outputs; ++j) text += " o" + std::to_string(j);
    text += "\n";
    // Every seventh round, starting with round 0, has no rows, so the OFF rows must then cover the
    // whole input space.
    const int rows = round % 7 == 0 ? 0 : 1 + static_cast<int>(rng() % 10);
    for (int r = 0; r < rows; ++r) {
      std::string out;
      // A 0 drawn here only means "not in this ON row"; the '0' characters collected below come
      // from BuildTermLists.
      for (int j = 0; j < outputs; ++j) out += rng() % 2 == 0 ? '1' : '0';
      text += test_support::random_cube(rng, inputs, 0.5) + " " + out + "\n";
    }
    PlaFile pla = read_pla(text);
    pla.BuildTermLists(false);
    SCOPED_TRACE(text);
    for (int j = 0; j < outputs; ++j) {
      std::vector<std::string> on, off;
      for (std::size_t r = 0; r < pla.InputRows().size(); ++r) {
        const char c = pla.OutputRows()[r][static_cast<std::size_t>(j)];
        if (c == '1') on.push_back(pla.InputRows()[r]);
        if (c == '0') off.push_back(pla.InputRows()[r]);
      }
      // Comparing for equality catches both a point missing from the OFF rows and one that
      // overlaps the ON rows.
      EXPECT_EQ(test_support::points_of(off, inputs),
                test_support::invert(test_support::points_of(on, inputs)))
          << "output " << j;
    }
  }
}

TEST(PlaWrite, SetupAndTheViewOperations) {
  std::ostringstream out, err;
  Log log(out, err);
  PlaFile pla;
  pla.SetupPla(2, 1, 1, 0, 2, log);
  EXPECT_EQ(pla.input_rows, (std::vector<std::string>{"--", "--"}));
  EXPECT_EQ(pla.output_rows, (std::vector<std::string>{"~", "~"}));
  EXPECT_EQ(pla.phase, "1");
  pla.output_names[0].name = "y";
  // The expected count of 3 is the two rows from SetupPla plus the one given here.
  pla.ReplaceTerms({"11"}, {"1"});
  EXPECT_EQ(pla.TermCount(), 3);
  // The new column repeats output 0, in its name as in its values: the last row goes from 1 to 11,
  // and y is found at index 1 too.
  pla.InsertOutput(0);
  EXPECT_EQ(pla.OutputCount(), 2);
  EXPECT_EQ(pla.OutputRows().back(), "11");
  EXPECT_EQ(pla.OutputRecords()[1].name, "y");
  pla.TruncateTerms(1);
  EXPECT_EQ(pla.TermCount(), 1);
  EXPECT_EQ(pla.InputRows().size(), 1u);
}

}  // namespace pla_write_test
}  // namespace drom::small
