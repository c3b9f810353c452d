/*
 * Checks the library listings (names, long, extensions) against exact expected text, first by
 * direct call and then through the dromlib command line. Test devices are built in memory,
 * serialised to a library file in the test's working directory and read back by the listing under
 * test. Title and headings are shared constants, so a case spells out just its rows and warnings.
 * The damage cases start from one sound two-device library and change a few bytes in a fresh copy
 * each time, which ties them to the file's byte layout.
 */
#include "tools/devlib/listings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/devlib/messages.hpp"
#include "tools/devlib/tests/devlib_test_support.hpp"

namespace drom::devlib {
namespace listings_test {

using namespace testing;
using Words = std::vector<std::string>;

// The library name appears as the caller passed it, and the revision is the text stored at byte 21
// of the file.
const std::string kTitle = "lib.dl  rev:rev-test\n\n";
// The twelve dashes under "Device" are the width a name is padded to; a longer name is not cut but
// pushes the rest of its row to the right.
const std::string kLongHeading =
    "Device        Rev   Pins  Fuses  Pterms\n"
    "------------  ---   ----  -----  ------\n";
const std::string kExtensionHeading =
    "Device        Extensions\n"
    "------------  ----------------------\n";

// Writes the counts where the long listing reads them in the information block: pins in one byte,
// fuses in four and pterms in two, least significant byte first. For example, 5892 fuses (0x1704)
// become 04 17 00 00 from byte 21, and 132 pterms become 84 00 from byte 29.
TestDevice counted_device(const std::string& name, std::uint16_t rev, std::uint8_t pins, std::uint32_t fuses,
                          std::uint16_t pterms) {
  TestDevice device = make_device(name, 2, rev);
  device.info[8] = pins;
  for (int i = 0; i < 4; ++i) device.info[21 + i] = static_cast<std::uint8_t>(fuses >> (8 * i));
  device.info[29] = static_cast<std::uint8_t>(pterms);
  device.info[30] = static_cast<std::uint8_t>(pterms >> 8);
  return device;
}

// Packs names into 21-byte entries: the name from the first byte, zeros after it, and a number
// counted from 1 in the last byte. With {"d", "oe"}, "oe" starts at byte 21 and its number 2 is at
// byte 41. A name must stay within 20 characters, or it runs into the number and then the next
// entry.
common::testing::TestSection extensions(const Words& names) {
  common::testing::TestSection section{static_cast<std::uint16_t>(names.size()), Bytes(names.size() * 21, 0)};
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::copy(names[i].begin(), names[i].end(),
              section.entries.begin() + static_cast<std::ptrdiff_t>(i * 21));
    section.entries[i * 21 + 20] = static_cast<std::uint8_t>(i + 1);
  }
  return section;
}

using Listing = void (*)(const ListRequest&, std::FILE*, common::MessageReporter&);

// Fixture for the direct calls: the three listings share one signature, so a test can pass
// whichever it needs as a function pointer.
class ListingsTest : public WorkDirTest {
 protected:
  // Runs a listing of lib.dl in memory.
  std::string list(Listing listing, const Words& devices = {}) {
    Capture out;
    // The reporter writes to the same capture as the listing, so the returned text also shows
    // where warnings fall between the rows.
    common::MessageReporter reporter = make_reporter(out.file());
    listing(ListRequest{"lib.dl", devices}, out.file(), reporter);
    return out.text();
  }
};

// A line ends after each fifth name and once more at the end of the listing. Five names therefore
// leave an empty row, six do not, and an empty library still gives one line end.
TEST_F(ListingsTest, NamesFiveToARowWithAnEmptyRowAfterAFullOne) {
  struct Case {
    std::size_t devices;
    std::string rows;
  };
  // Each name is padded to 14 columns, the last in a row included, so the trailing blanks are part
  // of the expected text.
  const std::string five = "d0            d1            d2            d3            d4            \n";
  const Case cases[] = {
      {0, "\n"},
      {3, "d0            d1            d2            \n"},
      {5, five + "\n"},
      {6, five + "d5            \n"},
      {10, five + "d5            d6            d7            d8            d9            \n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.devices);
    write_bytes("lib.dl", library_bytes(numbered_devices(c.devices)));
    EXPECT_EQ(list(list_names), kTitle + c.rows);
  }
}

TEST_F(ListingsTest, LongRowsAndExtensionRows) {
  TestDevice p22 = counted_device("p22v10", 3, 24, 5892, 132);
  p22.sections[4] = extensions({"d", "oe", "sp", "ar"});
  // Takes each number to the top of its field (255 in a byte, 4294967295 in four bytes, 65535 in
  // two), so a signed or narrower conversion would show, and its 15-character name overflows the
  // 12-column field.
  TestDevice wide = counted_device("averylongname16", 123, 255, 4294967295u, 65535);
  TestDevice g16 = counted_device("g16v8", 0, 20, 2194, 64);
  write_bytes("lib.dl", library_bytes({p22, wide, g16}));

  EXPECT_EQ(list(list_long), kTitle + kLongHeading +
                                 "p22v10         03    24    5892    132\n"
                                 "averylongname16   123   255   4294967295   65535\n"
                                 "g16v8          00    20    2194     64\n");
  // Extension names are stored in lower case and listed in upper case; a device without any still
  // gets its row, with nothing after the padding.
  EXPECT_EQ(list(list_extensions), kTitle + kExtensionHeading +
                                       "p22v10         D OE SP AR \n"
                                       "averylongname16   \n"
                                       "g16v8          \n");
}

// Found devices come out in library order whatever the order of the request, while warnings follow
// all rows in the order of the request: {"y", "a16", "x"} warns about y, then x. With given names,
// the long and extension listings add a line end after the rows, which a listing of the whole
// library does not have.
TEST_F(ListingsTest, GivenNamesFollowTheLibraryOrderAndWarnAboutAbsentOnes) {
  TestDevice a = counted_device("a16", 1, 16, 100, 8);
  a.sections[4] = extensions({"d"});
  TestDevice b = counted_device("b20", 2, 20, 200, 9);
  write_bytes("lib.dl", library_bytes({a, b}));
  const std::string warn_x = "[0007ba] Please note: device not in library:  x\n";
  const std::string warn_y = "[0007ba] Please note: device not in library:  y\n";
  const std::string row_a = "a16            01    16     100      8\n";
  const std::string row_b = "b20            02    20     200      9\n";

  struct Case {
    const char* name;
    Listing listing;
    Words devices;
    std::string body;
  };
  const Case cases[] = {
      {"-t in library order", list_names, {"b20", "a16"}, "a16           b20           \n"},
      {"-t name twice lists twice", list_names, {"a16", "a16"}, "a16           a16           \n"},
      {"-t warnings after the row, no extra line",
       list_names,
       {"y", "a16", "x"},
       "a16           \n" + warn_y + warn_x},
      {"-l all absent: heading, line end, warnings",
       list_long,
       {"x", "y"},
       kLongHeading + "\n" + warn_x + warn_y},
      {"-l found names still end with a line",
       list_long,
       {"b20", "a16"},
       kLongHeading + row_a + row_b + "\n"},
      {"-e with an absent name",
       list_extensions,
       {"x", "a16"},
       kExtensionHeading + "a16            D \n" + "\n" + warn_x},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list(c.listing, c.devices), kTitle + c.body);
  }
}

// The name and extension listings pass over unused and empty slots, but the long listing ends at
// the first empty one. So "late" in slot 3 is listed by name, yet the long listing reports it as
// absent even when asked for it.
TEST_F(ListingsTest, SlotsNotInUseAreSkippedAndTheLongListingStopsAtAnEmptySlot) {
  TestDevice off = make_device("dup");
  off.flags = 0;  // same name, not in use: the search goes on
  TestDevice on = counted_device("dup", 4, 10, 10, 1);
  TestDevice late = counted_device("late", 5, 10, 10, 1);
  // Slots 0 and 1, an empty slot 2, then slot 3.
  write_bytes("lib.dl", common::testing::build_library({off, on, late}, 1000, {0, 1, 3}).bytes);
  Bytes bytes = read_bytes("lib.dl");
  // The title check expects this revision text, so it is put into the built file at its fixed
  // place.
  put_text(bytes, 21, "rev-test");
  write_bytes("lib.dl", bytes);

  EXPECT_EQ(list(list_names), kTitle + "dup           late          \n");
  // Revision 04 shows that the row comes from the second "dup", the one in use.
  EXPECT_EQ(list(list_long), kTitle + kLongHeading + "dup            04    10      10      1\n");
  EXPECT_EQ(list(list_long, {"late"}),
            kTitle + kLongHeading + "\n[0007ba] Please note: device not in library:  late\n");
  EXPECT_EQ(list(list_extensions, {"dup"}), kTitle + kExtensionHeading + "dup            \n\n");
}

// A damaged library gives its message and status 1, never a read out of range.
TEST_F(ListingsTest, DamagedLibrariesAreReportedNotRead) {
  TestDevice first = counted_device("first", 1, 20, 300, 10);
  first.sections[4] = extensions({"d"});
  TestDevice second = counted_device("second", 1, 20, 300, 10);
  second.sections[4] = extensions({"oe"});
  second.trailing_bytes = 40000;  // more than one chunk of the reader
  const common::testing::BuiltLibrary good = common::testing::build_library({first, second});
  // Positions in the file of the second device's directory slot and record. Within a slot the
  // record's size is at byte 18 and its offset at byte 22. Within a record each section has a
  // 20-byte entry, so that of section 4 starts at byte 80, with its count at +4 and its offset at
  // +8.
  const std::size_t slot = good.entry_pos[1];
  const std::size_t record = good.record_pos[1];

  const std::string bad = "[0006ba] bad library file:   lib.dl\n";
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::string message;
    bool names_listing_fails;  // -t reads no record
  };
  const Case cases[] = {
      {"bad magic", [](Bytes& b) { b[1] = 0x31; }, bad, true},
      {"empty file", [](Bytes& b) { b.clear(); }, bad, true},
      {"header cut short", [](Bytes& b) { b.resize(100); }, bad, true},
      {"directory cut short", [](Bytes& b) { b.resize(199 + 26 * 500); }, bad, true},
      {"record offset past the end",
       [&](Bytes& b) { put_u32(b, slot + 22, static_cast<std::uint32_t>(b.size() + 10)); }, bad, false},
      {"record offset 4 GiB", [&](Bytes& b) { put_u32(b, slot + 22, 0xFFFFFFFF); }, bad, false},
      {"record size larger than the file", [&](Bytes& b) { put_u32(b, slot + 18, 0xFFFFFFF0); }, bad, false},
      {"record shorter than its slot size", [](Bytes& b) { b.resize(b.size() - 10); }, bad, false},
      {"record too short for its sections", [&](Bytes& b) { put_u32(b, slot + 18, 100); }, bad, false},
      {"huge section count", [&](Bytes& b) { put_u16(b, record + 20 * 4 + 4, 0xFFFF); }, bad, false},
      {"section offset out of the record", [&](Bytes& b) { put_u32(b, record + 20 * 4 + 8, 0x7FFFFFFF); },
       bad, false},
      {"information block out of the record", [&](Bytes& b) { put_u32(b, record + 20 * 3 + 8, 1000000); },
       bad, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good.bytes;
    put_text(bytes, 21, "rev-test");
    c.damage(bytes);
    write_bytes("lib.dl", bytes);
    for (const char* flag : {"-lu", "-eu", "-tu"}) {
      SCOPED_TRACE(flag);
      const DromlibRun run = dromlib({flag, "lib.dl"});
      // The names listing needs just the header and directory, so it must succeed when the damage
      // lies in a record.
      const bool fails = std::string(flag) != "-tu" || c.names_listing_fails;
      EXPECT_EQ(run.status, fails ? 1 : 0) << run.out;
      if (fails) {
        // Without this check a shorter output would make the subtraction below wrap, and substr
        // would throw instead of failing with a message.
        ASSERT_GE(run.out.size(), c.message.size());
        // Only the end is compared, because the banner and rows of sound devices may come before
        // the message.
        EXPECT_EQ(run.out.substr(run.out.size() - c.message.size()), c.message);
      }
    }
  }
  // A file that is not there is reported as one that could not be opened, not as a bad library.
  std::filesystem::remove("lib.dl");
  const DromlibRun run = dromlib({"-lu", "lib.dl"});
  EXPECT_EQ(run.out, kBanner + "[0002ba] could not open: lib.dl\n");
  EXPECT_EQ(run.status, 1);
}

// "D1" finds d1, so case does not matter in a request, and the row shows the library's spelling.
// An absent device is only a warning: the status stays 0.
TEST_F(ListingsTest, ThroughTheCommandLine) {
  write_bytes("env.dl",
              library_bytes({counted_device("d0", 1, 24, 5892, 132), counted_device("d1", 7, 28, 64, 2)}));
  // The title names the library as given; l goes before t.
  const DromlibRun run = dromlib({"-tl", "D1", "zz"}, "env.dl");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kBanner + "env.dl  rev:rev-test\n\n" + kLongHeading +
                         "d1             07    28      64      2\n"
                         "\n[0007ba] Please note: device not in library:  zz\n");
}

}  // namespace listings_test
}  // namespace drom::devlib
