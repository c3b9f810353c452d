// The JEDEC file of the three builds: header, product terms, configuration area with its
// S-bit notes, UIM and global OE sections, the last fields, both checksums, the debug block,
// the test vectors of the ".tmv" file and the file names. The image is filled by hand; the
// file is read back by the test support's own JEDEC reader and by jedutil.
#include "fitters/cpld/jedec/jedec_text.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/fuse_layout.hpp"
#include "fitters/cpld/jedec/jedec_tables.hpp"
#include "tests/support/jedec_reader.hpp"
#include "tests/support/jedutil_fuses.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace jedec_text_test {

using namespace drom::cpld;
namespace ts = drom::test_support;

// JedRun hands this fixed time to the run's clock, so HeaderLines can compute the "Created on:"
// line it expects. That line is built with ctime_r, in the machine's time zone, and so is not
// written out as a literal.
constexpr std::time_t kClock = 1000000000;
// jedutil reads at most this many fuses (a longer file ends it with a fault): the QZV7180's
// 74136 fuses are checked by the test support's own reader only.
constexpr int kJedutilFuseLimit = 65536;

// The device model of a build: the QZV7180's data under the build's number (the writer reads
// only the number of the model).
const DeviceModel& ModelOf(std::string_view number) {
  // The map is built once, on the first call, and lives until the program ends, so the returned
  // references stay valid for every JedRun. A number other than the three keys makes at() throw
  // std::out_of_range.
  static const std::map<std::string_view, DeviceModel> models = [] {
    std::map<std::string_view, DeviceModel> m;
    for (std::string_view n : {"7180", "7140", "7120"}) {
      DeviceModel d = Qzv7180Device();
      d.number = n;
      m.emplace(n, d);
    }
    return m;
  }();
  return models.at(number);
}

// A run of one build with an intact image (every fuse '1') of the build's sizes.
struct JedRun {
  // The order of the members matters: run is constructed with a reference to console, so console
  // must be declared, and therefore built, before it. The constructor also stores the address of
  // report in the run, which holds only while the JedRun stays where it was built.
  std::ostringstream console, report;
  CpldRun run;
  ts::ScratchDir dir;
  const FuseLayout& layout;

  // Fills an image in which no fuse is programmed; a test then sets single characters to '0'
  // before calling Text(). The sizes come from the layout, so one constructor serves all builds.
  // The package matters only to tests that look at the pin count or at the vectors' pins.
  explicit JedRun(std::string_view number, const std::string& package = "PLCC44")
      : run(ModelOf(number), console), layout(FuseLayoutOf(number)) {
    run.RunSettings().device_name = package;
    run.kit.clock = [] { return kClock; };
    run.host.Report().stream = &report;
    const int mcs = LayoutMacrocellCount(layout);
    const auto candidates = static_cast<std::size_t>(LayoutUimCandidates(layout));
    FuseArray& f = run.fuse.fuses;
    // Each macrocell has five terms, and each term has 80 input and 16 foldback characters, 96
    // fuses together. A macrocell thus takes 480 fuses, and the 128 of the 7180 take 61440, which
    // is where its configuration area begins.
    f.pterm_rows.assign(static_cast<std::size_t>(mcs * 5), std::string(80, '1'));
    f.foldback_rows.assign(static_cast<std::size_t>(mcs * 5), std::string(16, '1'));
    // This pattern holds '0' characters, yet none of them becomes a '0' fuse: the image test
    // expects no such fuse. It shows in the notes of the debug block, where
    // DebugBlockLeavesTheChecksumAsItWas looks for it.
    f.mc_configs.assign(static_cast<std::size_t>(mcs), "000111000000000101100110");
    // Forty lines per block, each with one character per candidate: 27 candidates on the 7180, 9
    // on the 7140 and 5 on the 7120. For the 7120 that makes 2 * 40 * 5 = 400 fuses, from 16320 up
    // to the OE section at 16720.
    f.uim_rows.assign(static_cast<std::size_t>(LayoutBlockCount(layout) * 40), std::string(candidates, '1'));
    for (std::string& row : f.oe_rows) row.assign(candidates, '1');
    f.global_config.assign(52, '1');
    f.config_area.assign(static_cast<std::size_t>(layout.config_size), '1');
  }
  FuseArray& fuses() { return run.fuse.fuses; }
  std::string Base() const { return (dir / "design").string(); }
  // Writes the file text anew from the current image on each call, so changes to the image must
  // come first. A refused image is recorded as a failure with the console output, and the empty
  // string returned lets the caller go on; ASSERT macros cannot be used in a function that returns
  // a value.
  std::string Text() {
    const std::optional<std::string> text = JedecText(run, Base());
    EXPECT_TRUE(text.has_value()) << console.str();
    return text.value_or("");
  }
  // The default name is Base() plus ".tmv", where the writer looks unless a build takes another
  // name from its settings. Binary mode keeps the line ends as the test wrote them.
  void WriteVectors(const std::string& text, const std::string& name = "design.tmv") {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // Adds a site without looking for an earlier one of the same name, so a signal can be put on
  // several pins, as the mask test does with a and A.
  void Place(const std::string& name, int pin) {
    drom::fitkit::McSite site;
    site.pin_signal = name;
    site.pin = pin;
    run.host.McSites().push_back(site);
  }
};

// The text ends with the newline that ctime_r adds; HeaderLines relies on it when it puts a
// carriage return before the last character. The 32 bytes leave room for the usual 26 with the
// terminator.
std::string CtimeOf(std::time_t t) {
  char text[32];
  return ctime_r(&t, text);
}

// ---- Header ----

TEST(JedecText, HeaderLines) {
  // The pin count after QP follows the package, the fuse count after QF follows the build, and G1
  // is there only when security is set. F0 makes each fuse that no L field names read as 0, on
  // which the product-term tests below rest.
  struct Case {
    const char* build;
    const char* package;
    bool secured;
    const char* third;
  };
  const Case cases[] = {
      {"7180", "PLCC84", false, "QF74136* QP84 * F0*\r\n"},
      {"7180", "PQFP160", true, "QF74136* QP160 * F0* G1*\r\n"},
      {"7140", "TQFP100", false, "QF34192* QP100 * F0*\r\n"},
      {"7120", "TQFP44", true, "QF16808* QP44 * F0* G1*\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.build) + " " + c.package);
    JedRun r(c.build, c.package);
    r.run.RunSettings().security = c.secured;
    std::string created = CtimeOf(kClock);
    // ctime's line ends in a bare newline, while the file's lines end in carriage return and
    // newline.
    created.insert(created.size() - 1, "\r");
    const std::string expected = "\x02JEDEC file for: QZV" + std::string(c.build) +
                                 "AS\r\nCreated on: " + created + "*\r\n" + c.third +
                                 "NOTE\r\n0         0         0         0         0         *\r\n";
    EXPECT_EQ(r.Text().substr(0, expected.size()), expected);
  }
}

// ---- Product terms ----

TEST(JedecText, EmptyProductTermsWriteNoRowsAndChecksumTheWrittenFuses) {
  for (const char* build : {"7180", "7140", "7120"}) {
    SCOPED_TRACE(build);
    JedRun r(build);
    const ts::JedecFile jed = ts::parse_jedec(r.Text());
    ASSERT_EQ(jed.error, "");
    EXPECT_EQ(jed.text.find("NOTE PT"), std::string::npos);
    // With no row written, the first L field of the file must be the one at the start of the
    // configuration area.
    const std::size_t first_l = jed.text.find("\nL");
    EXPECT_EQ(first_l, jed.text.find("\nL" + std::to_string(r.layout.config_first) + " "));
    ASSERT_TRUE(jed.fuse_count.has_value());
    EXPECT_EQ(*jed.fuse_count, static_cast<std::size_t>(r.layout.fuse_count));
    // The image holds '1' in these rows, but rows left out of the file fall to the F0 default. The
    // fuse checksum must therefore count them as 0, as a reader of the file sees them, and not as
    // the image has them.
    EXPECT_EQ(jed.fuse_text(0, static_cast<std::size_t>(r.layout.config_first)).find('1'), std::string::npos);
    EXPECT_EQ(jed.fuse_checksum, ts::jedec_fuse_sum(jed.fuses));
    EXPECT_EQ(jed.transmission_checksum, std::optional<std::uint16_t>(0));
  }
}

TEST(JedecText, ProductTermStartsFollowTheBuildsOrders) {
  // In blocks 1 to 4 the macrocells run backwards within their block: macrocell 1 starts at 15 *
  // 480 = 7200 and macrocell 16 at 0. From macrocell 65 on, one descending run covers all four
  // blocks: 65 starts at 61440 - 480 = 60960 and 128 at 30720.
  const std::vector<int> s7180 = PTermStartTable(Qzv7180FuseLayout());
  ASSERT_EQ(s7180.size(), 128u);
  for (int m = 1; m <= 128; ++m) {
    const int block = (m - 1) / 16 + 1, number = (m - 1) % 16 + 1;
    const int expected = block <= 4 ? (block - 1) * 7680 + (16 - number) * 480 : 61440 - (m - 64) * 480;
    EXPECT_EQ(s7180[static_cast<std::size_t>(m - 1)], expected) << "macrocell " << m;
  }
  const std::vector<int> s7140 = PTermStartTable(Qzv7140FuseLayout());
  ASSERT_EQ(s7140.size(), 64u);
  // The blocks are not in number order here: macrocells 49 to 64 start at 15360, ahead of
  // macrocells 33 to 48, which start at 23040. Within each block the highest macrocell comes
  // first, as 16 at 0 and 1 at 7200 show.
  for (const auto& [m, start] :
       std::map<int, int>{{1, 7200}, {16, 0}, {49, 22560}, {64, 15360}, {33, 30240}, {48, 23040}})
    EXPECT_EQ(s7140[static_cast<std::size_t>(m - 1)], start) << "macrocell " << m;
  const std::vector<int> s7120 = PTermStartTable(Qzv7120FuseLayout());
  ASSERT_EQ(s7120.size(), 32u);
  for (int m = 1; m <= 32; ++m) EXPECT_EQ(s7120[static_cast<std::size_t>(m - 1)], (m - 1) * 480) << m;
}

TEST(JedecText, QZV7120MacrocellOneWritesPT5First) {
  JedRun r("7120");
  // A term without a '0' gets no row in the file, so each of the five terms needs one programmed
  // character to be seen here.
  for (int t = 0; t < 5; ++t) r.fuses().pterm_rows[static_cast<std::size_t>(t)][0] = '0';
  const std::string text = r.Text();
  const std::string row(79, '1');
  for (int t = 0; t < 5; ++t) {
    // A row gives the 16 foldback fuses first, then the 80 inputs in two lines of 40. Term t = 0
    // is PT 1 and lands at 4 * 96 = 384, while PT 5 lands at 0. This reversal does not hold for
    // the whole build: the image test finds PT 1 of macrocell 2 at the start of its 480 fuses.
    const std::string field = "L" + std::to_string((4 - t) * 96) + "\r\n" + std::string(16, '1') + "\r\n0" +
                              std::string(39, '1') + "\r\n" + std::string(40, '1') + "*  NOTE PT " +
                              std::to_string(t + 1) + " of MC 1 *\r\n";
    EXPECT_NE(text.find(field), std::string::npos) << field;
  }
  EXPECT_LT(text.find("NOTE PT 5 of MC 1"), text.find("NOTE PT 1 of MC 1"));
}

// ---- Configuration area ----

TEST(JedecText, SBitNotesOfTheThreeBuilds) {
  struct Case {
    const char* build;
    int fuse;
    const char* note;
  };
  // Each field spans 32 fuses. The three S17,S2 cases are the last fields of their areas: on the
  // 7180, 65248 + 32 = 65280 is the first UIM fuse.
  const Case cases[] = {
      {"7180", 61456, "  NOTE S16,S12 of block A * \n"}, {"7180", 61488, "  NOTE S14,S11 of block A * \n"},
      {"7180", 61936, "  NOTE S9 ,S6  of block C * \n"}, {"7180", 63376, "  NOTE S16,S12 of block H * \n"},
      {"7180", 65248, "  NOTE S17,S2  of block E * \n"}, {"7140", 30736, "  NOTE S16,S12 of block A * \n"},
      {"7140", 30768, "  NOTE S14,S11 of block A * \n"}, {"7140", 31696, "  NOTE S16,S12 of block D * \n"},
      {"7140", 32608, "  NOTE S17,S2  of block C * \n"}, {"7120", 15376, "  NOTE S16,S12 of block A * \n"},
      {"7120", 15856, "  NOTE S16,S12 of block B * \n"}, {"7120", 16288, "  NOTE S17,S2  of block B * \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.build) + " L" + std::to_string(c.fuse));
    JedRun r(c.build);
    const std::map<int, std::string> notes = SBitNoteTable(r.layout);
    ASSERT_TRUE(notes.contains(c.fuse));
    EXPECT_EQ(notes.at(c.fuse), c.note);
    std::string field = "\r\nL" + std::to_string(c.fuse) + " " + std::string(32, '1') + "*" + c.note;
    // The table's notes end in a bare newline, the file's in carriage return and newline, so the
    // expected field gets the missing character.
    field.insert(field.size() - 1, "\r");
    EXPECT_NE(r.Text().find(field), std::string::npos) << field;
  }
  // Twelve notes for each block: 8 * 12 = 96, 4 * 12 = 48 and 2 * 12 = 24.
  EXPECT_EQ(SBitNoteTable(Qzv7180FuseLayout()).size(), 96u);
  EXPECT_EQ(SBitNoteTable(Qzv7140FuseLayout()).size(), 48u);
  EXPECT_EQ(SBitNoteTable(Qzv7120FuseLayout()).size(), 24u);
}

// ---- UIM, global OE and the last fields ----

TEST(JedecText, SectionStartsOfTheSmallBuilds) {
  JedRun r7120("7120");
  r7120.fuses().uim_rows[39][0] = '0';
  EXPECT_NE(
      r7120.Text().find("\r\nNOTE   UIM for block A and B *\r\nNOTE         0         0         0*\r\n"
                        "L16320 01111*  NOTE Mux-39 of block A*\r\nL16325 11111*  NOTE Mux-39 of block B*\r\n"
                        "L16330 11111*  NOTE Mux-38 of block A*\r\n"),
      std::string::npos);
  JedRun r7140("7140");
  r7140.fuses().uim_rows[0][0] = '0';
  const std::string text = r7140.Text();
  EXPECT_NE(
      text.find(
          "\r\nL32640 011111111*  NOTE Mux-0 of block A*\r\nL32649 111111111*  NOTE Mux-1 of block D*\r\n"),
      std::string::npos);
  EXPECT_NE(text.find("\r\nNOTE  Reserved bits *\r\nL34186 000000*\r\n\r\nC"), std::string::npos);
}

// Scattered programmed fuses of each build at the fuse numbers the layout gives them: the
// image jedutil reads (where the file is not too long for it) equals the independent
// reader's, both checksums hold, and the '0' fuses outside the product-term rows are
// exactly the expected ones.
TEST(JedecText, JedutilReadsEveryBuildsImage) {
  enum Kind { Input, Foldback, Config, Uim, Oe, Global };
  struct Spot {
    Kind kind;
    int a, b, c;  // macrocell, term 0-4, character; block, line, candidate; row, candidate; character
    // The fuse number is written out, not computed from the layout, so that an error in the layout
    // cannot hide itself. It fixes the direction of each section too: the 7180 writes UIM
    // candidates backwards, so candidate 0 of the first line is at 65280 + 26 = 65306, while the
    // other two builds write them forwards.
    int fuse;
  };
  struct Case {
    const char* build;
    std::vector<Spot> spots;
  };
  const Case cases[] = {
      {"7180",
       {{Input, 1, 0, 0, 7216},
        {Input, 16, 4, 79, 95},
        {Foldback, 128, 2, 15, 30927},
        {Input, 65, 4, 40, 61400},
        {Config, 17, 0, 0, 61457},
        {Config, 3839, 0, 0, 65279},
        {Uim, 1, 0, 0, 65306},
        {Uim, 7, 1, 26, 67467},
        {Uim, 5, 38, 3, 73889},
        {Oe, 0, 0, 0, 73920},
        {Oe, 5, 26, 0, 74081},
        {Global, 47, 0, 0, 74082},
        {Global, 16, 0, 0, 74113},
        {Global, 0, 0, 0, 74118},
        {Global, 15, 0, 0, 74133}}},
      {"7140",
       {{Input, 1, 0, 0, 7216},
        {Input, 49, 1, 2, 22674},
        {Foldback, 48, 0, 0, 23424},
        {Input, 33, 4, 79, 30719},
        {Config, 0, 0, 0, 30720},
        {Config, 1919, 0, 0, 32639},
        {Uim, 1, 0, 0, 32640},
        {Uim, 4, 1, 8, 32657},
        {Uim, 3, 39, 4, 34057},
        {Oe, 0, 0, 0, 34080},
        {Oe, 5, 8, 0, 34133},
        {Global, 47, 0, 0, 34134},
        {Global, 16, 0, 0, 34165},
        {Global, 0, 0, 0, 34170},
        {Global, 15, 0, 0, 34185}}},
      {"7120",
       {{Input, 1, 4, 0, 16},
        {Input, 1, 0, 0, 400},
        {Input, 2, 0, 79, 575},
        {Foldback, 32, 4, 15, 15279},
        {Config, 0, 0, 0, 15360},
        {Config, 959, 0, 0, 16319},
        {Uim, 1, 39, 0, 16320},
        {Uim, 2, 39, 4, 16329},
        {Uim, 1, 0, 2, 16712},
        {Uim, 2, 0, 4, 16719},
        {Oe, 5, 0, 0, 16720},
        {Oe, 0, 4, 0, 16749},
        {Global, 47, 0, 0, 16750},
        {Global, 16, 0, 0, 16781},
        {Global, 0, 0, 0, 16786},
        {Global, 15, 0, 0, 16801}}},
  };
  // The skip stands before the loop, so without the program the checks by the test support's own
  // reader do not run either.
  if (ts::jedutil_program().empty()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    JedRun r(c.build);
    r.run.RunSettings().jtag = false;
    FuseArray& f = r.fuses();
    std::vector<bool> expected_zero(static_cast<std::size_t>(r.layout.fuse_count), false);
    int pterm_rows = 0;
    for (const Spot& s : c.spots) {
      // Meaningful for Input and Foldback alone, where a is a macrocell counted from 1. Other
      // kinds may have a = 0, which wraps to a huge index, so their cases must not use it.
      const auto row = static_cast<std::size_t>((s.a - 1) * 5 + s.b);
      const auto at = [](int n) { return static_cast<std::size_t>(n); };
      switch (s.kind) {
        case Input:
          f.pterm_rows[row][at(s.c)] = '0';
          break;
        case Foldback:
          f.foldback_rows[row][at(s.c)] = '0';
          break;
        case Config:
          f.config_area[at(s.a)] = '0';
          break;
        case Uim:
          f.uim_rows[at((s.a - 1) * 40 + s.b)][at(s.c)] = '0';
          break;
        case Oe:
          f.oe_rows[at(s.a)][at(s.b)] = '0';
          break;
        case Global:
          f.global_config[at(s.a)] = '0';
          break;
      }
      // Counts one written row per product-term spot. This holds only while no two such spots of a
      // build share a macrocell and term; a new spot must keep to that, or the count of ones at
      // the end is wrong.
      pterm_rows += s.kind == Input || s.kind == Foldback ? 1 : 0;
      expected_zero[at(s.fuse)] = true;
    }
    // Turning jtag off above programs this fuse, and the reserved fuses are expected as 0 too,
    // although no spot names them.
    expected_zero[static_cast<std::size_t>(r.layout.jtag_first + 1)] = true;  // JTAG off
    for (int n = 0; n < r.layout.reserved_count; ++n)
      expected_zero[static_cast<std::size_t>(r.layout.reserved_first + n)] = true;
    const std::string text = r.Text();
    const ts::JedecFile jed = ts::parse_jedec(text);
    ASSERT_EQ(jed.error, "");
    EXPECT_EQ(jed.fuse_checksum, ts::jedec_fuse_sum(jed.fuses));
    EXPECT_EQ(jed.transmission_checksum, std::optional<std::uint16_t>(0));
    if (r.layout.fuse_count <= kJedutilFuseLimit) {
      const std::optional<std::vector<bool>> image = ts::jedutil_fuses(text, r.dir.path());
      ASSERT_TRUE(image.has_value());
      EXPECT_EQ(*image, jed.fuses);
    }
    int pterm_ones = 0;
    for (int n = 0; n < r.layout.fuse_count; ++n) {
      const bool blown = jed.fuses[static_cast<std::size_t>(n)];
      const bool zero = expected_zero[static_cast<std::size_t>(n)];
      // Unwritten rows read as 0 by default, so a 0 below config_first proves nothing by itself.
      // The ones are counted there instead, and only the expected '0' fuses are checked singly;
      // from config_first on, each fuse is compared.
      if (n < r.layout.config_first) pterm_ones += blown ? 1 : 0;
      if (zero || n >= r.layout.config_first) {
        EXPECT_EQ(blown, !zero) << "fuse " << n;
      }
    }
    // Each build has four product-term spots, so 4 * 95 = 380 ones are expected.
    EXPECT_EQ(pterm_ones, pterm_rows * 95);  // one '0' in each row written
  }
}

// ---- Debug block ----

TEST(JedecText, DebugBlockLeavesTheChecksumAsItWas) {
  JedRun plain("7180"), debug("7180");
  // One programmed term in both runs puts a product-term row into the file, so the checksum
  // compared covers more than the default zeros.
  for (JedRun* r : {&plain, &debug}) r->fuses().pterm_rows[3][7] = '0';
  debug.run.settings.debug = true;
  const ts::JedecFile a = ts::parse_jedec(plain.Text()), b = ts::parse_jedec(debug.Text());
  // The block must begin exactly where the plain file has its macrocell configurations note; the 2
  // skips the line end in the search text. If neither text were found, npos + 2 wraps to 1 and
  // still differs from npos, so the check cannot pass by accident.
  EXPECT_EQ(b.text.find("NOTE config for DEBUG\r\nN        0         0         0 *\r\nN "
                        "MC1\t000111000000000101100110*\r\n"),
            plain.Text().find("\r\nNOTE macrocell configurations") + 2);
  EXPECT_NE(b.text.find("N MC128\t000111000000000101100110*\r\n"), std::string::npos);
  // Two empty optionals compare equal, so the value must be known to exist before the comparison
  // means anything.
  ASSERT_TRUE(a.fuse_checksum.has_value());
  EXPECT_EQ(a.fuse_checksum, b.fuse_checksum);
  EXPECT_EQ(a.fuses, b.fuses);
}

// ---- Test vectors ----

// The vector fields of the text ("" when none).
std::string VectorFields(const std::string& text) {
  // Cuts from the vector count to the end-of-text character, leaving out the transmission checksum
  // behind it.
  const std::size_t qv = text.find("QV");
  return qv == std::string::npos ? "" : text.substr(qv, text.find('\x03') - qv);
}

TEST(JedecText, VectorsOverThePackageMask) {
  JedRun r("7180", "PLCC44");
  r.Place("a", 4);
  r.Place("B", 5);
  r.Place("y", 6);
  r.Place("p", 3);   // a supply pin of the mask
  r.Place("q", 10);  // a supply pin of the mask
  r.Place("A", 8);   // a second pin of input a
  r.Place("Y", 9);   // a second pin of output y
  // Names match whatever their case, and each name takes one character of the word. In 101x->1H, A
  // gives '1' to pins 4 and 8, b gives '0' to pin 5, P gives '1' to pin 3, and the x belongs to
  // the name without a pin and goes nowhere. Y expects 1, written as H on pins 6 and 9; in the
  // second vector its 0 becomes L.
  r.WriteVectors("title words S6; A b P unplaced -> Y Q $\n 101x->1H 0101->0Z $ end words\n");
  std::string mask(44, 'X');
  for (int pin : {3, 10, 15, 22, 23, 30, 35, 42}) mask[static_cast<std::size_t>(pin - 1)] = 'N';
  std::string v1 = mask, v2 = mask;
  // An input value replaces the N of a supply pin, as on pin 3, but an expected output does not,
  // as on pin 10.
  v1[3] = v1[7] = '1', v1[4] = '0', v1[2] = '1', v1[5] = v1[8] = 'H';  // q expects H: its pin keeps N
  v2[3] = v2[7] = '0', v2[4] = '1', v2[2] = '0', v2[5] = v2[8] = 'L';
  EXPECT_EQ(VectorFields(r.Text()), "QV2* X0*\r\nV0001 " + v1 + "*\r\nV0002 " + v2 + "*\r\n");
}

TEST(JedecText, VectorNumbering) {
  JedRun r("7120", "TQFP44");
  r.Place("i", 1);
  std::string tmv = "S1; i $";
  for (int n = 0; n < 1000; ++n) tmv += n % 2 == 0 ? " 1" : " 0";
  r.WriteVectors(tmv + " $ x y");
  const std::string fields = VectorFields(r.Text());
  EXPECT_TRUE(fields.starts_with("QV1000* X0*\r\nV0001 1"));
  // The number is "V0" followed by at least three digits, so vector 1000 becomes V01000 with five
  // digits and not V1000.
  for (const char* v : {"\nV0009 ", "\nV0010 ", "\nV0099 ", "\nV0100 ", "\nV0999 ", "\nV01000 "})
    EXPECT_NE(fields.find(v), std::string::npos) << v;
  EXPECT_EQ(fields.find("\nV1000"), std::string::npos);
}

TEST(JedecText, VectorSectionsAndEndsOfTheFile) {
  struct Case {
    const char* tmv;
    int vectors;
  };
  const Case cases[] = {
      {"S1; i $ 1 0 $ x y S1; i $ 1 $ x y", 3},  // a second section adds its vectors
      {"S1; i $ 1 0 $", 2},                      // the file ends after the closing "$"
      {"S1; i $ 1 0", 2},                        // ... or before it
      {"S1; i", 0},                              // ... or among the names
      {"no section here", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmv);
    JedRun r("7140", "PLCC44");
    r.Place("i", 4);
    r.WriteVectors(c.tmv);
    const std::string fields = VectorFields(r.Text());
    // stoi starts after "QV" and stops at the "*", so "QV3* X0*" gives 3. A text without vectors
    // has no QV field at all, rather than QV0.
    EXPECT_EQ(fields.empty() ? 0 : std::stoi(fields.substr(2)), c.vectors);
  }
}

// A vector word shorter than its names need is left out with a report line, never read past
// its end.
TEST(JedecText, ShortVectorWordIsSkipped) {
  JedRun r("7180", "PLCC44");
  r.Place("a", 4);
  r.Place("y", 6);
  r.Place("z", 7);
  // The names need one input and two output characters. 1->10 sets pin 4 to 1, pin 6 to H and pin
  // 7 to L; 0->1 has one output character too few. QV must count only the vector kept, hence QV1.
  r.WriteVectors("S3; a -> y z $ 1->10 0->1 $ x y");
  const std::string fields = VectorFields(r.Text());
  EXPECT_TRUE(fields.starts_with("QV1* X0*\r\nV0001 XXN1XHLXXN")) << fields;
  EXPECT_NE(r.report.str().find("the test vector 0->1 of " + (r.dir / "design.tmv").string() +
                                " is shorter than its signals need; it is skipped"),
            std::string::npos)
      << r.report.str();
}

TEST(JedecText, NoVectorFileNoVectors) {
  JedRun r("7180", "PLCC84");
  r.Place("a", 4);
  const std::string text = r.Text();
  EXPECT_EQ(text.find("QV"), std::string::npos);
  // The last six characters are taken from the text itself, so this checks that the end-of-text
  // character stands directly before them, after the last field, and not what they say.
  EXPECT_TRUE(text.ends_with("*\r\n\x03" + text.substr(text.size() - 6)));
}

// ---- File names ----

TEST(JedecText, FileNamesOfTheBuilds) {
  for (const char* build : {"7180", "7140", "7120"}) {
    SCOPED_TRACE(build);
    JedRun r(build);
    r.run.settings.jedec_file = (r.dir / "named.out").string();
    r.run.settings.vector_file = (r.dir / "named.vec").string();
    // Only the 7140 takes the two names from the settings; the other builds ignore them even when
    // they are set.
    const bool named = std::string(build) == "7140";
    EXPECT_EQ(JedecFileName(r.run, r.Base()), named ? r.run.settings.jedec_file : r.Base() + ".jed");
    EXPECT_EQ(VectorFileName(r.run, r.Base()), named ? r.run.settings.vector_file : r.Base() + ".tmv");
    r.Place("i", 4);
    // The two files hold different numbers of vectors, so the QV count tells which of them was
    // read: one from named.vec, two from design.tmv.
    r.WriteVectors("S1; i $ 1 $ x y", "named.vec");
    r.WriteVectors("S1; i $ 1 0 $ x y");
    EXPECT_TRUE(VectorFields(r.Text()).starts_with(named ? "QV1*" : "QV2*"));
  }
  // With no name in the settings, the 7140 falls back to the base name like the others.
  JedRun r("7140");
  EXPECT_EQ(JedecFileName(r.run, r.Base()), r.Base() + ".jed");
}

// ---- Faults of the image ----

TEST(JedecText, AnImageOutsideTheLayoutGivesNoText) {
  // Each fault breaks one rule of the image: a row of 81 characters, a missing row, a UIM line one
  // short, a character other than '0' and '1', 40 global characters in place of 52, and a
  // configuration area one too long.
  const std::vector<std::function<void(FuseArray&)>> faults = {
      [](FuseArray& f) { f.pterm_rows[5] += '0'; },     [](FuseArray& f) { f.foldback_rows.pop_back(); },
      [](FuseArray& f) { f.uim_rows[3].pop_back(); },   [](FuseArray& f) { f.oe_rows[2][1] = 'x'; },
      [](FuseArray& f) { f.global_config.resize(40); }, [](FuseArray& f) { f.config_area += "1"; },
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    SCOPED_TRACE(i);
    JedRun r("7140");
    faults[i](r.fuses());
    // A faulty image gives no text at all rather than a part of one, and the message goes to both
    // the console and the report.
    EXPECT_FALSE(JedecText(r.run, r.Base()).has_value());
    EXPECT_NE(r.console.str().find("Internal error, the fuse image does not fit the QZV7140AS fuse layout"),
              std::string::npos);
    EXPECT_NE(r.report.str().find("Internal error"), std::string::npos);
  }
}

}  // namespace jedec_text_test
