/*
 * Asks for a macro's name and arguments, offers a skeleton definition for editing and appends the
 * result to a library file. create_macro opens the dialog only when ask_new_macro returned a full
 * set of answers. The dialog's file list follows the order of file_names_ with one extra entry at
 * the end, and ok() relies on that to tell an existing file from a new one. On OK the old text is
 * read with its line ends, the entry is added behind it and the whole is written back.
 */
#include "ide/editor/macro_create_dialog.hpp"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

#include "ide/editor/document_text.hpp"
#include "ide/editor/highlight_apply.hpp"
#include "ide/editor/macro_pane.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/keyword_table.hpp"

namespace drom::ide {
namespace {

constexpr char kTitle[] = "New Drom Macro";
constexpr char kNewFile[] = "New Macro File";

// The number of an answer that is a number, rounded half to even; nothing otherwise.
std::optional<double> numeric(const QString& answer) {
  bool ok = false;
  const double value = answer.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  // Under the default rounding mode "2.5" gives 2 and "3.5" gives 4, while "0.5" gives 0, which
  // the range test in ask_new_macro then turns down.
  return std::nearbyint(value);
}

QColor keyword_color(const KeywordTable& table, const char* word) {
  const int at = find_keyword(table, word);
  return at < 0 ? QColor(128, 0, 128) : color_from_value(table[at].color);
}

}  // namespace

std::optional<NewMacro> ask_new_macro(ShellCommands& shell) {
  auto& dialogs = shell.dialogs();
  NewMacro macro;
  const auto name = dialogs.input("Enter the name for the Drom macro.", kTitle, "");
  if (!name || name->isEmpty()) return std::nullopt;
  // Names are kept as Latin-1 bytes, and the dialog turns the skeleton built from them back with
  // fromLatin1.
  macro.name = name->toLatin1().toStdString();
  int count = 0;
  for (;;) {
    const auto answer = dialogs.input("Enter the number of arguments for the macro.", kTitle, "");
    if (!answer || answer->isEmpty()) return std::nullopt;
    const auto value = numeric(*answer);
    if (!value) {
      dialogs.message("The number of arguments must be numeric.", kTitle);
      continue;
    }
    // A definition has at least one argument, and no more than a 16-bit count holds.
    if (*value >= 1 && *value <= 32767) {
      count = static_cast<int>(*value);
      break;
    }
  }
  for (int k = 1; k <= count; ++k) {
    const auto argument = dialogs.input("Enter the name of argument " + QString::number(k), kTitle, "");
    if (!argument || argument->isEmpty()) return std::nullopt;
    macro.arguments.push_back(argument->toLatin1().toStdString());
  }
  return macro;
}

void create_macro(ShellCommands& shell, QWidget* parent) {
  const auto macro = ask_new_macro(shell);
  if (!macro) return;
  MacroCreateDialog dialog(shell, *macro, parent);
  dialog.exec();
}

MacroCreateDialog::MacroCreateDialog(ShellCommands& shell, const NewMacro& macro, QWidget* parent)
    : QDialog(parent), shell_(shell), files_(new QComboBox), text_(new QTextEdit) {
  setObjectName("frmMacroCreate");
  setWindowTitle("Create Drom Macro");
  resize(480, 340);
  files_->setObjectName("cmbFiles");
  text_->setObjectName("txtMacro");
  text_->setAcceptRichText(false);
  file_names_ = macro_files(macro_directory(shell_.state()));
  for (const QString& name : file_names_) files_->addItem(macro_file_title(name));
  files_->addItem(kNewFile);
  // The last entry has an index equal to file_names_.size(): with two library files, 0 and 1 are
  // files and 2 asks for a new one. It is the choice the dialog opens with.
  files_->setCurrentIndex(files_->count() - 1);

  const QFont font = editor_font(shell_.state());
  text_->setFont(font);
  text_->setCurrentFont(font);
  text_->setPlainText(QString::fromLatin1(macro_skeleton(macro.name, macro.arguments)));

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Add macro to file:"));
  top->addWidget(files_, 1);
  layout->addLayout(top);
  layout->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  auto* ok_button = new QPushButton("OK");
  ok_button->setObjectName("OK");
  auto* cancel_button = new QPushButton("Cancel");
  cancel_button->setObjectName("Cancel");
  buttons->addStretch();
  buttons->addWidget(ok_button);
  buttons->addWidget(cancel_button);
  layout->addLayout(buttons);
  connect(ok_button, &QPushButton::clicked, this, &MacroCreateDialog::ok);
  connect(cancel_button, &QPushButton::clicked, this, &MacroCreateDialog::cancel);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { shell_.show_help_keyword("Create Macro"); });
}

void MacroCreateDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (painted_) return;
  // Set whether or not colouring is on, so showing the dialog again never recolours text the user
  // has since edited or moves the caret.
  painted_ = true;
  if (shell_.state().settings.syntax) colour_skeleton();
}

void MacroCreateDialog::colour_skeleton() {
  const KeywordTable& keywords = shell_.state().options.keywords;
  const QString text = document_text(*text_->document());
  QTextCursor cursor(text_->document());
  const auto colour = [&](int from, int to, const QColor& color) {
    // A search that found nothing hands in -1, and an empty range has nothing to colour; both end
    // here. Merging the format below changes the foreground and leaves the font alone.
    if (from < 0 || to <= from) return;
    QTextCharFormat format;
    format.setForeground(color);
    cursor.setPosition(from);
    cursor.setPosition(std::min(to, static_cast<int>(text.size())), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
  };
  const int line_end = text.indexOf('\n');
  colour(0, 6, keyword_color(keywords, "$MACRO"));
  // The argument list: from the blank after the name to the end of the first line.
  colour(text.indexOf(' ', 7), line_end, QColor(0, 0, 255));
  const int mend = text.lastIndexOf("$MEND");
  if (mend >= 0) colour(mend, static_cast<int>(text.size()), keyword_color(keywords, "$MEND"));
  // The caret on the first empty body line, with the plain format for what is typed there.
  cursor.setPosition(std::max(0, line_end + 1));
  text_->setTextCursor(cursor);
  QTextCharFormat plain;
  plain.setForeground(QColor(0, 0, 0));
  // This has to follow setTextCursor, because placing the cursor takes over the character format
  // found at that spot.
  text_->setCurrentCharFormat(plain);
}

void MacroCreateDialog::ok() {
  const QString directory = macro_directory(shell_.state());
  QString file;
  const int index = files_->currentIndex();
  if (index < 0 || index >= file_names_.size()) {
    for (;;) {
      const auto answer =
          shell_.dialogs().input("Enter the new macro file name without a path or extension.", kTitle, "");
      if (!answer || answer->isEmpty()) return;  // the dialog stays open
      // Refusing dots, colons and both slashes keeps the name a single path component and leaves
      // ".mac" as its one extension: "math" becomes "math.mac". A refused name is asked for again
      // without a message.
      if (!answer->contains(QRegularExpression(R"([.\\:/])"))) {
        file = *answer + ".mac";
        break;
      }
    }
    // A name already there in another letter case is that file.
    for (const QString& existing : file_names_) {
      // Taking over the existing spelling makes the entry go to that file, also where the file
      // system tells letter cases apart.
      if (existing.compare(file, Qt::CaseInsensitive) == 0) file = existing;
    }
  } else {
    file = file_names_[index];
  }
  // The two parts are joined as they are, so macro_directory has to end with a separator.
  const QString path = directory + file;
  int error = 0;
  QString before;
  LineEnds ends;
  if (auto old = read_text_file(path, error)) {
    before = old->text;
    ends = std::move(old->ends);
  }
  QDir().mkpath(directory);
  const QString entry =
      QString::fromLatin1(macro_file_entry(document_text(*text_->document()).toLatin1().toStdString()));
  // The file is written as a whole, old text first, with the line ends read above passed along for
  // it. After a failure the dialog stays open with the user's text, so OK can be pressed again.
  if (const int failed = write_text_file(path, before + entry, ends); failed != 0) {
    shell_.dialogs().message("Unable to write the macro file " + path + ": " + save_error_text(failed, path),
                             app_title());
    return;
  }
  accept();
}

}  // namespace drom::ide
