// The partial signals of a cascade chain and the block questions the placer asks: a
// cascaded signal is spread over neighbouring macrocells, each holding a share of its
// terms; the one at the target macrocell also carries the signal's controls (and X1).
#include <algorithm>

#include "fitters/small/cell.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/text_helpers.hpp"

namespace drom::small {
namespace {

bool listed(const std::vector<Cluster*>& list, const Cluster* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

std::unique_ptr<Equation> copy_for(const Equation* source, Cluster& owner, int x_part) {
  if (source == nullptr) return nullptr;
  auto copy = std::make_unique<Equation>(*source, x_part);
  copy->owner = &owner;
  return copy;
}

}  // namespace

Cluster* Design::MakeCascadeCluster(const Cluster& signal, const std::vector<std::string>& terms,
                                    bool with_control) {
  if (terms.empty()) return nullptr;
  std::unique_ptr<Cluster> partial;
  if (with_control) {
    partial = std::make_unique<Cluster>(signal);  // every slot empty
    partial->clock = copy_for(signal.clock.get(), *partial, 0);
    partial->clock_enable = copy_for(signal.clock_enable.get(), *partial, 0);
    partial->reset = copy_for(signal.reset.get(), *partial, 0);
    partial->preset = copy_for(signal.preset.get(), *partial, 0);
    partial->output_enable = copy_for(signal.output_enable.get(), *partial, 0);
  } else {
    partial = std::make_unique<Cluster>(signal.name, reg::kCom, 0, 0, 1);
  }
  // At the target an XOR signal keeps its X1 (PT1) and the share becomes X2.
  const bool halves = with_control && signal.HasBothHalves();
  auto share = std::make_unique<Equation>(partial.get());
  share->x_part = halves ? 2 : 0;
  const Equation* like = halves ? signal.x2.get() : signal.main.get();
  share->extension = like != nullptr ? like->extension : ext::kNone;
  const bool off = signal.ImplementedSet() == implemented::kOff;
  for (const std::string& t : terms) (off ? share->off : share->on).emplace_back(t);
  if (halves) {
    partial->x1 = copy_for(signal.x1.get(), *partial, 1);
    partial->x2 = std::move(share);
  } else {
    partial->main = std::move(share);
  }
  split.push_back(std::move(partial));
  return split.back().get();
}

bool Design::EndsCascade(const Cluster& signal) const {
  if (listed(cascade, &signal)) return true;
  // The target's share is a copy of the signal (its chain's target with it); the shares
  // of the macrocells below are new nodes without one.
  const bool share = signal.cascade_mc != 0 &&
                     std::any_of(split.begin(), split.end(), [&](const auto& p) { return p.get() == &signal; });
  return share && std::any_of(cascade.begin(), cascade.end(), [&](const Cluster* c) { return c->name == signal.name; });
}

bool Design::FitsInOneLab(const std::vector<Cluster*>& list) const {
  // The unplaced expanders of the listed signals go into their block as well.
  std::vector<const Cluster*> group(list.begin(), list.end());
  for (const Cluster* c : logic) {
    if (listed(list, c) || c->number != 0 || !c->IsFoldback()) continue;
    const bool partner_listed = std::any_of(list.begin(), list.end(), [&](const Cluster* l) {
      return !c->partner.empty() && StrCaseCmp(l->name, c->partner) == 0;
    });
    const bool sharer_listed =
        std::any_of(c->sharers.begin(), c->sharers.end(), [&](const Cluster* s) { return listed(list, s); });
    if (partner_listed || sharer_listed) group.push_back(c);
  }
  int macrocells = 0;
  int lab = 0;
  for (const Cluster* c : group) {
    macrocells += c->PtNeed(*this) / Cell::kTerms + 1;
    if (c->number == 0) continue;
    const int at = c->LabOfSignal(*this);
    if (at == 0 || (lab != 0 && at != lab)) return false;
    lab = at;
  }
  return macrocells <= kMacrocellsPerLab;
}

bool Cluster::IsExpanderCandidate(const Design& design) const {
  if (!IsNode() || !IsCombinational() || main == nullptr || MainTerms('-') != 1) return false;
  return sharers.empty() || design.FitsInOneLab(sharers);
}

}  // namespace drom::small
