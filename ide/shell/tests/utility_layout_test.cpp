/*
 * Checks how utility settings become menu rows and toolbar buttons, and how a timer tick shows,
 * hides, enables or disables those buttons. The layout tests feed rows from standard_rows to
 * layout_utilities and pass a lambda, or an empty function, in place of a real file lookup, so no
 * program has to exist. The tick test drives toolbar_tick from a table and compares each button
 * with the numbers listed as hidden or disabled. Utility buttons start at 16, so a layout with n
 * of them ends at 15 + n.
 */
#include "ide/shell/utility_layout.hpp"

#include <gtest/gtest.h>

#include "tests/support/numbered_name.hpp"

namespace drom::ide {
namespace utility_layout_test {

// The order of the names matters: the tests address rows by index (0 Calculator, 5 Wavoria, 6
// Programmer), and layout_utilities treats row 5 specially by position. Programs get the path
// "/bin/" plus the name, which the lookup lambdas compare against.
std::array<UtilityEntry, 7> standard_rows(bool menu, bool toolbar) {
  std::array<UtilityEntry, 7> rows;
  const char* names[] = {"Calculator", "Explorer", "DOS", "Stavex", "Schematic", "Wavoria", "Programmer"};
  for (int i = 0; i < 7; ++i) rows[i] = {std::string("/bin/") + names[i], names[i], menu, toolbar};
  return rows;
}

// All 7 standard and 6 custom rows are on, the most the arrays can hold, so the last button is 15
// + 13 = 28.
TEST(UtilityLayout, SevenPlusSixFillButtonsSixteenToTwentyEight) {
  std::array<UtilityEntry, 6> custom;
  // Slots 0 to 2 hold a plain program and slots 3 to 5 a macro, which gives the three 19s and
  // three 20s at the end of the expected pictures.
  for (int i = 0; i < 6; ++i)
    custom[i] = {i < 3 ? "/bin/tool" : kEmptyMacro, test_support::numbered("C", i), true, true};
  // The empty function as last argument makes every program count as found.
  const UtilityLayout layout = layout_utilities(standard_rows(true, true), custom, {});
  EXPECT_EQ(layout.menu_entries.size(), 13u);
  // Standard rows come before custom ones, so the first standard and the last custom name mark
  // both ends of the menu.
  EXPECT_EQ(layout.menu_entries.front(), "Calculator");
  EXPECT_EQ(layout.menu_entries.back(), "C5");
  EXPECT_TRUE(layout.clear_macro);
  EXPECT_TRUE(layout.bar_bottom);
  ASSERT_EQ(layout.buttons.size(), 13u);
  EXPECT_EQ(layout.last_tool_button, kLastUtilityButton);
  const int pictures[] = {12, 13, 14, 15, 16, 17, 18, 19, 19, 19, 20, 20, 20};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(layout.buttons[i].picture, pictures[i]) << i;
}

// Menu and toolbar flags are independent: Calculator is in both, Wavoria only in the menu, Other
// and the macro only on the toolbar. That leaves two menu rows and three buttons.
TEST(UtilityLayout, FlagsChooseEntriesAndMissingDesktopProgramsAreDisabled) {
  std::array<UtilityEntry, 6> custom;
  custom[0] = {"", "unused", true, true};  // a row without a program is never offered
  custom[1] = {"MACRO:abc", "Text", false, true};
  auto standard = standard_rows(false, false);
  standard[0].in_menu = standard[0].on_toolbar = true;  // Calculator, missing
  standard[5].in_menu = true;                           // Wavoria, missing but our own tool
  standard[6].name = "Other";
  standard[6].on_toolbar = true;
  const UtilityLayout layout =
      layout_utilities(standard, custom, [](const std::string& p) { return p != "/bin/Calculator"; });
  EXPECT_EQ(layout.menu_entries, (std::vector<std::string>{"Calculator", "Wavoria"}));
  EXPECT_EQ(layout.menu_enabled, (std::vector<bool>{false, true}));
  EXPECT_FALSE(layout.clear_macro);  // the macro row is on the toolbar only
  // The buttons are Calculator, Other and Text in that order; the ASSERT stops the test before the
  // indexing below could run past the end.
  ASSERT_EQ(layout.buttons.size(), 3u);
  EXPECT_FALSE(layout.buttons[0].enabled);
  EXPECT_EQ(layout.buttons[1].picture, 0);  // an unknown standard name keeps its picture
  EXPECT_EQ(layout.buttons[2].picture, 20);
  // Three buttons take 16, 17 and 18.
  EXPECT_EQ(layout.last_tool_button, 18);

  // With every flag off and value-initialized custom rows, nothing is offered and the last button
  // stays at the value meaning no utilities.
  const UtilityLayout none = layout_utilities(standard_rows(false, false), {}, {});
  EXPECT_TRUE(none.menu_entries.empty());
  EXPECT_FALSE(none.bar_bottom);
  EXPECT_EQ(none.last_tool_button, kNoUtilityButton);
}

// Each standard row with its program present and missing: only the waveform editor, which
// ships with the IDE, stays offered without its program.
TEST(UtilityLayout, StandardRowsAreOfferedOnlyWhileTheirProgramIsThere) {
  struct Row {
    int row;
    bool present;
    bool enabled;
  };
  std::vector<Row> rows;
  for (int row = 0; row < 7; ++row) {
    rows.push_back({row, true, true});
    // Row 5 is the exception, so its expected state is enabled even when the program is absent.
    rows.push_back({row, false, row == 5});
  }
  for (const Row& r : rows) {
    const auto standard = standard_rows(true, true);
    const std::string program = standard[static_cast<std::size_t>(r.row)].program;
    // The lookup fails for this row's program alone, and only when the case says it is absent; the
    // other six are always found.
    const UtilityLayout layout =
        layout_utilities(standard, {}, [&](const std::string& p) { return p != program || r.present; });
    const auto n = static_cast<std::size_t>(r.row);
    // A missing program disables its button but does not remove it, so the count stays 7 and
    // button n still belongs to row n.
    ASSERT_EQ(layout.buttons.size(), 7u);
    EXPECT_EQ(layout.menu_enabled[n], r.enabled) << standard[n].name << " present " << r.present;
    EXPECT_EQ(layout.buttons[n].enabled, r.enabled) << standard[n].name << " present " << r.present;
    for (std::size_t other = 0; other < 7; ++other) {
      if (other != n) {
        EXPECT_TRUE(layout.buttons[other].enabled) << other;
      }
    }
  }
}

// The timer's states as a table: each row starts from all buttons shown and enabled with
// LastToolButton 20 (five utilities), and names the buttons it expects otherwise.
// The facts of one timer tick, built field by field.
TickFacts facts(ActiveChild child, std::string caption = "", bool selection = false, bool clipboard_text = false,
                bool documents_open = false) {
  TickFacts f;
  f.child = child;
  f.caption = std::move(caption);
  f.selection = selection;
  f.clipboard_text = clipboard_text;
  f.documents_open = documents_open;
  return f;
}

// Covers no window, editors, project windows and other windows, each with five utilities on the
// toolbar (16 to 20).
TEST(UtilityLayout, TimerStatesByActiveWindow) {
  // The hidden and disabled lists hold button numbers; a button in neither list must be visible
  // and enabled. The four flags are the expected menu states.
  struct Row {
    const char* what;
    TickFacts facts;
    std::vector<int> hidden;
    std::vector<int> disabled;
    bool close, print, cut_copy, paste;
  };
  const std::vector<int> utilities = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
  // Takes its first list by value, so it can append to it without changing the caller's list.
  auto plus = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // A hidden button may also be listed as disabled, since the two states are set separately.
  // Buttons 21 to 28 can be hidden yet still enabled, because disabling stops at the last button,
  // 20.
  const std::vector<Row> rows = {
      {"no child",
       facts(ActiveChild::None),
       utilities,
       {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
       false,
       false,
       false,
       false},
      {"untitled editor",
       facts(ActiveChild::Editor, "Untitled 1"),
       {},
       {7, 8, 9, 11, 12, 13, 14},
       true,
       true,
       false,
       false},
      {"pld editor", facts(ActiveChild::Editor, "/w/counter.pld"), {}, {7, 8, 9}, true, true, false, false},
      {"selection", facts(ActiveChild::Editor, "/w/A.PLD", true), {}, {9}, true, true, true, false},
      {"clipboard", facts(ActiveChild::Editor, "/w/A.PLD", false, true), {}, {7, 8}, true, true, false, true},
      {"project, editors open",
       facts(ActiveChild::Project, "PROJECT: /w/A", false, false, true),
       {},
       {3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16, 17, 18, 19, 20},
       true,
       false,
       false,
       false},
      {"project, no editor",
       facts(ActiveChild::Project, "PROJECT: /w/A"),
       plus({11, 12, 13, 14}, utilities),
       {3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16, 17, 18, 19, 20},
       true,
       false,
       false,
       false},
      {"messages",
       facts(ActiveChild::Other, "Messages", false, false, true),
       {},
       {3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16, 17, 18, 19, 20},
       false,
       false,
       false,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Fresh states for each row keep one case from leaking into the next, as toolbar_tick changes
    // only some of the buttons.
    ToolbarStates buttons;
    int last = 20;
    const TickMenus menus = toolbar_tick(buttons, last, row.facts);
    for (int i = 1; i <= kToolbarButtons; ++i) {
      const bool hidden = std::find(row.hidden.begin(), row.hidden.end(), i) != row.hidden.end();
      const bool disabled = std::find(row.disabled.begin(), row.disabled.end(), i) != row.disabled.end();
      EXPECT_EQ(buttons[i].visible, !hidden) << "button " << i;
      EXPECT_EQ(buttons[i].enabled, !disabled) << "button " << i;
    }
    EXPECT_EQ(menus.close_enabled, row.close);
    // Print, cut/copy and paste are optional values; one the tick leaves unset, as with no child
    // window, counts as false here.
    EXPECT_EQ(menus.print_enabled.value_or(false), row.print);
    EXPECT_EQ(menus.cut_copy_enabled.value_or(false), row.cut_copy);
    EXPECT_EQ(menus.paste_enabled.value_or(false), row.paste);
    EXPECT_EQ(menus.clear_status, row.facts.child == ActiveChild::None);
  }
  // A frame whose LastToolButton was never set takes 9 at a tick over another window.
  ToolbarStates buttons;
  int last = 0;
  toolbar_tick(buttons, last, facts(ActiveChild::Other, "Messages", false, false, true));
  // The new value is written back through the reference, so the caller's variable changes too.
  EXPECT_EQ(last, 9);
}

}  // namespace utility_layout_test
}  // namespace drom::ide
