// Editing through the document window: presses and drags on the chart, the cell menu and
// the radix menu; then save and read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/view/document_window.hpp"
#include "waveform/view/tests/fake_frame.hpp"
#include "waveform/view/tests/document_text.hpp"

namespace drom::waveview {
namespace window_editing_test {

namespace fs = std::filesystem;
using testing::letters;
using wavedoc::cSignal;

// `button` is the one that changed and `held` are those down after the event, as Qt defines them:
// a release passes NoButton as held, a move passes NoButton as button. Delivery is synchronous, so
// the document can be checked right after the call.
void send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, mods);
  QApplication::sendEvent(&w, &event);
}

class WindowEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(platform::qt::testing::scratch_root()) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
    // These settings give the 20 pixel cells that the coordinates in the tests rely on, and they
    // are in place before the window is built.
    frame_.settings.lGridWidth = 300;
    frame_.settings.lGridHeight = 300;
    // The design's signal list: the bus is written by its name.
    frame_.design.Add("CLK", false);
    frame_.design.AddBus("Q", "Q3,Q2,Q1,Q0");
    frame_.design.Add("OE", false);
    auto doc = std::make_unique<wavedoc::Document>();
    doc->nVectors = 6;
    doc->sProjFile = (dir_ / "edit").string();
    doc->collSignals.Add("CLK", true);
    cSignal& q = doc->collSignals.AddBus("Q", "Q3,Q2,Q1,Q0");
    q.Displayed = true;
    // The document's name carries a "!" that the design's does not. The tests look the signal up
    // as "OE", and the saved cells are listed under that name too.
    doc->collSignals.Add("!OE", true);
    // The bus does not keep the X: its own cells read 'B', and the tests expect "BBBBBB" for it.
    for (cSignal& s : doc->collSignals) doc->FillCells(s, 'X');
    window_ = std::make_unique<DocumentWindow>(std::move(doc), frame_, dialogs_);
    window_->resize(900, 400);
    window_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    window_.reset();
    fs::remove_all(dir_);
  }
  wavedoc::Document& doc() { return window_->document(); }

  fs::path dir_;
  testing::FakeFrame frame_;
  platform::qt::AnsweringDialogs dialogs_;
  std::unique_ptr<DocumentWindow> window_;
};

// Pixels of a 20 x 20 cell: upper zone y <= 4, lower y >= 16, left x <= 10.
TEST_F(WindowEditingTest, ClicksAndDragFill) {
  QWidget& chart = window_->chart();
  const struct {
    QPoint at;
    Qt::KeyboardModifiers mods;
    const char* clk;
  } presses[] = {
      {{5, 2}, Qt::NoModifier, "1XXXXX"},         {{35, 2}, Qt::NoModifier, "1HXXXX"},
      {{45, 18}, Qt::NoModifier, "1H0XXX"},       {{75, 18}, Qt::NoModifier, "1H0LXX"},
      {{85, 10}, Qt::NoModifier, "1H0LZX"},       {{105, 10}, Qt::ShiftModifier, "1H0LZX"},
      {{105, 10}, Qt::ControlModifier, "1H0LZ*"}, {{105, 10}, Qt::AltModifier | Qt::ShiftModifier, "1H0LZP"},
  };
  // The presses build on one another in the same document, so each expected string contains the
  // results of the earlier rows. The Shift press writes X over an X and leaves the string as it
  // was.
  for (const auto& p : presses) {
    SCOPED_TRACE(p.clk);
    send(chart, QEvent::MouseButtonPress, p.at, Qt::LeftButton, Qt::LeftButton, p.mods);
    send(chart, QEvent::MouseButtonRelease, p.at, Qt::LeftButton, Qt::NoButton, p.mods);
    EXPECT_EQ(letters(doc().collSignals.Item("CLK")), p.clk);
  }
  EXPECT_EQ(frame_.status, "CLK{6} : Register Pre-Load");
  // Press "0" into row 3, vector 2, then drag through vectors 3 to 5, into row 1 and back.
  send(chart, QEvent::MouseButtonPress, {25, 58}, Qt::LeftButton, Qt::LeftButton);
  // The moves run at y = 50, the middle zone, where a press would write Z. The cells still get 0,
  // because a drag repeats the letter of its press. The detour through row 1 must leave CLK alone.
  for (QPoint p : {QPoint(45, 50), QPoint(65, 50), QPoint(85, 50), QPoint(85, 10), QPoint(25, 50)}) {
    send(chart, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
  }
  send(chart, QEvent::MouseButtonRelease, {25, 50}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(letters(doc().collSignals.Item("OE")), "X0000X");
  EXPECT_EQ(letters(doc().collSignals.Item("CLK")), "1H0LZP");
  // A press on the bus row writes nothing.
  send(chart, QEvent::MouseButtonPress, {25, 22}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(letters(doc().collSignals.Item("Q")), "BBBBBB");
  // The press on the bus also clears the status text left by the earlier edits.
  EXPECT_EQ(frame_.status, "");
  platform::qt::testing::save_screenshot(*window_);
}

TEST_F(WindowEditingTest, CellMenuAndRadix) {
  QWidget& chart = window_->chart();
  doc().bModified = false;
  // Point (45, 50) is row 3, vector 3. The right press alone already marks the document changed,
  // before any menu item is chosen.
  send(chart, QEvent::MouseButtonPress, {45, 50}, Qt::RightButton, Qt::RightButton);
  EXPECT_TRUE(doc().bModified);
  EXPECT_EQ(window_->menu_row(), 3);
  EXPECT_EQ(window_->menu_vector(), 3);
  // The menu is hidden and its actions are triggered directly. They still find their cell, because
  // the window remembers the row and vector of the press.
  window_->cell_menu()->hide();
  window_->action("mnuContextSignalClockC")->trigger();
  EXPECT_EQ(letters(doc().collSignals.Item("OE")), "XXCXXX");
  // Vector[2] is the third vector, counted from 0. The menu sets Actual along with the Expected
  // letter that letters() reads.
  EXPECT_EQ(doc().collSignals.Item("OE").Vector[2].Actual.ch(), 'C');
  window_->action("mnuContextWholeSignalOutHigh")->trigger();
  EXPECT_EQ(letters(doc().collSignals.Item("OE")), "HHHHHH");
  // Whole signal on the bus row keeps its cells.
  send(chart, QEvent::MouseButtonPress, {45, 30}, Qt::RightButton, Qt::RightButton);
  window_->cell_menu()->hide();
  window_->action("mnuContextWholeSignalInHigh")->trigger();
  EXPECT_EQ(letters(doc().collSignals.Item("Q")), "BBBBBB");
  EXPECT_EQ(wavedoc::CheckInvariants(doc()), "");
  // The radix: Hex leaves the document unchanged, Octal and Decimal mark it changed.
  doc().SetBusValue(doc().collSignals.Item("Q"), 0, "1011");
  const struct {
    const char* item;
    bool modified;
    const char* text;
  } radixes[] = {{"mnuContextValuesDispHex", false, "0Bh"},
                 {"mnuContextValuesDispOctal", true, "013o"},
                 {"mnuContextValuesDispDecimal", true, " 11 "}};
  for (const auto& r : radixes) {
    SCOPED_TRACE(r.item);
    doc().bModified = false;
    window_->action(r.item)->trigger();
    EXPECT_EQ(doc().bModified, r.modified);
    EXPECT_EQ(window_->values().RowValue(2), r.text);
    // Counting the checked items shows that choosing one radix unchecks the others; the last check
    // shows that it is the right one.
    int checked = 0;
    for (const char* name :
         {"mnuContextValuesDispHex", "mnuContextValuesDispOctal", "mnuContextValuesDispDecimal"}) {
      checked += window_->action(name)->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(window_->action(r.item)->isChecked());
  }
}

TEST_F(WindowEditingTest, EditSaveReadBack) {
  QWidget& chart = window_->chart();
  // The press in the upper left zone sets 1. The moves at y = 5 are just below that zone, yet
  // vectors 2 to 4 also become 1, giving "1111XX".
  send(chart, QEvent::MouseButtonPress, {5, 2}, Qt::LeftButton, Qt::LeftButton);
  for (QPoint p : {QPoint(25, 5), QPoint(45, 5), QPoint(65, 5)})
    send(chart, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
  send(chart, QEvent::MouseButtonRelease, {65, 5}, Qt::LeftButton, Qt::NoButton);
  // Point (105, 42) is row 3, vector 6, so Out Low changes the last cell of OE and gives "XXXXXL".
  send(chart, QEvent::MouseButtonPress, {105, 42}, Qt::RightButton, Qt::RightButton);
  window_->cell_menu()->hide();
  window_->action("mnuContextSignalOutLow")->trigger();
  doc().SetBusValue(doc().collSignals.Item("Q"), 1, "1010");
  const std::string path = (dir_ / "edit.si").string();
  // Queued before Save(), which asks for the file name through `dialogs_`.
  dialogs_.answer(std::optional<QString>(QString::fromStdString(path)));
  ASSERT_TRUE(window_->Save());
  wavedoc::Document back;
  const auto read = wavedoc::ReadSIFile(back, frame_.design, path);
  {
    // The file is read as plain text just to show its contents if the reader refuses it. Stopping
    // there avoids comparing against a document that was not read.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_EQ(read.outcome, wavedoc::ReadOutcome::Read) << text.str();
  }
  // The same signals, cells and vectors.
  const std::string before = testing::cells_text(doc());
  EXPECT_EQ(testing::cells_text(back), before);
  EXPECT_EQ(back.nVectors, 6);
  EXPECT_NE(before.find("CLK:1111XX"), std::string::npos) << before;
  EXPECT_NE(before.find("OE:XXXXXL"), std::string::npos) << before;
}

}  // namespace window_editing_test
}  // namespace drom::waveview
