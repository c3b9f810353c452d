#pragma once
// The message list of the message window as a list box of the platform's window table:
// the kernels add, count, select and clear its lines by window messages. A line the user
// picks (a click, the arrow keys, F1) that is a numbered message asks for its explanation.
// The list shows its lines in a fixed-pitch face, so that the `^` of a marker line stands
// under the column of the line above it.
#include <QObject>
#include <QString>
#include <functional>

#include "platform/window_messages.hpp"

class QListWidget;

namespace drom::gui {

class MessageList : public QObject {
 public:
  using Explain = std::function<void(const QString& code)>;

  MessageList(QListWidget& list, Explain explain);
  ~MessageList() override;

  platform::WindowId id() const { return id_; }
  QListWidget& list() { return list_; }

  // Applies the face, bold and italic of the message font; the size stays. A face without
  // a fixed pitch gives way to the system's fixed-pitch face.
  void reset_font(const QString& face, bool bold, bool italic);
  // Examines the selected line: a numbered one is explained, anything else does nothing.
  void explain_selected();

  std::intptr_t receive(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QListWidget& list_;
  Explain explain_;
  platform::WindowId id_ = 0;
  bool from_sender_ = false;  // a selection made by a window message, not by the user
  bool by_keyboard_ = false;
};

}  // namespace drom::gui
