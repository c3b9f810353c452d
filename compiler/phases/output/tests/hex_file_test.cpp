// The ASCII-hex PROM file: the word forms by width, the address of each line, the
// checksum record, a last line shorter than sixteen words, and the file's name.
#include "compiler/phases/output/hex_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "compiler/phases/output/tests/jedec_test_support.hpp"
#include "tests/support/captured_output.hpp"

namespace drom::output {
namespace hex_file_test {

// Marks the words as present even when the list is empty, which lets the "no words" case test an
// empty but existing PROM.
PromWords words_of(std::vector<std::uint16_t> words, unsigned width) {
  PromWords prom;
  prom.present = true;
  prom.words = std::move(words);
  prom.width = width;
  return prom;
}

// Word i is i * step cut to 16 bits, so the default step gives 0, 1, 2 and so on.
std::vector<std::uint16_t> counting(std::size_t count, std::uint16_t step = 1) {
  std::vector<std::uint16_t> words(count);
  for (std::size_t i = 0; i < count; ++i) words[i] = static_cast<std::uint16_t>(i * step);
  return words;
}

// Compares whole texts, so spacing and line ends count too. The checksum is the 16-bit sum of the
// full words, not of the printed digits: 0 to 31 add up to 496, or 01F0, and at width 7 the words
// 7F and 12 print as F and 2 but still sum to 0091.
TEST(HexFile, Text) {
  // The checksum record ends in forty blanks after its comma, with no line end.
  const std::string tail40(40, ' ');
  struct Case {
    const char* what;
    PromWords prom;
    std::string expected;
  } cases[] = {
      {"32 words of 8 bits: two lines; 15 is 0F", words_of(counting(32), 8),
       "\x02\n$A0000,00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \n"
       "$A0010,10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F \n\x03\n$S01F0," +
           tail40},
      {"16 words of FFFF: the checksum wraps to FFF0", words_of(std::vector<std::uint16_t>(16, 0xFFFF), 16),
       "\x02\n$A0000,FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF \n"
       "\x03\n$SFFF0," +
           tail40},
      {"20 words: the last four on a line of their own, all in the checksum", words_of(counting(20), 4),
       "\x02\n$A0000,0 1 2 3 4 5 6 7 8 9 A B C D E F \n$A0010,0 1 2 3 \n\x03\n$S00BE," + tail40},
      {"width 12, and a width of no form of its own prints the low 4 bits", words_of({0xABC, 0x123}, 12),
       "\x02\n$A0000,ABC 123 \n\x03\n$S0BDF," + tail40},
      {"width 7", words_of({0x7F, 0x12}, 7), "\x02\n$A0000,F 2 \n\x03\n$S0091," + tail40},
      {"no words", words_of({}, 8), "\x02\n\x03\n$S0000," + tail40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hex_text(c.prom), c.expected);
  }
}

// Runs each test inside its own directory, since write_hex is checked with relative file names.
class HexFileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() / ("drom_hex_" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "src");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Leaves the directory before deleting it.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

// The name comes from the design, or from the source path with kFlagNamedAfterSource set, which
// also keeps the src/ part. The name no_name adds a note but still gives a file.
TEST_F(HexFileWrite, NamesAndMissingWords) {
  struct Case {
    const char* design;
    bool option_n;
    bool present;
    const char* file;     // nullptr: no file
    const char* console;  // a part of the console text
  } cases[] = {
      {"rom", false, true, "rom.hex", ""},
      {"rom", true, true, "src/top.hex", ""},
      {"no_name", false, true, "no_name.hex", "[0009dc] Please note: header name undefined, using no_name"},
      {"rom", false, false, nullptr, "[1024dc] program error:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design);
    test_support::CapturedOutput out;
    OutputMessages messages;
    messages.set_output(out.stream());
    OutputRun run(messages);
    run.source = "src/top.pld";
    if (c.option_n) run.options.flags |= kFlagNamedAfterSource;
    GroupContext group;
    group.design.design_name = c.design;
    group.prom = words_of(counting(16), 8);
    // Overrides the true set by words_of; the sixteen words remain, so the flag alone decides that
    // no file is written.
    group.prom.present = c.present;
    write_hex(run, group);
    if (c.file != nullptr) {
      EXPECT_EQ(read_bytes(dir_ / c.file), hex_text(group.prom));
      // Removed so that the next case starts with src/ empty and the count below holds.
      std::filesystem::remove(dir_ / c.file);
    }
    // An empty console text is found in any output, so those cases check nothing here.
    EXPECT_NE(out.text().find(c.console), std::string::npos) << out.text();
    // The iterator does not descend, so src/ counts as one entry and any stray file beside it
    // makes two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "only src/ is left";
  }
}

}  // namespace hex_file_test
}  // namespace drom::output
