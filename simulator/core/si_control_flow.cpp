// Control structures: the nesting record, IF/ELSE/ENDIF, WHILE/ENDW, DO/UNTIL, FOR/ENDF
// and the conditions they test.
#include <string>

#include "simulator/core/engine_utils.hpp"
#include "simulator/core/si_control.hpp"
#include "simulator/core/si_tables.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace {

// A letter outside this list stops the reading with a fatal message in condition_letters, before
// the letter is looked up as a test value.
constexpr std::string_view kConditionLetters = "01CHKLNPXZ";

// H/L, 0/1 and C/K swapped; other codes unchanged.
std::int16_t swap_levels(std::int16_t code) {
  switch (code) {
    case kTestHigh:
      return kTestLow;
    case kTestLow:
      return kTestHigh;
    case kTestClock:
      return kTestClockHigh;
    case kTestClockHigh:
      return kTestClock;
    case kTestZero:
      return kTestOne;
    case kTestOne:
      return kTestZero;
    default:
      return code;
  }
}

}  // namespace

// ---- nesting -----------------------------------------------------------------------

void SiControl::nesting_push(StructureType type) {
  // The limit is tested before the push, so at most kMaxNesting structures are ever open.
  if (static_cast<int>(nesting_.size()) >= kMaxNesting)
    messages_.msg_fatal(kOutOfMemory, "too many nested statements");
  Structure structure;
  structure.type = type;
  // Asked before the push, so the answer reflects the enclosing structures and not the new one. A
  // structure opened inside a skipped branch therefore starts inactive, and its condition is never
  // worked out.
  structure.active = statement_executes();
  // ENDW and UNTIL compare this count with the one at the end of the body to see whether the body
  // simulated anything.
  structure.vectors = reader_.state().vector_number;
  nesting_.push_back(std::move(structure));
}

void SiControl::nesting_pop() {
  if (nesting_.empty()) internal_fatal(kInternalNestingPop);
  nesting_.pop_back();
}

// Clears the innermost structure's branch state along with the condition being read. It must
// follow nesting_push, otherwise it would wipe the enclosing structure's state instead.
void SiControl::condition_reset() {
  if (Structure* top = current()) {
    top->else_seen = false;
    top->condition = true;
    top->restart = 0;
  }
  condition_ = ConditionState{};
}

// The condition is worked out only where the structure's own statement runs; inside a
// skipped branch it is parsed and left alone.
bool SiControl::condition_evaluates() const { return !nesting_.empty() && nesting_.back().active; }

// Stores the result in the innermost structure, which is the one whose statement is being read.
// ELSE, ENDW and UNTIL look it up there later.
void SiControl::set_condition(bool value) {
  if (Structure* top = current()) top->condition = value;
}

// ---- IF, ELSE, ENDIF ---------------------------------------------------------------

void SiControl::if_start(TokenNode) {
  nesting_push(StructureType::If);
  condition_reset();
}

// ELSE does not test anything again: it inverts the stored result of the IF. The else_seen flag
// refuses a second ELSE, which would invert it back and run the first branch's setting again.
void SiControl::else_statement(TokenNode) {
  Structure* top = current();
  if (top == nullptr || top->type != StructureType::If || top->else_seen) syntax_fatal("missplaced ELSE");
  top->condition = !top->condition;
  top->else_seen = true;
}

void SiControl::endif_statement(TokenNode) {
  const Structure* top = current();
  if (top == nullptr || top->type != StructureType::If) syntax_fatal("missplaced ENDIF");
  nesting_pop();
}

// ---- WHILE ... ENDW ----------------------------------------------------------------

void SiControl::while_start(TokenNode) {
  nesting_push(StructureType::While);
  condition_reset();
  // Starts false, unlike an IF, so that a WHILE whose condition is not worked out, as in a skipped
  // branch, does not loop at ENDW.
  current()->condition = false;
  // The loop starts again at the "$" of this statement: the last "$" of the line read so
  // far, however many blanks stand between it and the keyword.
  SiScanner& scanner = reader_.scanner();
  const std::string& line = reader_.line_buffer();
  const std::size_t position = scanner.tell();
  const std::size_t dollar = line.rfind('$');
  const std::size_t back = dollar != std::string::npos ? line.size() - dollar : line.size();
  // Counts back from the input position. With a line of 9 characters, "$" at index 2 and the
  // position at 107, back is 7 and the loop restarts at 100. The comparison keeps the unsigned
  // subtraction from wrapping below zero.
  current()->restart = back <= position ? position - back : 0;
}

void SiControl::while_condition(TokenNode token) { eval_condition(std::move(token)); }

void SiControl::endw_statement(TokenNode token) {
  const Structure* top = current();
  if (top == nullptr || top->type != StructureType::While) syntax_fatal("misplaced ENDW");
  // A loop in a skipped branch never goes round again, whatever its condition holds.
  const bool again = top->active && top->condition;
  if (again && reader_.state().vector_number == top->vectors) syntax_fatal("endless loop");
  // Copied out because the pop below destroys the structure that top points to.
  const std::size_t restart = top->restart;
  // The structure is popped even when the loop repeats: the seek leads back to the WHILE
  // statement, which pushes a fresh one and tests its condition anew. Without the pop, each round
  // would add a nesting level until kMaxNesting is hit.
  nesting_pop();
  if (again) reader_.scanner().seek(restart);
  // The line end closes the statement line either way.
  reader_.scanner().push_back_front(std::move(token));
}

// ---- DO ... UNTIL ------------------------------------------------------------------

void SiControl::do_start(TokenNode) {
  nesting_push(StructureType::Do);
  condition_reset();
  current()->restart = reader_.scanner().tell();
}

// Prepares for the condition that follows. Only condition_ is replaced, because condition_reset
// would also clear the restart position that DO recorded.
void SiControl::until_start(TokenNode) {
  Structure* top = current();
  if (top == nullptr || top->type != StructureType::Do) syntax_fatal("misplaced UNTIL");
  condition_ = ConditionState{};
  top->condition = false;
}

// Ends the loop when the condition is true and otherwise goes back to the body, so an active body
// runs at least once. An unquoted condition was already decided by condition_letters, and
// eval_condition then leaves that result alone. In a skipped branch the condition is forced true,
// which closes the structure without a jump.
void SiControl::until_end(TokenNode token) {
  Structure* top = current();
  if (top == nullptr || top->type != StructureType::Do) internal_fatal(kInternalUntilWithoutDo);
  if (top->active)
    eval_condition(std::move(token));
  else
    top->condition = true;
  top = current();
  if (top->condition) {
    nesting_pop();
    return;
  }
  if (reader_.state().vector_number == top->vectors) syntax_fatal("endless loop");
  // The structure stays open and DO is not read again, so the count must be renewed here.
  // Otherwise only the first round would be checked for simulating nothing.
  top->vectors = reader_.state().vector_number;
  reader_.scanner().seek(top->restart);
}

// ---- FOR ... ENDF ------------------------------------------------------------------

void SiControl::for_start(TokenNode) {
  nesting_push(StructureType::For);
  condition_ = ConditionState{};
}

// Searches from the innermost structure outwards. The empty name is refused first, since a
// structure that has no index yet holds an empty one and would match.
int SiControl::find_loop(std::string_view index) const {
  if (index.empty()) return -1;
  for (std::size_t i = nesting_.size(); i-- > 0;)
    if (nesting_[i].type == StructureType::For && nesting_[i].index == index) return static_cast<int>(i);
  return -1;
}

void SiControl::for_index(TokenNode token) {
  const std::string name = substituted(token);
  // Checked against every open FOR, before the new one gets its name, so nested loops cannot share
  // an index.
  if (find_loop(name) >= 0) syntax_fatal("loop index variable already in use");
  if (Structure* top = current(); top != nullptr && top->type == StructureType::For) top->index = name;
}

// A loop bound: an unsigned 16-bit decimal number.
std::uint16_t SiControl::loop_bound(const TokenNode& token) {
  const std::string text = substituted(token);
  // The length test comes before the conversion, so std::stoul sees five digits at most and cannot
  // overflow. 65535 passes and 65536 is refused.
  if (!all_digits(text) || text.size() > 5 || std::stoul(text) > 0xFFFF)
    syntax_fatal("unsigned decimal value expected");
  return static_cast<std::uint16_t>(std::stoul(text));
}

void SiControl::for_from(TokenNode token) {
  const std::uint16_t value = loop_bound(token);
  if (Structure* top = current(); top != nullptr && top->type == StructureType::For)
    top->start = top->current = value;
}

void SiControl::for_to(TokenNode token) {
  const std::uint16_t value = loop_bound(token);
  if (Structure* top = current(); top != nullptr && top->type == StructureType::For) {
    top->end = value;
    // Must run after for_from, since the direction depends on start. FOR from 3 to 1 steps by -1
    // and runs with 3, 2 and 1. With equal bounds the step is not used, because the first ENDF
    // already finds current at end.
    top->step = top->start < top->end ? 1 : -1;
  }
}

void SiControl::for_body(TokenNode) {
  if (Structure* top = current(); top != nullptr && top->type == StructureType::For)
    top->restart = reader_.scanner().tell();
}

void SiControl::endf_statement(TokenNode) {
  Structure* top = current();
  if (top == nullptr || top->type != StructureType::For) syntax_fatal("misplaced ENDF");
  // Makes the test below close a skipped loop at once instead of counting through it.
  if (!top->active) top->current = top->end;
  // The end value is included: the comparison comes before the step, so bounds 1 and 3 give three
  // rounds. Testing for equality works in both directions, and no step is taken past 0 or 65535.
  if (top->current == top->end) {
    nesting_pop();
    return;
  }
  top->current = static_cast<std::uint16_t>(top->current + top->step);
  reader_.scanner().seek(top->restart);
}

// ---- conditions --------------------------------------------------------------------

void SiControl::condition_signal(TokenNode token) {
  std::string name(text_of(token));
  if (const MacroArgument* argument = macros_.find_macro_argument(name)) {
    if (argument->code != arg_code::kWord || !is_name_text(argument->text))
      syntax_fatal("wrong value for argument in macro call");
    name = argument->text;
  }
  const bool not_negated = (token.flags & kTokenPolarity) != 0;
  const int column = find_column(name);
  if (column < 0) {
    if (const SiVar* var = variable_named(name)) {
      // A group: its members are sampled one by one.
      if (++condition_.expansions > kMaxConditionExpansions) syntax_fatal("too many signals in condition");
      TokenList members;
      for (const TokenNode& member : var->members) {
        if (member.kind != si_code::kIdentifier && member.kind != si_code::kIndexed) continue;
        TokenNode copy = member;
        // Negating a group flips each member, so a member that already carries its own negation
        // becomes plain again.
        if (!not_negated) copy.flags = static_cast<std::uint8_t>(copy.flags ^ kTokenPolarity);
        members.append(std::move(copy));
      }
      // The members go to the front of the input in their declared order and come back through
      // this method one at a time. A member may itself be a group, which is why expansions are
      // counted.
      reader_.scanner().push_back_queue().prepend_list(std::move(members));
      return;
    }
    const int loop = find_loop(name);
    if (loop < 0) messages_.msg_fatal(kUnknownSymbol, name);
    condition_.loop = loop;
    return;
  }
  if (static_cast<int>(condition_.sampled.size()) >= kMaxConditionValues)
    syntax_fatal("too many signals in condition");
  std::int16_t code = reader_.columns().columns[static_cast<std::size_t>(column)].result;
  if (!column_polarity(column, not_negated)) code = swap_levels(code);
  condition_.sampled.push_back(code);
}

void SiControl::condition_relation(TokenNode token) {
  // Bits are collected over several tokens, so "<" followed by "=" gives 4 | 1 = 5, in either
  // order. Combinations that compare does not list, such as "<" with ">", end in its default case.
  switch (token.kind) {
    case si_code::kEquals:
      condition_.relation |= relation::kEqual;
      break;
    case 33:  // "#"
      condition_.relation |= relation::kNotEqual;
      break;
    case 32:  // "<"
      condition_.relation |= relation::kLess;
      break;
    case 31:  // ">"
      condition_.relation |= relation::kGreater;
      break;
    default:
      break;
  }
}

// The quote kind goes into set_quote_ as well, which a later reset of condition_ does not clear.
void SiControl::quote_open(TokenNode token) {
  condition_.quoted = true;
  condition_.quote = token.kind;
  set_quote_ = token.kind;
}

void SiControl::token_drop(TokenNode) {}

// Only reads the quoted number, in the base now in force. The comparison waits for eval_condition.
// A FOR index cannot be compared with a quoted number.
void SiControl::set_count_operand(TokenNode token) {
  if (condition_.loop >= 0) syntax_fatal("unsigned decimal value expected");
  std::string digits(text_of(token));
  condition_.number = parse_number_by_base(digits, reader_.state().base, messages_);
}

void SiControl::condition_letters(TokenNode token) {
  std::string text(text_of(token));
  if (const MacroArgument* argument = macros_.find_macro_argument(text)) {
    if (argument->code == arg_code::kSingleQuoted || argument->code == arg_code::kDoubleQuoted) {
      condition_.quoted = true;
      condition_.quote = argument->code;
      // The argument's text no longer has its quotes, so it is handed on as if they had just been
      // read.
      set_count_operand(new_text_token(si_code::kWord, argument->text));
      return;
    }
    text = argument->text;
  }
  if (condition_.loop >= 0) {
    condition_variable(text);
    return;
  }
  if (!condition_evaluates()) return;
  // Each sampled signal needs exactly one letter, in the same order: three signals compare with
  // "HLH", not with "HL".
  if (text.size() != condition_.sampled.size()) syntax_fatal("bad field width in condition");
  bool all_equal = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char letter = text[i];
    if (kConditionLetters.find(letter) == std::string_view::npos)
      messages_.msg_fatal(kInvalidTestValue, std::string(1, letter));
    if (find_test_value(letter)->code != condition_.sampled[i]) all_equal = false;
  }
  // Letters have no order, so only equal and not equal are accepted. Not equal holds as soon as
  // one position differs.
  if (condition_.relation == relation::kEqual)
    set_condition(all_equal);
  else if (condition_.relation == relation::kNotEqual)
    set_condition(!all_equal);
  else
    syntax_fatal("bad condition");
}

// Compares the running value of the named FOR loop with a decimal number: with the loop at 3, "<
// 5" is true. The digits are checked even in a skipped branch, but the result is stored only in an
// active one.
void SiControl::condition_variable(std::string_view text) {
  if (!all_digits(text) || text.size() > 10) syntax_fatal("bad value in condition");
  if (!condition_evaluates()) return;
  const auto value = static_cast<std::uint32_t>(std::stoull(std::string(text)));
  const Structure& loop = nesting_[static_cast<std::size_t>(condition_.loop)];
  set_condition(compare(loop.current, value, "bad condition"));
}

// Decides quoted conditions only. The samples are read as a binary number whose first signal is
// the highest bit, so H, L, H gives 101, or 5. A sample that is neither high nor low has no bit
// value and stops the reading.
void SiControl::eval_condition(TokenNode) {
  if (!condition_.quoted || !condition_evaluates()) return;
  std::uint32_t value = 0;
  for (std::int16_t code : condition_.sampled) {
    value <<= 1;
    if (code == kTestHigh || code == kTestOne)
      value |= 1;
    else if (code != kTestLow && code != kTestZero)
      syntax_fatal("bad value in condition");
  }
  set_condition(compare(value, condition_.number, "condition"));
}

bool SiControl::compare(std::uint32_t left, std::uint32_t right, std::string_view bad_relation) const {
  switch (condition_.relation) {
    case relation::kEqual:
      return left == right;
    case relation::kNotEqual:
      return left != right;
    case relation::kLess:
      return left < right;
    case relation::kLess | relation::kEqual:
      return left <= right;
    case relation::kGreater:
      return left > right;
    case relation::kGreater | relation::kEqual:
      return left >= right;
    default:
      messages_.msg_fatal(kInvalidSyntax, bad_relation);
  }
}

}  // namespace drom::sim
