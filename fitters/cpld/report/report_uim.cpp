// The UIM assignments of the fit report: per block that routes signals, its input list
// grouped by first character and its lines with their sources.
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/report/report_sections.hpp"
#include "fitters/cpld/report/report_signal_name.hpp"

namespace drom::cpld {
namespace {

// The shown names of the block's signals in groups of one first character (codes 0 to 127
// in order, the table's order within a group), one group a line; a name beginning with a
// character above 127 is left out.
std::string FanInList(const fitkit::Fct& fct, const std::vector<UimEntryPtr>& block) {
  std::string t = "{\n";
  for (int first = 0; first < 128; ++first) {
    std::string group;
    for (const UimEntryPtr& entry : block) {
      const std::string shown = ReportSignalName(fct, entry->signal);
      if (!shown.empty() && static_cast<unsigned char>(shown[0]) == first) group += shown + ",";
    }
    if (!group.empty()) t += group + "\n";
  }
  return t + "}\n";
}

}  // namespace

std::string ReportUimAssignments(CpldRun& run, const fitkit::Fct& fct) {
  std::string t = "\nUniversal-Interconnect-Multiplexer assignments\n";
  t += "------------------------------------------------\n";
  for (std::vector<UimEntryPtr>& block : run.uim.lines) {
    if (block.empty()) continue;
    const std::string letter = BlockLetter(block.front()->block);
    t += "FanIn assignment for block " + letter + " [" + std::to_string(block.size()) + "]\n";
    t += FanInList(fct, block);
    t += "Multiplexer assignment for block " + letter + "\n";
    for (UimEntryPtr& entry : block) {
      t += ReportSignalName(fct, entry->signal) + (entry->signal.size() <= 7 ? "\t\t\t" : "\t\t");
      entry->pin_source = !entry->source.empty() && entry->source.back() == 'p' ? 1 : 0;
      const std::string position = std::to_string(entry->position);
      t += entry->pin_source != 0 ? "(MC" + position + "\tP) " : "(MC" + position + "\tFB)";
      t += "  : MUX " + std::to_string(entry->line);
      t += "\t\tRef (" + ReportSignalName(fct, entry->source) + ")\n";
    }
    t += "\n";
  }
  return t;
}

}  // namespace drom::cpld
