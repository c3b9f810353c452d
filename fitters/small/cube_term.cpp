// Basic text-cube operations, sharp and complement (Minimize is in cube_minimize.cpp).
#include "fitters/small/cube_term.hpp"

#include <algorithm>
#include <unordered_set>

namespace drom::small {
namespace {

// Lists up to this size are searched by comparing texts instead of through a hash table.
constexpr std::size_t kSmallList = 24;

// Covers up to this many cubes are complemented by Sharp, whose tidied result (cube order
// included) the fitted files have always shown; the largest met on the benchmark and test
// designs has a few hundred. Past it, Sharp's merge of the remainder after every cube grows
// with the square of the cover, and the cofactoring complement takes over.
constexpr std::size_t kSharpComplementBound = 512;

int bucket_of(const CubeTerm& cube, int length) {
  const int dashes = DashCount(cube.text);
  return std::clamp(dashes, 0, length);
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
  if (list.size() > kSharpComplementBound) {
    if (std::optional<CubeList> complement = ComplementByCofactors(list))
      return Minimize(std::move(*complement));
  }
  CubeList start;
  start.push_back(NewCubeTerm(std::string(list.front().text.size(), '-')));
  return Minimize(Sharp(std::move(start), list));
}

std::vector<std::string> ComplementTexts(const std::vector<std::string>& texts) {
  return CubeTexts(Complement(MakeCubeList(texts)));
}

}  // namespace drom::small
