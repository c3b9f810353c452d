// Equations: the left-hand vector, APPEND, and the right-hand side distributed token by
// token to the equations of the left-hand symbols, in infix order as written.
#include <string>

#include "compiler/common/message_reporter.hpp"
#include "compiler/common/text_format.hpp"
#include "compiler/phases/parser/parser_actors.hpp"

namespace drom::parser {
namespace {

// Builds equations as infix token lists stored on the symbols of the table. on_equation_left opens
// a statement by recording its targets in left_, and the later methods write through that list, so
// it has to run first. Operators, parentheses and single names are copied to each target that is
// neither done nor rejected, while numbers and lists are split among the targets by bit or by
// position. on_equation_end closes the parentheses that an append opened and resets for the next
// statement.
constexpr int kInternalEmptyExpressionList = 1003;
constexpr int kInternalEmptyLeftList = 1046;

// Negation travels as a flag on the token itself, so a negated opening parenthesis stands for "!("
// without a separate token.
Token operator_token(std::uint8_t code, std::string text, bool negated = false) {
  Token t;
  t.code = code;
  t.text = std::move(text);
  t.flags = negated ? kTokenNegated : 0;
  return t;
}

// One element of an operand list: a name with its extension, or a number.
struct Element {
  const Token* token;
  std::string ext;
  bool number() const { return (token->flags & kTokenNumber) != 0; }
};

// The elements point into the list, so the list must outlive them. An extension token directly
// after a name belongs to that name and yields no element of its own.
std::vector<Element> elements_of(const TokenList& list) {
  std::vector<Element> elements;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].code == kExtension) continue;
    Element e{&list[i], {}};
    if (i + 1 < list.size() && list[i + 1].code == kExtension) e.ext = list[i + 1].text;
    elements.push_back(std::move(e));
  }
  return elements;
}

// Cuts a number down to one bit but keeps its code and its negation flag, so a negated 1 stays a 1
// marked as negated. The don't-care mask is set to 0.
Token constant_token(const Token& number, unsigned bit) {
  Token t;
  t.code = number.code;
  t.flags = static_cast<std::uint8_t>(kTokenNumber | (number.flags & kTokenNegated));
  t.number = {bit, 0};
  t.text.push_back(bit != 0 ? '1' : '0');
  return t;
}

}  // namespace

Token DeclarationActors::reference_to(int symbol, bool negated) {
  Token t;
  t.code = kWord;
  t.flags = static_cast<std::uint8_t>(kTokenSymbol | (negated ? kTokenNegated : 0));
  t.symbol = symbol;
  t.text = table_.symbol(symbol).name;
  return t;
}

// Each open equation gets its own copy of the token. Symbols marked done or rejected keep their
// place in left_ and are passed over here.
void DeclarationActors::append_to_open_equations(const Token& token) {
  for (const LeftSymbol& left : left_) {
    if (left.done || left.rejected) continue;
    table_.symbol(left.symbol).equation.push_back(token);
  }
}

void DeclarationActors::on_equation_left(const Token& next, GrammarInterpreter& grammar) {
  const TokenList list = take_list(grammar);
  left_.clear();
  in_delimiters_ = false;
  if (next.code == kSemicolon) {
    // A bare list serves function calls: its names are known but assigned nothing.
    const std::vector<int> symbols = list_symbols(list, false, 0);
    if (!symbols.empty()) last_left_ = symbols.back();
    return;
  }
  // A "!" before a left-hand name is recorded as kLpol on the symbol and does not enter the
  // equation.
  const std::vector<int> symbols = list_symbols(list, false, kLpol);
  if (list.empty()) messages_.fatal(kInternalEmptyLeftList);
  if (symbols.empty()) return;  // nothing but numbers, already reported
  for (int index : symbols) {
    Symbol& s = table_.symbol(index);
    s.flags |= kLhsv;
    LeftSymbol left{index};
    if (append_) {
      // With A = B stored, APPEND A = C first turns the equation into "(B) # (", then C is
      // written, and on_equation_end adds the last ")". The result is (B) # (C).
      if (s.has_equation && !s.equation.empty()) {
        // Each joined body keeps its own parentheses: "$" binds more loosely than "#".
        s.equation.push_front(operator_token(kLParen, "("));
        s.equation.push_back(operator_token(kRParen, ")"));
        s.equation.push_back(operator_token(kOr, "#"));
        s.equation.push_back(operator_token(kLParen, "("));
        left.appended = true;
      }
      s.has_equation = true;
    } else if (s.has_equation) {
      messages_.queue_symbol_error(kAlreadyAssigned, s.name, s.ext);
      // A rejected symbol still goes into left_, because list elements and number bits are matched
      // to symbols by position. Since has_equation is set at once, a name given twice in one plain
      // assignment is rejected the second time.
      left.rejected = true;
    } else {
      s.has_equation = true;
    }
    left_.push_back(left);
  }
  last_left_ = symbols.back();
}

void DeclarationActors::on_operator(const Token& token) {
  // The check on left_[1] keeps a second "==" in the same equation from reporting the error again,
  // as the loop below has rejected that symbol by then.
  if (token.code == kCompare && left_.size() > 1 && !left_[1].rejected) {
    // A comparison gives one value, for one left-hand symbol: the others would be left
    // with a half-written equation.
    messages_.queue_error(kVectorSizeMismatch,
                          common::format("lhs size = %d, rhs size = 1", static_cast<int>(left_.size())));
    for (std::size_t i = 1; i < left_.size(); ++i) left_[i].rejected = true;
  }
  append_to_open_equations(operator_token(token.code, token.text));
}

void DeclarationActors::on_open_paren(const Token& token) {
  // The pending "!" moves onto the parenthesis and is then cleared, otherwise the first operand
  // inside would be negated as well.
  append_to_open_equations(operator_token(token.code, token.text, pending_not_));
  pending_not_ = false;
}

void DeclarationActors::on_delimiter(const Token& token) {
  if (token.code == kDotOdel) {
    in_delimiters_ = true;
  } else {
    in_delimiters_ = false;
    // Symbols closed by a 0 bit inside the delimiters accept tokens again from here on.
    for (LeftSymbol& left : left_) left.done = false;
  }
}

void DeclarationActors::on_operand_vars(const Token& next, GrammarInterpreter& grammar) {
  if (next.code == kColon) return;  // a range or match operation rewrites the list first
  const TokenList list = take_list(grammar);
  const std::vector<Element> elements = elements_of(list);
  if (elements.empty()) messages_.fatal(kInternalEmptyExpressionList);

  if (elements.size() == 1 && elements.front().number()) {
    const Token& number = *elements.front().token;
    const std::size_t size = left_.size();
    for (std::size_t j = size; j-- > 0;) {
      LeftSymbol& left = left_[j];
      if (left.done || left.rejected) continue;
      const long index = name_index(table_.symbol(left.symbol).name);
      // The last symbol takes bit 0 by position: [A, B, C] with 6 gives C bit 0 = 0, B bit 1 = 1
      // and A bit 2 = 1. A name index from 0 to 31 overrides the position, so D3 takes bit 3
      // wherever it stands. A single symbol takes bit 0 whatever its index.
      const std::size_t bit =
          size == 1 || index < 0 || index > 31 ? size - 1 - j : static_cast<std::size_t>(index);
      // Bits from 32 up read as 0, since a shift that wide would be undefined.
      const unsigned value = bit < 32 ? (number.number.value >> bit) & 1u : 0u;
      table_.symbol(left.symbol).equation.push_back(constant_token(number, value));
      // Inside delimiters a 0 bit closes this symbol's equation, and later tokens skip it until
      // on_delimiter reopens it.
      if (in_delimiters_ && value == 0) left.done = true;
    }
    return;
  }

  if (elements.size() == 1) {
    const Element& e = elements.front();
    const int index = table_.find_or_create(e.token->text, e.ext);
    table_.symbol(index).flags |= kRhsv;
    append_to_open_equations(reference_to(index, (e.token->flags & kTokenNegated) != 0));
    return;
  }

  // A list: element i to the i-th left-hand symbol; in a comparison all to the first.
  const bool comparison = next.code == kCompare;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const Element& e = elements[i];
    const std::size_t target = comparison ? 0 : i;
    if (target >= left_.size()) {
      messages_.queue_error(
          kVectorSizeMismatch,
          e.number() ? e.token->text : common::MessageReporter::symbol_item(e.token->text, e.ext));
      continue;
    }
    LeftSymbol& left = left_[target];
    Token element;
    if (e.number()) {
      // Within a list a number fills one position, so just its lowest bit counts.
      element = constant_token(*e.token, e.token->number.value & 1u);
    } else {
      const int index = table_.find_or_create(e.token->text, e.ext);
      table_.symbol(index).flags |= kRhsv;
      element = reference_to(index, (e.token->flags & kTokenNegated) != 0);
    }
    // The test comes after the lookup, so a name on the right is created and flagged kRhsv even
    // when its target takes no tokens.
    if (left.done || left.rejected) continue;
    table_.symbol(left.symbol).equation.push_back(std::move(element));
  }
  if (!comparison && elements.size() < left_.size()) {
    messages_.queue_error(kVectorSizeMismatch,
                          common::format("lhs size = %d, rhs size = %d", static_cast<int>(left_.size()),
                                         static_cast<int>(elements.size())));
  }
}

void DeclarationActors::on_equation_end() {
  for (const LeftSymbol& left : left_) {
    if (left.appended) table_.symbol(left.symbol).equation.push_back(operator_token(kRParen, ")"));
  }
  start_statement();
}

}  // namespace drom::parser
