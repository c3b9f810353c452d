// The JEDEC file: the fuse map that jedutil reads back from it (jedutil checks the fuse
// checksum), its lines for each device variant and switch, the checksum of known maps,
// the test vectors and the file on disk.
#include "fitters/small/jedec_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/design.hpp"
#include "fitters/small/device.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "fitters/small/tests/jedec_support.hpp"

namespace drom::small {
namespace jedec_file_test {

namespace fs = std::filesystem;
using testing::Logged;
using testing::Signals;

// A content whose every product-term row and configuration is all '0'.
JedecContent all_zero() {
  // Switches not set here keep their JedecContent defaults. The last check of Checksums relies on
  // that: its sum of 5101 is the one for sleep off.
  JedecContent c;
  c.pt_rows.resize(kMacrocellCount);
  // Each macrocell holds five product-term rows of 152 characters, and its configuration below
  // holds 16. JedecText reports any other width as a fault, so a caller that expects no faults
  // must keep these sizes.
  for (auto& rows : c.pt_rows) rows.fill(std::string(152, '0'));
  c.configs.assign(kMacrocellCount, std::string(16, '0'));
  c.device_name = "P7100";
  c.created = "Sun Sep  9 01:46:40 2001\n";
  return c;
}

// Splits at each CR LF pair and drops the pair. Text that ends in CR LF gives no extra empty line,
// a last piece without one is kept, and a lone line feed stays inside its line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Compares whole lines, so fields that share a line must be given together: "QF24993* QP44* F0*"
// matches where "QP44*" alone does not.
bool has_line(const std::string& text, const std::string& line) {
  for (const std::string& l : lines_of(text))
    if (l == line) return true;
  return false;
}

class JedecFileTest : public testing::FitterTest {};

TEST_F(JedecFileTest, RowPlaces) {
  const auto& rows = PtRowPlaces();
  // The map runs from macrocell 32 down to 1, and within a macrocell the terms run 2, 3, 4, 5, 1.
  // Term 1 of macrocell 32 therefore starts at 4 * 152 = 608, macrocell 31 at 5 * 152 = 760 and
  // macrocell 1 at 31 * 760 = 23560.
  struct Case {
    int macrocell, term, first;
  } cases[] = {{32, 2, 0}, {32, 3, 152}, {32, 1, 608}, {31, 2, 760}, {1, 2, 23560}, {1, 1, 24168}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.macrocell) + "/" + std::to_string(c.term));
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const PtRowPlace& p) {
      return p.macrocell == c.macrocell && p.term == c.term;
    });
    // The iterator is dereferenced next, so a place that is not found has to end the test here.
    ASSERT_NE(it, rows.end());
    EXPECT_EQ(it->first, c.first);
    EXPECT_EQ(it->last, c.first + 151);
  }
  // 32 macrocells of five rows make 160 * 152 = 24320 fuses, numbered 0 to 24319. The
  // configuration follows, one line of 32 fuses for each character position, from 15 down to 0, so
  // position 0 starts at 24320 + 15 * 32 = 24800.
  EXPECT_EQ(rows.back().last, 24319);
  EXPECT_EQ(ConfigRowFirst(15), 24320);
  EXPECT_EQ(ConfigRowFirst(0), 24800);
}

// The fuse checksum of known maps, and the sleep and pin-keeper bits in it.
TEST_F(JedecFileTest, Checksums) {
  // The checksum adds the fuses up as bytes, lowest fuse in bit 0. The user row's 160 ones are 20
  // bytes of 255, which is 5100 or hex 13EC. Fuse 24992 is bit 0 of its byte, so sleep off adds 1;
  // fuse 24993 is bit 1, so the 7100A's pin keeper adds 2, and both together give 13EF.
  struct Case {
    const char* what;
    const char* device;
    bool sleep, pin_keep;
    bool one_row;  // PT1 of MC1 all '1'
    const char* field;
  } cases[] = {
      {"all zero, sleep on: the user row alone", "P7100", true, true, false, "C13EC"},
      {"sleep off", "P7100", false, true, false, "C13ED"},
      {"the 7100A with its pin keeper", "p7100a", false, true, false, "C13EF"},
      {"the 7100A without it", "P7100A", true, false, false, "C13EC"},
      {"one row of 152 fuses", "P7100", true, true, true, "C26D9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JedecContent content = all_zero();
    content.device_name = c.device;
    content.sleep = c.sleep;
    content.pin_keep = c.pin_keep;
    // A row starts on a byte boundary and fills 19 bytes, so it adds 19 * 255 = 4845: 5100 + 4845
    // = 9945, hex 26D9.
    if (c.one_row) content.pt_rows[0][0] = std::string(152, '1');
    const JedecResult r = JedecText(content);
    EXPECT_TRUE(r.faults.empty());
    EXPECT_TRUE(has_line(r.text, std::string(c.field) + "*")) << r.text;
    // Without jedutil only the read-back is left out; the checks of the text above still run for
    // every case.
    if (testing::jedutil_program().empty()) continue;
    const auto fuses = testing::jedutil_fuses(r.text, dir_);
    ASSERT_TRUE(fuses.has_value());
    // The 7100A has one fuse more, the pin keeper at 24993. The device name is given in either
    // case of letters here, and both must give the longer map.
    EXPECT_EQ(fuses->size(), Is7100A(c.device) ? 24994u : 24993u);
  }
  // Missing rows count as all '0'.
  JedecContent content = all_zero();
  // 5101 is the user row's 5100 plus 1 for the sleep fuse, so the absent rows add nothing to the
  // sum.
  content.pt_rows.clear();
  EXPECT_EQ(JedecText(content).checksum, 5101u);
}

// The lines of each device variant and switch.
TEST_F(JedecFileTest, VariantsAndSwitches) {
  // The lines in present and absent are matched whole by has_line. macrocell_notes counts the
  // macrocell headings: the device is empty, so there are none unless all_jedec asks for every
  // row, which gives 32.
  struct Case {
    const char* what;
    const char* device;
    bool dip48, all_jedec, secured;
    std::vector<const char*> present;
    std::vector<const char*> absent;
    int macrocell_notes;
  } cases[] = {
      {"the P7100",
       "P7100",
       false,
       false,
       false,
       {"QF24993* QP44* F0*", "L24992 1*"},
       {"NOTE   Pin Keeper Bit*", "G1*"},
       0},
      {"the 7100A in lower case",
       "p7100a",
       false,
       false,
       false,
       {"QF24994* QP44* F0*", "NOTE   Pin Keeper Bit*", "L24993 1*"},
       {},
       0},
      {"DIP48 on the P7100",
       "P7100",
       true,
       false,
       false,
       {"QF24993* QP48* F0*"},
       {"NOTE   Pin Keeper Bit*"},
       0},
      {"DIP48 on the 7100A keeps the pin-keeper fuse in the map",
       "P7100A",
       true,
       false,
       false,
       {"QF24994* QP48* F0*", "NOTE   Pin Keeper Bit*",
        "P 5 6 7 8 9 10 11 12 13 17 14 15 16 4 18 19 3 20 21 22 23 24 25 26 27 28 29 30 31 32 45 33 34 35 36 "
        "46 "
        "37 38 39 40 41 42 43 44 1 2 47 48*"},
       {},
       0},
      {"every row with all_jedec",
       "P7100",
       false,
       true,
       false,
       {"NOTE  Macrocell 32 (IO pin 24) *", "L00000"},
       {},
       32},
      {"secured", "P7100", false, false, true, {"G1*"}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(0);
    Device device(s.design);
    Logged l;
    // No signal is placed, so this fills in the rows and configurations of an empty device, which
    // the read-back at the end of the loop expects.
    ASSERT_EQ(device.ProgramCells(s.design, l.log), 0);
    JedecContent content = testing::content_of(device);
    content.device_name = c.device;
    content.dip48 = c.dip48;
    content.all_jedec = c.all_jedec;
    content.secured = c.secured;
    const std::string text = JedecText(content).text;
    for (const char* line : c.present) EXPECT_TRUE(has_line(text, line)) << line << "\n" << text;
    for (const char* line : c.absent) EXPECT_FALSE(has_line(text, line)) << line;
    int notes = 0, rows = 0;
    // Within this loop l is a line of the text and hides the Logged of the same name.
    for (const std::string& l : lines_of(text)) {
      notes += l.starts_with("NOTE  Macrocell") ? 1 : 0;
      // A product-term row stands on its own line, below its L address line: 152 digits and a
      // closing '*', so 153 characters with the first non-digit at index 152. The configuration
      // and user lines begin with "L" and are not counted.
      rows += l.size() == 153 && l.back() == '*' && l.find_first_not_of("01") == 152 ? 1 : 0;
    }
    EXPECT_EQ(notes, c.macrocell_notes);
    // 32 macrocells times five terms; rows of an empty device are left out of the file without
    // all_jedec.
    EXPECT_EQ(rows, c.all_jedec ? 160 : 0);
    if (testing::jedutil_program().empty()) continue;
    const auto fuses = testing::jedutil_fuses(text, dir_);
    ASSERT_TRUE(fuses.has_value());
    // Every configuration reads back as the empty macrocell's.
    testing::FuseDecoder decoder(*fuses, {});
    for (int mc = 1; mc <= kMacrocellCount; ++mc) EXPECT_EQ(decoder.Config(mc), "0011111011111011") << mc;
  }
}

// The whole frame of the file, line by line, for a device with one programmed macrocell.
TEST_F(JedecFileTest, Frame) {
  Signals s(2);
  s.design.FindByName("a")->number = 12;
  s.design.FindByName("b")->number = 13;
  // Pin 4 belongs to macrocell 1, so the two product terms of y land in the last block of the map,
  // which starts at fuse 23560.
  s.add("y", 0, 4, {"10", "01"});
  Device device(s.design);
  Logged l;
  int node_mode = 0;
  bool repeat = false;
  ASSERT_EQ(device.PreassignPins(s.design, node_mode, repeat, l.log), 0) << l.report.str();
  ASSERT_EQ(device.ProgramCells(s.design, l.log), 0) << l.report.str();
  JedecContent content = testing::content_of(device);
  // The line feeds in the note and in the creation time come out as CR LF, which is why each title
  // line is an element of its own below.
  content.note = "Title line one\nTitle line two\n";
  content.vectors = {std::string(44, 'X'), std::string(44, '0')};
  const JedecResult r = JedecText(content);
  const std::vector<std::string> lines = lines_of(r.text);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "\x02Quarn QZV7100 Fitter Version 2.42 ");
  EXPECT_EQ(lines[1], "JEDEC file for: P7100");
  EXPECT_EQ(lines[2], "Created on: Sun Sep  9 01:46:40 2001");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "Title line one");
  EXPECT_EQ(lines[5], "Title line two");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "*");
  EXPECT_EQ(lines[8], "QF24993* QP44* F0*");
  EXPECT_EQ(lines[9], "NOTE");
  EXPECT_EQ(lines[10].size(), 153u);
  // A column ruler for the rows: a 0 at every tenth column, and as wide as a row with its '*'.
  EXPECT_EQ(lines[10].substr(0, 21), "0         0         0");
  // MC1's two terms sit in PT5 and PT4 (written as terms 4 then 5), at 23560 + 2 * 152.
  EXPECT_EQ(lines[11], "NOTE  Macrocell 1 (IO pin 4) *");
  // Terms 4 and 5 are third and fourth in the order 2, 3, 4, 5, 1, so they start at 23560 + 304 =
  // 23864 and 23560 + 456 = 24016. The row itself is the line after each address, hence the step
  // from index 12 to 14.
  EXPECT_EQ(lines[12], "L23864");
  EXPECT_EQ(lines[14], "L24016");
  // "NOTE   " and "L24320 " are both seven characters long, so the ruler's digits stand above the
  // 32 fuses of each configuration line.
  EXPECT_TRUE(has_line(r.text, "NOTE   12345678901234567890123456789012*"));
  EXPECT_TRUE(has_line(r.text, "L24320 " + std::string(32, '1') + "*"));  // character 15
  // The user row follows the 16 configuration lines: 24320 + 16 * 32 = 24832. Its 160 fuses end at
  // 24991, just before the sleep fuse.
  EXPECT_TRUE(has_line(r.text, "L24832 " + std::string(160, '1') + "*"));
  EXPECT_TRUE(has_line(r.text, "QV2* X0*"));
  EXPECT_TRUE(has_line(r.text, "V0001 " + std::string(44, 'X') + "*"));
  EXPECT_TRUE(has_line(r.text, "V0002 " + std::string(44, '0') + "*"));
  // The literal is split because a hex escape takes in every hex digit after it, and the zeros
  // would become part of "\x03".
  EXPECT_TRUE(
      r.text.ends_with("\x03"
                       "0000\r\n"));
  // A line feed without its carriage return would be hidden inside a line by lines_of, so the raw
  // text is checked.
  for (std::size_t i = 0; i < r.text.size(); ++i)
    ASSERT_TRUE(r.text[i] != '\n' || r.text[i - 1] == '\r') << i;
  // GTEST_SKIP leaves the test at once, so it has to stay below the checks that need only the
  // text.
  if (testing::jedutil_program().empty()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  const auto fuses = testing::jedutil_fuses(r.text, dir_);
  ASSERT_TRUE(fuses.has_value());
  testing::FuseDecoder decoder(*fuses, {});
  for (int t = 1; t <= 5; ++t)
    EXPECT_EQ(decoder.Row(1, t), device.pt_rows[0][static_cast<std::size_t>(t - 1)]) << t;
  EXPECT_EQ(decoder.Config(1), device.configs[0]);
}

// Strings of the wrong width are named (the file is not to be trusted then).
TEST_F(JedecFileTest, WrongWidths) {
  JedecContent content = all_zero();
  content.pt_rows[31][1] = std::string(151, '1');  // MC32 PT2: the first row of the map
  content.configs[4] = "0011";
  const JedecResult r = JedecText(content);
  // The row fault comes first and gives fuse addresses, while the configuration fault gives the
  // macrocell, counted from 1: configs[4] is macrocell 5.
  EXPECT_EQ(r.faults, (std::vector<std::string>{"Jedec address 0 to 151 is not 152 bits",
                                                "Configuration of macrocell 5 is not 16 characters"}));
}

// No vectors: the QV field with 0 and no V field; many vectors: numbered on, no wrap.
TEST_F(JedecFileTest, VectorCount) {
  // 65537 is one more than 16 bits can count to with 65536 values, so a 16-bit vector number would
  // start over before the end.
  for (const std::size_t count : {std::size_t{0}, std::size_t{65537}}) {
    SCOPED_TRACE(count);
    JedecContent content = all_zero();
    content.vectors.assign(count, std::string(44, 'X'));
    const std::string text = JedecText(content).text;
    EXPECT_TRUE(has_line(text, "QV" + std::to_string(count) + "* X0*"));
    int v = 0;
    // The count field starts with "Q", so only the vector lines are counted.
    for (const std::string& l : lines_of(text)) v += l.starts_with("V") ? 1 : 0;
    EXPECT_EQ(static_cast<std::size_t>(v), count);
    if (count > 0) {
      EXPECT_TRUE(has_line(text, "V65537 " + std::string(44, 'X') + "*"));
    }
  }
}

// WriteJedecFile: the file through a temporary, with the vectors of the run's vector file;
// a file that cannot be written is a failure with its message.
TEST_F(JedecFileTest, WriteJedecFile) {
  struct Case {
    const char* what;
    const char* jedec;
    const char* vectors;  // nullptr: no vector file
    bool written;
    const char* report;
  } cases[] = {
      {"with vectors", "x.jed", "S2\na -> y\n$\n01\n$\n", true, "Creating JEDEC file x.jed ....\n"},
      {"without a vector file", "x.jed", nullptr, true, "\n*** WARNING, No test vectors read ***\n\n"},
      {"into a missing folder", "missing/x.jed", nullptr, false, "Cannot write output_file missing/x.jed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(1);
    s.design.FindByName("a")->number = 12;
    s.add("y", 0, 4, {"1"});
    Device device(s.design);
    Logged l;
    int node_mode = 0;
    bool repeat = false;
    ASSERT_EQ(device.PreassignPins(s.design, node_mode, repeat, l.log), 0) << l.report.str();
    ASSERT_EQ(device.ProgramCells(s.design, l.log), 0) << l.report.str();
    std::ostringstream out, err, report;
    FitterRun run(out, err);
    run.log.set_report(&report);
    run.clock = [] { return testing::kStart; };
    run.settings.jedec_file = c.jedec;
    // The name is set in every case; whether x.tmv exists decides between vectors and the warning.
    run.settings.vector_file = "x.tmv";
    run.settings.device_name = "P7100";
    run.input_pla.title = "Counter board\n";
    // The cases share one folder. A vector file left by the first case would give the second one
    // vectors, and an old x.jed could pass for a new one.
    fs::remove("x.jed");
    fs::remove("x.tmv");
    if (c.vectors != nullptr) std::ofstream("x.tmv") << c.vectors;
    EXPECT_EQ(WriteJedecFile(run, device), c.written);
    EXPECT_NE(report.str().find(c.report), std::string::npos) << report.str();
    // A failure must reach the error stream as well as the report, and leave no output file.
    if (!c.written) {
      EXPECT_NE(err.str().find(c.report), std::string::npos);
      EXPECT_FALSE(fs::exists(c.jedec));
      continue;
    }
    const std::string text = read(c.jedec);
    EXPECT_TRUE(has_line(text, "Counter board")) << text;
    EXPECT_TRUE(has_line(text, c.vectors != nullptr ? "QV1* X0*" : "QV0* X0*")) << text;
    if (c.vectors != nullptr) {
      // Character p - 1 of a vector belongs to pin p. In the vector "01" the 0 is for a on pin 12,
      // written as '0' at index 11, and the 1 is for y on pin 4, written as 'H' at index 3. The
      // pins listed get 'N' and the rest stay 'X'.
      std::string v(44, 'X');
      for (const int p : {3, 10, 15, 22, 23, 30, 35, 42}) v[static_cast<std::size_t>(p - 1)] = 'N';
      v[11] = '0';
      v[3] = 'H';
      EXPECT_TRUE(has_line(text, "V0001 " + v + "*")) << text;
    }
    // The temporary is gone after a successful write: no name that continues "x.jed." may remain.
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_FALSE(entry.path().filename().string().starts_with("x.jed.")) << entry.path();
  }
}

}  // namespace jedec_file_test
}  // namespace drom::small
