#pragma once
// The check of a window's menu shortcuts: no key sequence belongs to two entries of its
// menu bar, and pressing each enabled entry's keys where the user types triggers that
// entry and no other (an ambiguous key triggers none). Keys that the focused widget
// answers itself with the same command (a text box's Undo, Cut, Copy and Paste) are named
// by the caller, which checks their effect instead. A disabled entry is skipped.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <map>
#include <vector>

namespace drom::waveview::testing {

inline void collect_shortcut_entries(const QList<QAction*>& actions, std::vector<QAction*>& out) {
  for (QAction* a : actions) {
    if (a->menu() != nullptr) {
      collect_shortcut_entries(a->menu()->actions(), out);
    } else if (!a->shortcut().isEmpty()) {
      out.push_back(a);
    }
  }
}

// Every entry of the bar's menus and sub-menus that has a shortcut.
inline std::vector<QAction*> shortcut_entries(const QMenuBar& bar) {
  std::vector<QAction*> out;
  collect_shortcut_entries(bar.actions(), out);
  return out;
}

inline void expect_menu_shortcuts_unique_and_reaching(QWidget& window, QWidget& focus, const QMenuBar& bar,
                                                      const QStringList& answered_by_focus = {}) {
  const std::vector<QAction*> entries = shortcut_entries(bar);
  ASSERT_FALSE(entries.empty());
  std::map<QString, QString> owner;
  for (QAction* a : entries) {
    for (const QKeySequence& key : a->shortcuts()) {
      const auto [it, fresh] = owner.emplace(key.toString(), a->objectName());
      EXPECT_TRUE(fresh) << key.toString().toStdString() << " belongs to " << it->second.toStdString()
                         << " and " << a->objectName().toStdString();
    }
  }
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  std::map<QAction*, int> fired;
  std::vector<QMetaObject::Connection> connections;
  for (QAction* a : entries)
    connections.push_back(QObject::connect(a, &QAction::triggered, [&fired, a] { ++fired[a]; }));
  for (QAction* a : entries) {
    if (!a->isEnabled() || answered_by_focus.contains(a->objectName())) continue;
    for (const QKeySequence& key : a->shortcuts()) {
      SCOPED_TRACE(a->objectName().toStdString() + " " + key.toString().toStdString());
      fired.clear();
      focus.setFocus();
      QTest::keyClick(&focus, key[0].key(), key[0].keyboardModifiers());
      QApplication::processEvents();
      int total = 0;
      for (const auto& [entry, count] : fired) total += count;
      EXPECT_EQ(fired[a], 1);
      EXPECT_EQ(total, 1);
    }
  }
  for (const QMetaObject::Connection& c : connections) QObject::disconnect(c);
}

}  // namespace drom::waveview::testing
