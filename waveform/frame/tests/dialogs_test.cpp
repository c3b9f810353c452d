// The frame's dialogs: Design Properties (fields, the design file, the name checks),
// Select Library and the splash window.
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/qt/tests/title_room.hpp"
#include "waveform/frame/about_box.hpp"
#include "waveform/frame/design_dialog.hpp"
#include "waveform/frame/library_dialog.hpp"
#include "waveform/frame/tests/frame_fixture.hpp"
#include "waveform/view/add_signal_dialog.hpp"
#include "waveform/view/format_error_window.hpp"
#include "waveform/view/vector_dialogs.hpp"
#include "waveform/view/view_dialogs.hpp"

namespace drom::wavoria {
namespace dialogs_test {

// Answers are queued in dialogs_ before the call that asks for them, while messages() and
// file_choices() keep growing through a test, so counts and indexes cover everything asked so far.
class WavoriaDialogs : public testing::FrameTest {};

// A file that names a signal twice shows the Duplicate Signal Names window: its labels,
// and its two example fields in a fixed-pitch font with all five lines, the empty second
// line included. Enter presses OK.
TEST_F(WavoriaDialogs, DuplicateSignalNamesWindowShowsItsExamplesFixedPitch) {
  const fs::path si = design("twice");
  // ORDER names A and a, which differ only in case; that is enough to count as a duplicate.
  testing::write_file(si, "NAME twice;\nORDER: A, a, Y;\n\nVECTORS:\n0 0 L\n");
  QStringList shown;
  QList<QPlainTextEdit*> fields;
  // Neither Accepted (1) nor Rejected (0), so a handler that never reaches its end is caught by
  // the check on result.
  int result = -1;
  // Registered before OpenFile, which brings up the dialog; what the handler stores in the locals
  // is checked once OpenFile has returned.
  script([&](QDialog& d) {
    shown << d.objectName();
    fields = d.findChildren<QPlainTextEdit*>();
    for (QPlainTextEdit* field : fields) {
      SCOPED_TRACE(field->objectName().toStdString());
      EXPECT_TRUE(QFontInfo(field->font()).fixedPitch()) << field->font().family().toStdString();
      const QStringList lines = field->toPlainText().split('\n');
      // Guards the indexing below. In a lambda a failed ASSERT leaves only the handler, not the
      // test.
      ASSERT_EQ(lines.size(), 5);
      EXPECT_TRUE(lines[1].isEmpty());
      EXPECT_EQ(lines[2], "VECTORS:");
    }
    // Keeps fields[1] in range; a wrong count is reported by the check after OpenFile.
    if (fields.size() == 2) {
      EXPECT_EQ(fields[0]->objectName(), "Text1");
      EXPECT_EQ(fields[0]->toPlainText().split('\n')[0], "ORDER: Num7..4,  Num3..0,  Rslt4, Rslt3..0");
      EXPECT_EQ(fields[1]->toPlainText().split('\n')[4], "'A1' \"13\" ");
    }
    // QDialog hands Enter to its default button only while that button is visible, so the dialog
    // must be shown before the key is sent.
    d.show();
    platform::qt::testing::save_screenshot(d);
    QTest::keyClick(&d, Qt::Key_Return);
    result = d.result();
  });
  open_frame().OpenFile(si.string());
  EXPECT_EQ(shown, QStringList{"frmErrDuplicateSignal"});
  // Only the count is used here: the pointers are to widgets of the dialog, which may be gone by
  // now.
  EXPECT_EQ(fields.size(), 2);
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_FALSE(dialogs_.messages().join("\n").contains("format error"));
}

// Every dialog and message box of the program, shown over the frame, is wide enough for a
// window manager to show its whole title in the title font beside its icon and buttons.
TEST_F(WavoriaDialogs, EveryDialogShowsItsWholeTitle) {
  FrameWindow& f = open_frame();
  // These locals are captured by reference in the factories below and so must outlive each dialog
  // built from them.
  std::string library = (root_ / "Shared" / "drom.dl").string();
  int grid_width = 400, grid_height = 400;
  wavedoc::cSignals design;
  waveview::ColorTable colors = waveview::InitSignalColors();
  // Builds a factory for a message box with the given title. The box is constructed as an object
  // because the static QMessageBox functions would block until answered.
  const auto message = [&f](const char* title) {
    return [&f, title]() -> QDialog* {
      return new QMessageBox(QMessageBox::Question, title, "?", QMessageBox::Yes | QMessageBox::No, &f);
    };
  };
  // Factories, not finished dialogs, so that one dialog at a time exists. The name labels both the
  // failure trace and the picture.
  const std::vector<std::pair<const char*, std::function<QDialog*()>>> dialogs = {
      {"About", [&] { return new AboutBox(dialogs_, &f); }},
      {"DesignProperties", [&] { return new DesignDialog(dialogs_, work_.string(), "", {}, &f); }},
      {"SelectLibrary", [&] { return new LibraryDialog(dialogs_, library, &f); }},
      {"AddSignal", [&] { return new waveview::AddSignalDialog(design, dialogs_, {}, &f); }},
      {"AddVector", [&] { return new waveview::AddVectorDialog(dialogs_, {}, &f); }},
      {"SetBusValue", [&] { return new waveview::SetBusDialog(16, dialogs_, &f); }},
      {"GridSize", [&] { return new waveview::GridSizeDialog(grid_width, grid_height, {}, {}, &f); }},
      {"SignalColors", [&] { return new waveview::SignalColorsDialog(colors, dialogs_, {}, &f); }},
      {"DuplicateSignal",
       [&] {
         return new waveview::FormatErrorWindow(wavedoc::WindowOf(wavedoc::FormatError::DuplicateSignal), &f);
       }},
      {"Comment",
       [&] { return new waveview::FormatErrorWindow(wavedoc::WindowOf(wavedoc::FormatError::Comment), &f); }},
      {"MessageWavoria", message("Wavoria")},
      {"MessageCreateSimFile", message("Create SIM File")},
      {"MessageSaveFile", message("Save File")},
      {"Input",
       [&f]() -> QDialog* {
         auto* input = new QInputDialog(&f);
         input->setWindowTitle("Wavoria");
         input->setLabelText("?");
         return input;
       }},
  };
  for (const auto& [name, make] : dialogs) {
    SCOPED_TRACE(name);
    // The frame is the parent, but deleting a child first takes it off its parent's list, so it is
    // not deleted twice.
    std::unique_ptr<QDialog> dialog(make());
    dialog->show();
    testing::settle(0);
    QString why;
    EXPECT_TRUE(platform::qt::testing::shows_whole_title(*dialog, &why)) << why.toStdString();
    // frameGeometry() includes the title bar and borders, which geometry() leaves out.
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
    platform::qt::testing::save_screenshot(*dialog, std::string("WavoriaDialogs.Title_") + name);
    dialog->close();
  }
}

// The dialog is never executed: OK_Click is called directly, so messages and result can be read
// after each attempt.
TEST_F(WavoriaDialogs, DesignPropertiesStartValuesAndChecks) {
  DesignDialog d(dialogs_, work_.string(), "Acme", {});
  EXPECT_EQ(d.field("ProjectName")->text(), "Name");
  EXPECT_EQ(d.field("PartNo")->text(), "00");
  EXPECT_EQ(d.field("Revision")->text(), "01");
  EXPECT_EQ(d.field("Designer")->text(), "Engineer");
  EXPECT_EQ(d.field("Company")->text(), "Acme");
  EXPECT_EQ(d.field("Assembly")->text(), "None");
  EXPECT_EQ(d.field("Location")->text(), "None");
  EXPECT_EQ(d.field("Device")->text(), "virtual");
  EXPECT_FALSE(d.field("ProjDate")->text().isEmpty());
  platform::qt::testing::save_screenshot(d);
  // One character over the limit of 32; the name of exactly 32 further down is accepted.
  d.field("ProjectName")->setText(QString(33, 'a'));
  d.OK_Click();
  // A name of blanks alone counts as no name.
  d.field("ProjectName")->setText("  ");
  d.OK_Click();
  EXPECT_EQ(dialogs_.messages(),
            (QStringList{"The design name is limited to 32 characters.", "A design name is required."}));
  // A refused OK leaves the result at its starting value, Rejected.
  EXPECT_NE(d.result(), QDialog::Accepted);
  d.field("ProjectName")->setText(QString(32, 'a'));
  d.OK_Click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.bCancel);
}

TEST_F(WavoriaDialogs, DesignFileFillsTheFields) {
  const fs::path pld = fs::path(DROM_SOURCE_DIR) / "examples" / "decoder.pld";
  DesignDialog d(dialogs_, work_.string(), "", {});
  // The optional stands for the file chooser's outcome: a path is a choice, an empty optional is
  // Cancel. It must be queued before the click that opens the chooser.
  dialogs_.answer(std::optional<QString>(QString::fromStdString(pld.string())));
  d.DesignFile_Click();
  // The path is kept without its extension: examples/decoder.pld gives examples/decoder.
  EXPECT_EQ(d.sNewFile, (fs::path(DROM_SOURCE_DIR) / "examples" / "decoder").string());
  EXPECT_EQ(d.field("ProjectName")->text(), "decoder");
  EXPECT_EQ(d.field("PartNo")->text(), "EX0002");
  EXPECT_EQ(d.field("Device")->text(), "p16l8");
  EXPECT_EQ(d.field("Company")->text(), "DROM");
  ASSERT_EQ(dialogs_.file_choices().size(), 1U);
  // The chooser starts in the directory passed to the dialog's constructor.
  EXPECT_EQ(dialogs_.file_choices()[0].directory.toStdString(), work_.string());
  // A design file that does not exist: reported, its path still remembered.
  dialogs_.answer(std::optional<QString>(QString::fromStdString((work_ / "gone.pld").string())));
  d.DesignFile_Click();
  EXPECT_EQ(dialogs_.messages().back().toStdString(), "Unable to find file " + (work_ / "gone.pld").string());
  EXPECT_EQ(d.sNewFile, (work_ / "gone").string());
}

TEST_F(WavoriaDialogs, SelectLibrary) {
  std::string library = "ab";
  {
    // The dialog works on the caller's string: opening it already replaces "ab" with DROM.DL,
    // while the field still shows "ab".
    LibraryDialog d(dialogs_, library);
    dialogs_.answer(std::optional<QString>());  // cancelled
    d.ChooseLibrary();
    EXPECT_EQ(library, "DROM.DL");  // set as the dialog opened, kept after Cancel
    EXPECT_EQ(d.Library().text(), "ab");
    dialogs_.answer(std::optional<QString>("/x/other.dl"));
    d.ChooseLibrary();
    // A chosen file goes into the field only; the caller's string waits for OK.
    EXPECT_EQ(d.Library().text(), "/x/other.dl");
    platform::qt::testing::save_screenshot(d);
    d.reject();
  }
  // Rejecting drops /x/other.dl and does not bring back "ab" either.
  EXPECT_EQ(library, "DROM.DL");
  LibraryDialog d(dialogs_, library);
  d.Library().setText("typed, not checked");
  d.OK_Click();
  EXPECT_EQ(library, "typed, not checked");
  // Both choices came from the first dialog, the cancelled one included; the second took typed
  // text and opened no chooser.
  ASSERT_EQ(dialogs_.file_choices().size(), 2U);
  EXPECT_EQ(dialogs_.file_choices()[0].title, "Select Library File");
  EXPECT_EQ(dialogs_.file_choices()[0].file_name, "DROM.DL");
}

TEST_F(WavoriaDialogs, SplashNamesTheProgram) {
  SplashWindow splash;
  splash.show();
  // Labels are found by object name, so renaming them in the window means changing these lookups
  // too.
  EXPECT_EQ(splash.findChild<QLabel*>("lblProductName")->text(), "Wavoria");
  EXPECT_EQ(splash.findChild<QLabel*>("lblVersion")->text(), "Version 1.0.0");
  platform::qt::testing::save_screenshot(splash);
}

}  // namespace dialogs_test
}  // namespace drom::wavoria
