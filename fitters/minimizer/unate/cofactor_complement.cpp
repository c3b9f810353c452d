#include "fitters/minimizer/unate/cofactor_complement.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace drom::cube {
namespace {

// A cube over at most 64 columns: care has a bit per literal column, ones the bits of the
// '1' literals among them.
struct ColumnBits {
  std::uint64_t ones = 0;
  std::uint64_t care = 0;
  friend bool operator==(const ColumnBits&, const ColumnBits&) = default;
};

bool bits_less(const ColumnBits& a, const ColumnBits& b) {
  return a.care != b.care ? a.care < b.care : a.ones < b.ones;
}

// The column to split on: the one where the fewer of the two literals is most frequent,
// then the one with the most literals, then the lowest.
std::uint64_t most_binate_column(const std::vector<ColumnBits>& cover) {
  int zeros[64] = {};
  int ones[64] = {};
  std::uint64_t used = 0;
  for (const ColumnBits& c : cover) {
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

// One complement's bounds and the work spent so far.
class Cofactoring {
 public:
  explicit Cofactoring(CofactorComplementLimits limits) : limits_(limits) {}

  // The complement of the cover; none once a limit is passed.
  std::optional<std::vector<ColumnBits>> complement(const std::vector<ColumnBits>& cover) {
    if (cover.empty()) return std::vector<ColumnBits>{ColumnBits{}};
    if (std::any_of(cover.begin(), cover.end(), [](const ColumnBits& c) { return c.care == 0; }))
      return std::vector<ColumnBits>{};
    if (cover.size() == 1) {
      std::vector<ColumnBits> result;
      for (std::uint64_t open = cover[0].care; open != 0; open &= open - 1) {
        const std::uint64_t bit = open & -open;
        result.push_back(ColumnBits{~cover[0].ones & bit, bit});
      }
      return within_cubes(std::move(result));
    }
    const std::uint64_t bit = most_binate_column(cover);
    std::optional<std::vector<ColumnBits>> low = cofactor_complement(cover, bit, false);
    if (!low) return std::nullopt;
    std::optional<std::vector<ColumnBits>> high = cofactor_complement(cover, bit, true);
    if (!high) return std::nullopt;
    return within_cubes(merge(std::move(*low), std::move(*high), bit));
  }

 private:
  // The complement of the cubes of the cover that meet the column at the value, with that
  // column made '-'. The cofactor is freed before its complement is merged.
  std::optional<std::vector<ColumnBits>> cofactor_complement(const std::vector<ColumnBits>& cover,
                                                             std::uint64_t bit, bool value) {
    std::vector<ColumnBits> part;
    for (const ColumnBits& c : cover) {
      if ((c.care & bit) != 0 && ((c.ones & bit) != 0) != value) continue;
      part.push_back(ColumnBits{c.ones & ~bit, c.care & ~bit});
    }
    work_ += static_cast<long>(part.size());
    if (limits_.work > 0 && work_ > limits_.work) return std::nullopt;
    return complement(part);
  }

  // A cube of both halves leaves the column open; the others take its literal.
  static std::vector<ColumnBits> merge(std::vector<ColumnBits> low, std::vector<ColumnBits> high,
                                       std::uint64_t bit) {
    std::sort(low.begin(), low.end(), bits_less);
    std::sort(high.begin(), high.end(), bits_less);
    std::vector<ColumnBits> result;
    result.reserve(low.size() + high.size());
    auto l = low.begin();
    auto h = high.begin();
    while (l != low.end() || h != high.end()) {
      if (h == high.end() || (l != low.end() && bits_less(*l, *h))) {
        result.push_back(ColumnBits{l->ones, l->care | bit});
        ++l;
      } else if (l == low.end() || bits_less(*h, *l)) {
        result.push_back(ColumnBits{h->ones | bit, h->care | bit});
        ++h;
      } else {
        result.push_back(*l);
        ++l;
        ++h;
      }
    }
    return result;
  }

  std::optional<std::vector<ColumnBits>> within_cubes(std::vector<ColumnBits> result) const {
    if (limits_.cubes > 0 && static_cast<long>(result.size()) > limits_.cubes) return std::nullopt;
    return result;
  }

  CofactorComplementLimits limits_;
  long work_ = 0;
};

bool is_literal_char(char c) { return c == '0' || c == '1'; }

}  // namespace

std::optional<std::vector<std::string>> complement_texts_by_cofactors(const std::vector<std::string>& texts,
                                                                      CofactorComplementLimits limits) {
  if (texts.empty()) return std::vector<std::string>{};
  const std::size_t length = texts.front().size();
  // The columns in use, each given one bit.
  std::vector<int> position(length, -1);
  std::vector<std::size_t> columns;
  for (const std::string& text : texts) {
    if (text.size() != length) return std::nullopt;
    for (std::size_t k = 0; k < length; ++k) {
      const char x = text[k];
      if (x == '-') continue;
      if (!is_literal_char(x)) return std::nullopt;
      if (position[k] < 0) {
        if (columns.size() == 64) return std::nullopt;
        position[k] = static_cast<int>(columns.size());
        columns.push_back(k);
      }
    }
  }
  std::vector<ColumnBits> cover;
  cover.reserve(texts.size());
  for (const std::string& text : texts) {
    ColumnBits b;
    for (std::size_t k = 0; k < length; ++k) {
      if (text[k] == '-') continue;
      const std::uint64_t bit = std::uint64_t{1} << position[k];
      b.care |= bit;
      if (text[k] == '1') b.ones |= bit;
    }
    cover.push_back(b);
  }
  const std::optional<std::vector<ColumnBits>> complement = Cofactoring(limits).complement(cover);
  if (!complement) return std::nullopt;
  std::vector<std::string> result;
  result.reserve(complement->size());
  for (const ColumnBits& b : *complement) {
    std::string text(length, '-');
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::uint64_t bit = std::uint64_t{1} << i;
      if ((b.care & bit) != 0) text[columns[i]] = (b.ones & bit) != 0 ? '1' : '0';
    }
    result.push_back(std::move(text));
  }
  return result;
}

}  // namespace drom::cube
