// The XOR split of an equation and the cube groups that one shared expander can factor.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

#include "fitters/small/cluster.hpp"
#include "fitters/small/cube_index.hpp"
#include "fitters/small/cube_term.hpp"
#include "fitters/small/equation.hpp"

namespace drom::small {
namespace {

int literal_count(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), is_literal));
}

bool universal(const std::string& text) { return literal_count(text) == 0; }

// The candidate of a group: '-' except the complements of the distinguishing literals
// (q's literal at u, each p's literal at its v); none when they conflict.
std::optional<std::string> group_candidate(const std::vector<Cover*>& ps, const Cover& q, int u,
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

bool holds_only(const CoverSet& set, const std::string& candidate) {
  return set.size() == 1 && set.front().text == candidate;
}

}  // namespace

int XorPattern(const Cover& a, const Cover& b) {
  if (a.text.size() != b.text.size()) return -1;
  int zeros = 0;
  int ones = 0;
  for (std::size_t i = 0; i < a.text.size(); ++i) {
    const char x = a.text[i];
    const char y = b.text[i];
    if ((x == '-') != (y == '-')) return -1;
    if (x == '-') continue;
    if (x == y) return -1;
    (x == '0' ? zeros : ones)++;
  }
  if ((zeros == 2 && ones == 0) || (zeros == 0 && ones == 2)) return 1;
  if (zeros == 1 && ones == 1) return 2;
  return -1;
}

bool GroupPairs(CoverSet& set, const Equation* preferred_in1, CubeGroup& best) {
  if (set.empty()) return false;
  best.cubes.clear();
  best.candidate.assign(set.front().text.size(), '-');
  // A pair needs each cube to have '-' where the other has a literal, so only the cubes with
  // '-' in a column some cube uses take part (in list order, so the pairs and their order
  // stay those of the whole list): a cover of minterms, a parity's, has none.
  std::vector<int> used(best.candidate.size(), 0);
  for (const Cover& c : set) MarkColumns(c, used);
  std::vector<Cover*> cubes;
  for (Cover& c : set) {
    bool open = false;
    for (std::size_t i = 0; i < c.text.size() && i < used.size() && !open; ++i)
      open = used[i] != 0 && c.text[i] == '-';
    if (open) cubes.push_back(&c);
  }
  // The ps of a q (TwoDashDifference with both columns) are the later cubes that equal q
  // once q's literal at u and their own literal at v are made '-'.
  OneDashIndex index;
  index.Build(cubes, [](const Cover* c) -> std::string_view { return c->text; });
  struct Match {
    std::uint32_t p;
    int u;
    int v;
  };
  std::vector<Match> matches;
  bool found = false;
  for (std::uint32_t qi = 0; qi < cubes.size(); ++qi) {
    const Cover& q = *cubes[qi];
    matches.clear();
    for (std::size_t u = 0; u < q.text.size(); ++u) {
      if (!is_literal(q.text[u])) continue;
      for (const OneDashIndex::Entry& e : index.Find(q.text, u)) {
        if (e.cube <= qi || e.column == u || !SameWithout(q.text, u, cubes[e.cube]->text, e.column)) continue;
        matches.push_back(Match{e.cube, static_cast<int>(u), static_cast<int>(e.column)});
      }
    }
    if (matches.empty()) continue;
    // The first p in list order settles u.
    std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.p < b.p; });
    const int u = matches.front().u;
    std::vector<Cover*> ps;
    std::vector<int> vs;
    for (const Match& m : matches) {
      if (m.u != u) continue;
      ps.push_back(cubes[m.p]);
      vs.push_back(m.v);
    }
    // EvaluateGroup.
    const std::optional<std::string> candidate = group_candidate(ps, q, u, vs);
    if (!candidate) continue;
    const bool preferred = preferred_in1 != nullptr && (holds_only(preferred_in1->on, *candidate) ||
                                                        holds_only(preferred_in1->off, *candidate));
    if (preferred_in1 == nullptr || preferred || literal_count(*candidate) > literal_count(best.candidate)) {
      best.cubes = ps;
      best.cubes.push_back(cubes[qi]);
      best.candidate = *candidate;
      found = true;
    }
  }
  return found;
}

bool Equation::GroupPairs(const Equation* preferred_in1, CubeGroup& best) {
  return drom::small::GroupPairs(ImplementedSet(), preferred_in1, best);
}

int XorCost(const std::vector<std::string>& cubes, int count) {
  CoverSet set = MakeCoverSet(cubes);
  for (;;) {
    CubeGroup group;
    if (!GroupPairs(set, nullptr, group)) return static_cast<int>(set.size()) + count;
    for (Cover* cube : group.cubes) {
      for (std::size_t i = 0; i < group.candidate.size(); ++i)
        if (is_literal(group.candidate[i])) cube->text[i] = '-';
    }
    const std::unordered_set<const Cover*> members(group.cubes.begin(), group.cubes.end());
    for (Cover& cube : set) cube.text += members.contains(&cube) ? '1' : '-';
    std::unordered_set<std::string> seen;
    for (auto it = set.begin(); it != set.end();)
      it = seen.insert(it->text).second ? std::next(it) : set.erase(it);
    ++count;
  }
}

namespace {

// The split of an ON-set F into a product T and the ON-set of R with F = T XOR R (with
// `complement`, !F = T XOR R), when its exclusive sum has fewer than `limit` cubes.
std::optional<XorSplitMemo::Halves> choose_xor_split(const CoverSet& on, int limit, bool foldback_logic,
                                                     bool complement) {
  const std::optional<CubeList> esop = EsopFromCover(CoverTexts(on));
  if (!esop) return std::nullopt;
  std::vector<std::string> cubes = CubeTexts(*esop);
  if (complement) {
    // !F's exclusive sum is F's with the universal cube taken out where F's has it, else
    // with a cube of one literal complemented (x XOR 1 = !x), else with the universal cube
    // added.
    const auto one = std::find_if(cubes.begin(), cubes.end(), universal);
    const auto single =
        std::find_if(cubes.begin(), cubes.end(), [](const std::string& c) { return literal_count(c) == 1; });
    if (one != cubes.end()) {
      cubes.erase(one);
    } else if (single != cubes.end()) {
      char& literal = *std::find_if(single->begin(), single->end(), is_literal);
      literal = literal == '1' ? '0' : '1';
    } else if (!cubes.empty()) {
      cubes.push_back(std::string(cubes.front().size(), '-'));
    }
  }
  if (static_cast<int>(cubes.size()) >= limit) return std::nullopt;

  std::set<int, std::greater<>> dash_values;
  for (const std::string& c : cubes)
    if (!universal(c)) dash_values.insert(DashCount(c));
  if (dash_values.empty()) return std::nullopt;
  const int highest = *dash_values.begin();
  const int second = dash_values.size() > 1 ? *std::next(dash_values.begin()) : highest;

  int best_cost = INT_MAX;
  std::size_t best = 0;
  std::vector<std::string> best_rest;
  for (std::size_t k = 0; k < cubes.size(); ++k) {
    const int dashes = DashCount(cubes[k]);
    if (universal(cubes[k]) || (dashes != highest && dashes != second)) continue;
    std::vector<std::string> others;
    for (std::size_t i = 0; i < cubes.size(); ++i)
      if (i != k) others.push_back(cubes[i]);
    const std::vector<std::string> rest = CubeTexts(Minimize(ParityCover(MakeCubeList(others))));
    const int cost = foldback_logic ? XorCost(rest, 0) : static_cast<int>(rest.size());
    if (cost < best_cost) {
      best_cost = cost;
      best = k;
      best_rest = rest;
    }
  }
  return XorSplitMemo::Halves{cubes[best], std::move(best_rest)};
}

std::string memo_key(const CoverSet& on, int limit, bool foldback_logic, bool complement) {
  std::string key = std::to_string(limit) + (foldback_logic ? " f" : " n") + (complement ? " c" : "");
  for (const Cover& c : on) key += '\n' + c.text;
  return key;
}

}  // namespace

bool Equation::XorSplit(std::unique_ptr<Equation>& x1, std::unique_ptr<Equation>& x2, bool foldback_logic,
                        XorSplitMemo* memo, bool complement) {
  if (on.empty()) return false;
  const int limit = CubeCount(2);
  std::optional<XorSplitMemo::Halves> computed;
  const std::optional<XorSplitMemo::Halves>* halves = &computed;
  if (memo != nullptr) {
    std::string key = memo_key(on, limit, foldback_logic, complement);
    auto found = memo->splits.find(key);
    if (found == memo->splits.end())
      found =
          memo->splits.emplace(std::move(key), choose_xor_split(on, limit, foldback_logic, complement)).first;
    halves = &found->second;
  } else {
    computed = choose_xor_split(on, limit, foldback_logic, complement);
  }
  if (!*halves) return false;
  x1 = std::make_unique<Equation>(name);
  x2 = std::make_unique<Equation>(name);
  for (Equation* part : {x1.get(), x2.get()}) {
    part->owner = owner;
    part->extension = 0;
  }
  x1->x_part = 1;
  x2->x_part = 2;
  x1->on.emplace_back((*halves)->product);
  x2->on = MakeCoverSet((*halves)->rest);
  return true;
}

}  // namespace drom::small
