/*
 * Feeds expression records to ExpressionReader and checks the trees it builds in a NodePool, the
 * messages it reports and the nodes it leaves behind. body_of turns a short text into records, the
 * reader turns those into a tree, and show prints the tree for comparison. The reader works on the
 * pool and reporter it was given, so a pool count of zero after tree_free shows that no node was
 * lost, even by a broken body. The second argument of read chooses between a single expression and
 * a list of elements.
 */
#include "compiler/phases/mapping/expression_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/captured_output.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::mapping {
namespace expression_reader_test {

using common::ExprOp;
using test_support::numbered;

// Expression records from a short text: letters A-J are symbols 0-9 ("!A" negated), 0
// and 1 constants, & # $ the operators, "(" and "!(" groups, ")" closes, "Lnn" a line.
std::vector<ExprOp> body_of(std::string_view text) {
  std::vector<ExprOp> body;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool negated = c == '!';
    // A ! takes the character after it along, so it must not stand last in the text. Its effect is
    // kept for symbols and opening groups only; before a constant or an operator it is dropped.
    const char at = negated ? text[++i] : c;
    if (at >= 'A' && at <= 'J') {
      body.push_back({common::kOpSymbol,
                      static_cast<std::uint8_t>(common::kOpSym | (negated ? common::kOpPol : 0)),
                      static_cast<std::uint32_t>(at - 'A')});
    } else if (at == '(') {
      body.push_back({common::kOpOpen, static_cast<std::uint8_t>(negated ? common::kOpPol : 0), 0});
    } else if (at == ')') {
      body.push_back({common::kOpClose, 0, 0});
    } else if (at == '&' || at == '#' || at == '$') {
      body.push_back({at == '&' ? common::kOpAnd : at == '#' ? common::kOpOr : common::kOpXor, 0, 0});
    } else if (at == '0' || at == '1') {
      body.push_back({common::kOpNumber, common::kOpNum, static_cast<std::uint32_t>(at - '0')});
    } else if (at == 'L') {
      // For L12( the search stops at the bracket and the digits are 12. When the digits run to the
      // end of the text, end is npos: substr cuts the length to what is there, and i becomes npos
      // - 1, so that the loop ends after its increment.
      const std::size_t end = text.find_first_not_of("0123456789", i + 1);
      const std::string digits(text.substr(i + 1, end - i - 1));
      body.push_back({common::kOpLine, 0, static_cast<std::uint32_t>(std::atoi(digits.c_str()))});
      i = end - 1;
    }
  }
  return body;
}

// A tree as text: folded symbols and constants bare, leaf and constant subtrees in
// brackets, "~" for a complemented node.
std::string show(const NodePool& pool, std::int32_t at) {
  // Recursion goes as deep as the tree, so this suits small trees; the bodies of 10000 units at
  // the end are not printed.
  const TreeNode& node = pool[at];
  const std::string mark = (node.flags & kNodeComplement) != 0 ? "~" : "";
  const auto symbol = [](std::int32_t value, bool complemented = false) {
    std::string text = complemented ? "!" : "";
    text += static_cast<char>('A' + value);
    return text;
  };
  const auto operand = [&](const Operand& o) {
    if (o.kind == OperandKind::Subtree) return show(pool, o.value);
    if (o.kind == OperandKind::Symbol) return symbol(o.value, o.complemented);
    return std::to_string(o.value);
  };
  if (is_operator(node.kind)) {
    const char* name = is_and(node.kind) ? "AND" : is_or(node.kind) ? "OR" : "XOR";
    return mark + name + "(" + operand(left_operand(node)) + "," + operand(right_operand(node)) + ")";
  }
  switch (node.kind) {
    case kLeaf:
      return "[" + mark + symbol(node.right) + "]";
    case kListLink:
      return "LINK(" + show(pool, node.left) + "," + mark + symbol(node.right) + ")";
    case kNot:
      return mark + "NOT(" + show(pool, node.right) + ")";
    case kNotSymbol:
      return mark + "NOT80(" + symbol(node.right) + ")";
    case kNotComplementedSymbol:
      return mark + "NOT81(" + symbol(node.right) + ")";
    case kNotZero:
      return mark + "NOT82";
    case kNotOne:
      return mark + "NOT83";
    case kConstant:
      return "[" + mark + std::to_string(node.right) + "]";
    default:
      return numbered("?", node.kind);
  }
}

// A reporter whose messages are kept for the test.
struct Captured {
  Captured() { messages.set_output(out.stream()); }
  std::string text() const { return out.text(); }
  test_support::CapturedOutput out;
  MappingMessages messages;
};

struct ReadCase {
  const char* body;
  const char* tree;
  // An operator's first kind plus a form number that says what the two sides are: 1 is (subtree,
  // symbol), 3 (symbol, subtree), 18 (!symbol, 0) and 24 (1, subtree).
  std::uint8_t root_kind;
};

TEST(ExpressionReader, PrioritiesGroupingAndFolding) {
  const ReadCase cases[] = {
      // An OR of form (sub, sym) over an AND of form (sym, sym).
      {"A&B#C", "OR(AND(A,B),C)", kOrFirst + 1},
      // Equal priorities group from the right.
      {"A#B#C", "OR(A,OR(B,C))", kOrFirst + 3},
      {"A&B&C", "AND(A,AND(B,C))", kAndFirst + 3},
      // XOR binds loosest, then OR, then AND.
      {"A#B$C&D", "XOR(OR(A,B),AND(C,D))", kXorFirst},
      {"A$B#C", "XOR(A,OR(B,C))", kXorFirst + 3},
      // A complemented group: NOT over AND; around a symbol alone: kind 80.
      {"!(A&B)", "NOT(AND(A,B))", kNot},
      {"!(A)", "NOT80(A)", kNotSymbol},
      {"!(!A)", "NOT81(A)", kNotComplementedSymbol},
      {"!(1)", "NOT83", kNotOne},
      {"!(A)&B", "AND(NOT80(A),B)", kAndFirst + 1},
      {"A&!(B#C)&D", "AND(A,AND(NOT(OR(B,C)),D))", kAndFirst + 3},
      {"(A#B)&C", "AND(OR(A,B),C)", kAndFirst + 1},
      {"((A))", "[A]", kLeaf},
      {"!A&0", "AND(!A,0)", kAndFirst + 18},
      {"1#!(!(B))", "OR(1,NOT(NOT80(B)))", kOrFirst + 24},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.body);
    Captured out;
    NodePool pool;
    ExpressionReader reader(pool, out.messages);
    const ReadExpression read = reader.read(body_of(c.body), false);
    ASSERT_NE(read.root, kNoNode);
    EXPECT_EQ(show(pool, read.root), c.tree);
    EXPECT_EQ(pool[read.root].kind, c.root_kind);
    EXPECT_EQ(out.messages.error_count(), 0);
    tree_free(pool, read.root);
    EXPECT_EQ(pool.in_use(), 0u);
  }
}

// The line record inside the group, 40, neither replaces 12 nor adds an operand. The second read
// returns 0, so a line number does not carry over from one expression to the next.
TEST(ExpressionReader, FirstLineRecordGivesTheLine) {
  Captured out;
  NodePool pool;
  ExpressionReader reader(pool, out.messages);
  const ReadExpression read = reader.read(body_of("L12(A#L40B)"), false);
  EXPECT_EQ(read.line, 12);
  EXPECT_EQ(show(pool, read.root), "OR(A,B)");
  EXPECT_EQ(reader.read(body_of("A"), false).line, 0);
}

struct ErrorCase {
  const char* body;
  bool list_output;
  const char* message;  // expected in the output
  const char* tree;     // "" when no tree comes out
};

// Some errors still give a tree: a missing or extra bracket leaves A#B whole, and in A B the
// second symbol replaces the first, whose node must go back to the pool. In a list the operator of
// A&B C is reported and skipped, and so is the constant of A 1 B, while the symbols are still
// chained.
TEST(ExpressionReader, BadBodiesReportAndLeakNothing) {
  const ErrorCase cases[] = {
      {"A#B)", false, "[0004db] missing or mismatched parentheses:  node evaluation", "OR(A,B)"},
      {"(A#B", false, "[0004db] missing or mismatched parentheses:  stack evaluation", "OR(A,B)"},
      {"A&", false, "[1014db]", ""},
      {"", false, "[1014db]", ""},
      {"&A", false, "[1014db]", ""},
      {"!(A&)#B", false, "[1014db]", ""},
      {"A B", false, "[1015db]", "[B]"},
      {"A&B C", true, "[1016db]", "LINK(LINK([A],B),C)"},
      // Only symbols can be elements above the first.
      {"A 1 B", true, "[1010db]", "LINK([A],B)"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.body);
    Captured out;
    NodePool pool;
    ExpressionReader reader(pool, out.messages);
    const ReadExpression read = reader.read(body_of(c.body), c.list_output);
    EXPECT_NE(out.text().find(c.message), std::string::npos) << out.text();
    // One fault must give one message, with no follow-up errors.
    EXPECT_EQ(out.messages.error_count(), 1);
    if (*c.tree == '\0') {
      EXPECT_EQ(read.root, kNoNode);
    } else {
      ASSERT_NE(read.root, kNoNode);
      EXPECT_EQ(show(pool, read.root), c.tree);
    }
    tree_free(pool, read.root);
    EXPECT_EQ(pool.in_use(), 0u);
    // The reader is ready for the next expression.
    const ReadExpression next = reader.read(body_of("A&B"), false);
    EXPECT_EQ(show(pool, next.root), "AND(A,B)");
  }
}

TEST(ExpressionReader, UnknownCodeIsFatalInternalError1018) {
  Captured out;
  NodePool pool;
  ExpressionReader reader(pool, out.messages);
  // The unknown record comes after A&B and a waiting #, so the reader stops in the middle of an
  // expression. The caller gets no root to free, and the zero count below shows that the reader
  // returns its nodes itself.
  std::vector<ExprOp> body = body_of("A&B#");
  body.push_back({45, 0, 0});
  try {
    reader.read(body, false);
    ADD_FAILURE() << "no fatal error";
  } catch (const common::FatalError& error) {
    EXPECT_EQ(error.code(), kInternalExpressionCode);
  }
  EXPECT_NE(out.text().find("[1018db]"), std::string::npos) << out.text();
  EXPECT_EQ(pool.in_use(), 0u);
}

TEST(ExpressionReader, ListOutputChainsItsElements) {
  Captured out;
  NodePool pool;
  ExpressionReader reader(pool, out.messages);
  const ReadExpression read = reader.read(body_of("(A!BC)"), true);
  // C (list link) -> B (list link, complemented) -> A (leaf).
  EXPECT_EQ(show(pool, read.root), "LINK(LINK([A],~B),C)");
  EXPECT_EQ(pool[read.root].kind, kListLink);
  // Rows are emitted from the bottom of the chain: A, B, C.
  std::vector<std::int32_t> chain;
  // The walk starts at the last element and goes down the left links; putting each node in front
  // turns C, B, A into A, B, C.
  for (std::int32_t at = read.root; at != kNoNode; at = left_subtree(pool[at]))
    chain.insert(chain.begin(), at);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(pool[chain[0]].right, 0);
  EXPECT_EQ(pool[chain[1]].right, 1);
  EXPECT_EQ(pool[chain[2]].right, 2);
  // An empty list is no error, unlike an empty single expression: there is no root and the error
  // count stays 0.
  EXPECT_EQ(reader.read(body_of("()"), true).root, kNoNode);
  EXPECT_EQ(out.messages.error_count(), 0);
}

// Equal operators group from the right, so repeating A# ten thousand times nests the tree as deep.
// The reader and tree_free must both manage without recursion, or the call stack would grow with
// the body.
TEST(ExpressionReader, LongBodiesNeedNoCallStack) {
  for (const char* unit : {"A#", "A&", "!(A#", "(A$"}) {
    SCOPED_TRACE(unit);
    Captured out;
    NodePool pool;
    ExpressionReader reader(pool, out.messages);
    std::string text;
    // Units that open a group need as many closing brackets at the end: two of !(A# would give
    // !(A#!(A#B)).
    const bool group = unit[0] != 'A';
    for (int i = 0; i < 10000; ++i) text += unit;
    text += "B";
    if (group) text += std::string(10000, ')');
    const ReadExpression read = reader.read(body_of(text), false);
    ASSERT_NE(read.root, kNoNode);
    EXPECT_EQ(out.messages.error_count(), 0);
    tree_free(pool, read.root);
    EXPECT_EQ(pool.in_use(), 0u);
  }
}

}  // namespace expression_reader_test
}  // namespace drom::mapping
