#pragma once
// Test support: the check of a window's menu keys, shared by both programs' tests. No key
// belongs to two entries of the menu bar, and pressing each enabled entry's key where the
// user types triggers that entry once and no other, without Qt's warning about an
// ambiguous key (an ambiguous key triggers none).
#include <QString>
#include <QStringList>
#include <map>

class QAction;
class QMenuBar;
class QWidget;

namespace drom::platform::qt::testing {

// Every entry with keys in the bar's menus and sub-menus, by key text; a key given to two
// entries fails the test.
std::map<QString, QAction*> menu_keys(const QMenuBar& bar);

struct MenuKeyPresses {
  // Entries whose keys the focused widget answers itself with the same command (a text
  // box's Undo, Cut, Copy and Paste): not pressed, the caller checks their effect.
  QStringList answered_by_focus;
  // The entries' commands are disconnected first: the keys are checked, not the commands.
  bool disconnect_commands = false;
};

// Shows `window`, then presses each enabled entry's key in `focus` (see above).
void expect_menu_keys_reach_their_entries(QWidget& window, QWidget& focus, const QMenuBar& bar,
                                          const MenuKeyPresses& presses = {});

}  // namespace drom::platform::qt::testing
