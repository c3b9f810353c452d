// Rebuilding wide equations through new nodes (the last-resort passes of a run, see
// fitter_passes.cpp). A main equation with more product terms than a macrocell holds is
// written as g(h, F) when its truth table allows it (decompose.hpp): h becomes a buried
// node, or the node made earlier for the same function or its complement (the carry into
// a bit of an adder serves the sum and the next carry), and the equation keeps the few
// terms of g. A new node that is itself too wide is treated the same way, so a ripple
// chain is taken apart one bit at a time. Bounded: every equation is tried once and at
// most one node per macrocell of the device is made.
#include <algorithm>

#include "fitters/small/cell.hpp"
#include "fitters/small/decompose.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

struct KnownNode {
  std::string key;
  int column = 0;
};

int support_size(const Equation& e) {
  std::vector<int> flags;
  for (const CoverSet* set : {&e.on, &e.off})
    for (const Cover& c : *set) MarkColumns(c, flags);
  return static_cast<int>(std::count(flags.begin(), flags.end(), 1));
}

// Too many product terms for one macrocell.
bool wide(const Cluster& c) {
  return !c.IsFoldback() && c.main != nullptr && !c.main->IsConstant('-') && c.x1 == nullptr &&
         static_cast<int>(c.main->ImplementedSet().size()) > Cell::kTerms;
}

std::vector<std::string> widened(std::vector<std::string> cubes, int n) {
  for (std::string& cube : cubes) cube.append(static_cast<std::size_t>(n), '-');
  return cubes;
}

}  // namespace

int Design::DecomposeWideEquations(Log& log) {
  std::vector<const Equation*> tried;
  std::vector<KnownNode> known;
  int made = 0;
  while (made < kMacrocellCount) {
    // The untried wide equation with the most inputs.
    Equation* e = nullptr;
    int most = 0;
    for (Cluster* c : logic) {
      if (!wide(*c) || std::find(tried.begin(), tried.end(), c->main.get()) != tried.end()) continue;
      const int n = support_size(*c->main);
      if (n > most) e = c->main.get(), most = n;
    }
    if (e == nullptr) break;
    tried.push_back(e);
    std::vector<std::string> keys;
    for (const KnownNode& k : known) keys.push_back(k.key);
    std::optional<Decomposition> d = DecomposeFunction(CoverTexts(e->on), CoverTexts(e->off), keys);
    if (!d) continue;
    const auto same = std::find_if(known.begin(), known.end(), [&](const KnownNode& k) {
      return k.key == d->h_key || k.key == d->h_complement_key;
    });
    const int h_terms = same != known.end() ? 0 : static_cast<int>(std::min(d->h_on.size(), d->h_off.size()));
    if (h_terms + GTerms(*d) >= static_cast<int>(e->ImplementedSet().size())) continue;
    int column = 0;
    if (same != known.end()) {
      column = same->column;
      // g reads the node in the polarity the node has: a complement swaps g's halves.
      if (same->key != d->h_key) {
        const std::size_t half = d->g_table.size() / 2;
        for (std::size_t r = 0; r < half; ++r) {
          const bool low = d->g_table[r];
          d->g_table[r] = d->g_table[half + r];
          d->g_table[half + r] = low;
        }
      }
    } else {
      std::vector<std::string> cubes = d->h_on;
      column = MakeNode(cubes, e->name, 0, false, log);
      if (column < 0) continue;
      Equation& node = *columns[static_cast<std::size_t>(column)].cluster->main;
      if (d->h_off.size() < node.off.size()) node.off = MakeCoverSet(widened(d->h_off, 1));
      known.push_back(KnownNode{d->h_key, column});
      ++made;
    }
    const Cluster* h = columns[static_cast<std::size_t>(column)].cluster;
    e->on = MakeCoverSet(GCubes(*d, ColumnCount(), column, '1'));
    e->off = MakeCoverSet(GCubes(*d, ColumnCount(), column, '0'));
    e->input_use.clear();
    log.log_printf(channel::kReport, "Equation %s is rebuilt through node %s\n", e->name.c_str(),
                   h->name.c_str());
  }
  return made;
}

}  // namespace drom::small
