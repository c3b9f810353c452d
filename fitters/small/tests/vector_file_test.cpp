// The test vector file: blocks of signal names and vector lines turned into pin vectors,
// as a table of files and the vectors they give, and the lines refused.
#include "fitters/small/vector_file.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace vector_file_test {

using testing::Logged;

// Signals A at pin 4, B at 5, Y at 6, Z at 7, Q3 at 8 (PLCC numbers).
const std::map<std::string, int> kPins = {{"A", 4}, {"B", 5}, {"Y", 6}, {"Z", 7}, {"Q3", 8}};

// Stands in for the design's pin lookup and is handed to the reader as a callback. Names match in
// any case, and 0 means that no pin has the name; the reader then leaves that signal's column out
// of the vector.
int pin_of(std::string_view name) {
  std::string upper(name);
  // The cast to unsigned char matters because std::toupper is undefined for negative values other
  // than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto it = kPins.find(upper);
  return it == kPins.end() ? 0 : it->second;
}

// A pin vector: 'X' everywhere, 'N' on the power pins, the given characters at pins 4-8.
std::string vector(const std::string& at4, int package = package::kPlcc, bool dip48 = false) {
  std::string v(dip48 ? 48 : 44, 'X');
  // The list holds PLCC pin numbers, so for TQFP each is translated first; the 1 is subtracted
  // last, to turn a pin number into a string index.
  for (int p : {3, 10, 15, 22, 23, 30, 35, 42})
    v[static_cast<std::size_t>((package == package::kTqfp ? TqfpPin(p) : p) - 1)] = 'N';
  if (dip48) v.replace(44, 4, "NNNN");
  // Index 3 is pin 4. This comes after the power pins, so for TQFP, where pin 4 is a power pin, a
  // character given there replaces its N.
  v.replace(3, at4.size(), at4);
  return v;
}

TEST(VectorFileTest, Blocks) {
  struct Case {
    const char* what;
    const char* text;
    int result;
    std::vector<std::string> vectors;  // at pins 4-8
  } cases[] = {
      {"inputs and outputs", "S4\nA B -> Y Z\n$\n01 1X\n$\n", 0, {"01HXX"}},
      {"names over two lines, '-' and '>' split vector words",
       "junk\nS4 ;\nA B\n-> Y Z\n$\n0-1->0 1\n$\n",
       0,
       {"01LHX"}},
      {"a first name glued to the arrow", "S3\nA->Y Z\n$\n100\n$\n", 0, {"1XLLX"}},
      {"a bidirectional pin takes the input's 0 or 1",
       "S3\nA B -> A\n$\n011\n$\nS3\nA B -> A\n$\nX11\n$\n",
       0,
       {"01XXX", "H1XXX"}},
      {"a name with an extension found through its stem", "S2\nA -> Q3.Q\n$\n11\n$\n", 0, {"1XXXH"}},
      {"an unknown signal is left out", "S2\nA -> W\n$\n11\n$\n", 0, {"1XXXX"}},
      {"no arrow: every signal an input", "S2\nA Y\n$\n01\n$\n", 0, {"0X1XX"}},
      {"two blocks, the second without an end",
       "S1\nA\n$\n1\n$\nS1\n-> Y\n$\n0\n1\n",
       0,
       {"1XXXX", "XXLXX", "XXHXX"}},
      {"a line of exactly n characters", "S2\nA -> Y\n$\n1 0\n$\n", 0, {"1XLXX"}},
      {"n + 1 characters", "S2\nA -> Y\n$\n101\n$\n", 1, {}},
      {"fewer than n characters", "S2\nA -> Y\n$\n1\n$\n", 1, {}},
      {"an empty file", "", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Logged l;
    std::vector<std::string> vectors;
    EXPECT_EQ(ReadVectorText(c.text, "x.tmv", pin_of, VectorLayout{}, vectors, l.log), c.result);
    if (c.result != 0) {
      // Too many and too few characters give the same message, which carries the file name passed
      // in. The vectors are not compared after a refusal.
      EXPECT_EQ(l.report.str(), "Invalid number of test vectors in x.tmv\n");
      continue;
    }
    std::vector<std::string> expected;
    for (const std::string& v : c.vectors) expected.push_back(vector(v));
    EXPECT_EQ(vectors, expected);
  }
}

// The power pins of each package, and DIP48's four extra positions.
TEST(VectorFileTest, Layouts) {
  struct Case {
    int package;
    bool dip48;
  } cases[] = {{package::kPlcc, false}, {package::kTqfp, false}, {package::kPlcc, true}};
  for (const Case& c : cases) {
    // Doubling the package number and adding the DIP48 flag gives each row its own number in a
    // failure trace.
    SCOPED_TRACE(c.package * 2 + (c.dip48 ? 1 : 0));
    Logged l;
    std::vector<std::string> vectors;
    ASSERT_EQ(
        ReadVectorText("S1\nA\n$\n0\n$\n", "x.tmv", pin_of, VectorLayout{c.package, c.dip48}, vectors, l.log),
        0);
    ASSERT_EQ(vectors.size(), 1u);
    EXPECT_EQ(vectors[0], vector("0", c.package, c.dip48));
  }
  // The helper builds its expectation with TqfpPin, so the resulting positions are also compared
  // with numbers written out by hand. An empty text leaves every N in place, pin 4 included.
  std::string tqfp = vector("", package::kTqfp);
  std::string power;
  for (std::size_t i = 0; i < tqfp.size(); ++i)
    if (tqfp[i] == 'N') power += std::to_string(i + 1) + " ";
  EXPECT_EQ(power, "4 9 16 17 24 29 36 41 ");
}

// Many vectors in one block: every one copied, past 500 and past 65,536.
TEST(VectorFileTest, ManyVectors) {
  std::string text = "S1\nA\n$\n";
  // Even rows hold 0 and odd rows 1, so the last vector, index 69999, must be 1. A count kept in
  // 16 bits would wrap to 70000 - 65536 = 4464. No closing $ is written: the block ends with the
  // text.
  for (int i = 0; i < 70000; ++i) text += i % 2 == 0 ? "0\n" : "1\n";
  Logged l;
  std::vector<std::string> vectors;
  ASSERT_EQ(ReadVectorText(text, "x.tmv", pin_of, VectorLayout{}, vectors, l.log), 0);
  ASSERT_EQ(vectors.size(), 70000u);
  EXPECT_EQ(vectors[69999], vector("1"));
}

TEST(VectorFileTest, MissingFile) {
  for (bool debug : {false, true}) {
    Logged l;
    l.log.set_debug(debug);
    std::vector<std::string> vectors;
    EXPECT_EQ(ReadVectorFile("/nonexistent/x.tmv", pin_of, VectorLayout{}, vectors, l.log), 1);
    EXPECT_EQ(ReadVectorFile("", pin_of, VectorLayout{}, vectors, l.log), 1);
    // Both calls fail, yet at most one line is reported: a named file that cannot be read is
    // mentioned when debug is on, and an empty name is passed over silently either way.
    EXPECT_EQ(l.report.str(), debug ? "*** Cannot read test vector file /nonexistent/x.tmv\n" : "");
  }
}

}  // namespace vector_file_test
}  // namespace drom::small
