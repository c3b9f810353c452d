// The resource usage legend and the macrocell table of the fit report: one row per row of
// the package pin table (the macrocells, then the dedicated inputs), with the pin, its
// output enable, the pin signal, the buried node, the foldback and the cascade target, each
// with the macrocell's letters, and the product terms in use.
#include <algorithm>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/report/macrocell_letters.hpp"
#include "fitters/cpld/report/report_sections.hpp"
#include "fitters/cpld/report/report_signal_name.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {
namespace {

// The five letters of a DCERP field follow the legend from its lowest entry up: type, clock, clock
// enable, reset, preset.
const char* const kDcerpLegend =
    "\n** Resource Usage **\n\n"
    "\nDCERP Field = Summary of Allocations.\n"
    "|||||\n"
    "|||||_Preset [p,-]       ==  p = PT preset, - No Preset.\n"
    "||||\n"
    "||||__Reset [g,r,-]      ==  g= Global AR, r = PT reset, - No reset.\n"
    "|||\n"
    "|||___Clock Enable [e,-] ==  e = Product Term, - always enabled, - none.\n"
    "||\n"
    "||____Clock [c,g,-],     ==  c = Product term, g = Global term, - No Clock.\n"
    "|\n"
    "|_____Type [C,D,L,T],    ==  Register type C= combin, D=dff, L=latch, T=tff.\n"
    "\n"
    "For input only = INPUT.\n\n";

// The shown names of one row.
struct McRow {
  // Points into the host's site table or at the blank site, so the table must not change while
  // rows exist. The strings below are for show; tests for "--" use the site's own fields.
  const fitkit::McSite* site;
  int pin;
  std::string pin_signal, node, foldback, cascade;
};

std::string Blanks(std::size_t width, std::size_t used) {
  // The sizes are unsigned, so a plain difference would wrap for an overlong text. Blanks(5, 3)
  // gives two spaces, Blanks(5, 7) none.
  return std::string(width > used ? width - used : 0, ' ');
}

bool IsFast(CpldRun& run, const std::string& pin_signal) {
  const fitkit::SignalOption& fast = run.RunSettings().output_fast;
  if (!fast.on) return false;
  // The option switched on without names covers every row, even one that has no pin signal.
  if (fast.signals.empty()) return true;
  for (const std::string& name : fast.signals)
    if (fitkit::StrEqual(name.c_str(), pin_signal.c_str()) == 1) return true;
  return false;
}

std::string RowText(CpldRun& run, int r, const McRow& row, const std::size_t (&width)[4]) {
  const fitkit::McSite& site = *row.site;
  const int macrocells = run.device.params.macrocell_count;
  // The number comes from the row's position, not from the site; rows past the macrocells, the
  // dedicated inputs, read MC0. With the padding below, the field is six characters wide for up to
  // three digits: "MC7" takes three spaces, "MC12" two, "MC100" one.
  std::string t = "MC" + std::to_string(r <= macrocells ? r : 0);
  const std::string pin = std::to_string(row.pin);
  t += (r < 10 || r > macrocells) ? "   " : r < 100 ? "  " : " ";
  t += pin + std::string(pin.size() == 1 ? 4 : pin.size() == 2 ? 3 : 2, ' ');
  const std::string oe = McOeText(site);
  t += oe + Blanks(5, oe.size());
  t += row.pin_signal + Blanks(width[0] + 1, row.pin_signal.size());
  const std::string letters = McDcerpLetters(site);
  // The register letters appear once per site. When a buried node exists they go to the node's
  // column further down, and a pin with its own equation shows as plain combinational "C----". The
  // fixed texts are seven characters wide, to match five letters and two spaces.
  if (site.pin_signal == "--")
    t += "       ";
  else if (site.equation == 0)
    t += "INPUT  ";
  else if (site.node_name != "--")
    t += "C----  ";
  else
    t += letters + "  ";
  t += row.node + Blanks(width[1] + 1, row.node.size());
  t += site.node_name != "--" ? letters + "  " : "       ";
  t += row.foldback + Blanks(width[2] + 1, row.foldback.size());
  // Both forms fill width[3] + 4 characters, so the product term count stays in line: at the
  // minimum width of 11 that is 15 either way.
  if (site.pterm_owner != "--")
    t += "-> " + row.cascade + Blanks(width[3] + 1, row.cascade.size());
  else
    t += "--" + std::string(width[3] + 2, ' ');
  t += std::to_string(McTotalPterms(site)) + "     ";
  return t + (IsFast(run, site.pin_signal) ? "fast\n" : "slow\n");
}

}  // namespace

std::string ReportMacrocellTable(CpldRun& run, const fitkit::Fct& fct) {
  // Stands for a pin that no site holds, so that its row is still printed. It is static because
  // the rows keep a pointer to it.
  static const fitkit::McSite kBlank = [] {
    fitkit::McSite site;
    site.reg_mark = "--";
    return site;
  }();
  const std::vector<fitkit::McSite>& sites = run.host.McSites();
  std::vector<McRow> rows;
  for (const PackagePin& pin : DevPinTable(run)) {
    const fitkit::McSite* found = &kBlank;
    for (const fitkit::McSite& site : sites) {
      // A nonzero index names a macrocell; rows with index 0 are matched by pin number instead.
      // The first matching site wins.
      if (pin.index != 0 ? site.macrocell == pin.index : site.pin == pin.pin) {
        found = &site;
        break;
      }
    }
    rows.push_back({found, pin.pin, ReportSignalName(fct, found->pin_signal),
                    ReportSignalName(fct, found->node_name), ReportSignalName(fct, found->foldback),
                    ReportSignalName(fct, found->pterm_owner)});
  }
  std::size_t width[4] = {9, 8, 9, 11};
  for (const McRow& row : rows) {
    width[0] = std::max(width[0], row.pin_signal.size());
    width[1] = std::max(width[1], row.node.size());
    width[2] = std::max(width[2], row.foldback.size());
    width[3] = std::max(width[3], row.cascade.size());
  }
  std::string t = kDcerpLegend;
  // The paddings differ because each title has its own length. At the minimum width of 9,
  // "PinDrive " plus one blank makes 10 characters, the width[0] + 1 that RowText uses; a change
  // there must be made here too.
  t += "MCell Pin# Oe   PinDrive " + Blanks(width[0], 8) + "DCERP  FBDrive " + Blanks(width[1], 7) +
       "DCERP  Foldback " + Blanks(width[2], 8) + "CascadeOut " + Blanks(width[3], 7) + "TotPT output_slew\n";
  int r = 0;
  // RowText takes r as the macrocell number, so the rows must keep the pin table's order,
  // macrocells first.
  for (const McRow& row : rows) t += RowText(run, ++r, row, width);
  return t;
}

}  // namespace drom::cpld
