// Variable lists and number lists: var objects with their polarity and extensions,
// ranges of indexed names, based numbers, and the numbers of a statement's number list.
#include <string>

#include "compiler/common/text_format.hpp"
#include "compiler/phases/parser/number_literals.hpp"
#include "compiler/phases/parser/parser_actors.hpp"

namespace drom::parser {
namespace {

// Most digits an index may have (the value must fit an int).
constexpr std::size_t kMaxIndexDigits = 9;

bool is_name(const Token& t) { return t.code == kWord && (t.flags & kTokenNumber) == 0; }

// Indexed names are given kWord too, so later steps such as is_name treat both kinds alike.
Token name_token(std::string text, bool negated) {
  Token t;
  t.code = kWord;
  t.text = std::move(text);
  t.flags = negated ? kTokenNegated : 0;
  return t;
}

// The trailing digits of a text as an index, or -1 when it has none or too many.
long trailing_index(std::string_view text, std::string_view* stem) {
  // "D12" gives the stem "D" and 12. The stem is set even when the result is -1, and it is a view
  // into the text, so it is valid only as long as the text is.
  std::size_t at = text.size();
  while (at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9') --at;
  if (stem != nullptr) *stem = text.substr(0, at);
  const std::string_view digits = text.substr(at);
  if (digits.empty() || digits.size() > kMaxIndexDigits) return -1;
  long value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

// Keeps one state per nesting level, in step with the grammar's levels: missing entries are added
// with defaults and surplus ones dropped. A resize can move the entries, so the reference should
// not be held across a level change.
DeclarationActors::LevelState& DeclarationActors::level_state(GrammarInterpreter& grammar) {
  const std::size_t wanted = static_cast<std::size_t>(grammar.level()) + 1;
  if (levels_.size() != wanted) levels_.resize(wanted);
  return levels_.back();
}

// Hands over the finished list and resets what belonged to it, so neither an old start position
// nor an unused "!" affects the next one.
TokenList DeclarationActors::take_list(GrammarInterpreter& grammar) {
  TokenList list = std::move(grammar.work_list());
  grammar.work_list().clear();
  level_state(grammar).object_start = 0;
  pending_not_ = false;
  return list;
}

// Toggling makes two "!" in a row cancel out.
void DeclarationActors::on_negate() { pending_not_ = !pending_not_; }

void DeclarationActors::on_bracket_open(GrammarInterpreter& grammar) {
  level_state(grammar);
  const bool negated = pending_not_;
  pending_not_ = false;
  // The "!" before a bracket applies to the whole list through this counter. In ![A, !B] A sees a
  // count of 1 and is negated, while B sees 1 + 1 = 2 and is not.
  if (negated) ++negations_;
  grammar.push_level();
  LevelState& inner = level_state(grammar);
  inner.object_start = 0;
  inner.negated = negated;
}

void DeclarationActors::on_bracket_close(GrammarInterpreter& grammar) {
  // Must be read before pop_level, while the grammar is still on the inner level.
  const bool negated = level_state(grammar).negated;
  TokenList inner = grammar.pop_level();
  levels_.pop_back();
  if (negated) --negations_;
  TokenList& outer = grammar.work_list();
  // The outer object_start is left alone, so an extension after the bracket reaches the names that
  // came out of it.
  for (Token& t : inner) outer.push_back(std::move(t));
}

void DeclarationActors::on_name(const Token& token, GrammarInterpreter& grammar) {
  level_state(grammar);
  const bool negated = ((negations_ + (pending_not_ ? 1 : 0)) % 2) != 0;
  pending_not_ = false;
  // A plain name has no index, so it cannot be the start of a range.
  range_first_ = -1;
  TokenList& list = grammar.work_list();
  if (field_expansion_) {
    // A field or group named in a list stands for its members, so groups may hold
    // groups as fields hold fields.
    int field = table_.find(token.text, {}, kFieldVariable);
    if (field < 0) field = table_.find(token.text, {}, kGroupVariable);
    if (field >= 0 && field == field_symbol_) {
      messages_.queue_error(kInvalidSyntax, token.text);  // a field cannot hold itself
      return;
    }
    if (field >= 0 && table_.symbol(field).has_equation) {
      for (Token member : table_.symbol(field).equation) {
        // Flips each member's own polarity, so a member stored as negated becomes plain. Extension
        // tokens carry no polarity.
        if (negated && member.code != kExtension) member.flags ^= kTokenNegated;
        list.push_back(std::move(member));
      }
      return;
    }
  }
  list.push_back(name_token(token.text, negated));
}

void DeclarationActors::on_indexed_name(const Token& token, GrammarInterpreter& grammar) {
  level_state(grammar);
  const bool negated = ((negations_ + (pending_not_ ? 1 : 0)) % 2) != 0;
  pending_not_ = false;
  std::string_view stem;
  // Index, stem and polarity are remembered for on_range_end, which builds the other names from
  // them.
  range_first_ = trailing_index(token.text, &stem);
  range_stem_ = std::string(stem);
  range_negated_ = negated;
  if (range_first_ < 0) messages_.queue_error(kInvalidNumber, token.text);
  grammar.work_list().push_back(name_token(token.text, negated));
}

void DeclarationActors::on_range_end(const Token& token, GrammarInterpreter& grammar) {
  const long last = trailing_index(token.text, nullptr);
  if (last < 0) {
    messages_.queue_error(kInvalidNumber, token.text);
    return;
  }
  if (range_first_ < 0) return;  // the first index was already reported
  const long count = last > range_first_ ? last - range_first_ : range_first_ - last;
  if (count > static_cast<long>(kMaxRangeValues)) {
    messages_.queue_error(kInvalidRangeArguments,
                          common::format("%s%ld..%ld", range_stem_.c_str(), range_first_, last));
    return;
  }
  const long step = last > range_first_ ? 1 : -1;
  TokenList& list = grammar.work_list();
  // The first name is already in the list, so D3..D1 adds D2 and D1, and a range with equal ends
  // adds nothing.
  for (long n = range_first_; n != last;) {
    n += step;
    list.push_back(name_token(range_stem_ + std::to_string(n), range_negated_));
  }
  range_first_ = -1;
}

void DeclarationActors::on_extension(const Token& token, GrammarInterpreter& grammar) {
  const std::size_t start = level_state(grammar).object_start;
  TokenList& list = grammar.work_list();
  TokenList marked;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Names from the start of the current object take the extension unless they have their own:
    // [A.T, B].D gives A.T and B.D. The test is made before the token is moved away.
    const bool needs =
        i >= start && is_name(list[i]) && (i + 1 >= list.size() || list[i + 1].code != kExtension);
    marked.push_back(std::move(list[i]));
    if (needs) {
      Token ext;
      ext.code = kExtension;
      ext.text = token.text;
      marked.push_back(std::move(ext));
    }
  }
  list = std::move(marked);
}

void DeclarationActors::on_base_prefix(const Token& token) {
  if (const auto base = base_of_prefix(token.text)) {
    // An unknown prefix is reported and leaves the base as it was.
    base_ = *base;
  } else {
    messages_.queue_error(kInvalidSyntax, token.text);
  }
}

void DeclarationActors::on_number(const Token& token, GrammarInterpreter& grammar) {
  const NumberValue value = convert_number(token.text, base_, messages_);
  Token number = make_number_token(value, match_context_, token.text);
  // Numbers of a number list go to numbers_ without polarity; the others become operands in the
  // work list.
  if (collecting_numbers_) {
    numbers_.push_back(std::move(number));
    return;
  }
  level_state(grammar);
  if (((negations_ + (pending_not_ ? 1 : 0)) % 2) != 0) number.flags |= kTokenNegated;
  pending_not_ = false;
  grammar.work_list().push_back(std::move(number));
}

void DeclarationActors::on_var_object_end(GrammarInterpreter& grammar) {
  // Later extensions start from here, so in "A, B.D" the extension reaches B and not A.
  level_state(grammar).object_start = grammar.work_list().size();
  range_first_ = -1;
}

void DeclarationActors::on_number_range_end(const Token& token) {
  if (numbers_.empty()) return;
  const NumberValue last = convert_number(token.text, base_, messages_);
  Token& first = numbers_.back();
  // In a match the range stays as two marked end tokens and is not expanded into its values.
  if (match_context_) {
    mark_range_start(first);
    numbers_.push_back(make_range_end(last));
    return;
  }
  const ExpandedRange range = expand_range(first.number, last, messages_);
  // Written before the loop, because push_back may move the vector's storage and leave this
  // reference dangling.
  first.number = range.first;
  for (std::uint32_t v : range.following) {
    numbers_.push_back(make_number_token({v, 0}, false, std::to_string(v)));
  }
}

// Returns table indices in list order, creating symbols as needed. Numbers are reported and
// skipped, so the result can be shorter than the list, and a repeated name appears twice.
std::vector<int> DeclarationActors::list_symbols(const TokenList& list, bool declaration,
                                                 std::uint8_t negated_flag) {
  std::vector<int> symbols;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Token& t = list[i];
    if (t.code == kExtension) continue;
    if (!is_name(t)) {
      messages_.queue_error(kInvalidSyntax, t.text);
      continue;
    }
    const std::string ext =
        i + 1 < list.size() && list[i + 1].code == kExtension ? list[i + 1].text : std::string();
    const int index = table_.find_or_create(t.text, ext, declaration);
    if ((t.flags & kTokenNegated) != 0) table_.symbol(index).flags |= negated_flag;
    symbols.push_back(index);
  }
  return symbols;
}

}  // namespace drom::parser
