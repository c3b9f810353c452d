// The pin-type handlers' rules on a loaded design: the register families' next-state
// tables and controls, latches, the output buffer's enables, the polarity rules, the
// handler table, and a feedback symbol without a source.
#include "simulator/core/pin_handlers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/core/tests/fixtures/sim_harness.hpp"

namespace drom::sim {
namespace pin_handlers_test {

using testing::SimRun;

constexpr std::uint8_t L = kValueLow, H = kValueHigh, X = kValueX, Z = kValueZ;

// register.pld on syn16a: the handlers are called on q.d with controls taken from the
// input pins, whose frame values the tests set directly.
class Handlers : public ::testing::Test {
 protected:
  Handlers() : run_("syn16a", "tests/fixtures/parser/golden/register.pld") {
    for (std::size_t s = 0; s < run_.file().nsym(); ++s) {
      const AbsSymbol& sym = run_.file().symbols[s];
      if (sym.name == "q" && sym.ext == "d") reg_ = static_cast<int>(s);
      if (sym.ext.empty()) index_[sym.name] = static_cast<int>(s);
    }
    st().reg_state.at(static_cast<std::size_t>(reg_)) = L;
  }
  SimState& st() { return run_.state(); }
  int sym(const std::string& name) { return index_.at(name); }
  void frame(const std::string& name, std::uint8_t v) {
    st().frame_value.at(static_cast<std::size_t>(sym(name))) = v;
  }
  void prev(const std::string& name, std::uint8_t v) {
    st().prev_frame_value.at(static_cast<std::size_t>(sym(name))) = v;
  }
  void edge() { prev("clk", L), frame("clk", H); }
  std::uint8_t state() { return st().reg_state.at(static_cast<std::size_t>(reg_)); }
  void set_state(std::uint8_t v) { st().reg_state.at(static_cast<std::size_t>(reg_)) = v; }
  std::uint8_t eval(int type, int phase, const HandlerScratch& sc) {
    eval_register(st(), reg_, type, phase, sc);
    return state();
  }
  HandlerScratch scratch() {
    HandlerScratch sc;
    sc.data = sym("d");
    sc.state = reg_;
    sc.clock = sym("clk");
    sc.clock_type = 15;
    return sc;
  }

  SimRun run_;
  int reg_ = -1;
  std::map<std::string, int> index_;
};

TEST_F(Handlers, TableRowsAndTags) {
  struct Row {
    int type;
    bool used;
    const char* tag;
  };
  for (const Row& r : std::vector<Row>{{0, true, ""},
                                       {1, true, "df"},
                                       {2, false, ""},
                                       {10, true, "jk"},
                                       {24, true, "dl"},
                                       {37, true, "io"},
                                       {46, true, "cnt2"},
                                       {53, true, "iot"},
                                       {54, false, ""},
                                       {67, false, ""},
                                       {68, false, ""},
                                       {-1, false, ""}}) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(handler_in_use(r.type), r.used);
    EXPECT_EQ(handler_tag(r.type), r.tag);
  }
}

TEST_F(Handlers, DRegisterResetWinsOverSetButNotForType21) {
  HandlerScratch sc = scratch();
  sc.reset = sym("rst"), sc.set = sym("en");
  frame("rst", H), frame("en", H), frame("d", H);
  edge();
  EXPECT_EQ(eval(1, kPhaseClock, sc), L);  // reset first
  set_state(L);
  EXPECT_EQ(eval(21, kPhaseClock, sc), H);  // both active: the data value
  // without the edge only the asynchronous controls act, and not at phase 0
  prev("clk", H);
  set_state(H);
  EXPECT_EQ(eval(1, kPhaseInitial, sc), H);
  EXPECT_EQ(eval(1, kPhaseSettle, sc), L);
  frame("rst", L), frame("en", L), frame("d", L);
  set_state(H);
  EXPECT_EQ(eval(1, kPhaseSettle, sc), H);  // no control, no edge: held
  edge();
  EXPECT_EQ(eval(1, kPhaseSettle, sc), H);  // an edge below the clock phase is not a trigger
  EXPECT_EQ(eval(1, kPhaseClock, sc), L);
}

TEST_F(Handlers, JkAndSrTables) {
  struct Case {
    int type;
    std::uint8_t j, k, from, to;
  };
  const std::vector<Case> cases = {
      {10, L, L, H, H}, {10, L, H, H, L}, {10, H, L, L, H}, {10, H, H, L, H}, {10, H, H, H, L},
      {10, H, X, L, H}, {10, H, X, H, X}, {10, L, X, L, L}, {10, L, X, H, X}, {10, X, L, H, H},
      {10, X, H, H, L}, {10, X, H, L, X}, {10, X, X, L, X}, {8, L, L, H, H},  {8, L, H, H, L},
      {8, H, L, L, H},  {8, H, H, L, X},  {8, H, X, L, X},  {8, L, X, L, L},  {8, L, X, H, X},
      {8, X, L, H, H},  {8, X, L, L, X},  {8, X, H, H, X},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.j) + std::to_string(c.k) + " from " +
                 std::to_string(c.from));
    HandlerScratch sc = scratch();
    sc.data2 = sym("en");
    frame("d", c.j), frame("en", c.k);
    set_state(c.from);
    edge();
    EXPECT_EQ(eval(c.type, kPhaseClock, sc), c.to);
  }
}

TEST_F(Handlers, JkTogglesOnEveryClock) {
  HandlerScratch sc = scratch();
  sc.data2 = sym("en");
  frame("d", H), frame("en", H);
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    edge();
    seen += sim_value_letter(eval(10, kPhaseClock, sc));
  }
  EXPECT_EQ(seen, "1010");
}

TEST_F(Handlers, TRegisterToggles) {
  HandlerScratch sc = scratch();
  struct Case {
    std::uint8_t t, from, to;
  };
  for (const Case& c : std::vector<Case>{{L, H, H}, {L, L, L}, {H, L, H}, {H, H, L}, {H, X, X}, {X, L, X}}) {
    frame("d", c.t);
    set_state(c.from);
    edge();
    EXPECT_EQ(eval(27, kPhaseClock, sc), c.to);
  }
}

TEST_F(Handlers, LatchFollowsWhileEnabledAndHolds) {
  HandlerScratch sc = scratch();
  sc.clock = sym("en");
  sc.clock_type = 29;
  frame("en", H);
  frame("d", H);
  EXPECT_EQ(eval(28, kPhaseSettle, sc), H);
  frame("d", L);
  EXPECT_EQ(eval(28, kPhaseSettle, sc), L);
  frame("en", L);
  frame("d", H);
  EXPECT_EQ(eval(28, kPhaseSettle, sc), L);  // enable dropped: held
  sc.clock_type = 30;                        // active low
  EXPECT_EQ(eval(28, kPhaseSettle, sc), H);
}

TEST_F(Handlers, OutputBufferEnables) {
  struct Case {
    std::uint8_t enable, value, out;
  };
  for (const Case& c : std::vector<Case>{{H, L, L}, {H, H, H}, {L, H, Z}, {L, L, Z}, {X, H, X}, {X, X, X}}) {
    frame("en", c.enable);
    EXPECT_EQ(output_buffer(st(), c.value, sym("en"), -1, -1), c.out);
  }
  EXPECT_EQ(output_buffer(st(), H, -1, -1, -1), H);  // no enable
  // only a second enable: its expected value, inverted unless the output-enable mode is 4
  st().expected.at(static_cast<std::size_t>(sym("rst"))) = L;
  EXPECT_EQ(output_buffer(st(), L, -1, sym("rst"), -1), L);
}

TEST_F(Handlers, PolarityOfStoredAndCombinationalValues) {
  // syn16a: register polarity byte 0, every macrocell as declared
  ASSERT_EQ(st().device.register_polarity(), 0);
  frame("d", H);
  EXPECT_EQ(pin_value_polarity(st(), reg_, sym("d")), H);
  HandlerScratch none;
  EXPECT_EQ(store_pin_value(st(), reg_, true, L, none), L);
  EXPECT_EQ(st().buffer_value.at(static_cast<std::size_t>(reg_)), L);
  EXPECT_EQ(store_pin_value(st(), reg_, true, -1, none), 0);  // nothing stored
  // an inverted symbol: a combinational value or a stored one with byte 0 is inverted
  st().records.at(static_cast<std::size_t>(reg_)).as_declared = false;
  EXPECT_EQ(store_pin_value(st(), reg_, true, L, none), H);
  EXPECT_EQ(store_pin_value(st(), reg_, false, H, none), L);
}

TEST(HandlerPolarity, InvertedRegistersOfAPal16r4) {
  // PAL16R4: register polarity byte 2, inverting macrocells: the register keeps the data
  // value and the pin shows it inverted
  SimRun run("p16r4", "devices/tests/fixtures/pal16_r4_mix.pld");
  SimState& st = run.state();
  ASSERT_EQ(st.device.register_polarity(), 2);
  int q0 = -1;
  for (std::size_t s = 0; s < st.nsym; ++s)
    if (st.file.symbols[s].name == "q0" && st.file.symbols[s].ext == "d") q0 = static_cast<int>(s);
  ASSERT_GE(q0, 0);
  EXPECT_FALSE(st.records.at(static_cast<std::size_t>(q0)).as_declared);
  st.frame_value.at(static_cast<std::size_t>(q0)) = kValueHigh;
  EXPECT_EQ(pin_value_polarity(st, q0, q0), kValueHigh);
  HandlerScratch none;
  EXPECT_EQ(store_pin_value(st, q0, true, kValueHigh, none), kValueLow);
}

TEST(HandlerFeedback, FeedbackWithoutSourceIsFatal32) {
  SimRun run("syn16a", "tests/fixtures/parser/golden/gates.pld");
  HandlerScratch sc;
  try {
    init_feedback(run.state(), 2, 34, sc);  // input pin a: no register on its pin
    ADD_FAILURE() << "no message";
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kFeedbackOfUndefinedOutput);
  }
}

TEST(HandlerFeedback, ClockPinsAndFeedbackVariables) {
  SimRun run("syn16a", "tests/fixtures/parser/golden/register.pld");
  SimState& st = run.state();
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const AbsSymbol& sym = st.file.symbols[s];
    SCOPED_TRACE(sym.name + "." + sym.ext);
    EXPECT_EQ(st.clock_pin[s] != 0, sym.name == "clk");
    if (sym.ext == "d") {
      // a register's output drives the product-term input of its pin symbol
      const int f = st.feedback[s];
      ASSERT_TRUE(st.valid(f));
      EXPECT_EQ(st.file.symbols[static_cast<std::size_t>(f)].name, sym.name);
      EXPECT_TRUE(st.file.symbols[static_cast<std::size_t>(f)].ext.empty());
      EXPECT_EQ(st.records[s].cell_scratch.clock, run.find_column_symbol("clk"));
    }
  }
}

}  // namespace pin_handlers_test
}  // namespace drom::sim
