// Basic text-cube operations, sharp, complement and minimize.
#include "fitters/small/cube_term.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_set>

namespace drom::small {
namespace {

bool is_literal(char c) { return c == '0' || c == '1'; }

// Lists up to this size are searched by comparing texts instead of through a hash table.
constexpr std::size_t kSmallList = 24;

int bucket_of(const CubeTerm& cube, int length) {
  const int dashes = DashCount(cube.text);
  return std::clamp(dashes, 0, length);
}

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
  bits = CubeBits{};
  for (std::size_t k = 0; k < length; ++k) {
    const std::uint64_t bit = std::uint64_t{1} << k;
    if (text[k] == '1') {
      bits.ones |= bit;
    } else if (text[k] == '-') {
      bits.dashes |= bit;
    } else if (text[k] != '0') {
      return false;
    }
  }
  return true;
}

// single_difference of two cubes given as bits.
int single_difference(const CubeBits& a, const CubeBits& b) {
  const std::uint64_t differ = (a.ones ^ b.ones) | (a.dashes ^ b.dashes);
  if (differ == 0 || (differ & (differ - 1)) != 0) return -1;
  return std::countr_zero(differ);
}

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
// all of one length: work loses each other cube in turn, split into disjoint pieces.
bool covered_by_bits(std::vector<CubeBits>& work, const std::vector<CubeBits>& others, std::size_t length) {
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
  if (as_bits) return covered_by_bits(work, bits, size);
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

int CubeCount(const CubeList& list) { return static_cast<int>(list.size()); }

int DashCount(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '-')); }

char ComplementChar(char c) {
  if (c == '0') return '1';
  if (c == '1') return '0';
  return '-';
}

CubeTerm NewCubeTerm(std::string text) {
  CubeTerm cube;
  cube.text = std::move(text);
  return cube;
}

CubeList MakeCubeList(const std::vector<std::string>& texts) {
  CubeList list;
  for (const std::string& text : texts) list.push_back(NewCubeTerm(text));
  return list;
}

std::vector<std::string> CubeTexts(const CubeList& list) {
  std::vector<std::string> texts;
  texts.reserve(list.size());
  for (const CubeTerm& cube : list) texts.push_back(cube.text);
  return texts;
}

void AppendCubes(CubeList& list, CubeList&& chain) { list.splice(list.end(), chain); }

void PrependCubes(CubeList& list, CubeList&& chain) { list.splice(list.begin(), chain); }

void RemoveDuplicates(CubeList& list) {
  if (list.size() <= kSmallList) {
    // A short list is cheaper to compare with what stays before it than to hash.
    for (auto it = list.begin(); it != list.end();) {
      const bool repeated = std::any_of(list.begin(), it, [&](const CubeTerm& c) { return c.text == it->text; });
      it = repeated ? list.erase(it) : std::next(it);
    }
    return;
  }
  std::unordered_set<std::string> seen;
  for (auto it = list.begin(); it != list.end();) {
    if (seen.insert(it->text).second) {
      ++it;
    } else {
      it = list.erase(it);
    }
  }
}

bool CubesMeet(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (is_literal(a[i]) && is_literal(b[i]) && a[i] != b[i]) return false;
  }
  return true;
}

bool CubeInside(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (is_literal(b[i]) && (i >= a.size() || a[i] != b[i])) return false;
  }
  return true;
}

std::optional<std::string> IntersectCubes(std::string_view a, std::string_view b) {
  if (!CubesMeet(a, b)) return std::nullopt;
  std::string result(a);
  for (std::size_t i = 0; i < result.size() && i < b.size(); ++i) {
    if (result[i] == '-') result[i] = b[i];
  }
  return result;
}

Buckets Bucketize(CubeList&& list, int length) {
  Buckets buckets(static_cast<std::size_t>(length) + 1);
  while (!list.empty()) {
    auto& bucket = buckets[static_cast<std::size_t>(bucket_of(list.front(), length))];
    bucket.splice(bucket.begin(), list, list.begin());
  }
  return buckets;
}

CubeList Collect(Buckets&& buckets, int length) {
  CubeList list;
  for (int i = length; i >= 0; --i) list.splice(list.end(), buckets[static_cast<std::size_t>(i)]);
  return list;
}

CubeList SharpCube(const CubeTerm& a, const CubeTerm* b) {
  CubeList pieces;
  if (b == nullptr || !CubesMeet(a.text, b->text)) {
    pieces.push_back(a);
    return pieces;
  }
  for (std::size_t i = 0; i < a.text.size() && i < b->text.size(); ++i) {
    if (a.text[i] != '-' || !is_literal(b->text[i])) continue;
    CubeTerm piece = NewCubeTerm(a.text);
    piece.text[i] = ComplementChar(b->text[i]);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

CubeList Sharp(CubeList list, const CubeList& subtrahend) {
  int step = 0;
  for (const CubeTerm& s : subtrahend) {
    ++step;
    CubeList next;
    for (const CubeTerm& c : list) next.splice(next.end(), SharpCube(c, &s));
    list = std::move(next);
    if (list.empty()) return list;
    const int length = static_cast<int>(list.front().text.size());
    if (step % 12 == 0) {
      list = Minimize(std::move(list));
    } else {
      Buckets b = Bucketize(std::move(list), length);
      MergeAdjacent(b, length);
      list = Collect(std::move(b), length);
    }
  }
  return list;
}

CubeList Complement(CubeList list) {
  if (list.empty()) return list;
  CubeList start;
  start.push_back(NewCubeTerm(std::string(list.front().text.size(), '-')));
  return Minimize(Sharp(std::move(start), list));
}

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
  std::vector<CubeBits> bits;
  std::vector<CubeBits> wider;
  for (std::size_t j = 0; j < L; ++j) {
    // Of equal texts the first stays, so the duplicates of the merges that bucket j took
    // from bucket j - 1 go here together with its own.
    RemoveDuplicates(buckets[j]);
    cubes.clear();
    for (CubeTerm& c : buckets[j]) {
      c.dead = false;
      cubes.push_back(&c);
    }
    const bool as_bits = list_bits(buckets[j], L, bits);
    for (std::size_t a = 0; a < cubes.size(); ++a) {
      for (std::size_t b = a + 1; b < cubes.size(); ++b) {
        const int column = as_bits ? single_difference(bits[a], bits[b])
                                   : single_difference(cubes[a]->text, cubes[b]->text);
        if (column < 0) continue;
        CubeTerm merged = NewCubeTerm(cubes[a]->text);
        merged.text[static_cast<std::size_t>(column)] = '-';
        buckets[j + 1].push_back(std::move(merged));
        cubes[a]->dead = cubes[b]->dead = true;
      }
    }
    buckets[j].remove_if([](const CubeTerm& c) { return c.dead; });
  }
  for (std::size_t j = 0; j + 1 < L; ++j) {
    if (list_bits(buckets[j + 1], L, wider)) {
      CubeBits c_bits;
      buckets[j].remove_if([&](const CubeTerm& c) {
        if (!to_bits(c.text, L, c_bits))
          return std::any_of(buckets[j + 1].begin(), buckets[j + 1].end(),
                             [&](const CubeTerm& d) { return single_difference(c.text, d.text) >= 0; });
        return std::any_of(wider.begin(), wider.end(),
                           [&](const CubeBits& d) { return single_difference(c_bits, d) >= 0; });
      });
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
  for (std::size_t i = 0; i + 1 < L; ++i) {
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

std::vector<std::string> ComplementTexts(const std::vector<std::string>& texts) {
  return CubeTexts(Complement(MakeCubeList(texts)));
}

}  // namespace drom::small
