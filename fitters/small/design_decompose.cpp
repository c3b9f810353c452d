// Rebuilding wide equations through new nodes (the last-resort passes of a run, see
// fitter_passes.cpp; in every pass, before the other steps, an equation with more inputs
// than a truth table takes and more product terms than the whole device holds, such as a
// magnitude comparator of twelve bits or more, and the nodes made for it). A main equation with more product terms than a macrocell holds is
// written as g(h, F) when its truth table allows it (decompose.hpp): h becomes a buried
// node, or the node made earlier for the same function or its complement (the carry into
// a bit of an adder serves the sum and the next carry), and the equation keeps the few
// terms of g. A new node that is itself too wide is treated the same way, so a ripple
// chain is taken apart one bit at a time. Bounded: every equation is tried once and at
// most one node per macrocell of the device is made.
//
// A combinational signal given as two XOR halves too wide for the macrocell's XOR gate (a
// parity compiled with XOR columns: X1 the parity of some inputs, X2 of the others) is
// treated as one function: X1 XOR X2 as a sum of products, rebuilt the same way when its
// truth table allows it; the signal then has that main equation instead of the halves.
#include <algorithm>
#include <memory>
#include <optional>

#include "fitters/small/cell.hpp"
#include "fitters/small/cube_term.hpp"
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

// Both XOR halves of a combinational signal, more terms than the XOR gate takes (one for
// X1, the macrocell's others for X2), each with its ON and OFF sets.
bool wide_halves(const Cluster& c) {
  if (c.IsFoldback() || c.main != nullptr || !c.IsCombinational() || !c.HasBothHalves()) return false;
  const Equation& a = *c.x1;
  const Equation& b = *c.x2;
  if (a.polarity != b.polarity || a.IsConstant('-') || b.IsConstant('-')) return false;
  if (a.on.empty() || a.off.empty() || b.on.empty() || b.off.empty()) return false;
  const std::size_t x1 = a.ImplementedSet().size();
  return x1 > 1 || x1 + b.ImplementedSet().size() > static_cast<std::size_t>(Cell::kTerms);
}

std::vector<std::string> widened(std::vector<std::string> cubes, int n) {
  for (std::string& cube : cubes) cube.append(static_cast<std::size_t>(n), '-');
  return cubes;
}

// More inputs than a truth table takes and more product terms than the whole device holds:
// no step but the rebuilding can fit it, and the steps before take long over so many terms.
bool past_device(const Cluster& c) {
  return static_cast<int>(c.main->ImplementedSet().size()) > kMacrocellCount * Cell::kTerms &&
         support_size(*c.main) > kDecomposeMaxSupport;
}

}  // namespace

int Design::DecomposeWideEquations(Log& log, bool past_device_only) {
  std::vector<const Equation*> tried;
  std::vector<KnownNode> known;
  std::vector<const Cluster*> made_here;  // the nodes made by this call
  int made = 0;
  while (made < kMacrocellCount) {
    // The untried wide equation (or pair of XOR halves, tried by its X1) with the most
    // inputs.
    Equation* e = nullptr;
    Cluster* halves = nullptr;
    int most = 0;
    for (Cluster* c : logic) {
      const bool split = !past_device_only && wide_halves(*c);
      Equation* key = split ? c->x1.get() : c->main.get();
      if ((!split && !wide(*c)) || std::find(tried.begin(), tried.end(), key) != tried.end()) continue;
      if (past_device_only && !past_device(*c) &&
          std::find(made_here.begin(), made_here.end(), c) == made_here.end())
        continue;
      const int n = split ? support_size(*c->x1) + support_size(*c->x2) : support_size(*c->main);
      if (n > most) e = key, halves = split ? c : nullptr, most = n;
    }
    if (e == nullptr) break;
    tried.push_back(e);
    std::vector<std::string> on, off;
    if (halves != nullptr) {
      if (!JoinedHalves(*halves->x1, *halves->x2, on, off)) continue;
    } else {
      on = CoverTexts(e->on);
      off = CoverTexts(e->off);
    }
    std::vector<std::string> keys;
    for (const KnownNode& k : known) keys.push_back(k.key);
    // A chain begun on an equation past the device stays on its covers: they shrink with
    // every node, where a truth table of twenty inputs costs more than the whole chain.
    std::optional<Decomposition> d =
        past_device_only ? DecomposeByCovers(on, off) : DecomposeFunction(on, off, keys);
    if (!d) continue;
    const auto same = std::find_if(known.begin(), known.end(), [&](const KnownNode& k) {
      return k.key == d->h_key || k.key == d->h_complement_key;
    });
    const int h_terms = same != known.end() ? 0 : static_cast<int>(std::min(d->h_on.size(), d->h_off.size()));
    // Halves are measured by the sum of products they stand for, as a main equation is.
    const std::size_t terms =
        halves != nullptr ? std::min(on.size(), off.size()) : e->ImplementedSet().size();
    if (h_terms + GTerms(*d) >= static_cast<int>(terms)) continue;
    if (halves != nullptr) {
      halves->main = std::make_unique<Equation>(*halves->x1, 0);
      halves->x1.reset();
      halves->x2.reset();
      // The halves are gone: the signal is marked tried by its new main equation (a later
      // equation may take the freed X1's address).
      e = halves->main.get();
      tried.back() = e;
    }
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
      // On a chain past the device, and for an h of more ON cubes than are minimized
      // two-level (the fit's trial of rebuilt equations meets the same chains), h's OFF
      // cubes are taken as the covers gave them: the complement of thousands of ON cubes,
      // minimized, would cost more than the whole chain.
      const bool off_as_found =
          past_device_only || (d->from_covers && d->h_on.size() > kMinimizeMaxTerms);
      column = MakeNode(cubes, e->name, 0, false, log, off_as_found ? &d->h_off : nullptr);
      if (column < 0) continue;
      Equation& node = *columns[static_cast<std::size_t>(column)].cluster->main;
      if (d->h_off.size() < node.off.size()) node.off = MakeCoverSet(widened(d->h_off, 1));
      known.push_back(KnownNode{d->h_key, column});
      made_here.push_back(columns[static_cast<std::size_t>(column)].cluster);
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
