// Logic steps on nodes: complements of listed expanders and of nodes marked '-', and the
// substitution of combinational nodes into the signals that use them when that does not
// cost macrocells (each macrocell holds five product terms).
#include <algorithm>
#include <sstream>
#include <utility>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/name_table.hpp"

namespace drom::small {
namespace {

// Rewrites node equations in place and folds nodes into their users. CollapseNodes drives the
// folding: in each round it walks the columns, asks CollapseGain about each eligible node, has
// CollapseInto substitute the first one accepted into the other logic clusters, and then removes
// it from the design. CollapseGain only estimates, working on copies, while CollapseInto changes
// the real equations. ApplyExpanders and ApplyInversions are separate steps that complement nodes
// by exchanging their ON and OFF sets.
const NameTable* names_of(const SwitchList& list) { return list.names ? &*list.names : nullptr; }

// A node named in one of these three lists is never picked for collapsing, however much it would
// save.
bool in_lists(const Cluster& c, const FitterSettings& s) {
  return FindName(c.name, names_of(s.soft_buffer)) >= 0 ||
         FindName(c.name, names_of(s.foldback_logic)) >= 0 ||
         FindName(c.name, s.expander ? &*s.expander : nullptr) >= 0;
}

// Macrocells of five product terms for n terms.
int weight(int n) { return (n - 1) / 5 + 1; }

}  // namespace

// The set exchange, the polarity and the inverted flag change together, so the equation and its
// recorded sense stay in step. The flag is flipped rather than set, so a second complement cancels
// the first.
void Cluster::ApplyInversion() {
  if (!IsNode() || main == nullptr || main->polarity != 1) return;
  inverted = inverted == 1 ? 0 : 1;
  main->SwapSets();
  main->TogglePolarity();
}

// Returns 1 if the node should be folded into its users, 0 if not. It compares the macrocells of
// the users before and after; the node's own macrocell is in neither sum.
int Cluster::CollapseGain(const Design& design, const std::vector<Cluster*>& users, int threshold,
                          Log& log) const {
  // A node that is just one literal is accepted without weighing, since putting one literal in
  // place of another adds no cubes.
  if (main != nullptr && main->SingleLiteralSignal(design, INT_MAX) != nullptr) return 1;
  const int own = design.FindColumn(*this);
  if (main == nullptr || HasBothHalves() || own < 0 || ColumnValue(own) != '-') return 0;
  const int x_on = static_cast<int>(main->on.size());
  const int x_off = static_cast<int>(main->off.size());
  int old_weight = 0, new_weight = 0;
  for (const Cluster* s : users) {
    if (s == this) continue;
    if (std::find(s->sharers.begin(), s->sharers.end(), this) != s->sharers.end()) return 0;
    if (std::find(sharers.begin(), sharers.end(), s) != sharers.end() && s->main != nullptr &&
        s->main->IsXorPair(0))
      return 0;
    const Equation* taken = s->x2 != nullptr ? s->x2.get() : s->main.get();
    int old_terms = 0, new_terms = 0;
    if (taken != nullptr) {
      // The substitution is tried on a copy with a log of its own, so neither the user's equation
      // nor the real log changes if the node is refused.
      Equation copy(*taken, taken->x_part);
      std::ostringstream quiet_out, quiet_err;
      Log quiet(quiet_out, quiet_err);
      (void)copy.CollapseNode(*this, design, quiet);
      old_terms = s->x2 != nullptr ? static_cast<int>(taken->on.size()) : taken->CubeCount(2);
      new_terms = s->x2 != nullptr ? static_cast<int>(copy.on.size()) : copy.CubeCount(2);
    }
    int sum = 0;
    bool has_control = false;
    const Equation* controls[] = {s->clock.get(), s->clock_enable.get(), s->preset.get(), s->reset.get(),
                                  s->output_enable.get()};
    for (const Equation* e : controls) {
      if (e == nullptr) continue;
      has_control = true;
      const int p = CountColumn(e->on, own, '1');
      const int q = CountColumn(e->on, own, '0');
      if (p == 0 && q == 0) continue;
      // Each cube with X true becomes x_on cubes and each with X complemented becomes x_off. A
      // control of 3 cubes, one of them using X true with x_on = 4, counts 1 * (4 - 1) + 3 = 6.
      sum += q * (x_off - 1) + p * (x_on - 1) + static_cast<int>(e->on.size());
      if (e == s->preset.get()) continue;
      // A control that needs X (or its complement) where X has no such terms cannot take it.
      if ((p > 0 && x_on == 0) || (p == 0 && x_off == 0)) return 0;
    }
    if (s->x2 != nullptr && !has_control) ++old_terms, ++new_terms;
    // Weights round up for each user separately: 5 terms cost one macrocell and 6 cost two. Zero
    // terms also cost one, because (0 - 1) / 5 is 0 in integer division.
    old_weight += weight(old_terms + sum);
    new_weight += weight(new_terms + sum);
  }
  // With an old weight of 4, threshold 1 accepts a new weight up to 5, while threshold -1 accepts
  // 3 at most.
  if (old_weight + threshold < new_weight) return 0;
  log.log_printf(channel::kDebugOnly | channel::kReport, "%s collapsed, old_weight = %d, new_weight = %d\n",
                 name.c_str(), old_weight, new_weight);
  return 1;
}

// Stops at the first equation that fails and returns 1; the equations handled before it keep their
// new cubes.
int Cluster::CollapseInto(const Design& design, const Cluster& node, Log& log) {
  if (&node == this) return 0;
  for (Equation* e : {x1.get(), x2.get(), main.get(), clock.get(), clock_enable.get(), preset.get(),
                      reset.get(), output_enable.get()}) {
    if (e != nullptr && e->CollapseNode(node, design, log) != 0) return 1;
  }
  return 0;
}

// There is no polarity test here as in ApplyInversion, so a second call would swap the sets back
// and clear the flag again.
void Design::ApplyExpanders(const FitterSettings& settings) {
  if (!settings.expander || CountNames(&*settings.expander) == 0) return;
  for (Cluster* c : logic)
    if (c->IsNode() && c->main != nullptr && FindName(c->name, &*settings.expander) >= 0) {
      c->main->SwapSets();
      c->expander_complemented = !c->expander_complemented;
    }
}

void Design::ApplyInversions() {
  for (Cluster* c : logic) c->ApplyInversion();
}

// Returns 0 when no further node is worth folding or soft buffers are switched on for the whole
// design, and 1 on failure. Sub-pass 3 is stricter and demands a real saving among the users.
int Design::CollapseNodes(int sub_pass, const FitterSettings& settings, Log& log) {
  if (settings.soft_buffer.value == 1) return 0;
  log.write(channel::kReport, "\n");
  const int threshold = sub_pass == 3 ? -1 : 1;
  // Every collapse removes a node, so the step ends after at most one round per cluster;
  // the bound keeps a fault from looping for ever.
  int terms = 0;
  for (const auto& c : clusters)
    for (const Equation* e : std::as_const(*c).Slots())
      if (e != nullptr) terms += static_cast<int>(e->on.size() + e->off.size());
  const int bound = static_cast<int>(clusters.size()) + terms + 1;
  for (int round = 0; round < bound; ++round) {
    Cluster* x = nullptr;
    for (const ClusterInputInfo& column : columns) {
      Cluster* c = column.cluster;
      if (c == nullptr || !c->IsNode() || !c->IsCombinational() || in_lists(*c, settings)) continue;
      // The walk stops at the first node accepted and starts afresh next round, because a removal
      // erases entries of columns and the substitutions change the term counts of other nodes.
      if (c->CollapseGain(*this, logic, threshold, log) == 1) {
        x = c;
        break;
      }
    }
    if (x == nullptr) return 0;
    log.log_printf(channel::kReport, "*** %s is collapsed ***\n", x->name.c_str());
    // Every user must be rewritten before the removal: RemoveCluster deletes the node's column
    // from all equations and destroys the cluster, so x must not be used after it.
    for (Cluster* c : logic)
      if (c != x && c->CollapseInto(*this, *x, log) != 0) return 1;
    RemoveCluster(*x);
  }
  log.log_printf(channel::kStderr | channel::kReport,
                 "*** INTERNAL ERROR, collapsing nodes did not settle after %d rounds\n", bound);
  return 1;
}

}  // namespace drom::small
