/*
 * Presses the shortcuts of a menu bar one at a time and checks that each reaches its own entry and
 * no other. menu_keys maps key text to entry; the check counts triggered signals per entry and
 * collects Qt's warnings while the keys are sent to the focus widget. Disabled entries and those
 * the focus widget answers itself are not pressed.
 */
#include "platform/qt/tests/menu_keys.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <vector>

namespace drom::platform::qt::testing {

namespace {

// Global because a Qt message handler is a plain function pointer and cannot carry a list of its
// own.
QStringList g_warnings;

void collect_warning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg || type == QtCriticalMsg) g_warnings << text;
}

void collect_entries(const QList<QAction*>& actions, std::vector<QAction*>& out) {
  for (QAction* a : actions) {
    if (a->menu() != nullptr) {
      collect_entries(a->menu()->actions(), out);
    } else if (!a->shortcuts().isEmpty()) {
      out.push_back(a);
    }
  }
}

}  // namespace

std::map<QString, QAction*> menu_keys(const QMenuBar& bar) {
  std::vector<QAction*> entries;
  collect_entries(bar.actions(), entries);
  std::map<QString, QAction*> keys;
  for (QAction* entry : entries) {
    for (const QKeySequence& key : entry->shortcuts()) {
      // emplace keeps the first entry for a key, so at still names it when a second one claims the
      // same key.
      const auto [at, fresh] = keys.emplace(key.toString(), entry);
      EXPECT_TRUE(fresh) << key.toString().toStdString() << " is the key of "
                         << at->second->objectName().toStdString() << " and "
                         << entry->objectName().toStdString();
    }
  }
  return keys;
}

void expect_menu_keys_reach_their_entries(QWidget& window, QWidget& focus, const QMenuBar& bar,
                                          const MenuKeyPresses& presses) {
  const std::map<QString, QAction*> keys = menu_keys(bar);
  ASSERT_FALSE(keys.empty());
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  QApplication::processEvents();
  std::map<QAction*, int> fired;
  std::vector<QMetaObject::Connection> counters;
  for (const auto& [key, entry] : keys) {
    // Drops every receiver of triggered, so this loop must be finished before the counters are
    // connected below.
    if (presses.disconnect_commands) QObject::disconnect(entry, &QAction::triggered, nullptr, nullptr);
  }
  for (const auto& [key, entry] : keys) {
    QAction* counted = entry;
    counters.push_back(QObject::connect(entry, &QAction::triggered, [&fired, counted] { ++fired[counted]; }));
  }
  const QtMessageHandler previous = qInstallMessageHandler(collect_warning);
  for (const auto& [key, entry] : keys) {
    if (!entry->isEnabled() || presses.answered_by_focus.contains(entry->objectName())) continue;
    SCOPED_TRACE(entry->objectName().toStdString() + " " + key.toStdString());
    fired.clear();
    g_warnings.clear();
    // Set again for each key, since a command run by the previous one may have moved the focus.
    focus.setFocus();
    QTest::keySequence(&focus, QKeySequence(key));
    QApplication::processEvents();
    int total = 0;
    for (const auto& [which, count] : fired) total += count;
    EXPECT_EQ(fired[entry], 1);
    EXPECT_EQ(total, 1);
    EXPECT_TRUE(g_warnings.filter("Ambiguous").isEmpty()) << g_warnings.join("\n").toStdString();
  }
  qInstallMessageHandler(previous);
  for (const QMetaObject::Connection& c : counters) QObject::disconnect(c);
}

}  // namespace drom::platform::qt::testing
