// The exchange between frames and PLAs: frame row -> product-term line -> cube -> line ->
// row, the XOR-split state machine over both operands of a split frame, and the
// write-back's growth, empty results and shared terms. The minimized covers are set by
// hand between reading and writing back, as a level would leave them.
#include "compiler/phases/minimizer/term_walk.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "compiler/phases/minimizer/pla.hpp"

namespace drom::minimizer {
namespace term_walk_test {

using common::Frame;
using common::FrameHeader;
using common::kPlaneA;
using common::kPlaneB;
using common::kPlaneC;

// A literal: variable and polarity.
struct Lit {
  std::size_t v;
  bool positive;
};

// Encodes a literal in two planes: B marks that the variable occurs, C that it is positive. With
// variable 3, !b sets only the B bit and b sets both. The flags are stored as given, so the caller
// must mark where an operand or the frame ends.
void add_row(Frame& frame, std::size_t output, const std::vector<Lit>& literals, std::uint16_t flags) {
  const std::size_t r = frame.add_row();
  frame.set(r, kPlaneA, output);
  for (const Lit& l : literals) {
    frame.set(r, kPlaneB, l.v);
    if (l.positive) frame.set(r, kPlaneC, l.v);
  }
  frame.set_flags(r, flags);
}

// The level goes into the header's flags; the write-back tests pass the same number on to
// pla_build.
Frame make_frame(std::uint16_t nvars, std::uint8_t level) {
  FrameHeader h;
  h.flags = level;
  h.nvars = nvars;
  h.ptmax = 8;
  return Frame(h);
}

// The B and C planes of one row as a product-term line without its output part.
std::string literals_of(const Frame& frame, std::size_t row) {
  // The empty output string is enough because the cut keeps just the first nvars characters, one
  // per variable: 1, 0 or - for absent.
  const std::string line = row_to_line(frame, row, "");
  return line.substr(0, frame.header().nvars);
}

// Read in row order, the flags show the frame's structure: 1 means more rows of the operand
// follow, 2 ends the left operand of an XOR, 0 ends the frame.
std::vector<std::uint16_t> flags_of(const Frame& frame) {
  std::vector<std::uint16_t> flags;
  for (std::size_t r = 0; r < frame.rows(); ++r) flags.push_back(frame.flags(r));
  return flags;
}

TEST(TermLines, RandomRowsRoundTripThroughCubes) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(20261213);
  MinimizerMessages messages;
  for (int round = 0; round < 400; ++round) {
    // Gives 3 to 47 variables, so the planes cross the borders of their 16-bit words. With at
    // least 3, the modulo n - 2 below cannot be zero, and the output falls in 2 to n - 1, clear of
    // the constants.
    const std::uint16_t n = static_cast<std::uint16_t>(3 + rng() % 45);
    const std::size_t output = 2 + rng() % (n - 2);
    Frame frame = make_frame(n, 3);
    std::vector<Lit> literals;
    // Every fifth row has no literal at all.
    if (round % 5 != 0) {
      for (std::size_t v = 2; v < n; ++v)
        if (rng() % 3 == 0) literals.push_back({v, rng() % 2 == 0});
      if (round % 7 == 0) literals.push_back({1, true});  // the constant 1 as a literal
    }
    add_row(frame, output, literals, 0);
    SCOPED_TRACE(row_to_line(frame, 0, frame_outputs(frame)));

    XorSplit split;
    TermWalk walk(split);
    walk.prepare(frame);
    std::string line;
    ASSERT_TRUE(walk.next_term_line(line));
    // The single row has flags 0, so the walk must end after one line.
    EXPECT_FALSE(walk.next_term_line(line));
    // n inputs, a space, n outputs and the newline: 8 characters for n = 3.
    ASSERT_EQ(line.size(), 2u * n + 2);

    Pla pla;
    pla_setup(pla, n);
    LineReader reader;
    pla_read_cube_line(pla, reader, line, messages);
    ASSERT_EQ(pla.F.size(), 1u);
    // Two parts per input variable and one per output, with n of both: 9 parts for n = 3.
    ASSERT_EQ(pla.F[0].parts(), 3u * n);
    EXPECT_TRUE(pla.D.empty());
    EXPECT_TRUE(pla.R.empty());
    const std::string text = cube_to_text(pla.space, pla.F[0], "01");
    EXPECT_EQ(text + "\n", line);

    const std::size_t w = common::frame_words(n);
    std::vector<std::uint16_t> a(w), b(w), c(w);
    text_to_row(text, n, a.data(), b.data(), c.data(), messages);
    // Word 0 of plane B holds the row flags. text_to_row marks the row as followed by another,
    // although the source row had flags 0.
    EXPECT_EQ(b[0], common::kRowMore);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), frame.plane(0, kPlaneA)));
    // Tests the list and not the round number, because the random choice can also leave it empty,
    // most easily when n is small.
    if (literals.empty()) {
      // No literal: the constant 1, since the row drives an output.
      Frame expected = make_frame(n, 3);
      // Built with the flag that text_to_row sets, so plane B can be compared whole, word 0
      // included.
      add_row(expected, output, {{1, true}}, common::kRowMore);
      EXPECT_TRUE(std::equal(b.begin(), b.end(), expected.plane(0, kPlaneB)));
      EXPECT_TRUE(std::equal(c.begin(), c.end(), expected.plane(0, kPlaneC)));
    } else {
      // Starts at word 1, since the flags in word 0 differ by design.
      EXPECT_TRUE(std::equal(b.begin() + 1, b.end(), frame.plane(0, kPlaneB) + 1));
      EXPECT_TRUE(std::equal(c.begin(), c.end(), frame.plane(0, kPlaneC)));
    }
  }
}

TEST(TermLines, ALineWithoutOutputOrLiteralIsTheFalseRow) {
  MinimizerMessages messages;
  // For four variables a plane takes two words: word 0 ahead of the variables, word 1 with
  // variable n at bit n.
  std::vector<std::uint16_t> a(2), b(2), c(2);
  text_to_row("---- 0000", 4, a.data(), b.data(), c.data(), messages);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(b[1], 1);  // variable 0
  EXPECT_EQ(c[1], 1);
  // Three columns where four are expected: a text of the wrong length must be refused, not read as
  // a shorter row.
  EXPECT_THROW(text_to_row("--- 000", 4, a.data(), b.data(), c.data(), messages), common::FatalError);
}

TEST(TermLines, MalformedLinesAreInternalErrors) {
  struct Case {
    const char* line;
    int code;
  };
  // All cases are read with three variables. The second breaks off after two inputs, the third
  // after one output, so the same newline must give two different codes.
  const std::vector<Case> cases = {
      {"0x1 001\n", kInternalBadCharacter},
      {"01\n1 001\n", kInternalLineEndInInput},
      {"011 0\n01\n", kInternalLineEndInOutput},
      {"011 0", kInternalBadCharacter},  // ends inside its output part
      {"011 0a1\n", kInternalBadCharacter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MinimizerMessages messages;
    Pla pla;
    pla_setup(pla, 3);
    LineReader reader;
    try {
      pla_read_cube_line(pla, reader, c.line, messages);
      // Reached only if the line was accepted; without it a missing throw would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const common::FatalError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
  }
  // Separators are skipped, "~" outputs are ignored, "-" outputs go to D.
  MinimizerMessages messages;
  Pla pla;
  pla_setup(pla, 3);
  LineReader reader;
  // The inputs are 0, 1 and -, once the bar and spaces are skipped. An ignored ~ still uses up its
  // output column, so 1 lands on output 1 and - on output 2, giving one cube in F and one in D.
  pla_read_cube_line(pla, reader, "0|1 - ~1-\n", messages);
  ASSERT_EQ(pla.F.size(), 1u);
  ASSERT_EQ(pla.D.size(), 1u);
  EXPECT_EQ(cube_to_text(pla.space, pla.F[0], "01"), "01- 010");
  EXPECT_EQ(cube_to_text(pla.space, pla.D[0], "01"), "01- 001");
}

// ---- XOR split -------------------------------------------------------------------------

// Variables: 0, 1 constants; a = 2, b = 3, c = 4, d = 5; output y = 6.
constexpr std::size_t kA = 2, kB = 3, kC = 4, kD = 5, kY = 6;

// L1 = a b, L2 = a !b, L3 = c (flag 2), R1 = d, R2 = a !d.
Frame split_frame() {
  // Stands for y = (a b + a !b + c) XOR (d + a !d). Flag 2 on the third row separates the operands
  // and flag 0 on the fifth closes the frame.
  Frame f = make_frame(7, 3);
  add_row(f, kY, {{kA, true}, {kB, true}}, 1);
  add_row(f, kY, {{kA, true}, {kB, false}}, 1);
  add_row(f, kY, {{kC, true}}, 2);
  add_row(f, kY, {{kD, true}}, 1);
  add_row(f, kY, {{kA, true}, {kD, false}}, 0);
  return f;
}

using CoverEdit = std::function<void(CubeFamily&)>;

// Both passes over a split frame as the driver makes them, with the covers edited as a
// level would leave them; returns the lines each pass read.
std::vector<std::vector<std::string>> minimize_split(Frame& frame, const CoverEdit& left,
                                                     const CoverEdit& right) {
  MinimizerMessages messages;
  // Lives across both passes: it carries which operand is due, while the PLA and the walk are made
  // anew for each pass.
  XorSplit split;
  std::vector<Frame*> members{&frame};
  std::vector<std::vector<std::string>> lines;
  for (const CoverEdit* edit : {&left, &right}) {
    Pla pla;
    TermWalk walk(split);
    EXPECT_TRUE(pla_build(pla, members, 3, walk, messages));
    std::vector<std::string> read;
    for (const Cube& cube : pla.F) read.push_back(cube_to_text(pla.space, cube, "01").substr(0, 7));
    lines.push_back(read);
    (*edit)(pla.F);
    // Must come before the next build, because it rewrites the rows of the frame that the second
    // pass then reads.
    write_back_terms(pla, members, 3, split, messages);
  }
  // After the right operand is written back, the state machine must be at rest again, ready for
  // another frame.
  EXPECT_EQ(split.state, 0);
  return lines;
}

const std::vector<std::string> kLeftLines = {"--11---", "--10---", "----1--"};
const std::vector<std::string> kRightLines = {"-----1-", "--1--0-"};

TEST(XorSplit, OperandsThatShrinkKeepTheSplitFlags) {
  Frame frame = split_frame();
  const auto lines = minimize_split(
      frame,
      [](CubeFamily& f) {
        // Drops a !b, so the left operand goes from three rows to two.
        f = {f[0], f[2]};
      },
      [](CubeFamily& f) { f = {f[0]}; });
  EXPECT_EQ(lines[0], kLeftLines);
  EXPECT_EQ(lines[1], kRightLines);
  // The 2 moves up to the new last row of the left operand, and the lone right row takes the 0.
  EXPECT_EQ(flags_of(frame), (std::vector<std::uint16_t>{1, 2, 0}));
  EXPECT_EQ(literals_of(frame, 0), "--11---");
  EXPECT_EQ(literals_of(frame, 1), "----1--");
  EXPECT_EQ(literals_of(frame, 2), "-----1-");
}

TEST(XorSplit, UnchangedOperandsGiveTheFrameAsRead) {
  Frame frame = split_frame();
  const Frame before = frame;
  const auto lines = minimize_split(
      frame, [](CubeFamily&) {}, [](CubeFamily&) {});
  EXPECT_EQ(lines[0], kLeftLines);
  EXPECT_EQ(lines[1], kRightLines);
  // Compares whole frames, so row order, flags and header must survive as well as the literals.
  EXPECT_EQ(frame, before);
}

TEST(XorSplit, ALongerLeftOperandGrowsTheFrameAndKeepsTheRightOperand) {
  Frame frame = split_frame();
  const auto lines = minimize_split(
      frame,
      [](CubeFamily& f) {
        f.push_back(f[1]);
        f.push_back(f[0]);
      },
      [](CubeFamily&) {});
  // The left operand now has five rows, so the right one starts at row 5 instead of 3; the second
  // pass must still find it.
  EXPECT_EQ(lines[1], kRightLines);
  // Row 2 held the 2 before and now has a 1, as the left operand ends at row 4. The repeated terms
  // are written as they stand.
  EXPECT_EQ(flags_of(frame), (std::vector<std::uint16_t>{1, 1, 1, 1, 2, 1, 0}));
  EXPECT_EQ(literals_of(frame, 4), "--11---");
  EXPECT_EQ(literals_of(frame, 5), "-----1-");
  EXPECT_EQ(literals_of(frame, 6), "--1--0-");
  for (std::size_t r = 0; r < frame.rows(); ++r) EXPECT_TRUE(frame.test(r, kPlaneA, kY));
}

TEST(XorSplit, EmptyOperandsBecomeFalseRows) {
  Frame frame = split_frame();
  const auto lines = minimize_split(
      frame, [](CubeFamily& f) { f.clear(); }, [](CubeFamily& f) { f.clear(); });
  EXPECT_EQ(lines[1], kRightLines);
  // An operand cannot vanish, or the frame would lose its split: an empty cover leaves one row,
  // the constant 0, with its operand's end flag.
  EXPECT_EQ(flags_of(frame), (std::vector<std::uint16_t>{2, 0}));
  EXPECT_EQ(literals_of(frame, 0), "1------");
  EXPECT_EQ(literals_of(frame, 1), "1------");
}

// ---- write-back without a split --------------------------------------------------------

TEST(WriteBack, AFrameGrowsForMoreTermsAndShrinksToFewer) {
  MinimizerMessages messages;
  Frame frame = make_frame(7, 2);
  add_row(frame, kY, {{kA, true}}, 0);
  std::vector<Frame*> members{&frame};
  XorSplit split;
  TermWalk walk(split);
  Pla pla;
  ASSERT_TRUE(pla_build(pla, members, 2, walk, messages));
  LineReader reader;
  // Adds to the cover already built from the frame, so F holds three terms for a frame of one row.
  pla_read_cube_line(pla, reader, "---1--- 0000001\n", messages);
  pla_read_cube_line(pla, reader, "------- 0000001\n", messages);
  write_back_terms(pla, members, 2, split, messages);
  EXPECT_EQ(flags_of(frame), (std::vector<std::uint16_t>{1, 1, 0}));
  EXPECT_EQ(literals_of(frame, 1), "---1---");
  EXPECT_EQ(literals_of(frame, 2), "-1-----");  // no literal: the constant 1
  for (std::size_t r = 0; r < frame.rows(); ++r)
    EXPECT_TRUE(std::equal(frame.plane(r, kPlaneA), frame.plane(r, kPlaneA) + 2, frame.plane(0, kPlaneA)));

  pla.F.clear();
  // Writes back again without a new build: three rows shrink to the one false row.
  write_back_terms(pla, members, 2, split, messages);
  EXPECT_EQ(flags_of(frame), (std::vector<std::uint16_t>{0}));
  EXPECT_EQ(literals_of(frame, 0), "1------");
}

TEST(WriteBack, ASharedTermBecomesARowOfEveryFrameItDrives) {
  MinimizerMessages messages;
  // Outputs y = 6 and z = 7 over a..d.
  Frame y = make_frame(8, 4);
  add_row(y, kY, {{kA, true}}, 0);
  Frame z = make_frame(8, 4);
  add_row(z, 7, {{kB, true}}, 0);
  std::vector<Frame*> members{&y, &z};
  XorSplit split;
  TermWalk walk(split);
  Pla pla;
  ASSERT_TRUE(pla_build(pla, members, 4, walk, messages));
  // One cube from the single row of each frame; the third, shared one is added by hand.
  ASSERT_EQ(pla.F.size(), 2u);
  LineReader reader;
  pla_read_cube_line(pla, reader, "------11 00000011\n", messages);  // c d, driving y and z
  write_back_terms(pla, members, 4, split, messages);
  ASSERT_EQ(y.rows(), 2u);
  ASSERT_EQ(z.rows(), 2u);
  // The frame's own term stays first and the shared one follows, in the order of the cover.
  EXPECT_EQ(literals_of(y, 0), "--1-----");
  EXPECT_EQ(literals_of(y, 1), "------11");
  EXPECT_EQ(literals_of(z, 0), "---1----");
  EXPECT_EQ(literals_of(z, 1), "------11");
  EXPECT_TRUE(y.test(1, kPlaneA, kY));
  // The cube drives outputs 6 and 7, but a row written to a frame keeps just that frame's output.
  EXPECT_FALSE(y.test(1, kPlaneA, 7));
  EXPECT_TRUE(z.test(1, kPlaneA, 7));
}

}  // namespace term_walk_test
}  // namespace drom::minimizer
