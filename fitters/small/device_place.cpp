// The placement of the signals without a preassigned number: cascade chains first, then
// one floating signal at a time (pins, buried feedback nodes, foldback expanders), then
// the inputs left over.
#include <algorithm>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/device.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/text_helpers.hpp"
#include "platform/interruption.hpp"

namespace drom::small {
namespace {

void remove(std::vector<Cluster*>& list, const Cluster* s) {
  auto it = std::find(list.begin(), list.end(), s);
  if (it != list.end()) list.erase(it);
}

int lab_of_number(const Design& design, int number) {
  return LabOfMacrocell(design.geometry->Decode(number).macrocell);
}

// Cells of the chosen logic array block (dedicated inputs count as LAB A).
bool in_lab(const Cell& cell, int lab) {
  if (lab == 1) return cell.mc <= kMacrocellsPerLab;
  if (lab == 2) return cell.mc > kMacrocellsPerLab;
  // Both 0 and the -1 of ChooseLab end here, so neither narrows the scan.
  return true;
}

bool is_expander_kind(const Cluster& s, const Design& design) {
  return s.IsFoldback() || s.IsExpanderCandidate(design);
}

}  // namespace

int Device::PlaceFloating(Design& design, const FitterSettings& settings, Log& log) {
  log.write(channel::kReport, "\n\nAttempt to place floating signals ....\n");
  log.write(channel::kReport, "--------------------------------------\n");
  bool failed = false;
  // A copy, so that the scan does not depend on what PlaceCascade does to the design's list.
  const std::vector<Cluster*> chains = design.cascade;
  // The call stands to the left of the || so that the remaining chains are still placed after one
  // has failed.
  for (Cluster* s : chains) failed = PlaceCascade(*s, design, log) != 0 || failed;
  while (Cluster* s = NextFloating(design, log)) {
    platform::poll_interruption();
    if (place_signal(*s, design, settings, log) != 0) {
      log.log_printf(channel::kReport, "*** ERROR, %s could not be placed ***\n", s->name.c_str());
      jammed_signals.push_back(s);
      failed = true;
    }
    // Removed whether placed or not; otherwise NextFloating could offer a jammed signal again and
    // the loop would not end.
    remove(floating_signals, s);
  }
  if (place_inputs(design, log) != 0 || failed) {
    log.write(channel::kReport,
              "*** ERROR, Failed to place floating signals due to limited resource ***\n\n");
    return 1;
  }
  return 0;
}

int Device::place_signal(Cluster& s, Design& design, const FitterSettings& settings, Log& log) {
  if (s.IsPinSignal()) return place_pin(s, design, settings, log);
  if (s.IsFoldback()) return place_expander(s, design, log);
  if (s.IsExpanderCandidate(design)) {
    if (s.partner.empty() && !s.sharers.empty()) {
      // The first sharer may still have number 0, but the test below covers it too and then fails,
      // so a block derived from 0 is not used.
      const int lab = lab_of_number(design, s.sharers.front()->number);
      const bool one_lab = std::all_of(s.sharers.begin(), s.sharers.end(), [&](const Cluster* t) {
        return t->number != 0 && lab_of_number(design, t->number) == lab;
      });
      // With all readers placed in one block, naming one of them as partner lets place_expander
      // look it up among the fixed signals.
      if (one_lab) s.partner = s.sharers.front()->name;
    }
    // For a candidate a failed expander placement is not final: it falls through to a feedback
    // node. A foldback signal, handled above, has no such second way.
    if (place_expander(s, design, log) == 0) return 0;
  }
  return place_feedback(s, design, log);
}

int Device::ChooseLab(const Cluster& s, const Design& design, Log& log) const {
  std::vector<int> used;
  for (const Equation* e : s.Slots())
    if (e != nullptr) const_cast<Equation*>(e)->MarkUsedInputs(used, log);
  int lab = 0;
  // The last column that yields a block wins, since later columns overwrite lab.
  for (std::size_t i = 0; i < used.size() && i < design.columns.size(); ++i) {
    const Cluster* c = design.columns[i].cluster;
    if (used[i] == 0 || c == nullptr || !c->IsFoldback()) continue;
    if (c->number != 0) {  // a placed expander is read only inside its own block
      lab = lab_of_number(design, c->number);
      continue;
    }
    // An expander not placed yet follows its first placed reader, as it will have to share that
    // reader's block.
    for (const Cluster* sharer : c->sharers) {
      if (sharer->number == 0) continue;
      lab = lab_of_number(design, sharer->number);
      break;
    }
  }
  if (lab != 0) return lab;
  // No expander read by the signal fixes a block, so the choice goes by room: count the foldback
  // signals that name this one as their partner.
  int need = 0;
  for (const Cluster* c : design.logic)
    if (c->IsFoldback() && StrCaseCmp(c->partner, s.name) == 0) ++need;
  if (need == 0) return 0;
  int free_a = 0;
  int free_b = 0;
  for (const auto& cell : cells) {
    if (cell->mc == 0 || cell->expander_cluster != nullptr) continue;
    // A macrocell has five product terms, so a signal that needs more than four leaves none for an
    // expander.
    if (cell->pin_cluster != nullptr && cell->pin_cluster->PtNeed(design) > 4) continue;
    if (cell->feedback_cluster != nullptr && cell->feedback_cluster->PtNeed(design) > 4) continue;
    ++(cell->mc <= kMacrocellsPerLab ? free_a : free_b);
  }
  if (free_a < need && free_b < need) {
    log.log_printf(channel::kReport, "No foldback expander left for %s\n", s.name.c_str());
    return -1;
  }
  // The block with more free expanders wins, and a tie goes to 2: 7 and 6 give 1, 6 and 6 give 2.
  // As at least one block has enough, the larger count does too.
  lab = free_b < free_a ? 1 : 2;
  log.log_printf(
      kDebug,
      "%s needs %d foldback expanders, %d available in LAB-1, %d available in LAB-2, LAB-%d is chosen\n",
      s.name.c_str(), need, free_a, free_b, lab);
  return lab;
}

int Device::place_pin(Cluster& s, Design& design, const FitterSettings& settings, Log& log) {
  const int lab = ChooseLab(s, design, log);
  const int required = s.IsInputOnly() ? 0 : design.ExpanderLab(s);
  const bool input_only = s.IsInputOnly();
  Cell* chosen = nullptr;
  // The last fitting cell wins, except that an input stops at the first fitting cell whose
  // feedback is already taken. That saves free feedback nodes for buried signals: if cells 1 to 3
  // fit and only cell 2 has its feedback in use, the input goes to cell 2.
  for (const auto& cell : cells) {
    if (!in_lab(*cell, lab) || !InRequiredLab(cell->mc, required) || !cell->PinFree()) continue;
    if (cell->pin_kind == pin_kind::kDedicated && settings.dedicated_input.value == 0 && input_only) continue;
    if (cell->CanFit(s, design, 0, log) != 1) continue;
    chosen = cell.get();
    if (input_only && !cell->FbFree()) break;
  }
  if (chosen == nullptr) return 1;
  return AssignAndRecord(s, *chosen, design, 0, log);
}

int Device::place_feedback(Cluster& s, Design& design, Log& log) {
  const int lab = ChooseLab(s, design, log);
  const int required = design.ExpanderLab(s);
  Cell* chosen = nullptr;
  Cell* last = nullptr;
  Cell* last_input = nullptr;
  // The first fitting cell with an output pin is taken at once. Failing that, the last one with an
  // input pin is used, then the last fit of any sort: with fits at cell 3 (neither kind) and cell
  // 7 (input), cell 7 is chosen.
  for (const auto& cell : cells) {
    if (!in_lab(*cell, lab) || !InRequiredLab(cell->mc, required) || !cell->FbFree() ||
        cell->CanFit(s, design, 0, log) != 1)
      continue;
    if (cell->pin_kind == pin_kind::kOutput) {
      chosen = cell.get();
      break;
    }
    if (cell->pin_kind == pin_kind::kInput) last_input = cell.get();
    last = cell.get();
  }
  if (chosen == nullptr) chosen = last_input != nullptr ? last_input : last;
  if (chosen == nullptr) {
    // No feedback node left: the node may still take a free pin of its own, in the block
    // of the expanders it reads.
    s.kind = 0;
    // This scan drops the preference from ChooseLab and keeps only the required block; the last
    // fit wins.
    for (const auto& cell : cells)
      if (InRequiredLab(cell->mc, required) && cell->PinFree() && cell->CanFit(s, design, 0, log) == 1)
        chosen = cell.get();
    if (chosen == nullptr) {
      // Takes back the change made for the pin scan, so that a signal left unplaced does not go on
      // as a pin.
      s.kind = 1;
      return 1;
    }
    log.log_printf(channel::kReport, "Feedback node %s is promoted to a pin\n", s.name.c_str());
  }
  return AssignAndRecord(s, *chosen, design, 0, log);
}

int Device::place_expander(Cluster& s, Design& design, Log& log) {
  const Cluster* anchor = nullptr;
  // A signal that reads the expander and is placed already decides the block: the device
  // feeds an expander back only inside its own logic array block.
  for (const Cluster* t : s.sharers)
    if (anchor == nullptr && t->number != 0 && contains(fixed_signals, t)) anchor = t;
  // No reader is placed yet, so the partner, if it is fixed, decides the block. Without a partner
  // or sharers there is no anchor, and only the required block limits the scan.
  if (anchor == nullptr && !s.partner.empty() && !s.sharers.empty()) {
    for (const Cluster* c : fixed_signals)
      if (StrCaseCmp(c->name, s.partner) == 0) {
        anchor = c;
        break;
      }
    if (anchor == nullptr) {
      const bool all_fixed = std::all_of(s.sharers.begin(), s.sharers.end(),
                                         [&](const Cluster* t) { return contains(fixed_signals, t); });
      // While a reader is still open the block is undecided. The 1 sends a candidate on to
      // place_feedback and makes a foldback signal fail.
      if (!all_fixed) return 1;
      anchor = s.sharers.front();
    }
  }
  // Every placed reader, not only the anchor, must lie in the expander's block.
  const int required = design.ExpanderLab(s);
  Cell* chosen = nullptr;
  for (const auto& cell : cells) {
    if (anchor != nullptr && !cell->SameLab(anchor->number)) continue;
    if (!InRequiredLab(cell->mc, required)) continue;
    if (!cell->ExpFree()) continue;
    // An anchor at this cell's own pin that needs four or more terms leaves at most one, so the
    // cell is used only if its first product term is free.
    if (anchor != nullptr && anchor->number == cell->pin && anchor->PtNeed(design) >= 4 &&
        cell->pt_state[0] != use::kFree)
      continue;
    if (cell->CanFit(s, design, 0, log) != 1) continue;
    chosen = cell.get();
    // Sharing a macrocell whose pin already carries logic is preferred and ends the scan;
    // otherwise the last fit is kept.
    if (cell->pin_cluster != nullptr && !cell->pin_cluster->IsInputOnly()) break;
  }
  if (chosen == nullptr) return 1;
  return AssignAndRecord(s, *chosen, design, 0, log);
}

Cluster* Device::NextFloating(const Design& design, Log& log) const {
  if (floating_signals.empty()) return nullptr;
  auto floating_sharers = [&](const Cluster& c) {
    std::vector<Cluster*> out;
    for (Cluster* t : c.sharers)
      if (contains(floating_signals, t)) out.push_back(t);
    return out;
  };
  Cluster* next = nullptr;
  // Only the first expander in the list is examined, as the loop breaks after it. What is returned
  // may be another signal that has to be placed before it.
  for (Cluster* s : floating_signals) {
    if (!is_expander_kind(*s, design)) continue;
    // An expander waits for the signals that share it, following chains of expanders.
    const std::vector<Cluster*> waiting = floating_sharers(*s);
    Cluster* pick = s;
    auto head = std::find_if(waiting.begin(), waiting.end(),
                             [&](const Cluster* t) { return is_expander_kind(*t, design); });
    if (head != waiting.end()) {
      std::vector<const Cluster*> seen{s};
      pick = *head;
      // Follows the first floating sharer from expander to expander. If E is shared by expander F
      // and F by pin signal P, the result is P. The seen list ends a circle: were E the first
      // sharer of F, the walk would stop at F.
      for (;;) {
        seen.push_back(pick);
        const std::vector<Cluster*> further = floating_sharers(*pick);
        if (further.empty() || std::find(seen.begin(), seen.end(), further.front()) != seen.end()) break;
        pick = further.front();
      }
    } else if (!waiting.empty()) {
      pick = waiting.back();
    }
    // With no floating sharer left, a partner that is still floating goes first, so that
    // place_expander can find it among the fixed signals.
    if (pick == s && !s->partner.empty()) {
      for (Cluster* t : floating_signals)
        if (StrCaseCmp(t->name, s->partner) == 0) {
          pick = t;
          break;
        }
    }
    next = pick;
    break;
  }
  // Reached only when no expander floats. A later signal with an equal need replaces the choice
  // only if it is registered.
  if (next == nullptr) {
    int largest = -1;
    bool best_single = false;
    for (Cluster* s : floating_signals) {
      // A buried register with at most one term displaces the current choice without touching
      // largest. After a need of 6 and then such a node, a need of 5 leaves the node chosen, while
      // a need of 8 replaces it. Between two such nodes the one with more sharers wins, provided
      // both have some; else the earlier stays.
      const bool single_reg_node = s->MainTerms('-') <= 1 && !s->IsCombinational() && s->IsBuriedNode();
      if (!single_reg_node) {
        const int need = s->PtNeed(design);
        if (need > largest || (need == largest && !s->IsCombinational())) {
          largest = std::max(largest, need);
          next = s;
          best_single = false;
        }
      } else if (!best_single || (!s->sharers.empty() && !next->sharers.empty() &&
                                  s->sharers.size() > next->sharers.size())) {
        next = s;
        best_single = true;
      }
    }
  }
  // At this point the signal is only chosen; place_signal still has to find it a cell.
  if (next != nullptr) log.log_printf(kDebug, "clust %s pin(node) placed.\n", next->name.c_str());
  return next;
}

int Device::place_inputs(Design& design, Log& log) {
  int failed = 0;
  const std::vector<Cluster*> left = floating_signals;
  for (Cluster* s : left) {
    if (!s->IsInputOnly() || s->number != 0) continue;
    Cell* chosen = nullptr;
    // Takes the first cell that fits, unlike place_pin, which mostly runs on to a later one.
    for (const auto& cell : cells)
      if (cell->CanFit(*s, design, 0, log) == 1) {
        chosen = cell.get();
        break;
      }
    if (chosen == nullptr) {
      log.log_printf(channel::kReport, "No more I/O pads left for input %s.\n", s->name.c_str());
      stuck_signals.push_back(s);
      failed = 1;
      continue;
    }
    log.log_printf(channel::kReport, "input %s is being assigned to %d\n", s->name.c_str(), chosen->pin);
    if (AssignAndRecord(*s, *chosen, design, 0, log) != 0) {
      log.log_printf(channel::kStderr | channel::kReport, "Cluster %s jammed at pin %d.\n", s->name.c_str(),
                     chosen->pin);
      jammed_signals.push_back(s);
      failed = 1;
    }
  }
  return failed;
}

}  // namespace drom::small
