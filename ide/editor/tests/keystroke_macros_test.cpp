#include "ide/editor/keystroke_macros.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

namespace drom::ide {
namespace keystroke_macros_test {

RecordedEvent key_event(int key) {
  RecordedEvent e;
  e.type = QEvent::KeyPress;
  e.key = key;
  return e;
}

TEST(KeystrokeMacro, PositionsAreOneBasedAndOutsideOnesAreHarmless) {
  KeystrokeMacro events;
  EXPECT_EQ(events.item(0), nullptr);
  events.remove(0);
  for (int key : {1, 2, 3}) events.add(key_event(key));
  ASSERT_NE(events.item(2), nullptr);
  EXPECT_EQ(events.item(2)->key, 2);
  EXPECT_EQ(events.item(0), nullptr);
  EXPECT_EQ(events.item(4), nullptr);
  events.remove(4);
  events.remove(2);
  EXPECT_EQ(events.count(), 2);
  EXPECT_EQ(events.item(2)->key, 3);
}

// Ctrl+Break ends a recording however the platform reports it: as Ctrl+Pause, as the cancel
// key, or (X11) as a key without a Qt code whose native symbol is XK_Break.
TEST(KeystrokeMacros, StopKeys) {
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 native;
    bool stops;
  } rows[] = {
      {Qt::Key_Pause, Qt::ControlModifier, 0xff13, true}, {Qt::Key_Cancel, Qt::NoModifier, 0xff69, true},
      {0, Qt::ControlModifier, 0xff6b, true},             {Qt::Key_Pause, Qt::NoModifier, 0xff13, false},
      {0, Qt::ControlModifier, 0, false},                 {Qt::Key_B, Qt::ControlModifier, 0x62, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(is_stop_key(row.key, row.modifiers, row.native), row.stops);
  }
}

TEST(KeystrokeMacros, RecordsOwnInputUntilCtrlBreakAndReplaysElsewhere) {
  int stopped = 0;
  KeystrokeMacros macros([&stopped] { ++stopped; });
  macros.slot(0).add(key_event(Qt::Key_A));
  macros.slot(3).add(key_event(Qt::Key_B));
  QTextEdit first, second;
  QLineEdit other;  // input outside the recording's window is this program's too
  first.show();
  second.show();

  macros.slot(2).add(key_event(Qt::Key_Z));  // an old recording is emptied first
  macros.start_recording(2);
  EXPECT_EQ(macros.slot(2).count(), 0);
  QTest::keyClicks(&first, "PIN 2 = ab");
  QTest::keyClick(&first, Qt::Key_Backspace);
  QTest::keyClicks(&first, ";");
  // Events the program posts itself are not input.
  QCoreApplication::postEvent(&first, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
  QCoreApplication::processEvents();
  QTest::keyClick(&first, Qt::Key_Pause, Qt::ControlModifier);
  EXPECT_FALSE(macros.recording());
  EXPECT_EQ(stopped, 1);
  QTest::keyClicks(&first, "q");  // after the stop: not recorded
  const QString typed = "PIN 2 = a;x";
  EXPECT_EQ(first.toPlainText(), typed + "q");
  // Press and release of 12 keys, nothing twice although the editor's parents see them,
  // and not the Ctrl held for the stop.
  EXPECT_EQ(macros.slot(2).count(), 24);
  EXPECT_EQ(macros.slot(2).item(1)->target, &first);
  EXPECT_EQ(macros.slot(2).item(1)->text, "P");

  EXPECT_EQ(macros.start_playback(2, &second), 24);
  QCoreApplication::processEvents();
  EXPECT_EQ(second.toPlainText(), "PIN 2 = a;");
  EXPECT_EQ(first.toPlainText(), typed + "q");
  // The other slots are as they were; an empty slot plays nothing.
  EXPECT_EQ(macros.slot(0).count(), 1);
  EXPECT_EQ(macros.slot(3).count(), 1);
  EXPECT_EQ(macros.start_playback(5, &second), 0);
}

TEST(KeystrokeMacros, APlaybackStartsNoOtherAndTakesMenuKeys) {
  KeystrokeMacros macros;
  QTextEdit edit;
  for (const char* key : {"a", "b"}) {
    RecordedEvent e = key_event(Qt::Key_A + (key[0] - 'a'));
    e.text = key;
    macros.slot(0).add(e);
  }
  RecordedEvent save = key_event(Qt::Key_S);
  save.modifiers = Qt::ControlModifier;
  macros.slot(0).add(save);
  QStringList taken;
  const auto menus = [&taken](const QKeySequence& keys) {
    if (keys != QKeySequence(Qt::CTRL | Qt::Key_S)) return false;
    taken << keys.toString();
    return true;
  };
  EXPECT_EQ(macros.start_playback(0, &edit, menus), 3);
  EXPECT_TRUE(macros.playing());
  EXPECT_EQ(macros.start_playback(0, &edit, menus), 0);  // nothing starts meanwhile
  QCoreApplication::processEvents();
  EXPECT_FALSE(macros.playing());
  EXPECT_EQ(edit.toPlainText(), "ab");
  EXPECT_EQ(taken, QStringList{"Ctrl+S"});
}

TEST(KeystrokeMacros, MouseEventsGoBackToTheirWidget) {
  KeystrokeMacros macros;
  QLineEdit edit;
  edit.setText("abcdef");
  edit.show();
  macros.start_recording(1);
  QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit.height() / 2));
  macros.stop_recording();
  ASSERT_GE(macros.slot(1).count(), 2);
  const RecordedEvent& press = *macros.slot(1).item(1);
  EXPECT_EQ(press.type, QEvent::MouseButtonPress);
  EXPECT_EQ(press.button, Qt::LeftButton);
  EXPECT_EQ(press.position.toPoint(), QPoint(2, edit.height() / 2));
  edit.setCursorPosition(6);
  macros.start_playback(1, nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(edit.cursorPosition(), 0);  // the replayed click put the cursor at the start
}

}  // namespace keystroke_macros_test
}  // namespace drom::ide
