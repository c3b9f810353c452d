// The settings: a first run's values written whole, a regular start's defaults for
// missing values, texts too long to read back, the grid on at every start and the window
// position kept when the frame closes maximized.
#include <QSettings>

#include "platform/qt/tool_window_position.hpp"
#include "waveform/frame/tests/frame_fixture.hpp"

namespace drom::wavoria {
namespace settings_test {

class WavoriaSettings : public testing::FrameTest {
 protected:
  QSettings ini() const {
    return QSettings(QString::fromStdString(platform::qt::key_file(kWaveKey)), QSettings::IniFormat);
  }
};

TEST_F(WavoriaSettings, FirstRunWritesEveryValue) {
  FrameWindow& f = open_frame();
  const WaveSettings& s = f.wave_settings();
  EXPECT_EQ(s.window.left, 1000);
  EXPECT_EQ(s.window.top, 1000);
  EXPECT_EQ(s.window.width, 6500);
  EXPECT_EQ(s.window.height, 6500);
  EXPECT_EQ(s.library_name, (root_ / "Shared").string() + "/drom.dl");
  EXPECT_EQ(s.view.lGridWidth, 400);
  EXPECT_EQ(s.view.lGridHeight, 400);
  EXPECT_FALSE(s.view.Equations);
  EXPECT_TRUE(s.view.Grid);
  const QSettings key = ini();
  EXPECT_EQ(key.value("Settings/Initialized").toInt(), -1);
  for (const char* name : {"MainLeft", "MainTop", "MainWidth", "MainHeight", "LibraryName", "WorkDir", "Grid",
                           "lGridWidth", "lGridHeight", "Equations", "Organization", "LastPathway", "MRU1",
                           "MRU4", "0Color", "BUSColor", "ERRORColor"})
    EXPECT_TRUE(key.contains(QStringLiteral("Settings/") + name)) << name;
  EXPECT_EQ(key.value("Settings/BUSColor").toUInt(), waveview::MakeRgb(255, 255, 0));
  EXPECT_EQ(key.value("Settings/WorkDir").toString().toStdString(), (root_ / "wavoria").string());
}

TEST_F(WavoriaSettings, KeyThatCannotBeCreatedIsReported) {
  // A plain file where the key's directory should be.
  testing::write_file(platform::qt::config_home() + "/Merovant", "");
  FrameWindow& f = open_frame();
  ASSERT_FALSE(dialogs_.messages().isEmpty());
  EXPECT_EQ(dialogs_.messages()[0], "Unable to create registration database entries for Wavoria!");
  // The program goes on with the first-run values.
  EXPECT_EQ(f.Settings().lGridWidth, 400);
  EXPECT_EQ(f.wave_settings().library_name, (root_ / "Shared").string() + "/drom.dl");
}

TEST_F(WavoriaSettings, RegularStartDefaultsAndReadValues) {
  open_frame();
  frame_->close();
  frame_.reset();
  {
    QSettings key = ini();
    key.remove("Settings/LibraryName");
    key.setValue("Settings/Grid", 0);
    key.setValue("Settings/lGridWidth", 650);
    key.setValue("Settings/Equations", -1);
    key.setValue("Settings/Organization", "Acme");
    key.setValue("Settings/ERRORColor", static_cast<int>(waveview::MakeRgb(1, 2, 3)));
    key.setValue("Settings/MRU1", QString(255, 'a'));  // too long to read back
    key.setValue("Settings/MRU2", QString(254, 'b'));
  }
  FrameWindow& f = open_frame();
  const WaveSettings& s = f.wave_settings();
  // A missing library is looked for beside the program, not in Shared.
  EXPECT_EQ(s.library_name, (root_ / "wavoria").string() + "/drom.dl");
  EXPECT_TRUE(s.view.Grid);  // on at every start
  EXPECT_EQ(s.view.lGridWidth, 650);
  EXPECT_TRUE(s.view.Equations);
  EXPECT_EQ(s.organization, "Acme");
  EXPECT_EQ(waveview::SignalColors()[waveview::kColorError].Color, waveview::MakeRgb(1, 2, 3));
  EXPECT_EQ(s.recent.files[0], "");
  EXPECT_EQ(s.recent.files[1], std::string(254, 'b'));
  // The menu shows the list only when its newest entry is there.
  EXPECT_FALSE(f.frame_action("mnuFileMRU0")->isVisible());
  EXPECT_FALSE(f.frame_action("mnuFileMRU1")->isVisible());
}

TEST_F(WavoriaSettings, ClosingMaximizedKeepsThePosition) {
  FrameWindow& f = open_frame();
  f.Settings().lGridHeight = 900;
  f.showMaximized();
  testing::settle();
  f.close();
  const QSettings key = ini();
  EXPECT_EQ(key.value("Settings/MainLeft").toInt(), 1000);
  EXPECT_EQ(key.value("Settings/MainWidth").toInt(), 6500);
  EXPECT_EQ(key.value("Settings/lGridHeight").toInt(), 900);
}

TEST_F(WavoriaSettings, InitializedZeroIsAFirstRunAgain) {
  open_frame();
  frame_->AddMRU("/x/a.si");
  frame_->wave_settings().organization = "Acme";
  frame_->Settings().lGridWidth = 800;
  frame_->close();
  frame_.reset();
  ini().setValue("Settings/Initialized", 0);
  FrameWindow& f = open_frame();
  EXPECT_EQ(f.Settings().lGridWidth, 400);
  EXPECT_EQ(f.wave_settings().organization, "");
  EXPECT_EQ(f.RecentFile(0), "");
  EXPECT_EQ(f.wave_settings().recent.last_pathway, "/x/");  // only the last directory survives
}

// A new user's first start from the IDE's "all tools": the IDE has written the top right
// quarter of the screen under the editor's key and nothing else; the frame comes up there.
// A key the editor has written itself and reset to a first run ("Initialized" 0) takes the
// first-run place, as does a key holding only part of a position.
TEST_F(WavoriaSettings, FirstStartTakesThePlaceTheIdeWrote) {
  struct Case {
    const char* name;
    bool whole_position;
    const char* initialized;  // nullptr: not written
    WindowTwips expected;
  };
  const WindowTwips quarter{7680, 0, 7680, 4800};  // a 1024 by 640 pixel screen's top right
  const Case cases[] = {
      {"written by the IDE", true, nullptr, quarter},
      {"reset to a first run", true, "0", WindowTwips{}},
      {"part of a position", false, nullptr, WindowTwips{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(platform::qt::config_home() + "/Merovant");
    if (c.whole_position) {
      // As the IDE writes it.
      ASSERT_TRUE(platform::qt::write_tool_window_position(
          "Wavoria", {quarter.left, quarter.top, quarter.width, quarter.height}));
    }
    {
      QSettings key = ini();
      if (!c.whole_position) key.setValue("Settings/MainLeft", quarter.left);
      if (c.initialized != nullptr) key.setValue("Settings/Initialized", c.initialized);
    }
    FrameWindow& f = open_frame();
    const WindowTwips& w = f.wave_settings().window;
    EXPECT_EQ(w.left, c.expected.left);
    EXPECT_EQ(w.top, c.expected.top);
    EXPECT_EQ(w.width, c.expected.width);
    EXPECT_EQ(w.height, c.expected.height);
    // 15 twips a pixel at 96 dots an inch.
    EXPECT_EQ(f.geometry().size(), QSize(c.expected.width / 15, c.expected.height / 15));
    EXPECT_EQ(ini().value("Settings/Initialized").toInt(), -1);
    EXPECT_EQ(ini().value("Settings/MainLeft").toInt(), c.expected.left);
    platform::qt::testing::save_screenshot(f, std::string("WavoriaSettings.FirstStart_") + c.name);
    frame_.reset();
  }
}

}  // namespace settings_test
}  // namespace drom::wavoria
