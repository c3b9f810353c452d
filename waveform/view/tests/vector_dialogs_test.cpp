// The Add Vector and Set Bus Value dialogs (entries, refusals, Cancel) and the window's
// Add Vector and Set Bus Value commands through them, ending with a save read back.
#include "waveform/view/vector_dialogs.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>

#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/view/document_window.hpp"
#include "waveform/view/tests/fake_frame.hpp"
#include "waveform/view/tests/document_text.hpp"

namespace drom::waveview {
namespace vector_dialogs_test {

namespace fs = std::filesystem;
using platform::qt::AnsweringDialogs;
using testing::letters;
using wavedoc::cSignal;

// The field is looked up by its Qt object name and the result is used unchecked, so a renamed line
// edit crashes the test instead of failing an expectation. setText replaces the whole entry, so
// leftovers of a preset cannot mix with the new text.
void type(QDialog& d, const char* field, const QString& text) {
  d.findChild<QLineEdit*>(field)->setText(text);
}

TEST(AddVectorDialog, EntriesAndRefusals) {
  const struct {
    const char* entry;
    bool accepted;
  } cases[] = {{"12", true}, {"", true}, {"12 ", false}, {"-3", false}, {"2.5", false}, {"x", false}};
  // A fresh dialog and message log per case, because an accepted entry hides the dialog and a
  // refused one leaves its message in the log.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    AnsweringDialogs dialogs;
    AddVectorDialog d(dialogs, {});
    d.show();
    type(d, "txtNum", c.entry);
    d.findChild<QPushButton*>("OK")->click();
    // Visibility is the sign of the outcome here: OK hides the dialog on an accepted entry and
    // keeps it open on a refused one.
    EXPECT_EQ(d.isVisible(), !c.accepted);
    EXPECT_EQ(dialogs.messages(), c.accepted ? QStringList{} : QStringList{"The number must be numeric."});
    EXPECT_EQ(d.text(), c.entry);  // a refused entry stays as typed
    EXPECT_FALSE(d.cancelled);
    if (std::string(c.entry) == "12") platform::qt::testing::save_screenshot(d);
  }
  AnsweringDialogs dialogs;
  int helps = 0;
  AddVectorDialog d(dialogs, [&] { ++helps; });
  d.show();
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the counter can be tested at once without
  // running the event loop.
  QApplication::sendEvent(&d, &f1);
  EXPECT_EQ(helps, 1);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&d, &esc);
  // Escape sets `cancelled`, while OK in the loop above left it false. Both hide the dialog, so
  // the flag is what tells the two ways of closing apart.
  EXPECT_TRUE(d.cancelled);
  EXPECT_FALSE(d.isVisible());
}

TEST(SetBusDialog, RadixCaptionsAndRefusals) {
  const struct {
    int base;
    const char* entry;
    const char* caption;
    const char* message;  // "" accepted
  } cases[] = {
      {16, "0B", "(Hex)", ""},
      {16, "   ", "(Hex)", ""},  // blanks only pass the radix test
      {16, "", "(Hex)", "You must enter a value."},
      {16, "0G", "(Hex)", "You must enter a valid hexadecimal value."},
      {16, "1FFFFFFFFFFFFFFFF", "(Hex)", "The value does not fit in 64 bits."},
      {8, "013", "(Octal)", ""},
      {8, "9", "(Octal)", "You must enter a valid octal value."},
      {10, "11", "(Decimal)", ""},
      {10, "1A", "(Decimal)", "You must enter a valid integral value."},
      {2, "anything", "(Decimal)", ""},  // another radix: only an empty entry is refused
  };
  // An empty `message` stands for acceptance, so one column of the table gives both the expected
  // visibility and the expected log.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.base << " " << c.entry);
    AnsweringDialogs dialogs;
    SetBusDialog d(c.base, dialogs);
    // Starting with drive on lets the last check of the loop show that neither an accepted nor a
    // refused entry alters the choice of drive or test.
    d.SetEntry("", true);
    d.show();
    EXPECT_EQ(d.findChild<QLabel*>("lblValue")->text(), c.caption);
    type(d, "txtValue", c.entry);
    d.findChild<QPushButton*>("OK")->click();
    const bool accepted = *c.message == '\0';
    EXPECT_EQ(d.isVisible(), !accepted);
    EXPECT_EQ(dialogs.messages(), accepted ? QStringList{} : QStringList{c.message});
    EXPECT_EQ(d.text(), c.entry);
    EXPECT_TRUE(d.drive());
  }
  AnsweringDialogs dialogs;
  SetBusDialog d(16, dialogs);
  // The opposite preset: false must select the "optOut" button, and drive() must read it back as
  // false.
  d.SetEntry("0B", false);
  d.show();
  platform::qt::testing::save_screenshot(d);
  EXPECT_TRUE(d.findChild<QRadioButton*>("optOut")->isChecked());
  EXPECT_FALSE(d.drive());
  d.findChild<QPushButton*>("Cancel")->click();
  EXPECT_TRUE(d.cancelled);
}

// The window with a signal, a bus of four members and a signal, three vectors; the
// dialogs are scripted by `script_`.
class VectorCommandsTest : public ::testing::Test {
 protected:
  // The directory carries the test's name, so tests of this fixture do not meet each other's
  // files. The design in `frame_` lists the same names as the document built in open(), and
  // SaveReadBack hands it to the reader.
  void SetUp() override {
    dir_ = fs::path(platform::qt::testing::scratch_root()) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
    frame_.design.Add("A", false);
    frame_.design.AddBus("Q", "Q3,Q2,Q1,Q0");
    frame_.design.Add("B", false);
    open();
  }
  void TearDown() override {
    // The window goes first, while the directory and the fixture objects it was given still exist.
    window_.reset();
    fs::remove_all(dir_);
  }
  // Rebuilds the same starting state, so a loop can call it per case: three vectors, A reading
  // "010" and the bus column "0000". It replaces the document, so references taken from doc()
  // before the call are dead afterwards. `dialogs_` and `script_` survive it.
  void open() {
    window_.reset();
    auto doc = std::make_unique<wavedoc::Document>();
    doc->nVectors = 3;
    doc->sProjFile = (dir_ / "vec").string();
    doc->collSignals.Add("A", true);
    doc->collSignals.AddBus("Q", "Q3,Q2,Q1,Q0").Displayed = true;
    doc->collSignals.Add("B", true);
    for (cSignal& s : doc->collSignals) doc->FillCells(s, '0');
    // SetValue counts vectors from 0, so index 1 is the second vector and A becomes "010". The
    // window's selection counts from 1.
    doc->SetValue(doc->collSignals.Item("A"), 1, '1');
    window_ = std::make_unique<DocumentWindow>(std::move(doc), frame_, dialogs_);
    // The runner takes the place of a modal loop, which would wait for a user. It reads `script_`
    // when a dialog opens, so a test may set the script after open(), and the command continues as
    // soon as the script returns.
    window_->set_dialog_runner([this](QDialog& d) {
      d.show();
      QApplication::processEvents();
      if (script_) script_(d);
    });
    window_->resize(800, 400);
    window_->show();
    QApplication::processEvents();
  }
  wavedoc::Document& doc() { return window_->document(); }
  // A column of the bus: its members' Expected letters at a vector (1-based).
  std::string bus_letters(int vector) {
    std::string out;
    // Members are joined in bus order, Q3 first, so the column reads like a binary number: hex 0B
    // gives "1011".
    for (const cSignal& m : doc().collSignals.Item("Q").BusMembers)
      out += m.Vector[static_cast<std::size_t>(vector - 1)].Expected.ch();
    return out;
  }

  fs::path dir_;
  testing::FakeFrame frame_;
  AnsweringDialogs dialogs_;
  std::unique_ptr<DocumentWindow> window_;
  std::function<void(QDialog&)> script_;
};

// New vectors hold '*' in A. With "010" and vector 2 selected, adding 3 keeps the first 0, puts
// "***" in front of the old vector 2 and ends with "10", giving "0***10". A selection of -1 means
// none, and the new vectors go to the end.
TEST_F(VectorCommandsTest, AddVector) {
  const struct {
    const char* entry;  // nullptr: Cancel
    int selected;
    const char* a;  // A's letters afterwards
    int vectors;
  } cases[] = {
      {"2", -1, "010**", 5},   // appended
      {"3", 2, "0***10", 6},   // before the selected vector
      {"", 2, "010", 3},       // an empty entry adds nothing
      {nullptr, 2, "010", 3},  // Cancel
  };
  EXPECT_TRUE(window_->action("mnuSignalsAddVector")->isEnabled());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry == nullptr ? "cancel" : c.entry);
    open();
    // Cleared after open(), so that a set flag at the end of the case comes from the command
    // itself.
    doc().bModified = false;
    window_->state().vectors.selected = c.selected;
    // The script holds references to this iteration's case. It is replaced before the next command
    // is triggered, so it does not run after they are gone.
    script_ = [&](QDialog& d) {
      // Casting to a reference throws std::bad_cast if the command opened a different dialog,
      // which fails the test.
      auto& dialog = dynamic_cast<AddVectorDialog&>(d);
      if (c.entry == nullptr) {
        dialog.cancel();
      } else {
        type(dialog, "txtNum", c.entry);
        dialog.ok();
      }
    };
    window_->action("mnuSignalsAddVector")->trigger();
    EXPECT_EQ(letters(doc().collSignals.Item("A")), c.a);
    EXPECT_EQ(doc().nVectors, c.vectors);
    // Expected in all four cases: the command marks the document changed even after Cancel or an
    // empty entry, when no vector was added.
    EXPECT_TRUE(doc().bModified);
    EXPECT_EQ(wavedoc::CheckInvariants(doc()), "");
    EXPECT_TRUE(dialogs_.messages().isEmpty());
  }
  // Beyond 32,767 vectors: refused with a message, nothing added.
  open();
  // The limit applies to the total, not to the entry: 3 + 32765 = 32768, one more than allowed.
  script_ = [](QDialog& d) {
    type(d, "txtNum", "32765");
    dynamic_cast<AddVectorDialog&>(d).ok();
  };
  window_->action("mnuSignalsAddVector")->trigger();
  EXPECT_EQ(doc().nVectors, 3);
  EXPECT_EQ(dialogs_.messages(), QStringList{"A document holds at most 32767 vectors."});
}

// Row 2 is the bus and row 1 is signal A. Driven bits are written as 1 and 0, tested ones as H and
// L: octal 13 is 11, binary 1011, so with drive off the column becomes "HLHH". The preset is the
// current value 0 in the chosen radix, which is "00", "000" or "0".
TEST_F(VectorCommandsTest, SetBusValue) {
  const struct {
    int base;
    int row, vector;
    const char* preset;  // the entry the dialog starts with
    bool preset_drive;
    const char* entry;  // nullptr: Cancel
    bool drive;
    const char* column;  // the bus's letters at the vector afterwards
    const char* message;
  } cases[] = {
      {16, 2, 2, "00", true, "0B", true, "1011", ""},
      {8, 2, 2, "000", true, "13", false, "HLHH", ""},
      {10, 2, 2, "0", true, "5", true, "0101", ""},
      {16, 2, 2, "00", true, nullptr, true, "0000", ""},  // Cancel changes nothing
      {16, 1, 2, "", true, nullptr, true, "0000", "Selected signal is not a bus."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.base << " " << (c.entry ? c.entry : "cancel"));
    open();
    // The radix belongs to the document, so it has to be set after open() has made a new one.
    doc().DisplayBase = static_cast<std::uint8_t>(c.base);
    window_->state().sel_signal = c.row;
    window_->state().vectors.selected = c.vector;
    // The dialogs object is shared by all cases, so an earlier refusal would otherwise still be in
    // the log.
    dialogs_.clear_log();
    bool shown = false;
    script_ = [&](QDialog& d) {
      shown = true;
      auto& dialog = dynamic_cast<SetBusDialog&>(d);
      EXPECT_EQ(dialog.text(), c.preset);
      EXPECT_EQ(dialog.drive(), c.preset_drive);
      if (c.entry == nullptr) {
        dialog.cancel();
        return;
      }
      type(dialog, "txtValue", c.entry);
      dialog.findChild<QRadioButton*>(c.drive ? "optIn" : "optOut")->setChecked(true);
      dialog.ok();
    };
    window_->action("mnuContextValuesSetBus")->trigger();
    // On a row that is no bus the command refuses with a message before any dialog opens, so
    // exactly one of the two appears.
    EXPECT_EQ(shown, *c.message == '\0');
    EXPECT_EQ(bus_letters(c.vector), c.column);
    EXPECT_EQ(dialogs_.messages(), *c.message ? QStringList{c.message} : QStringList{});
  }
  // Without a selected vector nothing happens.
  open();
  window_->state().sel_signal = 2;
  window_->state().vectors.selected = -1;
  doc().bModified = false;
  // A script that reports a failure turns an unexpected dialog into a failed test.
  script_ = [](QDialog&) { ADD_FAILURE() << "no dialog expected"; };
  window_->action("mnuContextValuesSetBus")->trigger();
  EXPECT_FALSE(doc().bModified);
}

TEST_F(VectorCommandsTest, SaveReadBack) {
  // Inserting 2 before vector 1 turns A into "**010" and makes vectors 1 and 2 new columns, also
  // on the bus.
  window_->state().vectors.selected = 1;
  script_ = [](QDialog& d) {
    type(d, "txtNum", "2");
    dynamic_cast<AddVectorDialog&>(d).ok();
  };
  window_->action("mnuSignalsAddVector")->trigger();
  window_->state().sel_signal = 2;
  window_->state().vectors.selected = 2;
  // The radio buttons are left alone, so the dialog's own preset decides between driving and
  // testing. Hex 0C is 1100, which as tested outputs reads "HHLL".
  script_ = [](QDialog& d) {
    type(d, "txtValue", "0C");
    dynamic_cast<SetBusDialog&>(d).ok();
  };
  window_->action("mnuContextValuesSetBus")->trigger();
  platform::qt::testing::save_screenshot(*window_);
  const std::string path = (dir_ / "vec.si").string();
  // The file name has to be queued before Save(), which asks for it through `dialogs_`.
  dialogs_.answer(std::optional<QString>(QString::fromStdString(path)));
  ASSERT_TRUE(window_->Save());
  wavedoc::Document back;
  ASSERT_EQ(wavedoc::ReadSIFile(back, frame_.design, path).outcome, wavedoc::ReadOutcome::Read);
  // Taken from the document in memory after the save, so the comparison with `back` shows that the
  // file carries all that cells_text prints.
  const std::string before = testing::cells_text(doc());
  EXPECT_EQ(testing::cells_text(back), before);
  EXPECT_EQ(back.nVectors, 5);
  // Two vectors in front; the new vector 2 had no value, so the entry tests the outputs.
  EXPECT_NE(before.find("A:**010;"), std::string::npos) << before;
  EXPECT_EQ(bus_letters(2), "HHLL");
}

}  // namespace vector_dialogs_test
}  // namespace drom::waveview
