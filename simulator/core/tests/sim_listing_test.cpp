// The listing (.so) and waveform (.wo) lines: headers, FIELD lines, the result line with
// the ORDER texts, the vector header, trace and text lines, and the line limit.
#include "simulator/core/sim_listing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/core/sim_messages.hpp"
#include "simulator/core/sim_value.hpp"

namespace drom::sim {
namespace sim_listing_test {

// The queue is built from reporter, console and position and the writer from the queue, so writer
// must stay below them. The two streams are handed over by address in the constructor's body,
// where every member already exists.
struct Harness {
  explicit Harness(bool verbose = false) : writer(queue, verbose) { queue.set_listing(&listing, &waveform); }

  common::MessageReporter reporter{sim_dialect()};
  StringStream console{"console"};
  StringStream listing{"x.so"};
  StringStream waveform{"x.wo"};
  SourcePosition position;
  MessageQueue queue{reporter, console, position};
  SimListing writer;
};

TokenNode text_token(std::string_view text) { return new_text_token(kTokenListText, text); }
TokenNode spacing_token(int count) { return new_text_token(kTokenListSpacing, std::to_string(count)); }

// A column showing `result`, with the texts before it.
OrderColumn column(std::int16_t result, std::vector<TokenNode> texts = {}) {
  OrderColumn c;
  c.result = result;
  for (TokenNode& t : texts) c.texts.append(std::move(t));
  return c;
}

// Gives the writer its letter for a column from the stored result alone, so the layout can be
// tested without any simulated values.
char by_result(const OrderColumn& c) { return test_value_letter(c.result); }

TEST(SimListingTest, Headers) {
  Harness run;
  // The given time text brings its own line end, which closes the CREATED line. The listing names
  // count.si: the directory is dropped and the ending replaced.
  run.writer.write_output_headers("designs/count.pld", "Mon Dec 14 01:14:48 2026\n");
  EXPECT_EQ(run.listing.text(),
            "TVAX(WM): DROM Simulation Program\n"
            "Version 5.0a\n"
            "Simulation listing of the DROM programmable logic suite\n"
            "CREATED Mon Dec 14 01:14:48 2026\n"
            "\n"
            "LISTING FOR SIMULATION FILE: count.si\n"
            "\n");
  EXPECT_EQ(run.waveform.text(), "#WAVEFORM\n");
  EXPECT_EQ(run.console.text(), "");
}

TEST(SimListingTest, CreatedTextHasTheCtimeForm) {
  // Forty days after the start of 1970 is 10 February in UTC, and a time zone moves that by less
  // than two days, so month and year are sure while the day and hour are not checked.
  const std::string text = created_text(86400 * 40);  // early February 1970 in every time zone
  ASSERT_EQ(text.size(), 25u) << text;
  for (const std::size_t blank : {3u, 7u, 10u, 19u}) EXPECT_EQ(text[blank], ' ') << text;
  EXPECT_EQ(text.substr(4, 3), "Feb");
  EXPECT_EQ(text[13], ':');
  EXPECT_EQ(text[16], ':');
  EXPECT_EQ(text.substr(20), "1970\n");
}

TEST(SimListingTest, FieldLinesTakeLineNumbers) {
  Harness run;
  run.position.line = 7;
  // Line numbers go on from position.line: 7 and 8 for the two fields and 9 for the blank line
  // after them, which leaves 10. The waveform takes the same lines without numbers.
  run.writer.write_field_lines({{"CNT", {"Q0", "Q1", "Q2", "Q3"}}, {"SEL", {"A"}}});
  EXPECT_EQ(run.listing.text(),
            "   7: FIELD CNT = [Q0,Q1,Q2,Q3];\n"
            "   8: FIELD SEL = [A];\n"
            "   9:\n");
  EXPECT_EQ(run.waveform.text(),
            "#F CNT = [Q0,Q1,Q2,Q3];\n"
            "#F SEL = [A];\n"
            "\n");
  EXPECT_EQ(run.position.line, 10);
}

TEST(SimListingTest, NoFieldsNoLines) {
  Harness run;
  run.position.line = 3;
  run.writer.write_field_lines({});
  EXPECT_EQ(run.listing.text(), "");
  EXPECT_EQ(run.waveform.text(), "");
  EXPECT_EQ(run.position.line, 3);
}

TEST(SimListingTest, ResultLines) {
  struct Case {
    const char* what;
    std::vector<OrderColumn> columns;
    std::vector<TokenNode> trailing;
    std::string listing;
    std::string waveform;
    std::vector<int> positions;
  };
  std::vector<Case> cases;
  // Positions count from the end of the "0012: " prefix and include the texts: after the 1 at 0
  // come the three letters of sep, so the 0 stands at 4. The waveform line takes the letters of
  // the columns without the texts.
  cases.push_back({"text between columns",
                   {column(kTestOne), column(kTestZero, {text_token("sep")})},
                   {},
                   "0012: 1sep0\n",
                   "#V 0012 10\n",
                   {0, 4}});
  // Two blanks put H at 2, one more puts L at 4 and Z follows at 5; the trailing text moves no
  // column.
  cases.push_back(
      {"spacings and trailing text",
       {column(kTestHigh, {spacing_token(2)}), column(kTestLow, {spacing_token(1)}), column(kTestZ)},
       {text_token(" end")},
       "0012:   H LZ end\n",
       "#V 0012 HLZ\n",
       {2, 4, 5}});
  cases.push_back({"every letter",
                   {column(kTestHigh), column(kTestLow), column(kTestZ), column(kTestX), column(kTestPreload),
                    column(kTestClock), column(kTestClockHigh), column(kTestNotTested), column(kTestZero),
                    column(kTestOne), column(kTestDetermine), column(kTestRandom), column(0), column(7)},
                   {},
                   "0012: HLZXPCKN01*R??\n",
                   "#V 0012 HLZXPCKN01*R??\n",
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness run;
    OrderColumns order;
    order.columns = c.columns;
    for (TokenNode& t : c.trailing) order.trailing_texts.append(t);
    run.writer.write_vector_line(order, VectorLineKind::Result, 12, by_result);
    EXPECT_EQ(run.listing.text(), c.listing);
    EXPECT_EQ(run.waveform.text(), c.waveform);
    EXPECT_EQ(run.console.text(), "");  // without option v
    ASSERT_EQ(order.columns.size(), c.positions.size());
    for (std::size_t i = 0; i < c.positions.size(); ++i) EXPECT_EQ(order.columns[i].position, c.positions[i]);
  }
}

TEST(SimListingTest, RandomColumnShowsTheDrivenValue) {
  OrderColumn c = column(kTestRandom);
  // A random column shows the value driven on it as 0 or 1, and stays R while that value is X. The
  // H column further down keeps its letter although the value is low.
  EXPECT_EQ(result_letter(c, kValueLow), '0');
  EXPECT_EQ(result_letter(c, kValueHigh), '1');
  EXPECT_EQ(result_letter(c, kValueX), 'R');
  c.result = kTestHigh;
  EXPECT_EQ(result_letter(c, kValueLow), 'H');
}

TEST(SimListingTest, VerboseAndLayoutAndTraceForms) {
  OrderColumns order;
  order.columns = {column(kTestOne), column(kTestZero, {text_token("sep")})};
  {
    Harness run(true);
    run.writer.write_vector_line(order, VectorLineKind::Result, 1, by_result);
    EXPECT_EQ(run.console.text(), "0001: 1sep0\n");
  }
  {
    Harness run(true);
    // A wrong position is put in first, so that finding 0 afterwards proves the layout wrote it.
    // The layout form fills in positions and writes nothing, even with the verbose option.
    order.columns[0].position = 9;
    run.writer.write_vector_line(order, VectorLineKind::Layout, 1, by_result);
    EXPECT_EQ(run.listing.text() + run.waveform.text() + run.console.text(), "");
    EXPECT_EQ(order.columns[0].position, 0);
    EXPECT_EQ(order.columns[1].position, 4);
  }
  {
    Harness run(true);
    // Six blanks stand where a result line has "0001: ", so the columns of both line up. This form
    // does not go to the waveform.
    run.writer.write_vector_line(order, VectorLineKind::Trace, 1, by_result);
    EXPECT_EQ(run.listing.text(), "      1sep0\n");
    EXPECT_EQ(run.console.text(), "      1sep0\n");
    EXPECT_EQ(run.waveform.text(), "");
  }
}

TEST(SimListingTest, MessagesOfTheVectorFollowItsLine) {
  Harness run;
  OrderColumns order;
  order.columns = {column(kTestLow)};
  // The message waits in the queue until the line of its vector is out; then the caret is put
  // under column 0, six places in because of the number, and the waveform gets a short #E form.
  run.queue.msg_expected_mismatch(0, "H", "Q0");
  run.writer.write_vector_line(order, VectorLineKind::Result, 3, by_result);
  EXPECT_EQ(run.listing.text(),
            "0003: L\n"
            "      ^\n"
            "[0019sa] user expected (H) for Q0\n"
            "\n");
  EXPECT_EQ(run.waveform.text(),
            "#V 0003 L\n"
            "#E 0019 H Q0\n"
            "\n");
  EXPECT_EQ(run.queue.queued_count(), 0);
}

// write_result_line keeps a layout that gave no message and puts only the letters of the
// next lines into it: every line, message and position must be those of a layout made
// afresh for each line (write_vector_line), across changing letters, vector numbers of 4
// to 10 digits and below 0, lines at and past the limit, and a new ORDER.
TEST(SimListingTest, KeptResultLayoutWritesWhatAFreshLayoutWrites) {
  const std::vector<std::int16_t> letters = {kTestHigh,      kTestLow,       kTestZ,    kTestX,
                                             kTestPreload,   kTestClock,     kTestClockHigh, kTestNotTested,
                                             kTestZero,      kTestOne,       kTestDetermine, kTestRandom};
  struct Case {
    const char* what;
    OrderColumns order;
  };
  std::vector<Case> cases;
  {
    Case c{"texts and spacings", {}};
    // The last column has two tokens before it, one of them a spacing of 0, which must move
    // nothing.
    c.order.columns = {column(kTestOne, {spacing_token(2)}), column(kTestZero, {text_token("sep")}),
                       column(kTestHigh), column(kTestLow, {spacing_token(0), text_token(" ")})};
    c.order.trailing_texts.append(text_token(" end"));
    cases.push_back(std::move(c));
  }
  {
    Case c{"a line that ends at the limit", {}};
    // The two letters take places kLineLimit - 2 and kLineLimit - 1, the last ones there are.
    c.order.columns = {column(kTestOne, {spacing_token(kLineLimit - 2)}), column(kTestZero)};
    cases.push_back(std::move(c));
  }
  {
    Case c{"a letter past the limit", {}};
    c.order.columns = {column(kTestOne, {spacing_token(kLineLimit - 1)}), column(kTestZero)};
    cases.push_back(std::move(c));
  }
  {
    Case c{"a text past the limit", {}};
    // Both letters fit and one place is left, too little for the six letters of the trailing text.
    c.order.columns = {column(kTestOne, {spacing_token(kLineLimit - 3)}), column(kTestZero)};
    c.order.trailing_texts.append(text_token("abcdef"));
    cases.push_back(std::move(c));
  }
  // numbers one after another (counted up in place) across every carry, and jumps
  const std::vector<int> numbers = {1,     2,     9,     10,    11,         99,         100,        101,
                                    998,   999,   1000,  1001,  9998,       9999,       10000,      10001,
                                    99999, 100000, 7,    8,     -2,         -1,         0,          1,
                                    5,     123456, 123457, 1234567890, 2147483646, 2147483647, 3};
  for (const bool verbose : {false, true}) {
    Harness kept(verbose), fresh(verbose);
    for (Case& c : cases) {
      SCOPED_TRACE(c.what);
      OrderColumns kept_order = c.order;
      // The kept layout holds the texts and places of one ORDER; without this call the letters of
      // the next case could be put into the line of the case before.
      kept.writer.forget_result_layout();  // a new ORDER
      for (std::size_t line = 0; line < numbers.size(); ++line) {
        for (std::size_t i = 0; i < c.order.columns.size(); ++i) {
          const std::int16_t letter = letters[(line * 5 + i * 3) % letters.size()];
          c.order.columns[i].result = kept_order.columns[i].result = letter;
        }
        // On the fourth line, number 10, both queues get the same message, so the two ways must
        // also agree on a line that has a message behind it.
        if (line == 3) kept.queue.msg_expected_mismatch(0, "H", "Q0");
        if (line == 3) fresh.queue.msg_expected_mismatch(0, "H", "Q0");
        kept.writer.write_result_line(kept_order, numbers[line], by_result);
        fresh.writer.write_vector_line(c.order, VectorLineKind::Result, numbers[line], by_result);
        for (std::size_t i = 0; i < c.order.columns.size(); ++i)
          EXPECT_EQ(kept_order.columns[i].position, c.order.columns[i].position);
      }
      EXPECT_EQ(kept.listing.text(), fresh.listing.text());
      EXPECT_EQ(kept.waveform.text(), fresh.waveform.text());
      EXPECT_EQ(kept.console.text(), fresh.console.text());
      // A line past the limit reports its error each time it is laid out afresh, so the writer
      // that keeps layouts must not report it just once.
      EXPECT_EQ(kept.reporter.error_count(), fresh.reporter.error_count());
    }
    EXPECT_NE(kept.listing.text().find("1234567890: "), std::string::npos);
    EXPECT_NE(kept.waveform.text().find("#V -001 "), std::string::npos);
  }
}

TEST(SimListingTest, LongLineIsCutAtTheLimit) {
  Harness run;
  OrderColumns order;
  order.columns.assign(1030, column(kTestOne));
  run.writer.write_vector_line(order, VectorLineKind::Result, 1, by_result);
  // The limit counts the line without its prefix, which is 8 characters in the waveform and 6 in
  // the listing; the 1 is the line end. So 1024 of the 1030 columns are written.
  EXPECT_EQ(run.waveform.text().substr(0, 8 + kLineLimit + 1),
            "#V 0001 " + std::string(kLineLimit, '1') + "\n");
  EXPECT_EQ(run.listing.text().substr(0, 6 + kLineLimit + 1), "0001: " + std::string(kLineLimit, '1') + "\n");
  EXPECT_NE(run.listing.text().find("[0008sa] invalid output format:  line too long\n"), std::string::npos);
  EXPECT_EQ(run.reporter.error_count(), 1);  // reported once, not once per column
  EXPECT_EQ(order.columns[1023].position, 1023);
  // A column past the limit gets -1, which marks it as having no place.
  EXPECT_EQ(order.columns[1024].position, -1);
}

TEST(SimListingTest, TextPastTheLimitIsReportedAndNotPlaced) {
  Harness run;
  OrderColumns order;
  // The first letter stands at 1020, so abcdef would need places 1021 to 1026 where 1023 is the
  // last. It is left out whole, and the 0 after it takes 1021, which gives a line of 1022
  // characters.
  order.columns = {column(kTestOne, {spacing_token(1020)}), column(kTestZero, {text_token("abcdef")})};
  run.writer.write_vector_line(order, VectorLineKind::Result, 1, by_result);
  EXPECT_EQ(run.listing.text().substr(0, 6 + 1022 + 1), "0001: " + std::string(1020, ' ') + "10\n");
  EXPECT_NE(run.listing.text().find("[0008sa] invalid output format:  abcdef\n"), std::string::npos);
}

TEST(SimListingTest, TraceLines) {
  Harness run(true);
  OrderColumns order;
  order.columns = {column(kTestOne), column(kTestZero, {text_token(" ")}), column(kTestZero)};
  for (int i = 0; i < 3; ++i)
    order.columns[static_cast<std::size_t>(i)].symbol = static_cast<std::int16_t>(i);
  run.writer.trace_line("****** Before Clock ******");
  // The register and term lines use the six places of the vector number for their own mark, then
  // lay out the columns with the texts of the ORDER, here the blank before the second one. The
  // letters come from the function passed in, not from the results stored in the columns.
  run.writer.format_register_line(order, [](const OrderColumn& c) { return c.symbol == 0 ? 'X' : '1'; });
  // A pair with an empty second part shows the name alone; otherwise a dot joins the two, as in
  // Q0.D.
  run.writer.print_marked_symbols({{"A", ""}, {"Q0", "D"}});
  run.writer.format_term_line(order, '1', [](const OrderColumn& c) { return c.symbol == 1 ? '-' : '0'; });
  const std::string expected =
      "****** Before Clock ******\n"
      "REGS  X 11\n"
      "----> A Q0.D \n"
      "(1)   0 -0\n";
  EXPECT_EQ(run.listing.text(), expected);
  EXPECT_EQ(run.console.text(), expected);
  EXPECT_EQ(run.waveform.text(), "");
}

TEST(SimListingTest, TextLineOfMsg) {
  Harness run;
  TokenList texts;
  texts.append(text_token("count"));
  texts.append(spacing_token(3));
  texts.append(text_token("done"));
  run.writer.print_text_line(texts);
  EXPECT_EQ(run.listing.text(), "count   done\n");
  EXPECT_EQ(run.console.text(), "");
  EXPECT_EQ(run.waveform.text(), "");
}

TEST(SimListingTest, WriteErrorIsFatal24) {
  Harness run;
  run.waveform.set_failing(true);
  try {
    run.writer.write_output_headers("count.pld", "x\n");
    FAIL() << "no fatal";
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kCouldNotWriteFile);
  }
  EXPECT_NE(run.console.text().find("could not write file:  x.wo"), std::string::npos);
}

// ---- the vector header ----------------------------------------------------------------

// ORDER: CLK, %1, !OE, %1, CNT (a FIELD of four columns).
OrderColumns header_order(const std::string& field_name) {
  OrderColumns order;
  order.columns.resize(6);
  // No layout runs here, so the places are set by hand; 1 and 3 are the gaps of the two %1.
  const int positions[] = {0, 2, 4, 5, 6, 7};
  for (int i = 0; i < 6; ++i)
    order.columns[static_cast<std::size_t>(i)].position = static_cast<std::int16_t>(positions[i]);
  order.columns[0].symbol = 0;
  order.columns[1].symbol = 1;
  // Only the first of the four columns carries the name and width of the FIELD; the width tells
  // that the three after it belong to the same group.
  order.columns[2].field_name = field_name;
  order.columns[2].width = 4;
  return order;
}

std::vector<std::string> header_of(const OrderColumns& order) {
  const auto name = [](const OrderColumn& c) { return std::string(c.symbol == 0 ? "CLK" : "OE"); };
  const auto negated = [](const OrderColumn& c) { return c.symbol == 1; };
  return build_vector_header(header_groups(order, name, negated));
}

TEST(SimListingTest, VectorHeaderNamesStandOverTheirColumns) {
  // Names of symbols run downwards and end on the last line. Lines are 17 wide: 6 for the vector
  // number, 8 for the columns and 3 more. The FIELD starts at 10, so COUNTER with 7 letters just
  // reaches the end, while COUNTERS with 8 does not and is cut into two pieces of 4.
  EXPECT_EQ(header_of(header_order("CNT")), (std::vector<std::string>{
                                                "=================",
                                                "      C !        ",
                                                "      L O        ",
                                                "      K E CNT    ",
                                            }));
  // A FIELD name longer than its columns takes the room up to the end of the line.
  EXPECT_EQ(header_of(header_order("COUNTER")), (std::vector<std::string>{
                                                    "=================",
                                                    "      C !        ",
                                                    "      L O        ",
                                                    "      K E COUNTER",
                                                }));
  // Without the room it is cut into pieces of the FIELD's width, centred.
  EXPECT_EQ(header_of(header_order("COUNTERS")), (std::vector<std::string>{
                                                     "=================",
                                                     "      C !        ",
                                                     "      L O COUN   ",
                                                     "      K E TERS   ",
                                                 }));
}

TEST(SimListingTest, VectorHeaderIsWrittenBetweenRulers) {
  Harness run;
  run.writer.set_vector_header(header_of(header_order("CNT")));
  // The built lines hold only the upper ruler; writing adds the form feed before it and the same
  // ruler again below.
  run.writer.write_vector_header();
  EXPECT_EQ(run.listing.text(),
            "\f\n"
            "=================\n"
            "      C !        \n"
            "      L O        \n"
            "      K E CNT    \n"
            "=================\n");
  EXPECT_EQ(run.waveform.text(), "");
}

TEST(SimListingTest, VectorHeaderStopsAtFifteenLines) {
  std::vector<HeaderGroup> groups = {{std::string(20, 'A'), 0, 1, false}, {"B", 1, 1, false}};
  const std::vector<std::string> lines = build_vector_header(groups);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kHeaderLines));
  EXPECT_EQ(lines[1], "      A    ");
  EXPECT_EQ(lines[14], "      AB   ");
}

}  // namespace sim_listing_test
}  // namespace drom::sim
