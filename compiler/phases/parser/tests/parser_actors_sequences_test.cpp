// State machines and condition blocks, read from source text: the generated next-state
// and output equations are evaluated for every state and input value and compared with
// the machine that the source describes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compiler/phases/parser/parser_actors.hpp"
#include "compiler/phases/parser/tests/equation_evaluator.hpp"
#include "compiler/phases/parser/tests/parse_harness.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::parser {
namespace parser_actors_sequences_test {

using test_support::numbered;
using testing::Evaluator;
using testing::Parse;
using testing::plain_tokens_text;

// A device whose plain SEQUENCE uses d registers.
DeviceFacts d_device() {
  // Each entry pairs a register code with the extension its equations are stored under. next_state
  // serves the state bits and sync_out the outputs written after NEXT, so here both end in ".d".
  DeviceFacts facts{.pin_count = 24, .arch_kind = 0, .cells = {}};
  facts.next_state = {{1, "d"}};
  facts.sync_out = {{1, "d"}};
  return facts;
}

// The truth table of `name.ext` over `inputs` (the first is the most significant bit):
// "0"/"1" per input value from 0 up, "?" where evaluation failed; "-" for no equation.
std::string truth_table(const Parse& p, const std::string& name, const std::string& ext,
                        const std::vector<std::string>& inputs) {
  const Symbol* s = p.find(name, ext);
  // A missing symbol and a symbol without an equation both give "-", which can never equal an
  // expected table of 0s and 1s.
  if (s == nullptr || !s->has_equation) return "-";
  std::string result;
  for (std::uint32_t x = 0; x < (1u << inputs.size()); ++x) {
    std::map<std::string, bool> values;
    // The first input takes the highest bit, so x reads like the state number in the source. With
    // inputs q1, q0, a the value 5 (101) means q1 = 1, q0 = 0, a = 1, that is state 2 with a set.
    for (std::size_t i = 0; i < inputs.size(); ++i)
      values[inputs[i]] = ((x >> (inputs.size() - 1 - i)) & 1u) != 0;
    const std::optional<bool> v = Evaluator(p.table, s->equation, values).run();
    // A "?" matches neither digit of the expected table, so a failed evaluation shows up as a
    // mismatch at its input value.
    result += !v ? '?' : (*v ? '1' : '0');
  }
  return result;
}

// The expected truth table of a function of the input value (same ordering).
std::string expected_table(std::size_t input_count, const std::function<bool(std::uint32_t)>& f) {
  // Has one character per input value, like truth_table, so the position of the first difference
  // is the input value that went wrong.
  std::string result;
  for (std::uint32_t x = 0; x < (1u << input_count); ++x) result += f(x) ? '1' : '0';
  return result;
}

struct Expectation {
  const char* name;
  const char* ext;
  std::function<bool(std::uint32_t)> value;  // of the input value
};

// Compares by truth table and not by text, so the generated equations may change form as long as
// they mean the same.
void check_machine(const Parse& p, const std::vector<std::string>& inputs,
                   const std::vector<Expectation>& expected) {
  for (const Expectation& e : expected) {
    SCOPED_TRACE(std::string(e.name) + "." + e.ext);
    const Symbol* s = p.find(e.name, e.ext);
    // A failed ASSERT leaves only this helper: the remaining expectations are skipped, but the
    // calling test runs on.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(truth_table(p, e.name, e.ext, inputs), expected_table(inputs.size(), e.value))
        << plain_tokens_text(p.table, s->equation);
  }
}

// --- Moore and Mealy machines with the device's registers ---

TEST(ParserSequences, MooreMachineEquationsMeanTheMachine) {
  // States 0..3 over [q1, q0]; input a. Outputs depend on the state alone.
  Parse p(
      "SEQUENCE [q1, q0] {\n"
      "  PRESENT 0 IF a NEXT 1; DEFAULT NEXT 0; OUT y;\n"
      "  PRESENT 1 NEXT 2; OUT z;\n"
      "  PRESENT 2 IF a NEXT 3; IF !a NEXT 0;\n"
      "  PRESENT 3 NEXT 0; OUT y OUT z;\n"
      "}\n",
      {}, d_device());
  ASSERT_TRUE(p.completed) << p.console();
  EXPECT_TRUE(p.codes().empty()) << p.console();
  // Input value bits: q1 q0 a.
  const auto state = [](std::uint32_t x) { return x >> 1; };
  const auto a = [](std::uint32_t x) { return (x & 1u) != 0; };
  // The described machine written out by hand. DEFAULT in state 0 applies when a is low, so the
  // pair gives 1 or 0. The equation of q1.d must be bit 1 of this result and that of q0.d bit 0.
  const auto next = [&](std::uint32_t x) -> std::uint32_t {
    switch (state(x)) {
      case 0:
        return a(x) ? 1 : 0;
      case 1:
        return 2;
      case 2:
        return a(x) ? 3 : 0;
      default:
        return 0;
    }
  };
  // The OUT clauses follow a semicolon and not a NEXT, so y and z are plain equations without a
  // register extension. State 3 lists both outputs and therefore appears in both tables.
  check_machine(p, {"q1", "q0", "a"},
                {
                    {"q1", "d", [&](std::uint32_t x) { return (next(x) & 2u) != 0; }},
                    {"q0", "d", [&](std::uint32_t x) { return (next(x) & 1u) != 0; }},
                    {"y", "", [&](std::uint32_t x) { return state(x) == 0 || state(x) == 3; }},
                    {"z", "", [&](std::uint32_t x) { return state(x) == 1 || state(x) == 3; }},
                });
}

TEST(ParserSequences, MealyMachineEquationsMeanTheMachine) {
  // Synchronous outputs after NEXT (y.d, z.d), asynchronous ones on IF and DEFAULT (y, z).
  Parse p(
      "SEQUENCE [q1, q0] {\n"
      "  PRESENT 0 IF a NEXT 1 OUT y; DEFAULT NEXT 0;\n"
      "  PRESENT 1 IF a NEXT 2; IF !a NEXT 0 OUT z;\n"
      "  PRESENT 2 IF b OUT y; DEFAULT OUT z; NEXT 0;\n"
      "}\n",
      {}, d_device());
  ASSERT_TRUE(p.completed) << p.console();
  EXPECT_TRUE(p.codes().empty()) << p.console();
  // Input value bits: q1 q0 a b.
  const auto state = [](std::uint32_t x) { return x >> 2; };
  const auto a = [](std::uint32_t x) { return (x & 2u) != 0; };
  const auto b = [](std::uint32_t x) { return (x & 1u) != 0; };
  // State 3 has no PRESENT clause, and its next state is expected to be 0 like that of state 2.
  const auto next = [&](std::uint32_t x) -> std::uint32_t {
    if (state(x) == 0) return a(x) ? 1 : 0;
    if (state(x) == 1) return a(x) ? 2 : 0;
    return 0;
  };
  // One output name can have two independent equations: y.d collects the OUT after NEXT in state
  // 0, y the OUT on IF b in state 2. Neither may leak into the other, which is why both are
  // checked over the full input range.
  check_machine(p, {"q1", "q0", "a", "b"},
                {
                    {"q1", "d", [&](std::uint32_t x) { return (next(x) & 2u) != 0; }},
                    {"q0", "d", [&](std::uint32_t x) { return (next(x) & 1u) != 0; }},
                    {"y", "d", [&](std::uint32_t x) { return state(x) == 0 && a(x); }},
                    {"z", "d", [&](std::uint32_t x) { return state(x) == 1 && !a(x); }},
                    {"y", "", [&](std::uint32_t x) { return state(x) == 2 && b(x); }},
                    {"z", "", [&](std::uint32_t x) { return state(x) == 2 && !b(x); }},
                });
}

TEST(ParserSequences, DefaultIsQualifiedByEveryConditionOfItsState) {
  // DEFAULT written before and after the IF clauses: the same meaning.
  for (const char* source : {
           "SEQUENCED [q1, q0] { PRESENT 0 IF a NEXT 1; IF b NEXT 2; DEFAULT NEXT 3; PRESENT 1 NEXT 0;"
           " PRESENT 2 NEXT 0; PRESENT 3 NEXT 0; }",
           "SEQUENCED [q1, q0] { PRESENT 0 DEFAULT NEXT 3; IF a NEXT 1; IF b NEXT 2; PRESENT 1 NEXT 0;"
           " PRESENT 2 NEXT 0; PRESENT 3 NEXT 0; }",
       }) {
    SCOPED_TRACE(source);
    Parse p(source);
    ASSERT_TRUE(p.completed) << p.console();
    EXPECT_TRUE(p.codes().empty()) << p.console();
    // Bits: q1 q0 a b. In state 0 both a and b may hold: their next states are OR-ed.
    const auto next = [](std::uint32_t x) -> std::uint32_t {
      // States 1 to 3 return to 0 unconditionally, so a and b matter in state 0 alone.
      if ((x >> 2) != 0) return 0;
      const bool a = (x & 2u) != 0;
      const bool b = (x & 1u) != 0;
      // With a and b both high the next states 1 and 2 combine to 3. DEFAULT also leads to 3, but
      // only when both are low; with just a high the result must stay 1, which would fail if
      // DEFAULT ignored a condition.
      return (a ? 1u : 0u) | (b ? 2u : 0u) | (!a && !b ? 3u : 0u);
    };
    check_machine(p, {"q1", "q0", "a", "b"},
                  {
                      {"q1", "d", [&](std::uint32_t x) { return (next(x) & 2u) != 0; }},
                      {"q0", "d", [&](std::uint32_t x) { return (next(x) & 1u) != 0; }},
                  });
  }
}

// --- register types ---

TEST(ParserSequences, RegisterTypesGetTheirInputs) {
  struct Case {
    const char* source;
    std::vector<Expectation> expected;  // over q1 q0
  };
  // The inner lambda copies s, so the predicate stays valid after in_state has returned.
  const auto in_state = [](std::uint32_t s) { return [s](std::uint32_t x) { return x == s; }; };
  const auto never = [](std::uint32_t) { return false; };
  // The expected tables follow from the bits that change. D inputs are set wherever the next state
  // has the bit: 0 to 1 and 1 to 3 both set q0. T inputs are set only where a bit flips, so 2 to 2
  // adds nothing. J and S are set where a bit rises, K and R where it falls. In the RS row state 2
  // holds q1, which must give neither an S nor an R term for it.
  const std::vector<Case> cases = {
      // State 3 goes to 0: F = 0, no term for it.
      {"SEQUENCED [q1, q0] { PRESENT 0 NEXT 1; PRESENT 1 NEXT 3; PRESENT 3 NEXT 0; }",
       {{"q1", "d", in_state(1)}, {"q0", "d", [](std::uint32_t x) { return x == 0 || x == 1; }}}},
      // 1 -> 2 toggles both bits.
      {"SEQUENCET [q1, q0] { PRESENT 1 NEXT 2; PRESENT 2 NEXT 2; }",
       {{"q1", "t", in_state(1)}, {"q0", "t", in_state(1)}}},
      // 1 -> 2: J of q1, K of q0; 2 -> 1: J of q0, K of q1.
      {"SEQUENCEJK [q1, q0] { PRESENT 1 NEXT 2; PRESENT 2 NEXT 1; }",
       {{"q1", "j", in_state(1)},
        {"q0", "k", in_state(1)},
        {"q0", "j", in_state(2)},
        {"q1", "k", in_state(2)}}},
      {"SEQUENCERS [q1, q0] { PRESENT 1 NEXT 2; PRESENT 2 NEXT 2; }",
       {{"q1", "s", in_state(1)}, {"q0", "r", in_state(1)}, {"q1", "r", never}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    ASSERT_TRUE(p.completed) << p.console();
    EXPECT_TRUE(p.codes().empty()) << p.console();
    for (const Expectation& e : c.expected) {
      SCOPED_TRACE(std::string(e.name) + "." + e.ext);
      const std::string truth = truth_table(p, e.name, e.ext, {"q1", "q0"});
      const std::string want = expected_table(2, e.value);
      // A register input that never gets a term has only constant-0 parts or no equation.
      if (want == "0000" && truth == "-") continue;
      EXPECT_EQ(truth, want);
    }
  }
}

TEST(ParserSequences, DeviceRegistersNameTheExtensions) {
  DeviceFacts facts = d_device();
  // With two next-state registers a state bit gets two equations, one per entry.
  facts.next_state = {{10, "j"}, {11, "k"}};
  facts.sync_out = {{9, "r"}};
  Parse p("SEQUENCE q { PRESENT 0 NEXT 1 OUT y; PRESENT 1 NEXT 0 OUT !y; }", {}, facts);
  ASSERT_TRUE(p.completed) << p.console();
  EXPECT_TRUE(p.codes().empty()) << p.console();
  // The table's first character is q = 0 and the second q = 1. The step from 0 to 1 needs j in
  // state 0, giving "10"; the step back needs k in state 1, giving "01".
  EXPECT_EQ(truth_table(p, "q", "j", {"q"}), "10");
  EXPECT_EQ(truth_table(p, "q", "k", {"q"}), "01");
  // Code 9: V is the complement of the written polarity: y written plain gives no term.
  EXPECT_EQ(truth_table(p, "y", "r", {"q"}), "01");
}

TEST(ParserSequences, OneHotDecodesTheSingleStateBit) {
  // State 0 has no set bit: it is decoded as every state bit low.
  Parse p(
      "SEQUENCED [q2, q1, q0] { PRESENT 0 NEXT 1; PRESENT 1 NEXT 2; PRESENT 2 NEXT 4; PRESENT 4 NEXT 0; }",
      ActorOptions{.one_hot = true});
  ASSERT_TRUE(p.completed) << p.console();
  EXPECT_TRUE(p.codes().empty()) << p.console();
  const std::vector<std::string> inputs = {"q2", "q1", "q0"};
  // State 0 is the one leading to 1, and it is recognised only when q2, q1 and q0 are all low.
  EXPECT_EQ(truth_table(p, "q0", "d", inputs), expected_table(3, [](std::uint32_t x) { return x == 0; }));
  // The table is set for every input with q0 high, including 3, 5 and 7, because one-hot decoding
  // looks at a single bit and does not exclude the others. Full decoding would be set at 1 alone.
  EXPECT_EQ(truth_table(p, "q1", "d", inputs),
            expected_table(3, [](std::uint32_t x) { return (x & 1u) != 0; }));
  EXPECT_EQ(truth_table(p, "q2", "d", inputs),
            expected_table(3, [](std::uint32_t x) { return (x & 2u) != 0; }));
  const std::string q1 = plain_tokens_text(p.table, p.find("q1", "d")->equation);
  EXPECT_NE(q1.find("( 1 & q0 )"), std::string::npos) << q1;
  EXPECT_EQ(q1.find("q2"), std::string::npos) << "state 1 is decoded from q0 alone: " << q1;
}

TEST(ParserSequences, StateTableGrowsPastFiftyEntries) {
  // Seventy PRESENT clauses in a ring, the last leading back to 0. Seven state variables are
  // needed because the largest number, 69, is read as 0x69 = 105, which does not fit in six bits.
  std::string source = "SEQUENCED [q6, q5, q4, q3, q2, q1, q0] {";
  for (int s = 0; s < 70; ++s)
    source += "\n PRESENT " + std::to_string(s) + " NEXT " + std::to_string((s + 1) % 70) + ";";
  source += "\n}";
  Parse p(source, ActorOptions{}, d_device());
  ASSERT_TRUE(p.completed) << p.console();
  EXPECT_TRUE(p.codes().empty()) << p.console();
  const std::vector<std::string> inputs = {"q6", "q5", "q4", "q3", "q2", "q1", "q0"};
  for (int bit = 0; bit < 7; ++bit) {
    SCOPED_TRACE(bit);
    // Decimal source numbers are read in hexadecimal: the states are 0x0 .. 0x69 in that reading.
    std::vector<std::uint32_t> states;
    // Repeats that reading for the expected values: the tenth entry is 0x09 and the one after it,
    // written 10, is 0x10 = 16. The successor of 9 is therefore 16 and not 10.
    for (int s = 0; s < 70; ++s)
      states.push_back(static_cast<std::uint32_t>(std::stoul(std::to_string(s), nullptr, 16)));
    // Finds x among the states and takes one bit of its successor. Input values that are no state,
    // such as 0x0A, have no transition and must give 0.
    const auto next_bit = [&](std::uint32_t x) {
      for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i] == x) return ((states[(i + 1) % states.size()] >> bit) & 1u) != 0;
      return false;
    };
    EXPECT_EQ(truth_table(p, numbered("q", bit), "d", inputs), expected_table(7, next_bit));
  }
}

// --- CONDITION ---

TEST(ParserSequences, ConditionBlocks) {
  struct Case {
    const char* source;
    std::vector<std::string> inputs;
    std::vector<Expectation> expected;
  };
  // DEFAULT stands for none of the IF conditions holding. With a & b and !b as conditions just a =
  // 0, b = 1 remains, so v is set at x = 1 alone. Without an IF nothing restricts it, and the
  // output is constantly 1.
  const std::vector<Case> cases = {
      {"CONDITION { IF a OUT y; DEFAULT OUT z; }",
       {"a"},
       {{"y", "", [](std::uint32_t x) { return x == 1; }},
        {"z", "", [](std::uint32_t x) { return x == 0; }}}},
      {"CONDITION { IF a & b OUT y OUT w; IF !b OUT z; DEFAULT OUT v; }",
       {"a", "b"},
       {{"y", "", [](std::uint32_t x) { return x == 3; }},
        {"w", "", [](std::uint32_t x) { return x == 3; }},
        {"z", "", [](std::uint32_t x) { return (x & 1u) == 0; }},
        {"v", "", [](std::uint32_t x) { return x == 1; }}}},
      {"CONDITION { DEFAULT OUT y; }", {"a"}, {{"y", "", [](std::uint32_t) { return true; }}}},
      // Outputs written with "!" are still set (CONDITION sets every output).
      {"CONDITION { IF a OUT [!y1, y0]; }",
       {"a"},
       {{"y1", "", [](std::uint32_t x) { return x == 1; }},
        {"y0", "", [](std::uint32_t x) { return x == 1; }}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    ASSERT_TRUE(p.completed) << p.console();
    EXPECT_TRUE(p.codes().empty()) << p.console();
    check_machine(p, c.inputs, c.expected);
  }
  Parse p("CONDITION { IF a OUT y; DEFAULT OUT z; }");
  // The condition is kept in a symbol of its own, .in0, and the outputs refer to it; DEFAULT uses
  // the same symbol negated. Numbering starts at 0 here because each Parse has a fresh symbol
  // table.
  EXPECT_EQ(plain_tokens_text(p.table, p.find("y")->equation), "1 & .in0");
  EXPECT_EQ(plain_tokens_text(p.table, p.find("z")->equation), "1 & !( .in0 )");
  // The equation after the block must be v alone: a leftover condition from the block would show
  // up as an extra term.
  Parse after("CONDITION { IF a OUT y; } w = v;");
  ASSERT_NE(after.find("w"), nullptr);
  EXPECT_EQ(plain_tokens_text(after.table, after.find("w")->equation), "v") << "the statement after a block";
  // A block without clauses is accepted without a message, and the statement behind it is still
  // read.
  Parse empty("CONDITION { } w = v;");
  ASSERT_NE(empty.find("w"), nullptr);
  EXPECT_TRUE(empty.codes().empty()) << empty.console();
}

// --- messages ---

TEST(ParserSequences, Messages) {
  struct Case {
    const char* source;
    std::vector<int> codes;
    // Searched for as part of the output, so some rows give no more than the code or the state
    // number.
    const char* line;  // the printed message line
  };
  // Synchronous defaults (with NEXT) and asynchronous ones (with OUT alone) are counted
  // separately, giving codes 33 and 34. A plain clause followed by another plain clause, or by a
  // DEFAULT, gives 35. The counts belong to one state, and a CONDITION block counts its defaults
  // in the same way. A state number is printed in hex with its prefix, as in 'h'5, which is
  // neither a declared state nor a value that one state bit can hold.
  const std::vector<Case> cases = {
      {"SEQUENCED q { NEXT 0; }", {kInvalidPresentState}, "[0027da] invalid present state number"},
      // The number is refused, and the clause then has no present state either.
      {"SEQUENCED q { PRESENT [0, 1] NEXT 0; }", {kInvalidPresentState, kInvalidPresentState}, "[0027da] "},
      {"SEQUENCED q { PRESENT 0 NEXT [0, 1]; }",
       {kInvalidNextStateNumber},
       "[0028da] invalid next state number"},
      {"SEQUENCED q { PRESENT 0 NEXT 5; }", {kInvalidNextState}, "[0032da] invalid next state:  'h'5"},
      {"SEQUENCED [q1, q0] { PRESENT 0 NEXT 1f; PRESENT 1 NEXT 0; }", {kInvalidNextState}, "'h'1f"},
      {"SEQUENCED q { PRESENT 0 DEFAULT OUT y; DEFAULT OUT z; }",
       {kMultipleAsyncDefaults},
       "[0033da] multiple asynchronous defaults for state:  'h'0"},
      {"SEQUENCED q { PRESENT 1 DEFAULT NEXT 1; DEFAULT NEXT 1; }",
       {kMultipleSyncDefaults},
       "[0034da] multiple synchronous defaults for state:  'h'1"},
      {"SEQUENCED q { PRESENT 1 NEXT 1; NEXT 1; }",
       {kMultipleUnconditional},
       "[0035da] multiple unconditional statements for state:  'h'1"},
      {"SEQUENCED q { PRESENT 1 NEXT 1; DEFAULT NEXT 1; }", {kMultipleUnconditional}, "[0035da] "},
      {"SEQUENCED q { PRESENT 0 OUT y; OUT z; }", {kMultipleUnconditional}, "[0035da] "},
      {"CONDITION { DEFAULT OUT y; DEFAULT OUT z; }", {kMultipleAsyncDefaults}, "[0033da] "},
      {"SEQUENCED q { PRESENT 1 NEXT 1; PRESENT 1 IF a NEXT 1; }",
       {kDuplicatePresentState},
       "[0037da] duplicate present state:  'h'1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Parse p(c.source);
    // These errors are reported without stopping the run, so later statements of a source still
    // get their own messages.
    EXPECT_TRUE(p.completed) << "no internal error";
    EXPECT_FALSE(p.fatal_code.has_value());
    EXPECT_EQ(p.codes(), c.codes) << p.console();
    EXPECT_NE(p.console().find(c.line), std::string::npos) << p.console();
  }
}

TEST(ParserSequences, FlipFlopTypesTheDeviceCannotSequence) {
  DeviceFacts next_bad = d_device();
  next_bad.next_state = {{5, "x"}};
  Parse p("SEQUENCE q { PRESENT 0 NEXT 1; PRESENT 1 NEXT 0; }", {}, next_bad);
  EXPECT_TRUE(p.completed);
  // Expected twice for a source with two NEXT clauses; the exact list also rules out further
  // messages.
  EXPECT_EQ(p.codes(), (std::vector<int>{kInvalidSequenceFlipFlop, kInvalidSequenceFlipFlop})) << p.console();
  EXPECT_NE(p.console().find("[0029da] invalid flip-flop type for sequence statement:  x"),
            std::string::npos);
  // State 0 goes to 1 and state 1 to 0, so the table is "10", the same as a d register would get.
  EXPECT_EQ(truth_table(p, "q", "x", {"q"}), "10") << "the next state itself stands in";

  // The next-state register stays d here, so the single message can come only from the register of
  // the output y.
  DeviceFacts out_bad = d_device();
  out_bad.sync_out = {{5, "x"}};
  Parse o("SEQUENCE q { PRESENT 0 NEXT 0 OUT y; }", {}, out_bad);
  EXPECT_TRUE(o.completed);
  EXPECT_EQ(o.codes(), (std::vector<int>{kInvalidSequenceFlipFlop})) << o.console();
}

TEST(ParserSequences, DeviceWithoutSynchronousStateMachinesIsFatal) {
  struct Case {
    std::vector<DeviceFacts::Register> next;
    std::vector<DeviceFacts::Register> sync;
  };
  // One empty list is enough to be fatal, whichever it is. The list for synchronous outputs is
  // required even though this source contains no OUT.
  for (const Case& c : std::vector<Case>{{{}, {{1, "d"}}}, {{{1, "d"}}, {}}, {{}, {}}}) {
    DeviceFacts facts = d_device();
    facts.next_state = c.next;
    facts.sync_out = c.sync;
    // The device option is set because its text is what the message prints as the device name.
    Parse p("SEQUENCE q { PRESENT 0 NEXT 0; }", ActorOptions{.device_option = "p22v10"}, facts);
    // Guards the dereference of fatal_code on the next line.
    ASSERT_TRUE(p.fatal_code.has_value());
    EXPECT_EQ(*p.fatal_code, kNoSynchronousStateMachines);
    EXPECT_NE(p.console().find("[0036da] device does not support synchronous state machines:  p22v10"),
              std::string::npos)
        << p.console();
  }
  // The register keywords do not need the device's registers.
  Parse fixed("SEQUENCED q { PRESENT 0 NEXT 0; }");
  // Parse's default device lists no registers, yet the run neither stops nor prints a code:
  // SEQUENCED itself fixes the type as d.
  EXPECT_FALSE(fixed.fatal_code.has_value());
  EXPECT_TRUE(fixed.codes().empty()) << fixed.console();
}

TEST(ParserSequences, BadInputEndsInMessagesNotInternalErrors) {
  // The sources break off inside a block, leave out a number, a condition or an output list, or
  // set one output in several places. Message codes are not compared, because the point is only
  // that the run reaches its end.
  const std::vector<const char*> sources = {
      "SEQUENCED { }",
      "SEQUENCED q { PRESENT }",
      "SEQUENCED q { PRESENT 0 IF NEXT 1; }",
      "SEQUENCED q { PRESENT 0 NEXT 0 OUT",
      "SEQUENCED q { PRESENT 0 NEXT 0 OUT y",
      "SEQUENCED q { PRESENT 0 NEXT 0; PRESENT 1 NEXT",
      "SEQUENCED q { PRESENT 0 NEXT 0; } SEQUENCED",
      "SEQUENCED q { PRESENT 0 IF a == b NEXT 0; }",
      "SEQUENCED q { PRESENT 0 NEXT 0; IF a OUT y; } y = b; SEQUENCED r { PRESENT 1 NEXT 1; }",
      "CONDITION { IF a OUT ; }",
      "CONDITION { IF OUT y; }",
      "CONDITION { IF a & b ; DEFAULT ; }",
      "CONDITION",
      "CONDITION { IF a OUT y; DEFAULT OUT y; } CONDITION { IF a OUT y; }",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    Parse p(source);
    // completed stays false when a FatalError cuts the run short, so this check and the next one
    // cover the same failure from both sides; the printed output explains which source caused it.
    EXPECT_TRUE(p.completed) << p.console();
    EXPECT_FALSE(p.fatal_code.has_value()) << p.console();
  }
}

}  // namespace parser_actors_sequences_test
}  // namespace drom::parser
