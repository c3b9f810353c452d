// The pop-up menus of the name column and the ruler: what they offer after presses on
// the rows and vectors, and their entries running the Signal menu's commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "waveform/view/document_window.hpp"
#include "waveform/view/tests/fake_frame.hpp"
#include "waveform/view/vector_dialogs.hpp"

namespace drom::waveview {
namespace pane_menus_test {

using platform::qt::Answer;
using wavedoc::cSignal;

void press(QWidget& w, QPoint at, Qt::MouseButton button) {
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), w.mapToGlobal(QPointF(at)), button, button,
                   Qt::NoModifier);
  QApplication::sendEvent(&w, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), w.mapToGlobal(QPointF(at)), button, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(&w, &up);
}

// Rows and vectors of 300 twips are 20 pixels at 15 twips per pixel.
QPoint row_point(int row) { return {30, (row - 1) * 20 + 10}; }
QPoint vector_point(int vector) { return {(vector - 1) * 20 + 10, 5}; }

class PaneMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.reset();
    frame_.design.Clear();
    frame_.settings.lGridWidth = 300;
    frame_.settings.lGridHeight = 300;
    frame_.design.Add("A", false).Displayed = true;
    frame_.design.AddBus("Q", "Q1,Q0").Displayed = true;
    frame_.design.Add("B", false);
    auto doc = std::make_unique<wavedoc::Document>();
    doc->nVectors = 4;
    doc->collSignals.Add("A", true);
    doc->collSignals.AddBus("Q", "Q1,Q0").Displayed = true;
    for (cSignal& s : doc->collSignals) doc->FillCells(s, '0');
    window_ = std::make_unique<DocumentWindow>(std::move(doc), frame_, dialogs_);
    window_->resize(800, 400);
    window_->show();
    QApplication::processEvents();
  }
  void TearDown() override { window_.reset(); }
  wavedoc::Document& doc() { return window_->document(); }
  bool enabled(const char* name) { return window_->action(QString::fromLatin1(name))->isEnabled(); }
  bool visible(const char* name) { return window_->action(QString::fromLatin1(name))->isVisible(); }
  // A right press on the name column's row: the menu it pops up, closed again.
  void names_menu_at(int row) {
    press(window_->names(), row_point(row), Qt::RightButton);
    EXPECT_TRUE(window_->names_menu()->isVisible());
    window_->names_menu()->hide();
  }

  testing::FakeFrame frame_;
  platform::qt::AnsweringDialogs dialogs_;
  std::unique_ptr<DocumentWindow> window_;
};

TEST_F(PaneMenusTest, NamesMenuOffers) {
  const struct {
    bool expand_bus;  // Q shown member by member
    int left_row;     // a left press first (0 none)
    int right_row;
    bool add, del, rename, show_bus, show_bus_ticked;
  } cases[] = {
      {false, 0, 1, true, false, false, false, false},  // nothing selected yet
      {false, 1, 1, true, true, true, false, false},    // a signal's row
      {false, 2, 2, true, true, true, true, true},      // a bus shown as one row
      {true, 2, 3, false, false, false, true, false},   // a member's row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.left_row << " " << c.right_row << " " << c.expand_bus);
    SetUp();
    if (c.expand_bus) {
      doc().collSignals.Item("Q").Displayed = false;
      for (cSignal& m : doc().collSignals.Item("Q").BusMembers) m.Displayed = true;
      window_->RedrawScreen(true);
    }
    if (c.left_row > 0) press(window_->names(), row_point(c.left_row), Qt::LeftButton);
    press(window_->names(), row_point(c.right_row), Qt::RightButton);
    ASSERT_TRUE(window_->names_menu()->isVisible());
    if (c.left_row == 2 && !c.expand_bus) platform::qt::testing::save_screenshot(*window_->names_menu());
    window_->names_menu()->hide();
    EXPECT_EQ(enabled("mnuContextNamesAddSignal"), c.add);
    EXPECT_EQ(enabled("mnuContextNamesDeleteSignal"), c.del);
    EXPECT_EQ(enabled("mnuContextNamesRenameSignal"), c.rename);
    EXPECT_TRUE(enabled("mnuContextNamesMessage"));
    EXPECT_EQ(visible("mnuContextNamesShowBus"), c.show_bus);
    EXPECT_EQ(visible("mnuContextNamesBar2"), c.show_bus);
    if (c.show_bus) {
      EXPECT_EQ(window_->action("mnuContextNamesShowBus")->isChecked(), c.show_bus_ticked);
    }
    EXPECT_EQ(window_->state().sel_signal, c.right_row);
  }
  // Below the last row: no menu, no row.
  SetUp();
  press(window_->names(), row_point(6), Qt::RightButton);
  EXPECT_FALSE(window_->names_menu()->isVisible());
  EXPECT_EQ(window_->state().sel_signal, 0);
}

TEST_F(PaneMenusTest, NamesMenuRunsTheCommands) {
  // Delete Signal on the row, answered Yes.
  press(window_->names(), row_point(1), Qt::LeftButton);
  names_menu_at(1);
  doc().bModified = false;
  dialogs_.answer(Answer::Yes);
  window_->action("mnuContextNamesDeleteSignal")->trigger();
  EXPECT_FALSE(doc().collSignals.Exist("A"));
  EXPECT_TRUE(doc().bModified);
  // Bus Members leaves the document unchanged.
  SetUp();
  press(window_->names(), row_point(2), Qt::LeftButton);
  names_menu_at(2);
  doc().bModified = false;
  window_->action("mnuContextNamesShowBus")->trigger();
  EXPECT_FALSE(doc().collSignals.Item("Q").Displayed);
  EXPECT_FALSE(doc().bModified);
  // Add Signal, the dialog cancelled at once: only the document is marked changed.
  SetUp();
  window_->set_dialog_runner([](QDialog& d) { d.reject(); });
  names_menu_at(1);
  doc().bModified = false;
  window_->action("mnuContextNamesAddSignal")->trigger();
  EXPECT_EQ(doc().collSignals.count(), 2);
  EXPECT_TRUE(doc().bModified);
  // Add Message from the name column uses the vector of the last right press in the chart.
  press(window_->chart(), {3 * 20 + 10, 10}, Qt::RightButton);
  window_->cell_menu()->hide();
  names_menu_at(1);
  dialogs_.answer(std::optional<QString>("before three"));
  window_->action("mnuContextNamesMessage")->trigger();
  ASSERT_EQ(doc().collMessages.size(), 1U);
  EXPECT_EQ(doc().collMessages.front().msg, "before three");
  EXPECT_EQ(doc().collMessages.front().Vector, 3);  // stands before the 0-based vector 3, the 4th
}

TEST_F(PaneMenusTest, RulerMenu) {
  // Without a selected vector only Add Vector is offered.
  press(window_->ruler(), vector_point(2), Qt::RightButton);
  ASSERT_TRUE(window_->ruler_menu()->isVisible());
  window_->ruler_menu()->hide();
  EXPECT_TRUE(enabled("mnuContextRulerAddVector"));
  EXPECT_FALSE(enabled("mnuContextRulerDeleteVector"));
  // A selected vector can be deleted from the menu.
  press(window_->ruler(), vector_point(2), Qt::LeftButton);
  press(window_->ruler(), vector_point(2), Qt::RightButton);
  platform::qt::testing::save_screenshot(*window_->ruler_menu());
  window_->ruler_menu()->hide();
  EXPECT_TRUE(enabled("mnuContextRulerDeleteVector"));
  doc().bModified = false;
  window_->action("mnuContextRulerDeleteVector")->trigger();
  EXPECT_EQ(doc().nVectors, 3);
  EXPECT_TRUE(doc().bModified);
  press(window_->ruler(), vector_point(1), Qt::RightButton);
  window_->ruler_menu()->hide();
  EXPECT_FALSE(enabled("mnuContextRulerDeleteVector"));
  // Add Vector through its dialog: two vectors appended.
  window_->set_dialog_runner([](QDialog& d) {
    auto& dialog = dynamic_cast<AddVectorDialog&>(d);
    dialog.findChild<QLineEdit*>("txtNum")->setText("2");
    dialog.ok();
  });
  window_->action("mnuContextRulerAddVector")->trigger();
  EXPECT_EQ(doc().nVectors, 5);
  EXPECT_EQ(wavedoc::CheckInvariants(doc()), "");
}

}  // namespace pane_menus_test
}  // namespace drom::waveview
