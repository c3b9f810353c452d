// EsopFromCover: an exclusive sum of products of a sum of products. The cover is first made
// disjoint (an OR of disjoint cubes is their exclusive-or), adjacent cubes are merged, and
// exclusive-or links then move cubes towards fewer literals; equal cubes cancel.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>

#include "fitters/small/cube_index.hpp"
#include "fitters/small/cube_term.hpp"

namespace drom::small {
namespace {

constexpr std::size_t kDisjointLimit = 1200;
constexpr std::size_t kBucketLimit = 2000;
constexpr std::size_t kWorkLimit = 100000;
constexpr int kRoundLimit = 1000;
// The budget that keeps the cost in line with the cover: a cover of more cubes than one
// bucket may hold is not taken (its disjoint form would be compared cube against cube),
// and the rounds of links stop once they have gone over this many cubes in all (every
// cube of every bucket counts once per round).
constexpr std::size_t kCoverLimit = kBucketLimit;
constexpr std::size_t kRoundCubeLimit = 100 * kBucketLimit;

struct Cube {
  std::string text;
  bool dead = false;
  // The disjoint cover's cubes also as two bit planes (a '1', a '-' in column k sets bit
  // k), when the text has at most 64 columns of '0', '1' and '-'.
  bool packed = false;
  std::uint64_t ones = 0;
  std::uint64_t dashes = 0;
};

// Gives the cube the text and its bit planes.
void set_text(Cube& cube, std::string text) {
  cube.text = std::move(text);
  cube.packed = cube.text.size() <= 64;
  cube.ones = cube.dashes = 0;
  for (std::size_t k = 0; k < cube.text.size() && cube.packed; ++k) {
    const char x = cube.text[k];
    cube.ones |= static_cast<std::uint64_t>(x == '1') << k;
    cube.dashes |= static_cast<std::uint64_t>(x == '-') << k;
    cube.packed = x == '0' || x == '1' || x == '-';
  }
}

Cube packed_cube(std::string text) {
  Cube cube;
  set_text(cube, std::move(text));
  return cube;
}

// CubesMeet, on the planes when both cubes have them.
bool meet(const Cube& a, const Cube& b) {
  if (a.packed && b.packed && a.text.size() == b.text.size())
    return ((a.ones ^ b.ones) & ~(a.dashes | b.dashes)) == 0;
  return CubesMeet(a.text, b.text);
}

// The pieces of `split` outside `other`: one copy per column where split has '-' and other a
// literal, with the complement of that literal there.
std::vector<std::string> split_pieces(const std::string& split, const std::string& other) {
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < split.size(); ++i) {
    if (split[i] != '-' || !is_literal(other[i])) continue;
    std::string piece = split;
    piece[i] = ComplementChar(other[i]);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// Adds x to the disjoint cover R against every live cube of R that it meets. Returns
// whether it met one.
bool add_against(Cube& x, std::vector<Cube>& R, std::vector<Cube>& W) {
  bool met = false;
  const std::size_t count = R.size();
  for (std::size_t i = 0; i < count && !x.dead; ++i) {
    Cube& r = R[i];
    if (r.dead || !meet(x, r)) continue;
    met = true;
    if (CubeInside(x.text, r.text)) {
      x.dead = true;
    } else if (CubeInside(r.text, x.text)) {
      r.dead = true;
    } else {
      const bool split_x = DashCount(x.text) < DashCount(r.text);
      Cube& split = split_x ? x : r;
      const std::vector<std::string> pieces = split_pieces(split.text, split_x ? r.text : x.text);
      set_text(split, pieces.front());
      for (std::size_t k = 1; k < pieces.size(); ++k) W.push_back(packed_cube(pieces[k]));
    }
  }
  return met;
}

void drop_dead(std::vector<Cube>& cubes) {
  std::erase_if(cubes, [](const Cube& c) { return c.dead; });
}

// a XOR b, for a and b with the same '-' columns, as cubes with one more '-': for each
// column j where they hold different literals, a's characters before j, '-' at j and b's
// characters after j. None when the texts are equal.
void push_exor_link(std::string_view a, std::string_view b, std::vector<Cube>& into) {
  for (std::size_t j = 0; j < a.size(); ++j) {
    if (!is_literal(a[j]) || !is_literal(b[j]) || a[j] == b[j]) continue;
    std::string cube(a.substr(0, j));
    cube += '-';
    cube += b.substr(j + 1);
    into.push_back(Cube{std::move(cube)});
  }
}

// Positions of a bucket's cubes by their '-' columns, each list in bucket order.
std::unordered_map<std::string, std::vector<std::size_t>> by_dash_pattern(const std::vector<Cube>& bucket) {
  std::unordered_map<std::string, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < bucket.size(); ++i) groups[DashPattern(bucket[i].text)].push_back(i);
  return groups;
}

// Adjacent disjoint cubes of one bucket merge (their OR is their exclusive-or) into the
// next bucket: each live cube, in bucket order, with the first live cube after it that
// has the same '-' columns and a different literal in exactly one column.
void merge_adjacent(std::vector<Cube>& bucket, std::vector<Cube>& next) {
  OneDashIndex index;
  index.Build(bucket, [](const Cube& c) -> std::string_view { return c.text; });
  for (std::size_t a = 0; a < bucket.size(); ++a) {
    if (bucket[a].dead) continue;
    const std::string& text = bucket[a].text;
    std::size_t partner = bucket.size();
    std::size_t at = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (!is_literal(text[k])) continue;
      for (const OneDashIndex::Entry& e : index.Find(text, k)) {
        const Cube& b = bucket[e.cube];
        if (e.column != k || e.cube <= a || e.cube >= partner || b.dead || b.text[k] == text[k] ||
            !SameWithout(text, k, b.text, k))
          continue;
        partner = e.cube;
        at = k;
        break;
      }
    }
    if (partner == bucket.size()) continue;
    std::string merged = text;
    merged[at] = '-';
    next.push_back(Cube{std::move(merged)});
    bucket[a].dead = bucket[partner].dead = true;
  }
  drop_dead(bucket);
}

// Exclusive-or links inside one bucket: each live cube, in bucket order, with the first
// live cube after it that has the same '-' columns and another text; their link goes to
// the next bucket. Within one '-' pattern that pairs the front of the run of equal texts
// not yet paired with the next cube of another text.
void link_inside(std::vector<Cube>& bucket, std::vector<Cube>& next) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (const auto& [pattern, members] : by_dash_pattern(bucket)) {
    std::vector<std::size_t> run;
    std::size_t head = 0;
    for (const std::size_t i : members) {
      if (head == run.size()) {
        run.assign(1, i);
        head = 0;
        continue;
      }
      if (bucket[i].text == bucket[run[head]].text) {
        run.push_back(i);
        continue;
      }
      pairs.emplace_back(run[head++], i);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [a, b] : pairs) {
    push_exor_link(bucket[a].text, bucket[b].text, next);
    bucket[a].dead = bucket[b].dead = true;
  }
  drop_dead(bucket);
}

// Links across neighbouring buckets: p of `lower` (one literal more than q of `upper`, at
// column k, the same '-' elsewhere) and q become p with that literal complemented and the
// link of p-without-k with q. Each p takes, in bucket order, every live q it can link with.
bool link_across(std::vector<Cube>& lower, std::vector<Cube>& upper, std::vector<Cube>& next) {
  auto groups = by_dash_pattern(upper);
  bool changed = false;
  struct Source {
    std::size_t column;
    std::vector<std::size_t>* members;
    std::size_t at;
    std::vector<std::size_t> kept;
  };
  std::vector<Source> sources;
  for (Cube& p : lower) {
    sources.clear();
    std::string pattern = DashPattern(p.text);
    for (std::size_t k = 0; k < pattern.size(); ++k) {
      if (pattern[k] == '-') continue;
      pattern[k] = '-';
      const auto found = groups.find(pattern);
      if (found != groups.end() && !found->second.empty())
        sources.push_back(Source{k, &found->second, 0, {}});
      pattern[k] = 'x';
    }
    for (;;) {
      Source* from = nullptr;
      for (Source& s : sources)
        if (s.at < s.members->size() && (from == nullptr || (*s.members)[s.at] < (*from->members)[from->at]))
          from = &s;
      if (from == nullptr) break;
      const std::size_t q = (*from->members)[from->at++];
      std::string free_k = p.text;
      free_k[from->column] = '-';
      if (free_k == upper[q].text) {
        from->kept.push_back(q);
        continue;
      }
      push_exor_link(free_k, upper[q].text, next);
      upper[q].dead = true;
      p.text[from->column] = ComplementChar(p.text[from->column]);
      changed = true;
    }
    for (Source& s : sources) *s.members = std::move(s.kept);
  }
  drop_dead(upper);
  return changed;
}

std::optional<std::vector<Cube>> disjoint_cover(const std::vector<std::string>& texts, std::size_t length) {
  std::vector<std::vector<Cube>> input(length + 1);
  // Each bucket in the reverse order of the texts.
  for (const std::string& text : texts)
    input[static_cast<std::size_t>(DashCount(text))].push_back(packed_cube(text));
  for (auto& bucket : input) std::reverse(bucket.begin(), bucket.end());
  for (std::size_t b = length + 1; b-- > 0;) {
    if (input[b].empty()) continue;
    const std::string& first = input[b].front().text;
    for (std::size_t k = 0; k < b; ++k)
      for (Cube& c : input[k])
        if (CubeInside(c.text, first)) c.dead = true;
  }
  std::vector<Cube> R;
  std::vector<Cube> W;
  for (std::size_t b = length + 1; b-- > 0;) {
    for (Cube x : input[b]) {
      if (x.dead) continue;
      if (R.empty()) {
        R.push_back(x);
        continue;
      }
      add_against(x, R, W);
      if (!x.dead) R.push_back(x);
    }
  }
  drop_dead(R);
  while (!W.empty()) {
    for (std::size_t i = 0; i < W.size(); ++i) {
      Cube w = W[i];
      if (w.dead) continue;
      const bool met = add_against(w, R, W);
      if (!met && !w.dead) {
        R.push_back(w);
        w.dead = true;
      }
      W[i] = w;
      if (W.size() > kWorkLimit) return std::nullopt;
    }
    drop_dead(W);
    drop_dead(R);
    if (R.size() > kDisjointLimit) return std::nullopt;
  }
  return R;
}

}  // namespace

std::optional<CubeList> EsopFromCover(const std::vector<std::string>& texts) {
  if (texts.empty()) return CubeList{};
  if (texts.size() > kCoverLimit) return std::nullopt;
  const std::size_t length = texts.front().size();
  std::optional<std::vector<Cube>> R = disjoint_cover(texts, length);
  if (!R) return std::nullopt;

  std::vector<std::vector<Cube>> out(length + 1);
  // Each bucket in the reverse order of the disjoint cover.
  for (const Cube& r : *R) out[static_cast<std::size_t>(DashCount(r.text))].push_back(r);
  for (auto& bucket : out) std::reverse(bucket.begin(), bucket.end());
  for (std::size_t j = 0; j < length; ++j) merge_adjacent(out[j], out[j + 1]);

  std::size_t round_cubes = 0;
  for (int round = 0; round < kRoundLimit; ++round) {
    for (const auto& bucket : out) {
      if (bucket.size() > kBucketLimit) return std::nullopt;
      round_cubes += bucket.size();
    }
    if (round_cubes > kRoundCubeLimit) return std::nullopt;
    for (std::size_t j = 0; j < length; ++j) {
      link_inside(out[j], out[j + 1]);
      if (out[j + 1].size() > kBucketLimit) return std::nullopt;
    }
    bool changed = false;
    for (std::size_t i = 1; i < length; ++i) changed = link_across(out[i - 1], out[i], out[i + 1]) || changed;
    if (!changed) break;
  }

  CubeList result;
  for (auto& bucket : out) {
    // Two equal cubes cancel.
    std::map<std::string, int> counts;
    for (const Cube& c : bucket) ++counts[c.text];
    for (const Cube& c : bucket) {
      int& n = counts[c.text];
      if (n % 2 == 1) {
        result.push_back(NewCubeTerm(c.text));
        n = 0;
      }
    }
  }
  return result;
}

}  // namespace drom::small
