// The Signal menu through the document window, its questions answered: delete, rename,
// delete vector, add message and bus members.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "platform/qt/answering_dialogs.hpp"
#include "waveform/view/document_window.hpp"
#include "waveform/view/tests/fake_frame.hpp"

namespace drom::waveview {
namespace window_signal_menu_test {

using platform::qt::Answer;
using wavedoc::cSignal;

class SignalMenuTest : public ::testing::Test {
 protected:
  // Runs before each test and again by hand wherever a test needs a fresh window. The old window
  // goes first, because it was built on the frame whose design is refilled here.
  void SetUp() override {
    window_.reset();
    frame_.design.Clear();
    frame_.design.Add("A", false).Displayed = true;
    frame_.design.AddBus("Q", "Q1,Q0").Displayed = true;
    frame_.design.Add("B", false).Displayed = true;
    // C is in the design but not in the document, which makes it a free name for the rename case.
    frame_.design.Add("C", false);
    auto doc = std::make_unique<wavedoc::Document>();
    // The vector count is set before the signals are filled, so that FillCells works on a document
    // of three vectors.
    doc->nVectors = 3;
    doc->collSignals.Add("A", true);
    doc->collSignals.AddBus("Q", "Q1,Q0").Displayed = true;
    doc->collSignals.Add("B", true);
    for (cSignal& s : doc->collSignals) doc->FillCells(s, '0');
    window_ = std::make_unique<DocumentWindow>(std::move(doc), frame_, dialogs_);
    window_->resize(800, 400);
    window_->show();
    // Delivers the pending show and resize events before a test acts on the window.
    QApplication::processEvents();
  }
  // Joins the names in the document's collection order, whether or not a signal is displayed.
  std::string order() {
    std::string out;
    for (const cSignal& s : window_->document().collSignals) out += (out.empty() ? "" : ",") + s.Name;
    return out;
  }
  // Selections as the columns make them (the commands are enabled by them).
  void select_row(int row) {
    // The state is written before the signal is emitted, since the connected slots run during the
    // emit and must find the new row.
    window_->state().sel_signal = row;
    emit window_->names().selectionChanged();
  }
  void select_vector(int vector) {
    window_->state().vectors.selected = vector;
    emit window_->ruler().selectionChanged();
  }
  // A disabled QAction ignores trigger(), so the selection a command depends on has to be made
  // first. The name must be that of an existing action, as the result is dereferenced unchecked.
  void trigger(const char* name) { window_->action(QString::fromLatin1(name))->trigger(); }

  // The window is declared last and so destroyed first, while the frame and dialogs passed to it
  // still exist.
  testing::FakeFrame frame_;
  platform::qt::AnsweringDialogs dialogs_;
  std::unique_ptr<DocumentWindow> window_;
};

// Rows count from 1 in the order A, Q, B, so row 1 deletes A and row 3 renames B. The refused
// renames queue a second reply for the message box that follows the question. The name "a" is
// refused because A exists, so the comparison ignores case.
TEST_F(SignalMenuTest, Commands) {
  const struct {
    const char* command;
    int row;
    std::vector<platform::qt::AnsweringDialogs::Reply> replies;
    const char* order;
    const char* message;  // the last message box, or ""
  } cases[] = {
      {"mnuSignalsDeleteSignal", 1, {Answer::Yes}, "Q,B", ""},
      {"mnuSignalsDeleteSignal", 2, {Answer::No}, "A,Q,B", ""},
      {"mnuSignalsDeleteSignal", 2, {Answer::Yes}, "A,B", ""},
      {"mnuSignalsRenameSignal", 3, {std::optional<QString>("C")}, "A,Q,C", ""},
      {"mnuSignalsRenameSignal",
       3,
       {std::optional<QString>("a"), Answer::Ok},
       "A,Q,B",
       "Signal name already exists, please enter new name."},
      {"mnuSignalsRenameSignal",
       3,
       {std::optional<QString>("C D"), Answer::Ok},
       "A,Q,B",
       "A signal name cannot hold blanks, \",\", \";\", \"!\", \"..\", \"*\" or comment marks."},
      {"mnuSignalsRenameSignal",
       3,
       {std::optional<QString>("rst"), Answer::Ok},
       "A,Q,B",
       "The design has no signal named rst."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.command << " row " << c.row);
    // Each case starts from A, Q, B again, since the cases before it may have deleted or renamed a
    // signal.
    SetUp();
    select_row(c.row);
    for (const auto& r : c.replies) dialogs_.answer(r);
    // Drops the messages of earlier cases, so that the last message found below belongs to this
    // command.
    dialogs_.clear_log();
    trigger(c.command);
    EXPECT_EQ(order(), c.order);
    const QStringList messages = dialogs_.messages();
    if (*c.message != '\0') {
      ASSERT_FALSE(messages.isEmpty());
      EXPECT_EQ(messages.back().toStdString(), c.message);
    }
    // A reply left in the queue would mean that the command asked fewer questions than expected,
    // and it would answer a question of the next case.
    EXPECT_EQ(dialogs_.unanswered(), 0U);
    EXPECT_EQ(wavedoc::CheckInvariants(window_->document()), "");
  }
  // A deleted signal is offered again by Add Signal.
  SetUp();
  select_row(1);
  dialogs_.answer(Answer::Yes);
  trigger("mnuSignalsDeleteSignal");
  EXPECT_FALSE(frame_.design.Item("A").Displayed);
}

TEST_F(SignalMenuTest, VectorsMessagesAndBusMembers) {
  wavedoc::Document& doc = window_->document();
  select_vector(2);
  trigger("mnuSignalsDeleteVector");
  EXPECT_EQ(doc.nVectors, 2);
  // Deleting clears the selection, which is why each further delete below selects a vector again.
  EXPECT_EQ(window_->state().vectors.selected, -1);
  trigger("mnuSignalsDeleteVector");  // nothing selected: nothing removed
  EXPECT_EQ(doc.nVectors, 2);
  // Add Message before any right press on the chart: no message, no question.
  trigger("mnuSignalsMessage");
  EXPECT_TRUE(doc.collMessages.empty());
  EXPECT_TRUE(dialogs_.log().isEmpty());
  // Bus Members twice restores the view and leaves the document unchanged.
  doc.bModified = false;
  select_row(2);
  trigger("mnuSignalsShowBus");
  EXPECT_FALSE(doc.collSignals.Item("Q").Displayed);
  // Three rows become four: Q's row gives way to its two members.
  EXPECT_EQ(window_->names().rows().size(), 4U);
  select_row(3);
  trigger("mnuSignalsShowBus");
  EXPECT_TRUE(doc.collSignals.Item("Q").Displayed);
  EXPECT_FALSE(doc.bModified);
  // Without vectors Delete Vector says so.
  select_vector(1);
  // Two vectors are left at this point; this delete and the next bring the count to 0, and the
  // third one finds none.
  trigger("mnuSignalsDeleteVector");
  select_vector(1);
  trigger("mnuSignalsDeleteVector");
  EXPECT_EQ(doc.nVectors, 0);
  select_vector(1);
  trigger("mnuSignalsDeleteVector");
  ASSERT_FALSE(dialogs_.messages().isEmpty());
  EXPECT_EQ(dialogs_.messages().back(), "There are no vectors defined.");
}

}  // namespace window_signal_menu_test
}  // namespace drom::waveview
