// Functional decomposition of a function with too many inputs for a truth table, read off
// its ON and OFF covers (see decompose.hpp). A magnitude comparator a > b of n bits is
// g(h, a_(n-1), b_(n-1)) with h the comparator of the bits below; its covers double with
// every bit, so the table cannot be built past kDecomposeMaxSupport columns, while the
// cofactors of the covers halve at each step.
//
// f = g(h(B), F) exists when every cofactor of f by a value r of the free columns F is a
// constant, h or the complement of h. On the covers: a cofactor without ON cubes is 0, one
// without OFF cubes is 1; two cofactors are the same function where neither one's ON cubes
// meet the other's OFF cubes, complements where neither's ON cubes meet the other's ON
// cubes (nor OFF the OFF). h's ON cubes are then those of every cofactor that is h and
// the OFF cubes of every one that is its complement (its OFF cubes likewise), so that each
// point where f is given is given in h too.
//
// Every pair of support columns and every single one is tried as the free set: a
// minimizer's covers of a comparator test every column equally often, so no count points
// at its high bits. The cubes are packed into bit masks once, and a cofactor is the list of
// the cubes that meet its row, so a free set that fails costs little.
#include <algorithm>
#include <cstdint>

#include "fitters/small/cube_term.hpp"
#include "fitters/small/decompose.hpp"

namespace drom::small {
namespace {

using Cubes = std::vector<std::string>;

// Cubes as bit masks: per cube, the words of its '1' columns, then those of its '0' columns.
class Packed {
 public:
  Packed(const Cubes& cubes, std::size_t width) : words_((width + 63) / 64), bits_(cubes.size() * words_ * 2, 0) {
    for (std::size_t k = 0; k < cubes.size(); ++k)
      for (std::size_t i = 0; i < width && i < cubes[k].size(); ++i) {
        const char c = cubes[k][i];
        if (c != '0' && c != '1') continue;
        bits_[(k * 2 + (c == '1' ? 0 : 1)) * words_ + i / 64] |= std::uint64_t{1} << (i % 64);
      }
  }
  std::size_t words() const { return words_; }
  const std::uint64_t* ones(std::size_t k) const { return &bits_[k * 2 * words_]; }
  const std::uint64_t* zeros(std::size_t k) const { return &bits_[(k * 2 + 1) * words_]; }

 private:
  std::size_t words_;
  std::vector<std::uint64_t> bits_;
};

// The cubes of a packed cover that meet one row of the free columns.
struct Side {
  const Packed* cubes;
  std::vector<std::size_t> members;  // the cubes that meet a row of the free columns
};

// Cubes a and b of two packed covers meet outside the free columns.
bool meet(const Packed& pa, std::size_t a, const Packed& pb, std::size_t b, const std::vector<std::uint64_t>& keep) {
  const std::uint64_t* a1 = pa.ones(a);
  const std::uint64_t* a0 = pa.zeros(a);
  const std::uint64_t* b1 = pb.ones(b);
  const std::uint64_t* b0 = pb.zeros(b);
  for (std::size_t w = 0; w < keep.size(); ++w)
    if (((a1[w] & b0[w]) | (a0[w] & b1[w])) & keep[w]) return false;
  return true;
}

// Every pair of the two lists compared.
bool disjoint_pairs(const Packed& pa, const std::vector<std::size_t>& a, const Packed& pb,
                    const std::vector<std::size_t>& b, const std::vector<std::uint64_t>& keep) {
  for (std::size_t x : a)
    for (std::size_t y : b)
      if (meet(pa, x, pb, y, keep)) return false;
  return true;
}

// Below this many pairs the lists are compared pair by pair.
constexpr std::size_t kPairsAtOnce = 4096;

// The lists are split by a kept column, those that most cubes test first: a cube of value 0
// there can meet only cubes of value 0 or open, so the two halves (the open cubes in both)
// are compared apart. Two covers that meet in a few points only, as the cofactors of a
// comparator by the wrong columns do, are told apart without comparing their thousands of
// cubes pair by pair. A column that more than half of the cubes leave open would copy too
// many of them and is passed over; with none left the pairs are compared.
bool disjoint_split(const Packed& pa, const std::vector<std::size_t>& a, const Packed& pb,
                    const std::vector<std::size_t>& b, const std::vector<std::uint64_t>& keep,
                    const std::vector<std::size_t>& order, std::size_t next) {
  if (a.empty() || b.empty()) return true;
  if (a.size() * b.size() <= kPairsAtOnce) return disjoint_pairs(pa, a, pb, b, keep);
  const auto tests = [](const Packed& p, std::size_t k, std::size_t w, std::uint64_t bit) {
    return ((p.ones(k)[w] | p.zeros(k)[w]) & bit) != 0;
  };
  for (; next < order.size(); ++next) {
    const std::size_t w = order[next] / 64;
    const std::uint64_t bit = std::uint64_t{1} << (order[next] % 64);
    if (!(keep[w] & bit)) continue;
    std::size_t open = 0;
    for (std::size_t k : a) open += tests(pa, k, w, bit) ? 0 : 1;
    for (std::size_t k : b) open += tests(pb, k, w, bit) ? 0 : 1;
    if (open * 2 > a.size() + b.size()) continue;
    const auto half = [&](const Packed& p, const std::vector<std::size_t>& list, bool one) {
      std::vector<std::size_t> result;
      for (std::size_t k : list)
        if (!((one ? p.zeros(k) : p.ones(k))[w] & bit)) result.push_back(k);
      return result;
    };
    return disjoint_split(pa, half(pa, a, false), pb, half(pb, b, false), keep, order, next + 1) &&
           disjoint_split(pa, half(pa, a, true), pb, half(pb, b, true), keep, order, next + 1);
  }
  return disjoint_pairs(pa, a, pb, b, keep);
}

// No cube of a meets a cube of b outside the free columns (those `keep` clears); `order`
// the columns to split by (column_order).
bool disjoint(const Side& a, const Side& b, const std::vector<std::uint64_t>& keep,
              const std::vector<std::size_t>& order) {
  return disjoint_split(*a.cubes, a.members, *b.cubes, b.members, keep, order, 0);
}

// The columns of the cubes, those that most of them test first.
std::vector<std::size_t> column_order(const Cubes& on, const Cubes& off, std::size_t width) {
  std::vector<std::size_t> tested(width, 0);
  for (const Cubes* set : {&on, &off})
    for (const std::string& cube : *set)
      for (std::size_t i = 0; i < width && i < cube.size(); ++i) tested[i] += cube[i] == '-' ? 0 : 1;
  std::vector<std::size_t> order;
  for (std::size_t c = 0; c < width; ++c)
    if (tested[c] != 0) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return tested[x] > tested[y]; });
  return order;
}

// Per row of the free columns, the cubes of the packed cover that meet the row's values
// there, in one pass over the cover.
std::vector<std::vector<std::size_t>> meeting_rows(const Packed& p, std::size_t count,
                                                   const std::vector<int>& free_columns) {
  const std::uint32_t rows = std::uint32_t{1} << free_columns.size();
  std::vector<std::vector<std::size_t>> result(rows);
  for (std::size_t k = 0; k < count; ++k) {
    // The free columns the cube tests, and the values it wants there (bit i: free_columns[i]).
    std::uint32_t care = 0, value = 0;
    for (std::size_t i = 0; i < free_columns.size(); ++i) {
      const auto c = static_cast<std::size_t>(free_columns[i]);
      const std::uint64_t bit = std::uint64_t{1} << (c % 64);
      if (p.ones(k)[c / 64] & bit) care |= 1u << i, value |= 1u << i;
      if (p.zeros(k)[c / 64] & bit) care |= 1u << i;
    }
    for (std::uint32_t r = 0; r < rows; ++r)
      if ((r & care) == value) result[r].push_back(k);
  }
  return result;
}

// The texts of the listed cubes with the free columns made '-'.
Cubes texts_of(const Cubes& cubes, const std::vector<std::size_t>& members, const std::vector<int>& free_columns) {
  Cubes result;
  for (std::size_t k : members) {
    std::string cube = cubes[k];
    for (int c : free_columns) cube[static_cast<std::size_t>(c)] = '-';
    result.push_back(std::move(cube));
  }
  return result;
}

// The key of a function given by its covers: equal keys, equal covers, the same function.
std::string cover_key(Cubes on, Cubes off) {
  std::sort(on.begin(), on.end());
  std::sort(off.begin(), off.end());
  std::string key = "cover:";
  for (const std::string& c : on) key += c + ",";
  key += ";";
  for (const std::string& c : off) key += c + ",";
  return key;
}

struct Covers {
  const Cubes& on;
  const Cubes& off;
  Packed on_packed;
  Packed off_packed;
  std::vector<std::size_t> order;  // column_order of the covers
};

// Per row of the free columns: 0 or 1 a constant, 2 h, 3 the complement of h; empty when
// the cofactors allow no decomposition. `sides` gets each row's ON and OFF cubes.
std::vector<int> row_kinds(const Covers& f, const std::vector<int>& free_columns,
                           std::vector<std::pair<Side, Side>>& sides) {
  const std::size_t rows = std::size_t{1} << free_columns.size();
  std::vector<std::uint64_t> keep(f.on_packed.words(), ~std::uint64_t{0});
  for (int c : free_columns)
    keep[static_cast<std::size_t>(c) / 64] &= ~(std::uint64_t{1} << (static_cast<std::size_t>(c) % 64));
  std::vector<int> kind(rows, 0);
  sides.clear();
  int h_row = -1;
  std::vector<std::vector<std::size_t>> on_rows = meeting_rows(f.on_packed, f.on.size(), free_columns);
  std::vector<std::vector<std::size_t>> off_rows = meeting_rows(f.off_packed, f.off.size(), free_columns);
  for (std::size_t r = 0; r < rows; ++r) {
    sides.push_back({Side{&f.on_packed, std::move(on_rows[r])}, Side{&f.off_packed, std::move(off_rows[r])}});
    const auto& [on, off] = sides.back();
    if (on.members.empty() || off.members.empty()) {
      kind[r] = on.members.empty() ? 0 : 1;
      continue;
    }
    if (h_row < 0) {
      h_row = static_cast<int>(r);
      kind[r] = 2;
      continue;
    }
    const auto& [h_on, h_off] = sides[static_cast<std::size_t>(h_row)];
    if (disjoint(on, h_off, keep, f.order) && disjoint(off, h_on, keep, f.order)) {
      kind[r] = 2;
    } else if (disjoint(on, h_on, keep, f.order) && disjoint(off, h_off, keep, f.order)) {
      kind[r] = 3;
    } else {
      return {};
    }
  }
  if (h_row < 0) return {};
  return kind;
}

// h's cost: the cubes of its smaller cover, as the largest row that is h or its complement
// gives it (rows that are h alike mostly give the same cubes).
std::size_t h_cost(const std::vector<int>& kind, const std::vector<std::pair<Side, Side>>& sides) {
  std::size_t on = 0, off = 0;
  for (std::size_t r = 0; r < kind.size(); ++r) {
    if (kind[r] < 2) continue;
    const bool same = kind[r] == 2;
    on = std::max(on, (same ? sides[r].first : sides[r].second).members.size());
    off = std::max(off, (same ? sides[r].second : sides[r].first).members.size());
  }
  return std::min(on, off);
}

// The decomposition through the free columns whose rows are of the given kinds.
std::optional<Decomposition> build(const Covers& f, const std::vector<int>& free_columns, const std::vector<int>& kind,
                                   const std::vector<std::pair<Side, Side>>& sides) {
  const std::size_t rows = kind.size();
  Decomposition d;
  d.from_covers = true;
  d.free_columns = free_columns;
  d.g_table.assign(rows * 2, false);
  for (std::size_t r = 0; r < rows; ++r) {
    const Cubes on = texts_of(f.on, sides[r].first.members, free_columns);
    const Cubes off = texts_of(f.off, sides[r].second.members, free_columns);
    switch (kind[r]) {
      case 1:
        d.g_table[r] = d.g_table[rows + r] = true;
        break;
      case 2:
        d.g_table[rows + r] = true;
        d.h_on.insert(d.h_on.end(), on.begin(), on.end());
        d.h_off.insert(d.h_off.end(), off.begin(), off.end());
        break;
      case 3:
        d.g_table[r] = true;
        d.h_on.insert(d.h_on.end(), off.begin(), off.end());
        d.h_off.insert(d.h_off.end(), on.begin(), on.end());
        break;
      default:
        break;
    }
  }
  for (Cubes* set : {&d.h_on, &d.h_off}) {
    std::sort(set->begin(), set->end());
    set->erase(std::unique(set->begin(), set->end()), set->end());
  }
  // Two rows that are both h must agree with each other too: h's covers may not meet.
  const std::size_t width = f.on.front().size();
  const Packed on_packed(d.h_on, width), off_packed(d.h_off, width);
  Side on_side{&on_packed, {}}, off_side{&off_packed, {}};
  for (std::size_t k = 0; k < d.h_on.size(); ++k) on_side.members.push_back(k);
  for (std::size_t k = 0; k < d.h_off.size(); ++k) off_side.members.push_back(k);
  if (!disjoint(on_side, off_side, std::vector<std::uint64_t>(on_packed.words(), ~std::uint64_t{0}), f.order))
    return std::nullopt;
  // h must read at least two columns to be worth a node.
  int read = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const auto uses = [&](const Cubes& set) {
      return std::any_of(set.begin(), set.end(), [&](const std::string& c) { return c[i] != '-'; });
    };
    read += uses(d.h_on) || uses(d.h_off) ? 1 : 0;
  }
  if (read < 2) return std::nullopt;
  d.h_key = cover_key(d.h_on, d.h_off);
  d.h_complement_key = cover_key(d.h_off, d.h_on);
  return d;
}

}  // namespace

std::optional<Decomposition> DecomposeByCovers(const std::vector<std::string>& on,
                                               const std::vector<std::string>& off) {
  if (on.empty() || off.empty()) return std::nullopt;
  const std::size_t width = on.front().size();
  for (const Cubes* set : {&on, &off})
    for (const std::string& cube : *set)
      if (cube.size() != width) return std::nullopt;
  const Covers f{on, off, Packed(on, width), Packed(off, width), column_order(on, off, width)};
  std::vector<int> support;
  for (std::size_t i = 0; i < width; ++i) {
    const auto uses = [&](const Cubes& set) {
      return std::any_of(set.begin(), set.end(), [&](const std::string& c) { return c[i] == '0' || c[i] == '1'; });
    };
    if (uses(on) || uses(off)) support.push_back(static_cast<int>(i));
  }
  std::vector<std::vector<int>> sets;
  for (std::size_t a = 0; a < support.size(); ++a)
    for (std::size_t b = a + 1; b < support.size(); ++b) sets.push_back({support[a], support[b]});
  for (int c : support) sets.push_back({c});
  std::vector<int> best_set, best_kind;
  std::vector<std::pair<Side, Side>> sides, best_sides;
  std::size_t best_cost = 0;
  for (const std::vector<int>& set : sets) {
    const std::vector<int> kind = row_kinds(f, set, sides);
    if (kind.empty()) continue;
    const std::size_t cost = h_cost(kind, sides);
    if (!best_set.empty() && cost >= best_cost) continue;
    best_set = set;
    best_kind = kind;
    best_sides = sides;
    best_cost = cost;
  }
  if (best_set.empty()) return std::nullopt;
  return build(f, best_set, best_kind, best_sides);
}

}  // namespace drom::small
