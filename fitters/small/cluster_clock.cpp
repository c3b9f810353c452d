// Cluster: the global clock. A register whose clock enable is a pin signal can use that
// signal on GCLK as its clock instead (and its clock as the enable), so the design has to
// agree on one signal for GCLK.
#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

// The pin signal of a single true-sense literal, or none.
const Cluster* true_pin_literal(const Equation* e, const Design& design) {
  if (e == nullptr) return nullptr;
  const Cluster* s = e->SingleLiteralSignal(design, INT_MAX);
  return s != nullptr && e->LiteralPolarity(design, 0) == 1 ? s : nullptr;
}

bool in_claim(const Cluster* s, const Cluster::ClockClaim& claim) {
  return s != nullptr && (s == claim.first || s == claim.alternative);
}

bool clock_controls(const Cluster& c) {
  return !c.IsCombinational() && !c.IsLatch() && c.clock != nullptr && !c.clock->IsEmpty() &&
         c.clock_enable != nullptr && !c.clock_enable->IsEmpty() && !c.clock_enable->IsConstant('1');
}

}  // namespace

int Cluster::GlobalClockClaim(const Design& design, ClockClaim& claim, Log& log) const {
  if (!clock_controls(*this)) return 0;
  const int gclk = design.geometry->gclk;
  const Cluster* clk = true_pin_literal(clock.get(), design);
  const Cluster* ce = true_pin_literal(clock_enable.get(), design);
  const Cluster* c1 = clk != nullptr ? clk : ce;
  const Cluster* c2 = clk != nullptr ? ce : nullptr;
  if (clk != nullptr && ce != nullptr) {
    const bool swap = ce->number == gclk || (clk->number == 0 && ce->number == 0) ||
                      (clk->number != 0 && clk->number != gclk && ce->number == 0);
    if (swap) std::swap(c1, c2);
  }
  const auto fail = [&] {
    log.log_printf(channel::kReport,
                   "*** ERROR, %s .CE or .CK is unable to use global clock pin which is already used\n",
                   name.c_str());
    return 1;
  };
  if (claim.first == nullptr) {
    claim = {c1, c2};
    return 0;
  }
  if (claim.alternative != nullptr) {
    const bool has1 = in_claim(c1, claim), has2 = in_claim(c2, claim);
    if (has1 && has2) return 0;
    if (has2) {
      claim = {c2, nullptr};
    } else if (has1) {
      claim = {c1, nullptr};
    } else {
      return fail();
    }
    return 0;
  }
  return (c1 != nullptr && c1 == claim.first) || (c2 != nullptr && c2 == claim.first) ? 0 : fail();
}

void Cluster::SwapClkCe(const Design& design, const Cluster& gclk_signal, Log& log) {
  if (!clock_controls(*this) || clock_enable->SingleLiteralSignal(design, INT_MAX) != &gclk_signal) return;
  const bool at_pin = gclk_signal.number == 0 || gclk_signal.number == design.geometry->gclk;
  log.log_printf(
      channel::kReport,
      at_pin ? "*** %s.CE = %s is set to pin clock ***\n" : "*** %s.CE = %s is set to clock input ***\n",
      name.c_str(), gclk_signal.name.c_str());
  std::swap(clock, clock_enable);
  std::swap(clock->extension, clock_enable->extension);
}

}  // namespace drom::small
