/*
 * Drives StatusWindow and MessageList by sending numbered messages to their window ids and then
 * reads the widgets. AnsweringDialogs takes the place of real message boxes and logs what was
 * asked for. The MessageListTest fixture collects the codes that the list wants explained, which
 * separates selections made by message from those made by mouse and keyboard. The font tests check
 * the face in use, since column markers rely on equal character widths.
 */
#include "platform/gui/status_window.hpp"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/gui/message_list.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::gui {
namespace status_window_test {

using platform::send_message;

// Packs a text pointer into the integer that a message parameter carries; the pointer must stay
// valid until the message has been handled.
std::uintptr_t text(const char* t) { return reinterpret_cast<std::uintptr_t>(t); }

TEST(StatusWindow, MessagesChangeTheirLabelsOnly) {
  platform::qt::AnsweringDialogs dialogs;
  StatusWindow window(dialogs);
  EXPECT_EQ(window.status(), "Initializing");
  EXPECT_EQ(window.errors(), "0");
  EXPECT_FALSE(window.ok_button().isEnabled());
  send_message(window.id(), 101, text("Module: parser"), 0);
  // 102 and 106 change no label, so the memory text must not replace the status or the
  // information.
  send_message(window.id(), 102, text("Memory Avail.: 1048576"), 0);
  send_message(window.id(), 103, text("Total Time: 2 secs"), 0);
  for (int i = 0; i < 3; ++i) send_message(window.id(), 104, 1, 0);
  send_message(window.id(), 105, 1, 0);
  send_message(window.id(), 106, 1, 0);
  EXPECT_EQ(window.status(), "Module: parser");
  EXPECT_EQ(window.info(), "Total Time: 2 secs");
  EXPECT_EQ(window.errors(), "3");
  EXPECT_EQ(window.warnings(), "1");
  EXPECT_TRUE(dialogs.log().isEmpty());
  send_message(window.id(), 384, text("A"), static_cast<std::intptr_t>(text("B")));
  EXPECT_EQ(dialogs.messages(), QStringList({"B A"}));
}

// The kernel's result: a failure with no counted error shows that one error; a success
// or a failure with counted errors keeps the count the kernel sent.
TEST(StatusWindow, FailedRunShowsAtLeastOneError) {
  // Only the row {0, 1} is raised by kernel_returned(), from 0 to 1; the other three keep the sent
  // count.
  struct Case {
    int counted;
    std::int32_t result;
    const char* shown;
  } cases[] = {{0, 0, "0"}, {0, 1, "1"}, {2, 1, "2"}, {2, 0, "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.counted << " counted, result " << c.result);
    platform::qt::AnsweringDialogs dialogs;
    StatusWindow window(dialogs);
    for (int i = 0; i < c.counted; ++i) send_message(window.id(), platform::kNotifyError, 1, 0);
    window.kernel_returned(c.result);
    EXPECT_EQ(window.errors(), c.shown);
  }
}

TEST(StatusWindow, GoneWindowReceivesNothing) {
  platform::qt::AnsweringDialogs dialogs;
  // The id outlives the inner block, whose end destroys the window and removes its registration.
  platform::WindowId id = 0;
  {
    StatusWindow window(dialogs);
    id = window.id();
  }
  EXPECT_EQ(send_message(id, 104, 1, 0), 0);
}

class MessageListTest : public ::testing::Test {
 protected:
  QListWidget widget_;
  QStringList explained_;
  // Declared after widget_ and explained_, so it is built once both exist and destroyed before
  // them.
  MessageList list_{widget_, [this](const QString& code) { explained_ << code; }};
  void add(const char* line) { send_message(list_.id(), 384, 0, static_cast<std::intptr_t>(text(line))); }
};

TEST_F(MessageListTest, KernelMessagesFillCountSelectAndClear) {
  add("Module: parser");
  add("[0105da] unexpected symbol");
  EXPECT_EQ(send_message(list_.id(), 395, 0, 0), 2);
  // 390 selects row 1, a numbered line, yet nothing is explained: a selection by message does not
  // count as the user's pick.
  send_message(list_.id(), 390, 1, 0);
  EXPECT_EQ(widget_.currentRow(), 1);
  EXPECT_TRUE(explained_.isEmpty());
  send_message(list_.id(), 388, 0, 0);
  EXPECT_EQ(widget_.count(), 0);
}

TEST_F(MessageListTest, UserPicksExplainNumberedLinesOnly) {
  add("Module: parser");
  add("[0105da] unexpected symbol");
  add("[ab05da] not numbered");
  widget_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget_));
  widget_.setFocus();
  QTest::keyClick(&widget_, Qt::Key_F1);  // nothing selected
  EXPECT_TRUE(explained_.isEmpty());
  for (int row : {0, 1, 2}) {
    const QRect rect = widget_.visualItemRect(widget_.item(row));
    QTest::mouseClick(widget_.viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Of the three clicked rows only row 1 adds a code; [ab05da] has letters where digits belong.
  EXPECT_EQ(explained_, QStringList({"0105da"}));
  // The last click left row 2 current, so Up lands on row 1 and explains it again; F1 then repeats
  // it for the current row, making three.
  QTest::keyClick(&widget_, Qt::Key_Up);
  EXPECT_EQ(explained_, QStringList({"0105da", "0105da"}));
  QTest::keyClick(&widget_, Qt::Key_F1);
  EXPECT_EQ(explained_.size(), 3);
}

// A proportional face gives way to a fixed-pitch one, so a marker line's '^' stands under
// the column it marks; a fixed-pitch face is kept.
TEST_F(MessageListTest, LinesShowInAFixedPitchFace) {
  EXPECT_TRUE(QFontInfo(widget_.font()).fixedPitch());
  const QString proportional = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  // If the general font were fixed-pitch already, the switch below would prove nothing, so the
  // test stops here.
  ASSERT_FALSE(QFontInfo(QFont(proportional)).fixedPitch()) << proportional.toStdString();
  list_.reset_font(proportional, false, false);
  EXPECT_TRUE(QFontInfo(widget_.font()).fixedPitch()) << widget_.font().family().toStdString();
  const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  list_.reset_font(fixed, true, false);
  EXPECT_EQ(widget_.font().family(), fixed);
  EXPECT_TRUE(widget_.font().bold());

  const QString source = "   2: PIN [2..3] = [a,b]; PIN 23 = q; PIN 22 = y";
  const QString marker = "                                      ^";
  widget_.addItem(source);
  widget_.addItem(marker);
  widget_.addItem("[0010da] syntax error:  ;");
  widget_.resize(520, 120);
  widget_.show();
  platform::qt::testing::save_screenshot(widget_);
  const QFontMetrics metrics(widget_.font());
  // Equal widths for the first 38 characters put what follows them in both lines at the same
  // horizontal place.
  EXPECT_EQ(metrics.horizontalAdvance(marker.left(38)), metrics.horizontalAdvance(source.left(38)));
}

TEST_F(MessageListTest, ResetFontKeepsTheSize) {
  QFont start = widget_.font();
  // reset_font() takes no size, so the 9 points set here must survive the change of face.
  start.setPointSize(9);
  widget_.setFont(start);
  list_.reset_font("Serif", true, true);
  EXPECT_TRUE(widget_.font().bold());
  EXPECT_TRUE(widget_.font().italic());
  EXPECT_EQ(widget_.font().pointSize(), 9);
}

}  // namespace status_window_test
}  // namespace drom::gui
