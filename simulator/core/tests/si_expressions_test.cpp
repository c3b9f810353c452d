// The COMP expression tree against an evaluator written independently here (recursive
// descent over the binding levels), on a table of expressions with three and more levels
// and on generated ones.
#include "simulator/core/si_expressions.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace drom::sim {
namespace si_expressions_test {

// ---- the independent evaluator ------------------------------------------------------

struct Token {
  // Holds the source character itself, so parentheses and "!" are tokens of the same kind as the
  // binary operators.
  char op = 0;  // 0 for a number
  std::uint32_t value = 0;
};

// Does no checking: a run of digits becomes one number, and any other character except a blank
// becomes an operator token. "12 # 1" gives 12, '#', 1.
std::vector<Token> tokenize(const std::string& text) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ') {
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      std::uint32_t value = 0;
      // Advances i past the whole number, which is why the outer loop has no increment of its own.
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0)
        value = value * 10 + static_cast<std::uint32_t>(text[i++] - '0');
      tokens.push_back(Token{0, value});
    } else {
      tokens.push_back(Token{c, 0});
      ++i;
    }
  }
  return tokens;
}

// A lower level binds tighter, so & comes before # and $, then * and /, then + and -. The -1 for
// parentheses, "!" and the end of the text matches no level and so ends the loops in parse().
int level_of(char op) {
  switch (op) {
    case '&':
      return 1;
    case '#':
    case '$':
      return 2;
    case '*':
    case '/':
      return 3;
    case '+':
    case '-':
      return 4;
    default:
      return -1;
  }
}

// Good for one evaluation: the position and the division flag are not reset afterwards.
class Reference {
 public:
  explicit Reference(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}
  // The value; none after a division by zero.
  std::optional<std::uint32_t> evaluate() {
    const std::uint32_t value = parse(4);
    // Checked after the whole text is parsed, so a zero divisor anywhere makes the result empty,
    // whatever the other operators did to the value.
    if (divide_by_zero_) return std::nullopt;
    return value;
  }

 private:
  // Gives 0 both for a number and at the end of the tokens. The callers need no distinction, as
  // neither is an operator.
  char peek() const { return pos_ < tokens_.size() ? tokens_[pos_].op : '\0'; }

  // Relies on well-formed input: a token that is not a number is taken as "(", and a missing
  // operand makes at() throw.
  std::uint32_t primary() {
    const Token token = tokens_.at(pos_++);
    if (token.op == 0) return token.value;
    const std::uint32_t value = parse(4);  // token was "("
    ++pos_;                                // ")"
    return value;
  }

  // Level 0 reads an operand with at most one "!" before it, and levels 1 to 4 read chains of
  // operators of that level.
  std::uint32_t parse(int level) {
    if (level == 0) {
      if (pos_ < tokens_.size() && peek() == '!') {
        ++pos_;
        return ~primary();
      }
      return primary();
    }
    std::uint32_t left = parse(level - 1);
    // Working from left to right makes equal operators group to the left: 8 - 2 - 1 is 5, not 7.
    // The right side is read one level tighter, so it cannot swallow the next operator of this
    // level.
    while (pos_ < tokens_.size() && level_of(peek()) == level) {
      const char op = tokens_[pos_++].op;
      const std::uint32_t right = parse(level - 1);
      switch (op) {
        case '&':
          left &= right;
          break;
        case '#':
          left |= right;
          break;
        case '$':
          left ^= right;
          break;
        case '*':
          left *= right;
          break;
        case '+':
          left += right;
          break;
        case '-':
          left -= right;
          break;
        // Only '/' gets here, because the loop condition admits no other operator without a case.
        // With a zero divisor the left value is kept and parsing goes on, so the remaining tokens
        // are still consumed in step.
        default:
          if (right == 0)
            divide_by_zero_ = true;
          else
            left /= right;
      }
    }
    return left;
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  bool divide_by_zero_ = false;
};

// ---- the tree under test -------------------------------------------------------------

std::uint8_t op_code(char op) {
  switch (op) {
    case '!':
      return expr_code::kNot;
    case '&':
      return expr_code::kAnd;
    case '#':
      return expr_code::kOr;
    case '$':
      return expr_code::kXor;
    case '*':
      return expr_code::kMul;
    case '/':
      return expr_code::kDiv;
    case '+':
      return expr_code::kAdd;
    default:
      return expr_code::kSub;
  }
}

// Passes the tokens on in text order without any grouping, so precedence is entirely the tree's
// work. "!" goes in through add_operator like the binary operators.
ExprResult tree_value(const std::string& text) {
  ExprTree tree;
  tree.reset();
  for (const Token& token : tokenize(text)) {
    if (token.op == 0)
      tree.add_operand(token.value);
    else if (token.op == '(')
      tree.open_paren();
    else if (token.op == ')')
      EXPECT_TRUE(tree.close_paren());
    else
      tree.add_operator(op_code(token.op));
  }
  return tree.evaluate();
}

void expect_same(const std::string& text) {
  SCOPED_TRACE(text);
  const std::optional<std::uint32_t> expected = Reference(tokenize(text)).evaluate();
  const ExprResult got = tree_value(text);
  // After a division by zero only the status is compared, not the value.
  if (!expected) {
    EXPECT_EQ(got.status, ExprStatus::DivideByZero);
  } else {
    EXPECT_EQ(got.status, ExprStatus::Ok);
    EXPECT_EQ(got.value, *expected);
  }
}

TEST(SiExpressionsTest, TableOfLevels) {
  struct Case {
    const char* text;
    std::uint32_t value;
  };
  // The values are written by hand, so a mistake shared by the tree and the reference would still
  // show. For 30 - 2 * 12 $ 10 & 3: 10 & 3 = 2, 12 $ 2 = 14, 2 * 14 = 28, 30 - 28 = 2. Arithmetic
  // is modulo 2^32, so 65536 * 65536 is 0.
  const Case cases[] = {
      {"1 + 2 * 3", 7},
      {"2 * 3 + 1", 7},
      {"6 & 3 + 1", 3},
      {"(1 + 2) * 3", 9},
      {"1 + 2 * 3 & 1", 3},         // 1 + 2 * (3 & 1)
      {"1 + 6 # 1 * 2", 15},        // 1 + (6 # 1) * 2
      {"30 - 2 * 12 $ 10 & 3", 2},  // 30 - 2 * (12 $ (10 & 3))
      {"8 - 2 - 1", 5},
      {"64 / 4 / 2", 8},
      {"1 + 2 # 4 & 7 * 3", 19},  // 1 + (2 # (4 & 7)) * 3
      {"!0 & 12 # 1", 13},
      {"2 * !4294967294 + 1", 3},
      {"100 - 5 * (2 + 3) & 7", 75},
      {"0 - 1", 4294967295u},
      {"65536 * 65536 + 5", 5},
      {"3 $ 5 # 8", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ExprResult got = tree_value(c.text);
    EXPECT_EQ(got.status, ExprStatus::Ok);
    EXPECT_EQ(got.value, c.value);
    expect_same(c.text);
  }
}

// Expressions as the COMP grammar allows them: an operand ("!" before it allowed, a
// parenthesised expression counts) after "=", an operator or "("; no ")" right after ")".
std::string generate(std::mt19937& rng, int depth) {
  std::uniform_int_distribution<int> pick(0, 99);
  const char ops[] = {'&', '#', '$', '*', '/', '+', '-'};
  std::string text;
  const int terms = 1 + pick(rng) % 4;
  for (int i = 0; i < terms; ++i) {
    if (i > 0) text += std::string(" ") + ops[pick(rng) % 7] + " ";
    if (pick(rng) < 15) text += "!";
    // The depth test ends the recursion: groups nest at most three deep.
    const bool group = depth < 3 && pick(rng) < 25 && i + 1 < terms;  // never last: no "))"
    if (group) {
      text += '(';
      text += generate(rng, depth + 1);
      text += ')';
    } else {
      // Zero is made more frequent than the other numbers so that division by zero turns up as
      // well.
      text += std::to_string(pick(rng) < 10 ? 0 : pick(rng) % 20);
    }
  }
  return text;
}

// Blanks are dropped first so that ") )" counts too.
bool has_double_close(const std::string& text) {
  std::string compact;
  for (char c : text)
    if (c != ' ') compact += c;
  return compact.find("))") != std::string::npos;
}

TEST(SiExpressionsTest, GeneratedExpressionsMatchTheReference) {
  // A fixed seed repeats the same expressions from run to run with a given standard library; the
  // distribution's mapping may differ between libraries.
  std::mt19937 rng(20261214);
  int checked = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = generate(rng, 0);
    if (has_double_close(text)) continue;
    expect_same(text);
    ++checked;
  }
  // Keeps the test from passing when nearly all expressions were skipped.
  EXPECT_GT(checked, 1000);
}

TEST(SiExpressionsTest, ParenthesesAndEmptyTrees) {
  ExprTree tree;
  EXPECT_EQ(tree.evaluate().status, ExprStatus::Empty);
  // The refused ")" must leave the tree usable, since the next lines build (1) in it.
  EXPECT_FALSE(tree.close_paren());
  tree.open_paren();
  tree.add_operand(1);
  EXPECT_EQ(tree.depth(), 1);
  EXPECT_TRUE(tree.close_paren());
  EXPECT_EQ(tree.depth(), 0);
  EXPECT_EQ(tree.evaluate().value, 1u);
  EXPECT_EQ(tree_value("4 / 0").status, ExprStatus::DivideByZero);
  // The divisor becomes zero only after the group is evaluated, and the + 1 that follows must not
  // hide the status.
  EXPECT_EQ(tree_value("4 / (2 - 2) + 1").status, ExprStatus::DivideByZero);
}

TEST(SiExpressionsTest, TreeSizeIsBounded) {
  ExprTree tree;
  tree.add_operand(1);
  // Counts the first operand; each full turn of the loop adds an operator and an operand. The loop
  // ends only when the tree refuses a node.
  std::size_t added = 1;
  while (tree.add_operator(expr_code::kAdd) && tree.add_operand(1)) added += 2;
  EXPECT_LE(added, kMaxExprNodes);
  EXPECT_EQ(tree.evaluate().status, ExprStatus::Malformed);  // the last "+" has no right side
}

}  // namespace si_expressions_test
}  // namespace drom::sim
