#include "ide/editor/keystroke_macros.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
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

bool is_stop_key(int key, Qt::KeyboardModifiers modifiers, quint32 native_key) {
  // Ctrl+Pause is Break: X11 reports the key symbol XK_Break, which has no Qt key code.
  constexpr quint32 kX11Break = 0xff6b;
  return key == Qt::Key_Cancel || (key == Qt::Key_Pause && (modifiers & Qt::ControlModifier)) ||
         (key == 0 && native_key == kX11Break);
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
  // A menu the user opens while recording (by the mouse, or by a menu bar key) is no part of
  // the macro: replayed, it would open and stay open, the keys that left it going to the
  // text. Menu entries' own keys are recorded as the commands they run.
  if (qobject_cast<QMenu*>(watched) != nullptr || qobject_cast<QMenuBar*>(watched) != nullptr) return false;
  if (event->type() == QEvent::Shortcut) {
    // A key that ran a shortcut of this program (a menu's key): it reached no widget.
    QWidget* focus = QApplication::focusWidget();
    QWidget* modal = QApplication::activeModalWidget();
    const QKeySequence keys = static_cast<QShortcutEvent*>(event)->key();
    if (focus == nullptr || keys.isEmpty() || (modal != nullptr && modal->isAncestorOf(focus))) return false;
    RecordedEvent r;
    r.type = QEvent::KeyPress;
    r.key = keys[0].key();
    r.modifiers = keys[0].keyboardModifiers();
    r.target = focus;
    r.time = QDateTime::currentMSecsSinceEpoch() - started_ms_;
    slots_.at(static_cast<std::size_t>(current_)).add(std::move(r));
    last_event_ = event;
    last_target_ = focus;
    return false;
  }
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
    if (is_stop_key(key->key(), key->modifiers(), key->nativeVirtualKey())) {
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

void KeystrokeMacros::forget_menu_choice() {
  if (!recording_) return;
  KeystrokeMacro& events = slots_.at(static_cast<std::size_t>(current_));
  while (events.count() > 0) {
    const QWidget* widget = events.item(events.count())->target.data();
    const bool chooser = qobject_cast<const QMenu*>(widget) != nullptr ||
                         qobject_cast<const QMenuBar*>(widget) != nullptr ||
                         qobject_cast<const QAbstractButton*>(widget) != nullptr;
    if (!chooser) break;
    events.remove(events.count());
  }
}

int KeystrokeMacros::start_playback(int slot, QWidget* key_target, ShortcutHandler shortcut) {
  if (playing_) return 0;
  current_ = slot;
  const KeystrokeMacro& macro = slots_.at(static_cast<std::size_t>(slot));
  if (macro.count() == 0) return 0;
  playing_ = true;
  // The events as they are now: a recording that the playback starts cannot change them.
  std::vector<RecordedEvent> events(macro.begin(), macro.end());
  QMetaObject::invokeMethod(
      this,
      [this, events = std::move(events), target = QPointer<QWidget>(key_target),
       shortcut = std::move(shortcut)]() mutable { play(std::move(events), target, shortcut); },
      Qt::QueuedConnection);
  return macro.count();
}

void KeystrokeMacros::play(std::vector<RecordedEvent> events, QPointer<QWidget> key_target,
                           const ShortcutHandler& shortcut) {
  const bool keys_to_player = !key_target.isNull();
  const QPointer<KeystrokeMacros> self(this);
  for (const RecordedEvent& r : events) {
    const bool key = r.type == QEvent::KeyPress || r.type == QEvent::KeyRelease;
    if (r.type == QEvent::KeyPress && shortcut &&
        shortcut(QKeySequence(QKeyCombination(r.modifiers, static_cast<Qt::Key>(r.key))))) {
      if (self.isNull()) return;
      continue;
    }
    QWidget* target = key && keys_to_player ? key_target.data() : r.target.data();
    if (target == nullptr) continue;  // its widget is gone
    if (key) {
      QKeyEvent e(r.type, r.key, r.modifiers, r.text, r.autorepeat);
      QCoreApplication::sendEvent(target, &e);
    } else {
      QMouseEvent e(r.type, r.position, r.position, r.global_position, r.button, r.buttons, r.modifiers);
      QCoreApplication::sendEvent(target, &e);
    }
    if (self.isNull()) return;  // an event ended the program's macros
  }
  playing_ = false;
}

}  // namespace drom::ide
