// Programming a whole macrocell: its expander, then its signals with their control
// equations (each control on its fixed product term or a global pin), the XOR halves, and
// the settings the configuration string is made from.
#include "fitters/small/cell.hpp"

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

// Programs one cell from the clusters placed on it and records in the cell's fields how each
// control is supplied. ProgramCell writes the expander first, then the pin, feedback and cascade
// clusters. Within a cluster the controls come before the logic, because a control is tied to one
// product term that the sum could otherwise take. Logic goes through ProgramEquation, or through
// ProgramXor when the signal has both halves. ConfigPattern later reads the numbers stored here,
// so a value changed in one place must change in the other.
bool constant(const Equation* e) { return e != nullptr && (e->IsConstant('1') || e->IsConstant('0')); }

// The equation is one literal of the signal at the pin, in the given sense (1 true).
bool literal_of_pin(const Equation* e, int pin, int sense, const Design& design) {
  return e != nullptr && e->SingleLiteralSignal(design, pin) != nullptr &&
         e->LiteralPolarity(design, 0) == sense;
}

// Compares slot by slot: a slot must be null in both clusters or hold equal equations. This works
// because Slots gives the same order for every cluster.
bool same_equations(const Cluster& a, const Cluster& b) {
  const auto x = a.Slots();
  const auto y = b.Slots();
  for (std::size_t i = 0; i < x.size(); ++i) {
    if ((x[i] == nullptr) != (y[i] == nullptr)) return false;
    if (x[i] != nullptr && !x[i]->SameAs(*y[i])) return false;
  }
  return true;
}

}  // namespace

// Writes x1 to a fixed term that does not feed the sum, and the terms of x2 to the sum or, for the
// kPt1XPt2 group, its first term to PT2. Only the on sets are read, and the caller must have
// checked that both halves exist. Returns 0, 1 for an unknown code or unreadable literal, and 2
// when terms run out.
int Cell::ProgramXor(const Cluster& s, std::array<std::string, kTerms>& rows, const Design& design,
                     Log& log) {
  const ConfigCode code = &s == pin_cluster ? output_cfg : feedback_cfg;
  int x1_pt = -1;  // -1: X1 not programmed here
  int x2_pt = -1;  // -1: every X2 term by PickPt
  bool or_sum = false;
  switch (code) {
    case ConfigCode::kOrXPt2:
    case ConfigCode::kOrXPt2D:
    case ConfigCode::kOrXPt2L:
      x1_pt = static_cast<int>(kPt2);
      or_sum = true;
      break;
    case ConfigCode::kOrXQ:
    case ConfigCode::kOrXQNot:
      or_sum = true;
      break;
    case ConfigCode::kPt1XPt2:
    case ConfigCode::kPt1XPt2D:
    case ConfigCode::kPt1XPt2L:
      x1_pt = static_cast<int>(kPt1);
      x2_pt = static_cast<int>(kPt2);
      break;
    case ConfigCode::kPt2XQ:
    case ConfigCode::kPt2XQNot:
      x2_pt = static_cast<int>(kPt2);
      break;
    default:
      log.log_printf(channel::kReport, "Error, %s unknown configuration\n", s.name.c_str());
      return 1;
  }
  // A refusal part-way leaves the rows and the terms' states as they were: no half of the
  // XOR is left programmed.
  const std::array<std::string, kTerms> rows_before = rows;
  const std::array<int, kTerms> state_before = pt_state;
  const std::array<int, kTerms> to_sum_before = pt_to_sum;
  const std::array<bool, kTerms> always_true_before = pt_always_true;
  auto refuse = [&](int result) {
    rows = rows_before;
    pt_state = state_before;
    pt_to_sum = to_sum_before;
    pt_always_true = always_true_before;
    return result;
  };
  // A literal failing part-way through a cube leaves its row half written, so each caller passes a
  // failure on to refuse.
  auto write = [&](const Cover& cube, int t, bool picked) {
    bool literal = false;
    for (int i = 0; i < cube.len(); ++i) {
      const char c = cube.text[static_cast<std::size_t>(i)];
      if (c != '0' && c != '1') continue;
      const int fuse = LiteralFuse(i, c, design, log, true);
      if (fuse < 0) return 1;
      rows[static_cast<std::size_t>(t)][static_cast<std::size_t>(fuse)] = '0';
      literal = true;
    }
    if (!literal) pt_always_true[static_cast<std::size_t>(t)] = true;
    pt_state[static_cast<std::size_t>(t)] = use::kProgrammed;
    if (picked) pt_to_sum[static_cast<std::size_t>(t)] = 1;
    return 0;
  };
  auto out_of_terms = [&] {
    log.log_printf(channel::kReport, "MC%d has no XOR product terms left for %s\n", mc, s.name.c_str());
    return refuse(2);
  };
  // x1 goes first so that PickPt sees its term as taken. For kOrXPt2 on an otherwise empty cell,
  // x2 is left with four terms, and a fifth cube makes the whole XOR be undone.
  if (x1_pt >= 0) {
    bool first = true;
    for (const Cover& cube : s.x1->on) {
      // One fixed term holds one cube, so a second cube in x1 cannot be placed.
      if (!first) return out_of_terms();
      if (write(cube, x1_pt, false) != 0) return refuse(1);
      first = false;
    }
  }
  bool first = true;
  for (const Cover& cube : s.x2->on) {
    const bool fixed = first && x2_pt >= 0;
    const int t = fixed ? x2_pt : PickPt(s, *s.x2, design);
    if (t < 0) return out_of_terms();
    if (write(cube, t, !fixed) != 0) return refuse(1);
    first = false;
  }
  if (or_sum) or_sum_use = use::kProgrammed;
  return 0;
}

int Cell::ProgramCell(const Design& design, std::array<std::string, kTerms>& rows, Log& log) {
  if (cascade_cluster != nullptr) cascade_cfg = ConfigCode::kOr;
  if (expander_cluster != nullptr && expander_cluster->main != nullptr) {
    const int r = ProgramEquation(*expander_cluster, *expander_cluster->main, rows, design, log);
    if (r != 0) return r;
    expander_state = 2;
    // ProgramEquation marked PT1 as feeding the sum, but here it serves the expander.
    pt_to_sum[kPt1] = 0;
  }
  const Cluster* order[3] = {pin_cluster, feedback_cluster, cascade_cluster};
  // A registered feedback signal goes first and so has first choice of the free terms.
  if (feedback_cluster != nullptr && !feedback_cluster->IsCombinational()) std::swap(order[0], order[1]);
  const Geometry& g = *design.geometry;
  for (int i = 0; i < 3; ++i) {
    const Cluster* sp = order[i];
    if (sp == nullptr) continue;
    if (i == 1 && order[0] != nullptr && same_equations(*order[0], *sp)) break;
    const Cluster& s = *sp;
    if (s.IsPinSignal() && s.IsInputOnly()) {
      oe_cfg = 0;
      continue;
    }
    if (s.IsPinSignal()) {
      // An output pin starts as always enabled; its output_enable equation, if any, replaces this
      // below.
      oe_cfg = 1;
      slew = s.fast;
    }
    auto program_control = [&](const Equation& e, const char* what) {
      if (ProgramEquation(s, e, rows, design, log) == 0) return 0;
      log.log_printf(channel::kReport, "*** ERROR, %s: fail to assign %s product term\n", s.name.c_str(),
                     what);
      return 1;
    };
    // A constant clock or the true global clock pin costs no product term; anything else needs
    // PT4.
    if (s.clock != nullptr && !s.clock->IsEmpty()) {
      if (constant(s.clock.get())) {
        clock_cfg = 1;
      } else if (literal_of_pin(s.clock.get(), g.gclk, 1, design)) {
        clock_cfg = 9;
      } else {
        if (program_control(*s.clock, "Clk") != 0) return 1;
        clock_cfg = 5;
        pt_to_sum[kPt4] = 0;
      }
      ff_use = use::kProgrammed;
    }
    // Clock and enable share PT4, so an enable that needs a term fails here if the clock already
    // took it. With the global clock both fit.
    if (s.clock_enable != nullptr && !s.clock_enable->IsEmpty()) {
      if (s.clock_enable->IsConstant('1')) {
        ce_cfg = 1;
      } else {
        if (program_control(*s.clock_enable, "Ce") != 0) return 1;
        ce_cfg = 5;
        pt_to_sum[kPt4] = 0;
        ff_use = use::kProgrammed;
      }
    }
    if (s.reset != nullptr && !s.reset->IsEmpty()) {
      if (s.reset->IsConstant('0')) {
        reset_cfg = 0;
      } else if (literal_of_pin(s.reset.get(), g.gclr, 0, design)) {
        reset_cfg = 10;
      } else {
        // 11 keeps the global clear in use beside one PT3 term, and 4 uses PT3 alone.
        // ConfigPattern writes '0' at position 6 for 10 and 11, and '1' for 4.
        reset_cfg = s.ResetIsGclrPlusOne(design) ? 11 : 4;
        if (program_control(*s.reset, "Reset") != 0) return 1;
        // If the mark stayed set, ConfigPattern would fill an open position 5 with '0' and route
        // the reset term into the sum.
        if (pt_state[kPt3] == use::kProgrammed) pt_to_sum[kPt3] = 0;
      }
      ff_use = use::kProgrammed;
    }
    // A constant 0 preset would never act, so it takes no term and leaves PT5 for an output
    // enable.
    const bool preset = s.preset != nullptr && !s.preset->IsEmpty() && !s.preset->IsConstant('0');
    if (preset) {
      if (program_control(*s.preset, "Preset") != 0) return 1;
      preset_cfg = 6;
      pt_to_sum[kPt5] = 0;
      ff_use = use::kProgrammed;
    }
    if (s.output_enable != nullptr && !s.output_enable->IsEmpty()) {
      const Equation* oe = s.output_enable.get();
      if (oe->IsConstant('1')) {
        oe_cfg = 1;
      } else if (oe->IsConstant('0')) {
        oe_cfg = 0;
      } else if (literal_of_pin(oe, g.oe1, 0, design)) {
        // The enable pins count only in the complemented sense; an enable of the true literal goes
        // to PT5 instead.
        oe_cfg = 7;
      } else if (literal_of_pin(oe, g.oe2, 0, design)) {
        oe_cfg = 8;
      } else {
        if (!preset && program_control(*oe, "Oe") != 0) return 1;
        oe_cfg = 6;
        pt_to_sum[kPt5] = 0;
      }
    }
    if (s.HasBothHalves()) {
      const int r = ProgramXor(s, rows, design, log);
      if (r != 0) return r;
    } else if (s.main != nullptr && !constant(s.main.get())) {
      const int r = ProgramEquation(s, *s.main, rows, design, log);
      if (r != 0) return r;
    } else if (s.main != nullptr && s.IsBuriedNode() && feedback_cfg == ConfigCode::kPt2D) {
      // No fuse is written for the constant, but PT2 must be reserved from later clusters.
      // BlankUnusedRows then keeps the row for a 1 and zeroes it for a 0.
      pt_state[kPt2] = use::kProgrammed;
    }
    // A set-reset register overrides whatever clock and enable were found above; ConfigPattern
    // then puts '0' at positions 7 and 8.
    if (s.reg_type == reg::kSr) ce_cfg = clock_cfg = 1;
  }
  return 0;
}

}  // namespace drom::small
