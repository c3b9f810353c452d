/*
 * Builds two text listings of where signals were placed, each in one pass over the host's site
 * table. A name of "--" marks an unused pin or node and is skipped, so a site adds zero, one or
 * two lines.
 */
#include "fitters/cpld/report/pin_files.hpp"

#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"

namespace drom::cpld {
namespace {

// The name in quotes, filled with blanks to 40 characters (none past that).
std::string BlockFormName(const std::string& name) {
  std::string text = "    \"" + name + "\"";
  // Padding counts the bare name without indent and quotes: 3 characters get 37 blanks, which
  // lines up the colons for names of up to 40.
  if (name.size() < 40) text.append(40 - name.size(), ' ');
  return text;
}

}  // namespace

std::string PinFileWriteChip(CpldRun& run, const std::string& base) {
  std::string text = "CHIP \"" + base + "\" ASSIGNED TO AN " + run.RunSettings().device_name + "\n";
  for (const fitkit::McSite& site : run.host.McSites()) {
    if (site.pin_signal != "--") text += site.pin_signal + "\t\t\t\t\t: " + std::to_string(site.pin) + "\n";
    if (site.node_name != "--")
      text += site.node_name + "\t\t\t\t\t: " + std::to_string(run.device.buried_node_base + site.macrocell) +
              "\n";
  }
  return text;
}

std::string PinFileWriteBlock(CpldRun& run, const std::string& base) {
  std::string text =
      "CHIP \"" + base + "\"\nBEGIN\n\n    DEVICE = \"" + run.RunSettings().device_name + "\";\n";
  for (const fitkit::McSite& site : run.host.McSites()) {
    if (site.pin_signal != "--") {
      // A site without an equation drives nothing, so its pin is written as an input.
      text += BlockFormName(site.pin_signal) + (site.equation != 0 ? ": OUTPUT_PIN = " : ": INPUT_PIN = ") +
              std::to_string(site.pin) + " ;\n";
    }
    if (site.node_name != "--") {
      text += BlockFormName(site.node_name) +
              ": NODE_NUM = " + std::to_string(run.device.buried_node_base + site.macrocell) + " ;\n";
    }
  }
  return text + "END;\n";
}

}  // namespace drom::cpld
