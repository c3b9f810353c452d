/*
 * Turns window messages into operations on a list widget, and the user's picks into calls of the
 * explain callback. The constructor registers receive() under an id, through which senders add,
 * count, clear and select lines. Clicks, F1 and row changes by key end in explain_selected().
 */
#include "platform/gui/message_list.hpp"

#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QListWidget>

#include "platform/gui/message_code.hpp"

namespace drom::gui {

MessageList::MessageList(QListWidget& list, Explain explain) : list_(list), explain_(std::move(explain)) {
  id_ = platform::register_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    return receive(message, wparam, lparam);
  });
  reset_font({}, false, false);
  // Key presses arrive at the list itself but mouse presses at its viewport, so the filter sits on
  // both.
  list_.installEventFilter(this);
  list_.viewport()->installEventFilter(this);
  connect(&list_, &QListWidget::itemClicked, this, [this] { explain_selected(); });
  connect(&list_, &QListWidget::currentRowChanged, this, [this] {
    // A mouse press can change the row before itemClicked comes; without this test one click would
    // explain the line twice.
    if (from_sender_ || !by_keyboard_) return;
    by_keyboard_ = false;
    explain_selected();
  });
}

// The registered handler captures this, so it must not outlive the object.
MessageList::~MessageList() { platform::unregister_window(id_); }

namespace {

// The font of the list for a face: the face itself when it has a fixed pitch, else the
// system's fixed-pitch face; the size is the list's.
QFont fixed_pitch_font(const QFont& current, const QString& face, bool bold, bool italic) {
  QFont f = current;
  f.setFamily(face);
  f.setStyleHint(QFont::TypeWriter);
  // QFontInfo describes the font actually matched, so a face that is not installed and gets a
  // proportional substitute falls back too.
  if (face.isEmpty() || !QFontInfo(f).fixedPitch()) {
    f.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  }
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

}  // namespace

void MessageList::reset_font(const QString& face, bool bold, bool italic) {
  list_.setFont(fixed_pitch_font(list_.font(), face, bold, italic));
}

void MessageList::explain_selected() {
  QListWidgetItem* item = list_.currentItem();
  if (item == nullptr || !item->isSelected() || !explain_) return;
  const auto code = numbered_message_code(item->text().toLatin1().toStdString());
  if (code) explain_(QString::fromLatin1(code->c_str()));
}

std::intptr_t MessageList::receive(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  switch (message) {
    case platform::kListAddString: {
      const char* text = reinterpret_cast<const char*>(lparam);
      list_.addItem(QString::fromLatin1(text == nullptr ? "" : text));
      return list_.count() - 1;
    }
    case platform::kListResetContent:
      list_.clear();
      return 0;
    case platform::kListGetCount:
      return list_.count();
    case platform::kListSetCurSel: {
      // currentRowChanged fires inside setCurrentRow, so the flag is needed just around that call.
      from_sender_ = true;
      list_.setCurrentRow(static_cast<int>(wparam));
      from_sender_ = false;
      // A row outside the list, such as -1, leaves no current item to scroll to.
      if (QListWidgetItem* item = list_.currentItem()) list_.scrollToItem(item);
      return 0;
    }
    default:
      return 0;
  }
}

bool MessageList::eventFilter(QObject* watched, QEvent* event) {
  // Forgets an earlier key that moved no row, which would otherwise make this press count as a
  // keyboard move.
  if (event->type() == QEvent::MouseButtonPress) by_keyboard_ = false;
  if (watched == &list_ && event->type() == QEvent::KeyPress) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
      explain_selected();
      return true;
    }
    by_keyboard_ = true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace drom::gui
