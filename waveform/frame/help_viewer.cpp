/*
 * Shows help pages in a single browser window that is created on first use and then reused.
 * ShowContents and ShowKeyword both go through show_page, which does nothing and returns false
 * when the contents page is absent.
 */
#include "waveform/frame/help_viewer.hpp"

#include <QTextBrowser>
#include <QUrl>
#include <filesystem>

#include "platform/qt/window_fit.hpp"
#include "platform/qt/window_front.hpp"

namespace drom::wavoria {

HelpViewer::HelpViewer(std::string help_dir, const QWidget& owner)
    : dir_(std::move(help_dir)), owner_(owner), index_(gui::HelpIndex::load(dir_)) {
  // Page names are simply appended to dir_, so it must end in a slash: "help" becomes "help/".
  if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
}

HelpViewer::~HelpViewer() = default;

bool HelpViewer::has_help() const {
  std::error_code error;
  // The error_code form returns false on a file system error instead of throwing.
  return std::filesystem::is_regular_file(dir_ + gui::kHelpContentsPage, error);
}

bool HelpViewer::show_page(const std::string& page) {
  if (!has_help()) return false;
  if (!browser_) {
    browser_ = std::make_unique<QTextBrowser>();
    browser_->setObjectName("helpWindow");
    browser_->setWindowTitle(QStringLiteral("Wavoria Help"));
    browser_->setSearchPaths({QString::fromStdString(dir_)});
    platform::qt::place_over(*browser_, owner_, QSize(640, 480));
    // Keeps an open help window from holding back lastWindowClosed, on which main quits.
    browser_->setAttribute(Qt::WA_QuitOnClose, false);
  }
  browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(dir_ + page)));
  // In front with the focus, also over the dialog whose F1 asked for it.
  platform::qt::show_in_front(*browser_);
  return true;
}

void HelpViewer::Close() {
  // Closing only hides the window; the browser object stays for the next show_page.
  if (browser_) browser_->close();
}

bool HelpViewer::ShowContents() { return show_page(gui::kHelpContentsPage); }

bool HelpViewer::ShowKeyword(const std::string& keyword) {
  return show_page(index_.page(keyword).value_or(gui::kHelpContentsPage));
}

}  // namespace drom::wavoria
