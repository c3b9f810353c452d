/*
 * Drives the status window and the message list from outside, by sending numbered messages to
 * their window ids and then reading labels, rows and dialog logs back. Text crosses as a pointer
 * packed into an integer argument, which the text helper makes. The message list tests share a
 * fixture whose callback collects the codes to be explained, so that list shows when an
 * explanation was asked for.
 */
#include "ide/build/status_window.hpp"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ide/build/message_list.hpp"
#include "platform/qt/answering_dialogs.hpp"

namespace drom::ide {
namespace status_window_test {

using platform::send_message;

// The pointer owns nothing, so the characters must outlive the send; string literals do.
std::uintptr_t text(const char* t) { return reinterpret_cast<std::uintptr_t>(t); }

TEST(StatusWindow, MessagesChangeTheirLabelsOnly) {
  platform::qt::AnsweringDialogs dialogs;
  StatusWindow window(dialogs);
  EXPECT_EQ(window.status(), "Initializing");
  EXPECT_EQ(window.errors(), "0");
  EXPECT_FALSE(window.ok_button().isEnabled());
  send_message(window.id(), 101, text("Module: parser"), 0);
  send_message(window.id(), 102, text("Memory Avail.: 1048576"), 0);
  send_message(window.id(), 103, text("Total Time: 2 secs"), 0);
  for (int i = 0; i < 3; ++i) send_message(window.id(), 104, 1, 0);
  send_message(window.id(), 105, 1, 0);
  send_message(window.id(), 106, 1, 0);
  EXPECT_EQ(window.status(), "Module: parser");
  // Messages 102 and 103 write the same label, so the later text has replaced the memory line.
  EXPECT_EQ(window.info(), "Total Time: 2 secs");
  EXPECT_EQ(window.errors(), "3");
  EXPECT_EQ(window.warnings(), "1");
  EXPECT_TRUE(dialogs.log().isEmpty());
  send_message(window.id(), 384, text("A"), static_cast<std::intptr_t>(text("B")));
  // The second argument's text comes first: "A" and "B" are shown as "B A".
  EXPECT_EQ(dialogs.messages(), QStringList({"B A"}));
}

TEST(StatusWindow, GoneWindowReceivesNothing) {
  platform::qt::AnsweringDialogs dialogs;
  // Kept outside the block so that the id outlives the window it named.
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
  // Declared last because it is built on widget_ and its callback fills explained_; members are
  // destroyed in reverse order, so the list goes before both.
  MessageList list_{widget_, [this](const QString& code) { explained_ << code; }};
  void add(const char* line) { send_message(list_.id(), 384, 0, static_cast<std::intptr_t>(text(line))); }
};

TEST_F(MessageListTest, KernelMessagesFillCountSelectAndClear) {
  add("Module: parser");
  add("[0105da] unexpected symbol");
  EXPECT_EQ(send_message(list_.id(), 395, 0, 0), 2);
  // Rows count from 0, so this selects the second line. It carries a code, yet a selection made by
  // message must not ask for an explanation.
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
  EXPECT_EQ(explained_, QStringList({"0105da"}));
  // The last click left row 2 current, so Up lands on row 1 and its code is reported again; F1
  // then reports it a third time without moving.
  QTest::keyClick(&widget_, Qt::Key_Up);
  EXPECT_EQ(explained_, QStringList({"0105da", "0105da"}));
  QTest::keyClick(&widget_, Qt::Key_F1);
  EXPECT_EQ(explained_.size(), 3);
}

TEST_F(MessageListTest, ResetFontKeepsTheSize) {
  QFont start = widget_.font();
  // Starting at 9 while the setting asks for 20 shows which of the two sizes wins.
  start.setPointSize(9);
  widget_.setFont(start);
  FontSetting font;
  font.name = "Serif";
  font.size = 20;
  font.bold = true;
  font.italic = true;
  list_.reset_font(font);
  EXPECT_EQ(widget_.font().family(), "Serif");
  EXPECT_TRUE(widget_.font().bold());
  EXPECT_TRUE(widget_.font().italic());
  EXPECT_EQ(widget_.font().pointSize(), 9);
}

}  // namespace status_window_test
}  // namespace drom::ide
