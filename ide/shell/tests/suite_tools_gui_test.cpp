// The suite's tools driven from the main window, with a fake tool program in place of
// the waveform editor, the state-machine tool and the schematic tool.
#include <QFile>
#include <QTest>
#include <QToolBar>
#include <chrono>
#include <thread>

#include "frame_fixture.hpp"
#include "ide/shell/suite_tools.hpp"
#include "platform/qt/command_channel.hpp"

namespace drom::ide::testing {
namespace suite_tools_gui_test {

class ToolsTest : public FrameTest {
 protected:
  void prepare_root() override {
    log_ = work_ + "/tools.log";
    qputenv("DROM_FAKE_TOOL_LOG", QByteArray::fromStdString(log_));
    for (const char* tool : {"wavoria", "stavex", "schematic"}) {
      fs::create_directories(root_ + "/" + tool);
      fs::copy_file(DROM_FAKE_TOOL, root_ + "/" + tool + "/" + tool);
    }
  }
  void TearDown() override {
    FrameTest::TearDown();  // closing the frame ends the tools it started
    for (const char* topic : {"Wavoria|frmMain", "Stavex|frmMain", "Schematic/PCB|frmMain"})
      platform::qt::send_command(topic, "Quit", 500);
  }
  QStringList log_lines() const {
    return QString::fromStdString(read_bytes(log_)).split('\n', Qt::SkipEmptyParts);
  }
  // Waits until the log holds `count` lines that contain `text`.
  bool wait_for(const QString& text, int count) {
    for (int i = 0; i < 200; ++i) {
      if (log_lines().filter(text).size() >= count) return true;
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string log_;
};

TEST_F(ToolsTest, TileStartsToolsInTheirQuartersThenTilesAndOpens) {
  window_->set_screen_twips(15375, 11520);  // an odd width: halves of 7687.5
  window_->tile_all_drom_tools();
  ASSERT_TRUE(wait_for("listening", 3)) << log_lines().join('\n').toStdString();
  QStringList lines = log_lines();
  for (const char* line : {"Wavoria start /NoSplash", "Stavex start /NoSplash", "Schematic start /NoSplash",
                           "Wavoria position 7688 0 7688 5760", "Stavex position 7688 5760 7688 5760",
                           "Schematic position 0 5760 7688 5760"}) {
    EXPECT_TRUE(lines.contains(line)) << line << "\n" << lines.join('\n').toStdString();
  }
  EXPECT_EQ(lines.filter("command").size(), 0);  // a tool just started is told nothing
  for (int row : {3, 4, 5}) EXPECT_NE(state_.settings.standard_utilities[row].process_id, 0) << row;
  EXPECT_EQ(window_->pos(), QPoint(0, 0));

  // Running now: each is tiled, and asked to open the design's file where it exists.
  state_.design_base = file("COUNTER");
  write_bytes(file("COUNTER.si"), "");
  write_bytes(file("COUNTER.STX"), "");
  fs::remove(log_);
  window_->tile_all_drom_tools();
  const QString base = QString::fromStdString(file("COUNTER"));
  EXPECT_EQ(
      log_lines(),
      (QStringList{"Wavoria command Tile 0 7687.5 7687.5 5760", "Wavoria command Open " + base + ".SI",
                   "Stavex command Tile 5760 7687.5 7687.5 5760", "Stavex command Open " + base + ".STX",
                   "Schematic command Tile 5760 0 7687.5 5760"}));
  // Without a design nothing is opened.
  state_.design_base.clear();
  fs::remove(log_);
  window_->tile_all_drom_tools();
  EXPECT_EQ(log_lines().filter("Open").size(), 0);
  EXPECT_EQ(log_lines().filter("Tile").size(), 3);
  EXPECT_TRUE(dialogs_.log().isEmpty());
}

TEST_F(ToolsTest, StandardUtilitiesStartOnceAndMissingOnesAreQuiet) {
  // A desktop utility that nobody serves: started when it is there, once.
  const std::string calc = root_ + "/calc.sh";
  write_bytes(calc, "#!/bin/sh\necho \"calc $*\" >> '" + log_ + "'\nexec sleep 5\n");
  fs::permissions(calc, fs::perms::owner_all);
  state_.settings.standard_utilities[0].program = calc;
  window_->run_standard_utility(0);
  ASSERT_TRUE(wait_for("calc", 1));
  const int pid = state_.settings.standard_utilities[0].process_id;
  EXPECT_NE(pid, 0);
  window_->run_standard_utility(0);  // still running: not started again
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(log_lines().filter("calc").size(), 1);
  EXPECT_EQ(state_.settings.standard_utilities[0].process_id, pid);

  // A missing program is passed over without a message.
  state_.settings.standard_utilities[1].program = root_ + "/missing";
  window_->run_standard_utility(1);
  EXPECT_EQ(state_.settings.standard_utilities[1].process_id, 0);

  // The Wavoria row goes through the tiling: started with "/NoSplash".
  window_->run_standard_utility(5);
  ASSERT_TRUE(wait_for("Wavoria listening", 1));
  EXPECT_TRUE(log_lines().contains("Wavoria start /NoSplash"));
  EXPECT_NE(state_.settings.standard_utilities[5].process_id, 0);
  EXPECT_TRUE(dialogs_.log().isEmpty());
}

TEST_F(ToolsTest, DisplayReachesAUtilityThatServesItsTopic) {
  // A desktop utility in a directory with a blank: the fake under the name "calc", which
  // serves "<its program path>|frmMain".
  fs::create_directories(root_ + "/my tools");
  fs::copy_file(DROM_FAKE_TOOL, root_ + "/my tools/calc");
  const std::string calc = fs::canonical(root_ + "/my tools/calc").string();
  UtilityEntry& row = state_.settings.standard_utilities[0];
  row.program = calc;
  // Nobody serves the topic yet: the program is started, its path whole.
  window_->run_standard_utility(0);
  ASSERT_TRUE(wait_for("calc listening", 1)) << log_lines().join('\n').toStdString();
  EXPECT_TRUE(log_lines().contains(QString::fromStdString("calc program " + calc)))
      << log_lines().join('\n').toStdString();
  EXPECT_NE(row.process_id, 0);
  // Started here and still running: told "Display" on its topic.
  window_->run_standard_utility(0);
  EXPECT_EQ(log_lines().filter("calc command Display").size(), 1) << log_lines().join('\n').toStdString();
  // Serving the topic without having been started here: told "Display" as well, and no
  // second copy is started.
  row.process_id = 0;
  window_->run_standard_utility(0);
  EXPECT_EQ(log_lines().filter("calc command Display").size(), 2);
  EXPECT_EQ(row.process_id, 0);
  EXPECT_EQ(log_lines().filter("calc start").size(), 1);
  EXPECT_TRUE(dialogs_.log().isEmpty());
  platform::qt::send_command(QString::fromStdString(calc) + "|frmMain", "Quit", 500);
}

}  // namespace suite_tools_gui_test
}  // namespace drom::ide::testing
