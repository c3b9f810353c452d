// Token lists: order and counts of the list operations, copies sharing texts, the bit,
// fill and range builders and the operand stack's bounds.
#include "simulator/core/token_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace token_list_test {

constexpr std::uint8_t kZero = 47;  // the reader's "0" and "1" test values
constexpr std::uint8_t kOne = 48;

// The queue is built from the three members above it, and members are initialized in declaration
// order, so it has to stay below them.
struct Harness {
  common::MessageReporter reporter{sim_dialect()};
  StringStream console{"console"};
  SourcePosition position;
  MessageQueue queue{reporter, console, position};
  NamePool pool;
};

// One character per token, front to back; a kind that is neither test value shows as '?', so a
// stray token fails the comparison.
std::string kinds(const TokenList& list) {
  std::string text;
  for (const TokenNode& node : list) text += node.kind == kOne ? '1' : node.kind == kZero ? '0' : '?';
  return text;
}

std::vector<std::string> texts(const TokenList& list) {
  std::vector<std::string> out;
  for (const TokenNode& node : list) out.push_back(node.text ? *node.text : "<none>");
  return out;
}

TokenList named(std::initializer_list<const char*> names) {
  TokenList list;
  for (const char* name : names) list.append(new_text_token(13, name));
  return list;
}

TEST(TokenListTest, AppendPrependPopKeepOrderAndCount) {
  TokenList list;
  EXPECT_TRUE(list.empty());
  // Popping an empty list gives an empty optional, not an error.
  EXPECT_FALSE(list.pop_front().has_value());
  list.append(new_text_token(13, "B"));
  list.prepend(new_text_token(13, "A"));
  list.append(new_text_token(13, "C"));
  EXPECT_EQ(list.count(), 3u);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(*list.back().text, "C");
  auto first = list.pop_front();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first->text, "A");
  list.pop_front();
  list.pop_front();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.count(), 0u);
  // A list emptied by popping takes new tokens at both ends again.
  list.prepend(new_text_token(13, "D"));
  // Front and back must be the same node here, which fails if the pops left a stale end behind.
  EXPECT_EQ(*list.front().text, "D");
  EXPECT_EQ(*list.back().text, "D");
}

TEST(TokenListTest, ConcatAndPrependList) {
  struct Case {
    const char* what;
    bool in_front;
    std::vector<std::string> joined;
  };
  const Case cases[] = {
      {"concat", false, {"A", "B", "C", "D", "E"}},
      {"in front (push-back queue)", true, {"C", "D", "E", "A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TokenList list = named({"A", "B"});
    TokenList other = named({"C", "D", "E"});
    if (c.in_front) {
      list.prepend_list(std::move(other));
    } else {
      list.concat(std::move(other));
    }
    EXPECT_EQ(texts(list), c.joined);
    EXPECT_EQ(list.count(), 5u);
    // Read after the move on purpose: joining must leave the source list empty, since its tokens
    // now belong to the other list.
    EXPECT_TRUE(other.empty());
  }
}

TEST(TokenListTest, CopySharesTextsClearKeepsThem) {
  TokenList list = named({"Q0", "Q1"});
  // Set before copying, so that the check below shows flags travel with the tokens.
  list.front().flags = kTokenPolarity;
  TokenList copy = list.copy();
  ASSERT_EQ(copy.count(), 2u);
  EXPECT_EQ(copy.front().text.get(), list.front().text.get());
  EXPECT_EQ(copy.front().flags, kTokenPolarity);
  EXPECT_EQ(copy.front().kind, 13);
  // The copy's nodes are its own.
  copy.front().flags = 0;
  EXPECT_EQ(list.front().flags, kTokenPolarity);
  // Keeps the text's address for the last comparison, as clear() removes the node it was read
  // from.
  const Text shared = list.front().text;
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(*copy.front().text, "Q0");
  EXPECT_EQ(copy.front().text.get(), shared.get());
}

TEST(TokenListTest, NewTextTokenHasAPrivateCopy) {
  std::string source = "abc";
  TokenNode node = new_text_token(kTokenLiteral, source);
  // The token must own its characters: a change to the source string afterwards may not show in
  // it.
  source[0] = 'x';
  EXPECT_EQ(*node.text, "abc");
  EXPECT_EQ(node.kind, 'C');
  EXPECT_EQ(node.flags, 0);
  EXPECT_EQ(node.symbol, -1);
}

TEST(TokenListTest, FromBits) {
  struct Case {
    std::uint64_t value;
    std::string read;
  };
  // Bits come out most significant first without leading zeros: 5 gives "101", and 0 gives no
  // token at all. The last case is the widest value accepted, 32 ones.
  const Case cases[] = {
      {0, ""}, {1, "1"}, {5, "101"}, {8, "1000"}, {0xFFFFFFFFu, std::string(32, '1')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Harness run;
    TokenList list;
    list_from_bits(list, c.value, kZero, kOne, run.queue);
    EXPECT_EQ(kinds(list), c.read);
  }
}

TEST(TokenListTest, FromBitsPrependsToWhatTheListHolds) {
  Harness run;
  TokenList list;
  list.append(TokenNode{0, kZero, nullptr, -1});
  // 6 is "110" and goes in front of the "0" already held, giving "1100".
  list_from_bits(list, 6, kZero, kOne, run.queue);
  EXPECT_EQ(kinds(list), "1100");
}

TEST(TokenListTest, MoreThan32BitsIsInternalError1025) {
  Harness run;
  TokenList list;
  // Bit 32 is the lowest that no longer fits. The one is widened to 64 bits first, because
  // shifting a 32-bit int that far is undefined.
  EXPECT_THROW(list_from_bits(list, std::uint64_t{1} << 32, kZero, kOne, run.queue), common::FatalError);
  EXPECT_EQ(run.console.text(), "[1025sa] program error:  \n");
}

TEST(TokenListTest, PadFillsInFront) {
  Harness run;
  TokenList list;
  list_from_bits(list, 5, kZero, kOne, run.queue);
  // The width is the total length wanted, not the number of tokens to add: "101" padded to 8 gets
  // five zeros.
  list_pad(list, 8, kZero);
  EXPECT_EQ(kinds(list), "00000101");
  list_pad(list, 3, kZero);  // already longer: unchanged
  EXPECT_EQ(kinds(list), "00000101");
}

TEST(TokenListTest, FromRange) {
  struct Case {
    const char* base;
    int from;
    int to;
    std::vector<std::string> names;
  };
  // The start is left out and the end included, counting in either direction: 3 to 5 gives A4, A5,
  // while 5 to 3 gives A4, A3. Equal bounds give an empty list, and a negative start still reaches
  // B0.
  const Case cases[] = {
      {"A", 3, 5, {"A4", "A5"}}, {"A", 5, 3, {"A4", "A3"}},  {"Q", 0, 1, {"Q1"}},
      {"A", 3, 3, {}},           {"B", -1, 1, {"B0", "B1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + std::to_string(c.from) + ".." + std::to_string(c.to));
    Harness run;
    TokenList list = list_from_range(run.pool, c.base, c.from, c.to, 51, kTokenPolarity, run.queue);
    EXPECT_EQ(texts(list), c.names);
    for (const TokenNode& node : list) {
      EXPECT_EQ(node.kind, 51);
      EXPECT_EQ(node.flags, kTokenPolarity);
    }
  }
}

TEST(TokenListTest, RangeNamesArePooledAndCut) {
  Harness run;
  // With 31 characters in the base, "9" fills the name to 32, while "10" would make 33 and loses
  // its last digit, leaving base + "1".
  const std::string base(31, 'N');
  TokenList list = list_from_range(run.pool, base, 8, 10, 51, 0, run.queue);
  EXPECT_EQ(texts(list), (std::vector<std::string>{base + "9", base + "1"}));
  // Compares addresses, not characters: interning the same name again must return the very text
  // the token holds.
  EXPECT_EQ(list.front().text.get(), run.pool.intern_name(base + "9").get());
}

TEST(TokenListTest, HugeRangeEndsTheRunAsAnAllocationFailure) {
  Harness run;
  // Two billion tokens are asked for; the failure has to arrive as a FatalError with its message
  // on the console, since EXPECT_THROW accepts no other exception type.
  EXPECT_THROW(list_from_range(run.pool, "A", 0, 2000000000, 51, 0, run.queue), common::FatalError);
  EXPECT_EQ(run.console.text(), "[0018sa] out of memory:  expanding expression\n");
}

TEST(OperandStackTest, PushPopBounds) {
  Harness run;
  OperandStack stack(run.queue);
  EXPECT_EQ(stack.depth(), 0);
  // Nineteen entries are the most the stack takes, and each one must be usable through top().
  for (int i = 1; i <= 19; ++i) {
    stack.push();
    stack.top().append(new_text_token(13, std::to_string(i)));
  }
  EXPECT_EQ(stack.depth(), 19);
  try {
    stack.push();  // the 20th push
    // Reached only when the push did not throw; the catch block then checks which error ended it.
    FAIL();
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kInternalOperandOverflow);
  }
  EXPECT_EQ(run.console.text(), "[1015sa] program error:  \n");
}

TEST(OperandStackTest, PopReturnsTheTopListAndUnderflowIs1014) {
  Harness run;
  OperandStack stack(run.queue);
  stack.push();
  stack.top().append(new_text_token(13, "A"));
  stack.push();
  EXPECT_TRUE(stack.top().empty());
  stack.top().append(new_text_token(13, "B"));
  // The popped list is handed to the caller, and the entry below becomes the top again with its
  // own token intact.
  TokenList inner = stack.pop();
  EXPECT_EQ(texts(inner), (std::vector<std::string>{"B"}));
  EXPECT_EQ(texts(stack.top()), (std::vector<std::string>{"A"}));
  // A pushed entry starts empty even where an earlier list lay.
  stack.push();
  EXPECT_TRUE(stack.top().empty());
  // Removes the empty entry just pushed, then the one holding "A", so the next pop finds nothing.
  stack.pop();
  stack.pop();
  EXPECT_EQ(stack.depth(), 0);
  try {
    stack.pop();
    FAIL();
  } catch (const common::FatalError& e) {
    EXPECT_EQ(e.code(), kInternalOperandUnderflow);
  }
  EXPECT_EQ(run.console.text(), "[1014sa] program error:  \n");
}

}  // namespace token_list_test
}  // namespace drom::sim
