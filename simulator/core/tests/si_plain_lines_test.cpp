// Plain vector lines are read whole instead of a token per character: every line, good or
// bad, gives the same messages, echo, vectors and end of the run either way.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/common/tests/library_builder.hpp"
#include "simulator/core/tests/si_harness.hpp"

namespace drom::sim {
namespace si_plain_lines_test {

using testing::SiRun;
using Lines = std::vector<std::string>;

constexpr const char* kProgram =
    "NAME n; PARTNO p; REV r; DATE d; DESIGNER w; COMPANY c; ASSEMBLY a; LOCATION l;\n"
    "ORDER: A, B, C, D;\nVECTORS:\n";

struct Outcome {
  std::string console, listing, waveform;
  Lines simulated;
  std::vector<int> results;
  int fatal = -1;
  int line = 0;
  std::size_t plain = 0;  // lines read whole
  bool operator==(const Outcome&) const = default;
};

// Every word of the text names a symbol, so that whatever ORDER a program has, its
// columns exist.
void name_every_word(SiRun& run, const std::string& text) {
  std::string names;
  std::string word;
  for (char c : text + " ") {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9' && !word.empty()) || c == '_') {
      word += c;
    } else if (!word.empty()) {
      if (names.find(" " + word + " ") == std::string::npos) names += " " + word + " ";
      word.clear();
    }
  }
  run.add_symbols(names);
}

// The text is read from memory, or from the file `path` holding it.
Outcome read_with(bool plain_lines, const std::string& text, const std::string& path = "") {
  SiRun run;
  run.design.headers = {"n", "p", "r", "d", "w", "c", "a", "l"};
  name_every_word(run, text);
  StringStream listing{"x.so"}, waveform{"x.wo"};
  run.messages.set_listing(&listing, &waveform);
  run.reader.set_plain_vector_lines(plain_lines);
  if (path.empty())
    run.read(text);
  else
    run.read_file(path);
  return Outcome{run.console.text(),    listing.text(), waveform.text(), run.sink.simulated,
                 run.sink.results,      run.fatal,      run.position.line, run.reader.plain_vector_lines_read()};
}

void expect_same_both_ways(const std::string& text) {
  const Outcome tokens = read_with(false, text);
  const Outcome whole = read_with(true, text);
  EXPECT_EQ(whole.console, tokens.console);
  EXPECT_EQ(whole.listing, tokens.listing);
  EXPECT_EQ(whole.waveform, tokens.waveform);
  EXPECT_EQ(whole.simulated, tokens.simulated);
  EXPECT_EQ(whole.results, tokens.results);
  EXPECT_EQ(whole.fatal, tokens.fatal);
  EXPECT_EQ(whole.line, tokens.line);
}

TEST(SiPlainLines, PlainLinesGiveTheirVectors) {
  const std::string text = std::string(kProgram) + "01HL\n X Z C K\t\n" + "P*NR\n";
  const Outcome whole = read_with(true, text);
  EXPECT_EQ(whole.fatal, -1);
  EXPECT_EQ(whole.simulated, (Lines{"1:01HL", "2:XZCK", "3:P*NR"}));
  EXPECT_EQ(whole.plain, 3U);
  Outcome tokens = read_with(false, text);
  EXPECT_EQ(tokens.plain, 0U);
  tokens.plain = whole.plain;
  EXPECT_EQ(whole, tokens);
}

TEST(SiPlainLines, BadAndUnusualLinesAsTheTokensReadThem) {
  const std::string long_blanks(1100, ' ');
  const std::vector<std::string> lines = {
      "01H",                          // too few values
      "01HLX",                        // too many
      "01GL",                         // not a test letter
      "01hl",                         // lower case
      "0 1\tH\rL ",                   // blanks of every kind
      "01/HL",                        // a stray slash
      "01/* c */HL",                  // a comment inside
      "01HL /* c",                    // a comment to the end of the input
      "0'1'HL",                       // a quoted number
      "01\"3\"",                      // a quoted number over two columns
      "01HL $TRACE 1;",               // a statement after the values
      "01HL/* c */",                  // a comment right after the values
      "0H/* c */1L",                  // letters on both sides of a comment
      "01HLL01",                      // letters past the columns, more than one
      "0\t\t1",                      // too few values between blanks
      "$REPEAT 2;\n01HL",             // a repeated line
      "01\x01HL",                     // a control character
      "01\x80HL",                     // a byte past ASCII
      "",                             // an empty line
      "    ",                         // blanks alone
      "0" + long_blanks + "1HL",      // past the longest line
      std::string(1020, ' ') + "01HL",  // the longest line
      std::string(1021, ' ') + "01HL",  // one character more
      "01HL\n01HL\n0000\n1111",       // several lines
      "ORDER: A;",                    // a statement ends the section
      "01HL\nORDER: D, C;\nVECTORS:\nHL\n0 1\n10",  // a new ORDER between vectors
      "01HL\n$MSG \"m\";\n0000\n$EXIT \"bye\";\n1111",  // statements between vectors, EXIT
      "$REPEAT 3;\n01HL\n1111\n$REPEAT 2;\n0000",      // repeated lines among plain ones
      "01HL\x1a",                     // a character the input rejects at the end
      "2222",                         // digits that are not levels
      "01HL",                         // no line end after the last line (below)
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    expect_same_both_ways(std::string(kProgram) + lines[i] + (i + 1 < lines.size() ? "\n" : ""));
    expect_same_both_ways(std::string(kProgram) + "1100\n" + lines[i] + "\n0011\n");
  }
}

// A test program read from a file is read a window of 64 KiB at a time: lines that run
// on past a window's end, good and bad, read as the tokens read them and as the same
// program read from memory.
TEST(SiPlainLines, LinesAcrossTheFileWindowsReadAsTheTokensReadThem) {
  std::mt19937 random(39);
  std::string text = kProgram;
  const std::string bad[] = {"01HLX", "01\x01HL", "01HL /* c */", "01'3'"};
  while (text.size() < 3 * 65536 + 5000) {
    std::string line;
    for (const char letter : std::string("01HL")) {
      line.append(random() % 40, ' ');
      line += letter;
    }
    if (random() % 40 == 0) line = bad[random() % std::size(bad)];
    text += line + "\n";
  }
  text += std::string(1100, ' ') + "01HL\n0011";  // a line too long; the last without its line end
  common::testing::TempDir dir;
  const std::string path = dir.path("windows.si");
  std::ofstream(path, std::ios::binary) << text;
  const Outcome tokens = read_with(false, text, path);
  Outcome whole = read_with(true, text, path);
  EXPECT_GT(whole.plain, 2000U);
  EXPECT_GT(whole.results.size(), 2000U);
  EXPECT_EQ(whole.fatal, 28);  // the line too long, at the end
  EXPECT_EQ(tokens.plain, 0U);
  Outcome in_memory = read_with(true, text);
  EXPECT_EQ(whole, in_memory);
  whole.plain = tokens.plain;
  EXPECT_EQ(whole, tokens);
}

// The test programs of the tests, and a few hundred damaged copies of each (characters
// replaced, inserted and removed where the vectors are), read both ways.
TEST(SiPlainLines, TestProgramsAndTheirDamagedCopiesReadTheSameBothWays) {
  const char* programs[] = {
      "simulator/engine/tests/fixtures/statements.si", "simulator/engine/tests/fixtures/gates.si",
      "simulator/engine/tests/fixtures/logic8.si",     "simulator/engine/tests/fixtures/tristate.si",
      "simulator/engine/tests/fixtures/counter.si",    "simulator/engine/tests/fixtures/gates_mismatch.si",
      "simulator/core/tests/fixtures/si_count16.si",   "examples/counter.si",
  };
  const std::string alphabet = "01HLXZCKPN*R \t\n/\"'$;:GhA\x01";
  std::mt19937 random(22);
  for (const char* name : programs) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(DROM_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    ASSERT_FALSE(text.empty());
    expect_same_both_ways(text);
    const std::size_t vectors = text.find("VECTORS");
    ASSERT_NE(vectors, std::string::npos);
    for (int copy = 0; copy < 150; ++copy) {
      std::string damaged = text;
      const int changes = 1 + static_cast<int>(random() % 3);
      for (int k = 0; k < changes; ++k) {
        const std::size_t at = vectors + random() % (damaged.size() - vectors);
        const char c = alphabet[random() % alphabet.size()];
        switch (random() % 3) {
          case 0:
            damaged[at] = c;
            break;
          case 1:
            damaged.insert(at, 1, c);
            break;
          default:
            damaged.erase(at, 1);
        }
      }
      SCOPED_TRACE(damaged);
      expect_same_both_ways(damaged);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace si_plain_lines_test
}  // namespace drom::sim
