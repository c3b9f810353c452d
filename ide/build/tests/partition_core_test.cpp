// The partitioning front end without windows: the option string read into controls and
// written back in three parts, the number and rank arrows, the device choice file and
// the device names of the shipped library, the record handed to the outside libraries,
// the solution line, and the partition library "cslib.db" with its list lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ide/build/device_choice.hpp"
#include "ide/build/partition_library.hpp"
#include "ide/build/partition_options.hpp"
#include "ide/build/partition_request.hpp"
#include "ide/build/tests/partition_fixture.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::ide {
namespace partition_core_test {

// Joins the three parts in the order fitting, files, priority, so one string shows every control
// at once.
std::string all_parts(const PartitionControls& c) {
  return fitting_part(c) + files_part(c) + priority_part(c);
}

TEST(PartitionOptions, TheDefaultStringReadsAndWritesBack) {
  const PartitionControls c = read_partition_options(kDefaultPartitionOptions);
  EXPECT_EQ(c.method, FitMethod::Best);
  EXPECT_TRUE(c.split);
  EXPECT_EQ(c.chips, "5");
  EXPECT_EQ(c.solutions, "25");
  EXPECT_EQ(c.utilization, "100");
  EXPECT_EQ(c.time, "55");
  EXPECT_TRUE(c.report);
  EXPECT_FALSE(c.solution_list);
  EXPECT_TRUE(c.pld_files);
  // The ranks are kept as text, so the sum joins them: cost 2, power 3 and devices 1 read "231"
  // and are written as "c2p3N1".
  EXPECT_EQ(c.cost + c.power + c.devices, "231");
  // Numbers are padded to three digits and the time is written as a clock value, so chips "5"
  // becomes m005 and time "55" becomes t00:00:55.
  EXPECT_EQ(all_parts(c), "a1sm005l025u100t00:00:55roc2p3N1");
}

TEST(PartitionOptions, ReadingStrings) {
  struct Case {
    const char* options;
    const char* written;
  };
  // The order of the input does not matter: the last case has its ranks and numbers mixed, yet it
  // is written in the same order as the default string. With no method letter the result is h, and
  // "a1a2" keeps a1.
  const Case cases[] = {
      // Letters missing: numbers and ranks take the default's values, boxes stay clear.
      {"", "hm005l025u100t00:00:55c2p3N1"},
      {"a2m010l001u030", "a2m010l001u030t00:00:55c2p3N1"},
      {"hdm7", "hm007l025u100t00:00:55dc2p3N1"},
      {"mxyzc3p1N2", "hm005l025u100t00:00:55c3p1N2"},  // no number after m: its default
      {"a1a2", "a1m005l025u100t00:00:55c2p3N1"},
      {"-nfProojTsa1N1c2p3u100m005l025t00:00:55", "a1sm005l025u100t00:00:55roc2p3N1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(all_parts(read_partition_options(c.options)), c.written);
  }
  // Padding only fills up to three digits and never cuts: "7" becomes 007, while "1234" is written
  // in full.
  PartitionControls wide = read_partition_options("");
  wide.chips = "1234";
  wide.solutions = "7";
  EXPECT_EQ(fitting_part(wide), "hm1234l007u100t00:00:55");
}

TEST(PartitionOptions, NumberArrows) {
  struct Case {
    NumberField field;
    const char* text;
    bool up;
    const char* after;
  };
  // The limit is tested before the step, not after it. Utilization moves by 5, so 98 goes up to
  // 103 and 33 goes down to 28, while 30 is already at its lower limit and stays. The other fields
  // move by 1, and a text that is not a whole number is returned unchanged.
  const Case cases[] = {
      {NumberField::Chips, "10", true, "10"},        {NumberField::Chips, "9", true, "10"},
      {NumberField::Chips, "1", false, "1"},         {NumberField::Chips, "2", false, "1"},
      {NumberField::Solutions, "50", true, "50"},    {NumberField::Solutions, "49", true, "50"},
      {NumberField::Utilization, "33", false, "28"}, {NumberField::Utilization, "98", true, "103"},
      {NumberField::Utilization, "30", false, "30"}, {NumberField::Time, "60", true, "60"},
      {NumberField::Time, "55", false, "54"},        {NumberField::Chips, "x", true, "x"},
      {NumberField::Chips, "2.5", true, "2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(step_number(c.field, c.text, c.up), c.after);
  }
}

TEST(PartitionOptions, RankArrows) {
  struct Case {
    std::array<std::string, 3> before;  // cost, power, devices
    int field;
    bool up;
    std::array<std::string, 3> after;
  };
  // The three ranks stay a permutation of 1 to 3: the field that moves changes places with the
  // field holding the neighbouring rank. In {3, 1, 2} devices goes up from 2 to 3, so cost, which
  // held 3, receives 2. A rank that is not a number stops the move and nothing changes.
  const Case cases[] = {
      {{"1", "2", "3"}, 0, true, {"2", "1", "3"}},
      {{"1", "3", "2"}, 1, false, {"1", "2", "3"}},
      {{"1", "2", "3"}, 1, true, {"1", "3", "2"}},
      {{"2", "1", "3"}, 1, true, {"1", "2", "3"}},
      {{"3", "1", "2"}, 2, true, {"2", "1", "3"}},
      {{"1", "2", "3"}, 0, false, {"1", "2", "3"}},  // rank 1 has no lower arrow
      {{"1", "2", "3"}, 2, true, {"1", "2", "3"}},   // rank 3 has no upper arrow
      {{"x", "2", "3"}, 0, true, {"x", "2", "3"}},
  };
  for (const Case& c : cases) {
    std::array<std::string, 3> ranks = c.before;
    step_rank(ranks, c.field, c.up);
    EXPECT_EQ(ranks, c.after) << c.before[0] << c.before[1] << c.before[2] << " field " << c.field;
  }
}

TEST(DeviceChoice, NamesOfTheShippedLibrary) {
  const std::vector<std::string> names = partition_device_names(DROM_SHARED_DIR "/drom.dl");
  // dromlib's short listing names the same devices in the same order, "virtual" aside.
  const test_support::ScratchDir scratch;
  // The shipped program serves as an independent reading of the same library file, so the expected
  // names need not be kept here and follow the library when it changes.
  const test_support::ProgramRun listing = test_support::run_captured(
      DROM_SHARED_DIR "/dromlib", {"-t", "-u", DROM_SHARED_DIR "/drom.dl"}, scratch.path());
  const auto table = listing.out.find("rev:");
  ASSERT_NE(table, std::string::npos) << listing.out;
  // The names start on the line after the one holding "rev:", so everything up to that line's end
  // is skipped and the rest is split at white space.
  std::istringstream words(listing.out.substr(listing.out.find('\n', table)));
  std::vector<std::string> listed;
  for (std::string word; words >> word;) {
    if (word != "virtual") listed.push_back(word);
  }
  // The bounds catch what the comparison cannot: two lists that are both empty, or both far too
  // long, would still be equal.
  EXPECT_GE(names.size(), 20u);
  EXPECT_LE(names.size(), 56u);
  EXPECT_EQ(names, listed) << listing.out;
  EXPECT_TRUE(partition_device_names("/nonexistent/drom.dl").empty());
}

TEST(DeviceChoice, FileTextBothWays) {
  const std::vector<std::string> names = {"p16l8", "g22v10", "g16v8"};
  // Matching is exact, so "G22V10" does not check g22v10, and the unknown name "none" is passed
  // over. The last line ends in a bare line feed and is still recognized.
  const std::vector<bool> checked = read_device_choice("g16v8\r\nG22V10\r\nnone\np16l8\n", names);
  EXPECT_EQ(checked, (std::vector<bool>{true, false, true}));
  // The text follows the order of the library names, not that of the file read, so p16l8 now comes
  // before g16v8.
  EXPECT_EQ(device_choice_text(names, checked), "p16l8\r\ng16v8\r\n");
  EXPECT_EQ(device_choice_text(names, {false, false, false}), "");

  const test_support::ScratchDir scratch;
  // The closing slash is part of the value, because file names are appended to the directory
  // without a separator.
  const std::string dir = (scratch / "Chipspl").string() + "/";
  ASSERT_TRUE(save_device_choice(dir, "g16v8\r\n"));  // the directory is made
  EXPECT_EQ(test_support::read_text(dir + "TEMP.DEV"), "g16v8\r\n");
}

TEST(PartitionRequest, FieldsAndSolutionLine) {
  const partition_request r = make_partition_request(7, 9, "a1s", "/w/design", "/i/Chipspl/");
  EXPECT_EQ(r.text_window, 7u);
  EXPECT_EQ(r.list_window, 9u);
  EXPECT_EQ(request_text(r.options), "a1s");
  EXPECT_EQ(request_text(r.design), "/w/design");
  EXPECT_EQ(request_text(r.file), "/i/Chipspl/TEMP.DEV");
  EXPECT_EQ(request_text(r.directory), "/i/Chipspl/");
  // A text field is ended by a zero byte and filled with blanks behind it. "a1s" takes bytes 0 to
  // 2, so the zero is at 3 and the blanks run from 4 to 255. Since the whole record is handed
  // over, the filling is part of what is checked.
  EXPECT_EQ(r.options[3], '\0');
  EXPECT_EQ(r.options[4], ' ');
  EXPECT_EQ(r.options[255], ' ');
  EXPECT_EQ(partition_library_path("/i/Chipspl/", "cstest"), "/i/Chipspl/cstest.so");

  EXPECT_EQ(solution_line("  2 x g22v10   "), "2 x g22v10\r\n");
  // The line is cut to 60 characters before its blanks are trimmed: 58 blanks leave room for "ab"
  // only. Trimming first would have kept all six letters.
  EXPECT_EQ(solution_line(std::string(58, ' ') + "abcdef"), "ab\r\n");
}

TEST(PartitionLibrary, EntriesInDirectoryOrder) {
  const std::string bytes = testing::partition_library_bytes(
      {{"g16v8", 1, 4, 12}, {"p22v10", -2, 300, -5}, {"ABCDEFGHIJKLMNOPQRST", 0, 7, 8}});
  const PartitionLibrary library = read_partition_library(bytes);
  EXPECT_EQ(library.error, "");
  ASSERT_EQ(library.entries.size(), 3u);
  // The name fills 20 columns, then come the last and the middle of the three numbers, so {1, 4,
  // 12} is shown as 12 and 4. A name of 20 letters leaves no blank before the number.
  EXPECT_EQ(partition_library_line(library.entries[0]), "g16v8               12   4");
  EXPECT_EQ(partition_library_line(library.entries[1]), "p22v10              -5   300");
  EXPECT_EQ(partition_library_line(library.entries[2]), "ABCDEFGHIJKLMNOPQRST8   7");
  // The first number is not part of the list line, so it is checked in the entry itself, here with
  // a negative value.
  EXPECT_EQ(library.entries[1].first, -2);
}

TEST(PartitionLibrary, DamagedFiles) {
  const std::string good = testing::partition_library_bytes({{"a", 1, 2, 3}, {"b", 4, 5, 6}});
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t entries;
    bool error;
  };
  std::string bad_offset = good;
  // The count takes two bytes at the start and the directory begins at byte 4 with 24 bytes for an
  // entry, whose offset stands at byte 20. This spoils the first entry's offset and the next
  // change the second's, and either way the other entry must still be read.
  testing::put_le(bad_offset, 4 + 20, 0x7fffff00u, 4);
  std::string negative = good;
  // As a signed 32-bit number this is -16, so a check against the end of the file alone would let
  // it through.
  testing::put_le(negative, 4 + 24 + 20, 0xfffffff0u, 4);
  std::string too_many = good;
  testing::put_le(too_many, 0, 1000, 2);
  std::string no_entries = good;
  // Read as a signed 16-bit number this count is -1, which means no entries and no error, unlike a
  // count of 1000, which keeps the two real entries and reports an error.
  testing::put_le(no_entries, 0, 0xffff, 2);
  const Case cases[] = {
      {"empty", "", 0, true},
      {"count only", std::string("\x02\x00", 2), 0, true},
      {"offset past the end", bad_offset, 1, true},
      {"negative offset", negative, 1, true},
      {"count past the directory", too_many, 2, true},
      {"negative count", no_entries, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PartitionLibrary library = read_partition_library(c.bytes);
    EXPECT_EQ(library.entries.size(), c.entries);
    EXPECT_EQ(!library.error.empty(), c.error) << library.error;
  }
}

}  // namespace partition_core_test
}  // namespace drom::ide
