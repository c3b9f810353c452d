// The preferences dialog over a main window: what OK commits and in which order, what
// survives Cancel, the Tools page's custom list, and the keyword list.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include "frame_fixture.hpp"
#include "ide/editor/highlight_apply.hpp"
#include "ide/shell/preferences_dialog.hpp"

namespace drom::ide::testing {
namespace preferences_test {

using platform::qt::Answer;

// Opens the dialog over the fixture's window with its outside calls replaced by recordings. Both
// hooks and the utility prompt write to one list, so a test can check their order as well as their
// arguments. The callbacks capture the fixture, so a dialog must not outlive it.
class PreferencesTest : public FrameTest {
 protected:
  // The dialog has the window as its Qt parent but is owned by the returned pointer. It must be
  // destroyed before the window, which would otherwise delete it a first time.
  std::unique_ptr<PreferencesDialog> open_dialog() {
    PreferencesDialog::Hooks hooks;
    hooks.reset_message_font = [this] { calls_ << "message font"; };
    hooks.reset_project_font = [this] { calls_ << "project font"; };
    auto dialog = std::make_unique<PreferencesDialog>(*window_, std::move(hooks), window_.get());
    // Stands in for the prompt that asks for a program and a name. Replies are taken in the order
    // they were queued, and an empty queue answers like a cancelled prompt. The arguments are
    // logged before the reply, so they show what the dialog offered for editing.
    dialog->set_utility_entry_ask([this](const QString& program, const QString& name) {
      calls_ << "utility " + program + "|" + name;
      std::optional<std::pair<QString, QString>> reply;
      if (!utility_replies_.empty()) {
        reply = utility_replies_.front();
        utility_replies_.pop_front();
      }
      return reply;
    });
    return dialog;
  }
  QStringList list_items(PreferencesDialog& d, const char* name) {
    QStringList items;
    auto* list = d.control<QListWidget>(name);
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
  QStringList calls_;
  std::deque<std::optional<std::pair<QString, QString>>> utility_replies_;
};

// Changes something on several pages and then checks what OK stored. The design is opened before
// the dialog so that there is an editor for OK to refresh. The unknown schematic name makes the
// combo box fall back to "Protel For Windows", and OK stores that shown value although nobody
// chose it.
TEST_F(PreferencesTest, OkCommitsInOrderAndRefreshesTheWindows) {
  state_.settings.schematic = "Nothing Known";
  write_bytes(file("a.pld"), "PIN 1 = a;\n");
  EditorWindow* design = open("a.pld");
  auto d = open_dialog();
  EXPECT_EQ(d->control<QComboBox>("Schematic")->currentText(), "Protel For Windows");
  d->control<QLineEdit>("txtWorking")->setText("/typed/as is");
  d->control<QCheckBox>("AutoArrange")->setChecked(false);
  d->control<QCheckBox>("MacroSymTable")->setChecked(true);
  d->control<QCheckBox>("MenuCalculator")->setChecked(true);
  d->control<QCheckBox>("TBWF")->setChecked(true);
  QFont font("DejaVu Serif", 10);
  font.setPointSizeF(10.5);
  font.setBold(true);
  // The scripted answer has to be queued before the call that asks for it. Index 0 is the editor
  // font here, and index 2 is the project font in the next test.
  dialogs_.answer(std::optional<QFont>(font));
  d->choose_font(0);
  EXPECT_EQ(d->control<QLineEdit>("EFontDesc")->text(), "DejaVu Serif-10.5pt Bold");
  // A keyword coloured red: the colouring OK itself runs still uses the old list.
  d->select_keyword(static_cast<int>(find_keyword(d->keyword_copy(), "PIN")));
  d->control<QListWidget>("KeywordList")->setCurrentRow(find_keyword(d->keyword_copy(), "PIN"));
  // Picking a colour only prepares it, and the next call puts it into the working list. The
  // argument is not the stored value: 12 ends up as colour 255 in the options below.
  d->pick_color(12);
  d->apply_keyword();
  d->ok();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  const IdeSettings& s = state_.settings;
  EXPECT_EQ(s.work_dir, "/typed/as is");
  EXPECT_EQ(s.schematic, "Protel For Windows");
  EXPECT_FALSE(s.auto_arrange);
  EXPECT_TRUE(s.auto_symbol_update);
  EXPECT_EQ(s.editor_font.name, "DejaVu Serif");
  EXPECT_EQ(s.editor_font.size, 10);  // 10.5 rounds to the even 10
  EXPECT_TRUE(s.editor_font.bold);
  EXPECT_TRUE(s.standard_utilities[0].in_menu);
  EXPECT_TRUE(s.standard_utilities[5].on_toolbar);
  // Both hooks run once, message font first, although the editor font was the one changed.
  EXPECT_EQ(calls_, (QStringList{"message font", "project font"}));
  EXPECT_EQ(design->text_control().font().family(), "DejaVu Serif");
  EXPECT_EQ(state_.options.keywords[find_keyword(state_.options.keywords, "PIN")].color, 255);
  // A cursor's character format is that of the character before it, so position 1 reads the P of
  // PIN. Position 0 has no character before it.
  QTextCursor at_pin(design->text_control().document());
  at_pin.setPosition(1);
  EXPECT_EQ(at_pin.charFormat().foreground().color(), QColor(0, 0, 255));  // still the old colour
}

// OK commits in stages and does not roll back. Fonts and keywords are stored before the custom
// names are checked, so the clash with "Calculator" leaves those two committed while both utility
// lists stay as they were.
TEST_F(PreferencesTest, ReservedNameStopsOkAfterFontsAndKeywordsAreCommitted) {
  auto d = open_dialog();
  utility_replies_.push_back(std::make_pair(QString("/bin/true"), QString("Calculator")));
  d->add_tool();
  d->control<QCheckBox>("MenuCalculator")->setChecked(true);
  d->add_word();  // cancelled input: nothing
  // The stored word is "ABC" below, so the blanks around the input are removed before it is added.
  dialogs_.answer(std::optional<QString>("  ABC  "));
  d->add_word();
  QFont font("DejaVu Serif", 12);
  dialogs_.answer(std::optional<QFont>(font));
  d->choose_font(2);
  // Drops what the earlier prompts logged, leaving the messages that OK itself produces.
  dialogs_.clear_log();
  d->ok();
  EXPECT_EQ(dialogs_.messages(),
            QStringList{"The custom utility Calculator must be changed, this is a reserved name "
                        "for a standard utility."});
  EXPECT_NE(d->result(), QDialog::Accepted);
  EXPECT_EQ(state_.settings.project_font.name, "DejaVu Serif");
  EXPECT_EQ(state_.options.keywords.back().word, "ABC");
  EXPECT_FALSE(state_.settings.standard_utilities[0].in_menu);  // not reached
  EXPECT_TRUE(state_.settings.custom_utilities[0].program.empty());
  d->reject();
  EXPECT_EQ(state_.settings.project_font.name, "DejaVu Serif");  // Cancel undoes nothing of it
}

// Two actions bypass the working copy: the highlight switch and Defaults write to the shared state
// at once, so Cancel cannot take them back. Defaults also stays enabled while highlighting is off,
// unlike the keyword list and Apply.
TEST_F(PreferencesTest, SyntaxSwitchAndDefaultsSurviveCancel) {
  state_.options.keywords = {{"ONLY", 5}};
  auto d = open_dialog();
  EXPECT_EQ(list_items(*d, "KeywordList"), QStringList{"ONLY"});
  d->control<QCheckBox>("EnableHighlight")->setChecked(false);
  EXPECT_FALSE(state_.settings.syntax);
  EXPECT_FALSE(d->control<QListWidget>("KeywordList")->isEnabled());
  EXPECT_FALSE(d->control<QPushButton>("Apply")->isEnabled());
  EXPECT_TRUE(d->control<QPushButton>("Defaults")->isEnabled());
  d->defaults();
  d->reject();
  EXPECT_FALSE(state_.settings.syntax);
  EXPECT_EQ(state_.options.keywords, default_keywords());
  // Opened with the built-in list: the first entry shows in palette colour 5.
  auto again = open_dialog();
  EXPECT_EQ(again->control<QLineEdit>("txtSample")->text(), "Sample $DEFINE");
  EXPECT_EQ(again->control<QLineEdit>("txtCurrent")->text(), "Current $DEFINE");
  EXPECT_EQ(again->control<QLineEdit>("txtSample")->palette().color(QPalette::Text),
            color_from_value(syntax_palette()[5]));
}

// Added words go to the dialog's working list and keep their case. A duplicate is accepted, as the
// second NODE shows, but a word with a blank or an operator is refused with a message.
TEST_F(PreferencesTest, KeywordsAreAddedAsTypedAndRemovedWithTheirTwins) {
  state_.options.keywords = {{"PIN", 1}, {"NODE", 2}};
  auto d = open_dialog();
  const char* refused[] = {"$IF2", "MY WORD", "a+b"};
  for (const char* word : refused) {
    SCOPED_TRACE(word);
    dialogs_.clear_log();
    dialogs_.answer(std::optional<QString>(word));
    d->add_word();
    EXPECT_EQ(dialogs_.messages(),
              QStringList{"A keyword cannot contain or be a DROM language operator or any "
                          "character that cannot be used in a DROM variable name."});
  }
  for (const char* word : {"abc", "NODE"}) {
    dialogs_.answer(std::optional<QString>(word));
    d->add_word();
  }
  EXPECT_EQ(list_items(*d, "KeywordList"), (QStringList{"PIN", "NODE", "abc", "NODE"}));
  EXPECT_EQ(d->control<QListWidget>("KeywordList")->currentRow(), 0);  // the selection did not move
  // A new word starts with colour 0 until one is applied to it.
  EXPECT_EQ(d->keyword_copy()[2].color, 0);
  // Row 1 is the first NODE. Deletion goes by word rather than by row, so the entry in row 3
  // disappears as well and "abc" moves from row 2 to row 1.
  d->control<QListWidget>("KeywordList")->setCurrentRow(1);
  d->delete_word();  // both NODE entries go
  EXPECT_EQ(list_items(*d, "KeywordList"), (QStringList{"PIN", "abc"}));
  // A colour picked and then another keyword chosen without Apply is dropped.
  d->pick_color(12);
  // Changing the row discards the pending colour, so Apply has nothing new to store and "abc"
  // keeps 0.
  d->control<QListWidget>("KeywordList")->setCurrentRow(1);
  d->apply_keyword();
  EXPECT_EQ(d->keyword_copy()[1].color, 0);
  d->reject();
  EXPECT_EQ(state_.options.keywords.size(), 2u);  // Cancel drops the working list
}

// Runs one dialog through a long sequence in which every step builds on the rows left by the one
// before. Inserting or reordering steps changes the row numbers and macro numbers expected further
// down.
TEST_F(PreferencesTest, ToolsPageSequences) {
  auto d = open_dialog();
  auto* remove = d->control<QPushButton>("Remove");
  auto* edit = d->control<QPushButton>("Edit");
  auto* menu = d->control<QCheckBox>("MenuCustom");
  auto* toolbar = d->control<QCheckBox>("TBCustom");
  // The casts give the list one common element type, which a braced list of different widget
  // pointers would not have. With no custom entry present, none of the four controls has a row to
  // act on.
  for (QWidget* w : {static_cast<QWidget*>(remove), static_cast<QWidget*>(edit), static_cast<QWidget*>(menu),
                     static_cast<QWidget*>(toolbar)}) {
    EXPECT_FALSE(w->isEnabled());
  }
  for (int i = 0; i < 3; ++i) d->add_macro();
  EXPECT_EQ(list_items(*d, "lstCustom"), (QStringList{"Macro 1", "Macro 2", "Macro 3"}));
  EXPECT_EQ(d->control<QListWidget>("lstCustom")->currentRow(), 0);  // the first, not the new one
  EXPECT_TRUE(remove->isEnabled());
  EXPECT_FALSE(edit->isEnabled());  // a macro row cannot be edited
  d->control<QListWidget>("lstCustom")->setCurrentRow(1);
  toolbar->setChecked(true);
  // Removes the middle macro. The old Macro 3 moves into slot 1 and is renamed Macro 2, so the
  // numbers stay without gaps, and slot 2 is cleared.
  d->remove_tool();
  EXPECT_EQ(list_items(*d, "lstCustom"), (QStringList{"Macro 1", "Macro 2"}));
  EXPECT_EQ(d->custom_copy()[1].program, "MACRO*");
  EXPECT_TRUE(d->custom_copy()[2].program.empty());

  // A tool named like a macro is renumbered by Remove, yet stays editable.
  utility_replies_.push_back(std::make_pair(QString("/bin/tool"), QString("Macro 9")));
  d->add_tool();
  d->control<QListWidget>("lstCustom")->setCurrentRow(2);
  // Whether a row can be edited depends on its program, not its name: "/bin/tool" is editable
  // although it is called Macro 9, while a row with the program "MACRO*" is not.
  EXPECT_TRUE(edit->isEnabled());
  d->control<QListWidget>("lstCustom")->setCurrentRow(0);
  // The old Macro 2 becomes Macro 1, and the tool called Macro 9 becomes Macro 2. The renumbering
  // touches the name and leaves the tool's program as it was.
  d->remove_tool();
  EXPECT_EQ(list_items(*d, "lstCustom"), (QStringList{"Macro 1", "Macro 2"}));
  EXPECT_EQ(d->custom_copy()[1].program, "/bin/tool");
  // Editing the tool; a cancelled entry changes nothing.
  d->control<QListWidget>("lstCustom")->setCurrentRow(1);
  utility_replies_.push_back(std::make_pair(QString("/bin/other"), QString("Other")));
  d->edit_tool();
  utility_replies_.push_back(std::nullopt);
  d->edit_tool();
  EXPECT_EQ(list_items(*d, "lstCustom"), (QStringList{"Macro 1", "Other"}));
  // The last prompt was the cancelled one. It was offered the values of the edit before it, which
  // proves that the first edit had been stored.
  EXPECT_EQ(calls_.filter("utility").last(), "utility /bin/other|Other");
  // Six at most.
  for (int i = 0; i < 4; ++i) d->add_macro();
  dialogs_.clear_log();
  d->add_macro();
  d->add_tool();
  EXPECT_EQ(dialogs_.messages(), (QStringList{"You can have a maximum of 6 custom utilities.",
                                              "You can have a maximum of 6 custom utilities."}));
  // Removing everything disables the controls again.
  for (int i = 0; i < 6; ++i) {
    // The row is selected anew on each pass, because Remove acts on the current row.
    d->control<QListWidget>("lstCustom")->setCurrentRow(0);
    d->remove_tool();
  }
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_FALSE(menu->isEnabled());
}

// Stored slots 1 and 4 are used and the others are empty. The list closes the gaps, so row 1 shows
// slot 4 with its toolbar box ticked. OK writes the entries back in list order to slots 0 and 1
// and clears slot 4, so an entry's slot is not a lasting identity.
TEST_F(PreferencesTest, StoredRowsWithGapsAreListedInOrder) {
  state_.settings.custom_utilities[1] = {"/bin/a", "A", true, false};
  state_.settings.custom_utilities[4] = {"MACRO*", "Macro 1", false, true};
  auto d = open_dialog();
  EXPECT_EQ(list_items(*d, "lstCustom"), (QStringList{"A", "Macro 1"}));
  d->control<QListWidget>("lstCustom")->setCurrentRow(1);
  EXPECT_TRUE(d->control<QCheckBox>("TBCustom")->isChecked());
  EXPECT_FALSE(d->control<QPushButton>("Edit")->isEnabled());
  d->ok();
  EXPECT_EQ(state_.settings.custom_utilities[0].name, "A");
  EXPECT_EQ(state_.settings.custom_utilities[1].program, "MACRO*");
  EXPECT_TRUE(state_.settings.custom_utilities[4].program.empty());
}

// An empty answer means the directory prompt was cancelled and leaves the typed path alone. A
// chosen directory replaces the text in the field, but the setting itself still waits for OK, so
// it remains "/start" after Cancel.
TEST_F(PreferencesTest, BrowseTakesTheChosenDirectoryOnly) {
  state_.settings.work_dir = "/start";
  auto d = open_dialog();
  dialogs_.answer(std::optional<QString>());
  d->browse();
  EXPECT_EQ(d->control<QLineEdit>("txtWorking")->text(), "/start");
  dialogs_.answer(std::optional<QString>(QString::fromStdString(work_)));
  d->browse();
  EXPECT_EQ(d->control<QLineEdit>("txtWorking")->text().toStdString(), work_);
  // Two entries show that the cancelled attempt really asked, so the unchanged field is not due to
  // a prompt that never opened.
  EXPECT_EQ(dialogs_.log(), (QStringList{"directory Select Directory", "directory Select Directory"}));
  d->reject();
  EXPECT_EQ(state_.settings.work_dir, "/start");
}

// Goes through the tabs in their fixed order, checks their titles and saves a picture of each,
// then tries the keys. The stored macro gives the Tools page a row to show.
TEST_F(PreferencesTest, PagesForReview) {
  screenshot_ = false;
  state_.settings.custom_utilities[0] = {"MACRO*", "Macro 1", true, false};
  auto d = open_dialog();
  d->show();
  const char* pages[] = {"General", "Tools", "Syntax", "Fonts"};
  for (int i = 0; i < 4; ++i) {
    d->tabs().setCurrentIndex(i);
    EXPECT_EQ(d->tabs().tabText(i), pages[i]);
    EXPECT_TRUE(platform::qt::testing::save_screenshot(*d, std::string("Preferences.") + pages[i]));
  }
  // Escape is Cancel, Enter is OK.
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_EQ(d->result(), QDialog::Rejected);
  // A second dialog is used for Enter because the first has already finished as rejected. The
  // first is still owned here and is shown again below for the F1 check.
  auto second = open_dialog();
  second->show();
  QTest::keyClick(second.get(), Qt::Key_Return);
  EXPECT_EQ(second->result(), QDialog::Accepted);
  d->show();
  // F1 opens the dialog's help page and is consumed.
  QTest::keyClick(d.get(), Qt::Key_F1);
  // Stops the test if no help window was opened, since the next line dereferences the pointer.
  ASSERT_NE(window_->help_window(), nullptr);
  EXPECT_TRUE(window_->help_window()->source().toString().endsWith("dromstudio.html"));
}

}  // namespace preferences_test
}  // namespace drom::ide::testing
