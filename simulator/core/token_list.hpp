#pragma once
// Token lists: field member lists, vector literals, expanded numbers, expression
// operands and the input reader's push-back queue are ordered lists of small tokens.
// A token carries a kind (the reader's token code), flags and a payload: a text shared
// by every copy of the token, or a symbol of the design.
//
// The operand stack of the expression evaluator holds one list per open signal list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string_view>

#include "simulator/core/message_queue.hpp"
#include "simulator/core/name_pool.hpp"

namespace drom::sim {

// Kinds the list layer itself gives meaning to (the reader's token codes otherwise).
inline constexpr std::uint8_t kTokenSymbolMember = 13;  // a member of a design field
inline constexpr std::uint8_t kTokenLiteral = 'C';      // a literal text of a signal list
inline constexpr std::uint8_t kTokenSpacing = 'D';      // a spacing count of a signal list
// Flag bit 0: the member is not negated (its polarity).
inline constexpr std::uint8_t kTokenPolarity = 0x01;

struct TokenNode {
  std::uint8_t flags = 0;
  std::uint8_t kind = 0;
  Text text;        // the text payload; shared by copies
  int symbol = -1;  // the symbol payload (index into the design's symbols), -1 none
};

// A token with its own copy of the text.
TokenNode new_text_token(std::uint8_t kind, std::string_view text);

// The token's text; empty when it carries none.
inline std::string_view text_of(const TokenNode& token) {
  return token.text ? std::string_view(*token.text) : "";
}

class TokenList {
 public:
  using Nodes = std::list<TokenNode>;
  using iterator = Nodes::iterator;
  using const_iterator = Nodes::const_iterator;

  TokenList() = default;
  // A copy holds new nodes with the same flags, kind and payload (texts are shared).
  TokenList(const TokenList&) = default;
  TokenList& operator=(const TokenList&) = default;
  // Moving leaves the source empty.
  TokenList(TokenList&& other) noexcept : nodes_(std::move(other.nodes_)) { other.nodes_.clear(); }
  TokenList& operator=(TokenList&& other) noexcept;

  void append(TokenNode node) { nodes_.push_back(std::move(node)); }
  void prepend(TokenNode node) { nodes_.push_front(std::move(node)); }
  bool empty() const { return nodes_.empty(); }
  std::size_t count() const { return nodes_.size(); }
  // The first token, taken off the list; none for an empty list.
  std::optional<TokenNode> pop_front();
  // The other list's tokens go to the end of this one, in order; the other is left
  // empty.
  void concat(TokenList&& other) { nodes_.splice(nodes_.end(), other.nodes_); }
  // The other list's tokens go in front of this one, in order; the other is left empty.
  void prepend_list(TokenList&& other) { nodes_.splice(nodes_.begin(), other.nodes_); }
  TokenList copy() const { return *this; }
  void clear() { nodes_.clear(); }

  TokenNode& front() { return nodes_.front(); }
  const TokenNode& front() const { return nodes_.front(); }
  TokenNode& back() { return nodes_.back(); }
  const TokenNode& back() const { return nodes_.back(); }
  iterator begin() { return nodes_.begin(); }
  iterator end() { return nodes_.end(); }
  const_iterator begin() const { return nodes_.begin(); }
  const_iterator end() const { return nodes_.end(); }

 private:
  Nodes nodes_;
};

// Most names a range may expand to; a longer range ends the run as an allocation
// failure would.
inline constexpr std::size_t kMaxRangeNames = std::size_t{1} << 20;

// One token per bit of the value from the highest set bit down to bit 0, prepended in
// front of what the list holds: one_kind for a 1 bit, zero_kind for a 0 bit; nothing for
// 0. A value of more than 32 bits is internal error 1025.
void list_from_bits(TokenList& list, std::uint64_t value, std::uint8_t zero_kind, std::uint8_t one_kind,
                    MessageQueue& messages);
// Prepends tokens of the kind until the list holds `length` tokens.
void list_pad(TokenList& list, std::size_t length, std::uint8_t kind);
// One token per number after `from` up to and including `to` (counting down when to <
// from; nothing when they are equal), each with the pooled name base + number cut to 32
// characters, the kind and the flags.
TokenList list_from_range(NamePool& pool, std::string_view base, int from, int to, std::uint8_t kind,
                          std::uint8_t flags, MessageQueue& messages);

// The expression evaluator's stack of lists: entry 0 is the empty bottom, at most 19
// lists above it.
class OperandStack {
 public:
  static constexpr int kEntries = 20;

  explicit OperandStack(MessageQueue& messages) : messages_(messages) {}
  // A new empty list on top; internal error 1015 when the top is the last entry.
  void push();
  // Takes the top list off the stack and returns it; internal error 1014 at the bottom.
  TokenList pop();
  TokenList& top() { return entries_[static_cast<std::size_t>(top_)]; }
  int depth() const { return top_; }  // 0: only the bottom
  void reset();

 private:
  MessageQueue& messages_;
  std::array<TokenList, kEntries> entries_;
  int top_ = 0;
};

}  // namespace drom::sim
