// The block table of the fit report and the totals under it.
#include <string>
#include <string_view>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/report/macrocell_letters.hpp"
#include "fitters/cpld/report/report_sections.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/wiring.hpp"

namespace drom::cpld {
namespace {

// Capacity of one block, against which the rows take their percentages. The LC range of each row
// is derived from kBlockMcs too, not from the device parameters.
constexpr int kBlockMcs = 16;
constexpr int kBlockPterms = 80;
constexpr int kDedicatedInputs = 4;

// Holds the counts of one site, one block or the whole device. Rows and totals are both built
// through Add, so a field left out there would stay zero in them.
struct BlockCount {
  int logic_cells = 0, output_pins = 0, input_pins = 0, foldbacks = 0, pterms = 0, cascades = 0,
      flip_flops = 0;
  void Add(const BlockCount& b) {
    logic_cells += b.logic_cells;
    output_pins += b.output_pins;
    input_pins += b.input_pins;
    foldbacks += b.foldbacks;
    pterms += b.pterms;
    cascades += b.cascades;
    flip_flops += b.flip_flops;
  }
};

BlockCount CountSite(const fitkit::McSite& site) {
  BlockCount c;
  const bool pin_signal = site.pin_signal != "--";
  // A site can fill two logic cells: pin_signal "Q" with equation 3 and node_name "N" counts one
  // here and one on the next line, yet just one output pin. A block's share can therefore pass
  // 100%.
  if (pin_signal && site.equation != 0) ++c.logic_cells;
  if (site.node_name != "--") ++c.logic_cells;
  // An equation of 0 makes the pin an input, any other value an output. The conditional picks the
  // field itself, so the increment lands in c.
  if (pin_signal) ++(site.equation != 0 ? c.output_pins : c.input_pins);
  if (site.foldback != "--" && site.foldback != "NA") ++c.foldbacks;
  c.pterms = McTotalPterms(site);
  if (site.pterm_owner != "--") ++c.cascades;
  if (site.reg_gate != nullptr && !site.reg_gate->clock.empty()) ++c.flip_flops;
  return c;
}

// "value/capacity(percent%)" with the integer percentage.
std::string Share(int value, int capacity) {
  // Integer division drops the fraction: 5 of 16 gives 500 / 16 = 31, shown as 5/16(31%). A
  // capacity of zero shows 0% instead of dividing by it.
  return std::to_string(value) + "/" + std::to_string(capacity) + "(" +
         std::to_string(capacity > 0 ? value * 100 / capacity : 0) + "%)";
}
std::string Total(int value, int capacity) {
  return std::to_string(value) + "/" + std::to_string(capacity) + " \t(" +
         std::to_string(capacity > 0 ? value * 100 / capacity : 0) + "%)";
}

// The I/O pins of a package the totals count against.
int IoCapacity(CpldRun& run) {
  const char* name = run.RunSettings().device_name.c_str();
  auto is = [&](const char* package) { return fitkit::StrEqual(name, package) == 1; };
  if (is("PLCC44") || is("TQFP44")) return 32;
  if (is("PLCC68")) return 48;
  if (is("PLCC84")) return 64;
  if (is("PQFP160")) return 96;
  if (is("PQFP100") || is("TQFP100")) return run.device.number == "7140" ? 64 : 80;
  return 64;
}

}  // namespace

std::string ReportBlockTable(CpldRun& run) {
  const std::vector<fitkit::McSite>& sites = run.host.McSites();
  const int blocks = run.device.params.block_count;
  const int macrocells = run.device.params.macrocell_count;
  std::string t = "\nLogic Array Block\tLogic Cells\tI/O Pins\tFoldbacks\tTotalPT\t\tFanIN\tCascades";
  BlockCount all;
  for (int b = 1; b <= blocks; ++b) {
    BlockCount c;
    for (const fitkit::McSite& site : sites)
      if (site.block == b && site.macrocell <= macrocells) c.Add(CountSite(site));
    int lines = 0;
    // A line list belongs to the block its first entry names, whatever its index. A block without
    // a list keeps 0.
    for (const auto& block : run.uim.lines)
      if (!block.empty() && block.front()->block == b) lines = static_cast<int>(block.size());
    // Cells are numbered from 1 through the device: block 2 starts at 16 * 1 + 1 = 17 and ends at
    // 17 + 16 - 1 = 32.
    const int first = kBlockMcs * (b - 1) + 1;
    t += "\n" + BlockLetter(b) + ": LC" + std::to_string(first) + (b == blocks ? "- LC" : "\t- LC") +
         std::to_string(first + kBlockMcs - 1);
    t += "\t\t" + Share(c.logic_cells, kBlockMcs) + "\t" + Share(c.output_pins + c.input_pins, kBlockMcs) +
         "\t" + Share(c.foldbacks, kBlockMcs) + "\t" + Share(c.pterms, kBlockPterms) + "\t(" +
         std::to_string(lines) + ")\t" + std::to_string(c.cascades);
    all.Add(c);
  }
  // Dedicated inputs sit in block 0, which the loop from 1 skips, so they need a pass of their
  // own. They enter the input pin total but not the I/O pin total.
  int dedicated = 0;
  for (const fitkit::McSite& site : sites)
    if (site.block == 0 && site.pin_signal != "--") ++dedicated;
  t += "\n\nTotal dedicated input used:\t" + Total(dedicated, kDedicatedInputs);
  t += "\nTotal I/O pins used\t\t" + Total(all.output_pins + all.input_pins, IoCapacity(run));
  // Cascades are added to the logic cells here but not in the rows, so the Logic Cells column
  // falls short of this figure when there are cascades.
  t += "\nTotal Logic cells used \t\t" + Total(all.logic_cells + all.cascades, macrocells);
  t += "\nTotal Flip-Flop used \t\t" + Total(all.flip_flops, macrocells);
  t += "\nTotal Foldback logic used \t" + Total(all.foldbacks, macrocells);
  t += "\nTotal Nodes+FB/MCells \t\t" + Total(all.logic_cells + all.foldbacks, macrocells);
  t += "\nTotal cascade used \t\t" + std::to_string(all.cascades);
  t += "\nTotal input pins \t\t" + std::to_string(all.input_pins + dedicated);
  t += "\nTotal output pins \t\t" + std::to_string(all.output_pins);
  t += "\nTotal Pts \t\t\t" + std::to_string(all.pterms);
  return t;
}

}  // namespace drom::cpld
