// Writing a macrocell's product terms into its fuse rows: which term each equation's
// terms take (PickPt) and which fuse column each literal clears.
#include <initializer_list>

#include "fitters/small/cell.hpp"
#include "fitters/small/cluster.hpp"
#include "fitters/small/cube_term.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/pt_input_tables.hpp"

namespace drom::small {
namespace {

// Writes the terms of one equation into the rows of a cell, one product term for each cube and one
// cleared fuse for each literal. ProgramEquation chooses the on or off set, asks PickPt for a free
// term and LiteralFuse for each fuse column, then marks the term programmed and feeding the sum.
// PickPt reads those marks, so each cube must be marked before the next one is picked. Callers
// that use a term for a control clear its sum mark afterwards.
bool in_pt2_codes(ConfigCode code) {
  // The range test relies on the enumerators from kPt2 to kPt2TNot standing together; a code
  // inserted between them would count as a PT2 code too.
  const int c = static_cast<int>(code);
  return (c >= static_cast<int>(ConfigCode::kPt2) && c <= static_cast<int>(ConfigCode::kPt2TNot)) ||
         code == ConfigCode::kPt2L || code == ConfigCode::kPt2LNot;
}

}  // namespace

// Equations are recognised by address, so e must be the cluster's own object and not a copy.
// Returns -1 when every term allowed for the equation is taken. A clock, for instance, may only
// use PT4, so its second cube fails.
int Cell::PickPt(const Cluster& s, const Equation& e, const Design& design) const {
  auto free = [&](int t) { return pt_state[static_cast<std::size_t>(t)] != use::kProgrammed; };
  auto first_free = [&](std::initializer_list<int> order) {
    for (int t : order)
      if (free(t)) return t;
    return -1;
  };
  if (&e == s.main.get() && s.IsFoldback()) return first_free({kPt1});
  if (&e == s.clock.get() || &e == s.clock_enable.get()) return first_free({kPt4});
  if (&e == s.reset.get()) return first_free({kPt3});
  if (&e == s.preset.get() || &e == s.output_enable.get()) return first_free({kPt5});
  if (&e == s.main.get()) {
    const ConfigCode code = &s == pin_cluster ? output_cfg : feedback_cfg;
    const CoverSet& set = s.ImplementedSet() == implemented::kOff ? e.off : e.on;
    if (set.size() == 1 &&
        (code == ConfigCode::kPt1Not || code == ConfigCode::kPt1DNot || code == ConfigCode::kPt1LNot))
      return first_free({kPt1, kPt2});
    if (in_pt2_codes(code)) return first_free({kPt2});
  }
  // PT5 is tried last here because an output enable can take no other term.
  if (s.IsPinSignal() && s.NeedsOePt(design)) return first_free({kPt4, kPt3, kPt2, kPt1, kPt5});
  return first_free({kPt5, kPt4, kPt3, kPt2, kPt1});
}

// Returns the fuse column for literal c of a design column, or -1 once the reason is logged. The
// column must be a valid index whose cluster is set, since both are used directly.
int Cell::LiteralFuse(int column, char c, const Design& design, Log& log, bool xor_half) const {
  const ClusterInputInfo& input = design.columns[static_cast<std::size_t>(column)];
  const Cluster& signal = *input.cluster;
  const PinNode at = design.geometry->Decode(signal.number);
  int code = 0;
  int pin = signal.number;
  if (signal.IsPinSignal()) {
    const bool mark = signal.polarity_mark == 1;
    if (input.extension == ext::kD || input.extension == ext::kFb || input.extension == ext::kReg) {
      // An XOR half reads the register output in the device's own sense.
      code = xor_half ? (c == '1' ? 2 : 3) : (c == '1') != mark ? 3 : 2;
    } else if (input.extension == ext::kQ) {
      code = (c == '1') != input.ReadsComplement() ? 2 : 3;
    } else {
      code = c == '1' ? 0 : 1;
    }
  } else {
    pin = at.pin;
    code = at.kind;
    if (code == 2 && c == '0') code = 3;
    if (xor_half && code == 4 && c == '0') {
      log.log_printf(channel::kReport, "IO pin %d has wrong polarity of foldback logic expander node %d\n", this->pin,
                     signal.number);
      return -1;
    }
    // An expander node can be read only by macrocells of its own LAB.
    if (code == 4 && LabOfMacrocell(at.macrocell) != LabOfMacrocell(mc)) {
      log.log_printf(channel::kReport, "*** ERROR, %s at pin %d cannot access foldback expander node %d\n",
                     signal.name.c_str(), this->pin, signal.number);
      return -1;
    }
  }
  // A column of -1 would clear no fuse of the row: the placement let through a signal the
  // device cannot read here.
  const int fuse = signal.number > 0 && at.kind >= 0 ? PtInputColumn(*design.geometry, pin, code) : -1;
  if (fuse < 0)
    log.log_printf(channel::kReport | channel::kStderr, "*** INTERNAL ERROR, %s has no product-term input at %s %d ***\n",
                   signal.name.c_str(), signal.number > kPinCount ? "node" : "pin", signal.number);
  return fuse;
}

// Returns 0, or 1 after logging. Terms written before a failure stay in the rows; ProgramXor, by
// contrast, restores them.
int Cell::ProgramEquation(const Cluster& s, const Equation& e, std::array<std::string, kTerms>& rows,
                          const Design& design, Log& log) {
  const bool main = &e == s.main.get();
  const CoverSet* set = nullptr;
  if (main) {
    set = s.ImplementedSet() == implemented::kOff ? &e.off : &e.on;
  } else {
    set = !e.on.empty() ? &e.on : &e.off;
  }
  if (s.IsFoldback() && main && set == &e.on && e.on.size() != 1) {
    log.log_printf(channel::kReport, "Error, inverted Expander Node %s cannot be fitted\n", s.name.c_str());
    return 1;
  }
  // A reset of the global clear pin OR one term: the pin needs no product term.
  const Cover* skip = nullptr;
  // With a reset of !gclr or a&b, only a&b is written. Without the skip the second cube would find
  // PT3 taken and the fit would fail.
  if (&e == s.reset.get() && set == &e.on && e.on.size() == 2) {
    for (const Cover& cube : e.on) {
      const int column = SingleLiteralPos(cube);
      if (column < 0 || column >= design.ColumnCount()) continue;
      const Cluster* signal = design.columns[static_cast<std::size_t>(column)].cluster;
      Equation single(std::string{});
      single.AddOn(cube);
      if (signal != nullptr && signal->Matches(design.geometry->gclr) && single.LiteralPolarity(design, 0) == 0)
        skip = &cube;
    }
  }
  for (const Cover& cube : *set) {
    if (&cube == skip) continue;
    // With all terms free, three cubes of a buried kOr signal take PT5, PT4 and PT3 in turn.
    const int t = PickPt(s, e, design);
    if (t < 0) {
      log.log_printf(channel::kReport, "Pin %d has no more product term left for %s\n", pin, s.name.c_str());
      return 1;
    }
    bool literal = false;
    for (int i = 0; i < cube.len(); ++i) {
      const char c = cube.text[static_cast<std::size_t>(i)];
      if (!is_literal(c)) continue;
      const int fuse = LiteralFuse(i, c, design, log);
      if (fuse < 0) return 1;
      rows[static_cast<std::size_t>(t)][static_cast<std::size_t>(fuse)] = '0';
      literal = true;
    }
    // A term without literals is always true: its row keeps every input fuse intact.
    if (!literal) pt_always_true[static_cast<std::size_t>(t)] = true;
    pt_state[static_cast<std::size_t>(t)] = use::kProgrammed;
    pt_to_sum[static_cast<std::size_t>(t)] = 1;
  }
  return 0;
}

}  // namespace drom::small
