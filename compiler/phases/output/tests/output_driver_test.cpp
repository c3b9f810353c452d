// The driver's own decisions: the device family of a name, the download formats a code
// allows, the JEDEC file's name, and frames that name no output symbol.
#include "compiler/phases/output/output_driver.hpp"

#include <gtest/gtest.h>

#include <string>

#include "compiler/phases/output/jedec_output.hpp"
#include "tests/support/captured_output.hpp"

namespace drom::output {
namespace output_driver_test {

// The near-miss rows fix how strictly a name is matched. "f7024" gives a family but "f70245" does
// not, so a longer name is refused there. "ep312lccx" still gets the Ep312 family and table, yet
// loses the overlay, so the lcc ending must close the name. "v2500b" is known while "v2500" is
// not.
TEST(DeviceFamily, FirstMatchingTestDecides) {
  struct Case {
    const char* name;
    DeviceFamily family;
    FamilyTable table;
    int rows;
    bool overlay;
  } cases[] = {
      {"f7024", DeviceFamily::A, FamilyTable::None, 0, false},
      {"f70245", DeviceFamily::None, FamilyTable::None, 0, false},
      {"xl78c800", DeviceFamily::B, FamilyTable::None, 0, false},
      {"ep312", DeviceFamily::C, FamilyTable::Ep312, 12, false},
      {"ep312lcc", DeviceFamily::C, FamilyTable::Ep312, 12, true},
      {"ep312lccx", DeviceFamily::C, FamilyTable::Ep312, 12, false},
      {"ep324lcc", DeviceFamily::C, FamilyTable::Ep324, 24, true},
      {"ep324", DeviceFamily::C, FamilyTable::Ep324, 24, false},
      {"ep1800", DeviceFamily::D, FamilyTable::None, 0, false},
      {"max5032", DeviceFamily::E, FamilyTable::None, 0, false},
      {"max", DeviceFamily::None, FamilyTable::None, 0, false},
      {"v5000", DeviceFamily::F, FamilyTable::None, 0, false},
      {"v2500b", DeviceFamily::G, FamilyTable::V2500b, 24, false},
      {"v2500blcc", DeviceFamily::G, FamilyTable::V2500b, 24, true},
      {"v2500", DeviceFamily::None, FamilyTable::None, 0, false},
      {"syn16a", DeviceFamily::None, FamilyTable::None, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FamilyChoice f = device_family(c.name);
    EXPECT_EQ(f.family, c.family);
    EXPECT_EQ(f.table, c.table);
    // The row count belongs to the table: 12 for Ep312, 24 for Ep324 and V2500b, and 0 where the
    // family has no table.
    EXPECT_EQ(f.table_rows, c.rows);
    EXPECT_EQ(f.lcc_overlay, c.overlay);
  }
}

// Code 4 allows JEDEC and ASCII-hex together and code 5 JEDEC and HL, while 0 and 6 allow nothing.
// A changed code must be checked against the three request kinds, since one code may serve two of
// them.
TEST(DownloadFormat, CodeTable) {
  // JEDEC, HL, ASCII-hex for codes 0 to 6.
  const bool allowed[7][3] = {{false, false, false}, {true, false, false}, {false, true, false},
                              {false, false, true},  {true, false, true},  {true, true, false},
                              {false, false, false}};
  for (std::uint8_t code = 0; code < 7; ++code) {
    // The cast makes the trace print a number; a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(static_cast<int>(code));
    EXPECT_EQ(download_code_allows(code, DownloadRequest::Jedec), allowed[code][0]);
    EXPECT_EQ(download_code_allows(code, DownloadRequest::Hl), allowed[code][1]);
    EXPECT_EQ(download_code_allows(code, DownloadRequest::AsciiHex), allowed[code][2]);
  }
  EXPECT_STREQ(download_request_item(DownloadRequest::AsciiHex), "ascii-hex");
}

// The directory comes from the source and the stem from the design name, or from the source under
// option n. So "dir/top.pld" with "counter" gives "dir/counter.jed", and with the option
// "dir/top.jed". A design name that is empty, is "..", or holds either kind of slash is refused,
// which keeps the file in the source's directory.
TEST(JedecFileName, NamedAfterTheDesignOrTheSource) {
  struct Case {
    const char* source;
    const char* design;
    bool option_n;
    const char* expected;  // nullptr: refused
    const char* console;   // expected console text
  } cases[] = {
      {"dir/top.pld", "counter", false, "dir/counter.jed", ""},
      {"top.pld", "counter", false, "counter.jed", ""},
      {"dir/top.pld", "counter", true, "dir/top.jed", ""},
      {"dir/top.pld", "no_name", false, "dir/no_name.jed",
       "[0009dc] Please note: header name undefined, using no_name"},
      {"dir/top.pld", "../escape", true, "dir/top.jed", ""},  // option n never reads the name
      {"dir/top.pld", "../escape", false, nullptr, "could not open:  ../escape"},
      {"dir/top.pld", "a/b", false, nullptr, "could not open:  a/b"},
      {"dir/top.pld", "a\\b", false, nullptr, "could not open:  a\\b"},
      {"dir/top.pld", "..", false, nullptr, "could not open:  .."},
      {"dir/top.pld", "", false, nullptr, "could not open:  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.design);
    test_support::CapturedOutput out;
    OutputMessages messages;
    // The stream is set before the run is made and used, so the note or the error of this row
    // lands in its own capture.
    messages.set_output(out.stream());
    OutputRun run(messages);
    run.source = c.source;
    if (c.option_n) run.options.flags |= kFlagNamedAfterSource;
    GroupContext group;
    group.design.design_name = c.design;
    if (c.expected != nullptr) {
      EXPECT_EQ(jed_file_name(run, group), c.expected);
    } else {
      EXPECT_THROW(jed_file_name(run, group), common::FatalError);
    }
    // An empty console text is found in whatever was printed, so rows with "" test the file name
    // alone.
    EXPECT_NE(out.text().find(c.console), std::string::npos) << out.text();
  }
}

// Frames 0, 1 and 2 name the outputs 3, 2 and 3. Symbol 3 therefore ends with first_frame 2, not
// 0, symbol 2 gets 1, and symbol 1, which no frame names, keeps -1.
TEST(AttachFrames, LaterFrameReplacesEarlierAndFrameWithoutOutputIsFatal) {
  common::FrameHeader h;
  h.nvars = 4;
  DesignGroup design;
  design.symbols.resize(4);
  for (int output : {3, 2, 3}) {
    FrameRecord f;
    f.frame = common::Frame(h);
    f.frame.add_row();
    // The output of a frame is the variable set in plane A, here in row 0. With nvars at 4 the
    // variable numbers 0 to 3 match the four symbols.
    f.frame.set(0, common::kPlaneA, static_cast<std::size_t>(output));
    design.frames.push_back(f);
  }
  OutputMessages messages;
  attach_frames(design, messages);
  EXPECT_EQ(design.symbols[3].first_frame, 2);
  EXPECT_EQ(design.symbols[2].first_frame, 1);
  EXPECT_EQ(design.symbols[1].first_frame, -1);

  test_support::CapturedOutput out;
  messages.set_output(out.stream());
  // This frame has a row but no variable set in it, so no output can be found. The first three
  // frames passed the earlier call, so the error must come from this fourth one.
  FrameRecord empty;
  empty.frame = common::Frame(h);
  empty.frame.add_row();
  design.frames.push_back(empty);
  EXPECT_THROW(attach_frames(design, messages), common::FatalError);
  EXPECT_NE(out.text().find("[1011dc] program error:"), std::string::npos) << out.text();
}

}  // namespace output_driver_test
}  // namespace drom::output
