/*
 * Holds the open waveform documents and text editors as MDI children and keeps the menus, status
 * bar, settings and recent files in step with them. A document enters through AddDocument and
 * AddChild, which file it in children_ under its ID, and leaves through WindowClosed. The active
 * sub-window is looked up in children_ to choose the menu bar that menu_stack_ shows. Load has to
 * follow the constructor, since it fills settings_ and starts the timer; closeEvent saves those
 * settings once the children are gone.
 */
#include "waveform/frame/frame_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <filesystem>

#include "platform/gui/mdi_windows.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/document/sim_reader.hpp"
#include "waveform/frame/about_box.hpp"
#include "waveform/frame/frame_commands.hpp"

namespace drom::wavoria {

namespace fs = std::filesystem;
using platform::qt::Answer;
using platform::qt::Buttons;

FrameWindow::FrameWindow(WavePaths paths, platform::qt::DialogService& dialogs)
    : paths_(std::move(paths)),
      dialogs_(dialogs),
      runs_(dialogs, wave_title()),
      help_(paths_.help_dir, *this),
      printer_(QPrinter::HighResolution) {
  setObjectName("frmMain");
  setWindowTitle(wave_title());
  // Without a printer of the system the program prints to PDF files.
  printer_.setResolution(300);
  if (printer_.outputFormat() == QPrinter::PdfFormat || printer_.printerName().isEmpty()) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(QDir::home().filePath(QStringLiteral("wavoria.pdf")));
  }
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName("mdiArea");
  setCentralWidget(mdi_);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { ChildActivated(sub); });
  // The stack takes the place of the main window's single menu bar: page one is the frame's own
  // bar, and AddChild adds a page per child.
  menu_stack_ = new QStackedWidget(this);
  frame_menus_ = new QMenuBar(menu_stack_);
  menu_stack_->addWidget(frame_menus_);
  setMenuWidget(menu_stack_);
  BuildMenus();
  BuildToolbars();
  status_ = new QLabel(this);
  status_->setObjectName("Status");
  statusBar()->addWidget(status_, 1);
  timer_ = new QTimer(this);
  timer_->setObjectName("tmrToolbar");
  // The timer is only set up here; Load starts it once the settings are in place.
  timer_->setInterval(500);
  connect(timer_, &QTimer::timeout, this, [this] { TimerTick(); });
  if (!run_dialog_) run_dialog_ = [](QDialog& dialog) { dialog.exec(); };
  dialogs_.set_parent(this);
  // Every dialog of the program is sized to its content and its title as it is shown.
  qApp->installEventFilter(&dialog_fitter_);
}

FrameWindow::~FrameWindow() {
  // Nothing of the frame answers the signals its widgets send while they go; the children
  // go before the services they call.
  mdi_->disconnect(this);
  timer_->stop();
  // The widgets would otherwise be destroyed by the base class, after members such as printer_,
  // help_ and runs_ are already gone.
  for (auto& [id, child] : children_) delete child.sub;
  children_.clear();
}

void FrameWindow::Load(const std::vector<std::string>& command_line) {
  const std::string failed = load_wave_settings(settings_, waveview::SignalColors(), paths_);
  if (!failed.empty()) dialogs_.message(QString::fromStdString(failed), wave_title());
  // Needs the settings just loaded, as it places the frame from settings_.window.
  ApplyWindowTwips();
  // Every start shows the grid.
  settings_.view.Grid = true;
  doc_count_ = 0;
  // The list is newest first, so an empty first entry means there is nothing to show.
  if (!settings_.recent.files[0].empty()) ShowMRU();
  timer_->start();
  const std::string file = command_line_file(command_line);
  if (!file.empty()) {
    OpenFile(file);
    // OpenFile may leave no child behind, hence the test for an active sub-window.
    if (QMdiSubWindow* sub = mdi_->activeSubWindow()) sub->showMaximized();
  }
}

namespace {

// A twip is 1/1440 inch and adding 0.5 rounds to the nearest pixel: at 96 dpi 2880 twips give 192
// px, and 100 twips give 6.67, so 7 px. Going back, 7 px become 105 twips, so a size that is no
// multiple of 15 twips shifts slightly.
int twips_to_px(double twips, double dpi) { return static_cast<int>(twips * dpi / 1440.0 + 0.5); }
int px_to_twips(int px, double dpi) { return static_cast<int>(px * 1440.0 / dpi + 0.5); }

}  // namespace

void FrameWindow::ApplyWindowTwips() {
  // 96 dpi stands in when the screen reports none; CurrentWindowTwips does the same, where a zero
  // would be a divisor.
  const double dx = logicalDpiX() > 0 ? logicalDpiX() : 96;
  const double dy = logicalDpiY() > 0 ? logicalDpiY() : 96;
  const WindowTwips& w = settings_.window;
  move(twips_to_px(w.left, dx), twips_to_px(w.top, dy));
  // A stored width or height of 0 still asks for one pixel.
  resize(std::max(1, twips_to_px(w.width, dx)), std::max(1, twips_to_px(w.height, dy)));
}

WindowTwips FrameWindow::CurrentWindowTwips() const {
  const double dx = logicalDpiX() > 0 ? logicalDpiX() : 96;
  const double dy = logicalDpiY() > 0 ? logicalDpiY() : 96;
  return {px_to_twips(x(), dx), px_to_twips(y(), dy), px_to_twips(width(), dx), px_to_twips(height(), dy)};
}

void FrameWindow::closeEvent(QCloseEvent* event) {
  // A run or a modal question still uses the frame, so closing is refused until it ends.
  if (Busy()) {
    event->ignore();
    return;
  }
  mdi_->closeAllSubWindows();
  // Children leave the map through WindowClosed, so whatever remains is still open. Those that did
  // close stay closed although the frame remains.
  if (!children_.empty()) {  // a child refused
    event->ignore();
    return;
  }
  // A minimized or maximized frame has no geometry worth restoring, so settings_.window keeps its
  // earlier values and the save is told so. A failed save is reported but does not stop the exit.
  const bool normal = !isMinimized() && !isMaximized();
  if (normal) settings_.window = CurrentWindowTwips();
  const std::string failed = save_wave_settings(settings_, waveview::SignalColors(), normal);
  if (!failed.empty()) dialogs_.message(QString::fromStdString(failed), wave_title());
  timer_->stop();
  // Exit ends the program whatever windows are open.
  help_.Close();
  event->accept();
}

void FrameWindow::resizeEvent(QResizeEvent* event) {
  // The base class lays out the MDI area first, so SizePanes works with the new size. The cast
  // gives null for an editor, which is left alone.
  QMainWindow::resizeEvent(event);
  if (QMdiSubWindow* sub = mdi_->activeSubWindow(); sub != nullptr && sub->isMaximized()) {
    if (auto* doc = qobject_cast<waveview::DocumentWindow*>(sub->widget())) doc->SizePanes();
  }
}

// ---- children

void FrameWindow::AddChild(QWidget* widget, Child child) {
  child.sub = mdi_->addSubWindow(widget);
  child.sub->setAttribute(Qt::WA_DeleteOnClose);
  // The child's menus with the frame's Window menu before its Help menu.
  QAction* help = nullptr;
  // Without a Help menu the pointer stays null and insertMenu appends the Window menu at the end.
  for (QAction* a : child.menus->actions())
    if (a->menu() != nullptr && a->menu()->title() == QStringLiteral("&Help")) help = a;
  child.menus->insertMenu(help, WindowMenu(child.menus));
  // The child's menu bar shows in the frame while the child is active.
  child.menus->setParent(menu_stack_);
  menu_stack_->addWidget(child.menus);
  const int id = doc_count_;
  // The child must be in the map before it is activated, or ChildActivated would not find it and
  // would show the frame's menus.
  children_[id] = child;
  connect(widget, &QWidget::windowTitleChanged, child.sub, &QMdiSubWindow::setWindowTitle);
  // A child opens over three quarters of the client area, inside it: a document window has
  // no size of its own before its panes are laid out, and would open as a bare title bar.
  gui::place_new_window(*mdi_, *child.sub);
  widget->show();
  child.sub->show();
  mdi_->setActiveSubWindow(child.sub);
  // Called directly as well, so the right menu bar shows even if activation sends no signal.
  ChildActivated(child.sub);
}

waveview::DocumentWindow* FrameWindow::AddDocument(std::unique_ptr<wavedoc::Document> doc,
                                                   const QString& caption,
                                                   std::shared_ptr<wavedoc::cSignals> design) {
  // AddChild reads the same counter for its map key, so doc_count_ must not change in between:
  // WindowClosed finds the child by this ID.
  doc->ID = doc_count_;
  auto* window = new waveview::DocumentWindow(std::move(doc), *this, dialogs_);
  window->setObjectName("frmDocument");
  // The sub-window owns the document window and deletes it, so it must not also delete itself on
  // close.
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  if (!caption.isEmpty()) window->setWindowTitle(caption);
  Child child;
  child.document = window;
  child.menus = window->menu_bar();
  child.design = std::move(design);
  AddChild(window, child);
  window->SizePanes();
  window->RedrawScreen(true);
  // Gives the new window's File menu the recent files the frame already lists.
  SetMRU();
  return window;
}

// The reference stays good only while the child holds its list. Windows without one share
// no_design_, which is emptied on each such call so that nothing added by an earlier caller shows
// up.
wavedoc::cSignals& FrameWindow::DesignSignals(const waveview::DocumentWindow& window) {
  for (const auto& [id, child] : children_)
    if (child.document == &window && child.design) return *child.design;
  no_design_.Clear();
  return no_design_;
}

void FrameWindow::WindowClosed(int id) {
  const auto it = children_.find(id);
  if (it == children_.end()) return;
  // Copied because erase destroys the map's entry while its pointers are still needed below. An
  // unknown ID, or a second call for the same one, has already returned.
  Child child = it->second;
  children_.erase(it);
  menu_stack_->removeWidget(child.menus);
  // Taking a page off the stack does not delete it, so the menu bar is released here, later from
  // the event loop because one of its actions may have started the close.
  child.menus->deleteLater();
  QMdiSubWindow* sub = child.sub;
  // With the sub-window as context, the call is dropped if WA_DeleteOnClose has destroyed it
  // first.
  QTimer::singleShot(0, sub, [sub] { sub->deleteLater(); });
  if (children_.empty()) ShowFrameMenu();
}

void FrameWindow::ShowFrameMenu() { menu_stack_->setCurrentWidget(frame_menus_); }

// A null sub-window, sent when none is active, matches no child and brings back the frame's own
// menus.
void FrameWindow::ChildActivated(QMdiSubWindow* sub) {
  for (const auto& [id, child] : children_) {
    if (child.sub == sub) {
      menu_stack_->setCurrentWidget(child.menus);
      return;
    }
  }
  ShowFrameMenu();
}

QMenuBar* FrameWindow::active_menu_bar() const {
  return qobject_cast<QMenuBar*>(menu_stack_->currentWidget());
}

// Null when no child is active and also when the active one is an editor; ActiveEditor mirrors
// this.
waveview::DocumentWindow* FrameWindow::ActiveDocument() const {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  for (const auto& [id, child] : children_)
    if (child.sub == sub) return child.document;
  return nullptr;
}

EditorWindow* FrameWindow::ActiveEditor() const {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  for (const auto& [id, child] : children_)
    if (child.sub == sub) return child.editor;
  return nullptr;
}

std::vector<waveview::DocumentWindow*> FrameWindow::Documents() const {
  std::vector<waveview::DocumentWindow*> out;
  // The map is ordered by key, so the documents come out in ascending ID.
  for (const auto& [id, child] : children_)
    if (child.document != nullptr) out.push_back(child.document);
  return out;
}

std::vector<EditorWindow*> FrameWindow::Editors() const {
  std::vector<EditorWindow*> out;
  for (const auto& [id, child] : children_)
    if (child.editor != nullptr) out.push_back(child.editor);
  return out;
}

void FrameWindow::ActivateDocument(waveview::DocumentWindow& window) {
  for (const auto& [id, child] : children_) {
    if (child.document == &window) {
      mdi_->setActiveSubWindow(child.sub);
      ChildActivated(child.sub);
    }
  }
}

waveview::DocumentWindow* FrameWindow::DocumentShowing(const QString& caption) {
  for (waveview::DocumentWindow* doc : Documents())
    if (doc->windowTitle() == caption) return doc;
  return nullptr;
}

// ---- status bar, toolbars' visibility

std::string FrameWindow::StatusText() const { return status_->text().toStdString(); }
void FrameWindow::SetStatusText(const std::string& text) {
  status_->setText(QString::fromStdString(text));
  // Paints at once, so the text appears even if the caller then keeps the event loop waiting.
  status_->repaint();
}
// isHidden tells whether the bar itself was switched off; isVisible would also be false while the
// frame is not shown.
bool FrameWindow::ToolbarVisible() const { return !toolbar_->isHidden(); }
void FrameWindow::SetToolbarVisible(bool visible) { toolbar_->setVisible(visible); }
bool FrameWindow::StatusBarVisible() const { return !statusBar()->isHidden(); }
void FrameWindow::SetStatusBarVisible(bool visible) { statusBar()->setVisible(visible); }

void FrameWindow::EnableToolbarButton(const std::string& key, bool enabled) {
  if (QAction* b = button(QString::fromStdString(key))) b->setEnabled(enabled);
}
void FrameWindow::EnableEditSave(bool enabled) {
  if (QAction* b = edit_button(QStringLiteral("Save"))) b->setEnabled(enabled);
}

std::string FrameWindow::RecentFile(int position) const {
  if (position < 0 || position > 4) return {};
  return settings_.recent.files[static_cast<std::size_t>(position)];
}

// ---- help and About

bool FrameWindow::HelpContents() { return help_.ShowContents(); }
void FrameWindow::HelpKeyword(const std::string& keyword) { help_.ShowKeyword(keyword); }

void FrameWindow::ShowAbout() {
  AboutBox about(dialogs_, this);
  // Makes Busy() true while the dialog is open, so closeEvent refuses. A counter lets such spans
  // nest.
  ++busy_;
  run_dialog_(about);
  --busy_;
}

// ---- recently used files

void FrameWindow::AddMRU(const std::string& path) {
  // ShowMRU has to run before SetMRU, which copies from the frame's entries and not from the
  // settings. With "a" listed, adding "b" gives "b", "a"; adding "b" again changes nothing.
  if (settings_.recent.add(path) && !settings_.recent.files[0].empty()) ShowMRU();
  SetMRU();
}

// The frame's File menu entries of the recently used files, with their separator.
void FrameWindow::ShowMRU() {
  for (int j = 0; j < 4; ++j) {
    const std::string& file = settings_.recent.files[static_cast<std::size_t>(j)];
    if (file.empty()) continue;
    mru_[static_cast<std::size_t>(j)]->setText(QString::fromStdString(file));
    mru_[static_cast<std::size_t>(j)]->setVisible(true);
  }
  mru_bar_->setVisible(true);
}

void FrameWindow::SetMRU() {
  for (waveview::DocumentWindow* doc : Documents()) {
    for (int j = 0; j < 4; ++j) {
      // Empty slots are passed over, so their entries keep the state they have.
      if (settings_.recent.files[static_cast<std::size_t>(j)].empty()) continue;
      QAction* entry = doc->action(QStringLiteral("mnuFileMRU%1").arg(j));
      if (entry == nullptr) continue;
      entry->setText(mru_[static_cast<std::size_t>(j)]->text());
      entry->setVisible(mru_[static_cast<std::size_t>(j)]->isVisible());
    }
  }
}

}  // namespace drom::wavoria
