// Minimize and its steps on text cubes: merging adjacent cubes, absorbing a cube into a
// wider neighbour, dropping cubes the others cover. Cubes of at most 64 columns of '0', '1'
// and '-' are compared as two bit planes; other texts take the character-by-character path.
#include "fitters/small/cube_term.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace drom::small {
namespace {

// The only column in which a and b differ, or -1 when they differ in none or in more.
int single_difference(std::string_view a, std::string_view b) {
  int found = -1;
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(i);
  }
  return found;
}

// A cube of at most 64 columns of '0', '1' and '-' as two bit planes: bit k of ones is
// set for a '1' in column k, of dashes for a '-'. Two such cubes of one length have the
// same character in a column exactly when both planes agree there.
struct CubeBits {
  std::uint64_t ones = 0;
  std::uint64_t dashes = 0;
};

// The bits of the text when it has the given length, at most 64 columns and no other
// characters.
bool to_bits(std::string_view text, std::size_t length, CubeBits& bits) {
  if (text.size() != length || length > 64) return false;
  std::uint64_t ones = 0;
  std::uint64_t dashes = 0;
  bool other = false;
  for (std::size_t k = 0; k < length; ++k) {
    const char x = text[k];
    ones |= static_cast<std::uint64_t>(x == '1') << k;
    dashes |= static_cast<std::uint64_t>(x == '-') << k;
    other |= x != '0' && x != '1' && x != '-';
  }
  bits = CubeBits{ones, dashes};
  return !other;
}

// single_difference of two cubes given as bits.
int single_difference(const CubeBits& a, const CubeBits& b) {
  const std::uint64_t differ = (a.ones ^ b.ones) | (a.dashes ^ b.dashes);
  if (differ == 0 || (differ & (differ - 1)) != 0) return -1;
  return std::countr_zero(differ);
}

// The cubes of a list by their bits, sorted, for the look-ups that find a cube's partners
// in one pass over its columns instead of a pass over the whole list.
class BitsIndex {
 public:
  explicit BitsIndex(const std::vector<CubeBits>& bits) {
    entries_.reserve(bits.size());
    for (std::size_t i = 0; i < bits.size(); ++i) entries_.push_back({bits[i].ones, bits[i].dashes, i});
    std::sort(entries_.begin(), entries_.end(), less);
  }

  // Calls found(position) for every cube of the list that differs from c in exactly one
  // column (single_difference >= 0): per column the two other characters.
  template <class Found>
  void ForEachSingleDifference(const CubeBits& c, std::size_t length, Found found) const {
    for (std::size_t k = 0; k < length; ++k) {
      const std::uint64_t bit = std::uint64_t{1} << k;
      if ((c.dashes & bit) != 0) {
        find({c.ones & ~bit, c.dashes & ~bit}, found);
        find({c.ones | bit, c.dashes & ~bit}, found);
      } else {
        find({c.ones ^ bit, c.dashes}, found);
        find({c.ones & ~bit, c.dashes | bit}, found);
      }
    }
  }

 private:
  struct Entry {
    std::uint64_t ones;
    std::uint64_t dashes;
    std::size_t position;
  };
  static bool less(const Entry& a, const Entry& b) {
    return a.ones != b.ones ? a.ones < b.ones : a.dashes != b.dashes ? a.dashes < b.dashes : a.position < b.position;
  }
  template <class Found>
  void find(const CubeBits& c, Found& found) const {
    const Entry key{c.ones, c.dashes, 0};
    for (auto at = std::lower_bound(entries_.begin(), entries_.end(), key, less);
         at != entries_.end() && at->ones == c.ones && at->dashes == c.dashes; ++at)
      found(at->position);
  }
  std::vector<Entry> entries_;
};

// The bits of every cube of the list, in order; false (and bits unusable) when one of them
// cannot be given as bits.
bool list_bits(const CubeList& list, std::size_t length, std::vector<CubeBits>& bits) {
  bits.resize(list.size());
  std::size_t i = 0;
  for (const CubeTerm& c : list)
    if (!to_bits(c.text, length, bits[i++])) return false;
  return true;
}

// Whether the cubes of work (at first the one cube to check) lie in the union of others,
// all of one length: work loses each other cube in turn, split into disjoint pieces. None
// when the pieces grow past kMaxPieces (the text version tidies them as it goes).
constexpr std::size_t kMaxPieces = 4096;
std::optional<bool> covered_by_bits(std::vector<CubeBits>& work, const std::vector<CubeBits>& others, std::size_t length) {
  const std::uint64_t all = length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
  std::vector<CubeBits> next;
  for (const CubeBits& o : others) {
    const std::uint64_t o_literals = all & ~o.dashes;
    next.clear();
    for (const CubeBits& w : work) {
      const std::uint64_t both = o_literals & ~w.dashes;
      if (((w.ones ^ o.ones) & both) != 0) {
        next.push_back(w);  // they do not meet
        continue;
      }
      // Each column where w has '-' and o a literal gives a piece with the other literal
      // there and o's literals in the columns before it.
      CubeBits piece = w;
      for (std::uint64_t open = w.dashes & o_literals; open != 0; open &= open - 1) {
        const std::uint64_t bit = open & -open;
        piece.dashes &= ~bit;
        CubeBits out = piece;
        out.ones = (piece.ones & ~bit) | (~o.ones & bit);
        next.push_back(out);
        piece.ones = (piece.ones & ~bit) | (o.ones & bit);
      }
    }
    work.swap(next);
    if (work.empty()) return true;
    if (work.size() > kMaxPieces) return std::nullopt;
  }
  return false;
}

bool covered_by_texts(const CubeTerm& c, const std::vector<const CubeTerm*>& others);

// Whether c is covered by the union of others (each already known to meet it or not).
bool covered_by(const CubeTerm& c, const std::vector<const CubeTerm*>& others) {
  // One cube that holds c alone covers it; the sharp below would come to the same answer.
  if (std::any_of(others.begin(), others.end(), [&](const CubeTerm* o) { return CubeInside(c.text, o->text); }))
    return true;
  const std::size_t size = c.text.size();
  std::vector<CubeBits> work(1);
  std::vector<CubeBits> bits(others.size());
  bool as_bits = to_bits(c.text, size, work[0]);
  for (std::size_t i = 0; i < others.size() && as_bits; ++i) as_bits = to_bits(others[i]->text, size, bits[i]);
  if (as_bits) {
    if (const std::optional<bool> covered = covered_by_bits(work, bits, size)) return *covered;
  }
  return covered_by_texts(c, others);
}

// covered_by on texts.
bool covered_by_texts(const CubeTerm& c, const std::vector<const CubeTerm*>& others) {
  CubeList work;
  work.push_back(c);
  const int length = static_cast<int>(c.text.size());
  for (const CubeTerm* other : others) {
    CubeList next;
    for (const CubeTerm& w : work) next.splice(next.end(), SharpCube(w, other));
    work = std::move(next);
    if (work.empty()) return true;
    if (work.size() > 64) {
      Buckets b = Bucketize(std::move(work), length);
      MergeAdjacent(b, length);
      work = Collect(std::move(b), length);
    }
  }
  return work.empty();
}

}  // namespace

CubeList Minimize(CubeList list) {
  if (list.empty()) return list;
  const int length = static_cast<int>(list.front().text.size());
  Buckets b = Bucketize(std::move(list), length);
  Absorb(b, length);
  MergeAdjacent(b, length);
  RemoveRedundant(b, length);
  return Collect(std::move(b), length);
}

void MergeAdjacent(Buckets& buckets, int length) {
  const auto L = static_cast<std::size_t>(length);
  std::vector<CubeTerm*> cubes;
  // The bits of the cubes that stay in each bucket below L, for the second loop.
  std::vector<std::vector<CubeBits>> planes(L);
  std::vector<char> packed(L, 0);
  for (std::size_t j = 0; j < L; ++j) {
    std::vector<CubeBits>& bits = planes[j];
    // Of equal texts the first stays, so the duplicates of the merges that bucket j took
    // from bucket j - 1 go here together with its own.
    RemoveDuplicates(buckets[j]);
    cubes.clear();
    for (CubeTerm& c : buckets[j]) {
      c.dead = false;
      cubes.push_back(&c);
    }
    const bool as_bits = list_bits(buckets[j], L, bits);
    packed[j] = as_bits ? 1 : 0;
    const auto merge = [&](std::size_t a, std::size_t b, int column) {
      CubeTerm merged = NewCubeTerm(cubes[a]->text);
      merged.text[static_cast<std::size_t>(column)] = '-';
      buckets[j + 1].push_back(std::move(merged));
      cubes[a]->dead = cubes[b]->dead = true;
    };
    if (as_bits) {
      // The same pairs in the same order as the comparison of every pair below: for each
      // cube its later partners, looked up, in their order.
      const BitsIndex index(bits);
      std::vector<std::size_t> partners;
      for (std::size_t a = 0; a < cubes.size(); ++a) {
        partners.clear();
        index.ForEachSingleDifference(bits[a], L, [&](std::size_t b) {
          if (b > a) partners.push_back(b);
        });
        std::sort(partners.begin(), partners.end());
        for (const std::size_t b : partners) merge(a, b, single_difference(bits[a], bits[b]));
      }
    } else {
      for (std::size_t a = 0; a < cubes.size(); ++a)
        for (std::size_t b = a + 1; b < cubes.size(); ++b) {
          const int column = single_difference(cubes[a]->text, cubes[b]->text);
          if (column >= 0) merge(a, b, column);
        }
    }
    if (as_bits) {
      std::size_t kept = 0;
      for (std::size_t a = 0; a < cubes.size(); ++a)
        if (!cubes[a]->dead) bits[kept++] = bits[a];
      bits.resize(kept);
    }
    buckets[j].remove_if([](const CubeTerm& c) { return c.dead; });
  }
  // Bucket j + 1 stays as the first loop left it until after bucket j is done here.
  for (std::size_t j = 0; j + 1 < L; ++j) {
    if (packed[j] != 0 && packed[j + 1] != 0) {
      const BitsIndex wider(planes[j + 1]);
      auto at = buckets[j].begin();
      for (const CubeBits& c : planes[j]) {
        bool grown = false;
        wider.ForEachSingleDifference(c, L, [&](std::size_t) { grown = true; });
        at = grown ? buckets[j].erase(at) : std::next(at);
      }
      continue;
    }
    buckets[j].remove_if([&](const CubeTerm& c) {
      return std::any_of(buckets[j + 1].begin(), buckets[j + 1].end(),
                         [&](const CubeTerm& d) { return single_difference(c.text, d.text) >= 0; });
    });
  }
  if (!buckets[L].empty()) {
    for (std::size_t j = 0; j < L; ++j) buckets[j].clear();
  }
}

void Absorb(Buckets& buckets, int length) {
  const auto L = static_cast<std::size_t>(length);
  for (std::size_t j = 0; j < L; ++j) RemoveDuplicates(buckets[j]);
  std::vector<CubeBits> lower;
  std::vector<CubeBits> upper;
  for (std::size_t i = 0; i + 1 < L; ++i) {
    if (list_bits(buckets[i], L, lower) && list_bits(buckets[i + 1], L, upper)) {
      // The same search on bits: upper grows with the cubes appended to bucket i + 1.
      auto c = buckets[i].begin();
      for (const CubeBits& x : lower) {
        bool moved = false;
        for (std::size_t k = 0; k < upper.size(); ++k) {
          const CubeBits& d = upper[k];
          const std::uint64_t conflict = (x.ones ^ d.ones) & ~(x.dashes | d.dashes);
          if ((x.dashes & ~d.dashes) != 0 || conflict == 0 || (conflict & (conflict - 1)) != 0) continue;
          CubeTerm grown = NewCubeTerm(c->text);
          grown.text[static_cast<std::size_t>(std::countr_zero(conflict))] = '-';
          buckets[i + 1].push_back(std::move(grown));
          upper.push_back(CubeBits{x.ones & ~conflict, x.dashes | conflict});
          moved = true;
          break;
        }
        c = moved ? buckets[i].erase(c) : std::next(c);
      }
      continue;
    }
    for (auto c = buckets[i].begin(); c != buckets[i].end();) {
      bool moved = false;
      for (const CubeTerm& d : buckets[i + 1]) {
        // Every '-' of c is '-' in d, and they have different literals in one column.
        int column = -1;
        bool fits = true;
        for (std::size_t k = 0; k < c->text.size() && fits; ++k) {
          const char x = c->text[k];
          const char y = k < d.text.size() ? d.text[k] : '-';
          if (x == '-' && y != '-') fits = false;
          if (is_literal(x) && is_literal(y) && x != y) {
            if (column >= 0) fits = false;
            column = static_cast<int>(k);
          }
        }
        if (!fits || column < 0) continue;
        CubeTerm grown = NewCubeTerm(c->text);
        grown.text[static_cast<std::size_t>(column)] = '-';
        buckets[i + 1].push_back(std::move(grown));
        moved = true;
        break;
      }
      c = moved ? buckets[i].erase(c) : std::next(c);
    }
  }
  if (!buckets[L].empty()) {
    for (std::size_t j = 0; j < L; ++j) buckets[j].clear();
  }
}

void RemoveRedundant(Buckets& buckets, int length) {
  const auto L = static_cast<std::size_t>(length);
  // The cubes of the buckets from L down to i, in that order, with their bits: the ones
  // that meet c are the others that may cover it.
  struct Entry {
    CubeTerm* cube;
    CubeBits bits;
  };
  std::vector<Entry> wider;
  std::vector<Entry> level;
  std::vector<const CubeTerm*> others;
  bool as_bits = true;
  for (std::size_t i = L + 1; i-- > 0;) {
    level.clear();
    for (CubeTerm& c : buckets[i]) {
      Entry e{&c, {}};
      as_bits = as_bits && to_bits(c.text, L, e.bits);
      level.push_back(e);
    }
    if (i < L) {
      for (Entry& c : level) {
        others.clear();
        for (const std::vector<Entry>* part : {&wider, &level}) {
          for (const Entry& o : *part) {
            if (o.cube == nullptr || o.cube == c.cube) continue;
            const bool meet = as_bits ? ((o.bits.ones ^ c.bits.ones) & ~(o.bits.dashes | c.bits.dashes)) == 0
                                      : CubesMeet(o.cube->text, c.cube->text);
            if (meet) others.push_back(o.cube);
          }
        }
        if (!others.empty() && covered_by(*c.cube, others)) c.cube = nullptr;
      }
      auto at = buckets[i].begin();
      for (const Entry& e : level) at = e.cube == nullptr ? buckets[i].erase(at) : std::next(at);
    }
    for (const Entry& e : level)
      if (e.cube != nullptr) wider.push_back(e);
  }
}

}  // namespace drom::small
