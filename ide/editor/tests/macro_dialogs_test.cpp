/*
 * Drives the three macro dialogs (definition, creation and reference) the way a user would and
 * checks what they leave behind. A handler for a modal dialog, and the answers to its questions,
 * are set up before the call that opens it, because that call returns only once the dialog is
 * closed. The effects are then read from the editor text, the clipboard, the macro files on disk
 * and the dialog log. Three tests go on to save the design, compile it and, where jedutil is
 * installed, compare the decoded fuses with the expected multiplexer.
 */
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTextEdit>
#include <set>

#include "ide/editor/highlight_apply.hpp"
#include "ide/editor/macro_create_dialog.hpp"
#include "ide/editor/macro_def_dialog.hpp"
#include "ide/editor/macro_library.hpp"
#include "ide/editor/macro_ref_dialog.hpp"
#include "ide/editor/tests/editor_fixture.hpp"
#include "tests/support/jedutil_view.hpp"

namespace drom::ide::testing {
namespace macro_dialogs_test {

using platform::qt::Answer;

// The clipboard can hand back no data object at all; that counts as having no text.
bool clipboard_has_text() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

// Compiles `design` in `dir` with the compiler of the build tree (the design names its
// device); the compiler's exit status. The JEDEC file is named after the design's NAME.
int compile(const std::string& dir, const std::string& design) {
  QProcess drom;
  // The design is passed as a bare file name, so the compiler has to run in its directory.
  drom.setWorkingDirectory(QString::fromStdString(dir));
  drom.start(DROM_SHARED_DIR "/drom", {"-ju", DROM_SHARED_DIR "/drom.dl", QString::fromStdString(design)});
  // A compiler that does not start or does not end within 60 seconds gives -1, which fails a test
  // expecting 0 instead of hanging it.
  if (!drom.waitForFinished(60000)) return -1;
  return drom.exitCode();
}

// The sum of products jedutil decodes for the output pin `pin` of a PAL22V10 JEDEC file,
// each product as a set of literals; empty when jedutil is missing or says nothing of it.
std::set<std::set<std::string>> decoded_output(const std::string& jed, int pin) {
  const std::string jedutil = test_support::jedutil_path();
  if (jedutil.empty()) return {};
  QProcess view;
  view.start(QString::fromStdString(jedutil), {"-view", QString::fromStdString(jed), "PAL22V10"});
  if (!view.waitForFinished(60000)) return {};
  const auto equations = test_support::read_jedutil_equations(view.readAllStandardOutput().toStdString());
  const auto found = equations.outputs.find("o" + std::to_string(pin));
  // An inverted output gives the empty set too: its products describe the complement, so comparing
  // them with the expected sum would mean nothing.
  if (found == equations.outputs.end() || found->second.inverted) return {};
  std::set<std::set<std::string>> sum;
  // Sets make the comparison independent of the order in which jedutil prints the products and the
  // literals within them.
  for (const auto& term : found->second.terms) sum.emplace(term.begin(), term.end());
  return sum;
}

// What MUX2(a, b, sel, y) makes of pin 14: a where sel is low, b where it is high.
const std::set<std::set<std::string>> kMux = {{"i2", "/i4"}, {"i3", "i4"}};

// The pins fix the literals in kMux: a is pin 2 (i2), b pin 3 (i3) and sel pin 4 (i4). NAME m is
// why the tests look for m.jed, whatever the source file is called.
const char kHeader[] =
    "NAME m; PARTNO 1; REVISION 1; DATE 1; DESIGNER x; COMPANY x; ASSEMBLY x; LOCATION x; DEVICE p22v10;\n"
    "PIN 2 = a; PIN 3 = b; PIN 4 = sel; PIN 14 = y;\n";

class MacroDialogs : public EditorTest {};

TEST_F(MacroDialogs, IncludeModeCopiesTheLibraryAndCompiles) {
  EditorWindow* editor = open("inc.pld", std::string(kHeader) + "\n");
  set_caret_end(*editor);
  when_modal("frmMacroDef", [](QDialog& dialog) {
    auto& def = static_cast<MacroDefDialog&>(dialog);
    EXPECT_EQ(def.findChild<QComboBox*>("cmbFiles")->currentText(), "gates");
    EXPECT_EQ(def.findChild<QListWidget*>("lstMacros")->count(), 4);
    EXPECT_FALSE(def.findChild<QPushButton*>("Add")->isEnabled());
    def.findChild<QListWidget*>("lstMacros")->setCurrentRow(2);
    // Choosing a macro shows its argument line followed by its body, without the $MACRO and $MEND
    // lines. In include mode the choice is only a preview: OK still inserts the include of the
    // whole file.
    EXPECT_EQ(def.findChild<QTextEdit*>("txtDefinition")->toPlainText(), "A B S Y\nY = !S & A # S & B;\n");
    platform::qt::testing::save_screenshot(def, "Editor.InsertMacroDefinition");
    def.ok();
  });
  editor->insert_macro_definition();
  EXPECT_TRUE(editor->text().endsWith("\n$INCLUDE gates.mac\n"));
  // An empty log shows that the library was copied beside the source without a question or a
  // message.
  EXPECT_TRUE(dialogs().log().isEmpty()) << dialogs().log().join("|").toStdString();
  EXPECT_EQ(read_bytes(file("gates.mac")), read_bytes(root_ + "/dromstudio/Macro/gates.mac"));
  // A call of one macro of the library, then the compiler (every definition is compiled
  // in GatesLibrary.EveryDefinitionIsCalledAndCompiles).
  QTextCursor end = editor->text_control().textCursor();
  end.movePosition(QTextCursor::End);
  end.insertText("MUX2(a, b, sel, y);\n");
  // The compiler reads the design from disk, so the inserted call has to be saved first.
  ASSERT_TRUE(editor->save());
  EXPECT_EQ(compile(work_, "inc.pld"), 0);
  EXPECT_TRUE(fs::exists(file("m.jed")));  // named by the design's NAME
  // jedutil decodes the fuses of the output (the check is left out where it is not installed).
  if (!test_support::jedutil_path().empty()) {
    EXPECT_EQ(decoded_output(file("m.jed"), 14), kMux);
  }
}

TEST_F(MacroDialogs, InsertModeCollectsDefinitionsOnce) {
  EditorWindow* editor = open("ins.pld", std::string(kHeader));
  set_caret_end(*editor);
  when_modal("frmMacroDef", [](QDialog& dialog) {
    auto& def = static_cast<MacroDefDialog&>(dialog);
    auto* list = def.findChild<QListWidget*>("lstMacros");
    auto* collected = def.findChild<QTextEdit*>("txtMacros");
    // QPushButton::click does nothing on a disabled button, so this goes the way of a user's
    // click; the direct calls to add() further down do not depend on the button's state.
    def.findChild<QPushButton*>("Add")->click();  // include mode: Add is off
    EXPECT_TRUE(collected->toPlainText().isEmpty());
    def.findChild<QRadioButton*>("optInsertMacro")->click();
    // Row -1 clears the current row, leaving Add switched on with nothing to add.
    list->setCurrentRow(-1);
    def.findChild<QPushButton*>("Add")->click();  // no macro chosen: nothing
    EXPECT_TRUE(collected->toPlainText().isEmpty());
    list->setCurrentRow(0);
    def.add();
    // The second call finds AND2 already collected and adds nothing, so the text expected below
    // holds it once.
    def.add();
    list->setCurrentRow(2);
    def.add();
    EXPECT_EQ(
        collected->toPlainText(),
        "$MACRO AND2 A B Y\nY = A & B;\n$MEND\n \n$MACRO MUX2 A B S Y\nY = !S & A # S & B;\n$MEND\n \n");
    // A click on a line selects it; Remove deletes it.
    QTextCursor caret = collected->textCursor();
    // indexOf finds the first "$MEND", the one that closes AND2, so Remove takes that line and
    // leaves the MUX2 definition whole.
    caret.setPosition(collected->toPlainText().indexOf("$MEND"));
    collected->setTextCursor(caret);
    def.select_line_at_caret();
    EXPECT_TRUE(def.findChild<QPushButton*>("Remove")->isEnabled());
    def.remove();
    // Row 1 is OR2. The header line added this way ends in a space and brings neither body nor
    // "$MEND".
    def.add_header(1);  // a double-click adds the header line only
    EXPECT_EQ(collected->toPlainText(),
              "$MACRO AND2 A B Y\nY = A & B;\n \n$MACRO MUX2 A B S Y\nY = !S & A # S & B;\n$MEND\n \n"
              "$MACRO OR2 A B Y \n");
    // Put the "$MEND" of AND2 back and drop the OR2 header by hand, then OK.
    collected->setPlainText(
        "$MACRO AND2 A B Y\nY = A & B;\n$MEND\n \n$MACRO MUX2 A B S Y\nY = !S & A # S & B;\n$MEND\n \n");
    platform::qt::testing::save_screenshot(def, "Editor.InsertMacroDefinitionInsertMode");
    def.ok();
  });
  editor->insert_macro_definition();
  // The definitions themselves go into the source in insert mode, so no library is copied, and the
  // compile below succeeds without one.
  EXPECT_FALSE(fs::exists(file("gates.mac")));
  QTextCursor end = editor->text_control().textCursor();
  end.movePosition(QTextCursor::End);
  end.insertText("MUX2(a, b, sel, y);\n");
  ASSERT_TRUE(editor->save());
  EXPECT_EQ(compile(work_, "ins.pld"), 0);
  EXPECT_TRUE(fs::exists(file("m.jed")));
  if (!test_support::jedutil_path().empty()) {
    EXPECT_EQ(decoded_output(file("m.jed"), 14), kMux);
  }
  // A name found inside another adds nothing: AND is in NAND.
  write_bytes(root_ + "/dromstudio/Macro/n.mac",
              "$MACRO NAND a b y\ny = !(a & b);\n$MEND\n$MACRO AND a b y\n$MEND\n");
  when_modal("frmMacroDef", [](QDialog& dialog) {
    auto& def = static_cast<MacroDefDialog&>(dialog);
    // Index 1 is the new n.mac, listed after gates.
    def.findChild<QComboBox*>("cmbFiles")->setCurrentIndex(1);
    def.set_insert_mode(true);
    def.findChild<QListWidget*>("lstMacros")->setCurrentRow(0);
    def.add();
    def.findChild<QListWidget*>("lstMacros")->setCurrentRow(1);
    def.add();
    // Only NAND is there: the letters AND already occur in the collected text when the second
    // macro is added.
    EXPECT_EQ(def.findChild<QTextEdit*>("txtMacros")->toPlainText().count("$MACRO"), 1);
    def.cancel();
  });
  const QString before = editor->text();
  editor->insert_macro_definition();
  // Cancel leaves no text on the clipboard, so nothing is inserted even though a macro had been
  // collected.
  EXPECT_FALSE(clipboard_has_text());
  EXPECT_EQ(editor->text(), before);
}

TEST_F(MacroDialogs, LibraryCopyOnlyOfAPlainNameBesideATitledSource) {
  // A typed include naming another directory is not copied; an untitled text copies nothing.
  EditorWindow* editor = open("c.pld", "");
  when_modal("frmMacroDef", [](QDialog& dialog) {
    auto& def = static_cast<MacroDefDialog&>(dialog);
    def.set_insert_mode(true);
    def.findChild<QTextEdit*>("txtMacros")->setPlainText("$INCLUDE ../gates.mac");
    def.ok();
  });
  editor->insert_macro_definition();
  EXPECT_FALSE(fs::exists(base_ + "/gates.mac"));
  // The include was typed without a line end; OK adds one.
  EXPECT_EQ(editor->text(), "$INCLUDE ../gates.mac\n");
  EditorWindow* untitled = shell_->open_document();
  // The dialog opens in include mode, so OK alone is enough to insert the include line. The
  // untitled text has no directory to copy the library to, and the insertion goes ahead without
  // it.
  when_modal("frmMacroDef", [](QDialog& dialog) { static_cast<MacroDefDialog&>(dialog).ok(); });
  untitled->insert_macro_definition();
  EXPECT_EQ(untitled->text(), "$INCLUDE gates.mac\n");
  EXPECT_FALSE(fs::exists(file("gates.mac")));
  EXPECT_TRUE(dialogs().log().isEmpty());
}

TEST_F(MacroDialogs, MissingDirectoryOrFiles) {
  // Only the library file goes here and its directory stays, so the message names the directory
  // that was searched. Further down the directory itself is removed, which gives a different
  // message.
  fs::remove(root_ + "/dromstudio/Macro/gates.mac");
  {
    MacroDefDialog dialog(*shell_);
    EXPECT_EQ(dialogs().messages(),
              QStringList{"No macro files found in " + QString::fromStdString(root_) + "/dromstudio/Macro"});
  }
  fs::remove_all(root_ + "/dromstudio/Macro");
  // The log is emptied so that the second dialog's message can be compared on its own.
  dialogs().clear_log();
  MacroDefDialog dialog(*shell_);
  dialog.show();
  EXPECT_EQ(dialogs().messages(),
            QStringList{"The Macro directory could not be found, unable to load macro files."});
  for (const char* name :
       {"OK", "Add", "Remove", "New", "cmbFiles", "lstMacros", "txtMacros", "optIncludeFile"}) {
    EXPECT_FALSE(dialog.findChild<QWidget*>(name)->isEnabled()) << name;
  }
  // Cancel stays usable so that the dialog can still be closed.
  EXPECT_TRUE(dialog.findChild<QWidget*>("Cancel")->isEnabled());
  platform::qt::testing::save_screenshot(dialog, "Editor.InsertMacroDefinitionNoDirectory");
}

TEST_F(MacroDialogs, CreationAsksThenAppendsADefinitionThatReadsBack) {
  // The questions: a non-numeric count is refused with a message, counts out of range are
  // asked again, an empty answer ends the flow.
  for (const char* answer : {"REG", "x", "0", "-1", "40000", "2.5", "D", "Q"})
    dialogs().answer(std::optional<QString>(answer));
  // REG is the name. Then "x" brings the message, "0", "-1" and "40000" are asked again without
  // one, and "2.5" is taken as 2, so exactly D and Q are read as arguments. That makes five
  // questions for the count, as checked below.
  const auto macro = ask_new_macro(*shell_);
  ASSERT_TRUE(macro.has_value());
  EXPECT_EQ(macro->name, "REG");
  EXPECT_EQ(macro->arguments, (std::vector<std::string>{"D", "Q"}));
  EXPECT_EQ(dialogs().messages(), QStringList{"The number of arguments must be numeric."});
  EXPECT_EQ(dialogs().log().count("input New Drom Macro: Enter the number of arguments for the macro."), 5);
  dialogs().answer(std::optional<QString>("M"));
  dialogs().answer(std::optional<QString>(""));
  // The name M is accepted, but the empty answer to the next question ends the flow without a
  // macro.
  EXPECT_FALSE(ask_new_macro(*shell_).has_value());

  // New in the definition dialog: a new library file MYLIB, listed afterwards.
  dialogs().clear_log();
  // The first five answers describe the macro. The last three are names for the new library: one
  // with a dot and one with a slash are turned down and asked again, and MYLIB is taken. The check
  // that no answer is left over proves that all of them were used.
  for (const char* answer : {"MUX2", "3", "A", "B", "S", "my.lib", "a/b", "MYLIB"})
    dialogs().answer(std::optional<QString>(answer));
  when_modal("frmMacroDef", [this](QDialog& dialog) {
    auto& def = static_cast<MacroDefDialog&>(dialog);
    // Registered from inside the outer handler because create_new opens a second modal dialog
    // while the first is still open.
    when_modal("frmMacroCreate", [](QDialog& created) {
      auto& create = static_cast<MacroCreateDialog&>(created);
      EXPECT_EQ(create.files().currentText(), "New Macro File");
      EXPECT_EQ(document_text(*create.text().document()), "$MACRO MUX2 A B S\n\n\n\n$MEND\n");
      // "$MACRO MUX2 A B S" is 17 characters and its line end one more, so position 18 starts the
      // next line.
      EXPECT_EQ(create.text().textCursor().position(), 18);  // the first body line
      create.text().insertPlainText("   Y = !S & A # S & B;");
      platform::qt::testing::save_screenshot(create, "Editor.CreateMacro");
      create.ok();
    });
    def.create_new();
    auto* files = def.findChild<QComboBox*>("cmbFiles");
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(files->itemText(1), "MYLIB");
    files->setCurrentIndex(1);
    // Reading back drops the indentation of the body line but keeps the two empty lines left over
    // from the skeleton.
    EXPECT_EQ(def.definitions(),
              (std::vector<MacroDefinition>{{"MUX2", "A B S", "Y = !S & A # S & B;\n\n\n"}}));
    def.cancel();
  });
  EditorWindow* editor = open("x.pld", "");
  editor->insert_macro_definition();
  EXPECT_EQ(dialogs().unanswered(), 0u);
  const std::string written = read_bytes(root_ + "/dromstudio/Macro/MYLIB.mac");
  // An entry in the file is a line with a single space, the text of the dialog, and one more line
  // end.
  EXPECT_EQ(written, " \n$MACRO MUX2 A B S\n   Y = !S & A # S & B;\n\n\n$MEND\n\n");
  // Appending to an existing file adds one more entry.
  MacroCreateDialog again(*shell_, {"AND2", {"A", "B"}});
  // With an existing library chosen no file name is asked for, so no answer has to be queued.
  again.files().setCurrentIndex(again.files().findText("MYLIB"));
  again.ok();
  // The earlier bytes must still stand unchanged at the front: a new entry is appended, not
  // written over the file.
  EXPECT_EQ(read_bytes(root_ + "/dromstudio/Macro/MYLIB.mac"),
            written + " \n$MACRO AND2 A B\n\n\n\n$MEND\n\n");
}

TEST_F(MacroDialogs, ReferenceAssignsSymbolsAndCompiles) {
  // The library is put beside the source, where its $INCLUDE is looked up. The include of none.mac
  // stays unresolved on purpose, to show that it costs a message but not the other macros.
  write_bytes(file("gates.mac"), read_bytes(root_ + "/dromstudio/Macro/gates.mac"));
  EditorWindow* editor = open("ref.pld", std::string(kHeader) +
                                             "$INCLUDE gates.mac\n$INCLUDE none.mac\n"
                                             "$MACRO XOR2 P Q R\n   R = P $ Q;\n$MEND\n");
  set_caret_end(*editor);
  when_modal("frmMacroRef", [this](QDialog& dialog) {
    auto& ref = static_cast<MacroRefDialog&>(dialog);
    auto* macros = ref.findChild<QComboBox*>("cmbMacros");
    auto* args = ref.findChild<QListWidget*>("lstArgs");
    auto* symbols = ref.findChild<QComboBox*>("cmbSymbols");
    QStringList names;
    for (int i = 0; i < macros->count(); ++i) names << macros->itemText(i);
    // The macros follow the order of the source: the four of the included library come first, then
    // XOR2, which the design defines after the include.
    EXPECT_EQ(names, (QStringList{"AND2", "OR2", "MUX2", "DREG", "XOR2"}));
    QStringList offered;
    for (int i = 0; i < symbols->count(); ++i) offered << symbols->itemText(i);
    // The design's own symbols come in pin order, with NC added at the end for an argument left
    // unconnected.
    EXPECT_EQ(offered, (QStringList{"a", "b", "sel", "y", "NC"}));
    macros->setCurrentIndex(4);
    // The source indents this body by three spaces; the stored definition has none.
    EXPECT_EQ(ref.definitions()[4].body, "R = P $ Q;\n");
    macros->setCurrentIndex(2);
    ASSERT_EQ(args->count(), 4);
    // An argument shows its name and its symbol, and starts out as NC.
    EXPECT_EQ(args->item(0)->text(), "A:NC");
    // A symbol goes to the argument whose row is current, so the row is set before each choice.
    // Typing in the box, as for B, assigns just as choosing from the list does.
    args->setCurrentRow(0);
    symbols->setCurrentIndex(0);
    args->setCurrentRow(1);
    symbols->setEditText("b");
    args->setCurrentRow(2);
    symbols->setCurrentIndex(2);
    // Going back to an argument shows the symbol it already has, and must not change it: the call
    // inserted at the end still begins with a.
    args->setCurrentRow(0);
    EXPECT_EQ(symbols->currentText(), "a");
    args->setCurrentRow(3);
    symbols->setCurrentIndex(3);
    platform::qt::testing::save_screenshot(ref, "Editor.InsertMacroReference");
    ref.ok();
  });
  dialogs().clear_log();
  editor->insert_macro_reference();
  EXPECT_EQ(dialogs().messages(),
            QStringList{"Unable to locate the include file: " + QString::fromStdString(file("none.mac")) +
                        "\nMake sure the specified file is present."})
      << dialogs().messages().join("|").toStdString();
  EXPECT_TRUE(editor->text().endsWith("$MEND\nMUX2(a, b, sel, y);\n"));
  // The caret stands before the inserted call.
  EXPECT_EQ(editor->text_control().textCursor().position(), editor->text().indexOf("MUX2(a"));
  // Drop the missing include, then compile.
  editor->text_control().setPlainText(editor->text().replace("$INCLUDE none.mac\n", ""));
  // The compile needs the edited text on disk, without the include that could not be found.
  ASSERT_TRUE(editor->save());
  EXPECT_EQ(compile(work_, "ref.pld"), 0);
  EXPECT_TRUE(fs::exists(file("m.jed")));
  if (!test_support::jedutil_path().empty()) {
    EXPECT_EQ(decoded_output(file("m.jed"), 14), kMux);
  }
}

TEST_F(MacroDialogs, ReferenceWithoutDefinitionsInsertsNothing) {
  EditorWindow* editor = open("none.pld", "PIN 1 = nc;\n");
  when_modal("frmMacroRef", [](QDialog& dialog) {
    auto* symbols = dialog.findChild<QComboBox*>("cmbSymbols");
    // The comparison with NC ignores case, so the lower-case pin name already counts as it.
    EXPECT_EQ(symbols->count(), 1);  // the design's nc: no second NC line
    static_cast<MacroRefDialog&>(dialog).ok();
  });
  editor->insert_macro_reference();
  // The missing definitions are reported once, and OK then leaves the source as it was.
  EXPECT_EQ(dialogs().messages().size(), 1);
  EXPECT_TRUE(dialogs().messages().front().startsWith(
      "The source file " + QString::fromStdString(file("none.pld")) + " contains no macro definitions.  "));
  EXPECT_EQ(editor->text(), "PIN 1 = nc;\n");
}

TEST_F(MacroDialogs, ClipboardContractsOfOkAndCancel) {
  const struct {
    const char* what;
    std::function<void(MacroDefDialog&)> act;
    std::optional<QString> clip;
  } cases[] = {
      {"OK in include mode", [](MacroDefDialog& d) { d.ok(); }, QString("$INCLUDE gates.mac\n")},
      {"OK in insert mode with nothing collected",
       [](MacroDefDialog& d) {
         d.set_insert_mode(true);
         d.ok();
       },
       QString("\n")},
      {"Cancel after Remove",
       [](MacroDefDialog& d) {
         d.set_insert_mode(true);
         d.add();
         d.select_line_at_caret();
         d.remove();
         d.cancel();
       },
       std::nullopt},
  };
  // In the table, an empty clip means that the clipboard must hold no text afterwards. That is not
  // the same as OK with nothing collected, which still puts a single line end there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Text is put on the clipboard first, so that finding it empty afterwards is the dialog's
    // doing.
    QGuiApplication::clipboard()->setText("left over");
    MacroDefDialog dialog(*shell_);
    EXPECT_FALSE(clipboard_has_text());  // emptied when the dialog opens
    c.act(dialog);
    EXPECT_EQ(clipboard_has_text(), c.clip.has_value());
    if (c.clip) {
      EXPECT_EQ(QGuiApplication::clipboard()->text(), *c.clip);
    }
  }
}

TEST_F(MacroDialogs, ReferenceChoicesAndSymbolUpdates) {
  EditorWindow* editor = open("u.pld", "PIN 1 = a;\n$MACRO M2 X Y\nY = X;\n$MEND\n$MACRO M1 P\n$MEND\n");
  // This pin is added after the document was opened, so the symbols found by then do not include
  // it. Whether the dialog offers it shows if the text was scanned again.
  editor->text_control().append("PIN 2 = later;");
  const auto offered = [&] {
    QStringList names;
    // The handler fills names by reference, which works because insert_macro_reference returns
    // only after the handler has closed the dialog.
    when_modal("frmMacroRef", [&names](QDialog& dialog) {
      auto* symbols = dialog.findChild<QComboBox*>("cmbSymbols");
      for (int i = 0; i < symbols->count(); ++i) names << symbols->itemText(i);
      // Another macro resets the assignments.
      auto& ref = static_cast<MacroRefDialog&>(dialog);
      auto* args = dialog.findChild<QListWidget*>("lstArgs");
      args->setCurrentRow(1);
      ref.assign("a");
      EXPECT_EQ(args->item(1)->text(), "Y:a");
      // M1 has a single argument, so row 1 exists again only after switching back to M2. Its
      // symbol is NC by then, not the a assigned before.
      dialog.findChild<QComboBox*>("cmbMacros")->setCurrentIndex(1);
      dialog.findChild<QComboBox*>("cmbMacros")->setCurrentIndex(0);
      EXPECT_EQ(args->item(1)->text(), "Y:NC");
      ref.cancel();
    });
    editor->insert_macro_reference();
    return names;
  };
  EXPECT_EQ(offered(), (QStringList{"a", "NC"}));  // the symbols of the last scan
  // With this setting on, opening the dialog scans the text again and finds the appended pin.
  shell_->state_.settings.auto_symbol_update = true;
  EXPECT_EQ(offered(), (QStringList{"a", "later", "NC"}));
  EXPECT_FALSE(editor->text().contains("M2("));
}

TEST_F(MacroDialogs, HelpKeysOfTheDialogs) {
  MacroDefDialog def(*shell_);
  MacroCreateDialog create(*shell_, {"M", {"A"}});
  MacroRefDialog ref(*shell_, "$MACRO M A\n$MEND\n", QString::fromStdString(file("h.pld")));
  for (QDialog* dialog : std::initializer_list<QDialog*>{&def, &create, &ref}) {
    for (QShortcut* key : dialog->findChildren<QShortcut*>()) {
      // The shortcut's signal is emitted directly, so none of the dialogs has to be shown or have
      // the focus.
      if (key->key() == QKeySequence(Qt::Key_F1)) emit key->activated();
    }
  }
  // One keyword for each dialog, in the order of the loop; a second F1 shortcut in any of them
  // would add an entry and fail this.
  EXPECT_EQ(shell_->help_keywords,
            (QStringList{"Insert Macro Definition", "Create Macro", "Insert Macro Reference"}));
}

TEST_F(MacroDialogs, SkeletonColoursFollowTheSyntaxSetting) {
  for (const bool syntax : {true, false}) {
    SCOPED_TRACE(syntax);
    shell_->state_.settings.syntax = syntax;
    MacroCreateDialog dialog(*shell_, {"AND2", {"A", "B", "Y"}});
    dialog.show();
    QTextCursor at(dialog.text().document());
    const auto color = [&](int position) {
      // charFormat describes the character before the cursor, hence the step of one.
      at.setPosition(position + 1);
      return at.charFormat().foreground().color();
    };
    const QColor keyword = color_from_value(
        shell_->state_.options.keywords[find_keyword(shell_->state_.options.keywords, "$MACRO")].color);
    // Comparing the result with the setting covers both rounds: the colour must match with
    // highlighting on and must differ with it off.
    EXPECT_EQ(color(0) == keyword, syntax);
    // In "$MACRO AND2 A B Y" the name takes positions 7 to 10, so 12 is the argument A and 8,
    // checked next, lies inside the name.
    EXPECT_EQ(color(12) == QColor(0, 0, 255), syntax);  // "A" of the argument list
    EXPECT_NE(color(8), QColor(0, 0, 255));             // the name stays plain
  }
}

}  // namespace macro_dialogs_test
}  // namespace drom::ide::testing
