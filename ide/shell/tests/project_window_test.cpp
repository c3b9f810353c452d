// The project window over a fixture directory, with the fake tool program standing in
// for the waveform editor.
#include "ide/shell/project_window.hpp"

#include <QAction>
#include <QTreeWidget>
#include <chrono>
#include <thread>

#include "frame_fixture.hpp"
#include "platform/qt/command_channel.hpp"

namespace drom::ide::testing {
namespace project_window_test {

using platform::qt::Answer;

class ProjectTest : public FrameTest {
 protected:
  void prepare_root() override {
    log_ = work_ + "/tools.log";
    qputenv("DROM_FAKE_TOOL_LOG", QByteArray::fromStdString(log_));
    fs::create_directories(root_ + "/wavoria");
    fs::copy_file(DROM_FAKE_TOOL, root_ + "/wavoria/wavoria");
    // The fixture project, copied from the shell tests' fixtures.
    for (const char* name : {"COUNTER.PLD", "COUNTER.SI", "COUNTER.JED", "COUNTER.SO"}) {
      fs::copy_file(std::string(DROM_SOURCE_DIR "/ide/shell/tests/fixtures/project/") + name,
                    work_ + "/" + name);
    }
  }
  void TearDown() override {
    FrameTest::TearDown();
    platform::qt::send_command("Wavoria|frmMain", "Quit", 500);
  }
  QStringList log_lines() const {
    return QString::fromStdString(read_bytes(log_)).split('\n', Qt::SkipEmptyParts);
  }
  bool wait_for(const QString& text) {
    for (int i = 0; i < 200; ++i) {
      if (!log_lines().filter(text).isEmpty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Clicks and double-clicks the node of `key`.
  void double_click(ProjectWindow& project, const QString& key) {
    QTreeWidgetItem* item = project.node(key);
    ASSERT_NE(item, nullptr) << key.toStdString();
    project.click(item);
    project.double_click();
  }
  std::string log_;
};

TEST_F(ProjectTest, TreeOfTheFixtureDirectory) {
  EditorWindow* design = open("COUNTER.PLD");
  ProjectWindow* project = window_->project_window();
  ASSERT_NE(project, nullptr);
  EXPECT_TRUE(window_->action("mnuCloseProject")->isEnabled());
  EXPECT_TRUE(design->action("mnuProject")->isChecked());
  EXPECT_EQ(project->windowTitle().toStdString(), "PROJECT: " + file("COUNTER"));
  QTreeWidgetItem* root = project->node("r");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0).toStdString(), file("COUNTER"));
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->text(0), "COUNTER.PLD");
  EXPECT_EQ(root->child(0)->childCount(), 1);
  EXPECT_EQ(root->child(0)->child(0)->text(0), "COUNTER.JED");
  EXPECT_EQ(project->node("COUNTER.JED"), root->child(0)->child(0));
  EXPECT_EQ(root->child(1)->text(0), "COUNTER.SI");
  EXPECT_EQ(project->node("COUNTER.SO")->parent(), root->child(1));
  // A new output shows after the next rebuild.
  write_bytes(file("COUNTER.WO"), "");
  window_->refresh_project_tree();
  EXPECT_EQ(project->node("COUNTER.WO")->parent(), project->node("SI"));
  project->resize(300, 240);
  EXPECT_TRUE(platform::qt::testing::save_screenshot(*project, "ProjectWindow.Tree"));
  // The font: face and style of the setting, not its size.
  const int size = project->tree().font().pointSize();
  state_.settings.project_font = {"DejaVu Serif", 30, true, true, 0};
  project->reset_font();
  EXPECT_EQ(project->tree().font().family(), "DejaVu Serif");
  EXPECT_TRUE(project->tree().font().bold());
  EXPECT_EQ(project->tree().font().pointSize(), size);
}

TEST_F(ProjectTest, DoubleClickDispatch) {
  EditorWindow* design = open("COUNTER.PLD");
  ProjectWindow& project = *window_->project_window();
  // The root selects nothing.
  double_click(project, "r");
  EXPECT_TRUE(project.selected_file().isEmpty());
  EXPECT_EQ(window_->documents().size(), 1);
  // The design group focuses its open window; the fuse file opens as text.
  double_click(project, "PLD");
  EXPECT_EQ(window_->documents().size(), 1);
  EXPECT_EQ(window_->mdi_area().currentSubWindow(), design);
  double_click(project, "COUNTER.JED");
  ASSERT_EQ(window_->documents().size(), 2);
  EXPECT_EQ(window_->documents().last()->windowTitle().toStdString(), file("COUNTER.JED"));
  // An absolute file is never opened as text.
  write_bytes(file("COUNTER.ABS"), "");
  window_->refresh_project_tree();
  double_click(project, "COUNTER.ABS");
  EXPECT_EQ(window_->documents().size(), 2);
  // A simulation input: No opens it as text, Yes hands it to the waveform editor, which
  // is started with it when it does not run yet.
  dialogs_.answer(Answer::No);
  double_click(project, "SI");
  ASSERT_EQ(window_->documents().size(), 3);
  EXPECT_EQ(dialogs_.log().last(),
            "message Open With Wavoria ...: Open the Simulator Input file with Wavoria?");
  dialogs_.answer(Answer::Yes);
  double_click(project, "SI");
  ASSERT_TRUE(wait_for("Wavoria listening"));
  EXPECT_TRUE(
      log_lines().contains("Wavoria start " + QString::fromStdString(file("COUNTER.SI")) + "|/NoSplash"));
  dialogs_.answer(Answer::Yes);
  double_click(project, "COUNTER.SO");  // not a simulation input: opened as text
  EXPECT_EQ(window_->documents().size(), 4);
  write_bytes(file("COUNTER.SIM"), "");
  window_->refresh_project_tree();
  dialogs_.answer(Answer::Yes);
  double_click(project, "COUNTER.SIM");  // running now: told to open the simulation input
  EXPECT_TRUE(log_lines().contains("Wavoria command Open " + QString::fromStdString(file("COUNTER.SI"))));
  EXPECT_EQ(window_->documents().size(), 4);
}

TEST_F(ProjectTest, ToolsGetPathsWithABlankWhole) {
  // The project in a directory with a blank.
  const std::string dir = work_ + "/my designs";
  fs::create_directories(dir);
  for (const char* name : {"COUNTER.PLD", "COUNTER.SI"}) fs::copy_file(file(name), dir + "/" + name);
  window_->open_document(QString::fromStdString(dir + "/COUNTER.PLD"));
  ProjectWindow& project = *window_->project_window();
  const QString si = QString::fromStdString(dir + "/COUNTER.SI");
  // Not running: the waveform editor is started with the path as one argument.
  dialogs_.answer(Answer::Yes);
  double_click(project, "SI");
  ASSERT_TRUE(wait_for("Wavoria listening"));
  EXPECT_TRUE(log_lines().contains("Wavoria start " + si + "|/NoSplash"))
      << log_lines().join('\n').toStdString();
  // Running: told to open it, the path whole after the command.
  dialogs_.answer(Answer::Yes);
  double_click(project, "SI");
  EXPECT_TRUE(log_lines().contains("Wavoria command Open " + si)) << log_lines().join('\n').toStdString();
}

TEST_F(ProjectTest, ClosingClosesOnlyTheProjectsOwnWindowsAndMayBeRefused) {
  fs::create_directories(work_ + "/other");
  write_bytes(work_ + "/other/COUNTER.PLD", "x\n");
  write_bytes(file("COUNTERX.PLD"), "x\n");
  EditorWindow* design = open("COUNTER.PLD");
  EditorWindow* elsewhere = window_->open_document(QString::fromStdString(work_ + "/other/COUNTER.PLD"));
  EditorWindow* longer = open("COUNTERX.PLD");
  EditorWindow* listing = open("COUNTER.SO");
  listing->text_control().setPlainText("changed");
  // The changed listing is kept open: the project window stays.
  dialogs_.answer(Answer::Cancel);
  window_->close_project();
  EXPECT_NE(window_->project_window(), nullptr);
  EXPECT_TRUE(window_->action("mnuCloseProject")->isEnabled());
  // Given up: the project's two windows close, the others stay.
  dialogs_.answer(Answer::No);
  window_->close_project();
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->project_window(), nullptr);
  EXPECT_FALSE(window_->action("mnuCloseProject")->isEnabled());
  const auto open = window_->documents();
  EXPECT_FALSE(open.contains(design));
  EXPECT_FALSE(open.contains(listing));
  EXPECT_TRUE(open.contains(elsewhere));
  EXPECT_TRUE(open.contains(longer));
}

}  // namespace project_window_test
}  // namespace drom::ide::testing
