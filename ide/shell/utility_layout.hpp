#pragma once
// The Utilities menu of an editor window and the utility part of the main window's
// toolbar, worked out from the two utility lists of the settings, and the states the
// toolbar and a few menu entries take at every tick of the frame's 500 ms timer. Both
// are pure functions over plain values; the windows apply what they return.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ide/shell/settings.hpp"

namespace drom::ide {

// A custom entry whose program begins with "MACRO" is a macro slot; "MACRO*" is a slot
// without a macro, "MACRO:" + text a text macro, "MACROKS:" + slot a keystroke macro.
inline constexpr char kEmptyMacro[] = "MACRO*";
inline constexpr char kTextMacroPrefix[] = "MACRO:";
inline constexpr char kKeystrokeMacroPrefix[] = "MACROKS:";
bool is_macro_slot(const std::string& program);

// Toolbar positions (1-based) of the fixed buttons.
inline constexpr int kToolbarButtons = 30;
inline constexpr int kFirstUtilityButton = 16;
inline constexpr int kLastUtilityButton = 28;
inline constexpr int kNoUtilityButton = 15;  // LastToolButton when no utility is shown

struct UtilityButton {
  std::string name;  // the tool tip, which the click looks the row up by
  int picture = 0;   // 0: the button keeps the picture it had
  bool enabled = true;
};

struct UtilityLayout {
  std::vector<std::string> menu_entries;  // captions of the menu entries 1, 2, ...
  std::vector<bool> menu_enabled;
  bool clear_macro = false;            // "Clear Macro" shown
  bool bar_bottom = false;             // the separator below the entries shown
  std::vector<UtilityButton> buttons;  // buttons 16, 17, ...
  int last_tool_button = kNoUtilityButton;
};

// `found` says whether a standard program (for the programmer, its directory) is there;
// every standard row but the waveform editor's, which ships with the IDE, is offered
// disabled when it is not: the calculator, file manager and terminal, the state-machine
// tool, the schematic tool and the programmer.
UtilityLayout layout_utilities(const std::array<UtilityEntry, 7>& standard,
                               const std::array<UtilityEntry, 6>& custom,
                               const std::function<bool(const std::string&)>& found);

// The toolbar picture of a standard utility by its name (0 for an unknown name).
int standard_picture(const std::string& name);

struct ButtonState {
  bool visible = true;
  bool enabled = true;
  bool operator==(const ButtonState&) const = default;
};
using ToolbarStates = std::array<ButtonState, kToolbarButtons + 1>;  // [0] unused

enum class ActiveChild { None, Editor, Project, Other };

struct TickFacts {
  ActiveChild child = ActiveChild::None;
  std::string caption;     // of the active child
  bool selection = false;  // the editor's text has a selection
  bool clipboard_text = false;
  bool documents_open = false;  // any editor window open
};

// Menu entries the tick sets; nothing in an optional means "left as it is".
struct TickMenus {
  bool close_enabled = false;
  std::optional<bool> print_enabled;
  std::optional<bool> cut_copy_enabled;  // the editor's Cut and Copy
  std::optional<bool> paste_enabled;     // the editor's Paste
  bool clear_status = false;             // status panel 1 emptied
};

// One tick: changes `buttons` and `last_tool_button` as the timer does and says what
// happens to the menus. Buttons 1 and 2 are never touched.
TickMenus toolbar_tick(ToolbarStates& buttons, int& last_tool_button, const TickFacts& facts);

}  // namespace drom::ide
