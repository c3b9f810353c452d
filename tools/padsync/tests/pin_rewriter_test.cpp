// Rewriting PIN and PINNODE statements from strings: single and list forms, -f and -p,
// warnings, and what passes untouched.
#include "tools/padsync/pin_rewriter.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tools/padsync/tests/padsync_test_support.hpp"

namespace drom::padsync {
namespace pin_rewriter_test {

// The expected texts below depend on these numbers. a0 to a2 are consecutive, so an expanded range
// shows its direction, and "spare" is left out on purpose of the cases that need a name without a
// place.
PinTable sample_table() {
  PinTable table;
  table.set("count0", 12);
  table.set("a0", 4);
  table.set("a1", 5);
  table.set("a2", 6);
  table.set("oe", 3);
  table.set("carry", 50);
  table.set("q3", 44);
  return table;
}

// `messages` is the whole text the reporter must have written, so an empty one demands a silent
// run.
struct Case {
  const char* name;
  std::string source;
  RewriteOptions options;
  std::string rewritten;
  std::string messages;
};

TEST(PinRewriter, Rewrites) {
  const RewriteOptions none;
  const RewriteOptions floating{.float_pins = true, .pins_only = false};
  const RewriteOptions pins{.float_pins = false, .pins_only = true};
  // A number goes between the existing blanks: the three in "PIN   = count0;" become one blank, 12
  // and one blank. A number that is taken out leaves a blank behind, so "PIN 9 = spare;" ends with
  // three blanks before '='. Lists are expanded name by name: [a2..0,oe] looks up a2, a1, a0 and
  // oe and gives [6,5,4,3]. In these cases the change warning comes where the old number touches
  // '=', as in "PIN 7= count0;", and not where a blank follows it. The comment and mid-line cases
  // hold a 1 that would turn into 12 if they were rewritten.
  const std::vector<Case> cases = {
      {"number filled in", "PIN   = count0;\n", none, "PIN 12 = count0;\n", ""},
      {"number replaced", "pin 7 = count0 ;\n", none, "pin 12 = count0 ;\n", ""},
      {"number right before '=' replaced", "PIN 7= count0;\n", none, "PIN 12= count0;\n",
       "[0010ps] Warning: existing pin number has been changed: count0\n"},
      {"same number, no warning", "PIN 12 = count0;\n", none, "PIN 12 = count0;\n", ""},
      {"list", "PIN [1,2] = [a0..1];\n", none, "PIN [4,5] = [a0..1];\n", ""},
      {"list counting down, plain item", "PIN = [a2..0,oe];\n", none, "PIN [6,5,4,3] = [a2..0,oe];\n", ""},
      {"list end as a name", "PIN = [a0..a2];\n", none, "PIN [4,5,6] = [a0..a2];\n", ""},
      {"inverted list", "PIN [9] = ![oe];\n", none, "PIN [3] = ![oe];\n", ""},
      {"not placed", "PIN   = spare;\n", none, "PIN   = spare;\n", ""},
      {"number removed when not placed", "PIN 9 = spare;\n", none, "PIN   = spare;\n", ""},
      {"inverted name kept", "PIN 3 = !oe;\n", none, "PIN 3 = !oe;\n", ""},
      {"case of keyword and name", "Pin = COUNT0;\npinnode = Carry;\n", none,
       "Pin 12 = COUNT0;\npinnode 50 = Carry;\n", ""},
      {"node number after a blank before '='", "PINNODE 80  = carry;\n", none, "PINNODE 50  = carry;\n", ""},
      {"tail kept", "PIN = count0 ; /* clock */\n", none, "PIN 12 = count0 ; /* clock */\n", ""},
      {"CRLF", "PIN = count0;\r\nPIN = oe;\r\n", none, "PIN 12 = count0;\r\nPIN 3 = oe;\r\n", ""},
      {"last line without a line end", "PIN = count0;", none, "PIN 12 = count0;", ""},
      {"comment untouched", "/* PIN 1 = count0; */\n", none, "/* PIN 1 = count0; */\n", ""},
      {"after another statement's ';'", "x = y; PIN 1 = count0;\n", none, "x = y; PIN 1 = count0;\n", ""},
      {"float", "PIN 12 = count0;\npin   = oe;\nPINNODE 50 = !carry;\n", floating,
       "PIN   = count0;\npin    = oe;\nPINNODE   = !carry;\n", ""},
      {"float leaves lists to the table", "PIN [1,2] = [a0..1];\n", floating, "PIN [4,5] = [a0..1];\n", ""},
      {"pins only", "PIN = q3;\nPINNODE 50 = carry;\n", pins, "PIN 44 = q3;\nPINNODE   = carry;\n", ""},
      {"other text", "Name ctr;\nq.d = !q;\n", none, "Name ctr;\nq.d = !q;\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The caught text adds up over the life of the object, so a new one per case keeps an earlier
    // message out of the comparison.
    test::CaughtOutput out;
    EXPECT_EQ(rewrite_source(c.source, sample_table(), c.options, out.reporter()), c.rewritten);
    EXPECT_EQ(out.text(), c.messages);
  }
}

TEST(PinRewriter, Errors) {
  struct ErrorCase {
    const char* name;
    std::string source;
    std::string message;
  };
  const std::vector<ErrorCase> cases = {
      {"NODE", "x;\nNODE 3 = n;\n", "[0006ps] line(2) unexpected symbol: NODE\n"},
      {"blank after '!'", "PIN 3 = ! oe;\n", "[0006ps] line(1) unexpected symbol:  \n"},
      {"no ';'", "PIN 3 = oe\nPIN 4 = x;\n", "[0008ps] line(2) missing semi-colon on line above\n"},
      {"no '='", "PIN 3\n= oe;\n", "[0009ps] line(2) unexpected end-of-line \n"},
      {"end of file before '='", "PIN 3", "[0006ps] line(1) unexpected symbol: \n"},
      {"number after '='", "PIN = 3;\n", "[0006ps] line(1) unexpected symbol: ;\n"},
      {"blank in a list", "PIN = [a0, a1];\n", "[0006ps] line(1) unexpected symbol:  \n"},
      {"number in a list", "PIN = [a0,7];\n", "[0006ps] line(1) unexpected symbol: 7\n"},
      {"range after an item without digits", "PIN = [clk..3];\n", "[0006ps] line(1) unexpected symbol: ..\n"},
      {"range end without digits", "PIN = [a0..b];\n", "[0006ps] line(1) unexpected symbol: b\n"},
      {"single dot", "PIN = [a0.3];\n", "[0006ps] line(1) unexpected symbol: 3\n"},
      {"list not closed", "PIN = [a0;\n", "[0006ps] line(1) unexpected symbol: ;\n"},
      {"huge range", "PIN = [a0..99999999];\n", "[0006ps] line(1) unexpected symbol: 99999999\n"},
      {"open comment", "/* PIN", "[0006ps] line(1) unexpected symbol: \n"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::CaughtOutput out;
    // The reporter lives outside the lambda, so its text can still be read after the fatal error
    // has unwound the call.
    EXPECT_TRUE(test::ends_fatally([&] { rewrite_source(c.source, sample_table(), {}, out.reporter()); }));
    EXPECT_EQ(out.text(), c.message);
  }
}

TEST(PinRewriter, LongNamesAndLines) {
  // Names and statements far beyond any fixed buffer.
  const std::string name(500, 'n');
  // The bare name has no digits and serves the single statement; the list finds its places under
  // the name with a number from 0 to 299 added, of which 150 alone is in the table.
  PinTable table;
  table.set(name, 7);
  std::string list = "PIN = [" + name + "0.." + "299];\n";
  table.set(name + "150", 9);
  test::CaughtOutput out;
  // Of the 300 blanks, 298 stay before the 7 and one follows it. 298 + 1 + 1 is 300 again, so '='
  // keeps its column.
  EXPECT_EQ(rewrite_source("PIN" + std::string(300, ' ') + "= " + name + ";\n", table, {}, out.reporter()),
            "PIN" + std::string(298, ' ') + "7 = " + name + ";\n");
  const std::string rewritten = rewrite_source(list, table, {}, out.reporter());
  std::string numbers;
  // An item of a list without a place gets 0, unlike a single statement, which is left without a
  // number. That keeps the numbers in step with the names: 300 entries, with the 9 at index 150.
  for (int i = 0; i < 300; ++i) {
    if (i) numbers += ',';
    numbers += i == 150 ? '9' : '0';
  }
  EXPECT_EQ(rewritten, "PIN [" + numbers + "] = [" + name + "0..299];\n");
}

}  // namespace pin_rewriter_test
}  // namespace drom::padsync

namespace drom::padsync {
namespace pin_rewriter_test {

// Random sources built from the tokens that matter: every run either finishes or ends
// with a numbered error (never a crash, under the sanitizers), and a finished rewrite
// rewritten again with the same table stays as it is.
TEST(PinRewriter, RandomSourcesFinishOrFailCleanly) {
  // The pieces are joined with nothing between them, so neighbours can merge into another token:
  // "pin" and "a0" become the name "pina0", "7" and "44" the number 744. The blank is listed twice
  // to be drawn twice as often, which leaves more statements whole.
  const std::vector<std::string> pieces = {"PIN",    "PINNODE", "NODE", "pin", " ",  " ",    "=",  "[",  "]",
                                           ",",      "..",      "!",    ";",   "\n", "\r\n", "a0", "a1", "a2",
                                           "count0", "7",       "44",   "/*",  "*/", "x",    ".",  "$"};
  // The fixed seed gives the same sources on every run, so a failure comes back and can be
  // followed up from the source in its trace.
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    // The low bits of this kind of generator repeat after few steps, the lowest one simply
    // alternating, so the low eight are dropped before the value is used with '%'.
    return (state >> 8) & 0xFFFF;
  };
  int finished = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string source;
    const int length = 1 + static_cast<int>(next() % 24);
    for (int i = 0; i < length; ++i) source += pieces[next() % pieces.size()];
    SCOPED_TRACE(source);
    // float_pins could not meet the check below: floating "pin   = oe;" turns its three blanks
    // into four, so a second pass need not return the same text.
    for (const RewriteOptions& options :
         {RewriteOptions{}, RewriteOptions{.float_pins = false, .pins_only = true}}) {
      test::CaughtOutput out;
      std::string once;
      if (test::ends_fatally([&] { once = rewrite_source(source, sample_table(), options, out.reporter()); }))
        continue;
      ++finished;
      test::CaughtOutput again_out;
      // This second run is not wrapped in ends_fatally, so a fatal error on text the rewriter
      // itself produced escapes and fails the test. For example "PIN = oe;" becomes "PIN 3 = oe;",
      // and rewriting that must change nothing.
      EXPECT_EQ(rewrite_source(once, sample_table(), options, again_out.reporter()), once);
    }
  }
  // The loop makes up to 6000 runs, two for each of 3000 sources. If nearly all of them ended with
  // an error, the comparison above would hardly be reached and the test would pass without proving
  // much.
  EXPECT_GT(finished, 300);
}

}  // namespace pin_rewriter_test
}  // namespace drom::padsync
