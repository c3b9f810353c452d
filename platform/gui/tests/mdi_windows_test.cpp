#include "platform/gui/mdi_windows.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include "platform/qt/tests/scratch.hpp"

namespace drom::gui {
namespace mdi_windows_test {

// A frame with an MDI area of known size and three child windows, opened the way the
// programs open theirs.
class MdiWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_.setCentralWidget(area_);
    frame_.resize(900, 600);
    frame_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame_));
    for (const char* title : {"FIRST.PLD", "SECOND.PLD", "THIRD.PLD"}) add(title);
  }

  QMdiSubWindow* add(const QString& title) {
    QMdiSubWindow* sub = area_->addSubWindow(new QLabel(title));
    sub->setWindowTitle(title);
    place_new_window(*area_, *sub);
    sub->show();
    windows_ << sub;
    return sub;
  }

  QRect space() const { return area_->viewport()->rect(); }

  QMainWindow frame_;
  QMdiArea* area_ = new QMdiArea;
  QList<QMdiSubWindow*> windows_;
};

TEST_F(MdiWindowsTest, NewWindowsOpenLargeAndInsideTheArea) {
  for (int i = 0; i < 8; ++i) add(QStringLiteral("MORE%1.PLD").arg(i));
  platform::qt::testing::save_screenshot(frame_);
  for (QMdiSubWindow* w : windows_) {
    SCOPED_TRACE(w->windowTitle().toStdString());
    EXPECT_TRUE(space().contains(w->geometry()))
        << w->x() << "," << w->y() << " " << w->width() << "x" << w->height();
    EXPECT_EQ(w->width(), space().width() * 3 / 4);
    EXPECT_EQ(w->height(), space().height() * 3 / 4);
  }
  EXPECT_NE(windows_[0]->pos(), windows_[1]->pos());
}

// Tile Horizontal stacks the three windows, each as wide as the area; Tile Vertical puts
// them side by side, each as tall as the area.
TEST_F(MdiWindowsTest, TileHorizontalStacksAndTileVerticalSetsSideBySide) {
  windows_[1]->showMaximized();
  arrange_windows(*area_, static_cast<int>(Arrangement::TileHorizontal));
  platform::qt::testing::save_screenshot(frame_, "MdiWindowsTest.TileHorizontal");
  QList<int> tops;
  for (QMdiSubWindow* w : windows_) {
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->x(), 0);
    EXPECT_EQ(w->width(), space().width());
    EXPECT_EQ(w->height(), space().height() / 3);
    tops << w->y();
  }
  std::sort(tops.begin(), tops.end());
  EXPECT_EQ(tops, (QList<int>{0, space().height() / 3, 2 * space().height() / 3}));

  arrange_windows(*area_, static_cast<int>(Arrangement::TileVertical));
  platform::qt::testing::save_screenshot(frame_, "MdiWindowsTest.TileVertical");
  QList<int> lefts;
  for (QMdiSubWindow* w : windows_) {
    EXPECT_EQ(w->y(), 0);
    EXPECT_EQ(w->height(), space().height());
    EXPECT_EQ(w->width(), space().width() / 3);
    lefts << w->x();
  }
  std::sort(lefts.begin(), lefts.end());
  EXPECT_EQ(lefts, (QList<int>{0, space().width() / 3, 2 * space().width() / 3}));
}

// Cascade keeps every window at a size to work in (three quarters of the area, as a new
// window opens), each a title bar lower and to the right of the one behind it, the active
// window in front; a minimised window stays an icon and the cascade leaves its row free.
TEST_F(MdiWindowsTest, CascadeKeepsTheWindowsLarge) {
  QMdiSubWindow* fourth = add("FOURTH.PLD");
  windows_[2]->showMinimized();
  windows_[0]->showMaximized();
  area_->setActiveSubWindow(windows_[0]);
  ASSERT_TRUE(windows_[2]->isMinimized());
  ASSERT_EQ(area_->currentSubWindow(), windows_[0]);
  arrange_windows(*area_, static_cast<int>(Arrangement::Cascade));
  platform::qt::testing::save_screenshot(frame_, "MdiWindowsTest.Cascade");
  const int free_height = windows_[2]->geometry().top();
  EXPECT_EQ(windows_[2]->geometry().bottom() + 1, space().height());
  EXPECT_TRUE(windows_[2]->isMinimized());
  const QList<QMdiSubWindow*> cascaded = {windows_[0], windows_[1], fourth};
  QList<QPoint> corners;
  for (QMdiSubWindow* w : cascaded) {
    SCOPED_TRACE(w->windowTitle().toStdString());
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->size(), QSize(space().width() * 3 / 4, free_height * 3 / 4));
    corners << w->pos();
  }
  std::sort(corners.begin(), corners.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
  const int step = corners[1].x() - corners[0].x();
  EXPECT_GT(step, 0);
  EXPECT_EQ(corners, (QList<QPoint>{{0, 0}, {step, step}, {2 * step, 2 * step}}));
  // The active window is in front, at the last step, no longer maximised.
  EXPECT_EQ(area_->subWindowList(QMdiArea::StackingOrder).last(), windows_[0]);
  EXPECT_EQ(windows_[0]->pos(), QPoint(2 * step, 2 * step));
  EXPECT_EQ(area_->currentSubWindow(), windows_[0]);
}

// Arrange Icons brings minimised windows that were moved about back into one row along
// the bottom edge; tiling then leaves that row free.
TEST_F(MdiWindowsTest, ArrangeIconsLinesUpMinimisedWindowsAtTheBottom) {
  windows_[0]->showMinimized();
  windows_[2]->showMinimized();
  windows_[0]->move(300, 100);
  windows_[2]->move(40, 250);
  arrange_windows(*area_, static_cast<int>(Arrangement::Icons));
  platform::qt::testing::save_screenshot(frame_);
  const int bottom = space().height();
  EXPECT_EQ(windows_[0]->geometry().bottom() + 1, bottom);
  EXPECT_EQ(windows_[2]->geometry().bottom() + 1, bottom);
  EXPECT_EQ(std::min(windows_[0]->x(), windows_[2]->x()), 0);
  EXPECT_EQ(std::max(windows_[0]->x(), windows_[2]->x()),
            std::min(windows_[0]->width(), windows_[2]->width()));
  EXPECT_TRUE(windows_[0]->isMinimized());

  arrange_windows(*area_, static_cast<int>(Arrangement::TileVertical));
  EXPECT_EQ(windows_[1]->geometry(), QRect(0, 0, space().width(), bottom - windows_[0]->height()));
}

// The Window menu lists the open windows, the active one checked; choosing one brings it
// to the front, even from behind the others or minimised.
TEST_F(MdiWindowsTest, WindowMenuListsTheOpenWindowsAndActivatesTheChosenOne) {
  QMenu menu("&Window");
  menu.addAction("&Cascade");
  add_window_list(menu, *area_);
  windows_[0]->showMinimized();
  area_->setActiveSubWindow(windows_[2]);
  emit menu.aboutToShow();
  QStringList texts;
  for (QAction* a : menu.actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts, QStringList({"&Cascade", "&1 FIRST.PLD", "&2 SECOND.PLD", "&3 THIRD.PLD"}));
  EXPECT_TRUE(menu.findChild<QAction*>("mnuWindowList3")->isChecked());
  menu.findChild<QAction*>("mnuWindowList1")->trigger();
  EXPECT_EQ(area_->currentSubWindow(), windows_[0]);
  EXPECT_FALSE(windows_[0]->isMinimized());

  // Made afresh at each opening: a closed window leaves the list.
  windows_[1]->close();
  delete windows_[1];
  emit menu.aboutToShow();
  texts.clear();
  for (QAction* a : menu.actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts, QStringList({"&Cascade", "&1 FIRST.PLD", "&2 THIRD.PLD"}));
}

}  // namespace mdi_windows_test
}  // namespace drom::gui
