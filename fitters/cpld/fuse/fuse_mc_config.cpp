// The 24 configuration bits of a used macrocell, rule by rule in a fixed order (a later rule
// overwrites an earlier one); bits no rule sets take the base text's value.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"

namespace drom::cpld {

using fitkit::McSite;

namespace {

// Turns what the earlier steps left in each site (slot uses, control codes, polarity, gate kind)
// into its configuration text. FuseSetMcConfigs walks the block groups and calls FuseMcConfig,
// which gathers the facts about the site, applies the rules to a text of 'x' marks and fills the
// marks left over from the base text. The sites must be fully assigned before that, as a slot or
// control code set later would not show in the bits. An empty name list matches nothing here;
// FuseCfgOption is what reads it as the whole design.
bool FuseCfgListed(const fitkit::List<std::string>& names, const std::string& name) {
  for (const std::string& entry : names)
    if (fitkit::StrEqual(entry.c_str(), name.c_str()) != 0) return true;
  return false;
}

// On for the whole design, or for the listed pin signal.
bool FuseCfgOption(const fitkit::SignalOption& option, const std::string& pin_signal) {
  return option.on && (option.signals.empty() || FuseCfgListed(option.signals, pin_signal));
}

// What the rules ask of a site.
struct FuseCfgFacts {
  bool xor_fed = false, constant1 = false, self_driven = false, foldback = false, t_register = false;
  bool fast_inlatch_pin = false, output_pin = false, register_not_th = false, latch_fed = false;
};

FuseCfgFacts FuseCfgFactsOf(FuseMapContext& ctx, const McSite& site) {
  CpldRun& run = ctx.run;
  const fitkit::Fct& fct = ctx.fct;
  const auto use = [&](int slot) { return site.pt_use[static_cast<std::size_t>(slot - 1)]; };
  const bool reg = site.reg_mark == "reg";
  const bool has_node = !IsNone(site.node_name);
  // 0 stands for no variable, here and in site.equation.
  const int node_var = has_node ? fitkit::FctVarIdByName(fct, site.node_name.c_str()) : 0;
  FuseCfgFacts f;
  f.xor_fed =
      use(2) == kUseXorInput || HasId(run.prep.xor_ids, site.equation != 0 ? site.equation : node_var);
  // A register whose slot 2 is not buried is judged by the variable that drives it, otherwise the
  // site's own equation comes before its node.
  const int driving = reg && use(2) != kUseBuried ? FuseDrivingVar(ctx, site)
                      : site.equation != 0        ? site.equation
                                                  : node_var;
  // A constant sum of a variable implemented inverted gives the complement of its equation
  // (`!y.D = 1` is a next state 0); the constant-1 selection takes no inversion after it.
  f.constant1 = driving != 0 && FuseSignalConstValue(fct, driving) == 1;
  // Depends on constant1 being settled first: a constant-1 site must not count as self-driven, or
  // bit 6 would get '0' instead of '1'.
  f.self_driven = (site.equation != 0 || has_node) && IsNone(site.pterm_owner) && !f.constant1;
  f.foldback = FuseFoldbackUsed(site);
  f.t_register = site.reg_gate != nullptr && site.gate_kind == fitkit::T_GATE;
  if (!IsNone(site.pin_signal) && site.equation == 0 && reg)
    f.fast_inlatch_pin = FuseCfgListed(run.RunSettings().fast_inlatch.signals, site.pin_signal);
  f.output_pin = !IsNone(site.pin_signal) && site.equation != 0;
  const fitkit::WiringEntry* entry =
      site.reg_gate != nullptr ? fitkit::WiringFindGateEntryByInput(run.kit, fct, site.reg_gate->data)
                               : nullptr;
  // A gate without a wiring entry counts as not TH, whereas latch_fed below needs an entry to be
  // set.
  f.register_not_th = site.reg_mark != "com" && (site.equation != 0 || has_node) && use(2) != kUseBuried &&
                      site.reg_gate != nullptr && (entry == nullptr || entry->kind != fitkit::TH_GATE);
  f.latch_fed = reg && site.reg_gate != nullptr && entry != nullptr && entry->kind == fitkit::L_GATE;
  return f;
}

}  // namespace

std::string FuseMcConfig(FuseMapContext& ctx, const McSite& site) {
  const FuseCfgFacts f = FuseCfgFactsOf(ctx, site);
  const fitkit::FitRunSettings& settings = ctx.run.RunSettings();
  const auto use = [&](int slot) { return site.pt_use[static_cast<std::size_t>(slot - 1)]; };
  // 'x' marks a bit no rule has set yet; none may be left in the result.
  std::string s(kConfigBits, 'x');
  const auto set = [&](int bit, char value) { s[static_cast<std::size_t>(bit)] = value; };

  if (f.self_driven || f.xor_fed)
    set(6, '0');
  else if (f.constant1)
    set(6, '1');
  if (f.foldback)
    set(9, '1');
  else if (use(1) == kUseSum)
    set(9, '0');
  // A T register takes bit 11 from the site's polarity alone; buried polarity and a fed XOR count
  // only in the other branches.
  if (f.t_register) {
    set(10, '1');
    set(11, site.polarity == -1 ? '1' : '0');
  } else if (site.polarity == -1 || (use(2) == kUseBuried && site.buried_polarity == -1) || f.xor_fed) {
    set(10, '0');
    set(11, '1');
  } else {
    set(10, '0');
    set(11, '0');
  }
  if (f.xor_fed)
    set(13, '1');
  else if (use(2) == kUseSum || f.constant1)
    set(13, '0');
  if (f.fast_inlatch_pin) {
    set(3, '0');
    set(4, '0');
  } else if (site.reg_mark == "reg" && use(2) != kUseBuried) {
    set(4, '1');
  } else if (use(2) == kUseBuried) {
    set(3, '1');
    set(4, '0');
  }
  // Overwrites the bit 3 chosen above for a site with an output pin, so it has to follow those
  // rules.
  if (f.output_pin) set(3, f.register_not_th ? '0' : '1');
  // Reads bit 4 back, so it must come after the rules that set it; a bit 4 still at 'x' does not
  // count as '0'.
  if (use(2) == kUseSum && s[4] == '0') set(3, '0');
  set(12, use(4) == kUseSum ? '0' : '1');
  // A clock from a product term is tested first and wins over any clock code. Code 9 leaves bit 7
  // to the base text, while 8 and 10 set it.
  if (use(4) == kUseClock) {
    set(5, '1');
    set(12, '1');
  } else if (site.clock_code == 8) {
    set(5, '0');
    set(7, '1');
    set(19, '1');
  } else if (site.clock_code == 9) {
    set(5, '0');
    set(19, '0');
  } else if (site.clock_code == 10) {
    set(5, '0');
    set(7, '0');
    set(19, '1');
  } else if (site.clock_code == kCodeConst1) {
    set(5, '1');
    set(12, '0');
  }
  // Runs after the clock rules because slot 4 as a clock enable needs bit 12 at '1', which a
  // constant-1 clock code would have left at '0'.
  if (use(4) == kUseClockEnable) {
    set(5, '0');
    set(12, '1');
  } else if (site.clock_code >= 8 && site.clock_code <= 10) {
    set(12, '0');
  }
  set(16, use(3) == kUseSum ? '0' : '1');
  // Any other reset code, with slot 3 not used for the reset, leaves bit 15 to the base text.
  if (site.reset_code == kCodeGlobalClear)
    set(15, '0');
  else if (site.reset_code == 0 || use(3) == kUseReset)
    set(15, '1');
  set(14, use(5) == kUseSum ? '0' : '1');
  set(17, '0');
  // Undoes the '1'/'0' defaults just written for bits 14 and 17, so the order matters.
  if (use(5) == kUseSet) {
    set(14, '1');
    set(17, '1');
  }
  static constexpr const char* kOeBits[] = {"001", "010", "011", "100", "101", "110", "111", "000"};
  // The code minus 11 is the table index: 13 picks "011", which puts '0' in bit 0 and '1' in bits
  // 1 and 2. A code outside 11-18 leaves the three bits to the base text.
  if (site.oe_select >= 11 && site.oe_select <= 18) {
    const char* bits = kOeBits[site.oe_select - 11];
    for (int k = 0; k < 3; ++k) set(k, bits[k]);
    if (site.oe_select == kCodeConst1) set(17, '1');
  }
  // Placed after the select code so that an output enable term in slot 5 wins, also over the bit
  // 17 a constant 1 sets.
  if (use(5) == kUseOe) {
    for (int k = 0; k < 3; ++k) set(k, '1');
    set(14, '1');
    set(17, '0');
  }
  set(18, f.register_not_th || use(2) == kUseBuried ? '0' : '1');
  set(23, f.latch_fed ? '0' : '1');
  set(8, FuseCfgOption(settings.mc_power, site.pin_signal) ? '1' : '0');
  set(20, FuseCfgOption(settings.open_collector, site.pin_signal) ? '1' : '0');
  // Bit 21 is '0' as soon as one of the slots has a use.
  bool any = false;
  for (const int u : site.pt_use) any = any || u != 0;
  set(21, any ? '0' : '1');
  set(22, FuseCfgOption(settings.output_fast, site.pin_signal) ? '0' : '1');
  // Must stay last: a mark filled earlier could no longer be told from a bit set by a rule.
  for (int bit = 0; bit < kConfigBits; ++bit)
    if (s[static_cast<std::size_t>(bit)] == 'x')
      s[static_cast<std::size_t>(bit)] = kMcConfigBase[static_cast<std::size_t>(bit)];
  return s;
}

void FuseSetMcConfigs(FuseMapContext& ctx, const std::vector<fitkit::List<McSite*>>& groups) {
  std::vector<std::string>& configs = ctx.run.fuse.fuses.mc_configs;
  for (const auto& group : groups)
    for (McSite* site : group) {
      // Macrocells count from 1 over the whole device, so macrocell 17 fills entry 16. A number
      // outside the image is skipped, and entries no site reaches keep the preset text.
      const int index = site->macrocell - 1;
      if (index >= 0 && index < static_cast<int>(configs.size()))
        configs[static_cast<std::size_t>(index)] = FuseMcConfig(ctx, *site);
    }
}

}  // namespace drom::cpld
