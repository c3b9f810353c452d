#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "ide/build/error_dialog.hpp"
#include "ide/build/export_dialog.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide {
namespace {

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
  EXPECT_EQ(info->toPlainText(), "Check the line above.");
  info->setFocus();
  QTest::keyClick(info, Qt::Key_F1);
  EXPECT_EQ(topics, QStringList({"Errors"}));
  EXPECT_EQ(info->toPlainText(), "Check the line above.");
  platform::qt::testing::save_screenshot(dialog, "Dialogs.Explanation");
}

class Export : public ::testing::Test {
 protected:
  platform::qt::AnsweringDialogs dialogs_;
  std::string letters_ = "jm3";
  ExportDialog dialog_{dialogs_, letters_, {}};
};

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
    for (QCheckBox* box : dialog_.findChildren<QCheckBox*>()) box->setChecked(false);
    for (const char* name : c.ticked) dialog_.box(name)->setChecked(true);
    EXPECT_EQ(dialog_.ticked_letters(), c.letters);
  }
}

TEST_F(Export, YesReplacesTheLettersAndCompilesNoChangesNothing) {
  dialog_.box("chkJedec")->setChecked(true);
  dialog_.box("chkAbsolute")->setChecked(true);
  dialogs_.answer(Answer::No);
  dialog_.ok();
  EXPECT_EQ(letters_, "jm3");
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
  dialogs_.answer(Answer::Yes);
  dialog_.ok();
  EXPECT_EQ(letters_, "ja");
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(dialogs_.log().last(),
            "message Run DROMSTUDIO Compiler?: DROMSTUDIO is about to create the export files. Do you want to "
            "continue");
}

}  // namespace
}  // namespace drom::ide
