#pragma once
// Keystroke macros: the keyboard and mouse input of this program, recorded and played
// back. Recording is an application-wide event filter that sees only the events Qt
// delivers to this program's own widgets (never another program's input), from the
// moment a recording starts until Ctrl+Break; each event keeps its type, key, text,
// modifiers, target widget and position. Input to menus and the menu bar is left out. A key that ran a shortcut reaches no widget: it
// is recorded from the shortcut event as the key pressed.
//
// Playback starts once the command that asked for it has returned and hands the recorded
// events over in order, without the pauses of the recording: a key press first to the
// shortcut handler the player is given (the menus' keys of the editor that runs the
// macro), else with the other key events to the widget the player is given (as real
// typing goes to the focused window), mouse events to the widget that received them. An
// event that opens a modal dialog holds the playback until the dialog closes. While a
// playback runs, no other playback starts, so a macro never replays itself. Six slots,
// numbered 0 to 5, live as long as the program; nothing is saved.
#include <QEvent>
#include <QKeySequence>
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

  // Plays the slot's events once the caller has returned; an empty slot plays nothing,
  // and nothing starts while a playback runs. Key events go to `key_target` when it is
  // given; a key press that `shortcut` takes (it runs the key's command and answers true)
  // goes no further. The number of events to play (0 when nothing starts).
  using ShortcutHandler = std::function<bool(const QKeySequence&)>;
  int start_playback(int slot, QWidget* key_target, ShortcutHandler shortcut = {});
  bool playing() const { return playing_; }
  // Drops the input that chose a menu entry or a button from the end of the recording: a
  // macro chosen while it is recorded is no part of it.
  void forget_menu_choice();

  KeystrokeMacro& slot(int n) { return slots_.at(static_cast<std::size_t>(n)); }
  const KeystrokeMacro& slot(int n) const { return slots_.at(static_cast<std::size_t>(n)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void record(QWidget* target, QEvent* event);
  void play(std::vector<RecordedEvent> events, QPointer<QWidget> key_target, const ShortcutHandler& shortcut);

  std::array<KeystrokeMacro, kSlots> slots_;
  std::function<void()> stopped_;
  int current_ = 0;
  bool recording_ = false;
  bool playing_ = false;
  qint64 started_ms_ = 0;
  // The last event recorded and its widget: Qt hands an ignored event on to the parent
  // widgets, which is the same input and is not recorded twice.
  const QEvent* last_event_ = nullptr;
  QPointer<QWidget> last_target_;
};

// True for Ctrl+Break (and the cancel key it stands for on some keyboards); `native_key` is
// the key event's native key symbol (X11 gives Ctrl+Break as XK_Break).
bool is_stop_key(int key, Qt::KeyboardModifiers modifiers, quint32 native_key = 0);

}  // namespace drom::ide
