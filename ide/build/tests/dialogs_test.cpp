/*
 * Checks the build dialogs, most of which edit an option string owned by the caller. Such a dialog
 * sets its widgets from the string when constructed, the test changes widgets directly, and OK or
 * Apply writes the string anew while Cancel writes nothing more. Expected strings are compared
 * whole, which fixes the order of the letters and what becomes of unknown or out-of-range values.
 * Answers to questions are queued in AnsweringDialogs before the call that asks them, and its log
 * shows what was asked.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "ide/build/compiler_dialog.hpp"
#include "ide/build/error_dialog.hpp"
#include "ide/build/export_dialog.hpp"
#include "ide/build/option_dialogs.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide {
namespace dialogs_test {

using platform::qt::Answer;

TEST(ExplanationDialog, ShowsTheEntryAndF1OpensErrors) {
  ErrorMessageEntry entry{"0105da", "Error", "unexpected symbol", "The parser met a symbol it did not expect.",
                          "Check the line above."};
  QStringList topics;
  ErrorDialog dialog("0105da", entry, [&](const QString& topic) { topics << topic; });
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), "Compile Message");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("txtCode")->text(), "0105da");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("txtMessage")->text(), "unexpected symbol");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("txtLevel")->text(), "Error");
  auto* info = dialog.findChild<QPlainTextEdit*>("txtInfo");
  // The box shows the entry's last field, not the longer explanation before it.
  EXPECT_EQ(info->toPlainText(), "Check the line above.");
  info->setFocus();
  QTest::keyClick(info, Qt::Key_F1);
  // F1 pressed inside the text box must reach the help callback exactly once, and must leave the
  // text alone.
  EXPECT_EQ(topics, QStringList({"Errors"}));
  EXPECT_EQ(info->toPlainText(), "Check the line above.");
  platform::qt::testing::save_screenshot(dialog, "Dialogs.Explanation");
}

// The dialog refers to the two members above it, so it has to be declared after them: it is then
// built last and destroyed first.
class Export : public ::testing::Test {
 protected:
  platform::qt::AnsweringDialogs dialogs_;
  std::string letters_ = "jm3";
  ExportDialog dialog_{dialogs_, letters_, {}};
};

// The order of ticking does not matter: chkAbsolute before chkJedec still gives "ja". Some outputs
// take two letters, so chkQdif and chkXnf together give "zxzq".
TEST_F(Export, TickedOutputsGiveLettersInFixedOrder) {
  struct Case {
    std::vector<const char*> ticked;
    std::string letters;
  } cases[] = {
      {{"chkAbsolute", "chkJedec"}, "ja"},
      {{"chkQdif", "chkXnf"}, "zxzq"},
      {{}, ""},
      {{"chkEquations", "chkFuse", "chkAscii", "chkHl", "chkList", "chkExpanded", "chkPdif", "chkPla",
        "chkPalasm", "chkEdif"},
       "hifxlepbct"},
  };
  for (const Case& c : cases) {
    // The cases share one dialog, so ticks from the case before must be cleared.
    for (QCheckBox* box : dialog_.findChildren<QCheckBox*>()) box->setChecked(false);
    for (const char* name : c.ticked) dialog_.box(name)->setChecked(true);
    EXPECT_EQ(dialog_.ticked_letters(), c.letters);
  }
}

TEST_F(Export, YesReplacesTheLettersAndCompilesNoChangesNothing) {
  dialog_.box("chkJedec")->setChecked(true);
  dialog_.box("chkAbsolute")->setChecked(true);
  // The answer has to be queued first, because ok() asks its question before it returns.
  dialogs_.answer(Answer::No);
  dialog_.ok();
  EXPECT_EQ(letters_, "jm3");
  // Rejected is also the result a QDialog starts with, so this shows only that No did not accept.
  // The same dialog is then used for the second try.
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
  dialogs_.answer(Answer::Yes);
  dialog_.ok();
  // The old string is replaced, not added to: "m3" is gone as well.
  EXPECT_EQ(letters_, "ja");
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(dialogs_.log().last(),
            "message Run DROMSTUDIO Compiler?: DROMSTUDIO is about to create the export files. Do you want to "
            "continue");
}

class CompilerOptionsDialog : public ::testing::Test {
 protected:
  platform::qt::AnsweringDialogs dialogs_;
  CompilerChoice choice_;
  std::string library_ = "/Work/Libs/My.dl";
};

// With no level stored, button 1 is selected although the level held is still 0. Apply on the
// Output Files tab does not read the level buttons and writes "m0"; OK reads them and writes "m1".
TEST_F(CompilerOptionsDialog, FirstOpeningOfAnEmptyString) {
  std::string letters;
  {
    CompilerDialog dialog(letters, library_, "/w", choice_, dialogs_, {});
    EXPECT_TRUE(dialog.level_button(1)->isChecked());
    EXPECT_FALSE(dialog.box("chkJedec")->isChecked());
    EXPECT_FALSE(dialog.tabs().isTabEnabled(5));
    dialog.apply();  // Output Files tab: the level read so far, 0
    EXPECT_EQ(letters, "m0");
    dialog.ok();
    EXPECT_EQ(letters, "m1");
    EXPECT_EQ(library_, "/Work/Libs/My.dl");  // case kept
  }
}

// OK rewrites the string in the dialog's own order, so "jasxlm4" becomes "jxalm4s". A level that
// is missing, has no digit or is unknown becomes 1, as in "jm7" to "jm1".
TEST_F(CompilerOptionsDialog, StartUpStringsAndUnknownLevels) {
  struct Case {
    std::string stored;
    int selected;
    std::string written;
  } cases[] = {{"jasxlm4", 4, "jxalm4s"}, {"kbkx", 1, "m1kbkx"}, {"jm7", 1, "jm1"}, {"jm", 1, "jm1"}};
  for (Case& c : cases) {
    // A new choice for each case keeps anything a dialog may store there from reaching the next
    // one.
    CompilerChoice fresh;
    CompilerDialog dialog(c.stored, library_, "/w", fresh, dialogs_, {});
    EXPECT_TRUE(dialog.level_button(c.selected)->isChecked()) << c.stored;
    dialog.ok();
    EXPECT_EQ(c.stored, c.written);
  }
}

TEST_F(CompilerOptionsDialog, ApplyStoresTheVisibleTabOnly) {
  std::string letters = "jm4";
  CompilerDialog dialog(letters, library_, "/w", choice_, dialogs_, {});
  // The secure tick is made on this tab and is still pending when Apply runs on tab 0, which gives
  // "jam4" without "g". OK then stores it too, giving "jam4g".
  dialog.tabs().setCurrentIndex(3);
  dialog.box("chkSecure")->setChecked(true);
  dialog.tabs().setCurrentIndex(0);
  dialog.box("chkAbsolute")->setChecked(true);
  dialog.apply();
  EXPECT_EQ(letters, "jam4");
  platform::qt::testing::save_screenshot(dialog, "Dialogs.Compiler");
  dialog.ok();
  EXPECT_EQ(letters, "jam4g");
}

TEST_F(CompilerOptionsDialog, CancelledLibraryChoiceStillSetsTheDefaultName) {
  std::string letters;
  library_.clear();
  CompilerDialog dialog(letters, library_, "/w", choice_, dialogs_, {});
  // An empty optional is the answer of a file dialog that was cancelled.
  dialogs_.answer(std::optional<QString>());
  dialog.choose_library();
  dialog.reject();
  // The default name is written before reject() and is not taken back by it.
  EXPECT_EQ(library_, "DROM.DL");
  EXPECT_EQ(dialogs_.log(), QStringList({"open Select Library File"}));
}

// Known letters come back in fixed order and others are dropped: "dl" becomes "ld", "jx" becomes
// "j", and "nw" leaves nothing.
TEST(SimulatorDialog, OpensFromTheLettersAndWritesKnownOnes) {
  struct Case {
    std::string stored, written;
  } cases[] = {{"dl", "ld"}, {"nw", ""}, {"", ""}, {"jx", "j"}};
  for (Case& c : cases) {
    QStringList topics;
    SimulatorDialog dialog(c.stored, [&](const QString& topic) { topics << topic; });
    dialog.ok();
    EXPECT_EQ(c.stored, c.written);
    // The help key is sent straight to the check box, so it works although the dialog was never
    // shown and OK has already been called.
    QTest::keyClick(dialog.box("chkListing"), Qt::Key_F1);
    EXPECT_EQ(topics, QStringList({"Simulator"}));
  }
  std::string letters = "l";
  SimulatorDialog dialog(letters, {});
  dialog.box("chkDisplay")->setChecked(true);
  dialog.reject();
  EXPECT_EQ(letters, "l");
}

// Missing switches get defaults, so "-a" alone grows to "-a-p16-s8-z0-x1". Only two digits of a
// number count, which makes "-p100" into 10; "-v3" is written as "-v1"; and "-x7" selects no
// button and is written as "-x0".
TEST(VhdlDialog, EdgeCasesOfTheStoredText) {
  struct Case {
    std::string stored;
    QString product, and_inputs, optimize, mode;  // mode: the selected button, "" none
    std::string written;
  } cases[] = {
      {"-a", "16", "8", "0", "optSuccess", "-a-p16-s8-z0-x1"},
      {"-p8-s12", "8", "12", "0", "optSuccess", "-p8-s12-z0-x1"},
      {"-p100", "10", "8", "0", "optSuccess", "-p10-s8-z0-x1"},
      {"-v3", "16", "8", "0", "optSuccess", "-p16-s8-z0-v1-x1"},
      {"-x7", "16", "8", "0", "", "-p16-s8-z0-x0"},
      {"-x2-z3", "16", "8", "3", "OptAlways", "-p16-s8-z3-x2"},
  };
  for (Case& c : cases) {
    VhdlChoice choice;
    VhdlDialog dialog(c.stored, choice, {});
    EXPECT_EQ(dialog.text("txtProduct")->text(), c.product) << c.stored;
    EXPECT_EQ(dialog.text("txtAnd")->text(), c.and_inputs) << c.stored;
    EXPECT_EQ(dialog.text("txtOptimize")->text(), c.optimize) << c.stored;
    // All three buttons are checked each time, so an empty mode demands that none is selected.
    for (const char* name : {"optNever", "optSuccess", "OptAlways"})
      EXPECT_EQ(dialog.option(name)->isChecked(), c.mode == name) << c.stored << " " << name;
    dialog.ok();
    EXPECT_EQ(c.stored, c.written);
  }
}

TEST(VhdlDialog, SpinnersApplyAndPinnodes) {
  std::string options = "-a";
  VhdlChoice choice;
  VhdlDialog dialog(options, choice, {});
  dialog.text("txtProduct")->setText("2");
  // The second argument is the direction, false for down. At the limits, 2 and 99 for this field
  // and 4 for optimization, a step changes nothing.
  dialog.spin("UpDownProduct", false);
  EXPECT_EQ(dialog.text("txtProduct")->text(), "2");
  dialog.text("txtProduct")->setText("99");
  dialog.spin("UpDownProduct", true);
  EXPECT_EQ(dialog.text("txtProduct")->text(), "99");
  dialog.text("txtOptimize")->setText("4");
  dialog.spin("UpDownOptimization", true);
  EXPECT_EQ(dialog.text("txtOptimize")->text(), "4");
  dialog.text("txtOptimize")->setText("0");
  // One step up from 0 ends as "-z3" in the string stored at the end, so 1 and 2 are passed over.
  dialog.spin("UpDownOptimization", true);
  dialog.box("chkPinnodes")->setChecked(true);
  dialog.text("txtAnd")->setText("many");  // no number: the default
  // Apply on the Debug tab leaves the Synthesis tab's changes unstored.
  dialog.tabs().setCurrentIndex(1);
  dialog.box("chkCreate")->setChecked(true);
  dialog.apply();
  // The create tick adds "-g", while the synthesis part still has its old values: 16 and 0, not 99
  // and 3, and no "-h".
  EXPECT_EQ(options, "-a-p16-s8-z0-g-x1");
  dialog.tabs().setCurrentIndex(0);
  dialog.apply();
  // Now the pending changes arrive: "-h" from the pinnodes box, 99 and 3 from the fields, and 8 in
  // place of "many". The "-g" stored earlier stays.
  EXPECT_EQ(options, "-a-h-p99-s8-z3-g-x1");
  platform::qt::testing::save_screenshot(dialog, "Dialogs.Vhdl");
  dialog.reject();
  EXPECT_EQ(options, "-a-h-p99-s8-z3-g-x1");  // Cancel keeps an earlier Apply
}

}  // namespace dialogs_test
}  // namespace drom::ide
