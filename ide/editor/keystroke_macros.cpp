#include "ide/editor/keystroke_macros.hpp"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>

namespace drom::ide {

const RecordedEvent& KeystrokeMacro::add(RecordedEvent event) {
  events_.push_back(std::move(event));
  return events_.back();
}

const RecordedEvent* KeystrokeMacro::item(int position) const {
  if (position < 1 || position > count()) return nullptr;
  return &events_[static_cast<std::size_t>(position - 1)];
}

void KeystrokeMacro::remove(int position) {
  if (position < 1 || position > count()) return;
  events_.erase(events_.begin() + (position - 1));
}

bool is_stop_key(int key, Qt::KeyboardModifiers modifiers) {
  return key == Qt::Key_Cancel || (key == Qt::Key_Pause && (modifiers & Qt::ControlModifier));
}

KeystrokeMacros::KeystrokeMacros(std::function<void()> stopped, QObject* parent)
    : QObject(parent), stopped_(std::move(stopped)) {}

KeystrokeMacros::~KeystrokeMacros() {
  if (recording_ && qApp != nullptr) qApp->removeEventFilter(this);
}

void KeystrokeMacros::start_recording(int slot) {
  current_ = slot;
  KeystrokeMacro& events = slots_.at(static_cast<std::size_t>(slot));
  for (int n = events.count(); n > 0; --n) events.remove(1);
  last_event_ = nullptr;
  last_target_.clear();
  started_ms_ = QDateTime::currentMSecsSinceEpoch();
  if (!recording_) qApp->installEventFilter(this);
  recording_ = true;
}

void KeystrokeMacros::stop_recording() {
  if (!recording_) return;
  qApp->removeEventFilter(this);
  recording_ = false;
  if (stopped_) stopped_();
}

bool KeystrokeMacros::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      break;
    default:
      return false;
  }
  // Only real input reaches the recording: events the program posts itself (a playback
  // among them) are not spontaneous.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || !event->spontaneous()) return false;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (is_stop_key(key->key(), key->modifiers())) {
      // The Ctrl held down for the stop is not part of the macro.
      KeystrokeMacro& events = slots_.at(static_cast<std::size_t>(current_));
      while (events.count() > 0 && events.item(events.count())->type == QEvent::KeyPress &&
             events.item(events.count())->key == Qt::Key_Control) {
        events.remove(events.count());
      }
      stop_recording();
      return false;
    }
  }
  // Input to a modal dialog that is up meanwhile is not part of the macro.
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isAncestorOf(widget)) {
    return false;
  }
  if (event == last_event_ && last_target_ != nullptr && widget != last_target_ &&
      widget->isAncestorOf(last_target_)) {
    return false;
  }
  record(widget, event);
  return false;
}

void KeystrokeMacros::record(QWidget* target, QEvent* event) {
  RecordedEvent r;
  r.type = event->type();
  r.target = target;
  r.time = QDateTime::currentMSecsSinceEpoch() - started_ms_;
  if (auto* key = dynamic_cast<QKeyEvent*>(event)) {
    r.key = key->key();
    r.text = key->text();
    r.modifiers = key->modifiers();
    r.autorepeat = key->isAutoRepeat();
  } else if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
    r.position = mouse->position();
    r.global_position = mouse->globalPosition();
    r.button = mouse->button();
    r.buttons = mouse->buttons();
    r.modifiers = mouse->modifiers();
  }
  slots_.at(static_cast<std::size_t>(current_)).add(std::move(r));
  last_event_ = event;
  last_target_ = target;
}

int KeystrokeMacros::start_playback(int slot, QWidget* key_target) {
  current_ = slot;
  int posted = 0;
  for (const RecordedEvent& r : slots_.at(static_cast<std::size_t>(slot))) {
    const bool key = r.type == QEvent::KeyPress || r.type == QEvent::KeyRelease;
    QWidget* target = key && key_target != nullptr ? key_target : r.target.data();
    if (target == nullptr) continue;  // its widget is gone
    QEvent* event = nullptr;
    if (key) {
      event = new QKeyEvent(r.type, r.key, r.modifiers, r.text, r.autorepeat);
    } else {
      event = new QMouseEvent(r.type, r.position, r.position, r.global_position, r.button, r.buttons,
                              r.modifiers);
    }
    QCoreApplication::postEvent(target, event);
    ++posted;
  }
  return posted;
}

}  // namespace drom::ide
