// The name pool and the engine's text and number helpers.
#include "simulator/core/engine_utils.hpp"

#include <gtest/gtest.h>

#include <string>

#include "simulator/core/name_pool.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace engine_utils_test {

// The queue is built from the three members above it, and members are initialised in the order
// they are declared, so it has to stay last.
struct Harness {
  common::MessageReporter reporter{sim_dialect()};
  StringStream console{"console"};
  SourcePosition position;
  MessageQueue queue{reporter, console, position};
};

// An empty name is not pooled and gives a null text, so callers must check before reading through
// the result.
TEST(NamePoolTest, InternName) {
  NamePool pool;
  EXPECT_EQ(pool.intern_name(""), nullptr);
  const Text first = pool.intern_name("CLK");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, "CLK");
  EXPECT_EQ(pool.intern_name(std::string("CLK")).get(), first.get());  // the same pooled copy
  EXPECT_NE(pool.intern_name("clk").get(), first.get());               // compared byte for byte
  EXPECT_NE(pool.intern_name("CLK ").get(), first.get());
  EXPECT_EQ(pool.count(), 3u);
  // The total counts one byte more than the length of each distinct text: 4 for CLK, 4 for clk and
  // 5 for the one with a trailing blank. The repeated CLK adds nothing.
  EXPECT_EQ(pool.total_size(), 4u + 4u + 5u);
  pool.reset();
  EXPECT_EQ(pool.count(), 0u);
  EXPECT_EQ(pool.total_size(), 0u);
  EXPECT_EQ(*first, "CLK");  // a text still held outlives the reset
}

// A bad digit counts as zero but still takes its place: 19 in base 8 is 1 * 8 + 0 = 8 with one
// message, and a- in base 16 is 10 * 16 + 0 = 160. Overflow, unlike a bad digit, is not reported.
TEST(EngineUtilsTest, NumberFromDigits) {
  struct Case {
    std::string digits;
    int base;
    std::uint32_t value;
    std::string after;  // the text after the call (letters upper-cased)
    int messages;
  };
  const Case cases[] = {
      {"1f", 16, 31, "1F", 0},
      {"1F", 16, 31, "1F", 0},
      {"19", 8, 8, "19", 1},
      {"777", 8, 511, "777", 0},
      {"1010", 2, 10, "1010", 0},
      {"12", 2, 2, "12", 1},
      {"ffffffff", 16, 0xFFFFFFFFu, "FFFFFFFF", 0},
      {"100000000", 16, 0, "100000000", 0},  // 32 bits: the carry is lost
      {"a-", 16, 160, "A-", 1},              // any other character is not a digit
      {"g", 16, 0, "G", 1},
      {"", 10, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits + " base " + std::to_string(c.base));
    Harness run;
    std::string digits = c.digits;
    EXPECT_EQ(number_from_digits(digits, c.base, run.queue), c.value);
    EXPECT_EQ(digits, c.after);
    EXPECT_EQ(run.queue.queued_count(), c.messages);
    // The message carries the whole text after its letters were upper-cased, not just the
    // character that was wrong.
    for (const MsgQueueEntry& entry : run.queue.entries()) {
      EXPECT_EQ(entry.code, kInvalidNumber);
      EXPECT_EQ(entry.text, c.after);
    }
  }
}

TEST(EngineUtilsTest, InvalidDigitQueuesMessageAtTheReadersColumn) {
  Harness run;
  // The column is set after the queue was built and still decides where the caret goes, so the
  // queue reads the position when it is needed.
  run.position.column = 6;
  std::string digits = "19";
  number_from_digits(digits, 8, run.queue);
  run.queue.msg_queue_flush_listing(run.console);
  EXPECT_EQ(run.console.text(), "           ^\n[0002sa] invalid number:  19\n\n");
  // Flushing writes the message out but leaves it in the error count.
  EXPECT_EQ(run.queue.error_count(), 1);
}

// Empty digits give 0 before the token matters, so even the unknown token 42 raises no message;
// with digits present the same token queues an internal error and the value is 0.
TEST(EngineUtilsTest, ParseNumberByBase) {
  struct Case {
    std::string digits;
    int token;
    std::uint32_t value;
    int message;  // the queued code, 0 none
  };
  const Case cases[] = {
      {"ff", kBaseTokenHex, 255, 0},        {"17", kBaseTokenOctal, 15, 0}, {"99", kBaseTokenDecimal, 99, 0},
      {"101", kBaseTokenBinary, 5, 0},      {"", kBaseTokenHex, 0, 0},      {"", 42, 0, 0},
      {"12", 42, 0, kInternalBadBaseToken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits + " token " + std::to_string(c.token));
    Harness run;
    std::string digits = c.digits;
    EXPECT_EQ(parse_number_by_base(digits, c.token, run.queue), c.value);
    if (c.message == 0) {
      EXPECT_EQ(run.queue.queued_count(), 0);
    } else {
      ASSERT_EQ(run.queue.queued_count(), 1);
      EXPECT_EQ(run.queue.entries()[0].code, c.message);
    }
  }
}

TEST(EngineUtilsTest, NamesAndNumbers) {
  const std::string base30(30, 'B');
  // The joined name is cut to 32 characters: 30 letters and 123 make 33, so the 3 is lost. With a
  // base of 40 characters nothing of the number remains.
  EXPECT_EQ(name_with_number(base30, 123), base30 + "12");
  EXPECT_EQ(name_with_number("Q", 7), "Q7");
  EXPECT_EQ(name_with_number("Q", -1), "Q-1");
  EXPECT_EQ(name_with_number(std::string(40, 'x'), 1), std::string(32, 'x'));

  struct Case {
    const char* text;
    long number;
    const char* stripped;
  };
  // Only the last run of digits counts, and leading zeros go with it, so X007 gives 7 and X. A
  // name without such a run gives -1, and a number too large stops at 2147483647.
  const Case cases[] = {
      {"Q12", 12, "Q"},
      {"A", -1, "A"},
      {"", -1, ""},
      {"7", 7, ""},
      {"A0B1", 1, "A0B"},
      {"X007", 7, "X"},
      {"N99999999999", 2147483647, "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trailing_number(c.text), c.number);
    EXPECT_EQ(strip_trailing_number(c.text), c.stripped);
  }
}

// Truncation only shortens, so a limit above the length adds no padding, and a negative count for
// fill_text gives an empty text.
TEST(EngineUtilsTest, TextHelpers) {
  std::string text = "abcdef";
  truncate_text(text, 10);
  EXPECT_EQ(text, "abcdef");
  truncate_text(text, 3);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(str_copy_lower("Order: A_1"), "order: a_1");
  EXPECT_EQ(fill_text(4, '='), "====");
  EXPECT_EQ(fill_text(0, '='), "");
  EXPECT_EQ(fill_text(-3, '='), "");
}

TEST(EngineUtilsTest, BannerCentring) {
  struct Case {
    const char* text;
    int width;
    int blanks;
  };
  // The indent is half the spare width, rounded down: (40 - 18) / 2 = 11 and (10 - 3) / 2 = 3. A
  // text wider than the banner gets no indent and is not cut, while the rule keeps the width asked
  // for.
  const Case cases[] = {
      {"Simulation Results", 40, 11},
      {"abc", 10, 3},
      {"abcd", 4, 0},
      {"much too wide", 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string rule = std::string(static_cast<std::size_t>(c.width), '*') + "\n";
    EXPECT_EQ(banner_text(c.text, c.width, '*'),
              "\n" + rule + std::string(static_cast<std::size_t>(c.blanks), ' ') + c.text + "\n" + rule);
  }
}

TEST(EngineUtilsTest, WriteBanner) {
  Harness run;
  StringStream file("x.so");
  write_banner(file, "Simulation Results", 40, '=', run.queue);
  const std::string rule(40, '=');
  const std::string indent(11, ' ');
  EXPECT_EQ(file.text(), "\n" + rule + "\n" + indent + "Simulation Results\n" + rule + "\n");
  // From here on writes to the stream fail, and write_banner has to raise the error itself, with
  // no later call to drain the output.
  file.set_failing(true);
  try {
    write_banner(file, "x", 4, '=', run.queue);
    FAIL();
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kCouldNotWriteFile);
  }
  // The message reaches the console through the queue and names the stream that failed, not the
  // console.
  EXPECT_EQ(run.console.text(), "[0024sa] could not write file:  x.so\n");
}

}  // namespace engine_utils_test
}  // namespace drom::sim
