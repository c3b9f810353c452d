// Variables and what gives them values: VAR, SET, COMP, and OUT, which simulates the
// vector the values have built.
#include <string>

#include "simulator/core/engine_utils.hpp"
#include "simulator/core/si_control.hpp"
#include "simulator/core/si_tables.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace {

// set_apply checks every letter against this list first, because set_letter_code would quietly
// treat an unlisted letter as 'L'.
constexpr std::string_view kSetLetters = "01CKPXNHLZR*";

// The test-value code of a SET letter; levels swap when `swap` is set.
std::int16_t set_letter_code(char letter, bool swap) {
  switch (letter) {
    case '*':
      return kTestDetermine;
    case 'N':
      return kTestNotTested;
    case 'P':
      return kTestPreload;
    case 'R':
      return kTestRandom;
    case 'X':
      return kTestX;
    case 'Z':
      return kTestZ;
    case '0':
      return swap ? kTestOne : kTestZero;
    case '1':
      return swap ? kTestZero : kTestOne;
    case 'C':
      return swap ? kTestClockHigh : kTestClock;
    case 'K':
      return swap ? kTestClock : kTestClockHigh;
    case 'H':
      return swap ? kTestLow : kTestHigh;
    default:  // 'L'
      return swap ? kTestHigh : kTestLow;
  }
}

// The bit of a level code: 1 for H/1, 0 for L/0, -1 for any other letter.
int level_bit(std::int16_t code, bool swap) {
  int bit = -1;
  if (code == kTestHigh || code == kTestOne) bit = 1;
  if (code == kTestLow || code == kTestZero) bit = 0;
  // The sign test keeps -1 intact, since flipping its low bit would give -2.
  if (bit >= 0 && swap) bit ^= 1;
  return bit;
}

}  // namespace

// ---- columns and variables ---------------------------------------------------------

int SiControl::find_column(std::string_view name) const {
  // The index found here also selects the entry in reader_.columns().columns, so both lists must
  // keep the same order.
  for (std::size_t i = 0; i < column_names_.size(); ++i)
    if (column_names_[i].name == name) return static_cast<int>(i);
  return -1;
}

// True (no swap) when the column's ORDER item and the member agree in negation.
bool SiControl::column_polarity(int column, bool bit) const {
  return column_names_[static_cast<std::size_t>(column)].not_negated == bit;
}

// The pointer goes into variables_ and dies when var_declare appends, which is why target_ holds
// an index instead.
SiVar* SiControl::variable_named(std::string_view name) {
  for (SiVar& var : variables_)
    if (var.name == name) return &var;
  return nullptr;
}

const SiVar* SiControl::find_variable(std::string_view name) const {
  for (const SiVar& var : variables_)
    if (var.name == name) return &var;
  return nullptr;
}

SiVar& SiControl::lookup_variable(std::string_view name) {
  SiVar* var = variable_named(name);
  // The dereference below relies on msg_fatal not returning.
  if (var == nullptr) messages_.msg_fatal(kUnknownSymbol, name);
  return *var;
}

// ---- VAR ---------------------------------------------------------------------------

void SiControl::var_declare(TokenNode token) {
  // Cleared first, so that after a token that is no name var_members drops its list instead of
  // extending an earlier variable.
  target_ = -1;
  if (!is_name(token)) return;
  const std::string_view name = text_of(token);
  // A VAR cannot create the first entry; the list must already hold one.
  if (variables_.empty()) syntax_fatal("misplaced variable declaration");
  if (variable_named(name) != nullptr) syntax_fatal("variable already defined");
  SiVar var;
  var.name = std::string(name);
  variables_.push_back(std::move(var));
  target_ = static_cast<int>(variables_.size() - 1);
}

void SiControl::var_members(TokenNode) {
  // Popped before the target check, so the operand stack stays balanced even when the declaration
  // is ignored.
  TokenList list = reader_.operands().pop();
  if (target_ < 0) return;
  // Collected apart because an item may name the target itself, whose list must not grow while it
  // is being walked.
  TokenList members;
  for (const TokenNode& item : list) {
    if (item.kind == si_code::kListText || item.kind == si_code::kListSpacing) continue;
    const SiVar& source = lookup_variable(text_of(item));
    const bool negated = (item.flags & kTokenPolarity) == 0;
    for (const TokenNode& member : source.members) {
      TokenNode copy = member;
      // Flipping rather than clearing lets negations cancel: a member already negated in the
      // source variable comes out plain under a negated item.
      if (negated) copy.flags = static_cast<std::uint8_t>(copy.flags ^ kTokenPolarity);
      members.append(std::move(copy));
    }
  }
  variables_[static_cast<std::size_t>(target_)].members.concat(std::move(members));
}

// ---- SET ---------------------------------------------------------------------------

void SiControl::set_target(TokenNode token) {
  target_ = -1;
  set_quote_ = 0;
  if (!is_name(token)) return;
  SiVar& var = lookup_variable(substituted(token));
  // set_letters only appends, so the constant left from an earlier SET has to go first.
  var.constant.clear();
  target_ = static_cast<int>(&var - variables_.data());
}

void SiControl::set_letters(TokenNode token) {
  if (target_ < 0) return;
  std::string text = token.kind == si_code::kStar ? std::string("*") : std::string(text_of(token));
  if (token.kind != si_code::kStar) {
    // A quoted macro argument is a number and is assigned at once, which fills the constant with
    // one letter per member. Any other argument replaces the parameter name and is appended as
    // letters.
    if (const MacroArgument* argument = macros_.find_macro_argument(text)) {
      if (argument->code == arg_code::kSingleQuoted || argument->code == arg_code::kDoubleQuoted) {
        if (reader_.statement_executes()) assign_number(argument->text, argument->code);
        return;
      }
      text = argument->text;
    }
  }
  std::string& constant = variables_[static_cast<std::size_t>(target_)].constant;
  if (constant.size() + text.size() > kMaxLineLength) syntax_fatal("bad width for constant: " + constant);
  constant += text;
}

void SiControl::set_number(TokenNode token) {
  if (target_ < 0 || !reader_.statement_executes()) return;
  assign_number(text_of(token), set_quote_);
}

// Callers must have checked target_. The digits are read in the reader's current base, and state 2
// marks a variable whose value is a true number.
void SiControl::assign_number(std::string_view digits, std::uint8_t quote) {
  SiVar& var = variables_[static_cast<std::size_t>(target_)];
  std::string text(digits);
  var.value = parse_number_by_base(text, reader_.state().base, messages_);
  var.state = 2;
  var_assign_value(var, quote == si_code::kDoubleQuote);
}

void SiControl::set_apply(TokenNode) {
  if (target_ < 0 || !reader_.statement_executes()) return;
  SiVar& var = variables_[static_cast<std::size_t>(target_)];
  // One letter per member is required because the last loop indexes the constant by member. Width
  // and letters are both checked before any column changes.
  if (var.constant.size() != var.members.count()) syntax_fatal("bad width for constant: " + var.constant);
  for (char letter : var.constant)
    if (kSetLetters.find(letter) == std::string_view::npos)
      syntax_fatal("bad value in set constant: " + std::string(1, letter));
  std::uint32_t value = 0;
  bool numeric = true;
  // The first letter is the most significant bit: "1L0H" runs 1, 2, 4, 9 and leaves value 9 with
  // state 2. A letter that is no level counts as 0 and makes the state 1, so "1X0" leaves 4.
  // Beyond 32 letters the leading bits are shifted out.
  for (char letter : var.constant) {
    value = value << 1 | ((letter == '1' || letter == 'H') ? 1u : 0u);
    if (letter != '0' && letter != '1' && letter != 'L' && letter != 'H') numeric = false;
  }
  var.value = value;
  var.state = numeric ? 2 : 1;
  std::size_t i = 0;
  for (const TokenNode& member : var.members) set_column_value(member, var.constant[i++]);
}

// The value as one letter per member, most significant first; members beyond the 32
// bits of the value get 0.
void SiControl::var_assign_value(SiVar& var, bool high_low) {
  // Value 5 on four members becomes "0101", or "LHLH" with high_low; on two members only the low
  // bits remain, "01". The bit < 32 test also avoids an undefined shift.
  const std::size_t count = var.members.count();
  var.constant.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t bit = count - 1 - i;
    const bool one = bit < 32 && ((var.value >> bit) & 1u) != 0;
    var.constant += one ? (high_low ? 'H' : '1') : (high_low ? 'L' : '0');
  }
  std::size_t i = 0;
  for (const TokenNode& member : var.members) set_column_value(member, var.constant[i++]);
}

void SiControl::set_column_value(const TokenNode& member, char letter) {
  const int column = find_column(text_of(member));
  if (column < 0) internal_fatal(kInternalNotAColumn);
  // Member and ORDER item may be negated independently; only a difference swaps. A '1' for a
  // negated member of a plain column is stored as kTestZero.
  const bool swap = !column_polarity(column, (member.flags & kTokenPolarity) != 0);
  reader_.columns().columns[static_cast<std::size_t>(column)].test = set_letter_code(letter, swap);
}

// Reads the columns rather than var.value, so simulated results count. Members holding H, L, H
// give binary 101, which is 5; a single member without a level makes the whole value absent. A
// variable without members yields 0.
std::optional<std::uint32_t> SiControl::var_numeric_value(const SiVar& var) const {
  std::uint32_t value = 0;
  for (const TokenNode& member : var.members) {
    const int column = find_column(text_of(member));
    if (column < 0) return std::nullopt;
    const OrderColumn& entry = reader_.columns().columns[static_cast<std::size_t>(column)];
    const bool swap = !column_polarity(column, (member.flags & kTokenPolarity) != 0);
    const int bit = level_bit(entry.test == kTestDetermine ? entry.result : entry.test, swap);
    if (bit < 0) return std::nullopt;
    value = value << 1 | static_cast<std::uint32_t>(bit);
  }
  return value;
}

// ---- COMP --------------------------------------------------------------------------

void SiControl::comp_target(TokenNode token) {
  target_ = -1;
  // Reset even when the token is no name, so operands of an earlier COMP cannot leak into this
  // one.
  expression_.reset();
  if (!is_name(token)) return;
  SiVar& var = lookup_variable(substituted(token));
  target_ = static_cast<int>(&var - variables_.data());
}

void SiControl::comp_add_operand(std::uint32_t value) {
  if (!expression_.add_operand(value)) syntax_fatal("expression too long");
}

// A name is tried as a macro argument, then as a loop, then as a variable, so a loop hides a
// variable of the same name. Quoted arguments use the reader's current base, plain digits are
// decimal, and other argument text is looked up as a name in turn.
void SiControl::comp_operand(TokenNode token) {
  std::string name(text_of(token));
  const bool executes = reader_.statement_executes();
  if (const MacroArgument* argument = macros_.find_macro_argument(name)) {
    std::string digits = argument->text;
    if (argument->code == arg_code::kSingleQuoted || argument->code == arg_code::kDoubleQuoted) {
      comp_add_operand(parse_number_by_base(digits, reader_.state().base, messages_));
      return;
    }
    if (argument->code == arg_code::kNumber || all_digits(digits)) {
      comp_add_operand(number_from_digits(digits, 10, messages_));
      return;
    }
    name = argument->text;
  }
  if (const int loop = find_loop(name); loop >= 0) {
    comp_add_operand(nesting_[static_cast<std::size_t>(loop)].current);
    return;
  }
  SiVar& var = lookup_variable(name);
  // In a statement that does not execute, 0 stands in for the value: the tree keeps its shape and
  // no column needs a level, but the variable must still exist.
  std::uint32_t value = 0;
  if (executes) {
    const std::optional<std::uint32_t> numeric = var_numeric_value(var);
    if (!numeric) syntax_fatal("operands should have a valid integer value");
    value = *numeric;
  }
  comp_add_operand(value);
}

void SiControl::comp_number(TokenNode token) {
  // Always decimal, whatever base the reader has set.
  std::string digits(text_of(token));
  comp_add_operand(number_from_digits(digits, 10, messages_));
}

void SiControl::comp_operator(TokenNode token) {
  // Tokens that are no operator are passed over without an error.
  if (operator_level(token.kind) < 0) return;
  if (!expression_.add_operator(token.kind)) syntax_fatal("expression too long");
}

void SiControl::comp_open_paren(TokenNode token) {
  if (token.kind == si_code::kOpenParen) expression_.open_paren();
}

void SiControl::comp_close_paren(TokenNode) {
  if (!expression_.close_paren()) syntax_fatal("misplaced right parenthesis in expresion");
}

void SiControl::comp_assign(TokenNode) {
  // Leaving before evaluation matters: the zeros stored by a skipped statement could otherwise
  // raise a false divide by zero.
  if (target_ < 0 || !reader_.statement_executes()) return;
  // Inside an open parenthesis the tree's root covers only the inner part, so evaluating now would
  // lose everything before it.
  if (expression_.depth() > 0) syntax_fatal("missing right parentheses");
  const ExprResult result = expression_.evaluate();
  switch (result.status) {
    case ExprStatus::Ok:
      break;
    case ExprStatus::Empty:
      internal_fatal(kInternalEmptyExpression);
    case ExprStatus::DivideByZero:
      syntax_fatal("attempt to divide by zero");
    case ExprStatus::Malformed:
      internal_fatal(kInternalExpressionNode);
  }
  SiVar& var = variables_[static_cast<std::size_t>(target_)];
  if (var.members.empty()) internal_fatal(kInternalTargetNotAColumn);
  // The first member alone decides the letter style for the whole variable: H/L if its symbol is
  // an output, otherwise 0/1. Without an is_output_ callback it is 0/1.
  const int column = find_column(text_of(var.members.front()));
  if (column < 0) internal_fatal(kInternalTargetNotAColumn);
  const int symbol = reader_.columns().columns[static_cast<std::size_t>(column)].symbol;
  var.value = result.value;
  var.state = 2;
  var_assign_value(var, is_output_ && is_output_(symbol));
}

// ---- OUT ---------------------------------------------------------------------------

void SiControl::out_statement(TokenNode) {
  if (!reader_.statement_executes()) return;
  auto& columns = reader_.columns().columns;
  // Marks every column as entered, so the line end handles the vector as a complete one although
  // no values were typed.
  reader_.state().entered = static_cast<int>(columns.size());
  reader_.vector_line_end(TokenNode{});
  // Each column takes over its result, so later COMP operands and the next OUT start from the
  // simulated state. Columns on kTestDetermine keep that code and stay open to be determined
  // again.
  for (OrderColumn& column : columns)
    if (column.test != kTestDetermine) column.test = column.result;
}

}  // namespace drom::sim
