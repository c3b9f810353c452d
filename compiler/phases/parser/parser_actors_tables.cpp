// Truth tables, match, range and reduction operations. Each of them generates tokens and
// pushes them to the front of the input, where the grammar reads them again: a match or a
// reduction as the operand it stands for, a TABLE row as an APPEND equation.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/common/text_format.hpp"
#include "compiler/phases/parser/number_literals.hpp"
#include "compiler/phases/parser/parser_actors.hpp"

namespace drom::parser {
namespace {

// Values and masks are 32-bit words, so bit positions run from 0 to 31.
constexpr int kMaxBits = 32;

Token plain_token(std::uint8_t code, std::string text) {
  Token t;
  t.code = code;
  t.text = std::move(text);
  return t;
}

bool has_trailing_digit(const std::string& text) {
  return !text.empty() && text.back() >= '0' && text.back() <= '9';
}

// One element of a variable list: a name (with its extension) or a number.
struct ListElement {
  Token token;
  std::string ext;
  bool negated = false;
  bool number = false;
  // Left at 0 by list_elements; only positions_of assigns it.
  int bit = 0;
};

// An extension token is attached to the element before it and never forms an element of its own.
std::vector<ListElement> list_elements(const TokenList& list) {
  std::vector<ListElement> elements;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].code == kExtension) continue;
    ListElement e;
    e.token = list[i];
    e.negated = (list[i].flags & kTokenNegated) != 0;
    e.number = (list[i].flags & kTokenNumber) != 0;
    if (i + 1 < list.size() && list[i + 1].code == kExtension) e.ext = list[i + 1].text;
    elements.push_back(std::move(e));
  }
  return elements;
}

// The tokens that read back as the element, negated when `negated`.
void write_element(const ListElement& e, bool negated, TokenList& out) {
  // The parameter decides the polarity and e.negated is not consulted, so product_term can choose
  // the polarity for each value bit.
  if (negated) out.push_back(plain_token(kNot, "!"));
  if (e.number) {
    const TokenList digits = number_tokens(e.token.number);
    out.insert(out.end(), digits.begin(), digits.end());
    return;
  }
  out.push_back(plain_token(has_trailing_digit(e.token.text) ? kIndexedWord : kWord, e.token.text));
  if (!e.ext.empty()) {
    out.push_back(plain_token(kDot, "."));
    out.push_back(plain_token(kWord, e.ext));
  }
}

// A number with its own base prefix, for a generated number list.
void write_number(NumberValue n, TokenList& out) {
  const TokenList digits = number_tokens(n);
  out.insert(out.end(), digits.begin(), digits.end());
}

// The variable positions of a match or range list.
struct Positions {
  // Each variable carries its bit in the compared number, active is the mask of the bits in use,
  // and maxi is the highest of them.
  std::vector<ListElement> vars;
  std::uint32_t active = 0;
  int maxi = 0;
  bool usable = true;  // false after error 20
};

// Decides which bit of a number each variable is compared with. If all names are indexed, the
// index is the bit: [a5,a2] gives active 0x24 and maxi 5. Otherwise position counts from the
// right: [a,b,c] gives bits 2, 1, 0, active 7 and maxi 2.
Positions positions_of(const TokenList& list, ParserMessages& messages) {
  Positions p;
  p.vars = list_elements(list);
  bool indexed = false;
  bool not_indexed = false;
  for (ListElement& e : p.vars) {
    const long index = e.number ? -1 : name_index(e.token.text);
    if (index < 0) {
      not_indexed = true;
      continue;
    }
    indexed = true;
    if (index >= kMaxBits) {
      p.usable = false;
      continue;
    }
    e.bit = static_cast<int>(index);
    p.active |= 1u << index;
    p.maxi = std::max(p.maxi, e.bit);
  }
  if (!p.usable) {
    messages.queue_error(kIndexTooLarge, {});
    return p;
  }
  if (indexed && !not_indexed) return p;
  // One name without an index, or a number, turns the whole list positional: [a5,b] puts a5 at bit
  // 1 and b at bit 0. The assignments below overwrite the bits and mask gathered from the indexes.
  if (indexed) messages.queue_warning(kMixedIndexedVariables, {});
  const std::size_t count = p.vars.size();
  if (count == 0 || count > static_cast<std::size_t>(kMaxBits)) {
    messages.queue_error(kIndexTooLarge, {});
    p.usable = false;
    return p;
  }
  for (std::size_t i = 0; i < count; ++i) p.vars[i].bit = static_cast<int>(count - 1 - i);
  // Shifting a 32-bit value by 32 is undefined, so the full list needs its own mask.
  p.active = count == 32 ? 0xFFFFFFFFu : (1u << count) - 1u;
  p.maxi = static_cast<int>(count) - 1;
  return p;
}

// The product term of `value` (don't-cares `mask`) over the variables in `active`.
void product_term(const Positions& p, std::uint32_t active, std::uint32_t value, std::uint32_t mask,
                  ParserMessages& messages, TokenList& out) {
  // With no bit to test, the error is queued and the term falls back to the variable at the
  // highest position.
  if (active == 0) {
    messages.queue_error(kInvalidRangeArguments, "match");
    active = 1u << p.maxi;
  }
  bool any = false;
  for (const ListElement& e : p.vars) {
    const std::uint32_t bit = 1u << e.bit;
    if ((active & bit) == 0 || (mask & bit) != 0) continue;
    if (any) out.push_back(plain_token(kAnd, "&"));
    // A variable is written negated when its own polarity and the value bit agree. [a,b] against 2
    // gives a & !b; for !a, a 1 bit writes !a and a 0 bit writes a.
    write_element(e, e.negated == ((value & bit) != 0), out);
    any = true;
  }
  // No variable was written because every bit is a don't-care; the constant 0 stands in so that
  // the operand is not empty.
  if (!any) {
    messages.queue_warning(kRangeAllDontCare, {});
    write_number({0, 0}, out);
  }
}

// --- range minimization ---

struct Cube {
  // act holds the bits the cube tests and pol their required values. A bit missing from act is
  // free, so fewer act bits mean a larger cube.
  std::uint32_t act = 0;
  std::uint32_t pol = 0;
};

enum class Relation { None, Covered, Merged, Replaced };

// How `term` relates to `entry`; merges into or replaces `entry` when it says so.
Relation relate(const Cube& term, Cube& entry, int maxi, ParserMessages& messages) {
  // Cubes testing the same bits merge when they differ in one: act 7 with pol 4 and pol 5 become
  // act 6, pol 4. With different bits, the cube that tests fewer wins if both agree on those it
  // tests, since it contains the other.
  const std::uint32_t differ = term.pol ^ entry.pol;
  if (term.act == entry.act) {
    const std::uint32_t d = differ & term.act;
    if (d == 0) return Relation::Covered;
    if (std::popcount(d) == 1 && std::countr_zero(d) <= maxi) {
      entry.act &= ~d;
      entry.pol &= ~d;
      // A cube that tests nothing would be always true, so this is reported.
      if (entry.act == 0) messages.queue_error(kRangeMinimization, {});
      return Relation::Merged;
    }
    return Relation::None;
  }
  if ((term.act & ~entry.act) == 0 && (differ & term.act) == 0) {
    entry = term;
    return Relation::Replaced;
  }
  if ((entry.act & ~term.act) == 0 && (differ & entry.act) == 0) return Relation::Covered;
  return Relation::None;
}

// The minimized cubes of the range first..last; empty after an error.
std::vector<Cube> minimize_range(NumberValue first, NumberValue last, std::uint32_t active, int maxi,
                                 int min_level, ParserMessages& messages) {
  // The ends may be written in either order. Don't-care bits of the upper end are then filled with
  // ones, so that the range reaches its highest value.
  if (number_magnitude(first) > number_magnitude(last)) std::swap(first, last);
  const std::uint32_t from = first.value;
  std::uint32_t to = last.value | last.dont_care;

  // Collects the low bits that run through all combinations, and so need no test. For 0..7 over
  // four variables bits 0 to 2 are collected and bit 3 stops the scan; step becomes 8, active 8
  // and to 0, which leaves one cube requiring bit 3 to be low.
  std::uint32_t collected = 0;
  bool stopped = false;
  for (int b = 0; b <= maxi; ++b) {
    const std::uint32_t bit = 1u << b;
    if ((active & bit) == 0 || ((to & bit) != 0 && (from & bit) == 0)) {
      collected |= bit;
    } else {
      stopped = true;
      break;
    }
  }
  std::uint64_t step = 1;
  // No bit was left to test, so the range covers every value; it is reported and cut down to its
  // first value.
  if (!stopped) {
    messages.queue_error(kInvalidRangeArguments, "always true (in range)");
    to = from;
  } else {
    step = std::uint64_t{collected} + 1;
    active &= ~collected;
    to &= ~collected;
  }

  std::vector<Cube> table;
  // Checked before the loop so that an overlong range neither fills the table nor takes the time
  // to walk it.
  if (to >= from && (std::uint64_t{to} - from) / step >= kMaxRangeValues) {
    messages.queue_error(kInvalidRangeArguments, common::format("%x..%x", from, to));
    return table;
  }
  // The counter is 64 bits wide because a 32-bit one would wrap at an upper end of 0xFFFFFFFF and
  // never pass it.
  for (std::uint64_t v = from; v <= to; v += step) {
    const Cube term{active, static_cast<std::uint32_t>(v) & active};
    // At level 0 each value stays a cube of its own, with no merging.
    if (min_level == 0) {
      table.push_back(term);
      continue;
    }
    bool placed = false;
    for (Cube& entry : table) {
      if (relate(term, entry, maxi, messages) != Relation::None) {
        placed = true;
        break;
      }
    }
    if (!placed) table.push_back(term);
  }
  if (min_level == 0) {
    if (table.empty()) messages.queue_error(kRangeMinimization, {});
    return table;
  }

  // A merge can make further merges possible: act 6, pol 4 and act 6, pol 6 join to act 4, pol 4
  // only once both exist. Passes repeat until none changes a cube; this ends because each change
  // also removes one from the table.
  bool merged = true;
  while (merged) {
    merged = false;
    if (table.empty()) {
      messages.queue_error(kRangeMinimization, {});
      return table;
    }
    for (std::size_t i = 0; i < table.size();) {
      // A copy, because relate writes the combined cube into table[j] and slot i is then refilled.
      const Cube term = table[i];
      bool removed = false;
      for (std::size_t j = 0; j < table.size() && !removed; ++j) {
        if (j == i) continue;
        const Relation r = relate(term, table[j], maxi, messages);
        if (r == Relation::None) continue;
        removed = true;
        if (r != Relation::Covered) merged = true;
      }
      if (removed) {
        // The last cube takes the freed slot, and i stays put so that this cube is examined too.
        table[i] = table.back();
        table.pop_back();
      } else {
        ++i;
      }
    }
  }
  return table;
}

void range_terms(const Positions& p, NumberValue first, NumberValue last, int min_level,
                 ParserMessages& messages, TokenList& out) {
  const std::vector<Cube> cubes = minimize_range(first, last, p.active, p.maxi, min_level, messages);
  out.push_back(plain_token(kLParen, "("));
  // After an error there are no cubes, and the constant 0 keeps the parentheses from being empty.
  if (cubes.empty()) write_number({0, 0}, out);
  for (std::size_t i = 0; i < cubes.size(); ++i) {
    if (i > 0) out.push_back(plain_token(kOr, "#"));
    product_term(p, cubes[i].act, cubes[i].pol, 0, messages, out);
  }
  out.push_back(plain_token(kRParen, ")"));
}

// The list of written variables: "," between them, "." before extensions.
void write_list(const TokenList& list, TokenList& out) {
  const std::vector<ListElement> elements = list_elements(list);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out.push_back(plain_token(kComma, ","));
    write_element(elements[i], elements[i].negated, out);
  }
}

}  // namespace

// --- match and reduction ---

void DeclarationActors::on_range_colon() {
  // The numbers after the colon are gathered until on_match takes them; a reduction drops out of
  // this mode in on_reduce.
  numbers_.clear();
  collecting_numbers_ = true;
  match_context_ = true;
}

// Joins the listed variables with the operator token itself, so [a,b,c] with & is read again as a
// & b & c.
void DeclarationActors::on_reduce(const Token& token, GrammarInterpreter& grammar) {
  collecting_numbers_ = false;
  match_context_ = false;
  const std::vector<ListElement> elements = list_elements(take_list(grammar));
  TokenList out;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out.push_back(plain_token(token.code, token.text));
    write_element(elements[i], elements[i].negated, out);
  }
  if (out.empty()) write_number({0, 0}, out);
  grammar.push_input_front(out);
}

// Writes one term per value, joined by "#", and hands the parenthesized result back as an operand:
// [a,b]:[1,2] becomes (!a & b # a & !b).
void DeclarationActors::on_match(GrammarInterpreter& grammar) {
  collecting_numbers_ = false;
  match_context_ = false;
  const TokenList values = std::move(numbers_);
  numbers_.clear();
  const Positions p = positions_of(take_list(grammar), messages_);
  TokenList out;
  if (!p.usable || values.empty()) {
    // The list cannot be matched: the operand is the constant 0.
    write_number({0, 0}, out);
    grammar.push_input_front(out);
    return;
  }
  out.push_back(plain_token(kLParen, "("));
  bool first_term = true;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Token& v = values[i];
    if (!first_term) out.push_back(plain_token(kOr, "#"));
    first_term = false;
    // A range occupies two tokens, first and second, so both are consumed here.
    if (v.code == kRangeFirst && i + 1 < values.size() && values[i + 1].code == kRangeSecond) {
      range_terms(p, v.number, values[i + 1].number, options_.min_level, messages_, out);
      ++i;
    } else {
      product_term(p, p.active, v.number.value, v.number.dont_care, messages_, out);
    }
  }
  out.push_back(plain_token(kRParen, ")"));
  grammar.push_input_front(out);
}

// --- TABLE ---

void DeclarationActors::reset_tables() {
  // Leaves numbers_ and collecting_numbers_ alone; on_table_close stops the collecting itself.
  in_table_ = false;
  match_context_ = false;
  table_inputs_.clear();
  table_outputs_.clear();
  table_in_values_.clear();
}

void DeclarationActors::on_table_keyword() { reset_tables(); }

void DeclarationActors::on_table_list(bool inputs, GrammarInterpreter& grammar) {
  (inputs ? table_inputs_ : table_outputs_) = take_list(grammar);
}

// Only the row's values are cleared. The input and output lists stay, since every row of the table
// uses them.
void DeclarationActors::on_table_row_start() {
  in_table_ = true;
  numbers_.clear();
  collecting_numbers_ = true;
  match_context_ = true;
  table_in_values_.clear();
}

void DeclarationActors::on_table_in_values() {
  // Sets the input values aside so that numbers_ is empty for the output value; collecting stays
  // on until that has been read.
  table_in_values_ = std::move(numbers_);
  numbers_.clear();
}

void DeclarationActors::on_table_out_value(GrammarInterpreter& grammar) {
  const TokenList outs = std::move(numbers_);
  numbers_.clear();
  collecting_numbers_ = false;
  match_context_ = false;
  // A row needs at least one input value, exactly one output number that is not a range, and both
  // variable lists.
  if (outs.size() != 1 || outs.front().code == kRangeFirst || table_in_values_.empty() ||
      list_elements(table_inputs_).empty() || list_elements(table_outputs_).empty()) {
    messages_.queue_error(kInvalidTable, {});
    return;  // the row's ";" ends it without an equation
  }
  // With inputs [a,b], outputs [x,y] and a row from 1 to 2, this writes append [x,y] = 2 & [a,b]:1
  // between its marker tokens. The match in it is expanded when the grammar reads it.
  TokenList out;
  out.push_back(plain_token(kDotNsq, ".nsq"));
  out.push_back(plain_token(kAppend, "append"));
  out.push_back(plain_token(kLBracket, "["));
  write_list(table_outputs_, out);
  out.push_back(plain_token(kRBracket, "]"));
  out.push_back(plain_token(kAssign, "="));
  out.push_back(plain_token(kDotOdel, ".odel"));
  write_number(outs.front().number, out);
  out.push_back(plain_token(kAnd, "&"));
  out.push_back(plain_token(kLBracket, "["));
  write_list(table_inputs_, out);
  out.push_back(plain_token(kRBracket, "]"));
  out.push_back(plain_token(kColon, ":"));
  if (table_in_values_.size() == 1 && table_in_values_.front().code != kRangeFirst) {
    write_number(table_in_values_.front().number, out);
  } else {
    out.push_back(plain_token(kLBracket, "["));
    for (std::size_t i = 0; i < table_in_values_.size(); ++i) {
      const Token& v = table_in_values_[i];
      // The second end of a range is joined by two dots instead of a comma, so the values 1 and 3
      // to 5 read back as [1,3..5].
      if (v.code == kRangeSecond) {
        out.push_back(plain_token(kDot, "."));
        out.push_back(plain_token(kDot, "."));
      } else if (i > 0) {
        out.push_back(plain_token(kComma, ","));
      }
      write_number(v.number, out);
    }
    out.push_back(plain_token(kRBracket, "]"));
  }
  // No ";" is added, unlike the statements of a state machine: the row's own ";" is still in the
  // input and ends this equation.
  out.push_back(plain_token(kDotFdel, ".fdel"));
  table_in_values_.clear();
  grammar.push_input_front(out);
}

void DeclarationActors::on_table_close() {
  // Collecting may still be on if the last row did not reach its output value.
  collecting_numbers_ = false;
  reset_tables();
}

}  // namespace drom::parser
