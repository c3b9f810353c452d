// A macrocell's configuration string from its configuration codes and control settings,
// and the blanking of the product-term rows no term was written to (a term without
// literals keeps its row always true).
#include "fitters/small/cell.hpp"
#include "fitters/small/cell_pattern_tables.hpp"
#include "fitters/small/cluster.hpp"

namespace drom::small {
namespace {

// Turns the settings that programming left on a cell into its 16-character string, and zeroes the
// rows that hold no term. ConfigPattern starts with every position open, takes a table pattern,
// lets the control settings fill or overwrite positions, and gives what is still open its
// character from kDefaults. Later steps overwrite earlier ones, so their order matters. Both
// methods read state that ProgramCell sets, so they belong after it.
constexpr char kOpen = 's';
// What an open position ends as.
constexpr std::string_view kDefaults = "0011110001111011";

bool registered_constant_one(const Cluster* s, ConfigCode code) {
  return s != nullptr && !s->IsCombinational() && s->main != nullptr && s->main->IsConstant('1') &&
         code == ConfigCode::kPt2D;
}

}  // namespace

void Cell::BlankUnusedRows(std::array<std::string, kTerms>& rows) const {
  // ProgramCell writes no term for a constant main, so pt_always_true stays false for it. Without
  // this exception the PT2 row feeding a constant 1 to the register would be zeroed and turn
  // false.
  const bool keep_pt2 =
      registered_constant_one(pin_cluster, output_cfg) || registered_constant_one(feedback_cluster, feedback_cfg);
  for (std::size_t t = 0; t < rows.size(); ++t) {
    std::string& row = rows[t];
    if (t == kPt2 && keep_pt2) continue;
    if (pt_always_true[t]) continue;
    if (row.find('0') == std::string::npos) row.assign(row.size(), '0');
  }
}

std::string Cell::ConfigPattern() const {
  std::string p(16, kOpen);
  if (output_cfg != ConfigCode::kNone) {
    for (const OutputPattern& row : OutputPatterns()) {
      if (row.output != output_cfg || row.cascade != cascade_cfg) continue;
      if (row.needs_expander && row.expander != expander_cfg) continue;
      p = row.pattern;
      break;
    }
  }
  // A combined row replaces the output pattern found above; with no match that pattern stays.
  if (output_cfg != ConfigCode::kNone && feedback_cfg != ConfigCode::kNone) {
    for (const CombinedPattern& row : CombinedPatterns()) {
      if (row.output != output_cfg || feedback_cfg != (row.feedback_same ? output_cfg : row.feedback)) continue;
      if (row.cascade != cascade_cfg || (row.needs_expander && row.expander != expander_cfg)) continue;
      p = row.pattern;
      break;
    }
  }
  auto open = [&](std::size_t i) { return p[i] == kOpen; };
  if (open(0)) p[0] = pt_to_sum[kPt1] != 0 ? '1' : '0';
  // Every table row fixes positions 1, 13 and 15, so this block acts only when no row matched.
  if (open(1) || open(13) || open(15)) {
    if (pt_to_sum[kPt2] != 0) {
      p[1] = '1';
      if (p[13] == '1') p[15] = '1';
      if (p[15] == '0') p[13] = '0';
    } else if (open(1)) {
      if (p[13] == '0' || p[15] == '1') p[1] = '0';
    } else if (p[1] == '1') {
      p[15] = '0';
      p[13] = '1';
    }
  }
  // An open control position routes its product term to the sum unless it feeds the
  // register's control.
  if (open(5)) p[5] = pt_to_sum[kPt3] != 0 ? '0' : '1';
  if (open(7)) p[7] = pt_to_sum[kPt4] != 0 ? '0' : '1';
  if (open(12)) p[12] = pt_to_sum[kPt5] != 0 ? '0' : '1';
  p[6] = reset_cfg == 10 || reset_cfg == 11 ? '0' : '1';
  p[14] = slew != 0 ? '0' : '1';
  if (cascade_cfg == ConfigCode::kOr) p[2] = '0';
  if (preset_cfg != 0) {
    p[11] = '1';
  } else if (p[12] == '1') {
    p[11] = '0';
  }
  // The expander owns PT1, so even a '1' fixed by the table goes: kPt2Not's leading 10010 becomes
  // 00110. This must follow the cascade step, which may have cleared position 2.
  if (expander_state == 2) {
    p[0] = '0';
    if (p[3] == '1' && p[4] == '0') p[2] = '1';
  }
  if (clock_cfg == 1) {
    p[7] = p[8] = '0';
  } else if (clock_cfg == 5) {
    p[7] = '1';
    p[8] = '0';
  } else if (clock_cfg == 9) {
    p[8] = '1';
  }
  // Runs after the clock step because it tests position 8. A global clock (9) with a constant
  // enable (1) ends with 7 and 8 as '0' and '1'; with a product-term enable (5) both are '1'.
  if (ce_cfg == 1) {
    if (p[8] == '1') p[7] = '0';
  } else if (ce_cfg == 5) {
    p[8] = p[7] = '1';
  }
  auto set3 = [&](const char* v) {
    p[9] = v[0];
    p[10] = v[1];
    p[11] = v[2];
  };
  switch (oe_cfg) {
    case 0: set3("111"); break;
    case 1: set3("011"); break;
    case 6: p[11] = '0'; break;
    case 7: set3("101"); break;
    case 8: set3("001"); break;
    default: break;
  }
  for (std::size_t i = 0; i < p.size(); ++i)
    if (open(i)) p[i] = kDefaults[i];
  const bool latch = (pin_cluster != nullptr && pin_cluster->IsLatch()) ||
                     (feedback_cluster != nullptr && feedback_cluster->IsLatch());
  // Comes after the defaults, which would put '1' at 15; the kOrL rows also hold '0' at both
  // places.
  if (latch) p[13] = p[15] = '0';
  return p;
}

}  // namespace drom::small
