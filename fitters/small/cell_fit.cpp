// Whether a signal fits a cell (CanFit and its helpers, FitsPtBudget) and its placement
// there (Assign, AssignNodePin, AssignNodeFB).
#include "fitters/small/cell.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

// Null counts as not registered, so an empty cluster slot can be passed directly.
bool registered(const Cluster* c) { return c != nullptr && !c->IsCombinational(); }

bool same_main(const Cluster& a, const Cluster* b) {
  // Signals without a main equation never match, even when both lack one.
  return b != nullptr && a.main != nullptr && b->main != nullptr && a.main->SameAs(*b->main);
}

// The equation is one term holding one literal of the signal.
bool literal_of(const Equation& e, const Cluster* signal, const Design& design) {
  // Anything but a single term gives -1, which keeps it out of the columns lookup. The polarity is
  // not examined here; choose_xor reads it later to pick kOrXQ or kOrXQNot.
  const int column = e.on.size() == 1 ? e.SingleLiteralColumn() : -1;
  return signal != nullptr && column >= 0 && design.columns[static_cast<std::size_t>(column)].cluster == signal;
}

}  // namespace

// Checks in turn the total need, PT2 and the flip-flop, the paths left once the OR sum or
// macrocell logic is taken, and the control terms. What then remains in avail must hold the main
// or XOR terms. The const covers only the cell: s itself may change.
int Cell::FitsPtBudget(Cluster& s, const Design& design, Log& log) const {
  int avail = free_pts;
  const int need = s.PtNeed(design);
  const Cluster* fb = registered(feedback_cluster) ? feedback_cluster : nullptr;
  const bool halves = s.HasBothHalves();
  bool x1_fb = false, x1_reg = false, x2_reg = false;
  if (halves) {
    x1_fb = literal_of(*s.x1, fb, design);
    if (!x1_fb && literal_of(*s.x2, fb, design)) {
      // choose_xor looks for the register literal in x1 only, so the halves are exchanged and
      // x_part renumbered to match. The exchange stays even if the signal is refused further down.
      std::swap(s.x1, s.x2);
      s.x1->x_part = 1;
      s.x2->x_part = 2;
      x1_fb = true;
    }
    x1_reg = fb != nullptr && fb->main != nullptr && s.x1->SameAs(*fb->main);
    x2_reg = fb != nullptr && fb->main != nullptr && s.x2->SameAs(*fb->main);
  }
  // One term over budget is tolerated when x1 is the feedback register's literal or repeats its
  // main equation. With 3 free terms a need of 4 passes, a need of 5 does not.
  if (need > avail && !(need == avail + 1 && (x1_fb || x1_reg))) return 0;
  // Without the register literal in x1, both remaining XOR configurations use PT2.
  if (pt_state[kPt2] != use::kFree && halves && !x1_fb) return 0;
  if (registered(&s) && ff_use != use::kFree) {
    log.log_printf(kDebug, "FF is unavailable to %s\n", s.name.c_str());
    return 0;
  }
  // ChooseConfig will move the combinational output from PT2 to the OR sum and so free PT2, which
  // is why the checks on taken logic below are skipped.
  if (CanShareOrSum(s) != 0) return 1;
  const int terms = s.MainTerms('-');
  if (or_sum_use != use::kFree || logic_use != use::kFree) {
    // With the OR sum or the logic gone, several terms without XOR halves have no sum to go to.
    if (terms > 1 && !halves) return 0;
    const bool pt2_free = pt_state[kPt2] == use::kFree;
    if (logic_use == use::kFree) {
      // Here the OR sum is taken but the logic is free, for instance after a cascade placement, so
      // only PT1 and PT2 can carry the signal. If PT2 is taken too, PT1 must be free.
      if (terms > 2 || s.X2Terms() > 1) return 0;
      if (!pt2_free && (pt_state[kPt1] != use::kFree || s.MainTerms('0') > 1)) return 0;
    } else if (!pt2_free) {
      // With both logic and PT2 taken, the signal can only reuse the pin signal's main equation.
      if (!same_main(s, pin_cluster)) return 0;
    } else if (s.IsCombinational() || ff_use != use::kFree || (s.IsLatch() && !same_main(s, pin_cluster))) {
      return 0;
    }
    if (logic_use != use::kFree) {
      // Once the logic is taken, only a registered signal away from the pin can still join this
      // macrocell.
      if (s.IsPinSignal() || s.IsCombinational()) return 0;
      // Beside taken logic, choose puts a D node on PT2 only when its term is not complemented or
      // is constant, so an inverted single term is refused here unless the pin signal has the same
      // equation.
      const bool single_inverted =
          terms == 1 && s.ComputesComplement() && s.main != nullptr && !s.main->IsConstant('-');
      if (pin_cluster != nullptr && pin_cluster->IsCombinational() && (s.reg_type == reg::kD || s.IsLatch()) &&
          single_inverted && !same_main(s, pin_cluster))
        return 0;
      if (terms > 1 || s.reg_type == reg::kT) {
        if (!same_main(s, pin_cluster)) {
          log.log_printf(kDebug, "XOR is unavailable to %s T-FF\n", s.name.c_str());
          return 0;
        }
      } else if (output_cfg == ConfigCode::kPt1Not || feedback_cfg == ConfigCode::kPt1Not) {
        return 0;
      }
    }
  }
  // The control terms, each on its own product term.
  if (s.NeedsResetPt(design)) {
    if (pt_state[kPt3] != use::kFree) {
      log.log_printf(kDebug, "A Reset PT is unavailable to %s\n", s.name.c_str());
      return 0;
    }
    // Control terms come off the budget before the logic is measured: 5 free terms with a reset
    // and a clock term leave 3.
    --avail;
  }
  // Clock and clock enable use the same product term, so avail drops by one even when both
  // conditions hold.
  if (s.NeedsClkPt(design) || s.NeedsCePt()) {
    if (pt_state[kPt4] != use::kFree) {
      log.log_printf(kDebug, "Clk/Ce PT is unavailable to %s\n", s.name.c_str());
      return 0;
    }
    --avail;
  }
  if (s.HasPreset()) {
    if (pt_state[kPt5] != use::kFree) {
      log.log_printf(kDebug, "A Pre PT is unavailable to %s\n", s.name.c_str());
      return 0;
    }
    --avail;
  }
  if (s.NeedsOePt(design)) {
    // PT5 serves either the preset or the output enable, so a signal needing a term for both is
    // refused.
    if (pt_state[kPt5] != use::kFree || s.NeedsPresetPt()) {
      log.log_printf(kDebug, "An Oe PT is unavailable to %s\n", s.name.c_str());
      return 0;
    }
    --avail;
  }
  if (halves) {
    // An x1 reading the signal's own register costs no term. Otherwise one x1 term and three x2
    // terms give d = 4, which passes with avail 3 only under the one-term allowance below.
    const int d = (s.IsOwnRegisterLiteral(*s.x1, design, false) ? 0 : s.X1Terms()) + s.X2Terms();
    if (d == avail + 1 && (x1_fb || x1_reg || x2_reg)) return 1;
    return avail >= d ? 1 : 0;
  }
  return avail >= terms ? 1 : 0;
}

int Cell::CanFitNodePin(Cluster& s, const Design& design, Log& log) const {
  if (pin_use != use::kFree || (ff_use != use::kFree && registered(&s))) return 0;
  // An input needs just the pin, and a signal already at this cell's feedback node has its logic
  // here, so neither goes through the budget.
  if (s.IsInputOnly() || feedback_cluster == &s) return 1;
  if (feedback_cluster == nullptr || (registered(feedback_cluster) && s.IsCombinational()))
    return FitsPtBudget(s, design, log);
  return 0;
}

int Cell::CanFitNodeFB(Cluster& s, const Design& design, Log& log) const {
  if (fb_use != use::kFree) return 0;
  if (pin_cluster == &s) return 1;
  // A different signal at the pin must be a plain input, or a combinational output while this one
  // is registered, so that the two do not compete for the flip-flop.
  if (pin_cluster != nullptr && !pin_cluster->IsInputOnly() &&
      !(pin_cluster->IsCombinational() && registered(&s)))
    return 0;
  return FitsPtBudget(s, design, log);
}

int Cell::CanFit(Cluster& s, const Design& design, int forced, Log& log) const {
  log.log_printf(kDebug, "CanFit() %s to MC %d ?\n", s.name.c_str(), mc);
  // A forced number that is not one of this cell's is ignored, and the signal's class decides
  // instead.
  if (forced != 0 && Owns(forced)) {
    log.log_printf(kDebug, "%s forced to pin(node) %d\n", s.name.c_str(), forced);
    const Cluster* holder = nullptr;
    int fits = 0;
    if (forced == pin) {
      log.write(kDebug, "forced to pin \n");
      holder = pin_cluster;
      if (holder == nullptr) fits = CanFitNodePin(s, design, log);
    } else if (forced == expander_node) {
      log.write(kDebug, "forced to Expander node \n");
      holder = expander_cluster;
      if (holder == nullptr) fits = CanFitNodeExp(s, design, log);
    } else {
      log.write(kDebug, "forced to Feedback node \n");
      holder = feedback_cluster;
      if (holder == nullptr) fits = CanFitNodeFB(s, design, log);
    }
    if (holder != nullptr) log.log_printf(kDebug, "for cluster %s, cell already assigned\n", s.name.c_str());
    return fits;
  }
  if (s.IsPinSignal()) return CanFitNodePin(s, design, log);
  if (s.IsFoldback()) return CanFitNodeExp(s, design, log);
  // The expander is tried before the feedback node, the same order Assign follows.
  if (s.IsExpanderCandidate(design)) return CanFitNodeExp(s, design, log) == 1 ? 1 : CanFitNodeFB(s, design, log);
  if (s.IsBuriedNode()) return CanFitNodeFB(s, design, log);
  return 0;
}

int Cell::AssignNodePin(Cluster& s, const Design& design, Log& log) {
  if (pin_use != use::kFree) {
    log.write(kDebug, "Warning, ResourcePin is unavailable in AssignNodePin()\n");
    return 1;
  }
  if (s.IsInputOnly()) {
    pin_cluster = &s;
    s.number = pin;
    pin_use = use::kTaken;
    // A dedicated pin keeps its kind, while a macrocell pin becomes an input with no output
    // configuration.
    if (pin_kind != pin_kind::kDedicated) pin_kind = pin_kind::kInput;
    return 0;
  }
  // ChooseConfig claims the terms and the flip-flop itself and restores the cell on kNone, so a
  // failure here leaves the cell as it was.
  const ConfigCode code = ChooseConfig(s, design, log);
  if (code == ConfigCode::kNone) {
    log.log_printf(channel::kReport, "Cluster %s output assignment failed at MC%d\n", s.name.c_str(), mc);
    return 1;
  }
  output_cfg = code;
  // A feedback path already configured for a buried node is kept; only an unset one follows the
  // output.
  if (feedback_cfg == ConfigCode::kNone) feedback_cfg = code;
  pin_kind = pin_kind::kOutput;
  pin_cluster = &s;
  s.number = pin;
  pin_use = use::kTaken;
  LockExpander();
  return 0;
}

int Cell::AssignNodeFB(Cluster& s, const Design& design, Log& log) {
  if (fb_use != use::kFree) {
    log.write(kDebug, "Warning, ResourceFB is unavailable in AssignNodeFB()\n");
    return 1;
  }
  const ConfigCode code = ChooseConfig(s, design, log);
  if (code == ConfigCode::kNone) {
    log.log_printf(channel::kReport, "%s feedback assignment failed at MC%d\n", s.name.c_str(), mc);
    return 1;
  }
  feedback_cfg = code;
  if (output_cfg == ConfigCode::kNone) output_cfg = code;
  feedback_cluster = &s;
  s.number = feedback_node;
  fb_use = use::kTaken;
  // Comes last because it tests output_cfg, which may just have been set above.
  LockExpander();
  return 0;
}

int Cell::Assign(Cluster& s, const Design& design, int forced, Log& log) {
  int result = 1;
  // Unlike in CanFit, a forced number matching none of this cell's resources does not fall back to
  // the class rules: result stays 1.
  if (forced != 0) {
    if (forced == pin) {
      result = AssignNodePin(s, design, log);
    } else if (forced == expander_node) {
      result = AssignNodeExp(s, log);
    } else if (forced == feedback_node) {
      result = AssignNodeFB(s, design, log);
    }
  } else if (s.IsPinSignal()) {
    result = AssignNodePin(s, design, log);
    if (result == 0) log.log_printf(channel::kReport, "%s is placed at pin %d (MC %d)\n", s.name.c_str(), pin, mc);
  } else if (s.IsFoldback() || s.IsExpanderCandidate(design)) {
    // Only a candidate may fall back to the feedback node; a foldback signal without a free
    // expander fails.
    const bool candidate = !s.IsFoldback();
    result = AssignNodeExp(s, log);
    if (result == 0) {
      log.log_printf(channel::kReport, "%s is placed at foldback expander node %d (MC %d)\n", s.name.c_str(),
                     expander_node, mc);
    } else if (candidate) {
      result = AssignNodeFB(s, design, log);
      if (result == 0)
        log.log_printf(channel::kReport, "%s is placed at feedback node %d (MC %d)\n", s.name.c_str(),
                       feedback_node, mc);
    }
  } else if (s.IsBuriedNode()) {
    result = AssignNodeFB(s, design, log);
    if (result == 0)
      log.log_printf(channel::kReport, "%s is placed at feedback node %d (MC %d)\n", s.name.c_str(), feedback_node,
                     mc);
  }
  log.log_printf(kDebug, "Cell configuration: Output %d, Feedback %d, Cascade %d, Expander %d\n",
                 static_cast<int>(output_cfg), static_cast<int>(feedback_cfg), static_cast<int>(cascade_cfg),
                 static_cast<int>(expander_cfg));
  return result;
}

}  // namespace drom::small
