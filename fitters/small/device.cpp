/*
 * Creates the cells, places the signals that come with a pin or node number, and turns finished
 * placements into fuse rows and configuration strings. PreassignPins scans the input pins, patches
 * the control equations and then scans the logic signals; both scans run through preassign_list,
 * which finds a cell by number and leaves the fit test and the assignment to place_preassigned.
 * Signals without a number are only collected in the floating list for the later placement.
 * ProgramCells reads what the cells hold by then, so it has to follow the placement.
 */
#include "fitters/small/device.hpp"

#include <algorithm>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/text_helpers.hpp"

namespace drom::small {
namespace {

// Signals the pre-assignment leaves to the cascade placement or that the XOR synthesis
// folded into another signal.
bool skipped(const Design& design, const Cluster* s) {
  return contains(design.cascade, s) || contains(design.xor_collapsed, s);
}

// The number must be one the cell owns, as FindCell checks first: whatever is neither the pin nor
// the feedback node is taken for the expander.
bool resource_free(const Cell& cell, int number) {
  if (number == cell.pin) return cell.pin_cluster == nullptr;
  if (number == cell.feedback_node) return cell.feedback_cluster == nullptr;
  return cell.expander_cluster == nullptr;
}

}  // namespace

// The macrocells must go in first and in order, because Macrocell(mc) indexes cells[mc - 1]
// directly; macrocell 1 is built with index 0.
Device::Device(const Design& design) {
  for (int i = 0; i < kMacrocellCount; ++i) cells.push_back(std::make_unique<Cell>(Cell::kMacrocell, i, design));
  for (int pin : design.geometry->Dedicated())
    cells.push_back(std::make_unique<Cell>(Cell::kDedicatedInput, pin, design));
}

Cell* Device::FindCell(int number, bool only_free) const {
  for (const auto& cell : cells) {
    if (!cell->Owns(number)) continue;
    // The search ends at the first owner even if its resource is taken, so with only_free a null
    // result means either an occupied resource or an unknown number.
    return !only_free || resource_free(*cell, number) ? cell.get() : nullptr;
  }
  return nullptr;
}

int Device::AssignAndRecord(Cluster& signal, Cell& cell, const Design& design, int forced, Log& log) {
  const int result = cell.Assign(signal, design, forced, log);
  fixed_signals.push_back(&signal);
  return result;
}

int Device::ProgramCells(const Design& design, Log& log) {
  // Both tables are refilled with defaults on each call. When a cell fails, the macrocells after
  // it keep those defaults and the failing one keeps its default configuration.
  pt_rows.assign(kMacrocellCount, {});
  for (auto& rows : pt_rows) rows.fill(std::string(152, '1'));
  configs.assign(kMacrocellCount, "0011110001111011");
  for (int mc = 1; mc <= kMacrocellCount; ++mc) {
    Cell& cell = Macrocell(mc);
    auto& rows = pt_rows[static_cast<std::size_t>(mc - 1)];
    const int result = cell.ProgramCell(design, rows, log);
    if (result != 0) return result;
    cell.BlankUnusedRows(rows);
    configs[static_cast<std::size_t>(mc - 1)] = cell.ConfigPattern();
  }
  return 0;
}

int Device::PreassignPins(Design& design, int& node_mode, bool& repeat, Log& log) {
  log.write(channel::kReport, "\n\nPerforming input pin pre-assignments ...\n");
  log.write(channel::kReport, "----------------------------------------\n");
  int problems = 0;
  // Failures among the inputs do not stop the run: the logic list is still tried, so one report
  // names the problems of both lists.
  if (!design.input_pins.empty()) problems = preassign_list(design.input_pins, design, log);
  log.write(channel::kReport, "\n");
  design.PatchControlEquations(node_mode, repeat, log);
  log.write(channel::kReport, "\n\nPerforming output pin pre-assignments ...\n");
  log.write(channel::kReport, "-----------------------------------------\n");
  if (!design.logic.empty()) problems += preassign_list(design.logic, design, log);
  if (problems > 0) {
    log.log_printf(channel::kReport, "*** ERROR, there are %d pre-assignment problems ***\n\n", problems);
    return 1;
  }
  return 0;
}

int Device::place_preassigned(Cluster& s, Cell& cell, Design& design, Log& log) {
  const int number = s.number;
  // The order matters for the lists: a signal refused by CanFit ends up only in the stuck list,
  // while one refused by Assign is in the fixed list as well.
  if (cell.CanFit(s, design, number, log) != 1 || AssignAndRecord(s, cell, design, number, log) != 0) {
    log.log_printf(channel::kReport, "*** ERROR, failed to assign %s at %s %d ***\n", s.name.c_str(),
                   PinOrNode(number), number);
    stuck_signals.push_back(&s);
    return 1;
  }
  const int mc = design.geometry->Decode(number).macrocell;
  if (mc != 0) {
    log.log_printf(channel::kReport, "%s is placed at %s %d (MC %d) \n", s.name.c_str(), PinOrNode(number), number,
                   mc);
  } else {
    log.log_printf(channel::kReport, "%s is placed at %s %d\n", s.name.c_str(), PinOrNode(number), number);
  }
  return 0;
}

int Device::preassign_list(const std::vector<Cluster*>& list, Design& design, Log& log) {
  // The list may be the design's own; work on a copy so that nothing the placement does to
  // the design's lists changes the scan.
  const std::vector<Cluster*> signals = list;
  std::vector<bool> marked(signals.size(), false);
  int problems = 0;
  for (std::size_t i = 0; i < signals.size(); ++i) {
    if (marked[i]) continue;
    Cluster& s = *signals[i];
    if (skipped(design, &s)) continue;
    if (s.number == 0) {
      floating_signals.push_back(&s);
      continue;
    }
    // Asking for a free resource turns a second signal with the same number into an "unavailable"
    // error instead of overwriting the first.
    Cell* cell = FindCell(s.number, true);
    if (cell == nullptr) {
      log.log_printf(channel::kReport, "*** ERROR, %s references an unavailable %s %d ***\n", s.name.c_str(),
                     PinOrNode(s.number), s.number);
      ++problems;
      stuck_signals.push_back(&s);
      continue;
    }
    if (!cell->AcceptsPreassigned(s, log)) {
      log.log_printf(channel::kReport, "*** ERROR, %s references a %s %d that is not usable ***\n", s.name.c_str(),
                     PinOrNode(s.number), s.number);
      ++problems;
      stuck_signals.push_back(&s);
      continue;
    }
    // The signals preassigned further down into the same macrocell go with this one: a
    // foldback signal first, then a registered one, so that each finds its resources.
    std::size_t foldback = signals.size();
    // An index equal to signals.size() means that none was found.
    std::size_t registered = signals.size();
    // A cell with mc 0 has no macrocell to share, so the search for companions is skipped.
    for (std::size_t j = i + 1; j < signals.size() && cell->mc != 0; ++j) {
      if (foldback != signals.size() && registered != signals.size()) break;
      const Cluster* t = signals[j];
      if (marked[j] || skipped(design, t) || t->number == 0) continue;
      if (design.geometry->Decode(t->number).macrocell != cell->mc) continue;
      if (t->IsFoldback()) {
        foldback = j;
      } else if (!t->IsCombinational()) {
        registered = j;
      }
    }
    // With a plain output at index 0, a foldback signal at 3 and a registered one at 4, all in one
    // macrocell, the order is 3, 4, 0. Each is marked even if it fails, so it is neither retried
    // nor counted twice; signals of the macrocell not picked here get their own turn later.
    for (std::size_t j : {foldback, registered, i}) {
      if (j == signals.size()) continue;
      problems += place_preassigned(*signals[j], *cell, design, log);
      marked[j] = true;
    }
  }
  return problems;
}

}  // namespace drom::small
