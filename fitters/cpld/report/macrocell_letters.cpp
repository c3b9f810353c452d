/*
 * Turns the numeric codes of one macrocell site into short report texts and a count, without
 * changing the site or keeping state between calls. The functions read the same product-term
 * slots, and a slot holds one use at a time, so some letters and texts exclude each other.
 */
#include "fitters/cpld/report/macrocell_letters.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace drom::cpld {
namespace {

// Use codes of the product-term slots PT3, PT4 and PT5 (index 2, 3, 4).
constexpr int kUseClock = 3, kUseReset = 4, kUseSet = 5, kUseOutputEnable = 6, kUseClockEnable = 7;
// Global clock codes 8 to 10 and the global clear code.
constexpr int kClockLineFirst = 8, kClockLineLast = 10, kResetCodeGlobalClear = 4;
constexpr int kOeCodeFirst = 11;
constexpr std::array<std::string_view, 8> kOeTexts = {"OE0", "OE1", "OE2", "OE3", "OE4", "OE5", "on", "--"};

}  // namespace

std::string McDcerpLetters(const fitkit::McSite& site) {
  std::string letters;
  switch (site.gate_kind) {
    case 2:
      letters += 'T';
      break;
    case 3:
      letters += 'D';
      break;
    case 4:
      letters += 'L';
      break;
    default:
      letters += 'C';
      break;
  }
  if (site.clock_code >= kClockLineFirst && site.clock_code <= kClockLineLast)
    letters += 'g';
  else
    letters += site.pt_use[3] == kUseClock ? 'c' : '-';
  // This is the slot already tested for a product-term clock, so c and e cannot appear together.
  // Gate kind 3 with clock code 8 and this slot at 7 starts the text with Dge.
  letters += site.pt_use[3] == kUseClockEnable ? 'e' : '-';
  if (site.reset_code == kResetCodeGlobalClear)
    letters += 'g';
  else
    letters += site.pt_use[2] == kUseReset ? 'r' : '-';
  letters += site.pt_use[4] == kUseSet ? 'p' : '-';
  return letters;
}

std::string McOeText(const fitkit::McSite& site) {
  if (site.pt_use[4] == kUseOutputEnable) return "PT";
  // Code 11 gives OE0 and code 17 gives on; outside 11 to 18 the text is empty.
  const int index = site.oe_select - kOeCodeFirst;
  if (index < 0 || index >= static_cast<int>(kOeTexts.size())) return {};
  return std::string(kOeTexts[static_cast<std::size_t>(index)]);
}

int McTotalPterms(const fitkit::McSite& site) {
  return static_cast<int>(
      std::count_if(site.pt_use.begin(), site.pt_use.end(), [](int use) { return use != 0; }));
}

}  // namespace drom::cpld
