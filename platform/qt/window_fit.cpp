#include "platform/qt/window_fit.hpp"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>

namespace drom::platform::qt {

namespace {

// The width a line edit needs to show `text` whole: the text, the box's inner margins
// (two pixels a side, as the line edit keeps) and the style's frame.
int line_edit_width(const QLineEdit& edit, const QString& text) {
  const QMargins margins = edit.textMargins() + edit.contentsMargins();
  const int inner = edit.fontMetrics().horizontalAdvance(text) + 2 * 2 + margins.left() + margins.right() + 1;
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.lineWidth =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  option.rect = edit.rect();
  return edit.style()
      ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit.height()), &edit)
      .width();
}

// The window manager's frame around the top-level `window`, as its window knows it (the
// widget's own record of it is renewed only when the window moves or changes its size).
QMargins frame_margins(const QWidget& window) {
  if (const QWindow* handle = window.windowHandle(); handle != nullptr && handle->handle() != nullptr)
    return handle->frameMargins();
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

QRect available_area(const QWidget& window) {
  const QScreen* screen = window.screen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

QRect fit_inside(QRect frame, const QRect& available) {
  if (!available.isValid()) return frame;
  frame.setWidth(std::min(frame.width(), available.width()));
  frame.setHeight(std::min(frame.height(), available.height()));
  frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
  frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
  return frame;
}

QFont title_font() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  return font;
}

int title_width(const QString& title) {
  const QFontMetrics metrics(title_font());
  // An icon at the left and three buttons at the right, each a square of about a line and
  // a half with the padding around it and between them.
  return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

void place_over(QWidget& window, const QWidget& owner, QSize size) {
  const QMargins frame = frame_margins(owner);
  const QRect outer = owner.geometry().marginsAdded(frame);
  QRect wanted(QPoint(), size.grownBy(frame));
  wanted.moveCenter(outer.center());
  window.setGeometry(fit_inside(wanted, available_area(owner)).marginsRemoved(frame));
}

void fit_to_content(QWidget& window) {
  // The window's frame, as far as it is known, counts against the screen's area.
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
  const QRect available = available_area(window).marginsRemoved(frame);
  const int widest = available.isValid() ? available.width() * 9 / 10 : QWIDGETSIZE_MAX;
  for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) tabs->setUsesScrollButtons(false);
  if (qobject_cast<QMessageBox*>(&window) != nullptr) {
    // A message box sets its own fixed size from its layout's least size as it is shown
    // (after this), leaving room for a title only in its own font: its button row, which
    // spans the box, is made at least as wide as the title needs.
    if (auto* buttons = window.findChild<QDialogButtonBox*>();
        buttons != nullptr && window.layout() != nullptr) {
      const QMargins margins = window.layout()->contentsMargins();
      const int needed =
          std::min(title_width(window.windowTitle()), widest) - margins.left() - margins.right();
      if (needed > buttons->minimumWidth()) buttons->setMinimumWidth(needed);
    }
  }
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    // The boxes of spin boxes and combo boxes are sized by their owners.
    if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) ||
        qobject_cast<QComboBox*>(edit->parentWidget()))
      continue;
    if (edit->text().isEmpty()) continue;
    const int needed = std::min(line_edit_width(*edit, edit->text()), widest);
    if (needed > edit->minimumWidth()) edit->setMinimumWidth(needed);
  }
  if (window.layout() != nullptr) window.layout()->activate();
  QSize size = window.size().expandedTo(window.sizeHint()).expandedTo(window.minimumSizeHint());
  size.setWidth(std::max(size.width(), std::min(title_width(window.windowTitle()), widest)));
  if (!window.testAttribute(Qt::WA_Moved)) {
    // Not placed yet: where it lies now is no place (the screen's corner before it was
    // first shown). It opens over the middle of its owner, which takes its final size (a
    // message box sets its own as it is shown, after this): only its size is set here, a
    // move would count as a place of its own and keep it in the corner.
    if (available.isValid()) size = size.boundedTo(available.size());
    if (size != inner.size()) window.resize(size);
    return;
  }
  QRect placed(QPoint(), size);
  placed.moveCenter(inner.center());
  placed = fit_inside(placed, available);
  if (placed != inner) window.setGeometry(placed);
}

void place_over_owner(QWidget& dialog) {
  const QWidget* owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
  if (owner == nullptr || !owner->isVisible() || owner->isMinimized()) return;
  place_over(dialog, *owner, dialog.size());
  // Its place over the owner is not one the program chose: shown again, it opens over the
  // owner again.
  dialog.setAttribute(Qt::WA_Moved, false);
}

bool DialogFitter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && dialog->isWindow()) {
      // Shown, before its own show handling: its size, and whether it has a place yet.
      if (!dialog->testAttribute(Qt::WA_Moved)) unplaced_.emplace_back(dialog);
      fit_to_content(*dialog);
    } else if (watched->isWindowType()) {
      // The window of a dialog is about to appear, at the dialog's final size.
      const auto* handle = static_cast<const QWindow*>(watched);
      for (auto it = unplaced_.begin(); it != unplaced_.end();) {
        if (it->isNull()) {
          it = unplaced_.erase(it);
        } else if ((*it)->windowHandle() == handle) {
          QPointer<QWidget> dialog = *it;
          unplaced_.erase(it);
          place_over_owner(*dialog);
          break;
        } else {
          ++it;
        }
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace drom::platform::qt
