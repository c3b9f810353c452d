/*
 * Sets up a cell from the design's geometry, then answers and records the simpler placements:
 * preassigned numbers, the foldback expander and the cascade-out. The checks leave the cell
 * unchanged, while the Assign methods take resources by moving use states off kFree and lowering
 * free_pts. A result of 1 from them comes before any field has changed. MarkControlPts sets states
 * only; the configuration code lowers free_pts itself by the signal's PtNeed.
 */
#include "fitters/small/cell.hpp"

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

// Indexed by the value of ConfigCode, so the order must follow the enum: kPt2 is 9 and entry 9 is
// "PT2". A missing entry would still compile and leave an empty name at the end.
constexpr std::array<std::string_view, kConfigCodeCount> kConfigNames = {
    "NONE",       "OR",          "OR_NOT",      "OR_D",      "OR_D_NOT",     "OR_T",      "OR_T_NOT",
    "OR_X_PT2",   "OR_X_PT2_D",  "PT2",         "PT2_NOT",   "PT2_D",        "PT2_D_NOT", "PT2_T",
    "PT2_T_NOT",  "PT1_X_PT2",   "PT1_X_PT2_D", "VSS_D",     "VDD_D",        "PT2_X_Q",   "PT2_X_Q_NOT",
    "VSS",        "VDD",         "PT1_NOT",     "PT1_D_NOT", "OR_X_Q",       "OR_X_Q_NOT", "Qdelayed",
    "Qdelayed_NOT", "Q_D",       "Q_D_NOT",     "OR_L",      "OR_L_NOT",     "OR_X_PT2_L", "PT2_L",
    "PT2_L_NOT",  "PT1_X_PT2_L", "VSS_L",       "VDD_L",     "PT1_L_NOT",    "VSS_T",     "VDD_T",
};

}  // namespace

std::string_view ConfigName(ConfigCode code) {
  // A negative code turns into a huge index here, so it also yields "?".
  const auto i = static_cast<std::size_t>(code);
  return i < kConfigNames.size() ? kConfigNames[i] : std::string_view("?");
}

bool BlocksExpander(ConfigCode code) {
  switch (code) {
    case ConfigCode::kPt2Not:
    case ConfigCode::kPt2DNot:
    case ConfigCode::kPt2LNot:
    case ConfigCode::kVssD:
    case ConfigCode::kVssL:
    case ConfigCode::kVss:
      return true;
    default:
      return false;
  }
}

Cell::Cell(int kind, int index, const Design& design) : pin_kind(kind), geometry_(design.geometry) {
  const Geometry& g = *geometry_;
  if (kind == kMacrocell) {
    // Macrocells count from 1: index 0 gives mc 1. For a dedicated input, mc and both node numbers
    // stay 0, which Owns never matches because it rejects number 0.
    mc = index + 1;
    pin = g.mc_pin[static_cast<std::size_t>(mc)];
    expander_node = ExpanderNodeOf(mc);
    feedback_node = FeedbackNodeOf(mc);
  } else {
    pin = index;
  }
  pin_use = kind == 1 || kind == 2 ? use::kProgrammed : use::kFree;
  // A dedicated pin has no logic behind it. pin_use is left as it was, so an input signal can
  // still take the pin.
  if (g.IsDedicated(pin)) {
    fb_use = cascade_out_use = exp_use = or_sum_use = logic_use = ff_use = use::kUnavailable;
    pt_state.fill(use::kUnavailable);
  }
}

bool Cell::SameLab(int node) const {
  const PinNode at = geometry_->Decode(node);
  return node > 0 && at.kind >= 0 && LabOfMacrocell(at.macrocell) == LabOfMacrocell(mc);
}

bool Cell::AcceptsPreassigned(const Cluster& signal, Log& log) const {
  const int n = signal.number;
  if (!signal.IsInputOnly() && geometry_->IsDedicated(n)) {
    log.log_printf(channel::kReport, "%s cannot be assigned at dedicated-input pin\n", signal.name.c_str());
    return false;
  }
  // Number 0 means nothing was preassigned. Only the matching resource's state counts here;
  // product terms are not looked at.
  return n != 0 && ((n == pin && pin_use == use::kFree) || (n == expander_node && exp_use == use::kFree) ||
                    (n == feedback_node && fb_use == use::kFree));
}

int Cell::NeighbourPts(const Design& design) const {
  int n = 0;
  for (const Cluster* c : {pin_cluster, cascade_cluster, feedback_cluster})
    if (c != nullptr) n += c->PtNeed(design);
  return n;
}

int Cell::CanFitNodeExp(const Cluster& signal, const Design& design, Log& log) const {
  if (exp_use != use::kFree || pt_state[0] != use::kFree || !signal.IsCombinational()) return 0;
  if (signal.MainTerms('-') >= 2) {
    log.write(kDebug, "CanFitNodeExp failed due to more than one term\n");
    return 0;
  }
  // Neighbours needing 4 of the 5 terms still leave one for the expander; at 5 the signal is
  // refused.
  if (NeighbourPts(design) >= kTerms) return 0;
  if (cascade_cfg == ConfigCode::kOr && BlocksExpander(output_cfg)) return 0;
  return 1;
}

int Cell::AssignNodeExp(Cluster& signal, Log& log) {
  // Assign relies on this early 1: the cell is still untouched, so an expander candidate can go to
  // the feedback node instead.
  if (exp_use != use::kFree || pt_state[0] != use::kFree || free_pts <= 0) {
    log.write(kDebug, "Warning, ResourceExp is unavailable in AssignNodeExp()\n");
    return 1;
  }
  expander_cluster = &signal;
  signal.number = expander_node;
  pt_state[0] = use::kTaken;
  --free_pts;
  exp_use = use::kTaken;
  expander_cfg = ConfigCode::kPt1Not;
  return 0;
}

int Cell::AssignCascade(const Cluster& signal, const Design& design, Log& log) {
  if (cascade_out_use != use::kFree || or_sum_use != use::kFree) {
    log.log_printf(channel::kReport, "%s cascade placement fail, MC%d is not available for cascade-out\n",
                   signal.name.c_str(), mc);
    return 1;
  }
  // The cascade-out carries the OR sum, so both are taken together, and later signals can no
  // longer use the general OR-sum configurations.
  cascade_out_use = or_sum_use = use::kTaken;
  cascade_cluster = &signal;
  free_pts -= signal.PtNeed(design);
  log.log_printf(kDebug, "Assigning cascade logic of MC %d to %s\n", mc, signal.name.c_str());
  return 0;
}

void Cell::MarkControlPts(const Cluster& signal, const Design& design) {
  if (signal.IsCombinational()) return;
  ff_use = use::kTaken;
  // Clock and clock enable share PT4, preset and output enable share PT5, so one mark stands for
  // either use.
  if (signal.NeedsResetPt(design)) pt_state[2] = use::kTaken;
  if (signal.NeedsClkPt(design) || signal.NeedsCePt()) pt_state[3] = use::kTaken;
  if (signal.NeedsPresetPt() || signal.NeedsOePt(design)) pt_state[4] = use::kTaken;
}

void Cell::LockExpander() {
  // Both configurations must be recorded before this test, so the placement methods call it last.
  if (cascade_cfg == ConfigCode::kOr && BlocksExpander(output_cfg)) exp_use = use::kUnavailable;
}

}  // namespace drom::small
