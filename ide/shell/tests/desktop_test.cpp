// The IDE on a real desktop (an X display under openbox, tests/desktop/under_wm.sh): its
// dialogs open over the middle of the window they belong to and inside the screen, wherever
// the main window lies; F1 in a dialog brings its help page to the front, and the page
// stays in view when the dialog closes. Keys go through the X server (xdotool) to the
// window that holds the focus; where windows lie and which one is on top is what the
// window manager says.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ide/build/error_messages.hpp"
#include "ide/editor/editor_window.hpp"
#include "ide/shell/main_window.hpp"
#include "ide/shell/settings.hpp"
#include "platform/gui/message_list.hpp"
#include "platform/qt/dialog_service.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tests/desktop_script.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "platform/qt/tests/window_manager.hpp"

namespace drom::ide {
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

// The main window with the real dialogs over a scratch installation, moved away from the
// screen's corner to (650,380), with the example design open in an editor.
class IdeDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string scratch = platform::qt::testing::scratch_root();
    fs::remove_all(platform::qt::config_home() + "/Merovant");
    root_ = scratch + "/desktop";
    work_ = scratch + "/work";
    fs::remove_all(root_);
    fs::remove_all(work_);
    fs::create_directories(root_ + "/dromstudio");
    fs::create_directories(root_ + "/Shared");
    fs::create_directories(work_);
    fs::copy(DROM_SOURCE_DIR "/data/help", root_ + "/dromstudio/help");
    fs::copy(DROM_SOURCE_DIR "/data/pictures", root_ + "/dromstudio/pictures");
    fs::copy(DROM_SOURCE_DIR "/data/macros", root_ + "/dromstudio/Macro");
    fs::copy_file(DROM_SOURCE_DIR "/examples/counter.pld", work_ + "/counter.pld");
    state_.layout = compute_install_layout(root_ + "/dromstudio/dromstudio");
    check_install_layout(state_.layout);
    state_.settings.standard_utilities = standard_utilities(state_.layout);
    state_.settings.work_dir = work_;
    window_ = std::make_unique<MainWindow>(state_, dialogs_);
    window_->load({"DejaVu Sans Mono", "DejaVu Sans"});
    window_->set_error_messages(load_error_messages(DROM_ERROR_FILE));
    window_->resize(800, 600);
    window_->show();
    editor_ = window_->open_document(QString::fromStdString(work_ + "/counter.pld"));
  }
  void TearDown() override {
    for (EditorWindow* editor : window_->documents()) editor->set_dirty(false);
    window_->close();
    window_.reset();
    fs::remove_all(root_);
    fs::remove_all(work_);
  }

  // The first steps of every script: the main window is moved to (650,380) once the
  // window manager has placed it, and holds the focus there.
  void start_moved(DesktopScript& script) {
    script.then(
        "the main window is placed", [this] { return settling_.settled(window_.get()); },
        [this] { window_->move(650, 380); });
    script.then("the main window is moved to (650,380)", [this] {
      return frame_of(*window_).topLeft() == QPoint(650, 380) && settling_.settled(window_.get());
    });
  }

  // The check of a dialog just shown: its title, its owner the main window, its place.
  void expect_over_main_window(QWidget& dialog, const QString& title, const char* how) {
    EXPECT_EQ(dialog.windowTitle(), title) << how;
    QWidget* owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    EXPECT_EQ(owner, window_.get()) << how << ": " << title.toStdString() << " belongs to another window";
    const QString fault = placement_fault(frame_of(dialog), frame_of(*window_),
                                          dialog.screen()->availableGeometry(), kTolerance);
    EXPECT_TRUE(fault.isEmpty()) << how << ": " << title.toStdString() << ": " << fault.toStdString();
  }

  std::string root_, work_;
  IdeState state_;
  platform::qt::WidgetDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
  EditorWindow* editor_ = nullptr;
  Settling settling_;
};

// Every dialog, also one that grows to show its whole title, opens over the middle of the
// main window, which the user has moved to (650,380), and inside the screen; a box that a
// dialog's OK asks (the pin counts of a new design) too.
TEST_F(IdeDesktop, DialogsOpenOverTheMainWindowInsideTheScreen) {
  struct Visit {
    QString title;  // the dialog that opens
    QString leave;  // the key that closes it (or goes on to the next)
  };
  struct Case {
    const char* how;
    std::function<void()> open;
    std::vector<Visit> dialogs;
  };
  const auto trigger = [](EditorWindow* editor, const char* name) {
    return [editor, name] { post([editor, name] { editor->action(name)->trigger(); }); };
  };
  // Padsync's box for a device whose fitter writes no placement file.
  state_.device_name = "qzv7180";
  const std::vector<Case> cases = {
      {"Ctrl+L", [] { type_keys({"ctrl+l"}); }, {{"Simulator Options", "Escape"}}},
      {"Ctrl+W", [] { type_keys({"ctrl+w"}); }, {{"Compiler Options", "Escape"}}},
      {"File, Export", trigger(editor_, "mnuExport"), {{"Export Files", "Escape"}}},
      {"Edit, Insert DROM Macro Definition",
       trigger(editor_, "mnuInsertMacroDef"),
       {{"Insert Macro Definition", "Escape"}}},
      {"Utilities, PadSync, Assign Pins And Pinnodes",
       trigger(editor_, "mnuAssignAll"),
       {{"PadSync", "Return"}}},
      {"File, New, Design File",
       trigger(editor_, "mnuNewDesign"),
       {{"Design Properties", "Return"},
        {"INPUT PINS", "Escape"},
        {"OUTPUT PINS", "Escape"},
        {"PINNODES", "Escape"}}},
      {"a click on a numbered line of the message window",
       [this] {
         window_->show_messages(
             {"Padsync 5.0", "[0001ps] could not open:  " + QString::fromStdString(work_) + "/q.plc"});
         post([this] {
           QListWidget& list = window_->message_list().list();
           QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
         });
       },
       {{"Compile Message", "Escape"}}},
  };
  DesktopScript script;
  start_moved(script);
  int picture = 0;
  for (const Case& c : cases) {
    script.then(
        QStringLiteral("the main window has the focus before %1").arg(c.how),
        [this] { return modal_dialog() == nullptr && settling_.settled(window_.get()); }, c.open);
    for (const Visit& visit : c.dialogs) {
      script.on_dialog(QStringLiteral("%1 after %2").arg(visit.title, c.how),
                       [this, c, visit, &picture](QWidget& dialog) {
                         expect_over_main_window(dialog, visit.title, c.how);
                         save_screen_picture(std::to_string(++picture) + "_" + visit.title.toStdString());
                         type_keys({visit.leave});
                       });
      // The next dialog is another window (or none).
      script.then(QStringLiteral("%1 closes").arg(visit.title), [visit] {
        return modal_dialog() == nullptr || modal_dialog()->windowTitle() != visit.title;
      });
    }
  }
  script.then("the main window has the focus at the end",
              [this] { return modal_dialog() == nullptr && settling_.settled(window_.get()); });
  EXPECT_TRUE(script.run());
}

// F1 in the compiler options (Ctrl+W) shows the help page of the options in front of the
// dialog and the main window, with the focus; when the dialog closes, the page stays in
// front of the main window.
TEST_F(IdeDesktop, HelpOfADialogComesToTheFrontAndStays) {
  QPointer<QWidget> options;
  QTextBrowser* help = nullptr;
  const auto help_window = [this, &help] { return help = window_->help_window(); };
  DesktopScript script;
  start_moved(script);
  script.then(
      "the main window holds the focus", [this] { return settling_.settled(window_.get()); },
      [] { type_keys({"ctrl+w"}); });
  script.on_dialog("the compiler options after Ctrl+W", [&](QWidget& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Compiler Options");
    options = &dialog;
    type_keys({"F1"});
  });
  script.then(
      "the help window in front with the focus after F1",
      [&] { return help_window() != nullptr && settling_.settled(help); },
      [&] {
        save_screen_picture("1_help_over_the_dialog");
        ASSERT_FALSE(options.isNull());
        EXPECT_EQ(QGuiApplication::focusWindow(), help->windowHandle());
        EXPECT_EQ(wm_active_window().value_or(0), help->internalWinId()) << wm_stacking_text().toStdString();
        EXPECT_TRUE(wm_stacked_above(help->internalWinId(), options->internalWinId()))
            << wm_stacking_text().toStdString();
        EXPECT_TRUE(wm_stacked_above(help->internalWinId(), window_->internalWinId()))
            << wm_stacking_text().toStdString();
        EXPECT_TRUE(help->source().toString().endsWith("compiler.html"))
            << help->source().toString().toStdString();
        // Back to the dialog, as the program itself gives it the focus: Esc closes it.
        options->activateWindow();
      });
  script.then(
      "the compiler options hold the focus again", [&] { return options && settling_.settled(options); },
      [] { type_keys({"Escape"}); });
  script.then(
      "the compiler options close and the main window holds the focus",
      [&] { return modal_dialog() == nullptr && settling_.settled(window_.get()); },
      [&] {
        save_screen_picture("2_dialog_closed");
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(wm_stacked_above(help->internalWinId(), window_->internalWinId()))
            << wm_stacking_text().toStdString();
      });
  EXPECT_TRUE(script.run());
}

}  // namespace desktop_test
}  // namespace drom::ide
