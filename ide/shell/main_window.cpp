#include "ide/shell/main_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>

#include "ide/editor/editor_window.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/help_browser.hpp"
#include "ide/shell/project_window.hpp"
#include "ide/shell/small_dialogs.hpp"
#include "ide/shell/window_arrangement.hpp"
#include "platform/gui/mdi_windows.hpp"
#include "platform/qt/window_fit.hpp"
#include "platform/qt/window_front.hpp"

namespace drom::ide {

MainWindow::MainWindow(IdeState& state, platform::qt::DialogService& dialogs)
    : state_(state),
      dialogs_(dialogs),
      printer_(QPrinter::HighResolution),
      mdi_(new QMdiArea(this)),
      toolbar_(new QToolBar("Toolbar", this)) {
  setObjectName("frmMain");
  setWindowTitle(app_title());
  setCentralWidget(mdi_);
  addToolBar(toolbar_);
  toolbar_->setObjectName("tbToolBar");
  for (auto& panel : panels_) {
    panel = new QLabel(this);
    statusBar()->addWidget(panel, panel == panels_[0] ? 1 : 0);
  }
  for (std::size_t i = 0; i < key_panels_.size(); ++i) {
    key_panels_[i] = new QLabel(this);
    key_panels_[i]->setObjectName(std::array{"sbrIns", "sbrCaps", "sbrNum", "sbrScrl"}[i]);
    statusBar()->addPermanentWidget(key_panels_[i]);
  }
  update_keyboard_panels();
  printer_.setOutputFormat(QPrinter::PdfFormat);
  dialogs_.set_parent(this);
  help_index_ = gui::HelpIndex::load(state_.layout.program_dir + "help/");
  build_menus();
  build_toolbar();
  connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindow::show_menus_of);
  // The MDI area takes its size after the frame's own resize at the first show: the
  // arrangement is made again when it does, so the message window lies inside it.
  mdi_->viewport()->installEventFilter(this);
  // Every dialog of the program is sized to its content as it is shown.
  qApp->installEventFilter(&dialog_fitter_);
}

MainWindow::~MainWindow() {
  dialogs_.set_parent(nullptr);
  // The editor windows go with the MDI area; none reports its end to a frame that ends.
  for (EditorWindow* window : documents_) window->disconnect(this);
  documents_.clear();
  delete help_;
}

void MainWindow::load(const FontDefaults& fonts) {
  if (state_.layout.utility_dir.empty()) {
    action("mnuImport")->setEnabled(false);
    action("mnuVhdl")->setEnabled(false);
  }
  action("mnuCloseProject")->setEnabled(false);
  load_settings(state_.settings, state_.layout, fonts, dialogs_);
  apply_place(state_.settings.main_window);
  update_recent_menus();
  bool invalid = false;
  state_.options = load_option_file(state_.layout.program_dir, invalid);
  if (invalid) dialogs_.message("Invalid file DROMSTUDIO.CFG. Loaded default values.", app_title());

  create_message_window();
}

double MainWindow::twips_per_pixel_x() const { return kTwipsPerInch / std::max(1.0, logicalDpiX() * 1.0); }
double MainWindow::twips_per_pixel_y() const { return kTwipsPerInch / std::max(1.0, logicalDpiY() * 1.0); }

void MainWindow::apply_place(const MainWindowPlace& place) {
  const double px = twips_per_pixel_x();
  const double py = twips_per_pixel_y();
  move(static_cast<int>(place.left / px), static_cast<int>(place.top / py));
  resize(static_cast<int>(place.width / px), static_cast<int>(place.height / py));
}

// The place is kept as apply_place takes it: the position of the frame (what move sets)
// and the size inside it (what resize sets). A size measured with the frame would grow the
// window by its frame at every start.
MainWindowPlace MainWindow::place() const {
  const double px = twips_per_pixel_x();
  const double py = twips_per_pixel_y();
  return {static_cast<int>(std::lround(x() * px)), static_cast<int>(std::lround(y() * py)),
          static_cast<int>(std::lround(width() * px)), static_cast<int>(std::lround(height() * py)),
          isMinimized() || isMaximized()};
}

QList<EditorWindow*> MainWindow::documents() const { return documents_; }

void MainWindow::document_closed(EditorWindow* window) {
  documents_.removeOne(window);
  if (documents_.isEmpty()) {
    state_.design_base.clear();
    // No editor is left to show a position or a typing mode.
    set_status_text(2, QString());
    update_keyboard_panels();
  }
}

QAction* MainWindow::action(const QString& name) const {
  for (QMenu* menu : frame_menus_) {
    if (auto* found = menu->findChild<QAction*>(name)) return found;
  }
  return findChild<QAction*>(name);
}

void MainWindow::save_settings() {
  state_.settings.main_window = place();
  ide::save_settings(state_.settings, dialogs_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Every editor window asks about its changes before any closes: a Cancel (or a save
  // that failed) stops the exit with every window still open.
  const QList<EditorWindow*> windows = documents();
  for (EditorWindow* window : windows) {
    if (!window->ask_to_close()) {
      event->ignore();
      return;
    }
  }
  for (EditorWindow* window : windows) window->close_unasked();
  save_settings();
  if (!save_option_file(state_.layout.program_dir, state_.options)) {
    dialogs_.message("Unable to write the option file DROMSTUDIO.CFG.", app_title());
  }
  // Only tools this IDE started, and that still run, are asked to end.
  for (UtilityEntry& tool : state_.settings.standard_utilities) {
    if (tool.process_id != 0) children_.request_close(tool.process_id);
    tool.process_id = 0;
  }
  if (help_ != nullptr) help_->close();
  unloaded_ = true;
  event->accept();
}

void MainWindow::file_exit() {
  save_settings();
  close();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (state_.settings.auto_arrange && message_window_ != nullptr) auto_arrange_windows();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mdi_->viewport() && event->type() == QEvent::Resize && state_.settings.auto_arrange &&
      message_window_ != nullptr)
    auto_arrange_windows();
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::arrange(int code) { gui::arrange_windows(*mdi_, code); }

void MainWindow::add_window_list(QMenu& menu) { gui::add_window_list(menu, *mdi_); }

void MainWindow::auto_arrange_windows() {
  if (isMinimized() || message_window_ == nullptr) return;
  const double px = twips_per_pixel_x();
  const double py = twips_per_pixel_y();
  ArrangementInput in{width() * px, height() * py,    mdi_->viewport()->height() * py, px,
                      py,           is_project_open()};
  const Arrangement a = auto_arrange(in);
  auto to_pixels = [&](const TwipsRect& r) {
    return QRect(static_cast<int>(r.left / px), static_cast<int>(r.top / py), static_cast<int>(r.width / px),
                 static_cast<int>(r.height / py));
  };
  message_window_->setGeometry(to_pixels(a.message));
  if (project_window_ != nullptr && a.project) project_window_->setGeometry(to_pixels(*a.project));
  for (EditorWindow* window : documents_) {
    if (!window->isMinimized() && !window->isMaximized()) window->setGeometry(to_pixels(a.editor));
  }
}

void MainWindow::set_status_text(int panel, const QString& text) {
  if (panel >= 1 && panel <= 2) panels_[panel - 1]->setText(text);
}

QString MainWindow::status_text(int panel) const {
  return panel >= 1 && panel <= 2 ? panels_[panel - 1]->text() : QString();
}

void MainWindow::update_keyboard_panels() {
  const LockStates locks = lock_reader_ ? lock_reader_() : LockStates{};
  KeyboardState state{std::nullopt, locks.caps, locks.num, locks.scroll};
  if (auto* editor = dynamic_cast<EditorWindow*>(mdi_->currentSubWindow()))
    state.overwrite = editor->text_control().overwriteMode();
  const auto panels = keyboard_panels(state);
  for (std::size_t i = 0; i < panels.size(); ++i) {
    QLabel& label = *key_panels_[i];
    label.setText(QString::fromStdString(panels[i].text));
    label.setEnabled(panels[i].lit);  // a dim panel is drawn as a disabled label
    label.setToolTip(QString::fromStdString(panels[i].tip));
  }
}

void MainWindow::update_position_panel() {
  if (auto* editor = dynamic_cast<EditorWindow*>(mdi_->currentSubWindow())) {
    editor->show_position(true);
  } else {
    set_status_text(2, QString());
  }
}

void MainWindow::set_toolbar_visible(bool visible) { toolbar_->setVisible(visible); }

void MainWindow::set_status_bar_visible(bool visible) { statusBar()->setVisible(visible); }

bool MainWindow::is_project_open() const { return action("mnuCloseProject")->isEnabled(); }

void MainWindow::display() {
  ++display_count_;
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void MainWindow::printer_setup() { dialogs_.printer_setup(printer_); }

void MainWindow::close_active() {
  QMdiSubWindow* active = mdi_->activeSubWindow();
  if (active == nullptr) return;
  if (active->objectName() == "frmDocument" || active->objectName() == "frmProject") active->close();
}

void MainWindow::about() {
  AboutBox box(this);
  box.exec();
}

void MainWindow::show_help_page(const QString& page) {
  if (help_ == nullptr) {
    help_ = new HelpBrowser(help_index_, QString::fromStdString(state_.layout.program_dir + "help"));
    help_->setWindowTitle(app_title() + " Help");
    // 640 by 480 pixels over the middle of the main window, whole on the screen.
    platform::qt::place_over(*help_, *this, QSize(640, 480));
    // It closes with the frame and never keeps the program running on its own.
    help_->setAttribute(Qt::WA_QuitOnClose, false);
  }
  help_->setSource(QUrl(page));
  // In front with the focus, also over the dialog whose F1 asked for it.
  platform::qt::show_in_front(*help_);
}

void MainWindow::help_contents() { show_help_page(gui::kHelpContentsPage); }
void MainWindow::help_search() { show_help_page(gui::kHelpSearchPage); }

void MainWindow::show_help_keyword(const QString& keyword) {
  const auto page = help_index_.page(keyword.toStdString());
  show_help_page(page ? QString::fromStdString(*page) : QString(gui::kHelpSearchPage));
}

}  // namespace drom::ide
