/*
 * Builds the utility menu and toolbar buttons from the settings, and adjusts the toolbar to the
 * active window on each tick. layout_utilities is a pure computation over its rows and the lookup
 * it is given. toolbar_tick edits the caller's button states in place, so whatever a tick does not
 * set carries over from the one before. Both number utility buttons from 16 upwards.
 */
#include "ide/shell/utility_layout.hpp"

#include <algorithm>
#include <cctype>

namespace drom::ide {
namespace {

constexpr int kCustomPicture = 19;
constexpr int kMacroPicture = 20;
// The exemption goes by position, so row 5 keeps it even when renamed.
constexpr std::size_t kWavoriaRow = 5;

bool contains_pld(const std::string& caption) {
  std::string upper = caption;
  // The unsigned char parameter matters: passing a negative char to std::toupper is undefined.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper.find(".PLD") != std::string::npos;
}

// Sets one flag, chosen by member pointer, on an inclusive range clamped to 3 and kToolbarButtons,
// so buttons 1 and 2 are never touched. A range whose last is below its first does nothing.
void set_range(ToolbarStates& buttons, int first, int last, bool ButtonState::*field, bool value) {
  for (int i = std::max(first, 3); i <= std::min(last, kToolbarButtons); ++i) buttons[i].*field = value;
}

}  // namespace

// Matches only at the start and is case-sensitive: "MACRO:abc" is a macro, "/bin/MACRO" is not.
bool is_macro_slot(const std::string& program) { return program.rfind("MACRO", 0) == 0; }

int standard_picture(const std::string& name) {
  static const char* const names[] = {"Calculator", "Explorer", "DOS",       "Stavex",
                                      "Schematic",  "Wavoria",  "Programmer"};
  for (int i = 0; i < 7; ++i) {
    if (name == names[i]) return 12 + i;
  }
  return 0;
}

UtilityLayout layout_utilities(const std::array<UtilityEntry, 7>& standard,
                               const std::array<UtilityEntry, 6>& custom,
                               const std::function<bool(const std::string&)>& found) {
  UtilityLayout out;
  // The waveform editor ships with the IDE and is always offered; any other standard row
  // is offered disabled while its program (the programmer's directory) is missing.
  auto offered = [&](std::size_t row, const UtilityEntry& entry) {
    // The test for an empty function must come before the call, since calling an empty
    // std::function throws.
    return row == kWavoriaRow || !found || found(entry.program);
  };
  for (std::size_t row = 0; row < standard.size(); ++row) {
    const UtilityEntry& entry = standard[row];
    if (!entry.in_menu) continue;
    out.menu_entries.push_back(entry.name);
    out.menu_enabled.push_back(offered(row, entry));
  }
  for (const UtilityEntry& entry : custom) {
    if (entry.program.empty() || !entry.in_menu) continue;
    out.menu_entries.push_back(entry.name);
    out.menu_enabled.push_back(true);
    // Reached only for rows in the menu, so a macro on the toolbar alone leaves the flag unset.
    if (is_macro_slot(entry.program)) out.clear_macro = true;
  }
  out.bar_bottom = !out.menu_entries.empty();
  for (std::size_t row = 0; row < standard.size(); ++row) {
    const UtilityEntry& entry = standard[row];
    if (!entry.on_toolbar) continue;
    out.buttons.push_back({entry.name, standard_picture(entry.name), offered(row, entry)});
  }
  for (const UtilityEntry& entry : custom) {
    if (entry.program.empty() || !entry.on_toolbar) continue;
    out.buttons.push_back({entry.name, is_macro_slot(entry.program) ? kMacroPicture : kCustomPicture, true});
  }
  out.last_tool_button = kNoUtilityButton + static_cast<int>(out.buttons.size());
  return out;
}

TickMenus toolbar_tick(ToolbarStates& buttons, int& last, const TickFacts& facts) {
  TickMenus menus;
  constexpr auto visible = &ButtonState::visible;
  constexpr auto enabled = &ButtonState::enabled;
  if (facts.child == ActiveChild::None) {
    set_range(buttons, kFirstUtilityButton, kLastUtilityButton, visible, false);
    // Stops at 14, so button 15 keeps its state.
    set_range(buttons, 3, 14, enabled, false);
    menus.clear_status = true;
    return menus;
  }
  const bool editor = facts.child == ActiveChild::Editor;
  menus.close_enabled = editor || facts.child == ActiveChild::Project;
  if (editor) {
    menus.print_enabled = true;
    buttons[5].enabled = true;
    menus.cut_copy_enabled = facts.selection;
    buttons[7].enabled = buttons[8].enabled = facts.selection;
    menus.paste_enabled = facts.clipboard_text;
    buttons[9].enabled = facts.clipboard_text;
    // Brings back buttons 11 to 14, which a tick without open documents hides.
    set_range(buttons, 10, 15, visible, true);
    buttons[10].enabled = buttons[15].enabled = true;
    set_range(buttons, 11, 14, enabled, contains_pld(facts.caption));
    set_range(buttons, kFirstUtilityButton, last, visible, true);
    buttons[3].enabled = buttons[4].enabled = true;
    set_range(buttons, kFirstUtilityButton, last, enabled, true);
  } else {
    menus.print_enabled = false;
    // Must precede the range below: with 0 it would be empty and leave buttons 3 to 9 enabled.
    if (last == 0) last = 9;
    set_range(buttons, 3, last, enabled, false);
    if (!facts.documents_open) {
      set_range(buttons, 11, kLastUtilityButton, visible, false);
    } else {
      set_range(buttons, 11, last, enabled, false);
    }
    // The ranges above can cover 10 and 15, so these two are restored last.
    buttons[10].visible = buttons[15].visible = true;
    buttons[10].enabled = buttons[15].enabled = true;
  }
  return menus;
}

}  // namespace drom::ide
