#pragma once
// Keystroke macros: the keyboard and mouse input of this program, recorded and played
// back. Recording is an application-wide event filter that sees only the events Qt
// delivers to this program's own widgets (never another program's input), from the
// moment a recording starts until Ctrl+Break; each event keeps its type, key, text,
// modifiers, target widget and position. Playback posts the recorded events again, in
// order and without the pauses of the recording: key events to the widget the player is
// given (the editor that runs the macro, as real typing goes to the focused window),
// mouse events to the widget that received them. Posted events reach the widgets'
// handlers but not the menus' shortcuts, so a recorded shortcut key types nothing when
// replayed. Six slots, numbered 0 to 5, live as long as the program; nothing is saved.
#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace drom::ide {

// One recorded input event.
struct RecordedEvent {
  QEvent::Type type = QEvent::None;  // KeyPress, KeyRelease, MouseButtonPress, ...
  int key = 0;
  QString text;
  Qt::KeyboardModifiers modifiers;
  bool autorepeat = false;
  QPointer<QWidget> target;  // the widget the event was delivered to
  QPointF position;          // in the target's coordinates (mouse events)
  QPointF global_position;
  Qt::MouseButton button = Qt::NoButton;
  Qt::MouseButtons buttons;
  qint64 time = 0;  // milliseconds since the recording started (kept, never waited for)
};

// The events of one keystroke macro, in the order recorded. Positions are 1-based; a
// position outside 1 to count() reads as no event and removes nothing.
class KeystrokeMacro {
 public:
  const RecordedEvent& add(RecordedEvent event);
  const RecordedEvent* item(int position) const;
  int count() const { return static_cast<int>(events_.size()); }
  void remove(int position);
  auto begin() const { return events_.begin(); }
  auto end() const { return events_.end(); }

 private:
  std::vector<RecordedEvent> events_;
};

class KeystrokeMacros : public QObject {
 public:
  static constexpr int kSlots = 6;
  // `stopped` runs when Ctrl+Break ends a recording (the main window shows "Macro
  // recording stopped." in its status bar).
  explicit KeystrokeMacros(std::function<void()> stopped = {}, QObject* parent = nullptr);
  ~KeystrokeMacros() override;

  // Empties the slot and records into it until Ctrl+Break. The other slots keep theirs.
  void start_recording(int slot);
  bool recording() const { return recording_; }
  // Ends a recording as Ctrl+Break does (nothing when none runs).
  void stop_recording();

  // Posts the slot's events; an empty slot posts nothing. Key events go to `key_target`
  // when it is given. The number of events posted.
  int start_playback(int slot, QWidget* key_target);

  KeystrokeMacro& slot(int n) { return slots_.at(static_cast<std::size_t>(n)); }
  const KeystrokeMacro& slot(int n) const { return slots_.at(static_cast<std::size_t>(n)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void record(QWidget* target, QEvent* event);

  std::array<KeystrokeMacro, kSlots> slots_;
  std::function<void()> stopped_;
  int current_ = 0;
  bool recording_ = false;
  qint64 started_ms_ = 0;
  // The last event recorded and its widget: Qt hands an ignored event on to the parent
  // widgets, which is the same input and is not recorded twice.
  const QEvent* last_event_ = nullptr;
  QPointer<QWidget> last_target_;
};

// True for Ctrl+Break (and the cancel key it stands for on some keyboards).
bool is_stop_key(int key, Qt::KeyboardModifiers modifiers);

}  // namespace drom::ide
