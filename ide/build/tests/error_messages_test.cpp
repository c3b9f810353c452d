/*
 * Checks the reader of the message explanation file in three stages: splitting the text into
 * three-line entries, looking up a code with its fallbacks, and loading from disk. Most cases
 * parse strings built in memory, so the text rules are tested apart from file access, and only the
 * last test goes through a path. The state separates a file that was read, one that was damaged
 * and one that was missing, and a damaged file still delivers the entries that could be read.
 */
#include "ide/build/error_messages.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir_test.hpp"

namespace drom::ide {
namespace error_messages_test {

namespace fs = std::filesystem;

// Builds one well-formed entry of three CR LF lines. The second line holds level and description
// together, as in "Fatal. A file is missing.", and the reader has to part them.
std::string entry(const std::string& code, const std::string& title, const std::string& second,
                  const std::string& advice) {
  return code + " " + title + "\r\n" + second + "\r\n" + advice + "\r\n";
}

TEST(ErrorMessages, LineCountsDecideEntriesAndDamage) {
  const std::string two = entry("0001da", "could not open", "Fatal. A file is missing.", "Check the name.") +
                          entry("0007da", "invalid syntax", "Error. The line is wrong.", "Correct it.");
  // What is left after the whole entries decides the outcome. One leftover line adds no entry and
  // two add an entry without advice, and both mark the file damaged. A lone line with no entry
  // before it still counts as read, as does an empty file.
  struct Case {
    std::string bytes;
    std::size_t entries;
    ErrorFileState state;
  } cases[] = {
      {two, 2, ErrorFileState::Read},
      {two + "0008da too many\r\n", 2, ErrorFileState::Damaged},
      {two + "0008da too many\r\nFatal. Stop.\r\n", 3, ErrorFileState::Damaged},
      {"one line\r\n", 0, ErrorFileState::Read},
      {"", 0, ErrorFileState::Read},
      {"0001da x\r\nno full stop here\r\nadvice\r\n", 1, ErrorFileState::Damaged},
  };
  for (const Case& c : cases) {
    const ErrorMessageTable table = parse_error_messages(c.bytes);
    EXPECT_EQ(table.entries.size(), c.entries) << c.bytes;
    EXPECT_EQ(table.state, c.state) << c.bytes;
  }
  // Case 2 ends after the second line of its third entry, so that entry keeps its level while its
  // advice stays empty.
  const ErrorMessageTable eight = parse_error_messages(cases[2].bytes);
  EXPECT_EQ(eight.entries[2].level, "Fatal");
  EXPECT_EQ(eight.entries[2].information, "");
}

TEST(ErrorMessages, LevelEndsAtFullStopDescriptionAfterFirstBlank) {
  // The level runs to the full stop but the description starts after the first blank, so the two
  // overlap when the level has two words: "Very bad. It broke." gives "Very bad" and "bad. It
  // broke.". The third entry shows that bare line feeds are accepted as line ends.
  const auto table = parse_error_messages(entry("0001da", "title", "Fatal. The file is gone.", "Look.") +
                                          entry("0002da", "title", "Very bad. It broke.", "Fix.") +
                                          "0003da t\nWarning. Unix lines.\nok\n");
  ASSERT_EQ(table.entries.size(), 3u);
  EXPECT_EQ(table.entries[0].level, "Fatal");
  EXPECT_EQ(table.entries[0].description, "The file is gone.");
  EXPECT_EQ(table.entries[0].message, "title");
  EXPECT_EQ(table.entries[1].level, "Very bad");
  EXPECT_EQ(table.entries[1].description, "bad. It broke.");
  EXPECT_EQ(table.entries[2].information, "ok");
}

TEST(ErrorMessages, LookupFallsBackToModuleAndHundred) {
  const auto table = parse_error_messages(entry("0100da", "hundred", "Error. A.", "a") +
                                          entry("0105da", "five", "Error. B.", "b") +
                                          entry("0105da", "again", "Error. C.", "c"));
  // An exact code wins, and of two entries with the same code the first is used. 0103da has no
  // entry and falls back to 0100da; 0210da would need 0200da, which is absent; 0105dx belongs to
  // another module, so the da entries do not serve it.
  EXPECT_EQ(lookup_error_message(table, "0105da").message, "five");
  EXPECT_EQ(lookup_error_message(table, "0103da").message, "hundred");
  EXPECT_EQ(lookup_error_message(table, "0210da").message, "Unknown Error");
  EXPECT_EQ(lookup_error_message(table, "0105dx").message, "Unknown Error");
  // Even an empty table yields a complete answer to show, with a level, a message and advice.
  const ErrorMessageEntry none = lookup_error_message(ErrorMessageTable{}, "0001da");
  EXPECT_EQ(none.level, "Fatal");
  EXPECT_EQ(none.message, "Unknown Error");
  EXPECT_EQ(none.description, "");
  EXPECT_EQ(none.information, "Contact Merovant, Customer Support.");
}

// Only a regular file is read: a directory, a device or a named pipe at the file's name
// is a missing file, read neither without end nor waited on.
TEST(ErrorMessages, WhatIsNotARegularFileIsMissing) {
  test_support::ScratchDir dir;
  std::ofstream(dir / "file.txt", std::ios::binary)
      << entry("0001da", "could not open", "Fatal. Gone.", "Look.");
  fs::create_directory(dir / "directory.txt");
  // A symbolic link is judged by what it points to, here a device, so looking at the link itself
  // would not be enough.
  fs::create_symlink("/dev/zero", dir / "zero.txt");
  ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
  struct Case {
    const char* name;
    ErrorFileState state;
    std::size_t entries;
  } cases[] = {
      {"file.txt", ErrorFileState::Read, 1},    {"directory.txt", ErrorFileState::Missing, 0},
      {"zero.txt", ErrorFileState::Missing, 0}, {"fifo.txt", ErrorFileState::Missing, 0},
      {"none.txt", ErrorFileState::Missing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ErrorMessageTable table = load_error_messages((dir / c.name).string());
    EXPECT_EQ(table.state, c.state);
    EXPECT_EQ(table.entries.size(), c.entries);
  }
}

}  // namespace error_messages_test
}  // namespace drom::ide
