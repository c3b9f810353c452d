/*
 * Checks how the IDE's settings get their defaults, are stored and are read back, and how the
 * installation directories and standard utilities follow from the program's path. A load reports a
 * first run, a read or a failure, and the tests bring about each of these by preparing the stored
 * key. Most go through the library's own load and save, while some also open the settings file
 * directly to see what was written. Failures are observed through the messages that the answering
 * dialogs record.
 */
#include "ide/shell/settings.hpp"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <filesystem>

#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "platform/qt/tool_window_position.hpp"

namespace drom::ide {
namespace settings_test {

using platform::qt::AnsweringDialogs;
using platform::qt::RegistryKey;

// Gives each test an empty settings store, a fixed layout and fonts, and dialogs that log their
// messages. The layout is computed from a path alone, so /opt/drom need not exist.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values left by an earlier test would turn an expected first run into a read. This also
    // clears a plain file that a failed test left in the directory's place.
    std::filesystem::remove_all(platform::qt::config_home() + "/Merovant");
    layout_ = compute_install_layout("/opt/drom/dromstudio/dromstudio");
  }
  QString ini() const { return QString::fromStdString(platform::qt::key_file(kIdeSettingsKey)); }
  // Settings as they stand before a load. The utility rows come from the layout and must be filled
  // in first; the stored values seen for them are only flags such as StdUtil0M and StdUtil6T.
  IdeSettings fresh() const {
    IdeSettings s;
    s.standard_utilities = standard_utilities(layout_);
    return s;
  }

  InstallLayout layout_;
  FontDefaults fonts_{"Courier New", "Arial"};
  AnsweringDialogs dialogs_;
};

TEST_F(Settings, FirstRunWritesEveryValueWithItsDefault) {
  IdeSettings s = fresh();
  // The pathway is stored before the load on purpose: a value written ahead of time must not make
  // the load take the settings for initialised.
  ASSERT_TRUE(store_last_pathway(layout_, dialogs_));
  EXPECT_EQ(load_settings(s, layout_, fonts_, dialogs_), SettingsLoad::FirstRun);
  EXPECT_TRUE(dialogs_.log().isEmpty());

  // Opening the file separately checks the stored form itself. True is written as -1 and false as
  // 0, and everything lies in the Settings group.
  QSettings file(ini(), QSettings::IniFormat);
  file.beginGroup("Settings");
  const struct {
    const char* name;
    QString value;
  } expected[] = {
      {"Initialized", "-1"},
      {"MainLeft", "1000"},
      {"MainTop", "1000"},
      {"MainWidth", "6500"},
      {"MainHeight", "6500"},
      {"EFontName", "Courier New"},
      {"EFontSize", "8"},
      {"EFontBold", "0"},
      {"EFontItalic", "0"},
      {"MFontName", "Arial"},
      {"MFontSize", "8"},
      {"MFontBold", "0"},
      {"MFontItalic", "0"},
      {"PFontName", "Arial"},
      {"PFontSize", "8"},
      {"PFontBold", "0"},
      {"PFontItalic", "0"},
      {"LibraryName", "/opt/drom/Shared/drom.dl"},
      {"DeviceCatalog", "/opt/drom/Shared/device.cat"},
      {"WorkDir", "/opt/drom/dromstudio"},
      {"Schematic", "Protel For Windows"},
      {"Company", ""},
      {"Syntax", "-1"},
      {"AutoArrange", "-1"},
      {"AutoSymbolUpdate", "0"},
      {"ForeColor", "0"},
      {"LastPathway", "/opt/drom/Examples/"},
      {"StdUtil0M", "0"},
      {"StdUtil6T", "0"},
      {"CustUtil0P", ""},
      {"CustUtil5N", ""},
      {"CustUtil5M", "0"},
      {"CustUtil0T", "0"},
      {"MRU1", ""},
      {"MRU6", ""},
  };
  // Presence is asserted before the value because a missing entry would also read as an empty
  // string and pass for Company or MRU1. The total after the loop covers the entries not listed
  // here, such as the utilities between the first and the last.
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(file.contains(e.name));
    EXPECT_EQ(file.value(e.name).toString(), e.value);
  }
  // 1 + 4 + 12 + 5 + 3 + 1 (ForeColor) + 14 + 24 + 1 + 6 values, and the key's marker.
  EXPECT_EQ(file.childKeys().size(), 71 + 1);
}

TEST_F(Settings, SecondRunReadsWhatWasStored) {
  IdeSettings first = fresh();
  ASSERT_EQ(load_settings(first, layout_, fonts_, dialogs_), SettingsLoad::FirstRun);
  // The last member is the maximised flag. It has to be false here, since a maximised window's
  // place is not stored.
  first.main_window = {10, 20, 3000, 4000, false};
  first.project_font.italic = true;
  first.editor_font = {"DejaVu Sans Mono", 11, true, false, 255};
  first.syntax = false;
  first.company = "Merovant";
  first.custom_utilities[2] = {"/usr/bin/vi", "vi", true, true, 0};
  first.standard_utilities[5].on_toolbar = true;
  first.mru_files = {"/a/B.PLD", "/c/D.SI", "", "", "", ""};
  first.last_dir = "/a/";
  ASSERT_TRUE(save_settings(first, dialogs_));

  // Starting from fresh settings means that the changed values found below can only have come from
  // the file.
  IdeSettings second = fresh();
  EXPECT_EQ(load_settings(second, layout_, fonts_, dialogs_), SettingsLoad::Read);
  EXPECT_EQ(second.main_window, first.main_window);
  EXPECT_TRUE(second.project_font.italic);
  EXPECT_EQ(second.company, "Merovant");
  EXPECT_EQ(second.editor_font.name, "DejaVu Sans Mono");
  EXPECT_EQ(second.editor_font.size, 11);
  EXPECT_TRUE(second.editor_font.bold);
  EXPECT_FALSE(second.syntax);
  EXPECT_EQ(second.custom_utilities[2], first.custom_utilities[2]);
  EXPECT_TRUE(second.standard_utilities[5].on_toolbar);
  EXPECT_EQ(second.mru_files, first.mru_files);
  EXPECT_EQ(second.last_dir, "/a/");
  // The editor font's colour is stored apart from the font's four values, under ForeColor.
  EXPECT_EQ(QSettings(ini(), QSettings::IniFormat).value("Settings/ForeColor").toInt(), 255);
}

TEST_F(Settings, MissingValuesTakeTheirDefaults) {
  {
    // The values are flushed inside this block so that they are in the file before load_settings
    // reads it.
    auto key = RegistryKey::create(kIdeSettingsKey);
    // Marks the key as initialised, so the load reads it and fills the gaps instead of starting a
    // first run. 1 serves as well as the -1 that a first run writes.
    key->write_dword("Initialized", 1);
    key->write_dword("PFontItalic", -1);
    key->write_string("EFontName", std::string(255, 'x'));  // too long: the default
    // One character shorter than the rejected name above, and kept whole: the limit lies between
    // 254 and 255.
    key->write_string("MFontName", std::string(254, 'y'));
    // Text where a number belongs counts as missing, so the size becomes 8.
    key->write_string("EFontSize", "big");
    ASSERT_TRUE(key->flush());
  }
  IdeSettings s = fresh();
  EXPECT_EQ(load_settings(s, layout_, fonts_, dialogs_), SettingsLoad::Read);
  EXPECT_TRUE(s.project_font.italic);
  EXPECT_TRUE(s.syntax);
  EXPECT_FALSE(s.auto_symbol_update);
  EXPECT_TRUE(s.auto_arrange);
  EXPECT_EQ(s.editor_font.name, "Courier New");
  EXPECT_EQ(s.message_font.name, std::string(254, 'y'));
  EXPECT_EQ(s.editor_font.size, 8);
  EXPECT_EQ(s.main_window, MainWindowPlace{});
  EXPECT_EQ(s.device_catalog, "/opt/drom/Shared/Device.cat");
  EXPECT_EQ(s.work_dir, "/opt/drom/dromstudio");
  EXPECT_EQ(s.last_dir, "/opt/drom/Examples/");
}

TEST_F(Settings, AMaximisedWindowKeepsTheStoredPlace) {
  IdeSettings s = fresh();
  ASSERT_EQ(load_settings(s, layout_, fonts_, dialogs_), SettingsLoad::FirstRun);
  s.main_window = {1, 2, 3, 4, true};
  ASSERT_TRUE(save_settings(s, dialogs_));
  IdeSettings again = fresh();
  load_settings(again, layout_, fonts_, dialogs_);
  // The first run stored left and top 1000 and width and height 6500. Saving 1, 2, 3, 4 as
  // maximised leaves those in force.
  EXPECT_EQ(again.main_window, MainWindowPlace{});
}

TEST_F(Settings, AKeyThatCannotBeCreatedIsReported) {
  // The settings directory is a plain file: no key can be made below it.
  std::filesystem::create_directories(platform::qt::config_home());
  QFile blocker(QString::fromStdString(platform::qt::config_home() + "/Merovant"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  IdeSettings s = fresh();
  EXPECT_FALSE(store_last_pathway(layout_, dialogs_));
  EXPECT_EQ(load_settings(s, layout_, fonts_, dialogs_), SettingsLoad::Failed);
  EXPECT_FALSE(save_settings(s, dialogs_));
  // Storing the pathway, loading and saving each report the failure once, with the same text.
  EXPECT_EQ(dialogs_.messages(), QStringList(3, QString::fromLatin1(kRegistryFailure)));
  // A failed load still fills in the defaults, here the font name from fonts_.
  EXPECT_EQ(s.editor_font.name, "Courier New");
  std::filesystem::remove(platform::qt::config_home() + "/Merovant");
}

TEST_F(Settings, ToolWindowPositionsAreRoundedTwips) {
  // The arguments are top, left, width and height, with top first. Halves round up: 3000.5 becomes
  // 3001, where rounding to even would give 3000.
  ASSERT_TRUE(save_tool_window_pos("Stavex", 100.4, 200.6, 3000.5, 4000, dialogs_));
  const auto pos = platform::qt::read_tool_window_position("Stavex");
  ASSERT_TRUE(pos.has_value());
  EXPECT_EQ(pos->top, 100);
  EXPECT_EQ(pos->left, 201);
  EXPECT_EQ(pos->width, 3001);
  EXPECT_EQ(pos->height, 4000);
  // A key that cannot be made: its message.
  std::filesystem::remove_all(platform::qt::config_home() + "/Merovant");
  QFile blocker(QString::fromStdString(platform::qt::config_home() + "/Merovant"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(save_tool_window_pos("Wavoria", 0, 0, 1, 1, dialogs_));
  // The message names the tool, unlike the common text used for the IDE's own key.
  EXPECT_EQ(dialogs_.messages(), QStringList{"Unable to create registration database entries for Wavoria"});
  std::filesystem::remove(platform::qt::config_home() + "/Merovant");
}

TEST(StandardUtilities, SuiteToolsLieBelowTheRoot) {
  // The root is the parent of the program's directory, so this path gives /r.
  const auto rows = standard_utilities(compute_install_layout("/r/dromstudio/dromstudio"));
  const char* names[] = {"Calculator", "Explorer", "DOS", "Stavex", "Schematic", "Wavoria", "Programmer"};
  // The index also runs through names, so a row added to the utilities needs its name added there
  // in the same position.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, names[i]);
    EXPECT_FALSE(rows[i].in_menu || rows[i].on_toolbar || rows[i].process_id);
  }
  EXPECT_EQ(rows[3].program, "/r/stavex/stavex");
  EXPECT_EQ(rows[5].program, "/r/wavoria/wavoria");
  EXPECT_EQ(rows[6].program, "/r/programmer/");
}

TEST(InstallLayout, DirectoriesFromTheProgramPath) {
  const InstallLayout l = compute_install_layout("/Tools/Dromstudio/Dromstudio");
  // The installation directory has no closing slash, while the directories derived from it do, so
  // a file name can be appended to those directly.
  EXPECT_EQ(l.install_dir, "/Tools");
  EXPECT_EQ(l.shared_dir, "/Tools/Shared/");
  EXPECT_EQ(l.examples_dir, "/Tools/Examples/");
  EXPECT_EQ(l.parlance_dir, "/Tools/Parlance/");
  EXPECT_EQ(l.program_dir, "/Tools/Dromstudio/");
  EXPECT_EQ(l.utility_dir, "/Tools/Dromstudio/Utility/");
  EXPECT_EQ(l.chipspl_dir, "/Tools/Dromstudio/Chipspl/");
  EXPECT_EQ(l.quarn_hlp_dir, "/Tools/Dromstudio/QuarnHlp/");
  // A program at the root takes the root as its installation.
  EXPECT_EQ(compute_install_layout("/dromstudio").shared_dir, "/Shared/");
}

// The result turns on Shared: without it the check fails even though Utility exists, and with it
// the check passes although Utility is gone. Missing directories are blanked in the layout, which
// callers can test for.
TEST(InstallLayout, MissingDirectoriesAreTested) {
  const std::string root = platform::qt::testing::scratch_root() + "/layout";
  std::filesystem::create_directories(root + "/dromstudio/Utility");
  InstallLayout l = compute_install_layout(root + "/dromstudio/dromstudio");
  EXPECT_FALSE(check_install_layout(l));
  EXPECT_EQ(l.utility_dir, root + "/dromstudio/Utility/");
  EXPECT_EQ(l.chipspl_dir, "");
  std::filesystem::create_directories(root + "/Shared");
  std::filesystem::remove(root + "/dromstudio/Utility");
  // Computed anew because the first check has already emptied fields of the old layout.
  l = compute_install_layout(root + "/dromstudio/dromstudio");
  EXPECT_TRUE(check_install_layout(l));
  EXPECT_EQ(l.utility_dir, "");
  std::filesystem::remove_all(root);
}

}  // namespace settings_test
}  // namespace drom::ide
