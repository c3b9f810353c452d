// The timing data reader: which section is read, how key lines become "min:typ:max"
// values, and the typical value of such a text, as tables; and the shipped sample file
// holds every key for every speed grade.
#include "fitters/small/timing_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/fitter_paths.hpp"

namespace drom::small {
namespace timing_data_test {

// Feeds timing text to the reader and compares the stored values by key. The part name must be set
// from the speed grade before reading, because it decides which section is used. The reader
// returns 0 when it finds that section and 1 otherwise, and the values are then looked up as
// joined text, from which TypicalValue takes the middle number. The in-memory cases fix the
// syntax, and the last test applies the same path to the installed file.
struct Expected {
  const char* key;
  const char* value;
};

// In the first case the grade 10 section is passed over, the grade 15 one gives 7:15:20, and the
// tPD line after its $END no longer counts.
TEST(TimingData, SectionsAndValues) {
  struct Case {
    const char* what;
    const char* grade;
    const char* text;
    int result;
    std::vector<Expected> values;
  } cases[] = {
      {"the section of the grade",
       "15",
       "$PARTNAME = QZV7100-10\n$tPD 1 2 3\n$END\n$PARTNAME = QZV7100-15\n$tPD 7 15 20\n$tCAS 1 2 3\n$END\n"
       "$tPD 9 9 9\n",
       0,
       {{"tPD", "7:15:20"}, {"tCAS", "1:2:3"}, {"tSSO", ""}}},
      {"only another grade", "15", "$PARTNAME = QZV7100-10\n$tPD 1 2 3\n$END\n", 1, {{"tPD", ""}}},
      {"no $END: the section ends with the file",
       "7",
       "$PARTNAME x QZV7100-7\n$tSSO 1 1 2\n",
       0,
       {{"tSSO", "1:1:2"}}},
      {"two values after the key", "15", "$PARTNAME = QZV7100-15\n$tPD 5 7\n", 0, {{"tPD", "5:7:"}}},
      {"a value line before the section has no effect",
       "15",
       "$tPD 1 1 1\n$PARTNAME = QZV7100-15\n$END\n",
       0,
       {{"tPD", ""}}},
      {"a later line replaces the value; more words are ignored",
       "15",
       "$PARTNAME = QZV7100-15\n$tER 1 2 3\n$tER 4 5 6 7 8\n",
       0,
       {{"tER", "4:5:6"}}},
      {"another part's name inside does not end the section",
       "15",
       "$PARTNAME = QZV7100-15\n$PARTNAME = QZV7100-25\n$tPO 1 2 3\n",
       0,
       {{"tPO", "1:2:3"}}},
      {"the part name is compared exactly", "15", "$PARTNAME = qzv7100-15\n$tPD 1 2 3\n", 1, {{"tPD", ""}}},
      {"blanks, tabs and CR line ends",
       "15",
       "  $PARTNAME\t=\tQZV7100-15\r\n\t$POWER_UP_STATE  0 1 0\r\n",
       0,
       {{"POWER_UP_STATE", "0:1:0"}}},
      {"unknown keys and comments are skipped",
       "15",
       "$PARTNAME = QZV7100-15\n# $tPD 1 2 3\n$tXYZ 1 2 3\n",
       0,
       {{"tPD", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimingData data;
    data.part_name = TimingPartName(c.grade);
    std::istringstream in(c.text);
    EXPECT_EQ(ReadTimingData(data, in), c.result);
    // A key that was not set reads as empty text, which is also how the cases show that a line was
    // ignored. With two numbers on a line both colons are still written, as in 5:7: with nothing
    // after the second.
    for (const Expected& e : c.values) EXPECT_EQ(data.Value(e.key), e.value) << e.key;
  }
}

TEST(TimingData, TypicalValue) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"7:15:20", 15},  {"5:7:", 7}, {"", 0},      {"12", 0},
      {"1:2.5:3", 2.5}, {"::", 0},   {"1:a:2", 0}, {"0:0:0", 0},
  };
  // Zero stands for an unusable text as well as for a real zero: 12 has no colons, and 1:a:2 has
  // no number in the middle. An empty maximum does no harm, so 5:7: still gives 7.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(TypicalValue(c.text), c.value) << c.text;
}

TEST(TimingData, MissingFile) {
  TimingData data;
  data.part_name = TimingPartName("15");
  // An empty path and a path that does not exist both give 1, the same result as a file without
  // the wanted section.
  EXPECT_EQ(ReadTimingFile(data, ""), 1);
  EXPECT_EQ(ReadTimingFile(data, "/nonexistent/qrn7100.tim"), 1);
}

// The sample file the build installs beside the fitter: every key, every grade, each value
// three numbers with the typical one between the others.
TEST(TimingData, SampleFileHoldsEveryKey) {
  const std::string path = TimingFilePath(DROM_SHARED_DIR);
  for (const char* grade : {"7", "10", "12", "15", "25"}) {
    SCOPED_TRACE(grade);
    TimingData data;
    data.part_name = TimingPartName(grade);
    // Fatal, because without the section the values stay empty and the checks below would have
    // nothing to parse.
    ASSERT_EQ(ReadTimingFile(data, path), 0);
    for (std::size_t i = 0; i < kTimingKeyCount; ++i) {
      const std::string& v = data.values[i];
      SCOPED_TRACE(std::string(kTimingKeys[i]));
      // Stops on an empty value before std::stod, which throws when it finds no number.
      ASSERT_EQ(std::count(v.begin(), v.end(), ':'), 2) << v;
      const double low = std::stod(v.substr(0, v.find(':')));
      // The text after the last colon is the maximum: 7:15:20 gives 7 as low and 20 as high, with
      // 15 required to lie between them, ends included.
      const double high = std::stod(v.substr(v.rfind(':') + 1));
      EXPECT_LE(low, TypicalValue(v));
      EXPECT_LE(TypicalValue(v), high);
    }
  }
  TimingData data;
  // The same file was read successfully above, so the 1 here comes from the absent grade and not
  // from a failure to open it.
  data.part_name = TimingPartName("20");
  EXPECT_EQ(ReadTimingFile(data, path), 1);
}

}  // namespace timing_data_test
}  // namespace drom::small
