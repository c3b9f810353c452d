// The configuration a macrocell takes for a signal placed at its pin or feedback node
// (ChooseConfig), and whether a registered node can share the OR sum of a combinational
// output at the pin.
#include <algorithm>

#include "fitters/small/cell.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

ConfigCode pick(bool inv, ConfigCode plain, ConfigCode inverted) { return inv ? inverted : plain; }

}  // namespace

int Cell::CanShareOrSum(const Cluster& signal) const {
  if (!signal.IsNode() || signal.IsCombinational() || signal.reg_type != reg::kD) return 0;
  if (signal.main == nullptr || signal.MainTerms('-') != 1 || signal.ImplementedSet() != implemented::kOn) return 0;
  if (pin_cluster == nullptr || !pin_cluster->IsCombinational()) return 0;
  if (output_cfg != ConfigCode::kPt2 && output_cfg != ConfigCode::kPt2Not) return 0;
  return or_sum_use == use::kFree && logic_use == 1 ? 1 : 0;
}

ConfigCode Cell::ChooseConfig(const Cluster& signal, const Design& design, Log& log) {
  const Cell saved = *this;
  const ConfigCode code = choose(signal, design, log);
  if (code == ConfigCode::kNone) *this = saved;
  return code;
}

ConfigCode Cell::choose(const Cluster& s, const Design& design, Log& log) {
  if (CanShareOrSum(s) != 0) {
    if (output_cfg == ConfigCode::kPt2) output_cfg = feedback_cfg = ConfigCode::kOr;
    if (output_cfg == ConfigCode::kPt2Not) output_cfg = feedback_cfg = ConfigCode::kOrNot;
    pt_state[kPt2] = use::kFree;
    cascade_cfg = ConfigCode::kVss;
    or_sum_use = use::kTaken;
  }
  const bool inv = s.ComputesComplement();
  const int need = s.PtNeed(design);
  const bool registered = !s.IsCombinational();
  if (registered && ff_use != use::kFree) {
    log.log_printf(channel::kReport, "%s failed to place at Pin(%d) MC(%d) due to unavailable FlipFlop resource\n",
                   s.name.c_str(), pin, mc);
    return ConfigCode::kNone;
  }
  if (s.HasBothHalves()) return choose_xor(s, design, need);
  if (free_pts < need) return ConfigCode::kNone;
  if (s.main == nullptr) return s.IsCombinational() ? ConfigCode::kPt2D : ConfigCode::kVdd;
  const bool constant = s.main->IsConstant('-');
  const bool cascaded = design.EndsCascade(s);
  ConfigCode code = ConfigCode::kNone;
  // A single term goes on a product term of its own unless the sum carries a cascade chain.
  if (s.MainTerms('-') <= 1 && !cascaded) {
    const Cell before = *this;
    const bool pt1 = pt_state[kPt1] == use::kFree;
    const bool pt2 = pt_state[kPt2] == use::kFree;
    if (!registered) {
      if (logic_use == use::kFree) {
        if (constant) {
          code = pick(inv, ConfigCode::kVdd, ConfigCode::kVss);
        } else if (pt1 && inv && feedback_cfg != ConfigCode::kPt2D) {
          code = ConfigCode::kPt1Not;
          pt_state[kPt1] = use::kTaken;
          exp_use = use::kUnavailable;
        } else if (pt2) {
          code = pick(inv, ConfigCode::kPt2, ConfigCode::kPt2Not);
          pt_state[kPt2] = use::kTaken;
        }
        if (code != ConfigCode::kNone) logic_use = 1;
      }
    } else if (s.IsBuriedNode() && s.reg_type == reg::kD && pt2 && output_cfg != ConfigCode::kPt1Not &&
               (!inv || constant)) {
      code = ConfigCode::kPt2D;
      pt_state[kPt2] = use::kTaken;
      ff_use = use::kTaken;
    } else if (logic_use == use::kFree) {
      code = registered_single(s, inv, constant, pt1, pt2);
      if (code != ConfigCode::kNone) logic_use = ff_use = use::kTaken;
    }
    // The codes that give the complement of one term leave PT1 in the OR sum; a foldback
    // expander already placed on PT1 has its term there, and the macrocell has no
    // pattern for both: such a signal takes the general case. (A constant has no term
    // for the sum to carry and keeps its code.)
    if (code != ConfigCode::kNone && !constant && BlocksExpander(code) && exp_use == use::kTaken) {
      *this = before;
      code = ConfigCode::kNone;
    }
    if (code != ConfigCode::kNone) {
      if (or_sum_use == use::kFree) cascade_cfg = ConfigCode::kOr;
      free_pts -= need;
      MarkControlPts(s, design);
      return code;
    }
  }
  // The general case: the OR sum of the macrocell.
  if (or_sum_use != use::kFree || logic_use != use::kFree) return ConfigCode::kNone;
  cascade_cfg = ConfigCode::kVss;
  if (!registered) {
    code = pick(inv, ConfigCode::kOr, ConfigCode::kOrNot);
  } else if (s.reg_type == reg::kD) {
    code = pick(inv, ConfigCode::kOrD, ConfigCode::kOrDNot);
  } else if (s.reg_type == reg::kT) {
    code = pick(inv, ConfigCode::kOrT, ConfigCode::kOrTNot);
  } else if (s.IsLatch()) {
    code = pick(inv, ConfigCode::kOrL, ConfigCode::kOrLNot);
  } else if (s.reg_type == reg::kSr) {
    logic_use = use::kTaken;
    MarkControlPts(s, design);
    free_pts -= need;
    return pick(inv, ConfigCode::kVddD, ConfigCode::kVssD);
  } else {
    return ConfigCode::kNone;
  }
  logic_use = or_sum_use = use::kTaken;
  MarkControlPts(s, design);
  free_pts -= need;
  return code;
}

// A registered signal of at most one term while the macrocell logic is free, by register
// type; none for the general case.
ConfigCode Cell::registered_single(const Cluster& s, bool inv, bool constant, bool pt1, bool pt2) {
  switch (s.reg_type) {
    case reg::kD:
      if (constant) return pick(inv, ConfigCode::kVddD, ConfigCode::kVssD);
      if (pt2) {
        pt_state[kPt2] = use::kTaken;
        return pick(inv, ConfigCode::kPt2D, ConfigCode::kPt2DNot);
      }
      if (pt1 && inv) {
        pt_state[kPt1] = use::kTaken;
        return ConfigCode::kPt1DNot;
      }
      return ConfigCode::kNone;
    case reg::kT:
      if (constant) return pick(inv, ConfigCode::kVddT, ConfigCode::kVssT);
      if (pt2) {
        pt_state[kPt2] = use::kTaken;
        return pick(inv, ConfigCode::kPt2T, ConfigCode::kPt2TNot);
      }
      return ConfigCode::kNone;
    case reg::kSr:
      return pick(inv, ConfigCode::kVddD, ConfigCode::kVssD);
    case reg::kG:
    case reg::kL:
      if (constant) return pick(inv, ConfigCode::kVddL, ConfigCode::kVssL);
      if (pt2) {
        if (!inv) {
          pt_state[kPt2] = use::kTaken;
          return ConfigCode::kPt2L;
        }
        if (exp_use == use::kFree) {
          pt_state[kPt2] = use::kTaken;
          exp_use = use::kUnavailable;
          return ConfigCode::kPt2LNot;
        }
        return ConfigCode::kNone;
      }
      if (pt1 && inv && exp_use == use::kFree) {
        pt_state[kPt1] = use::kTaken;
        exp_use = use::kUnavailable;
        return ConfigCode::kPt1LNot;
      }
      return ConfigCode::kNone;
    default:
      return ConfigCode::kNone;
  }
}

// A signal with both XOR halves: X1 on PT1 (or the register output), X2 on PT2 or the OR
// sum. X2 at the end of a cascade chain is the OR sum, which carries the chain.
ConfigCode Cell::choose_xor(const Cluster& s, const Design& design, int need) {
  const Cluster* fb = feedback_cluster != nullptr && !feedback_cluster->IsCombinational() ? feedback_cluster : nullptr;
  const auto literal_of = [&](const Equation& e, const Cluster* signal) {
    const int column = e.on.size() == 1 ? e.SingleLiteralColumn() : -1;
    return signal != nullptr && column >= 0 && design.columns[static_cast<std::size_t>(column)].cluster == signal;
  };
  const auto same_main = [&](const Equation& e) {
    return (s.main != nullptr && e.SameAs(*s.main)) || (fb != nullptr && fb->main != nullptr && e.SameAs(*fb->main));
  };
  const bool x1_fb = s.IsOwnRegisterLiteral(*s.x1, design, false) || literal_of(*s.x1, fb);
  const bool x1_reg = same_main(*s.x1);
  const bool x2_reg = same_main(*s.x2);
  if (need > free_pts && need != free_pts + 1 && !x1_fb && !x1_reg && !x2_reg) return ConfigCode::kNone;
  const bool latch = s.IsLatch();
  const bool comb = s.IsCombinational();
  ConfigCode code = ConfigCode::kNone;
  if (x1_fb) {
    if (or_sum_use != use::kFree) return ConfigCode::kNone;
    const bool has_one = !s.x1->on.empty() && s.x1->on.front().text.find('1') != std::string::npos;
    // The ".Q" of a register whose output is its signal's complement reads it inverted.
    const int column = s.x1->SingleLiteralColumn();
    const bool reads_not = column >= 0 && column < design.ColumnCount() &&
                           design.columns[static_cast<std::size_t>(column)].ReadsComplement();
    code = has_one != reads_not ? ConfigCode::kOrXQ : ConfigCode::kOrXQNot;
    or_sum_use = use::kTaken;
    cascade_cfg = ConfigCode::kVss;
  } else if (pt_state[kPt1] == use::kFree && (pt_state[kPt2] == use::kFree || x2_reg) && s.x2->on.size() == 1 &&
             !design.EndsCascade(s)) {
    code = comb ? ConfigCode::kPt1XPt2 : latch ? ConfigCode::kPt1XPt2L : ConfigCode::kPt1XPt2D;
    pt_state[kPt1] = pt_state[kPt2] = use::kTaken;
    cascade_cfg = ConfigCode::kOr;
  } else if (or_sum_use == use::kFree && (pt_state[kPt2] == use::kFree || x1_reg)) {
    code = comb ? ConfigCode::kOrXPt2 : latch ? ConfigCode::kOrXPt2L : ConfigCode::kOrXPt2D;
    or_sum_use = use::kTaken;
    pt_state[kPt2] = use::kTaken;
    cascade_cfg = ConfigCode::kVss;
  } else {
    return ConfigCode::kNone;
  }
  MarkControlPts(s, design);
  logic_use = use::kTaken;
  free_pts -= need;
  return code;
}

}  // namespace drom::small
