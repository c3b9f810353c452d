// The complement of a cover by cofactoring: f' = x'.(f_x')' + x.(f_x)', splitting on the
// column with the most literals until a cofactor is empty, holds the all-'-' cube or is
// one cube (De Morgan). Its work grows with the cubes it makes, where Sharp's tidying of
// the remainder after every subtracted cube grows with the square of the cover: a parity
// of k inputs, whose complement is the other 2^(k-1) minterms, takes k levels of halving.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "fitters/small/cube_term.hpp"

namespace drom::small {
namespace {

// A cube over at most 64 columns: care has a bit per literal column, ones the bits of the
// '1' literals among them.
struct Bits {
  std::uint64_t ones = 0;
  std::uint64_t care = 0;
  friend bool operator==(const Bits&, const Bits&) = default;
};

bool less(const Bits& a, const Bits& b) { return a.care != b.care ? a.care < b.care : a.ones < b.ones; }

// The column to split on: the one where the fewer of the two literals is most frequent,
// then the one with the most literals, then the lowest.
std::uint64_t split_column(const std::vector<Bits>& cover) {
  int zeros[64] = {};
  int ones[64] = {};
  std::uint64_t used = 0;
  for (const Bits& c : cover) {
    used |= c.care;
    for (std::uint64_t open = c.care; open != 0; open &= open - 1) {
      const int k = std::countr_zero(open);
      ++((c.ones >> k) & 1 ? ones : zeros)[k];
    }
  }
  int best = -1;
  for (std::uint64_t open = used; open != 0; open &= open - 1) {
    const int k = std::countr_zero(open);
    if (best < 0) {
      best = k;
      continue;
    }
    const int both = std::min(zeros[k], ones[k]);
    const int best_both = std::min(zeros[best], ones[best]);
    if (both > best_both || (both == best_both && zeros[k] + ones[k] > zeros[best] + ones[best])) best = k;
  }
  return std::uint64_t{1} << best;
}

// The cubes of the cover that meet column bit at the value, with that column made '-'.
std::vector<Bits> cofactor(const std::vector<Bits>& cover, std::uint64_t bit, bool value) {
  std::vector<Bits> result;
  for (const Bits& c : cover) {
    if ((c.care & bit) != 0 && ((c.ones & bit) != 0) != value) continue;
    result.push_back(Bits{c.ones & ~bit, c.care & ~bit});
  }
  return result;
}

std::vector<Bits> complement_bits(const std::vector<Bits>& cover) {
  if (cover.empty()) return {Bits{}};
  if (std::any_of(cover.begin(), cover.end(), [](const Bits& c) { return c.care == 0; })) return {};
  if (cover.size() == 1) {
    std::vector<Bits> result;
    for (std::uint64_t open = cover[0].care; open != 0; open &= open - 1) {
      const std::uint64_t bit = open & -open;
      result.push_back(Bits{~cover[0].ones & bit, bit});
    }
    return result;
  }
  const std::uint64_t bit = split_column(cover);
  std::vector<Bits> low = complement_bits(cofactor(cover, bit, false));
  std::vector<Bits> high = complement_bits(cofactor(cover, bit, true));
  std::sort(low.begin(), low.end(), less);
  std::sort(high.begin(), high.end(), less);
  // A cube of both halves leaves the column open; the others take its literal.
  std::vector<Bits> result;
  result.reserve(low.size() + high.size());
  auto l = low.begin();
  auto h = high.begin();
  while (l != low.end() || h != high.end()) {
    if (h == high.end() || (l != low.end() && less(*l, *h))) {
      result.push_back(Bits{l->ones, l->care | bit});
      ++l;
    } else if (l == low.end() || less(*h, *l)) {
      result.push_back(Bits{h->ones | bit, h->care | bit});
      ++h;
    } else {
      result.push_back(*l);
      ++l;
      ++h;
    }
  }
  return result;
}

}  // namespace

std::optional<CubeList> ComplementByCofactors(const CubeList& list) {
  if (list.empty()) return CubeList{};
  const std::size_t length = list.front().text.size();
  // The columns in use, each given one bit.
  std::vector<int> position(length, -1);
  std::vector<std::size_t> columns;
  for (const CubeTerm& c : list) {
    if (c.text.size() != length) return std::nullopt;
    for (std::size_t k = 0; k < length; ++k) {
      const char x = c.text[k];
      if (x == '-') continue;
      if (!is_literal(x)) return std::nullopt;
      if (position[k] < 0) {
        if (columns.size() == 64) return std::nullopt;
        position[k] = static_cast<int>(columns.size());
        columns.push_back(k);
      }
    }
  }
  std::vector<Bits> cover;
  cover.reserve(list.size());
  for (const CubeTerm& c : list) {
    Bits b;
    for (std::size_t k = 0; k < length; ++k) {
      if (c.text[k] == '-') continue;
      const std::uint64_t bit = std::uint64_t{1} << position[k];
      b.care |= bit;
      if (c.text[k] == '1') b.ones |= bit;
    }
    cover.push_back(b);
  }
  CubeList result;
  for (const Bits& b : complement_bits(cover)) {
    std::string text(length, '-');
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::uint64_t bit = std::uint64_t{1} << i;
      if ((b.care & bit) != 0) text[columns[i]] = (b.ones & bit) != 0 ? '1' : '0';
    }
    result.push_back(NewCubeTerm(std::move(text)));
  }
  return result;
}

}  // namespace drom::small
