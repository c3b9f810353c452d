#pragma once
// Indexes of text cubes for the pair searches of the exclusive sum (EsopFromCover) and of
// the shared-expander groups (GroupPairs): instead of comparing every pair of a list, a
// cube finds the few that can pair with it by a lookup, so the searches grow with the list
// and not with its square.
//
// OneDashIndex keys each cube once per literal column by the text with that column made
// '-'. Two cubes a, b with a-without-j equal to b-without-k are, for j == k, adjacent or
// equal; for j != k, they differ exactly in a literal of a against a '-' of b at j and a
// '-' of a against a literal of b at k. Keys are hashes: a caller confirms a candidate with
// SameWithout.
//
// DashPattern: the text with every literal as 'x', the key of cubes with the same '-'
// columns.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace drom::small {

class OneDashIndex {
 public:
  struct Entry {
    std::uint64_t key = 0;
    std::uint32_t cube = 0;    // position of the cube in the list indexed
    std::uint32_t column = 0;  // the literal column made '-'
  };
  // Indexes texts[i] for i in order; every text has the same length.
  template <typename Texts, typename TextOf>
  void Build(const Texts& texts, TextOf text_of) {
    entries_.clear();
    std::uint32_t i = 0;
    for (const auto& t : texts) add(text_of(t), i++);
    finish();
  }
  // The entries whose key is that of `text` with `column` made '-', by cube position.
  std::span<const Entry> Find(std::string_view text, std::size_t column) const;

 private:
  void add(std::string_view text, std::uint32_t cube);
  void finish();
  std::vector<Entry> entries_;
};

// a with column j made '-' equals b with column k made '-'.
bool SameWithout(std::string_view a, std::size_t j, std::string_view b, std::size_t k);

std::string DashPattern(std::string_view text);

}  // namespace drom::small
