// The fake fit behind kit_run's simout and the tests of the timing model.
#include "fitters/kit/simout/sim_fake_fit.hpp"

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/simout/sim_build_parts.hpp"
#include "fitters/kit/simout/sim_model.hpp"

namespace drom::fitkit {

void SimFakeHost::DevNodeDelays(SimCell& cell, int mode) {
  // Position 1 is the output, so inputs start at 2; the direction test also skips a bidirectional
  // driver's PAD output at position 4.
  for (int k = 2; k <= cell.ports.count(); ++k) {
    SimPort& port = cell.ports.at(k);
    if (port.direction != kSimPortInput) continue;
    switch (cell.kind) {
      case kSimTReg:
      case kSimDReg:
      case kSimLatch:
        // Positions follow the register's fixed port order; the data input at position 2 falls
        // through to 0.
        port.delay = k == 3   ? delays.reg_clock
                     : k == 4 ? delays.reg_reset
                     : k == 5 ? delays.reg_preset
                     : k == 6 ? delays.reg_enable
                              : 0;
        break;
      case kSimTri:
      case kSimBibuf:
        port.delay = delays.driver;
        break;
      case kSimInv:
        // With the default delays both branches give 2, so telling them apart takes changed
        // values.
        port.delay = port.complemented_local ? delays.complemented_local : 2 * delays.inverter;
        break;
      case kSimAnd:
        port.delay = delays.and_gate;
        break;
      case kSimOr:
        // The count includes the output: five inputs make 6 ports and no delay, six inputs make 7
        // and take wide_or.
        port.delay = cell.ports.count() > 6 ? delays.wide_or : 0;
        break;
      case kSimBuf:
        // TimeRecord passes 1 for the pass buffer, and TimeGroup passes 3 for a literal without an
        // AND cell; an unlisted mode keeps the port's delay.
        port.delay = mode == 0   ? 2 * delays.inverter
                     : mode == 1 ? delays.pass
                     : mode == 3 ? 2 * delays.global_input
                                 : port.delay;
        break;
      default:
        port.delay = 0;
    }
  }
}

namespace {

// Threshold gates of the two excluded kinds don't count as registers, so a name that only feeds
// one of them gives false.
bool IsRegisterData(const Fct& fct, const std::string& name) {
  if (!fct.Wiring) return false;
  for (const auto& entry : fct.Wiring->Gates) {
    const Gate* gate = entry->gate();
    if (gate != nullptr && entry->kind != TH_GATE && entry->kind != ITH_GATE &&
        sim_build::SameName(gate->data, name))
      return true;
  }
  return false;
}

}  // namespace

std::vector<McSite> SimFakeSites(KitRun& /*run*/, const Fct& fct) {
  std::vector<McSite> sites;
  auto add = [&](const std::string& name, bool pin) {
    McSite site;
    (pin ? site.pin_signal : site.node_name) = name;
    site.block = 1;
    // Numbered before the push, so the first site is macrocell 1 and, if a pin, pin 11; nodes use
    // up numbers too but keep pin 0.
    site.macrocell = static_cast<int>(sites.size()) + 1;
    site.pin = pin ? site.macrocell + 10 : 0;
    site.oe_select = 0;
    int kind = 0;
    // A register whose clock is empty leaves the site unmarked.
    if (const Gate* reg = WiringFindRegByAlias(fct, name, kind); reg != nullptr && !reg->clock.empty()) {
      site.reg_mark = "reg";
      site.reg_gate = reg;
    }
    sites.push_back(site);
  };
  const ExtraWiring* wiring = fct.Wiring.get();
  for (const VarPtr& var : fct.Out) {
    const int pair = AliasFind(var->name, wiring);
    if (pair == 0) add(var->name, true);
  }
  // Runs after the pin pass so that pins get the lowest macrocell numbers; an output without a
  // function gets no node.
  for (const VarPtr& var : fct.Out) {
    const int pair = AliasFind(var->name, wiring);
    if (pair != 0 && !IsRegisterData(fct, var->name) && SingleFctOfVar(fct, var->id) != nullptr)
      add(var->name, false);
  }
  for (const VarPtr& var : fct.Local)
    if (SingleFctOfVar(fct, var->id) != nullptr) add(var->name, false);
  return sites;
}

}  // namespace drom::fitkit
