/*
 * Tests the option file's format in memory first, then its handling in a directory. The helpers
 * build input by hand from length-prefixed strings, so the reader is checked against bytes the
 * writer did not produce, while the writer is checked against a stored fixture and by reading its
 * output back. The disk tests run in a scratch directory and cover the load and save functions,
 * which add the file lookup and the flag that tells an invalid file from a missing one.
 */
#include "ide/shell/option_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace drom::ide {
namespace option_file_test {

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, so a
// missing fixture shows up as a failed comparison.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One item is a two-byte length, low byte first, and then the text without a terminator. A text of
// 300 characters starts with the bytes 2C 01, since 300 is 1 * 256 + 44. The length must stay
// below 65536, because the second byte would otherwise lose its upper bits.
std::string item(std::string_view text) {
  std::string out;
  out += static_cast<char>(text.size() & 0xFF);
  out += static_cast<char>(text.size() >> 8);
  return out + std::string(text);
}

std::string items(std::initializer_list<std::string_view> texts) {
  std::string out;
  for (std::string_view t : texts) out += item(t);
  return out;
}

// A valid file's head: identification and four option strings.
std::string head(std::string_view ident = "DROMSTUDIO 5.0", std::string_view compiler = "jl") {
  return items({ident, compiler, "l", "-a", "-p"});
}

// The comparison with the fixture pins the exact layout. A round trip alone would also pass if
// reader and writer changed together.
TEST(OptionFile, DefaultFileHasTheGoldenBytes) {
  const auto bytes = write_option_file(default_option_content());
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, read_bytes(DROM_SOURCE_DIR "/ide/shell/tests/fixtures/default_dromstudio.cfg"));
  const auto back = read_option_file(*bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, default_option_content());
}

// The item after the head is the highest keyword index, not a count: "0" announces one word and
// colour pair, "1" two. Items that run out read as empty, and an empty colour makes the file
// invalid, which is how truncated lists are refused.
TEST(OptionFile, EdgeCases) {
  const OptionFileContent defaults = default_option_content();
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
    std::string compiler;  // when valid
    std::size_t keywords;  // when valid
  } cases[] = {
      {"bound 0: one entry", head() + items({"0", "PIN", "255"}), true, "jl", 1},
      {"an empty bound is 0", head() + items({"", "PIN", "255"}), true, "jl", 1},
      {"bound abc", head() + items({"abc", "PIN", "255"}), false, "", 0},
      {"negative bound", head() + items({"-1", "PIN", "255"}), false, "", 0},
      {"empty compiler options stay empty", head("DROMSTUDIO 5.0", "") + items({"0", "A", "1"}), true, "", 1},
      {"any identification", head("DROMSTUDIO 4.2") + items({"0", "A", "1"}), true, "jl", 1},
      {"cut inside the keyword list", head() + items({"1", "PIN", "255", "NODE"}), false, "", 0},
      {"empty colour", head() + items({"0", "PIN", ""}), false, "", 0},
      {"colour not a number", head() + items({"0", "PIN", "blue"}), false, "", 0},
      {"colour past 32 bits", head() + items({"0", "PIN", "4294967296"}), false, "", 0},
      {"negative colour", head() + items({"0", "PIN", "-5"}), true, "jl", 1},
      {"billions of keywords", head() + items({"2000000000", "PIN", "255"}), false, "", 0},
      {"more keywords than the rest holds", head() + items({"2", "A", "1", "B", "2"}), false, "", 0},
      {"a tail after the last item is ignored", head() + items({"0", "A", "1", "OLD", "7"}), true, "jl", 1},
      {"empty file: every item empty, colour missing", "", false, "", 0},
      {"length past the end", head() + items({"0", "A"}) + std::string("\xff\x00", 2) + "12", true, "jl", 1},
  };
  // The trace names the failing row. A refused row stops at the validity check, since there is no
  // content to look into.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto content = read_option_file(c.bytes);
    ASSERT_EQ(content.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(content->options.compiler, c.compiler);
    EXPECT_EQ(content->keywords.size(), c.keywords);
  }
  const auto negative = read_option_file(head() + items({"0", "PIN", "-5"}));
  EXPECT_EQ(negative->keywords[0].color, -5);
  // The length bytes FF 00 announce 255 characters but two follow, so the item is cut to "12" and
  // still gives a colour. The explicit size 2 is needed because the string holds a zero byte.
  const auto cut = read_option_file(head() + items({"0", "A"}) + std::string("\xff\x00", 2) + "12");
  EXPECT_EQ(cut->keywords[0].color, 12);
}

// Covers empty options, a negative colour, the largest signed 32-bit colour and a byte outside
// ASCII. The 70000 characters exceed 65535, the most a two-byte length can express, so the writer
// returns nothing instead of a truncated file.
TEST(OptionFile, WrittenTableReadsBack) {
  OptionFileContent content{{"", "ld", "-a -x", ""}, {{"PIN", -1}, {"N\xe9UD", 2147483647}}};
  const auto bytes = write_option_file(content);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(read_option_file(*bytes), content);
  content.options.vhdl = std::string(70000, 'x');
  EXPECT_EQ(write_option_file(content), std::nullopt);
}

class OptionFileOnDisk : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time apart. Clearing the directory
  // first matters because an aborted run may have left files under a reused id.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("drom_option_file_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(OptionFileOnDisk, MissingFileGivesDefaultsQuietly) {
  // Starts at the opposite of the expected value, so the test also proves that the load sets the
  // flag.
  bool invalid = true;
  EXPECT_EQ(load_option_file(dir_.string(), invalid), default_option_content());
  EXPECT_FALSE(invalid);
  EXPECT_EQ(load_option_file(dir_.string(), invalid).options.compiler, "jasxlbm4");
}

TEST_F(OptionFileOnDisk, InvalidFileGivesDefaultsAndSaysSo) {
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before the load.
  std::ofstream(dir_ / "DROMSTUDIO.CFG", std::ios::binary) << head() + items({"abc"});
  bool invalid = false;
  EXPECT_EQ(load_option_file(dir_.string(), invalid), default_option_content());
  EXPECT_TRUE(invalid);
}

TEST_F(OptionFileOnDisk, SavedFileIsFoundWhateverItsCase) {
  // The bound 0 takes in A alone, leaving B as an ignored tail. After NEW is added and saved, the
  // last comparison would fail if the old tail were still read as an entry.
  std::ofstream(dir_ / "dromstudio.cfg", std::ios::binary) << head() + items({"0", "A", "1", "B", "2"});
  bool invalid = true;
  OptionFileContent content = load_option_file(dir_.string(), invalid);
  EXPECT_FALSE(invalid);
  EXPECT_EQ(content.options.compiler, "jl");
  content.keywords.push_back({"NEW", 3});
  ASSERT_TRUE(save_option_file(dir_.string(), content));
  // Replaced under its old name: no second file, nothing left over.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()),
            1);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "dromstudio.cfg"));
  EXPECT_EQ(load_option_file(dir_.string(), invalid), content);
}

// The name exists but cannot be read as a file, so the load reports it as invalid rather than
// missing, and saving over it fails.
TEST_F(OptionFileOnDisk, ADirectoryInItsPlaceIsInvalid) {
  std::filesystem::create_directory(dir_ / "DROMSTUDIO.CFG");
  bool invalid = false;
  EXPECT_EQ(load_option_file(dir_.string(), invalid), default_option_content());
  EXPECT_TRUE(invalid);
  EXPECT_FALSE(save_option_file(dir_.string(), default_option_content()));
}

}  // namespace option_file_test
}  // namespace drom::ide
