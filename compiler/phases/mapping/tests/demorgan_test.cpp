/*
 * Runs expression trees through demorgan_expand and checks that they come out as sums of products.
 * Operator records, spelled as text for body_of or drawn by RandomBody, go through
 * ExpressionReader into a tree in a NodePool, and the expansion rewrites that tree under the same
 * root index. Fixed cases compare the exact tree and row texts given by show and rows_of. Random
 * cases check shape and meaning instead: tree_truth computes the tree's truth table, and
 * RecordEvaluator computes the same table from the records without using the reader. The root is
 * freed before the pool is checked for nodes still in use, so a node lost during the rewrite fails
 * the test.
 */
#include "compiler/phases/mapping/demorgan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/phases/mapping/expression_reader.hpp"
#include "tests/support/captured_output.hpp"

namespace drom::mapping {
namespace demorgan_test {

using common::ExprOp;

// Expression records from a short text: letters A-J are symbols 0-9 ("!A" negated), 0
// and 1 constants, & # $ the operators, "(" and "!(" groups, ")" closes.
std::vector<ExprOp> body_of(std::string_view text) {
  std::vector<ExprOp> body;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "!" takes the next character with it, so it must not end the text. Its polarity is stored
    // for symbols and parentheses but dropped for operators and constants: "!0" gives the same
    // record as "0".
    const bool negated = text[i] == '!';
    const char at = negated ? text[++i] : text[i];
    const std::uint8_t pol = negated ? common::kOpPol : 0;
    if (at >= 'A' && at <= 'J') {
      body.push_back({common::kOpSymbol, static_cast<std::uint8_t>(common::kOpSym | pol),
                      static_cast<std::uint32_t>(at - 'A')});
    } else if (at == '(' || at == ')') {
      // For a complemented group the polarity sits on the opening record; a plain ")" carries
      // none.
      body.push_back({at == '(' ? common::kOpOpen : common::kOpClose, pol, 0});
    } else if (at == '&' || at == '#' || at == '$') {
      body.push_back({at == '&' ? common::kOpAnd : at == '#' ? common::kOpOr : common::kOpXor, 0, 0});
    } else if (at == '0' || at == '1') {
      // Characters that match no branch, such as blanks, add no record.
      body.push_back({common::kOpNumber, common::kOpNum, static_cast<std::uint32_t>(at - '0')});
    }
  }
  return body;
}

// The letter must stay the last character, because rows_of sorts literals by it. Value 2
// complemented gives "!C".
std::string symbol_text(std::int32_t value, bool complemented) {
  std::string text = complemented ? "!" : "";
  text += static_cast<char>('A' + value);
  return text;
}

// A tree as text: folded symbols and constants bare, leaf and constant subtrees in
// brackets, "~" a complemented node, "@" an XOR kept on the cell.
std::string show(const NodePool& pool, std::int32_t at) {
  const TreeNode& node = pool[at];
  const bool inverted = (node.flags & kNodeComplement) != 0;
  const std::string mark = std::string(inverted ? "~" : "") + ((node.flags & kNodeKeepXor) != 0 ? "@" : "");
  // Only subtree operands recurse. A symbol folded into its parent has its own complement mark,
  // separate from the flags of the node that holds it.
  const auto operand = [&](const Operand& o) {
    if (o.kind == OperandKind::Subtree) return show(pool, o.value);
    if (o.kind == OperandKind::Symbol) return symbol_text(o.value, o.complemented);
    return std::to_string(o.value);
  };
  if (is_operator(node.kind)) {
    const char* name = is_and(node.kind) ? "AND" : is_or(node.kind) ? "OR" : "XOR";
    return mark + name + "(" + operand(left_operand(node)) + "," + operand(right_operand(node)) + ")";
  }
  if (node.kind == kLeaf) return "[" + symbol_text(node.right, inverted) + "]";
  if (node.kind == kConstant) return "[" + mark + std::to_string(node.right) + "]";
  // Reached by kinds the expansion should have removed, such as a NOT node; printing the number
  // makes a failed comparison readable.
  return mark + "kind" + std::to_string(node.kind);
}

// The rows of a rewritten tree in the order a frame emits them: a node's left subtree,
// its operands (an OR or a kept XOR breaks the row between them), its right subtree.
// Each row's literals sorted; a kept XOR's split shows as the row "^".
void emit(const NodePool& pool, std::int32_t at, std::vector<std::vector<std::string>>& rows) {
  // Literals go to rows.back(), so the caller must pass at least one row. For OR(!A,AND(!B,C)), !A
  // goes to row 0, the OR opens row 1, the subtree operand adds nothing by itself, and the right
  // recursion puts !B and C there: "!A", "!B C".
  const TreeNode& node = pool[at];
  const auto literal = [&](const Operand& o) {
    if (o.kind == OperandKind::Symbol) rows.back().push_back(symbol_text(o.value, o.complemented));
    if (o.kind == OperandKind::Constant) rows.back().push_back(std::to_string(o.value));
  };
  // The left subtree has to come before the row break, so that its last product ends in the row
  // that the break closes. OR(AND(!A,!B),!C) gives "!A !B", "!C".
  if (left_subtree(node) != kNoNode) emit(pool, left_subtree(node), rows);
  if (is_operator(node.kind)) {
    literal(left_operand(node));
    // The marker gets a row of its own and the next line opens a fresh one, so that the right
    // operand does not join "^". @XOR(A,B) gives "A", "^", "B".
    if (is_xor(node.kind)) rows.push_back({"^"});
    if (!is_and(node.kind)) rows.emplace_back();
    literal(right_operand(node));
  } else if (node.kind == kLeaf) {
    rows.back().push_back(symbol_text(node.right, (node.flags & kNodeComplement) != 0));
  } else if (node.kind == kConstant) {
    rows.back().push_back(std::to_string(constant_value(node)));
  }
  if (right_subtree(node) != kNoNode) emit(pool, right_subtree(node), rows);
}

std::vector<std::string> rows_of(const NodePool& pool, std::int32_t root) {
  // Starts with one empty row, as emit requires. A tree without OR or XOR therefore gives exactly
  // one row.
  std::vector<std::vector<std::string>> rows(1);
  emit(pool, root, rows);
  std::vector<std::string> shown;
  for (auto& row : rows) {
    // Sorting makes a row independent of how its ANDs are nested, while the order of the rows is
    // kept. With equal letters the full text decides, which puts "!A" before "A"; digits sort
    // ahead of letters.
    std::sort(row.begin(), row.end(), [](const std::string& a, const std::string& b) {
      return a.back() != b.back() ? a.back() < b.back() : a < b;  // by letter
    });
    std::string text;
    for (const std::string& literal : row) text += (text.empty() ? "" : " ") + literal;
    shown.push_back(text);
  }
  return shown;
}

// A reporter whose messages are kept for the test.
struct Captured {
  Captured() { messages.set_output(out.stream()); }
  std::string text() const { return out.text(); }
  // Declared before messages, so it is destroyed after it and the stream that messages was given
  // outlives it.
  test_support::CapturedOutput out;
  MappingMessages messages;
};

// In the cases below an XOR at the root is kept with cell_xor, provided has_sum_cell is set and
// na8 is not, or with na8 together with xor_on_request. Otherwise it is expanded: A$B becomes A&!B
// # !A&B.
constexpr ExpandOptions kNoXorCell{.has_sum_cell = true};
constexpr ExpandOptions kXorCell{.has_sum_cell = true, .cell_xor = true};
// A fitter device (architecture kind 8 or 9) with the option letters k x.
constexpr ExpandOptions kFitterXor{.has_sum_cell = true, .na8 = true, .xor_on_request = true};

struct ExpandCase {
  const char* body;
  ExpandOptions options;
  bool complement_root;  // the polarity decision complemented the expression
  // Expected text from show; it pins the exact nesting, so an equivalent tree with other grouping
  // fails.
  const char* tree;
  // Expected result of rows_of, in emission order.
  std::vector<std::string> rows;
};

TEST(DemorganExpand, DocumentedCases) {
  // Complementing a kept XOR moves the complement to its left side: !(A$B) is !A$B, and !((A#B)$C)
  // is (!A&!B)$C. Redundant products are expected to be gone: (A#B)&A multiplies out to A and A&B,
  // and A covers the second, so only [A] remains. A&(!A#B) likewise loses the false product A&!A.
  const ExpandCase cases[] = {
      {"!(A&B)", kNoXorCell, false, "OR(!A,!B)", {"!A", "!B"}},
      {"!(!(A))", kNoXorCell, false, "[A]", {"A"}},
      {"!(!(!(A)))", kNoXorCell, false, "[!A]", {"!A"}},
      {"A&B", kNoXorCell, true, "OR(!A,!B)", {"!A", "!B"}},
      {"!(A&(B#!C))", kNoXorCell, false, "OR(!A,AND(!B,C))", {"!A", "!B C"}},
      {"A$B", kNoXorCell, false, "OR(AND(A,!B),AND(!A,B))", {"A !B", "!A B"}},
      {"A$B", kXorCell, false, "@XOR(A,B)", {"A", "^", "B"}},
      {"A$B", kXorCell, true, "@XOR(!A,B)", {"!A", "^", "B"}},
      {"(A#B)$C", kXorCell, true, "@XOR(AND(!A,!B),C)", {"!A !B", "^", "C"}},
      {"A$B", kNoXorCell, true, "OR(AND(A,B),AND(!A,!B))", {"A B", "!A !B"}},
      {"A$B", {.has_sum_cell = false, .cell_xor = true}, false, "OR(AND(A,!B),AND(!A,B))", {"A !B", "!A B"}},
      {"A$B",
       {.has_sum_cell = true, .cell_xor = true, .na8 = true},
       false,
       "OR(AND(A,!B),AND(!A,B))",
       {"A !B", "!A B"}},
      {"A$B",
       {.has_sum_cell = true, .na8 = true, .xor_on_request = true},
       false,
       "@XOR(A,B)",
       {"A", "^", "B"}},
      // A kept chain of four or more takes its operands in two halves (the first rounded
      // up); the complements of its inner XORs go to the root, then to the left side.
      {"A$B$C$D",
       kFitterXor,
       false,
       "@XOR(OR(AND(A,!B),AND(!A,B)),OR(AND(C,!D),AND(!C,D)))",
       {"A !B", "!A B", "^", "C !D", "!C D"}},
      {"A$B$C$D$E",
       kFitterXor,
       false,
       "@XOR(OR(OR(AND(!A,AND(B,!C)),AND(A,AND(!B,!C))),OR(AND(!A,AND(!B,C)),AND(A,AND(B,C)))),OR(AND(D,!E),AND(!D,E)))",
       {"!A B !C", "A !B !C", "!A !B C", "A B C", "^", "D !E", "!D E"}},
      {"!(A$B)$C$(D&E)",
       kFitterXor,
       false,
       "@XOR(OR(AND(A,B),AND(!A,!B)),OR(OR(AND(C,!D),AND(C,!E)),AND(!C,AND(D,E))))",
       {"A B", "!A !B", "^", "C !D", "C !E", "!C D E"}},
      // Three operands stay as the parser grouped them.
      {"A$B$C", kFitterXor, false, "@XOR(A,OR(AND(B,!C),AND(!B,C)))", {"A", "^", "B !C", "!B C"}},
      // A cell's XOR keeps the parser's grouping.
      {"A$B$C$D",
       kXorCell,
       false,
       "@XOR(A,OR(OR(AND(B,AND(!C,!D)),AND(B,AND(C,D))),OR(AND(!B,AND(!C,D)),AND(!B,AND(C,!D)))))",
       {"A", "^", "B !C !D", "B C D", "!B !C D", "!B C !D"}},
      // A nested XOR is expanded whatever the cell.
      {"(A$B)#C", kXorCell, false, "OR(OR(AND(A,!B),AND(!A,B)),C)", {"A !B", "!A B", "C"}},
      // Product list B D, A D, B C, A C; the rows come out reversed.
      {"(A#B)&(C#D)",
       kNoXorCell,
       false,
       "OR(AND(A,C),OR(AND(B,C),OR(AND(A,D),AND(B,D))))",
       {"A C", "B C", "A D", "B D"}},
      {"(A#B)&A", kNoXorCell, false, "[A]", {"A"}},
      {"A&(!A#B)", kNoXorCell, false, "AND(A,B)", {"A B"}},
      {"(A#1)&B", kNoXorCell, false, "[B]", {"B"}},
      {"(A#B)&0", kNoXorCell, false, "[0]", {"0"}},
      {"(A#B)&(C#1)", kNoXorCell, false, "OR(A,B)", {"A", "B"}},
      {"(A#1)&(B#1)", kNoXorCell, false, "[1]", {"1"}},
      {"(A#B)&(!A&!B)", kNoXorCell, false, "[0]", {"0"}},
      {"(A#!(B))&C", kNoXorCell, false, "OR(AND(A,C),AND(!B,C))", {"A C", "!B C"}},
      {"A&(B#C&D)&E", kNoXorCell, false, "OR(AND(A,AND(B,E)),AND(A,AND(C,AND(D,E))))", {"A B E", "A C D E"}},
      {"!((A#B)&C)", kNoXorCell, false, "OR(AND(!A,!B),!C)", {"!A !B", "!C"}},
  };
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(std::string(c.body) + (c.complement_root ? " complemented" : ""));
    Captured out;
    // A fresh pool for each case, so that the in_use check at the end counts this case's nodes
    // only.
    NodePool pool;
    ExpressionReader reader(pool, out.messages);
    const std::int32_t root = reader.read(body_of(c.body), false).root;
    ASSERT_NE(root, kNoNode);
    // Toggles the flag instead of setting it, so a root that is already complemented would become
    // plain.
    if (c.complement_root) pool[root].flags ^= kNodeComplement;
    // The root index is passed by value and is const here, so the result has to stand at the same
    // index, even when the tree shrinks to a single leaf.
    demorgan_expand(pool, root, c.options, out.messages);
    EXPECT_EQ(show(pool, root), c.tree);
    EXPECT_EQ(rows_of(pool, root), c.rows);
    EXPECT_EQ(out.messages.error_count(), 0) << out.text();
    // Freeing the result must empty the pool. Nodes dropped on the way, such as the products
    // removed from (A#B)&A, have to be released by the expansion itself.
    tree_free(pool, root);
    EXPECT_EQ(pool.in_use(), 0u);
  }
}

TEST(DemorganExpand, UnknownKindIsInternalError1021) {
  Captured out;
  NodePool pool;
  const std::int32_t root = pool.make();
  pool[root].kind = 78;
  // Calls this one step directly on a hand-made node, so the message cannot come from the reader
  // or from a later step of the expansion.
  push_complements(pool, root, out.messages);
  EXPECT_NE(out.text().find("[1021db]"), std::string::npos) << out.text();
}

// Chains and nests 10000 operators, so code that used a call per level would go about 10000 calls
// deep in reading, expanding or freeing. The result is not passed to show, rows_of or tree_truth,
// because those do recurse per level.
TEST(DemorganExpand, LongExpressionsNeedNoCallStack) {
  for (const char* unit : {"A#", "A&", "!(B#", "(C$", "!(A&"}) {
    SCOPED_TRACE(unit);
    Captured out;
    NodePool pool;
    ExpressionReader reader(pool, out.messages);
    std::string text;
    // Without an XOR cell each nested XOR needs its inner operand both plain and complemented,
    // which doubles the size per level: 10 levels already mean a factor of about 1024.
    const int count =
        std::string_view(unit).find('$') != std::string_view::npos ? 10 : 10000;  // an XOR doubles
    for (int i = 0; i < count; ++i) text += unit;
    text += "D";
    // The units that do not start with "A" open one group each, so count closing parentheses
    // balance the text.
    if (unit[0] != 'A') text += std::string(static_cast<std::size_t>(count), ')');
    const std::int32_t root = reader.read(body_of(text), false).root;
    ASSERT_NE(root, kNoNode);
    demorgan_expand(pool, root, kNoXorCell, out.messages);
    EXPECT_EQ(out.messages.error_count(), 0);
    tree_free(pool, root);
    EXPECT_EQ(pool.in_use(), 0u);
  }
}

// ---- Random expressions against an independent evaluation of their records ----

constexpr int kVariables = 10;
using Truth = std::bitset<1 << kVariables>;  // one bit per assignment of the variables

// The index of a bit is the assignment itself, with variable v in binary digit v. Bit 5 (binary
// 101) stands for A and C true and the other variables false. Operators on whole expressions then
// become bitwise operators on the tables, and two expressions are equivalent exactly when their
// tables are equal.
Truth variable_truth(std::int32_t variable) {
  Truth truth;
  for (std::size_t i = 0; i < truth.size(); ++i) truth[i] = ((i >> variable) & 1) != 0;
  return truth;
}

Truth constant_truth(int value) { return value != 0 ? Truth().set() : Truth(); }

// Evaluates expression records by recursive descent with the documented binding: XOR
// loosest, then OR, then AND; a group (complemented or not) binds as one operand.
class RecordEvaluator {
 public:
  // Keeps a reference to the records, so they must outlive the evaluator.
  explicit RecordEvaluator(const std::vector<ExprOp>& body) : body_(body) {}
  Truth evaluate() { return xor_level(); }

 private:
  // Moves past line records, then returns the next operator without consuming it. At the end it
  // returns 0, which none of the levels takes as its operator, so they all return.
  std::uint8_t peek() {
    while (at_ < body_.size() && body_[at_].op == common::kOpLine) ++at_;
    return at_ < body_.size() ? body_[at_].op : 0;
  }
  // Each level reads one operand from the next tighter level, then recurses for the rest. A#B&C
  // reads A, sees the OR, and the recursion takes B&C as one operand: A | (B & C). Grouping equal
  // operators to the right does not change the value, as all three are associative.
  Truth xor_level() {
    Truth value = or_level();
    if (peek() == common::kOpXor) ++at_, value ^= xor_level();
    return value;
  }
  Truth or_level() {
    Truth value = and_level();
    if (peek() == common::kOpOr) ++at_, value |= or_level();
    return value;
  }
  Truth and_level() {
    Truth value = primary();
    if (peek() == common::kOpAnd) ++at_, value &= and_level();
    return value;
  }
  Truth primary() {
    // Called only to skip line records, so that at_ stands on the operand itself.
    peek();
    // The checked at() throws if the records end where an operand is due.
    const ExprOp record = body_.at(at_++);
    const bool negated = (record.flags & common::kOpPol) != 0;
    Truth value;
    if (record.op == common::kOpSymbol) value = variable_truth(static_cast<std::int32_t>(record.value));
    if (record.op == common::kOpNumber || record.op == common::kOpMatchNumber)
      value = constant_truth(record.value);
    // A group restarts at the loosest level. Its complement, taken from the opening record, is
    // applied to the whole value on return.
    if (record.op == common::kOpOpen) {
      value = xor_level();
      EXPECT_EQ(peek(), common::kOpClose);
      ++at_;
    }
    return negated ? ~value : value;
  }

  const std::vector<ExprOp>& body_;
  // Next unread record, shared by all levels; each level leaves it just behind what it has
  // consumed.
  std::size_t at_ = 0;
};

// Works on trees fresh from the reader as well as on expanded ones, which is why it handles NOT
// kinds that the shape check rejects.
Truth tree_truth(const NodePool& pool, std::int32_t at) {
  const TreeNode& node = pool[at];
  const bool inverted = (node.flags & kNodeComplement) != 0;
  const auto operand = [&](const Operand& o) {
    if (o.kind == OperandKind::Subtree) return tree_truth(pool, o.value);
    if (o.kind == OperandKind::Symbol)
      return o.complemented ? ~variable_truth(o.value) : variable_truth(o.value);
    return constant_truth(o.value);
  };
  Truth value;
  if (is_operator(node.kind)) {
    const Truth l = operand(left_operand(node));
    const Truth r = operand(right_operand(node));
    value = is_and(node.kind) ? l & r : is_or(node.kind) ? l | r : l ^ r;
  } else if (node.kind == kLeaf) {
    value = variable_truth(node.right);
  } else if (node.kind == kConstant) {
    value = constant_truth(node.right);
  } else if (node.kind == kNot) {
    // The NOT kinds hold their operand in right. kNotComplementedSymbol is a NOT over a
    // complemented symbol, so the two cancel and the plain variable remains; kNotZero is 1 and
    // kNotOne is 0.
    value = ~tree_truth(pool, node.right);
  } else if (node.kind == kNotSymbol || node.kind == kNotComplementedSymbol) {
    value = node.kind == kNotSymbol ? ~variable_truth(node.right) : variable_truth(node.right);
  } else if (node.kind == kNotZero || node.kind == kNotOne) {
    value = constant_truth(node.kind == kNotZero ? 1 : 0);
  } else {
    ADD_FAILURE() << "kind " << int(node.kind);
  }
  // The node's own complement is applied once, after the value is known, so the branches above
  // must not look at it.
  return inverted ? ~value : value;
}

// Sum-of-products shape: a sum is ORs over products, a product ANDs over literals and
// constants; no NOT node, no complemented AND or OR, no AND above an OR, no XOR but a
// kept, uncomplemented root.
bool is_product(const NodePool& pool, std::int32_t at) {
  const TreeNode& node = pool[at];
  // A complement flag is allowed here, since a complemented leaf is still a single literal.
  if (node.kind == kLeaf || node.kind == kConstant) return true;
  if (!is_and(node.kind) || (node.flags & kNodeComplement) != 0) return false;
  const Operand l = left_operand(node);
  const Operand r = right_operand(node);
  return (l.kind != OperandKind::Subtree || is_product(pool, l.value)) &&
         (r.kind != OperandKind::Subtree || is_product(pool, r.value));
}

bool is_sum(const NodePool& pool, std::int32_t at) {
  const TreeNode& node = pool[at];
  // Anything that is not an OR must be a product, and this is what rejects an AND above an OR: for
  // AND(A,OR(B,C)) is_product descends to the OR and returns false. XOR and NOT nodes fail in the
  // same way.
  if (!is_or(node.kind)) return is_product(pool, at);
  if ((node.flags & kNodeComplement) != 0) return false;
  const Operand l = left_operand(node);
  const Operand r = right_operand(node);
  return (l.kind != OperandKind::Subtree || is_sum(pool, l.value)) &&
         (r.kind != OperandKind::Subtree || is_sum(pool, r.value));
}

bool has_sum_of_products_shape(const NodePool& pool, std::int32_t root, bool xor_allowed) {
  const TreeNode& node = pool[root];
  if (!is_xor(node.kind)) return is_sum(pool, root);
  // Compares all the flags, so a kept XOR that also carries a complement is refused.
  if (!xor_allowed || node.flags != kNodeKeepXor) return false;
  const Operand l = left_operand(node);
  const Operand r = right_operand(node);
  // Each side must be a sum by itself, so a second XOR below the root fails.
  return (l.kind != OperandKind::Subtree || is_sum(pool, l.value)) &&
         (r.kind != OperandKind::Subtree || is_sum(pool, r.value));
}

// Random expression records: up to `leaves` symbols of ten variables, all operators,
// nested (complemented) groups, constants and line records.
class RandomBody {
 public:
  explicit RandomBody(std::mt19937& random) : random_(random) {}
  std::vector<ExprOp> make() {
    body_.clear();
    // A budget of 3 to 10. It only decides whether another group may open; symbols keep counting
    // it down, and it can fall below zero.
    leaves_ = 3 + pick(8);
    expression(0);
    return body_;
  }

 private:
  // Count must be positive. The standard fixes the sequence of mt19937, and a plain modulo adds
  // nothing that depends on the library, so a seed gives the same expressions everywhere.
  int pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
  void expression(int depth) {
    const int terms = 1 + pick(3);
    for (int i = 0; i < terms; ++i) {
      if (i > 0) {
        const std::uint8_t ops[] = {common::kOpAnd, common::kOpOr, common::kOpXor};
        body_.push_back({ops[pick(3)], 0, 0});
      }
      term(depth);
    }
  }
  void term(int depth) {
    // About one operand in twelve is preceded by a line record, which both the reader and the
    // evaluator must ignore.
    if (pick(12) == 0) body_.push_back({common::kOpLine, 0, static_cast<std::uint32_t>(pick(100))});
    const int kind = pick(10);
    // Groups nest at most three deep. When none may open, kinds 0 to 2 fall through to the symbol
    // branch, which ends the recursion.
    if (kind < 3 && depth < 3 && leaves_ > 1) {
      body_.push_back({common::kOpOpen, static_cast<std::uint8_t>(pick(2) != 0 ? common::kOpPol : 0), 0});
      expression(depth + 1);
      body_.push_back({common::kOpClose, 0, 0});
    } else if (kind == 3) {
      const std::uint8_t pol = pick(4) == 0 ? common::kOpPol : 0;
      // The fields of a braced list are evaluated from left to right, so the order of the random
      // draws is fixed.
      body_.push_back({pick(2) != 0 ? common::kOpNumber : common::kOpMatchNumber,
                       static_cast<std::uint8_t>(common::kOpNum | pol), static_cast<std::uint32_t>(pick(2))});
    } else {
      const std::uint8_t pol = pick(3) == 0 ? common::kOpPol : 0;
      body_.push_back({common::kOpSymbol, static_cast<std::uint8_t>(common::kOpSym | pol),
                       static_cast<std::uint32_t>(pick(kVariables))});
      --leaves_;
    }
  }

  std::mt19937& random_;
  std::vector<ExprOp> body_;
  int leaves_ = 0;
};

TEST(DemorganExpand, RandomExpressionsBecomeEquivalentSumsOfProducts) {
  std::mt19937 random(20240611);
  // Shares the engine by reference, so each round continues the same random sequence.
  RandomBody generator(random);
  int kept_xors = 0;
  for (int round = 0; round < 400; ++round) {
    const std::vector<ExprOp> body = generator.make();
    const Truth expected = RecordEvaluator(body).evaluate();
    // Every third round, starting with round 1, also complements the root, as the polarity
    // decision would.
    const bool complement_root = round % 3 == 1;
    for (const ExpandOptions& options : {kNoXorCell, kXorCell, kFitterXor}) {
      // True for the two option sets under which a root XOR has to survive.
      const bool keeps = options.cell_xor || options.xor_on_request;
      SCOPED_TRACE("round " + std::to_string(round) + (options.cell_xor ? " xor cell" : "") +
                   (options.xor_on_request ? " fitter xor" : ""));
      Captured out;
      NodePool pool;
      ExpressionReader reader(pool, out.messages);
      const std::int32_t root = reader.read(body, false).root;
      ASSERT_NE(root, kNoNode);
      // Checks the reader first, so that a mismatch after the expansion can be put down to the
      // expansion. It must run before the root is complemented.
      ASSERT_EQ(tree_truth(pool, root), expected) << show(pool, root);
      if (complement_root) pool[root].flags ^= kNodeComplement;
      // The root is an XOR the cell may keep when it is one once the complements are
      // pushed down (a complemented group around an XOR counts).
      const std::int32_t probe = tree_copy(pool, root);
      push_complements(pool, probe, out.messages);
      const bool root_xor = is_xor(pool[probe].kind);
      // Freed here, or its nodes would still be counted by the in_use check.
      tree_free(pool, probe);
      demorgan_expand(pool, root, options, out.messages);
      const std::string result = show(pool, root);
      EXPECT_TRUE(has_sum_of_products_shape(pool, root, keeps)) << result;
      // Checks both directions: a root XOR is kept when the options allow it, and no XOR is left
      // at the root otherwise.
      EXPECT_EQ(is_xor(pool[root].kind), keeps && root_xor) << result;
      kept_xors += is_xor(pool[root].kind) ? 1 : 0;
      EXPECT_EQ(tree_truth(pool, root), complement_root ? ~expected : expected) << result;
      EXPECT_EQ(out.messages.error_count(), 0) << out.text();
      tree_free(pool, root);
      EXPECT_EQ(pool.in_use(), 0u);
    }
  }
  // Guards against a generator change that would leave the XOR checks with almost nothing to test.
  // Of the 1200 expansions, 800 run with options that can keep an XOR.
  EXPECT_GT(kept_xors, 50);  // the kept-XOR path was exercised
}

}  // namespace demorgan_test
}  // namespace drom::mapping
