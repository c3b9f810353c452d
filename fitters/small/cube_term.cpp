// Basic text-cube operations, sharp, complement and minimize.
#include "fitters/small/cube_term.hpp"

#include <algorithm>
#include <unordered_set>

namespace drom::small {
namespace {

bool is_literal(char c) { return c == '0' || c == '1'; }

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

// Whether c is covered by the union of others (each already known to meet it or not).
bool covered_by(const CubeTerm& c, const std::vector<const CubeTerm*>& others) {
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
  for (std::size_t j = 0; j < L; ++j) RemoveDuplicates(buckets[j]);
  for (std::size_t j = 0; j < L; ++j) {
    RemoveDuplicates(buckets[j]);
    std::vector<CubeTerm*> cubes;
    for (CubeTerm& c : buckets[j]) {
      c.dead = false;
      cubes.push_back(&c);
    }
    for (std::size_t a = 0; a < cubes.size(); ++a) {
      for (std::size_t b = a + 1; b < cubes.size(); ++b) {
        const int column = single_difference(cubes[a]->text, cubes[b]->text);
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
  for (std::size_t i = 0; i < L; ++i) {
    for (auto c = buckets[i].begin(); c != buckets[i].end();) {
      std::vector<const CubeTerm*> others;
      for (std::size_t k = L; k-- > i;) {
        for (const CubeTerm& o : buckets[k]) {
          if (&o != &*c && CubesMeet(o.text, c->text)) others.push_back(&o);
        }
      }
      c = !others.empty() && covered_by(*c, others) ? buckets[i].erase(c) : std::next(c);
    }
  }
}

std::vector<std::string> ComplementTexts(const std::vector<std::string>& texts) {
  return CubeTexts(Complement(MakeCubeList(texts)));
}

}  // namespace drom::small
