// The first sections of the final part: global assignments and floating signals.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/report/report_sections.hpp"
#include "fitters/cpld/report/report_signal_name.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_services.hpp"

namespace drom::cpld {
namespace {

// Compares by name through StrEqual, where a result of 1 is taken as a match.
bool OnGlobalPinList(CpldRun& run, const std::string& name) {
  for (const std::string& global : run.place.global_pins)
    if (fitkit::StrEqual(global.c_str(), name.c_str()) == 1) return true;
  return false;
}

// Tells whether a register or latch gate uses the signal as clock, reset, preset, enable or output
// enable. Other gate kinds are passed over, unconnected pins have empty names and are skipped, and
// without wiring the answer is false.
bool IsControlOfRegister(const fitkit::Fct& fct, const std::string& name) {
  if (!fct.Wiring) return false;
  for (const auto& entry : fct.Wiring->Gates) {
    const int kind = entry->kind;
    if (kind != fitkit::T_GATE && kind != fitkit::D_GATE && kind != fitkit::L_GATE && kind != fitkit::TH_GATE)
      continue;
    const fitkit::Gate* gate = entry->gate();
    if (gate == nullptr) continue;
    for (const std::string* pin : {&gate->clock, &gate->reset, &gate->preset, &gate->enable, &gate->oe})
      if (!pin->empty() && fitkit::StrEqual(pin->c_str(), name.c_str()) == 1) return true;
  }
  return false;
}

std::string AssignedToPin(const fitkit::Fct& fct, const fitkit::McSite& site) {
  return ReportSignalName(fct, site.pin_signal) + " assigned to pin  " + std::to_string(site.pin) + "\n";
}

}  // namespace

std::string ReportGlobalAssign(CpldRun& run, const fitkit::Fct& fct) {
  std::string t = "\nPerforming global Output Enable pin assignments ...\n";
  // Ids with no variable, or whose signal has no site, are left out silently. The node number is
  // the device's buried base plus the macrocell, so base 600 and macrocell 5 would print node 605
  // (MC 5).
  for (const int id : run.prep.global_oe_ids) {
    const fitkit::Var* var = fitkit::FctVarById(fct, id);
    if (var == nullptr) continue;
    std::string source;
    const fitkit::McSite* site = UimSiteOfSignal(run, var->name, source);
    if (site == nullptr) continue;
    t += ReportSignalName(fct, var->name) + " assigned to node " +
         std::to_string(run.device.buried_node_base + site->macrocell) + " (MC " +
         std::to_string(site->macrocell) + ") \n";
  }
  t += "\nPerforming global pin assignments ...\n";
  t += "--------------------------------------\n\n\n\n";
  t += "Final global control pins assignment (if applicable)...\n";
  t += "-------------------------------------------------------\n";
  const std::vector<fitkit::McSite>& sites = run.host.McSites();
  // The lines follow the order of the site table, not that of the global pin list.
  for (const fitkit::McSite& site : sites)
    if (site.pin_signal != "--" && OnGlobalPinList(run, site.pin_signal)) t += AssignedToPin(fct, site);
  t += "\n\n\nPerforming input pin pre-assignments ...\n";
  t += "------------------------------------\n";
  // Block 0 pins are reported here and left out of the pin lines in ReportFloating, so the two
  // sections divide the pins between them.
  for (const fitkit::McSite& site : sites)
    if (site.block == 0 && site.pin_signal != "--") t += AssignedToPin(fct, site);
  int patching = 0;
  for (const fitkit::McSite& site : sites) {
    // Node names that the design does not know as variables are passed over before the costlier
    // walk through the gates.
    if (site.node_name == "--" || fitkit::FctVarIdByName(fct, site.node_name.c_str()) == 0) continue;
    if (!IsControlOfRegister(fct, site.node_name)) continue;
    t += ReportSignalName(fct, site.node_name) + " equation needs patching.\n";
    ++patching;
  }
  // With no node to patch, no summary line is written at all.
  if (patching == 1) t += "1 control eqution need patching\n";
  if (patching > 1) t += std::to_string(patching) + " control equtions need patching\n";
  return t;
}

std::string ReportFloating(CpldRun& run, const fitkit::Fct& fct) {
  std::string t = "\nAttempt to place floating signals ...\n------------------------------------\n";
  // A site can give up to three lines, for its pin, its buried node and its foldback, which share
  // the macrocell suffix built first.
  for (const fitkit::McSite& site : run.host.McSites()) {
    const std::string mc = " (MC " + std::to_string(site.macrocell) + ")\n";
    if (site.pin_signal != "--" && site.block != 0)
      t += ReportSignalName(fct, site.pin_signal) + " is placed at pin " + std::to_string(site.pin) + mc;
    if (site.node_name != "--")
      t += ReportSignalName(fct, site.node_name) + " is placed at feedback node " +
           std::to_string(run.device.buried_node_base + site.macrocell) + mc;
    // The foldback field has two marks for no signal, and both must be tested or one would be
    // printed as a name. Foldback nodes count from their own base, so the same macrocell gets a
    // different number here than as a feedback node.
    if (site.foldback != "--" && site.foldback != "NA")
      t += ReportSignalName(fct, site.foldback) + " is placed at foldback expander node " +
           std::to_string(run.device.foldback_node_base + site.macrocell) + mc;
  }
  return t + "\n";
}

}  // namespace drom::cpld
