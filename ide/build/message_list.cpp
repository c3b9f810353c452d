/*
 * Lets senders that know only a window id fill, clear, count and select the rows of a list widget,
 * and explains the message code of the row the user picks. Messages arrive in receive(), while
 * clicks, F1 and keyboard moves end in explain_selected(). The flags from_sender_ and by_keyboard_
 * tell the causes of a row change apart.
 */
#include "ide/build/message_list.hpp"

#include <QKeyEvent>
#include <QListWidget>

#include "ide/build/message_code.hpp"

namespace drom::ide {

MessageList::MessageList(QListWidget& list, Explain explain) : list_(list), explain_(std::move(explain)) {
  id_ = platform::register_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    return receive(message, wparam, lparam);
  });
  list_.installEventFilter(this);
  // Mouse presses go to the viewport and keys to the list itself, so the filter has to sit on
  // both.
  list_.viewport()->installEventFilter(this);
  connect(&list_, &QListWidget::itemClicked, this, [this] { explain_selected(); });
  connect(&list_, &QListWidget::currentRowChanged, this, [this] {
    // A click also changes the row but is explained through itemClicked; without this test it
    // would be explained twice.
    if (from_sender_ || !by_keyboard_) return;
    by_keyboard_ = false;
    explain_selected();
  });
}

MessageList::~MessageList() { platform::unregister_window(id_); }

void MessageList::reset_font(const FontSetting& font) {
  QFont f = list_.font();
  f.setFamily(QString::fromStdString(font.name));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  list_.setFont(f);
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
      // setCurrentRow emits currentRowChanged before it returns, so the flag must be up around the
      // call to keep a sender's selection from being explained.
      from_sender_ = true;
      list_.setCurrentRow(static_cast<int>(wparam));
      from_sender_ = false;
      if (QListWidgetItem* item = list_.currentItem()) list_.scrollToItem(item);
      return 0;
    }
    default:
      return 0;
  }
}

bool MessageList::eventFilter(QObject* watched, QEvent* event) {
  // A key that moved no row, such as Up on the first one, leaves the flag set; the press clears it
  // before the click changes the row.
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

}  // namespace drom::ide
