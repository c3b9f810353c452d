/*
 * Pins down how registry-style key paths map to ini files, and what the keys accept, refuse and
 * keep. Values are written through one handle, or straight into the file as text, and then read
 * through a newly opened handle, so that the checks see what was stored and not what a handle
 * remembers. The files lie under the process's scratch configuration directory, which the tests of
 * one run share, so a test that needs an absent key uses a name that no test before it has
 * created.
 */
#include "platform/qt/registry_key.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/qt/tests/scratch.hpp"
#include "platform/qt/tool_window_position.hpp"
#include "tests/support/non_regular_files.hpp"
#include "tests/support/without_file_rights.hpp"

namespace drom::platform::qt {
namespace registry_key_test {

const std::string kIdeKey = "Software\\Merovant\\DromStudio\\5.0\\Settings";

TEST(RegistryKey, KeyPathNamesFileAndSection) {
  const std::string home = config_home();
  EXPECT_EQ(home, testing::scratch_root() + "/config");
  // The last path element is the section, the one before it names the ini file, and the leading
  // Software is dropped whatever its case. Slashes count as backslashes, and doubled or trailing
  // separators add nothing: the third path still gives Stavex/1.0.ini and Settings.
  struct Case {
    std::string path, file, section;
  } cases[] = {
      {kIdeKey, "/Merovant/DromStudio/5.0.ini", "Settings"},
      {"Software/Merovant/Wavoria/1.0/Settings", "/Merovant/Wavoria/1.0.ini", "Settings"},
      {"software\\Merovant\\\\Stavex\\1.0\\Settings\\", "/Merovant/Stavex/1.0.ini", "Settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(key_file(c.path), home + c.file);
    EXPECT_EQ(key_section(c.path), c.section);
  }
  EXPECT_EQ(key_directory(kIdeKey), home + "/Merovant/DromStudio");
}

TEST(RegistryKey, OpenFailsUntilCreated) {
  const std::string path = "Software\\Merovant\\OpenTest\\1.0\\Settings";
  EXPECT_EQ(RegistryKey::open(path, RegistryKey::Access::Read), nullptr);
  auto created = RegistryKey::create(path);
  ASSERT_NE(created, nullptr);
  // Drops the creating handle, so that the opens below must find what create itself left behind,
  // although no value was written.
  created.reset();
  EXPECT_NE(RegistryKey::open(path, RegistryKey::Access::Read), nullptr);
  EXPECT_NE(RegistryKey::open(path, RegistryKey::Access::Write), nullptr);
  // Another section of the same file is another key.
  EXPECT_EQ(RegistryKey::open("Software\\Merovant\\OpenTest\\1.0\\Other", RegistryKey::Access::Read),
            nullptr);
}

TEST(RegistryKey, ValuesRoundTripWithTheirTypes) {
  auto key = RegistryKey::create(kIdeKey);
  ASSERT_NE(key, nullptr);
  key->write_dword("Initialized", -1);
  key->write_dword("MainLeft", 1000);
  key->write_string("EFontName", "DejaVu Sans Mono");
  key->write_string("MRU1", "/home/designer/A B/counter.pld");
  key->write_string("Empty", "");
  // Flushed and then released, so that the reads below come from the file and not from this
  // handle's memory.
  ASSERT_TRUE(key->flush());
  key.reset();

  auto again = RegistryKey::open(kIdeKey, RegistryKey::Access::Read);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->read_dword("Initialized"), -1);
  EXPECT_EQ(again->read_dword("MainLeft"), 1000);
  EXPECT_EQ(again->read_string("EFontName"), "DejaVu Sans Mono");
  EXPECT_EQ(again->read_string("MRU1"), "/home/designer/A B/counter.pld");
  EXPECT_EQ(again->read_string("Empty"), "");
  // An empty string is a stored value and must stay distinct from a name that was never written.
  EXPECT_TRUE(again->has_value("Empty"));
  EXPECT_FALSE(again->has_value("Missing"));
  EXPECT_EQ(again->read_dword("Missing"), std::nullopt);
  // A string is no number: its default applies.
  EXPECT_EQ(again->read_dword("EFontName"), std::nullopt);
}

TEST(RegistryKey, NumbersReadAsThirtyTwoBits) {
  const std::string file = key_file(kIdeKey);
  // Creating the key makes sure its directory exists, since QFile creates the file but no
  // directories.
  ASSERT_NE(RegistryKey::create(kIdeKey), nullptr);
  QFile ini(QString::fromStdString(file));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Raw text, to cover the limits of the number format. 4294967295 is 2^32 - 1, whose 32 bits read
  // as -1; 4294967296 needs a 33rd bit and is refused rather than cut down to 0. Blanks around a
  // number are accepted, hexadecimal is not.
  ini.write("[Settings]\nA=4294967295\nB=-2147483648\nC=4294967296\nD= 12 \nE=0x10\n");
  ini.close();
  auto key = RegistryKey::open(kIdeKey, RegistryKey::Access::Read);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->read_dword("A"), -1);
  EXPECT_EQ(key->read_dword("B"), INT32_MIN);
  EXPECT_EQ(key->read_dword("C"), std::nullopt);
  EXPECT_EQ(key->read_dword("D"), 12);
  EXPECT_EQ(key->read_dword("E"), std::nullopt);
}

TEST(RegistryKey, ReadOnlyFileIsNotOpenedForWriting) {
  const std::string path = "Software\\Merovant\\ReadOnly\\1.0\\Settings";
  ASSERT_NE(RegistryKey::create(path), nullptr);
  QFile::setPermissions(QString::fromStdString(key_file(path)), QFile::ReadOwner);
  const test_support::WithoutFileRights unprivileged;  // root may write any file
  // Confirms that the right to write is really gone; otherwise the last check would fail for a
  // reason that has nothing to do with the key.
  ASSERT_FALSE(QFileInfo(QString::fromStdString(key_file(path))).isWritable());
  EXPECT_NE(RegistryKey::open(path, RegistryKey::Access::Read), nullptr);
  EXPECT_EQ(RegistryKey::open(path, RegistryKey::Access::Write), nullptr);
}

TEST(ToolWindowPosition, WrittenUnderTheToolsOwnKey) {
  // Holds only while no earlier test of the same process has created the Wavoria key.
  EXPECT_EQ(read_tool_window_position("Wavoria"), std::nullopt);
  ASSERT_TRUE(write_tool_window_position("Wavoria", {100, 200, 3000, 4000}));
  const auto pos = read_tool_window_position("Wavoria");
  ASSERT_TRUE(pos.has_value());
  EXPECT_EQ(pos->left, 100);
  EXPECT_EQ(pos->top, 200);
  EXPECT_EQ(pos->width, 3000);
  EXPECT_EQ(pos->height, 4000);
  // The path is spelled out instead of built with tool_key_path, so a changed layout shows up here
  // even though the writer and the reader would still agree with each other.
  auto key = RegistryKey::open("Software\\Merovant\\Wavoria\\1.0\\Settings", RegistryKey::Access::Read);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->read_dword("MainTop"), 200);
}

// A settings file that is, or links to, a device node (a pipe where mknod is not allowed),
// a pipe, a directory or a socket: the key can neither be opened nor created, nothing is
// written, and the node and the link stay what they were.
TEST(RegistryKey, AKeyFileOfAnotherKindIsNeverWritten) {
  using test_support::NonRegularKind;
  int round = 0;
  for (const NonRegularKind wanted : test_support::all_non_regular_kinds()) {
    for (const bool through_link : {true, false}) {
      SCOPED_TRACE(std::string(test_support::non_regular_kind_name(wanted)) +
                   (through_link ? " behind a link" : ""));
      // A new tool name each round gives each case a directory of its own, since the node and the
      // link are left in place afterwards.
      const std::string tool = "NonRegular" + std::to_string(round++);
      const std::string path = tool_key_path(tool);
      const std::filesystem::path file = key_file(path);
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(key_directory(path))));
      // Behind a link, the node lies beside the settings file and the link takes the file's name;
      // without one, the node itself has that name.
      const std::filesystem::path node = through_link ? file.parent_path() / "node" : file;
      bool made = false;
      // The kind made can differ from the kind wanted, so the check after the attempts compares
      // with the returned one.
      const NonRegularKind kind = test_support::make_non_regular_file(node, wanted, made);
      ASSERT_TRUE(made);
      if (through_link) std::filesystem::create_symlink(node, file);
      EXPECT_EQ(RegistryKey::open(path, RegistryKey::Access::Read), nullptr);
      EXPECT_EQ(RegistryKey::open(path, RegistryKey::Access::Write), nullptr);
      EXPECT_EQ(RegistryKey::create(path), nullptr);
      // This tries to open the key and then to create it, so both refusals have to hold for it to
      // fail.
      EXPECT_FALSE(write_tool_window_position(tool, {1, 2, 3, 4}));
      EXPECT_TRUE(test_support::is_non_regular_file(node, kind));
      EXPECT_EQ(std::filesystem::is_symlink(file), through_link);
    }
  }
}

// A settings file linked to a regular file is written there and the link stays a link;
// once the link leads to a device node, what is written stays in memory and the node is
// left alone.
TEST(RegistryKey, ALinkedKeyFileIsWrittenThroughItsLinkWhileItLeadsToARegularFile) {
  const std::string path = tool_key_path("Linked");
  const std::filesystem::path file = key_file(path);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(key_directory(path))));
  const std::filesystem::path kept = file.parent_path() / "kept.ini";
  std::ofstream(kept) << "[Settings]\nMainLeft=7\n";
  // A relative link is resolved from its own directory, which is where kept.ini lies.
  std::filesystem::create_symlink("kept.ini", file);
  ASSERT_TRUE(write_tool_window_position("Linked", {10, 20, 30, 40}));
  // Saving by renaming a new file over the settings file's name would replace the link, which this
  // would show.
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(read_tool_window_position("Linked")->width, 30);
  // Looks into the target directly, since reading back through the key does not show which file
  // holds the value.
  std::ostringstream text;
  text << std::ifstream(kept).rdbuf();
  EXPECT_NE(text.str().find("MainWidth=30"), std::string::npos) << text.str();

  // Opened while the target is still a regular file, so the refusal further down has to come from
  // flush and not from open.
  auto key = RegistryKey::open(path, RegistryKey::Access::Write);
  ASSERT_NE(key, nullptr);
  std::filesystem::remove(kept);
  bool made = false;
  const test_support::NonRegularKind kind =
      test_support::make_non_regular_file(kept, test_support::NonRegularKind::Device, made);
  ASSERT_TRUE(made);
  key->write_dword("MainLeft", 99);
  EXPECT_FALSE(key->flush());
  EXPECT_EQ(key->read_dword("MainLeft"), 99);  // kept in memory
  // The key is destroyed before the node is checked, so a write made on destruction would be
  // noticed too.
  key.reset();
  EXPECT_TRUE(test_support::is_non_regular_file(kept, kind));
  EXPECT_TRUE(std::filesystem::is_symlink(file));
}

}  // namespace registry_key_test
}  // namespace drom::platform::qt
