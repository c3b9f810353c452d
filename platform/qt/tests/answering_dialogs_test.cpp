/*
 * Checks the scripted dialogs from the caller's side: answers are queued first, the dialogs are
 * then called, and the results are compared along with the log and the number of answers left
 * over. The first test covers a full script, the second what happens without a fitting answer, the
 * third the print dialog's range.
 */
#include "platform/qt/answering_dialogs.hpp"

#include <gtest/gtest.h>

#include <QPrinter>

namespace drom::platform::qt {
namespace answering_dialogs_test {

TEST(AnsweringDialogs, AnswersInOrderAndLogsWhatWasAsked) {
  AnsweringDialogs dialogs;
  dialogs.answer(Answer::No);
  dialogs.answer(std::optional<QString>("/tmp/a.pld"));
  // An empty optional is a scripted cancel: it is used up like the other answers, which is why
  // none is left over below.
  dialogs.answer(std::optional<QString>());
  dialogs.answer(true);
  DialogService& service = dialogs;
  EXPECT_EQ(service.message("Save changes?", "DromStudio", Buttons::YesNoCancel), Answer::No);
  EXPECT_EQ(service.open_file({"Open", "/tmp", "", "*.pld", ""}), "/tmp/a.pld");
  EXPECT_EQ(service.save_file({"Save As", "/tmp", "x", "", ""}), std::nullopt);
  QPrinter printer(QPrinter::ScreenResolution);
  EXPECT_TRUE(service.printer_setup(printer));
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(dialogs.log(),
            (QStringList{"message DromStudio: Save changes?", "open Open", "save Save As", "printer"}));
  EXPECT_EQ(dialogs.messages(), QStringList{"Save changes?"});
  ASSERT_EQ(dialogs.file_choices().size(), 2u);
  EXPECT_EQ(dialogs.file_choices()[0].filter, "*.pld");
}

TEST(AnsweringDialogs, WithoutAnAnswerADialogIsCancelled) {
  AnsweringDialogs dialogs;
  EXPECT_EQ(dialogs.message("Note", "T", Buttons::Ok), Answer::Ok);
  EXPECT_EQ(dialogs.message("Really?", "T", Buttons::YesNoCancel), Answer::Cancel);
  EXPECT_EQ(dialogs.input("Name", "T", "x"), std::nullopt);
  EXPECT_EQ(dialogs.font(QFont(), "Font"), std::nullopt);
  // An answer of the wrong kind is not taken by another dialog.
  dialogs.answer(Answer::Yes);
  // The queued Yes is meant for a message box, so the directory dialog comes back cancelled and
  // the answer still counts as unanswered.
  EXPECT_EQ(dialogs.directory("Dir", "/"), std::nullopt);
  EXPECT_EQ(dialogs.unanswered(), 1u);
}

TEST(AnsweringDialogs, PrintDialogChoices) {
  AnsweringDialogs dialogs;
  QPrinter printer(QPrinter::ScreenResolution);
  dialogs.answer(std::optional<PrintRange>(PrintRange::Selection));
  // This second Selection goes to the call that offers no selection and is expected to come back
  // as All.
  dialogs.answer(std::optional<PrintRange>(PrintRange::Selection));
  dialogs.answer(std::optional<PrintRange>());
  EXPECT_EQ(dialogs.print(printer, true), PrintRange::Selection);
  // A dialog that offers no selection prints everything.
  EXPECT_EQ(dialogs.print(printer, false), PrintRange::All);
  EXPECT_EQ(dialogs.print(printer, true), std::nullopt);
  EXPECT_EQ(dialogs.print(printer, false), std::nullopt);  // no answer left: cancelled
  EXPECT_EQ(dialogs.log(), (QStringList{"print selection", "print", "print selection", "print"}));
}

}  // namespace answering_dialogs_test
}  // namespace drom::platform::qt
