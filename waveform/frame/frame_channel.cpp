// The commands other programs send on "Wavoria|frmMain": each is acknowledged when it
// arrives and queued; the queue runs from the event loop, one command at a time, and
// waits while a run, a question or another command is under way.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <filesystem>

#include "waveform/document/text_file.hpp"
#include "waveform/frame/frame_commands.hpp"
#include "waveform/frame/frame_window.hpp"

namespace drom::wavoria {

bool FrameWindow::ReceiveCommand(const QString& command) {
  pending_.push_back(command);
  QTimer::singleShot(0, this, [this] { RunQueue(); });
  return true;  // every command is taken, the unknown ones too
}

void FrameWindow::RunQueue() {
  if (pending_.empty()) return;
  if (Busy() || QApplication::activeModalWidget() != nullptr) {
    // Try again once the run or the question is over.
    QTimer::singleShot(100, this, [this] { RunQueue(); });
    return;
  }
  const QString command = pending_.front();
  pending_.pop_front();
  ++busy_;
  ExecuteCommand(command);
  --busy_;
  if (!pending_.empty()) QTimer::singleShot(0, this, [this] { RunQueue(); });
}

void FrameWindow::ExecuteCommand(const QString& text) {
  const FrameCommand command = parse_frame_command(text.toStdString());
  switch (command.kind) {
    case FrameCommand::Kind::Open: {
      if (command.rest.empty()) {
        NewDesign();
        return;
      }
      // The IDE names the test program "<design>.SI"; the file on disk may be "<design>.si".
      const auto found = wavedoc::FindFileAnyCase(command.rest);
      if (!found) return;
      OpenFile(*found);
      if (QMdiSubWindow* sub = mdi_->activeSubWindow()) sub->showMaximized();
      return;
    }
    case FrameCommand::Kind::Tile:
      Tile(tile_numbers(command.rest));
      return;
    case FrameCommand::Kind::Raise:
      RaiseFrame();
      return;
    case FrameCommand::Kind::Unknown:
      return;
  }
}

void FrameWindow::Tile(const std::array<double, 4>& n) {
  showNormal();
  const double dx = logicalDpiX() > 0 ? logicalDpiX() : 96;
  const double dy = logicalDpiY() > 0 ? logicalDpiY() : 96;
  const auto px = [](double twips, double dpi) { return static_cast<int>(twips * dpi / 1440.0 + 0.5); };
  // Top before Left, as the command gives them.
  move(px(n[1], dx), px(n[0], dy));
  resize(std::max(1, px(n[2], dx)), std::max(1, px(n[3], dy)));
  settings_.window = {static_cast<int>(n[1] + 0.5), static_cast<int>(n[0] + 0.5),
                      static_cast<int>(n[2] + 0.5), static_cast<int>(n[3] + 0.5)};
  if (isHidden()) show();
  RaiseFrame();
}

void FrameWindow::RaiseFrame() {
  raise();
  activateWindow();
}

}  // namespace drom::wavoria
