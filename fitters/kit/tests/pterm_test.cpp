// Product terms: building, reading, printing, comparing and combining.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/fct/pterm_ops.hpp"

namespace drom::fitkit {
namespace pterm_test {

using Texts = std::vector<std::string>;

// A term over text.size() positions, made universal first (so the spare positions are '-').
PTerm Term(KitRun& run, const std::string& text) {
  // One position per character, so a test's text also fixes how many words its term has.
  const int n = static_cast<int>(text.size());
  PTerm pt = PTermNewFull(PTermWords(n));
  PTermBuild(run, pt, text, n);
  return pt;
}

// Keeps the order of the texts, which the product and complement tests rely on when they compare
// results in order.
DomList Terms(KitRun& run, const Texts& texts) {
  DomList list;
  for (const std::string& t : texts) list.add(Term(run, t));
  return list;
}

// Prints just the first n positions, leaving out the spare ones of the last word, and with
// reporting off, so void positions show as '~' without adding to the console.
Texts TextsOf(KitRun& run, const DomList& list, int n) {
  Texts texts;
  for (const PTerm& pt : list) texts.push_back(PTermToString(run, pt, n, false));
  return texts;
}

class KitPTerm : public ::testing::Test {
 protected:
  // Must stay declared before run: members are built in order of declaration, and run is built on
  // this stream.
  std::ostringstream console;
  KitRun run{console};
};

TEST_F(KitPTerm, BuildAndPrint) {
  struct Case {
    std::string text;
    // Passed on to PTermToString; when set, each void position printed also puts a message on the
    // console.
    bool report;
    std::string printed;
    std::string message;
  };
  const std::string void_message = "Function PTermToString : Error in PTerm Value\n";
  const std::string forbidden =
      "ERROR  : Function PTermBuild : An error has been detected in the string: forbidden character\n";
  // Both '?' and '~' are read as the void value, which prints as '~'. Two void positions give the
  // message twice. In "0x1" the 'x' is skipped, so the '-' from the universal start shows through
  // and the '1' still lands in the third place.
  const std::vector<Case> cases = {
      {"01-?", false, "01-~", ""},
      {"01-?", true, "01-~", void_message},
      {"~~", true, "~~", void_message + void_message},
      {"0x1", false, "0-1", forbidden},  // the position keeps its value
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The run is shared by the cases, so earlier messages have to be cleared before each one.
    console.str("");
    const PTerm pt = Term(run, c.text);
    EXPECT_EQ(PTermToString(run, pt, static_cast<int>(c.text.size()), c.report), c.printed);
    EXPECT_EQ(console.str(), c.message);
  }
}

TEST_F(KitPTerm, TermsWiderThanAThousandPositionsPrintWhole) {
  std::string text;
  // At 32 positions a word the 1500 positions need 47 words, and the repeating pattern would show
  // a cut or a shift at a word border.
  for (int i = 0; i < 1500; ++i) text += "01-"[i % 3];
  const PTerm pt = Term(run, text);
  EXPECT_EQ(PTermToString(run, pt, 1500, true), text);
  // The stream printer is a separate way out and must give the same whole text.
  std::ostringstream stream;
  PTermPrint(stream, pt, 1500);
  EXPECT_EQ(stream.str(), text);
  EXPECT_EQ(console.str(), "");
}

TEST_F(KitPTerm, CodesCharactersAndLiterals) {
  const PTerm pt = Term(run, "0-?1");
  // The codes in order are 0 for '0', 1 for '-', 2 for void and 3 for '1'.
  const std::vector<int> codes = {0, 1, 2, 3};
  const std::string chars = "0-?1";
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(PTermGetCode(pt, i), codes[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(PTermGetChar(pt, i), chars[static_cast<std::size_t>(i)]) << i;
  }
  // lit = 2 * position + polarity; polarity 0 asks for '1', 1 for '0'.
  const std::vector<bool> has = {false, true, false, false, false, false, true, false};
  for (int lit = 0; lit < 8; ++lit)
    EXPECT_EQ(PTermHasLiteral(pt, lit), has[static_cast<std::size_t>(lit)]) << lit;
}

TEST_F(KitPTerm, SetPosIsOneBasedAndCrossesWords) {
  PTerm pt = PTermNewFull(2);
  PTermSetPos(pt, 1, '1');
  // Position 33 is index 32, the first of the second word, while PTermGetChar below counts from 0.
  PTermSetPos(pt, 33, '0');
  PTermSetPos(pt, 34, '1');
  // Overwrites the '1' just set, so a set has to clear the old value and not merely add bits to
  // it.
  PTermSetPos(pt, 34, '-');
  PTermSetPos(pt, 2, 'x');  // not a value: unchanged
  EXPECT_EQ(PTermGetChar(pt, 0), '1');
  EXPECT_EQ(PTermGetChar(pt, 1), '-');
  EXPECT_EQ(PTermGetChar(pt, 32), '0');
  EXPECT_EQ(PTermGetChar(pt, 33), '-');
  EXPECT_EQ(pt.A.size(), 3u);  // one spare word
}

TEST_F(KitPTerm, NewTermsAndInitWithValue) {
  // A plain new term reads as '0' in each position, not as '-', so a term meant to be universal
  // needs PTermNewFull.
  EXPECT_EQ(PTermToString(run, PTermNew(1), 3, false), "000");
  EXPECT_EQ(PTermToString(run, PTermNewZero(1), 3, false), "000");
  EXPECT_EQ(PTermToString(run, PTermNewFull(1), 3, false), "---");
  // The two sizes are words for the input and for the output. The input starts universal and the
  // output starts at '0'; printing 40 output positions reaches into its second word.
  const Cube cube = PTermPairNew(1, 2);
  EXPECT_EQ(PTermToString(run, cube.in, 2, false), "--");
  EXPECT_EQ(PTermToString(run, cube.out, 40, false), std::string(40, '0'));
  Cube built = PTermPairNew(1, 1);
  PTermPairBuild(run, built, "1-0", "01", 3, 2);
  EXPECT_EQ(PTermToString(run, built.in, 3, false) + " " + PTermToString(run, built.out, 2, false), "1-0 01");

  for (const char c : std::string("-01?")) {
    PTerm pt = PTermNew(2);
    EXPECT_EQ(PTermInitWithValue(pt, c, 2), 1);
    // Index 63 is the last position of the second word, which shows the fill reaches the end. A
    // void position reads back here as '?', whereas PTermToString prints it as '~'.
    EXPECT_EQ(PTermGetChar(pt, 63), c);
  }
  PTerm pt = PTermNewFull(1);
  ::testing::internal::CaptureStdout();
  // This function is given no run, so its message goes to standard output and has to be captured
  // there. It returns 0 and leaves the term as it was.
  EXPECT_EQ(PTermInitWithValue(pt, 'x', 1), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Function PTermInitWithValue : An error has been detected in the string : forbidden character\n");
  EXPECT_EQ(PTermToString(run, pt, 2, false), "--");
}

TEST_F(KitPTerm, Comparisons) {
  struct Case {
    std::string a, b;
    bool equal, contains, intersects;
  };
  // Containment is one way: "1--" contains "110" but not the reverse. "-1-" and "1-0" contain
  // neither the other yet share "110".
  const std::vector<Case> cases = {
      {"1-0", "1-0", true, true, true},   {"1--", "110", false, true, true},
      {"110", "1--", false, false, true}, {"1--", "0--", false, false, false},
      {"---", "~--", false, true, false},  // a void term is empty: contained, meets nothing
      {"-1-", "1-0", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    const PTerm a = Term(run, c.a);
    const PTerm b = Term(run, c.b);
    EXPECT_EQ(PTermEqual(a, b, 1), c.equal);
    EXPECT_EQ(PTermEqualCallback(a, b, 1), c.equal ? 1 : 0);
    EXPECT_EQ(PTermContains(a, b, 1), c.contains);
    EXPECT_EQ(PTermIntersects(a, b, 1), c.intersects);
    const std::optional<PTerm> both = PTermAnd(a, b, 1);
    // PTermAnd gives no value exactly where PTermIntersects says no, so callers may use either as
    // the test.
    EXPECT_EQ(both.has_value(), c.intersects);
  }
}

TEST_F(KitPTerm, IntersectionsAndListProducts) {
  const std::optional<PTerm> both = PTermAnd(Term(run, "1--"), Term(run, "--0"), 1);
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(PTermToString(run, *both, 3, false), "1-0");
  PTerm into = PTermNew(1);
  PTermAndInto(Term(run, "-1"), Term(run, "0-"), into, 1);
  EXPECT_EQ(PTermToString(run, into, 2, false), "01");
  PTerm a = Term(run, "1-");
  // Unlike PTermAnd, the in-place form has no way to say the result is empty: '1' and '0' leave a
  // void position in the term, which the caller has to check for.
  PTermAndInPlace(a, Term(run, "0-"), 1);
  EXPECT_EQ(PTermToString(run, a, 2, false), "~-");

  const DomList l1 = Terms(run, {"1-", "-1", "0-"});
  // The pairs in turn: 1- with 11 is 11, with -0 is 10; -1 with 11 is 11 again, with -0 is void;
  // 0- with 11 is void, with -0 is 00.
  const DomList l2 = Terms(run, {"11", "-0"});
  // Pairs in order (l1 outer), the duplicate 11 and the void pairs left out.
  EXPECT_EQ(TextsOf(run, PTermListProduct(&l1, &l2, 1), 2), (Texts{"11", "10", "00"}));
  const DomList empty;
  // An empty or null list stands for a function that is never true, so its product with anything
  // has no terms.
  EXPECT_TRUE(PTermListProduct(&l1, &empty, 1).empty());
  EXPECT_TRUE(PTermListProduct(nullptr, &l2, 1).empty());

  EXPECT_TRUE(PTermListDisjoint(nullptr, &l2, 1));
  EXPECT_TRUE(PTermListDisjoint(&empty, &l2, 1));
  // One meeting pair is enough: "1-" and "11" share 11. Below, "1-" clashes with both other terms
  // in position 0.
  EXPECT_FALSE(PTermListDisjoint(&l1, &l2, 1));
  const DomList ones = Terms(run, {"1-"});
  const DomList zeros = Terms(run, {"0-", "00"});
  EXPECT_TRUE(PTermListDisjoint(&ones, &zeros, 1));
}

TEST_F(KitPTerm, Complements) {
  // One term per literal, in position order, with the opposite value.
  EXPECT_EQ(TextsOf(run, PTermComplement(Term(run, "1-0"), 1), 3), (Texts{"0--", "--1"}));
  // The universal term has no literal to oppose, so its complement is the empty list.
  EXPECT_TRUE(PTermComplement(PTermNewFull(1), 1).empty());
  // !(a * b) over (a, b): "0-" and "-0".
  const DomList ab = Terms(run, {"11"});
  EXPECT_EQ(TextsOf(run, PTermListComplement(&ab, 1), 2), (Texts{"0-", "-0"}));
  const DomList a_or_b = Terms(run, {"1-", "-1"});
  // The complements of the single terms, "0-" and "-0", are multiplied together, leaving 00.
  EXPECT_EQ(TextsOf(run, PTermListComplement(&a_or_b, 1), 2), (Texts{"00"}));
  // No terms means never true, so the complement is the universal term.
  EXPECT_EQ(TextsOf(run, PTermListComplement(nullptr, 1), 2), (Texts{"--"}));
}

TEST_F(KitPTerm, CountsCopiesMasksAndFilters) {
  // Only '1' and '0' count as literals; '-' and void do not.
  EXPECT_EQ(PTermNbLiterals(Term(run, "10-~"), 1), 2);
  EXPECT_EQ(PTermNbLiterals(PTermNewZero(2), 2), 64);  // a zero term is '0' in its spare positions too
  // A void position does not stop a term from passing as all don't care, so this check does not
  // prove that the term is non-empty.
  EXPECT_TRUE(PTermIsAllDontCare(Term(run, "-~-"), 1));
  EXPECT_FALSE(PTermIsAllDontCare(Term(run, "-0"), 1));
  EXPECT_FALSE(PTermIsAllDontCare(PTermNewZero(1), 1));

  const PTerm wide = Term(run, std::string(40, '1'));
  // Cuts 40 positions down to the first word's 32. The array has size 2 because of the spare word
  // kept after the used one.
  const PTerm narrow = PTermCopyWords(wide, 1);
  EXPECT_EQ(narrow.A.size(), 2u);
  EXPECT_EQ(PTermToString(run, narrow, 32, false), std::string(32, '1'));

  const PTerm pt = Term(run, "10-1");
  // Reused for the three calls: each must replace the former content, or the bits 1001 would
  // remain in the second result.
  VarSet mask;
  PTermMaskOf(pt, mask, 1, '1');
  EXPECT_EQ(mask[0], 0b1001u);
  PTermMaskOf(pt, mask, 1, '0');
  EXPECT_EQ(mask[0], 0b0010u);
  // Here '?' asks for positions with either literal: 0, 1 and 3, the union of the two masks above.
  // The check is limited to the term's four positions.
  PTermMaskOf(pt, mask, 1, '?');
  EXPECT_EQ(mask[0] & 0xFu, 0b1011u);
  const DomList list = Terms(run, {"1---", "--0-"});
  // Bit i stands for position i: the first term uses 0 and the second 2, giving 0101 whichever
  // value the literal has.
  EXPECT_EQ(PTermListSupport(&list, 1)[0], 0b0101u);
  EXPECT_EQ(PTermListSupport(nullptr, 1)[0], 0u);

  CubeList cubes;
  for (const auto& [in, out] :
       std::vector<std::pair<std::string, std::string>>{{"1-", "10"}, {"0-", "-1"}, {"11", "1-"}}) {
    Cube cube = PTermPairNew(1, 1);
    PTermPairBuild(run, cube, in, out, 2, 2);
    cubes.add(cube);
  }
  // Outputs count from 1. Cubes 1 and 3 have '1' there and cube 2 has '-', which is not taken as a
  // match; the kept cubes stay in order, so "11" is second.
  const CubeList first = PTermFilterByOutput(&cubes, 1, '1');
  ASSERT_EQ(first.count(), 2);
  EXPECT_EQ(PTermToString(run, first.at(2).in, 2, false), "11");
  // The value is matched literally: only the third cube has '-' in output 2.
  EXPECT_EQ(PTermFilterByOutput(&cubes, 2, '-').count(), 1);
  EXPECT_EQ(PTermFilterByOutput(nullptr, 1, '1').count(), 0);
  const Cube copy = PTermPairCopy(cubes.at(1));
  EXPECT_TRUE(PTermEqual(copy.out, cubes.at(1).out, 1));
}

}  // namespace pterm_test
}  // namespace drom::fitkit
