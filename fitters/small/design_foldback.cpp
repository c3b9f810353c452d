// Shared foldback expanders. A foldback expander is a node whose single product term the
// device feeds back inverted, so it computes a sum of literals. A group of cubes that
// differ only in such literals (C·a, C·b, ...) becomes the one cube C·x with the expander
// x = a + b + ...; the equation saves all but one of the group's product terms.
#include <algorithm>
#include <map>
#include <set>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/name_table.hpp"
#include "fitters/small/text_helpers.hpp"

namespace drom::small {
namespace {

constexpr int kRoundsForDevice = 6 * kMacrocellCount * 5;  // six times the device's product terms

bool foldback_wanted(const FitterSettings& s) {
  return s.foldback_logic.value == 1 || s.foldback_logic.names;
}

// Macrocells left per block after the expanders of the list and the signals that fill
// a macrocell of their own.
int foldback_budget(const std::vector<Cluster*>& list, const Design& design, int mode) {
  if (list.empty()) return 0;
  int left[3] = {0, kMacrocellsPerLab, kMacrocellsPerLab};
  std::vector<std::pair<std::string, int>> groups;  // partner name, expanders
  for (const Cluster* s : list) {
    if (s->partner.empty()) continue;
    if (s->expander_column != -1) {
      auto at = std::find_if(groups.begin(), groups.end(),
                             [&](const auto& g) { return StrCaseCmp(g.first, s->partner) == 0; });
      if (at == groups.end()) {
        groups.emplace_back(s->partner, 1);
      } else {
        ++at->second;
      }
    } else if (s->PtNeed(design) == 5) {
      const int lab = s->LabOfSignal(design);
      if (lab != 0) --left[lab];
    }
  }
  for (const auto& [partner, size] : groups) {
    const Cluster* owner = design.FindByName(partner);
    const bool listed = owner != nullptr && std::find(list.begin(), list.end(), owner) != list.end();
    int lab = listed ? owner->LabOfSignal(design) : 0;
    if (lab == 0) lab = left[1] > left[2] ? 1 : 2;
    left[lab] -= size + 1;
  }
  switch (mode) {
    case 1:
      return left[1];
    case 2:
      return left[2];
    default:
      return std::max(left[1], left[2]);
  }
}

// A foldback node of the design whose only OFF cube is the candidate, in the block.
Cluster* existing_expander(const Design& design, const std::string& candidate, int lab) {
  for (const auto& c : design.clusters) {
    if (c->expander_column == -1 || c->main == nullptr || c->main->off.size() != 1) continue;
    if (c->main->off.front().text == candidate && c->LabOfSignal(design) == lab) return c.get();
  }
  return nullptr;
}

}  // namespace

int Cluster::LabOfSignal(const Design& design) const {
  if (number != 0) {
    const PinNode at = design.geometry->Decode(number);
    return at.kind < 0 ? 0 : LabOfMacrocell(at.macrocell);
  }
  if (!IsFoldback()) return 0;
  const Cluster* partner_signal = partner.empty() ? nullptr : design.FindByName(partner);
  if (partner_signal != nullptr && partner_signal != this && partner_signal->number != 0)
    return partner_signal->LabOfSignal(design);
  if (!sharers.empty() && sharers.front() != this && sharers.front()->number != 0)
    return sharers.front()->LabOfSignal(design);
  return 0;
}

int Design::FreeMacrocells(int mode) const { return foldback_budget(logic, *this, mode); }

Cluster* Cluster::FoldbackSplit(Design& design, Cluster* preferred, const FitterSettings& settings,
                                Log& log) {
  if (settings.foldback_logic.value != 1 || PtNeed(design) <= 5) return nullptr;
  if (FindName(name, settings.cascade_logic.names ? &*settings.cascade_logic.names : nullptr) >= 0)
    return nullptr;
  Equation* e = x2 != nullptr ? x2.get() : main.get();
  if (e == nullptr || !foldback_wanted(settings)) return nullptr;
  const int lab = LabOfSignal(design);
  if (design.FreeMacrocells(lab) <= 0) return nullptr;
  CubeGroup group;
  if (!e->GroupPairs(preferred != nullptr ? preferred->main.get() : nullptr, group)) return nullptr;
  const std::string common = [&] {
    std::string text = group.cubes.front()->text;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (group.candidate[i] != '-') text[i] = '-';
    return text;
  }();
  CoverSet& set = e->ImplementedSet();
  const bool was_off = &set == &e->off;
  std::vector<std::string> members;
  for (const Cover* c : group.cubes) members.push_back(c->text);
  Cluster* node = existing_expander(design, group.candidate, lab);
  int column = node != nullptr ? node->expander_column : -1;
  if (node == nullptr) {
    std::vector<std::string> cubes = {group.candidate};
    column = design.MakeNode(cubes, name, 1, true, log);
    node = design.columns[static_cast<std::size_t>(column)].cluster;
    for (std::string& m : members) m += '-';
  }
  // The group's cubes become the common part with the expander's literal.
  CoverSet& target = was_off ? e->off : e->on;
  for (const std::string& m : members) {
    const auto at = std::find_if(target.begin(), target.end(), [&](const Cover& c) { return c.text == m; });
    if (at != target.end()) target.erase(at);
  }
  std::string factored = common + (static_cast<int>(common.size()) < design.ColumnCount() ? "-" : "");
  factored[static_cast<std::size_t>(column)] = '1';
  target.emplace_back(factored);
  e->input_use.clear();
  return node;
}

int Design::FoldbackLogic(const FitterSettings& settings, Log& log) {
  if (settings.foldback_logic.value != 1) return 0;
  // Every split takes at least one product term from the design, so the terms bound the
  // rounds; the bound keeps a fault from looping for ever.
  int terms = 0;
  for (const auto& c : clusters)
    for (const Equation* e : std::as_const(*c).Slots())
      if (e != nullptr) terms += static_cast<int>(e->on.size() + e->off.size());
  const int bound = static_cast<int>(clusters.size()) + terms + 1;
  Cluster* previous = nullptr;
  // A signal that yields no expander yields none later either: a split changes only the
  // equation of the signal it splits, and the macrocells left only shrink.
  std::set<const Cluster*> settled;
  // Each round takes at least one product term off the design, and each costs a search
  // of the pairs of one equation. A design still factoring after six times as many rounds as
  // the device has product terms began far beyond the device (an eight-bit adder written
  // as two-level logic takes thousands): the pass ends there instead of running for
  // minutes towards a design that cannot fit.
  const int rounds = std::min(bound, kRoundsForDevice);
  for (int round = 0; round < rounds; ++round) {
    Cluster* made = nullptr;
    const std::vector<Cluster*> in_order = logic;
    for (Cluster* c : in_order) {
      if (settled.contains(c)) continue;
      if ((made = c->FoldbackSplit(*this, previous, settings, log)) != nullptr) break;
      settled.insert(c);
    }
    if (made == nullptr) return 0;
    previous = made;
  }
  if (rounds < bound) {
    log.log_printf(channel::kReport,
                   "Foldback logic stopped after %d rounds: too many product terms for the device\n", rounds);
    return 1;
  }
  log.log_printf(channel::kStderr | channel::kReport,
                 "*** INTERNAL ERROR, foldback logic did not settle after %d rounds\n", bound);
  return 1;
}

}  // namespace drom::small
