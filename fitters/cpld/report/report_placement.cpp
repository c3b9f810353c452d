// The pin and node placement of the fit report: every pin of the package that holds a
// signal, in pin order, then the foldback and feedback nodes.
#include <algorithm>
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/report/report_sections.hpp"
#include "fitters/cpld/report/report_signal_name.hpp"

namespace drom::cpld {
namespace {

std::string PinLine(const fitkit::McSite& site, const std::string& shown) {
  const std::string pin = std::to_string(site.pin), mc = std::to_string(site.macrocell);
  const bool macrocell = site.block != 0;
  if (site.pin < 10)
    return "Pin " + pin + "  = " + shown + ";" + (macrocell ? " /* MC " + mc + " */\n" : "\n");
  if (!macrocell) return "Pin " + pin + " = " + shown + ";\n";
  if (site.macrocell < 10) return "Pin " + pin + " = " + shown + "; /* MC  " + mc + " */\n";
  return "Pin " + pin + " = " + shown + "; /* MC " + mc + " */ \n";
}

}  // namespace

std::string ReportPlacement(CpldRun& run, const fitkit::Fct& fct) {
  std::string t = "\n" + run.RunSettings().device_name + " Pin/Node Placement:\n";
  t += "------------------------------------\n";
  const std::vector<fitkit::McSite>& sites = run.host.McSites();
  // Every pin of the package: its pin count, and any pin a site holds past it.
  int last_pin = 0;
  if (const PackageData* package = DevCurrentPackage(run)) last_pin = package->pin_count;
  for (const fitkit::McSite& site : sites) last_pin = std::max(last_pin, site.pin);
  for (int pin = 1; pin <= last_pin; ++pin)
    for (const fitkit::McSite& site : sites)
      if (site.pin_signal != "--" && site.pin == pin)
        t += PinLine(site, ReportSignalName(fct, site.pin_signal));
  for (const fitkit::McSite& site : sites)
    if (site.foldback != "--" && site.foldback != "NA")
      t += "PINNODE " + std::to_string(run.device.foldback_node_base + site.macrocell) + " = " +
           ReportSignalName(fct, site.foldback) + "; /* MC " + std::to_string(site.macrocell) +
           " Foldback */\n";
  for (const fitkit::McSite& site : sites)
    if (site.node_name != "--")
      t += "PINNODE " + std::to_string(run.device.buried_node_base + site.macrocell) + " = " +
           ReportSignalName(fct, site.node_name) + "; /* MC " + std::to_string(site.macrocell) +
           " Feedback */\n";
  return t;
}

}  // namespace drom::cpld
