// Brace arithmetic: {expression} in the text is replaced by its value.
//
// Grammar (all values 32-bit; the operators wrap, a number written above 2**31 - 1 is out
// of range):
//   relational     additive { ("==" | "!=" | ">" | "<" | ">=" | "<=") additive }
//   additive       multiplicative { ("+" | "-") multiplicative }
//   multiplicative power { ("*" | "/" | "%") power }
//   power          operand [ "**" operand ]       (one "**" per level)
//   operand        [ "-" ] primary
//   primary        "(" relational ")" | number | LOG name "(" relational ")" | variable
//
// Unary minus: a "-" negates the primary right after it wherever an operand stands,
// except as the first token of a brace value or of an $IF condition, which must begin
// with a number, "(" or a name. So {7%-2} is 1, {0-1} and {(-7)/2} are -1 and -3, while
// {-7/2} is an unexpected symbol; an index-list bound may begin with "-" ([1..-1]).
#include "compiler/phases/preprocessor/pass1_pass.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor::pass1 {
namespace {

constexpr int kMaxParenDepth = 99;

}  // namespace

// "{" expression "}" in the text, written in the base that a prefix set for it.
void Pass1::brace_expression() {
  const bool skipping = sc_.skip_blanks();
  sc_.set_skip_blanks(true);
  sc_.take('{');
  const std::int32_t value = expression(false);
  emit(format_value(value, base_));
  base_ = NumberBase::Decimal;
  sc_.set_skip_blanks(skipping);
  sc_.take('}');
}

// 'h', 'b' or 'o' before a brace value selects its base; any other quote is text.
void Pass1::base_prefix() {
  sc_.take('\'');
  emit("'");
  if (tok() != kIdentifier) return;
  const std::string& letter = sc_.text();
  NumberBase base;
  if (letter == "h" || letter == "H") {
    base = NumberBase::Hexadecimal;
  } else if (letter == "b" || letter == "B") {
    base = NumberBase::Binary;
  } else if (letter == "o" || letter == "O") {
    base = NumberBase::Octal;
  } else {
    return;
  }
  copy();
  sc_.take('\'');
  emit("'");
  base_ = base;
}

std::int32_t Pass1::expression(bool minus_may_lead) {
  if (!minus_may_lead && tok() == '-') fail(kUnexpectedSymbol, sc_.prev_text());
  return relational();
}

std::int32_t Pass1::relational() {
  std::int32_t left = additive();
  for (;;) {
    const int op = tok();
    if (op < kEqual || op > kLessEqual) return left;
    sc_.scan();
    const std::int32_t right = additive();
    switch (op) {
      case kEqual:
        left = left == right;
        break;
      case kNotEqual:
        left = left != right;
        break;
      case kGreater:
        left = left > right;
        break;
      case kLess:
        left = left < right;
        break;
      case kGreaterEqual:
        left = left >= right;
        break;
      default:
        left = left <= right;
        break;
    }
  }
}

std::int32_t Pass1::additive() {
  std::int32_t left = multiplicative();
  while (tok() == '+' || tok() == '-') {
    const int op = tok();
    sc_.scan();
    const std::int32_t right = multiplicative();
    left = op == '+' ? wrap_add(left, right) : wrap_sub(left, right);
  }
  return left;
}

std::int32_t Pass1::multiplicative() {
  std::int32_t left = power();
  while (tok() == '*' || tok() == '/' || tok() == '%') {
    const int op = tok();
    sc_.scan();
    const std::int32_t right = power();
    if (op == '*') {
      left = wrap_mul(left, right);
    } else {
      if (right == 0) fail(kDivisionByZero);
      left = op == '/' ? wrap_div(left, right) : wrap_rem(left, right);
    }
  }
  return left;
}

std::int32_t Pass1::power() {
  const std::int32_t left = operand();
  if (tok() != kPower) return left;
  sc_.scan();
  return wrap_power(left, operand());
}

std::int32_t Pass1::operand() {
  if (tok() != '-') return primary();
  sc_.scan();
  return wrap_neg(primary());
}

std::int32_t Pass1::primary() {
  switch (tok()) {
    case '(':
      return parenthesized();
    case kNumber: {
      const std::optional<std::int32_t> value = decimal_value(sc_.text());
      if (!value) fail(kOutOfRange, "for number " + sc_.text());
      sc_.scan();
      return *value;
    }
    case kIdentifier: {
      if (const auto base = log_base(sc_.text())) {
        sc_.scan();
        return log_ceil(parenthesized(), *base);
      }
      const RepeatVariable* variable = find_variable(sc_.text());
      if (variable == nullptr) fail(kUndefinedSymbol, sc_.text());
      sc_.scan();
      return variable->value;
    }
    default:
      fail(kUnexpectedSymbol, sc_.prev_text());
  }
}

std::int32_t Pass1::parenthesized() {
  if (++paren_depth_ > kMaxParenDepth) fail(kStackOverflow);
  sc_.take('(');
  const std::int32_t value = relational();
  sc_.take(')');
  --paren_depth_;
  return value;
}

// The latest declaration of the name wins.
const RepeatVariable* Pass1::find_variable(std::string_view name) const {
  for (auto it = variables_.rbegin(); it != variables_.rend(); ++it) {
    if (it->name == name) return &*it;
  }
  return nullptr;
}

}  // namespace drom::preprocessor::pass1
