/*
 * Builds and moves the token lists that stand for numbers and name ranges, and keeps a bounded
 * stack of such lists. A number is written lowest bit first by prepending, so padding in front
 * afterwards widens it without changing its value. Stack entries are reused in place: a push
 * clears the next entry, a pop moves its list out to the caller.
 */
#include "simulator/core/token_list.hpp"

#include <cstdlib>
#include <memory>

#include "simulator/core/engine_utils.hpp"

namespace drom::sim {

TokenNode new_text_token(std::uint8_t kind, std::string_view text) {
  TokenNode node;
  node.kind = kind;
  node.text = std::make_shared<const std::string>(text);
  return node;
}

TokenList& TokenList::operator=(TokenList&& other) noexcept {
  // Without this test, assigning a list to itself would reach the clear below and lose its tokens.
  if (this != &other) {
    nodes_ = std::move(other.nodes_);
    // The standard leaves a moved-from list in an unspecified state; the clear makes it empty.
    other.nodes_.clear();
  }
  return *this;
}

std::optional<TokenNode> TokenList::pop_front() {
  if (nodes_.empty()) return std::nullopt;
  TokenNode node = std::move(nodes_.front());
  nodes_.pop_front();
  return node;
}

void list_from_bits(TokenList& list, std::uint64_t value, std::uint8_t zero_kind, std::uint8_t one_kind,
                    MessageQueue& messages) {
  constexpr int kMaxBits = 32;
  for (int bit = 0; value != 0; ++bit, value >>= 1) {
    // Reached only when bits remain after 32 shifts. Value 6 takes three rounds, prepending 0, 1,
    // 1, and reads 1 1 0.
    if (bit == kMaxBits) messages.msg_fatal(kInternalTooManyBits, "");
    TokenNode node;
    node.kind = (value & 1U) != 0 ? one_kind : zero_kind;
    list.prepend(std::move(node));
  }
}

void list_pad(TokenList& list, std::size_t length, std::uint8_t kind) {
  while (list.count() < length) {
    TokenNode node;
    node.kind = kind;
    list.prepend(std::move(node));
  }
}

TokenList list_from_range(NamePool& pool, std::string_view base, int from, int to, std::uint8_t kind,
                          std::uint8_t flags, MessageQueue& messages) {
  TokenList list;
  // Widened before subtracting, since the distance between two ints can overflow int.
  const long long span = std::llabs(static_cast<long long>(to) - from);
  if (static_cast<unsigned long long>(span) > kMaxRangeNames)
    messages.msg_fatal(kOutOfMemory, "expanding expression");
  const int step = to < from ? -1 : 1;
  for (int n = from; n != to;) {
    // Stepping before use leaves out the start: 3 to 5 gives 4 and 5, 5 to 3 gives 4 and 3.
    n += step;
    TokenNode node;
    node.kind = kind;
    node.flags = flags;
    node.text = pool.intern_name(name_with_number(base, n));
    list.append(std::move(node));
  }
  return list;
}

void OperandStack::push() {
  if (top_ == kEntries - 1) messages_.msg_fatal(kInternalOperandOverflow, "");
  ++top_;
  entries_[static_cast<std::size_t>(top_)].clear();
}

TokenList OperandStack::pop() {
  if (top_ == 0) messages_.msg_fatal(kInternalOperandUnderflow, "");
  TokenList taken = std::move(entries_[static_cast<std::size_t>(top_)]);
  --top_;
  return taken;
}

void OperandStack::reset() {
  // Clears entries above the top too, and the bottom, which pop never takes.
  for (TokenList& list : entries_) list.clear();
  top_ = 0;
}

}  // namespace drom::sim
