/*
 * A dialog that searches for ways to partition a design and fits the chosen one, using libraries
 * loaded for each call. The constructor registers two message receivers and puts their ids into
 * request_, which every library call is given; to_log and to_list turn the messages that arrive
 * into log text and list rows. find_solutions runs cstest, then cslist, then fits the first row.
 * Fitting writes the row's text to the solution file before cspld is called.
 */
#include "ide/build/chipsplit_window.hpp"

#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/atomic_output.hpp"
#include "platform/dynamic_library.hpp"
#include "platform/gui/run_record_fill.hpp"
#include "platform/qt/dialog_service.hpp"

namespace drom::ide {
namespace {

constexpr char kChipsplitTitle[] = "Chipsplit";

}  // namespace

ChipsplitWindow::ChipsplitWindow(const std::string& options, const std::string& design_base,
                                 const std::string& chipspl_dir, platform::qt::DialogService& dialogs,
                                 std::function<void()> help, QWidget* parent)
    : QDialog(parent),
      dialogs_(dialogs),
      help_(std::move(help)),
      design_base_(design_base),
      directory_(chipspl_dir),
      log_box_(new QPlainTextEdit),
      list_(new QListWidget),
      fit_(new QPushButton("Fit Selection")) {
  setObjectName("frmChipsplit");
  setWindowTitle(kChipsplitTitle);
  auto* test = new QPushButton("Find Solutions");
  test->setObjectName("Test");
  fit_->setObjectName("Fit");
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("Cancel");
  list_->setObjectName("cmbDevices");
  list_->setFont(QFont("Times New Roman"));
  log_box_->setObjectName("txtMsgBox");
  log_box_->setReadOnly(true);
  // The widgets made above have no parent yet; adding them to the dialog's layout makes the dialog
  // their owner.
  auto* grid = new QGridLayout(this);
  int column = 0;
  for (const char* heading : {"Power", "Cost", "Devices"}) {
    auto* label = new QLabel(heading);
    label->setObjectName("Label1");
    grid->addWidget(label, 0, column++);
  }
  grid->addWidget(list_, 1, 0, 1, 3);
  grid->addWidget(test, 0, 3);
  grid->addWidget(fit_, 1, 3, Qt::AlignTop);
  grid->addWidget(cancel, 2, 3, Qt::AlignTop);
  grid->addWidget(log_box_, 2, 0, 1, 3);
  resize(560, 420);
  connect(test, &QPushButton::clicked, this, [this] { find_solutions(); });
  connect(fit_, &QPushButton::clicked, this, [this] { fit_selection(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // itemClicked comes from the user's click alone, not from setCurrentRow, so choose() does not
  // set itself off again.
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { choose(list_->row(item)); });

  // Both receivers capture `this`, so they must be unregistered before the window is gone. They
  // are registered before the request is made because it takes their ids.
  log_id_ = platform::register_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t) {
    return to_log(message, wparam);
  });
  list_id_ = platform::register_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t) {
    return to_list(message, wparam);
  });
  request_ = make_partition_request(log_id_, list_id_, options, design_base_, directory_);
  // There is nothing to fit until a search has found solutions.
  fit_->setEnabled(false);
  installEventFilter(this);
  // A key press goes to the child that has the focus, so each child needs the filter for F1 to
  // work everywhere. This comes last because findChildren sees only the widgets already in the
  // dialog.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

ChipsplitWindow::~ChipsplitWindow() {
  platform::unregister_window(log_id_);
  platform::unregister_window(list_id_);
}

// wparam is the address of a zero-terminated Latin-1 text; zero means no text.
std::intptr_t ChipsplitWindow::to_log(std::uint32_t message, std::uintptr_t wparam) {
  // 101 to 106 carry status texts (or none) that the window does not show.
  if (message != platform::kListAddString || wparam == 0) return 0;
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(wparam));
  if (text.isEmpty()) return 0;
  // Each text is preceded by a line break, so "A" and "B" give "\r\nA\r\nB" and the log begins
  // with an empty line.
  log_ += "\r\n" + text;
  // The replacement works on a copy; log_ itself keeps its "\r\n".
  log_box_->setPlainText(QString(log_).replace("\r\n", "\n"));
  log_box_->moveCursor(QTextCursor::End);
  return 0;
}

std::intptr_t ChipsplitWindow::to_list(std::uint32_t message, std::uintptr_t wparam) {
  if (message != platform::kListAddString || wparam == 0) return 0;
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(wparam));
  if (text.isEmpty()) return 0;  // no last character to drop
  // The row must hold the solution without its final character, because fit_selection later builds
  // the solution file's line from the row's text.
  list_->addItem(text.left(text.size() - 1));
  return 0;
}

void ChipsplitWindow::clear() {
  list_->clear();
  log_.clear();
  log_box_->clear();
}

// Loads the library for `entry`, calls it with the shared request and returns its result. When the
// library or the entry is not found, it shows `failure` and returns nothing, so a caller can tell
// this from a result of 0.
std::optional<std::int32_t> ChipsplitWindow::call(const char* entry, const QString& failure) {
  std::string error;
  const std::string path = partition_library_path(directory_, entry);
  // proc points into this library, so the library must stay loaded until the call has returned.
  const std::unique_ptr<platform::DynamicLibrary> library = platform::DynamicLibrary::open(path, error);
  const auto proc = library ? library->entry<partition_entry>(entry) : nullptr;
  if (proc == nullptr) {
    dialogs_.message(failure, kChipsplitTitle);
    return std::nullopt;
  }
  const std::int32_t result = proc(&request_);
  log_box_->moveCursor(QTextCursor::End);
  return result;  // the library is freed here
}

void ChipsplitWindow::find_solutions() {
  clear();
  solutions_ = 0;
  // The search reads the design's documentation file, which the compiler writes.
  if (!QFile(QString::fromStdString(design_base_ + ".doc")).open(QIODevice::ReadOnly)) {
    dialogs_.message(
        "No documentation file was found. Recompile the design file and specify that expanded product terms "
        "file(doc) be created ",
        kChipsplitTitle);
    // Without the file there is nothing to search, so the dialog closes once the message has been
    // read.
    reject();
    return;
  }
  const std::string test_path = partition_library_path(directory_, "cstest");
  // A library that cannot be loaded counts as 0 solutions; the check below then ends the search
  // without calling cslist.
  solutions_ = call("cstest", QString::fromStdString("Unable to load " + test_path +
                                                     ".  Make sure the file cstest.so is in the " +
                                                     directory_ + " directory."))
                   .value_or(0);
  if (solutions_ <= 0) return;
  const std::string list_path = partition_library_path(directory_, "cslist");
  call("cslist",
       QString::fromStdString("Unable to load " + list_path + " Make sure the file cslist.so is in the " +
                              directory_ + " directory."));
  fit_->setEnabled(true);
  choose(0);  // the first solution is fitted at once
}

void ChipsplitWindow::choose(int row) {
  if (row < 0 || row >= list_->count()) return;  // an empty list has nothing to fit
  // fit_selection reads the list's current row, so the row is set first.
  list_->setCurrentRow(row);
  fit_selection();
}

void ChipsplitWindow::fit_selection() {
  const int row = list_->currentRow();
  // Fit stays enabled after a successful search, but a later search may have emptied the list; the
  // current row is then -1.
  if (row < 0 || row >= list_->count()) return;
  const std::string entry = list_->item(row)->text().toLatin1().toStdString();
  // cspld is not called unless the solution was written, so it never runs on the file of an
  // earlier choice.
  if (!platform::write_file_atomically(directory_ + kSolutionFile, solution_line(entry))) {
    dialogs_.message(QString::fromStdString("Unable to write " + directory_ + kSolutionFile + "."),
                     kChipsplitTitle);
    return;
  }
  // The library is given nothing but the request, so the options and the solution file's name go
  // in before the call.
  gui::put_text(request_.options, kFitOptions);
  gui::put_text(request_.file, directory_ + kSolutionFile);
  call("cspld", QString::fromStdString("Unable to load cspld.so.  Make sure the file cspld.so is in the " +
                                       directory_ + " directory."));
}

bool ChipsplitWindow::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested first because only then is the cast to QKeyEvent valid.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    if (help_) help_();
    // F1 ends here even when no help function was given; neither the child nor the dialog sees it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace drom::ide
