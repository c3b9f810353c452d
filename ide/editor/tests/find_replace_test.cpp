/*
 * Checks searching and replacing at two levels. Tables of cases call the search functions directly
 * on strings, with no window involved. The FindCommands tests then open a file in an editor, fill
 * in the real dialog through run_find, and look at the text, the selection, the messages and the
 * options kept in the shell's state. Within one command test the steps build on each other, since
 * text, message log and stored strings carry over from run to run.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QShortcut>
#include <QTextCursor>
#include <QTextEdit>

#include "ide/editor/find_dialog.hpp"
#include "ide/editor/tests/editor_fixture.hpp"
#include "ide/editor/text_search.hpp"

namespace drom::ide::testing {
namespace find_replace_test {

using platform::qt::Answer;

TEST(TextSearch, FindWithOptions) {
  // `found` is a zero-based offset, or -1 for no match. In "PIN 1 = pin;" the search finds 0 when
  // case is ignored and 8 when it counts. For whole words an underscore belongs to the word, so
  // "a_pin pin_b" has no match. An empty search string is never found.
  const struct {
    const char* text;
    const char* wanted;
    int options;
    int found;
  } cases[] = {
      {"PIN 1 = pin;", "pin", 0, 0},
      {"PIN 1 = pin;", "pin", kFindMatchCase, 8},
      {"pins pin", "pin", kFindWholeWord, 5},
      {"pins spin", "pin", kFindWholeWord, -1},
      {"a_pin pin_b", "pin", kFindWholeWord, -1},
      {"abc", "", 0, -1},
      {"abc", "abcd", 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The search starts at 0, and an end of -1 means the end of the text.
    EXPECT_EQ(find_in_text(c.text, c.wanted, 0, -1, c.options), c.found);
  }
  EXPECT_EQ(find_in_text("xx ab", "ab", 0, 4, 0), -1);  // the match must end by the end given
}

TEST(TextSearch, ReplaceGoesOnBehindEachOccurrence) {
  // The search resumes behind the inserted text. With "a a" and "aa" for "a", the first
  // replacement fills 0 to 2, the next match is at 3, and the count is 2. Searching the inserted
  // text again would never finish.
  const struct {
    const char* what;
    const char* text;
    const char* wanted;
    const char* replacement;
    std::vector<bool> answers;  // empty: no questions
    const char* result;
    long long count;
  } cases[] = {
      {"all", "a a a", "a", "b", {}, "b b b", 3},
      {"a replacement holding the text", "a a", "a", "aa", {}, "aa aa", 2},
      {"declined ones are not asked again", "a a a", "a", "b", {false, true, false}, "a b a", 1},
      {"none", "xyz", "a", "b", {}, "xyz", 0},
      {"removal", "abab", "ab", "", {}, "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t asked = 0;
    std::function<bool(const QString&, int)> confirm;
    // Without answers `confirm` stays an empty function and everything is replaced unasked. One
    // question too many makes at() throw; one too few fails the check on `asked`.
    if (!c.answers.empty()) {
      confirm = [&](const QString&, int) { return c.answers.at(asked++); };
    }
    const ReplaceResult result = replace_occurrences(c.text, c.wanted, c.replacement, 0, confirm);
    EXPECT_EQ(result.text, c.result);
    EXPECT_EQ(result.count, c.count);
    EXPECT_EQ(asked, c.answers.size());
  }
  // Counts go past 16 bits.
  const QString many = QString("x").repeated(40000);
  EXPECT_EQ(replace_occurrences(many, "x", "y", 0, {}).count, 40000);
  // The last argument limits the number of replacements, so the second "a" stays.
  EXPECT_EQ(replace_occurrences("a a", "a", "b", 0, {}, 1).text, "b a");
}

TEST(TextSearch, SchematicSheetSpans) {
  // `s1` is the new sheet and `old` the one in the text with the same name but other content: the
  // markers decide, not the body.
  const QString s1 = "/*## Begin Schematic Sheet: S1 ##*/\nnew;\n/*## End Schematic Sheet: S1 ##*/";
  const QString old = "/*## Begin Schematic Sheet: S1 ##*/\nold;\n/*## End Schematic Sheet: S1 ##*/";
  const QString s10 = "/*## Begin Schematic Sheet: S10 ##*/\nx;\n/*## End Schematic Sheet: S10 ##*/";
  const auto span = schematic_sheet_span("a;\n" + old + "\nb;", s1);
  ASSERT_TRUE(span.has_value());
  // "a;\n" is three characters long, so the sheet starts at 3. The second value is the end, one
  // past the closing marker, not a length.
  EXPECT_EQ(span->first, 3);
  EXPECT_EQ(span->second, 3 + old.size());
  // The whole sheet name must match: S1 is not found in S10 although it is a prefix. A begin
  // marker without its end gives no span, nor does a search text without markers.
  EXPECT_FALSE(schematic_sheet_span(s10, s1).has_value());
  EXPECT_FALSE(schematic_sheet_span("/*## Begin Schematic Sheet: S1 ##*/\nno end", s1).has_value());
  EXPECT_FALSE(schematic_sheet_span(old, "plain text").has_value());
}

class FindCommands : public EditorTest {
 protected:
  // Runs Find or Replace with the dialog filled in as given, closed by `button`.
  void run(EditorWindow& editor, bool replace, const QString& wanted, const QString& replacement,
           bool match_case, bool whole, bool prompt, const QString& button) {
    run_find(editor, replace, wanted, replacement, match_case, whole, prompt, button);
  }
};

TEST_F(FindCommands, FindSelectsTheFirstMatchFromTheStart) {
  EditorWindow* editor = open("f.txt", "pins PIN pin\n");
  QTextCursor caret = editor->text_control().textCursor();
  // Position 10 lies inside the last "pin", which starts at 9. A search from the caret would miss
  // it, so finding it shows that the search starts at the top. Case rules out "PIN" at 5, and the
  // whole-word option rules out "pins" at 0.
  caret.setPosition(10);
  editor->text_control().setTextCursor(caret);
  run(*editor, false, "pin", "", true, true, false, "OK");
  EXPECT_EQ(editor->text_control().textCursor().selectionStart(), 9);
  EXPECT_EQ(editor->text_control().textCursor().selectedText(), "pin");
  EXPECT_EQ(shell_->state_.find_options, kFindMatchCase + kFindWholeWord);
  run(*editor, false, "nothing", "", false, false, false, "OK");
  EXPECT_EQ(dialogs().messages(), QStringList{"Search string nothing not found"});
  run(*editor, false, "PIN", "", false, false, false, "Cancel");
  // Still the one message of the failed search before, so Cancel added none.
  EXPECT_EQ(dialogs().messages().size(), 1);
}

TEST_F(FindCommands, ReplaceAllAndChangeAll) {
  EditorWindow* editor = open("r.txt", "a a a");
  run(*editor, true, "a", "b", false, false, false, "OK");
  EXPECT_EQ(editor->text(), "b b b");
  EXPECT_EQ(dialogs().messages().last(), "Search string a replaced with b 3 times");
  EXPECT_TRUE(editor->dirty());
  // A single undo brings back all three places, so the replacements form one undo step.
  editor->undo();
  EXPECT_EQ(editor->text(), "a a a");
  // Prompting: No, Yes, No replaces the middle one only and asks three times.
  dialogs().clear_log();
  // Answers are queued before the dialog opens and used up in order, one per question.
  for (Answer a : {Answer::No, Answer::Yes, Answer::No}) dialogs().answer(a);
  run(*editor, true, "a", "aa", false, false, true, "OK");
  EXPECT_EQ(editor->text(), "a aa a");
  // Three questions for three original matches: the inserted "aa" is not offered again.
  EXPECT_EQ(dialogs().log().count("message Search and Replace: Do you want to replace this occurence?"), 3);
  // Change All: the first occurrence only, after the question.
  dialogs().answer(Answer::Yes);
  run(*editor, true, "a", "c", false, false, false, "ChangeAll");
  EXPECT_EQ(editor->text(), "c aa a");
  // Cancel changes nothing.
  run(*editor, true, "a", "z", false, false, false, "Cancel");
  EXPECT_EQ(editor->text(), "c aa a");
  // Still the string of the Change All run; the cancelled "z" was not stored.
  EXPECT_EQ(shell_->state_.replace_string, "c");
}

TEST_F(FindCommands, HelpKeys) {
  for (const bool replace : {false, true}) {
    FindDialog dialog(*shell_, replace);
    // The dialog is never shown, so the shortcut signals are emitted directly instead of sending
    // key presses that need focus.
    for (QShortcut* key : dialog.findChildren<QShortcut*>()) emit key->activated();
  }
  // Exactly one keyword per dialog, in loop order; a second shortcut that asked for help would
  // lengthen the list.
  EXPECT_EQ(shell_->help_keywords, (QStringList{"Find", "Replace"}));
}

}  // namespace find_replace_test
}  // namespace drom::ide::testing
