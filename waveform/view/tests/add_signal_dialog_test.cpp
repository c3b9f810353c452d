// The Add Signal dialog on its own (fields to results, refusals, Cancel) and the window's
// Add Signal command through it, ending with a save read back.
#include "waveform/view/add_signal_dialog.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/view/document_window.hpp"
#include "waveform/view/tests/fake_frame.hpp"

namespace drom::waveview {
namespace add_signal_dialog_test {

namespace fs = std::filesystem;
using platform::qt::AnsweringDialogs;
using wavedoc::cSignal;

// A design of an active-high, an active-low and an already shown signal and a bus.
void fill_design(wavedoc::cSignals& design) {
  design.Clear();
  design.Add("A", false);
  design.Add("!B", false);
  design.Add("C", false).Displayed = true;
  design.AddBus("Q", "Q2,Q1,Q0");
}

QStringList entries(QDialog& d) {
  auto* list = d.findChild<QComboBox*>("ComboSignals");
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
  return out;
}
QString text(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name)->text(); }
bool low(QDialog& d) { return d.findChild<QRadioButton*>("optActiveLow")->isChecked(); }
void choose(QDialog& d, int index) {
  auto* list = d.findChild<QComboBox*>("ComboSignals");
  list->setCurrentIndex(index);
  emit list->activated(index);
}

TEST(AddSignalDialog, FieldsToResults) {
  wavedoc::cSignals design;
  fill_design(design);
  AnsweringDialogs dialogs;
  int helps = 0;
  AddSignalDialog d(design, dialogs, [&] { ++helps; });
  d.show();
  QApplication::processEvents();
  platform::qt::testing::save_screenshot(d);
  EXPECT_EQ(entries(d), (QStringList{"A", "B", "Q*"}));  // the shown C is not offered
  EXPECT_EQ(text(d, "txtSignal"), "A");
  EXPECT_FALSE(low(d));
  EXPECT_FALSE(d.findChild<QLineEdit*>("txtBusMembers")->isEnabled());
  // The bus entry gives its plain name and member count; the Bus box stays as it was.
  choose(d, 2);
  EXPECT_EQ(text(d, "txtSignal"), "Q");
  EXPECT_EQ(text(d, "txtBusMembers"), "3");
  EXPECT_FALSE(d.findChild<QCheckBox*>("IsBus")->isChecked());
  d.findChild<QCheckBox*>("IsBus")->setChecked(true);
  EXPECT_TRUE(d.findChild<QLineEdit*>("txtBusMembers")->isEnabled());
  d.findChild<QCheckBox*>("IsBus")->setChecked(false);
  EXPECT_EQ(text(d, "txtBusMembers"), "");
  // The active-low entry selects Active Low; OK gives "!B", no members, and B leaves the list.
  choose(d, 1);
  EXPECT_TRUE(low(d));
  d.findChild<QPushButton*>("OK")->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(d.cancelled);
  EXPECT_EQ(d.signal, "!B");
  EXPECT_EQ(d.bus_members, 0);
  EXPECT_TRUE(design.Item("B").Displayed);
  EXPECT_EQ(entries(d), (QStringList{"A", "Q*"}));
  EXPECT_EQ(text(d, "txtSignal"), "A");
  EXPECT_FALSE(low(d));
  // Shown again: the bus, made active low by hand.
  d.show();
  choose(d, 1);
  d.findChild<QRadioButton*>("optActiveLow")->setChecked(true);
  EXPECT_FALSE(d.findChild<QRadioButton*>("optActiveHigh")->isChecked());
  d.findChild<QPushButton*>("OK")->click();
  EXPECT_EQ(d.signal, "!Q");
  EXPECT_EQ(d.bus_members, 3);
  // A bus typed as the list shows it gives its plain name.
  design.Item("Q").Displayed = false;
  d.show();
  d.findChild<QLineEdit*>("txtSignal")->setText("Q*");
  d.findChild<QRadioButton*>("optActiveHigh")->setChecked(true);
  d.ok();
  EXPECT_EQ(d.signal, "Q");
  EXPECT_EQ(d.bus_members, 3);
  // F1 asks for the help topic.
  d.show();
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(&d, &f1);
  EXPECT_EQ(helps, 1);
  EXPECT_TRUE(dialogs.log().isEmpty());
}

TEST(AddSignalDialog, RefusalsAndCancel) {
  const struct {
    const char* typed;  // the name field's text at OK
    const char* message;
  } cases[] = {
      {"", "You must provide a signal name."},
      {"NOPE", "The design has no signal named NOPE."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    wavedoc::cSignals design;
    fill_design(design);
    AnsweringDialogs dialogs;
    AddSignalDialog d(design, dialogs, {});
    d.show();
    d.findChild<QLineEdit*>("txtSignal")->setText(c.typed);
    d.ok();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(dialogs.messages(), QStringList{c.message});
    EXPECT_EQ(entries(d).size(), 3);
    EXPECT_FALSE(design.Item("A").Displayed);
  }
  // Cancel, Done and Esc end the loop and change nothing.
  for (const char* how : {"Cancel", "Done", "Esc"}) {
    SCOPED_TRACE(how);
    wavedoc::cSignals design;
    fill_design(design);
    AnsweringDialogs dialogs;
    AddSignalDialog d(design, dialogs, {});
    d.show();
    if (std::string(how) == "Esc") {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&d, &esc);
    } else {
      d.findChild<QPushButton*>(how)->click();
    }
    EXPECT_TRUE(d.cancelled);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(design.Item("A").Displayed);
  }
  // Without a design list any typed name is taken; all shown: an empty list.
  wavedoc::cSignals empty;
  AnsweringDialogs dialogs;
  AddSignalDialog d(empty, dialogs, {});
  d.show();
  EXPECT_TRUE(entries(d).isEmpty());
  d.findChild<QLineEdit*>("txtSignal")->setText("NEW");
  d.ok();
  EXPECT_EQ(d.signal, "NEW");
  EXPECT_TRUE(dialogs.log().isEmpty());
}

// The window's Add Signal with the dialog scripted: each step chooses a list entry (its
// text) and presses OK, or "cancel" ends the loop.
class AddSignalCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(platform::qt::testing::scratch_root()) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
  }
  void TearDown() override {
    window_.reset();
    fs::remove_all(dir_);
  }
  void open(int vectors) {
    window_.reset();
    fill_design(frame_.design);
    auto doc = std::make_unique<wavedoc::Document>();
    doc->nVectors = static_cast<std::int16_t>(vectors);
    doc->sProjFile = (dir_ / "add").string();
    doc->collSignals.Add("C", true);
    for (cSignal& s : doc->collSignals) doc->FillCells(s, '0');
    window_ = std::make_unique<DocumentWindow>(std::move(doc), frame_, dialogs_);
    window_->set_dialog_runner([this](QDialog& dialog) {
      auto& d = dynamic_cast<AddSignalDialog&>(dialog);
      d.show();
      QApplication::processEvents();
      const std::string step = steps_.empty() ? "cancel" : steps_.front();
      if (!steps_.empty()) steps_.erase(steps_.begin());
      if (step == "cancel") {
        d.cancel();
        return;
      }
      auto* list = d.findChild<QComboBox*>("ComboSignals");
      const int index = list->findText(QString::fromStdString(step));
      if (index >= 0) {
        choose(d, index);
      } else {
        d.findChild<QLineEdit*>("txtSignal")->setText(QString::fromStdString(step));
      }
      d.ok();
    });
    window_->resize(800, 400);
    window_->show();
    QApplication::processEvents();
  }
  std::string order() {
    std::string out;
    for (const cSignal& s : window_->document().collSignals) {
      if (!out.empty()) out += ',';
      if (s.Polarity == 1) out += '!';
      out += s.Name;
    }
    return out;
  }

  fs::path dir_;
  testing::FakeFrame frame_;
  AnsweringDialogs dialogs_;
  std::unique_ptr<DocumentWindow> window_;
  std::vector<std::string> steps_;
};

TEST_F(AddSignalCommandTest, Table) {
  const struct {
    int vectors;
    int row;  // the selected row before the command; 0 none
    std::vector<std::string> steps;
    const char* order;
    int now_vectors;
    const char* message;
  } cases[] = {
      {3, 0, {"cancel"}, "C", 3, ""},
      {0, 1, {"cancel"}, "C", 0, ""},        // Cancel at once changes nothing
      {0, 0, {"A"}, "C,A", 1, ""},           // the first vector: every signal its cell
      {3, 0, {"B", "Q*"}, "C,!B,Q", 3, ""},  // the design's polarity; a bus with members
      {3, 1, {"A", "B"}, "!B,C,A", 3, ""},   // only the last added moves to the row
      // A typed name keeps the polarity shown (B's, selected after A left the list); a
      // name the document holds ends the command, the signals before it stay.
      {3, 0, {"A", "c"}, "C,A", 3, "Duplicate signal name: !c.  Unable to add signal."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.order << " " << c.steps.size());
    open(c.vectors);
    window_->state().sel_signal = c.row;
    steps_ = c.steps;
    dialogs_.clear_log();
    window_->action("mnuSignalsAddSignal")->trigger();
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(window_->document().nVectors, c.now_vectors);
    EXPECT_EQ(window_->document().bModified, true);
    const QStringList messages = dialogs_.messages();
    if (*c.message != '\0') {
      EXPECT_EQ(messages, QStringList{c.message});
    } else {
      EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    }
    EXPECT_TRUE(steps_.empty());
    EXPECT_EQ(wavedoc::CheckInvariants(window_->document()), "");
  }
  // Signals were added: Add Vector can be used.
  EXPECT_TRUE(window_->action("mnuSignalsAddVector")->isEnabled());
  EXPECT_TRUE(frame_.button("AddVector"));
}

TEST_F(AddSignalCommandTest, SaveReadBack) {
  open(2);
  steps_ = {"A", "Q*", "B"};
  window_->action("mnuSignalsAddSignal")->trigger();
  platform::qt::testing::save_screenshot(*window_);
  const std::string path = (dir_ / "add.si").string();
  dialogs_.answer(std::optional<QString>(QString::fromStdString(path)));
  ASSERT_TRUE(window_->Save());
  wavedoc::Document back;
  const auto read = wavedoc::ReadSIFile(back, frame_.design, path);
  ASSERT_EQ(read.outcome, wavedoc::ReadOutcome::Read);
  std::string before, after;
  for (const cSignal& s : window_->document().collSignals)
    before += s.Name + std::to_string(s.Polarity) + ",";
  for (const cSignal& s : back.collSignals) after += s.Name + std::to_string(s.Polarity) + ",";
  EXPECT_EQ(after, before);
  EXPECT_EQ(before, "C0,A0,Q0,B1,");
  EXPECT_EQ(back.nVectors, 2);
  EXPECT_EQ(back.collSignals.Item("Q").BusMembers.count(), 3);
}

}  // namespace add_signal_dialog_test
}  // namespace drom::waveview
