// Foldback expanders read in the polarity the device does not feed back. The device feeds
// an expander's single product term back inverted: an expander implemented in its ON set
// (term P, value P) gives !P, one implemented in its OFF set (value !P) gives !P as well.
// A node of the expander list, whose sets are exchanged while it is placed, turns both round.
// A literal asking for P instead is replaced by the term P itself, after the placer has
// settled which signals are expanders (CheckEquations).
#include <algorithm>

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

// The foldback signal at a column read in the wrong polarity by the literal c, or none.
const Cluster* wrong_expander(const Design& design, std::size_t column, char c) {
  const Cluster* f = column < design.columns.size() ? design.columns[column].cluster : nullptr;
  if (f == nullptr || !f->IsFoldback() || (c != '0' && c != '1')) return nullptr;
  // A node of the expander list holds its complement while it is placed (its sets are
  // exchanged), so its feedback is the column's own value where another's is the
  // complement.
  const bool inverted = (f->ImplementedSet() == implemented::kOff) != f->expander_complemented;
  return (c == '1') != inverted ? f : nullptr;
}

// Intersects `term` into `cube` at its '-' positions; false when they contradict (the
// product is empty).
bool merge(std::string& cube, const std::string& term) {
  for (std::size_t i = 0; i < term.size() && i < cube.size(); ++i) {
    if (term[i] == '-') continue;
    if (cube[i] == '-') {
      cube[i] = term[i];
    } else if (cube[i] != term[i]) {
      return false;
    }
  }
  return true;
}

class Expander {
 public:
  Expander(const Design& design, const std::string& user, Log& log) : design_(design), user_(user), log_(log) {}

  // The single term of the expander at the column, its own wrongly read expanders
  // expanded in turn. False when an expander has no single term (or the chain does not
  // end within the design's clusters); `empty` when the term contradicts itself.
  bool ExpandTerm(std::size_t column, std::string& term, bool& empty, int depth = 0) {
    const Cluster* f = design_.columns[column].cluster;
    if (depth > static_cast<int>(design_.clusters.size()) || f->main == nullptr) return false;
    const CoverSet& set = f->ImplementedSet() == implemented::kOff ? f->main->off : f->main->on;
    if (set.size() != 1) return false;
    term = set.front().text;
    for (std::size_t j = 0; j < term.size(); ++j) {
      const Cluster* g = wrong_expander(design_, j, term[j]);
      if (g == nullptr || g == f) continue;
      std::string inner;
      if (!ExpandTerm(j, inner, empty, depth + 1)) return false;
      term[j] = '-';
      if (!merge(term, inner)) empty = true;
      log_.log_printf(channel::kReport, "Foldback logic expander %s collapsed in %s\n", g->name.c_str(),
                      user_.c_str());
    }
    return true;
  }

 private:
  const Design& design_;
  const std::string& user_;
  Log& log_;
};

}  // namespace

int Cluster::ReplaceInvertedExpanders(const Design& design, Equation& e, Log& log) const {
  CoverSet* set = nullptr;
  if (e.IsControl()) {
    set = !e.on.empty() ? &e.on : &e.ImplementedSet();
  } else if (e.x_part != 0 || &e != main.get()) {
    set = &e.ImplementedSet();
  } else {
    set = ImplementedSet() == implemented::kOff ? &e.off : &e.on;
  }
  Expander expander(design, name, log);
  int result = 0;
  CoverSet kept;
  for (Cover& cube : *set) {
    bool empty = false;
    for (std::size_t j = 0; j < cube.text.size(); ++j) {
      const Cluster* f = wrong_expander(design, j, cube.text[j]);
      if (f == nullptr || f == this) continue;
      std::string term;
      if (!expander.ExpandTerm(j, term, empty)) {
        log.log_printf(channel::kReport, "Inverted logic expander %s cannot be replaced by its product term in %s\n",
                       f->name.c_str(), name.c_str());
        result = 1;
        continue;
      }
      cube.text[j] = '-';
      if (!merge(cube.text, term)) empty = true;
      log.log_printf(channel::kReport, "Inverted logic expander %s is replaced by its product term in %s\n",
                     f->name.c_str(), name.c_str());
    }
    // A cube that asks for a literal and its complement is empty: it leaves the sum.
    if (!empty) kept.push_back(cube);
  }
  if (kept.size() != set->size()) *set = std::move(kept);
  e.input_use.clear();
  return result;
}

int Design::CheckEquations(Log& log) {
  const auto check = [&](Cluster& c, const std::array<Equation*, 8>& order) {
    for (Equation* e : order)
      if (e != nullptr && c.ReplaceInvertedExpanders(*this, *e, log) != 0) return 1;
    return 0;
  };
  const auto order_of = [](Cluster& c) {
    return std::array<Equation*, 8>{c.main.get(),  c.x1.get(),    c.x2.get(),     c.clock.get(),
                                    c.clock_enable.get(), c.reset.get(), c.preset.get(), c.output_enable.get()};
  };
  const std::vector<Cluster*> in_order = logic;
  for (Cluster* c : in_order)
    if (check(*c, order_of(*c)) != 0) return 1;
  for (auto& p : split)
    if (check(*p, order_of(*p)) != 0) return 1;
  return 0;
}

}  // namespace drom::small
