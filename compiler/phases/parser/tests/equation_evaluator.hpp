#pragma once
// Evaluating the equations the actors build: their infix token lists over given input
// values, for the tests that check an equation's meaning for every input.
#include <map>
#include <optional>
#include <string>

#include "compiler/phases/parser/parser_tokens.hpp"
#include "compiler/phases/parser/symbol_table.hpp"

namespace drom::parser::testing {

// A token list as text: names (with "!"), numbers and operators, blank-separated.
inline std::string plain_tokens_text(const SymbolTable& table, const TokenList& tokens) {
  std::string joined;
  for (const Token& t : tokens) {
    std::string word = (t.flags & kTokenNegated) != 0 ? "!" : "";
    word += (t.flags & kTokenSymbol) != 0 ? table.symbol(t.symbol).name : t.text;
    joined += (joined.empty() ? "" : " ") + word;
  }
  return joined;
}

// Evaluates an equation's infix tokens ("&" before "#" before "$"). A name that is not an
// input is evaluated through its own equation (the ".in" symbols of IF conditions).
class Evaluator {
 public:
  Evaluator(const SymbolTable& table, const TokenList& tokens, const std::map<std::string, bool>& inputs,
            int depth = 0)
      : table_(table), tokens_(tokens), inputs_(inputs), depth_(depth) {}

  std::optional<bool> run() {
    if (depth_ > 8) return std::nullopt;
    const std::optional<bool> v = binary(kXor);
    if (!v || at_ != tokens_.size()) return std::nullopt;
    return v;
  }

 private:
  std::optional<bool> binary(std::uint8_t op) {
    const auto operand = [this, op]() -> std::optional<bool> {
      if (op == kXor) return binary(kOr);
      if (op == kOr) return binary(kAnd);
      return primary();
    };
    std::optional<bool> left = operand();
    while (left && at_ < tokens_.size() && tokens_[at_].code == op) {
      ++at_;
      const std::optional<bool> right = operand();
      if (!right) return std::nullopt;
      if (op == kAnd) left = *left && *right;
      if (op == kOr) left = *left || *right;
      if (op == kXor) left = *left != *right;
    }
    return left;
  }

  std::optional<bool> primary() {
    if (at_ >= tokens_.size()) return std::nullopt;
    const Token& t = tokens_[at_++];
    const bool negated = (t.flags & kTokenNegated) != 0;
    std::optional<bool> v;
    if (t.code == kLParen) {
      v = binary(kXor);
      if (!v || at_ >= tokens_.size() || tokens_[at_].code != kRParen) return std::nullopt;
      ++at_;
    } else if ((t.flags & kTokenNumber) != 0) {
      v = (t.number.value & 1u) != 0;
    } else if ((t.flags & kTokenSymbol) != 0) {
      const Symbol& s = table_.symbol(t.symbol);
      const auto it = inputs_.find(s.name);
      if (it != inputs_.end()) {
        v = it->second;
      } else if (s.has_equation) {
        v = Evaluator(table_, s.equation, inputs_, depth_ + 1).run();
      }
      if (!v) return std::nullopt;
    } else {
      return std::nullopt;
    }
    return negated ? !*v : *v;
  }

  const SymbolTable& table_;
  const TokenList& tokens_;
  const std::map<std::string, bool>& inputs_;
  int depth_;
  std::size_t at_ = 0;
};

}  // namespace drom::parser::testing
