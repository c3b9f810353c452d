// The waveform editor on a real desktop (an X display under openbox,
// tests/desktop/under_wm.sh): its dialogs open over the middle of the frame and inside the
// screen wherever the frame lies; F1 in a dialog brings its help page to the front, and the
// page stays in view when the dialog closes; in Add Signal every Enter is OK. Keys go
// through the X server (xdotool) to the window that holds the focus; where windows lie and
// which one is on top is what the window manager says.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/dialog_service.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tests/desktop_script.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "platform/qt/tests/window_manager.hpp"
#include "waveform/frame/frame_window.hpp"
#include "waveform/view/color_table.hpp"

namespace drom::wavoria {
namespace desktop_test {

namespace fs = std::filesystem;
using platform::qt::testing::DesktopScript;
using platform::qt::testing::frame_of;
using platform::qt::testing::modal_dialog;
using platform::qt::testing::placement_fault;
using platform::qt::testing::post;
using platform::qt::testing::save_screen_picture;
using platform::qt::testing::Settling;
using platform::qt::testing::type_keys;
using platform::qt::testing::wm_active_window;
using platform::qt::testing::wm_stacked_above;
using platform::qt::testing::wm_stacking_text;

// How far a dialog's middle may lie from its owner's: the window manager frames both
// alike, and a middle between two pixels may be rounded either way.
constexpr int kTolerance = 2;

// The design's signals: A is in the test program, the six others are offered by Add Signal.
constexpr const char* kOffered[] = {"B", "C", "D", "E", "F", "G"};

// Counts what the keys and dialogs of a test did: Return keys pressed and the hiding of
// the Add Signal dialog (its OK or its end). A key reaches its window first, then the
// window's widgets, which handle it before anything else runs (a step looks only once the
// key has been handled, or from inside a dialog that handling opened).
class EventCounter : public QObject {
 public:
  EventCounter() { qApp->installEventFilter(this); }
  ~EventCounter() override { qApp->removeEventFilter(this); }
  EventCounter(const EventCounter&) = delete;
  EventCounter& operator=(const EventCounter&) = delete;

  int returns_pressed = 0;
  int add_signal_hidden = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Counted once, at the window.
    if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched) != nullptr) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return && !key->isAutoRepeat()) ++returns_pressed;
    }
    if (event->type() == QEvent::Hide) {
      const auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->isWindow() && widget->windowTitle() == "Add Signal" &&
          qobject_cast<const QMessageBox*>(widget) == nullptr)
        ++add_signal_hidden;
    }
    return QObject::eventFilter(watched, event);
  }
};

// The frame with the real dialogs over a scratch installation, moved away from the
// screen's corner to (650,380), with a test program of a compiled design open.
class WavoriaDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::path(platform::qt::testing::scratch_root()) / "desktop";
    fs::remove_all(scratch_);
    root_ = scratch_ / "root";
    work_ = scratch_ / "work";
    fs::create_directories(root_ / "wavoria");
    fs::create_directories(root_ / "Examples");
    fs::create_directories(work_);
    fs::copy(DROM_HELP_SOURCE, root_ / "wavoria" / "help", fs::copy_options::recursive);
    fs::create_directory_symlink(DROM_SHARED_DIR, root_ / "Shared");
    fs::remove_all(platform::qt::config_home() + "/Merovant");
    waveview::SignalColors() = waveview::InitSignalColors();
    std::ofstream(work_ / "gates.si")
        << "NAME gates;\nPARTNO 1;\nREVISION 1;\nDATE x;\nDESIGNER x;\nCOMPANY x;\n"
           "ASSEMBLY x;\nLOCATION x;\n\nORDER: A;\n\nVECTORS:\n0\n1\n";
    std::ofstream sim(work_ / "gates.sim");
    sim << "%SIGNAL\nPIN   2 =  A \n";
    int pin = 3;
    for (const char* name : kOffered) sim << "PIN  " << pin++ << " =  " << name << " \n";
    sim << "%END\n%FIELD\n%END\n%EQUATION\n%END\n";
    sim.close();
    frame_ =
        std::make_unique<FrameWindow>(compute_wave_paths((root_ / "wavoria" / "wavoria").string()), dialogs_);
    frame_->Load({});
    frame_->resize(800, 600);
    frame_->show();
    frame_->OpenFile((work_ / "gates.si").string());
    ASSERT_EQ(frame_->Documents().size(), 1u);
    document_ = frame_->Documents().front();
  }
  void TearDown() override {
    if (frame_) {
      for (auto* w : frame_->Documents()) w->document().bModified = false;
      frame_.reset();
    }
    fs::remove_all(scratch_);
    fs::remove_all(platform::qt::config_home() + "/Merovant");
  }

  // The first steps of every script: the frame is moved to (650,380) once the window
  // manager has placed it, and holds the focus there.
  void start_moved(DesktopScript& script) {
    script.then(
        "the frame is placed", [this] { return settling_.settled(frame_.get()); },
        [this] { frame_->move(650, 380); });
    script.then("the frame is moved to (650,380)", [this] {
      return frame_of(*frame_).topLeft() == QPoint(650, 380) && settling_.settled(frame_.get());
    });
  }

  // The check of a dialog just shown: its title, its owner the frame, its place.
  void expect_over_frame(QWidget& dialog, const QString& title, const char* how) {
    EXPECT_EQ(dialog.windowTitle(), title) << how;
    QWidget* owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    EXPECT_EQ(owner, frame_.get()) << how << ": " << title.toStdString() << " belongs to another window";
    const QString fault = placement_fault(frame_of(dialog), frame_of(*frame_),
                                          dialog.screen()->availableGeometry(), kTolerance);
    EXPECT_TRUE(fault.isEmpty()) << how << ": " << title.toStdString() << ": " << fault.toStdString();
  }

  // Runs a menu entry of the document window from the event loop.
  std::function<void()> trigger(const char* name) {
    return [this, name] { post([this, name] { document_->action(name)->trigger(); }); };
  }

  fs::path scratch_, root_, work_;
  platform::qt::WidgetDialogs dialogs_;
  std::unique_ptr<FrameWindow> frame_;
  waveview::DocumentWindow* document_ = nullptr;
  Settling settling_;
};

// Every dialog, also one that grows to show its whole title, opens over the middle of the
// frame, which the user has moved to (650,380), and inside the screen.
TEST_F(WavoriaDesktop, DialogsOpenOverTheFrameInsideTheScreen) {
  struct Case {
    const char* how;
    std::function<void()> open;
    QString title;
  };
  const std::vector<Case> cases = {
      {"Ctrl+N", [] { type_keys({"ctrl+n"}); }, "Design Properties"},
      {"View, Grid Size", trigger("mnuViewGridSize"), "Grid Size"},
      {"Signal, Add Vector", trigger("mnuSignalsAddVector"), "Add Vector"},
      {"Signal, Add Signal", trigger("mnuSignalsAddSignal"), "Add Signal"},
  };
  DesktopScript script;
  start_moved(script);
  int picture = 0;
  for (const Case& c : cases) {
    script.then(
        QStringLiteral("the frame has the focus before %1").arg(c.how),
        [this] { return modal_dialog() == nullptr && settling_.settled(frame_.get()); }, c.open);
    script.on_dialog(QStringLiteral("%1 after %2").arg(c.title, c.how), [this, c, &picture](QWidget& dialog) {
      expect_over_frame(dialog, c.title, c.how);
      save_screen_picture(std::to_string(++picture) + "_" + c.title.toStdString());
      type_keys({"Escape"});
    });
  }
  script.then("the frame has the focus at the end",
              [this] { return modal_dialog() == nullptr && settling_.settled(frame_.get()); });
  EXPECT_TRUE(script.run());
}

// F1 in Add Vector shows the help page of vectors in front of the dialog and the frame,
// with the focus; when the dialog closes, the page stays in front of the frame.
TEST_F(WavoriaDesktop, HelpOfADialogComesToTheFrontAndStays) {
  QPointer<QWidget> add_vector;
  QTextBrowser* help = nullptr;
  DesktopScript script;
  start_moved(script);
  script.then(
      "the frame holds the focus", [this] { return settling_.settled(frame_.get()); },
      trigger("mnuSignalsAddVector"));
  script.on_dialog("Add Vector", [&](QWidget& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Add Vector");
    add_vector = &dialog;
    type_keys({"F1"});
  });
  script.then(
      "the help window in front with the focus after F1",
      [&] { return (help = frame_->help().browser()) != nullptr && settling_.settled(help); },
      [&] {
        save_screen_picture("1_help_over_the_dialog");
        ASSERT_FALSE(add_vector.isNull());
        EXPECT_EQ(QGuiApplication::focusWindow(), help->windowHandle());
        EXPECT_EQ(wm_active_window().value_or(0), help->internalWinId()) << wm_stacking_text().toStdString();
        EXPECT_TRUE(wm_stacked_above(help->internalWinId(), add_vector->internalWinId()))
            << wm_stacking_text().toStdString();
        EXPECT_TRUE(wm_stacked_above(help->internalWinId(), frame_->internalWinId()))
            << wm_stacking_text().toStdString();
        EXPECT_TRUE(help->source().toString().endsWith("vectors.html"))
            << help->source().toString().toStdString();
        // Back to the dialog, as the program itself gives it the focus: Esc closes it.
        add_vector->activateWindow();
      });
  script.then(
      "Add Vector holds the focus again", [&] { return add_vector && settling_.settled(add_vector); },
      [] { type_keys({"Escape"}); });
  script.then(
      "Add Vector closes and the frame holds the focus",
      [&] { return modal_dialog() == nullptr && settling_.settled(frame_.get()); },
      [&] {
        save_screen_picture("2_dialog_closed");
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(wm_stacked_above(help->internalWinId(), frame_->internalWinId()))
            << wm_stacking_text().toStdString();
      });
  EXPECT_TRUE(script.run());
}

// Signal, Add Signal: six Enters add the six signals the design offers, one each, in the
// list's order; the seventh, with nothing left, is OK too and gets the message that a name
// is needed, over the frame. Esc then ends the dialog.
TEST_F(WavoriaDesktop, EveryEnterInAddSignalIsOk) {
  EventCounter counter;
  DesktopScript script;
  start_moved(script);
  script.then(
      "the frame holds the focus", [this] { return settling_.settled(frame_.get()); },
      trigger("mnuSignalsAddSignal"));
  for (int enter = 1; enter <= 7; ++enter) {
    script.on_dialog(QStringLiteral("Add Signal before Enter %1").arg(enter),
                     [&counter, enter](QWidget& dialog) {
                       EXPECT_EQ(dialog.windowTitle(), "Add Signal");
                       EXPECT_EQ(counter.returns_pressed, enter - 1);
                       if (enter == 1) save_screen_picture("1_add_signal");
                       type_keys({"Return"});
                     });
    script.then(
        QStringLiteral("Enter %1 handled").arg(enter),
        [&counter, enter] { return counter.returns_pressed == enter; },
        [&counter, enter] {
          // Each of the first six is the dialog's OK: it hides to give its signal; the seventh
          // is refused with a message and the dialog stays.
          EXPECT_EQ(counter.add_signal_hidden, std::min(enter, 6)) << "after Enter " << enter;
        });
  }
  script.then(
      "the message box after Enter 7",
      [this] {
        auto* box = qobject_cast<QMessageBox*>(modal_dialog());
        return box != nullptr && settling_.settled(box);
      },
      [this] {
        QWidget& box = *modal_dialog();
        EXPECT_EQ(static_cast<QMessageBox&>(box).text(), "You must provide a signal name.");
        expect_over_frame(box, "Add Signal", "Enter with no name");
        save_screen_picture("2_no_name");
        type_keys({"Return"});
      });
  script.on_dialog("Add Signal after the message", [](QWidget& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Add Signal");
    type_keys({"Escape"});
  });
  script.then("Add Signal ends",
              [this] { return modal_dialog() == nullptr && settling_.settled(frame_.get()); });
  EXPECT_TRUE(script.run());
  std::vector<std::string> names;
  for (const auto& signal : document_->document().collSignals) names.push_back(signal.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G"}));
}

}  // namespace desktop_test
}  // namespace drom::wavoria
