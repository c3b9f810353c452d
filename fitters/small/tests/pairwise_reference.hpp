#pragma once
// The former pairwise forms of EsopFromCover and GroupPairs, which compared every pair of
// cubes: the reference that the indexed forms must match exactly (same cubes, same order).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "fitters/small/cluster.hpp"
#include "fitters/small/cover.hpp"
#include "fitters/small/cube_term.hpp"

namespace drom::small::pairwise {
namespace esop_detail {

constexpr std::size_t kDisjointLimit = 1200;
constexpr std::size_t kBucketLimit = 2000;
constexpr std::size_t kWorkLimit = 100000;
constexpr int kRoundLimit = 1000;

struct Cube {
  std::string text;
  bool dead = false;
  // The disjoint cover's cubes also as two bit planes (a '1', a '-' in column k sets bit
  // k), when the text has at most 64 columns of '0', '1' and '-'.
  bool packed = false;
  std::uint64_t ones = 0;
  std::uint64_t dashes = 0;
};

inline bool is_literal(char c) { return c == '0' || c == '1'; }

// Gives the cube the text and its bit planes.
inline void set_text(Cube& cube, std::string text) {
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

inline Cube packed_cube(std::string text) {
  Cube cube;
  set_text(cube, std::move(text));
  return cube;
}

// CubesMeet, on the planes when both cubes have them.
inline bool meet(const Cube& a, const Cube& b) {
  if (a.packed && b.packed && a.text.size() == b.text.size())
    return ((a.ones ^ b.ones) & ~(a.dashes | b.dashes)) == 0;
  return CubesMeet(a.text, b.text);
}

// The pieces of `split` outside `other`: one copy per column where split has '-' and other a
// literal, with the complement of that literal there.
inline std::vector<std::string> split_pieces(const std::string& split, const std::string& other) {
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
inline bool add_against(Cube& x, std::vector<Cube>& R, std::vector<Cube>& W) {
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

inline void drop_dead(std::vector<Cube>& cubes) {
  std::erase_if(cubes, [](const Cube& c) { return c.dead; });
}

// The live columns in which a and b hold different literals.
inline std::vector<std::size_t> differing(const std::string& a, const std::string& b) {
  std::vector<std::size_t> columns;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (is_literal(a[i]) && is_literal(b[i]) && a[i] != b[i]) columns.push_back(i);
  return columns;
}

inline bool dashes_within(const std::string& a, const std::string& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] == '-' && b[i] != '-') return false;
  return true;
}

// a XOR b as cubes with one more '-': for each differing column j, a's characters before
// j, '-' at j and b's characters after j.
inline std::vector<std::string> exor_link(const std::string& a, const std::string& b) {
  std::vector<std::string> cubes;
  for (const std::size_t j : differing(a, b)) {
    std::string cube = a.substr(0, j) + "-" + b.substr(j + 1);
    cubes.push_back(std::move(cube));
  }
  return cubes;
}

inline std::optional<std::vector<Cube>> disjoint_cover(const std::vector<std::string>& texts,
                                                       std::size_t length) {
  std::vector<std::vector<Cube>> input(length + 1);
  for (const std::string& text : texts) {
    auto& bucket = input[static_cast<std::size_t>(DashCount(text))];
    bucket.insert(bucket.begin(), packed_cube(text));
  }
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

}  // namespace esop_detail
using namespace esop_detail;

inline std::optional<CubeList> EsopFromCover(const std::vector<std::string>& texts) {
  if (texts.empty()) return CubeList{};
  const std::size_t length = texts.front().size();
  std::optional<std::vector<Cube>> R = disjoint_cover(texts, length);
  if (!R) return std::nullopt;

  std::vector<std::vector<Cube>> out(length + 1);
  for (const Cube& r : *R) {
    auto& bucket = out[static_cast<std::size_t>(DashCount(r.text))];
    bucket.insert(bucket.begin(), r);
  }
  // Adjacent disjoint cubes of one bucket merge (their OR is their exclusive-or).
  for (std::size_t j = 0; j < length; ++j) {
    auto& bucket = out[j];
    for (std::size_t a = 0; a < bucket.size(); ++a) {
      for (std::size_t b = a + 1; b < bucket.size() && !bucket[a].dead; ++b) {
        if (bucket[b].dead || !dashes_within(bucket[a].text, bucket[b].text)) continue;
        const std::vector<std::size_t> columns = differing(bucket[a].text, bucket[b].text);
        if (columns.size() != 1) continue;
        std::string merged = bucket[a].text;
        merged[columns[0]] = '-';
        out[j + 1].push_back(Cube{merged});
        bucket[a].dead = bucket[b].dead = true;
      }
    }
    drop_dead(bucket);
  }

  for (int round = 0; round < kRoundLimit; ++round) {
    for (const auto& bucket : out)
      if (bucket.size() > kBucketLimit) return std::nullopt;
    // Exclusive-or links inside each bucket.
    for (std::size_t j = 0; j < length; ++j) {
      auto& bucket = out[j];
      for (std::size_t a = 0; a < bucket.size(); ++a) {
        for (std::size_t b = a + 1; b < bucket.size() && !bucket[a].dead; ++b) {
          if (bucket[b].dead || !dashes_within(bucket[a].text, bucket[b].text)) continue;
          const std::vector<std::string> made = exor_link(bucket[a].text, bucket[b].text);
          if (made.empty()) continue;
          for (const std::string& m : made) out[j + 1].push_back(Cube{m});
          bucket[a].dead = bucket[b].dead = true;
        }
      }
      drop_dead(bucket);
      if (out[j + 1].size() > kBucketLimit) return std::nullopt;
    }
    // Links across neighbouring buckets: p (one literal more than q at column k) and q
    // become p with that literal complemented and the link of p-without-k with q.
    bool changed = false;
    for (std::size_t i = 1; i < length; ++i) {
      for (Cube& p : out[i - 1]) {
        for (Cube& q : out[i]) {
          if (q.dead || !dashes_within(p.text, q.text)) continue;
          std::size_t k = 0;
          while (k < length && !(is_literal(p.text[k]) && q.text[k] == '-')) ++k;
          if (k == length) continue;
          std::string free_k = p.text;
          free_k[k] = '-';
          const std::vector<std::string> made = exor_link(free_k, q.text);
          if (made.empty()) continue;
          for (const std::string& m : made) out[i + 1].push_back(Cube{m});
          q.dead = true;
          p.text[k] = ComplementChar(p.text[k]);
          changed = true;
        }
      }
      drop_dead(out[i]);
    }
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

namespace group_detail {

inline bool is_literal(char c) { return c == '0' || c == '1'; }

inline int literal_count(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), is_literal));
}

// The candidate of a group: '-' except the complements of the distinguishing literals
// (q's literal at u, each p's literal at its v); none when they conflict.
inline std::optional<std::string> group_candidate(const std::vector<Cover*>& ps, const Cover& q, int u,
                                                  const std::vector<int>& vs) {
  std::string candidate(q.text.size(), '-');
  const auto put = [&](int column, char literal) {
    char& at = candidate[static_cast<std::size_t>(column)];
    const char value = ComplementChar(literal);
    if (at != '-' && at != value) return false;
    at = value;
    return true;
  };
  if (!put(u, q.text[static_cast<std::size_t>(u)])) return std::nullopt;
  for (std::size_t i = 0; i < ps.size(); ++i) {
    if (!put(vs[i], ps[i]->text[static_cast<std::size_t>(vs[i])])) return std::nullopt;
  }
  return candidate;
}

inline bool holds_only(const CoverSet& set, const std::string& candidate) {
  return set.size() == 1 && set.front().text == candidate;
}

}  // namespace group_detail

inline bool GroupPairs(CoverSet& set, const Equation* preferred_in1, CubeGroup& best) {
  if (set.empty()) return false;
  best.cubes.clear();
  best.candidate.assign(set.front().text.size(), '-');
  bool found = false;
  for (auto q = set.begin(); q != set.end(); ++q) {
    std::vector<Cover*> ps;
    std::vector<int> vs;
    int u = -1;
    for (auto p = std::next(q); p != set.end(); ++p) {
      const auto [where_q_literal, where_q_dash] = TwoDashDifference(*q, *p);
      if (where_q_literal < 0 || where_q_dash < 0) continue;
      if (u >= 0 && where_q_literal != u) continue;
      u = where_q_literal;
      ps.push_back(&*p);
      vs.push_back(where_q_dash);
    }
    if (ps.empty()) continue;
    // EvaluateGroup.
    const std::optional<std::string> candidate = group_detail::group_candidate(ps, *q, u, vs);
    if (!candidate) continue;
    const bool preferred =
        preferred_in1 != nullptr && (group_detail::holds_only(preferred_in1->on, *candidate) ||
                                     group_detail::holds_only(preferred_in1->off, *candidate));
    if (preferred_in1 == nullptr || preferred ||
        group_detail::literal_count(*candidate) > group_detail::literal_count(best.candidate)) {
      best.cubes = ps;
      best.cubes.push_back(&*q);
      best.candidate = *candidate;
      found = true;
    }
  }
  return found;
}

inline int XorCost(const std::vector<std::string>& cubes, int count) {
  CoverSet set = MakeCoverSet(cubes);
  for (;;) {
    CubeGroup group;
    if (!pairwise::GroupPairs(set, nullptr, group)) return static_cast<int>(set.size()) + count;
    for (Cover* cube : group.cubes) {
      for (std::size_t i = 0; i < group.candidate.size(); ++i)
        if (group_detail::is_literal(group.candidate[i])) cube->text[i] = '-';
    }
    const std::unordered_set<const Cover*> members(group.cubes.begin(), group.cubes.end());
    for (Cover& cube : set) cube.text += members.contains(&cube) ? '1' : '-';
    std::unordered_set<std::string> seen;
    for (auto it = set.begin(); it != set.end();)
      it = seen.insert(it->text).second ? std::next(it) : set.erase(it);
    ++count;
  }
}

}  // namespace drom::small::pairwise
