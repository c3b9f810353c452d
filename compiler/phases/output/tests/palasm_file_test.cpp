// The PALASM source file. Whole compiler runs with option c on the shipped PAL and GAL
// devices: the file names the PALASM device and lists the design's pins in pin order,
// and its equations, read back into a network, are equivalent (berkeley-abc) to a network
// written by hand from the design. The equation forms the shipped devices do not reach
// (T, JK and RS registers, set and reset through connections, lists) are shown on
// hand-built devices and designs.
#include "compiler/phases/output/palasm_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/phases/output/tests/fuse_map_test_support.hpp"
#include "compiler/phases/output/tests/palasm_test_support.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace palasm_file_test {

namespace fs = std::filesystem;
using namespace fuse_test;

// Holds the drom program and the drom.dl file that the last test hands to it.
const fs::path kShared = DROM_SHARED_DIR;
const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/output";

// Splits at runs of white space and joins the words with single blanks, so "a \n   b " becomes "a
// b". Pin lists can then be compared without regard to padding or line breaks.
std::string squeeze(const std::string& text) {
  std::istringstream words(text);
  std::string out;
  for (std::string w; words >> w;) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The words of a BLIF file's ".inputs" or ".outputs" line.
std::vector<std::string> blif_names(const std::string& blif, const std::string& keyword) {
  std::istringstream lines(blif);
  for (std::string line; std::getline(lines, line);) {
    // The blank after the keyword keeps a longer word with the same start from matching. The first
    // matching line wins, and the names must all stand on it, since a list continued on the next
    // line is not followed.
    if (!line.starts_with(keyword + " ")) continue;
    std::istringstream words(line.substr(keyword.size()));
    std::vector<std::string> names;
    for (std::string w; words >> w;) names.push_back(w);
    return names;
  }
  return {};
}

// ---- the device map ------------------------------------------------------------------------

TEST(PalasmDeviceName, EveryRowOfTheMapIsFound) {
  // The right-hand names cannot be computed from the left-hand ones: ep600 maps to PALCE610, four
  // g16v8 variants share PALCE16V8, and PAL20s10 keeps its small s. Hence the rows are spelled
  // out.
  const struct {
    const char* device;
    const char* palasm;
  } cases[] = {
      {"xilinx", "LCA"},
      {"virtual", "USER"},
      {"p16l8", "PAL16L8"},
      {"p16r4", "PAL16R4"},
      {"p16r6", "PAL16R6"},
      {"p16r8", "PAL16R8"},
      {"p1020ev8", "PAL10H20EV8"},
      {"p20s10", "PAL20s10"},
      {"p22rx8", "PAL22RX8"},
      // the rows past the 45th: found as well
      {"p22v10", "PAL22V10"},
      {"g16v8", "PALCE16V8"},
      {"g16v8s", "PALCE16V8"},
      {"g16v8ma", "PALCE16V8"},
      {"g16v8ms", "PALCE16V8"},
      {"g20v8ms", "PALCE20V8"},
      {"p26v12", "PALCE26V12"},
      {"ep600", "PALCE610"},
      {"f30s16", "PLS30S16"},
      {"p64r32", "PAL64R32"},
      {"p14r21", "PMS14R21"},
      {"g22v10", "PALCE22V10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    const auto name = palasm_device_name(c.device);
    // Asserted, not just expected, because the next line reads the optional's value.
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, c.palasm);
  }
  EXPECT_FALSE(palasm_device_name("P16L8").has_value());  // exact comparison
  EXPECT_FALSE(palasm_device_name("syn16a").has_value());
  EXPECT_FALSE(palasm_device_name("").has_value());
}

// ---- hand-built designs --------------------------------------------------------------------

// A record with the power pins and added positions the pin list reads.
common::DeviceRecord with_power(common::DeviceRecord record, std::uint8_t ground, std::uint8_t supply,
                                std::uint16_t added) {
  // Edits a copy of the bytes and builds a new record from it; the views into the old record stay
  // untouched.
  std::vector<std::uint8_t> bytes = record.bytes();
  // The info part is a view into the record's own bytes, so the pointer difference is its offset.
  // Computing it keeps the patches below right when the parts before it change size.
  const std::size_t info = static_cast<std::size_t>(record.info().bytes().data() - record.bytes().data());
  bytes[info + 2] = ground;
  bytes[info + 3] = supply;
  // The count of added positions is stored low byte first: 4 becomes the bytes 4 and 0.
  bytes[info + 12] = static_cast<std::uint8_t>(added & 0xFF);
  bytes[info + 13] = static_cast<std::uint8_t>(added >> 8);
  return common::DeviceRecord(std::move(bytes));
}

// One symbol of a hand-built design. The index is its place in the symbol table and also the
// variable number that frames use, so a term {2, true} means the symbol with index 2.
struct Sym {
  int index;
  const char* name;
  const char* ext;
  std::uint8_t type;
  std::uint16_t pin = 0;
  std::uint8_t flags = 0;
  // Position in the description's pin_entries, not a pin number: pin 11 at entry 2 gets 2. The
  // cell index works the same way for cells, and -1 means there is no entry.
  std::int16_t pin_index = -1;
  std::int16_t cell_index = -1;
};

// Builds a design around a ready symbol table. Places 0 and 1 are the two constants, so the rows
// of a caller start at 2.
DesignGroup design_of(const std::string& device, const std::vector<Sym>& symbols) {
  DesignGroup group = make_group({});
  group.device_name = device;
  // The first six texts become the header lines in this order, TITLE to COMPANY, which the pin
  // list test compares literally.
  group.texts = {"title", "pattern", "rev", "date", "author", "company", "", ""};
  group.symbols[0].type = common::kSymConstant0;
  group.symbols[1].type = common::kSymConstant1;
  // Places the caller does not fill become intermediates, so they are neither pins nor nodes in
  // the written file.
  for (std::size_t i = 2; i < group.symbols.size(); ++i) group.symbols[i].type = common::kSymIntermediate;
  for (const Sym& s : symbols) {
    // at() throws for an index beyond the table, so a wrong row stops the test instead of writing
    // past the end.
    DesignSymbol& d = group.symbols.at(static_cast<std::size_t>(s.index));
    d.name = s.name;
    d.ext = s.ext;
    d.type = s.type;
    d.pin = s.pin;
    d.flags = s.flags;
    d.pin_index = s.pin_index;
    d.cell_index = s.cell_index;
  }
  return group;
}

constexpr std::uint8_t kPin = common::kSymPin;
constexpr std::uint8_t kPinExt = common::kSymPinExtension;
constexpr std::uint8_t kNodeExt = common::kSymNodeExtension;

// A register form is written from the frames of its extensions: T as Q :+: (t), RS as R * /(r) +
// (s), JK as K * /(k) + /K * (j). The r frame writes the RS equation and the k frame the JK one,
// each pulling in its partner. The partners are given after r and k here, so they must be found by
// name and extension.
TEST(PalasmText, RegisterFormsFollowTheirExtension) {
  DesignGroup g = design_of("p16r8", {{2, "a", "", kPin, 2},
                                      {3, "b", "", kPin, 3},
                                      {4, "C", "", kPin, 4},
                                      {5, "Q", "t", kPinExt, 12},
                                      {6, "R", "r", kPinExt, 13},
                                      {7, "R", "s", kPinExt, 13},
                                      {8, "K", "k", kPinExt, 14},
                                      {9, "K", "j", kPinExt, 14},
                                      {10, "D", "d", kPinExt, 15},
                                      {11, "K2", "k", kPinExt, 16}});
  // A frame is a list of product terms, and a term a list of variable and polarity pairs. These
  // two terms read a + /b, the sum that Q toggles on.
  add_frame(g, 5, {{{2, true}}, {{3, false}}});
  add_frame(g, 6, {{{2, true}}});
  add_frame(g, 7, {{{3, true}}});
  add_frame(g, 8, {{{2, true}}});
  add_frame(g, 9, {{{3, false}}});
  // Two literals in the first term and one in the second: a * /b + C.
  add_frame(g, 10, {{{2, true}, {3, false}}, {{4, true}}});
  // K2 is given a k frame but no j symbol, for the check of the missing sum below.
  add_frame(g, 11, {{{2, true}}});
  const common::DeviceRecord record = build_record(DeviceDesc{});
  const OutputDevice device(record);
  const PalasmText out = palasm_text(g, device, "dir/forms.pld", false);
  const std::string& t = out.text;
  EXPECT_NE(t.find("\nQ := Q :+:\n   (a \n   + /b )\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\nR := R * /(a ) + \n   (b )\n\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\nK := K * /(a ) + \n   /K * (/b )\n\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\nD := a  * /b \n  + C \n  \n"), std::string::npos) << t;
  // A K without its J: the missing sum is 0.
  EXPECT_NE(t.find("\nK2 := K2 * /(a ) + \n    /K2 * (GND )\n\n"), std::string::npos) << t;
  // Equal first and last positions mean a single occurrence. Two misses would be equal as well,
  // but the checks above have already found the text.
  EXPECT_EQ(t.find("R :="), t.rfind("R :="));  // s writes nothing of its own
  EXPECT_EQ(t.find("K :="), t.rfind("K :="));  // nor does j
  // The chip name is the source name without directory and ending, so "dir/forms.pld" gives
  // "forms".
  EXPECT_NE(t.find("\nCHIP forms PAL16R8\n"), std::string::npos) << t;
  EXPECT_TRUE(out.notes.empty());

  // The forms read back as the registers they describe.
  palasm_test::PalasmReader reader(t, {"a", "b", "C", "Q", "R", "K", "K2"});
  // The ".d" names ask for the next state. Q, R, K and K2 are also inputs of the reader because
  // their equations use the old value; D does not use its own, so it is missing from that list.
  const palasm_test::PalasmNetwork net = reader.read({"Q.d", "R.d", "K.d", "D.d", "K2.d"});
  EXPECT_TRUE(net.error.empty()) << net.error << "\n" << t;
}

TEST(PalasmText, ConnectionsGiveClockResetAndEnableLines) {
  DeviceDesc desc;
  desc.pins = 20;
  // Entry 0 is an empty placeholder here and in the cells, so the indices given to the symbols
  // start at 1: clk uses 1, oe 2 and a 3.
  desc.pin_entries = {{}, {.pin = 1, .kind = 5}, {.pin = 11, .kind = 9}, {.pin = 2, .kind = 0}};
  desc.cells = {{}, {.cid = 1, .pin = 19, .type = 1}, {.cid = 7, .pin = 0, .type = 9}};
  desc.xrefs = {{.id = 1, .pin = 19, .kind = 1, .net = 5, .side = 0},   // Q's register
                {.id = 99, .pin = 1, .kind = 15, .net = 5, .side = 1},  // its clock pin 1
                {.id = 7, .pin = 19, .kind = 7, .net = 5, .side = 1},   // its reset cell 7
                {.id = 98, .pin = 11, .kind = 17, .net = 5, .side = 1}};
  const common::DeviceRecord record = build_record(desc);
  const OutputDevice device(record);
  // An extension that the design gives itself suppresses the matching line and no other: "ck" the
  // clock, "ar" the reset, "oe" the enable. The row with "" suppresses nothing.
  const struct {
    const char* sibling;  // a further extension of Q the design gives itself
    bool clock;
    bool reset;
    bool enable;
  } cases[] = {{"", true, true, true},
               {"ck", false, true, true},
               {"ar", true, false, true},
               {"oe", true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sibling);
    // Rebuilt for each row, since add_frame changes the design and symbol 7 takes the row's
    // extension.
    DesignGroup g = design_of("p16r8", {{2, "clk", "", kPin, 1, 0, 1},
                                        {3, "oe", "", kPin, 11, 0, 2},
                                        {4, "a", "", kPin, 2, 0, 3},
                                        {5, "Q", "d", kPinExt, 19, 0, -1, 1},
                                        {6, "G", "ar", kNodeExt, 25, 0, -1, 2},
                                        {7, "Q", c.sibling, kPinExt, 19}});
    add_frame(g, 5, {{{4, true}}});
    // G is the node at cell index 2, which is the cell with cid 7. Its frame supplies the
    // right-hand side of the reset line.
    add_frame(g, 6, {{{4, false}}});
    const std::string t = palasm_text(g, device, "x.pld", false).text;
    EXPECT_EQ(t.find("Q.CLKF = clk\n\n") != std::string::npos, c.clock) << t;
    EXPECT_EQ(t.find("Q.RSTF = /a \n\n") != std::string::npos, c.reset) << t;
    EXPECT_EQ(t.find("Q.TRST = oe\n\n") != std::string::npos, c.enable) << t;
    // The architecture-kind-9 form writes none of them.
    const std::string names = palasm_text(g, device, "x.pld", true).text;
    EXPECT_EQ(names.find(".CLKF"), std::string::npos);
    EXPECT_EQ(names.find("Q.RSTF"), std::string::npos);
  }
}

// The list has one place per pin, with NC for a free one. p16l8 gets 20 pins plus 4 added
// positions, so four NC follow VCC at place 20. The USER lists stop at 20, whether the device is
// "virtual" or unknown. Node n sits at 21 and is not shown there: that place reads NC.
TEST(PalasmText, PinListPositionsAndNames) {
  DeviceDesc desc;
  desc.pins = 20;
  const common::DeviceRecord record = with_power(build_record(desc), 10, 20, 4);
  const OutputDevice device(record);
  const std::vector<Sym> symbols = {{2, "a", "", kPin, 2},
                                    {3, "b", "", kPin, 3, common::kSymDpol},
                                    {4, "y", "", kPin, 19},
                                    {5, "n", "", common::kSymNode, 21}};
  // Cuts out the pin names between the CHIP line and EQUATIONS. The search for the line's end
  // starts at chip + 1 because the match itself begins with a newline, which would otherwise be
  // found again.
  const auto pins_of = [](const std::string& text) {
    const std::size_t chip = text.find("\nCHIP ");
    const std::size_t start = text.find('\n', chip + 1) + 1;
    return squeeze(text.substr(start, text.find("EQUATIONS") - start));
  };
  const struct {
    const char* device;
    bool names_only;
    const char* chip;
    const char* pins;
    bool warned;
  } cases[] = {
      {"p16l8", false, "PAL16L8", "NC a /b NC NC NC NC NC NC GND NC NC NC NC NC NC NC NC y VCC NC NC NC NC",
       false},
      {"virtual", false, "USER", "NC a /b NC NC NC NC NC NC GND NC NC NC NC NC NC NC NC y VCC", false},
      {"zz99", false, "USER", "NC a /b NC NC NC NC NC NC GND NC NC NC NC NC NC NC NC y VCC", true},
      {"virtual", true, "USER", "a b y", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    const PalasmText out =
        palasm_text(design_of(c.device, symbols), device, "/some/dir/chip.pld", c.names_only);
    EXPECT_NE(out.text.find(std::string("\nCHIP chip ") + c.chip + "\n"), std::string::npos) << out.text;
    EXPECT_EQ(pins_of(out.text), c.pins) << out.text;
    if (c.warned) {
      // The count is asserted first because the next lines index the notes.
      ASSERT_EQ(out.notes.size(), 2u);
      EXPECT_EQ(out.notes[0], "WARNING:  zz99 is not recognized as a PALASM2 device\n");
      EXPECT_EQ(out.notes[1], "          Device name will be replaced by USER\n");
    } else {
      EXPECT_TRUE(out.notes.empty());
    }
  }
  // The header's six lines.
  const PalasmText out = palasm_text(design_of("p16l8", symbols), device, "chip.pld", false);
  EXPECT_TRUE(
      out.text.starts_with("TITLE           title\nPATTERN         pattern\nREVISION        rev\n"
                           "DATE            date\nAUTHOR          author\nCOMPANY         company\n\nCHIP "))
      << out.text;
}

// The names are 20 characters long, so with its blank one takes 21 columns. After two the line is
// at 42, after three at 63, which is past 60, and the break follows. A name is thus not split or
// moved down; the line may run over.
TEST(PalasmText, LongPinListsBreakAfterSixtyColumns) {
  DeviceDesc desc;
  // Eight pins for five names leave three NC at the end.
  desc.pins = 8;
  const common::DeviceRecord record = build_record(desc);
  const OutputDevice device(record);
  std::vector<Sym> symbols;
  static const char* names[] = {"signal_number_one_xx", "signal_number_two_xx", "signal_number_three_",
                                "signal_number_four_x", "signal_number_five_x"};
  for (int i = 0; i < 5; ++i)
    symbols.push_back({2 + i, names[i], "", kPin, static_cast<std::uint16_t>(i + 1)});
  const std::string t = palasm_text(design_of("p16l8", symbols), device, "x.pld", false).text;
  EXPECT_NE(t.find("signal_number_one_xx signal_number_two_xx signal_number_three_ \n"
                   "signal_number_four_x signal_number_five_x NC NC NC "),
            std::string::npos)
      << t;
}

// The extension zz has no written form, so the equation goes out under the bare name X and two
// notes name the loss. The names-only form writes no such notes for the same design.
TEST(PalasmText, ExtensionWithoutSuffixIsWrittenPlainWithAWarning) {
  const common::DeviceRecord record = build_record(DeviceDesc{});
  const OutputDevice device(record);
  DesignGroup g = design_of("p16l8", {{2, "a", "", kPin, 2}, {3, "X", "zz", kPinExt, 12}});
  add_frame(g, 3, {{{2, true}}});
  const PalasmText out = palasm_text(g, device, "x.pld", false);
  EXPECT_NE(out.text.find("\nX = a \n"), std::string::npos) << out.text;
  ASSERT_EQ(out.notes.size(), 2u);
  EXPECT_EQ(out.notes[0], "WARNING: PDS2XNF does not support this macro configuration\n");
  EXPECT_EQ(out.notes[1], "         extension zz is ignored in output file \n");
  EXPECT_TRUE(palasm_text(g, device, "x.pld", true).notes.empty());
}

// Covers a sum that is constant and a sum split by an exclusive-or. Variable 1 is the constant
// written as VCC and variable 0 the one written as GND.
TEST(PalasmText, ConstantsAndExclusiveOrSplit) {
  const common::DeviceRecord record = build_record(DeviceDesc{});
  const OutputDevice device(record);
  DesignGroup g = design_of("p16l8", {{2, "a", "", kPin, 2},
                                      {3, "b", "", kPin, 3},
                                      {4, "one", "", kPin, 12},
                                      {5, "zero", "", kPin, 13},
                                      {6, "x", "", kPin, 14, common::kSymLpol}});
  add_frame(g, 4, {{{1, true}}});
  // The constant 0 comes first in the term with a behind it. The product is 0 whatever a is, so a
  // must not appear.
  add_frame(g, 5, {{{0, true}, {2, true}}});
  // The last argument puts the split after row 0, so a and b are joined by :+: instead of +. The
  // polarity flag of x puts the slash on the left-hand side.
  add_frame(g, 6, {{{2, true}}, {{3, true}}}, 0);
  const std::string t = palasm_text(g, device, "x.pld", false).text;
  EXPECT_NE(t.find("\none = VCC \n"), std::string::npos) << t;
  EXPECT_NE(t.find("\nzero = GND \n"), std::string::npos) << t;  // nothing after the constant 0
  EXPECT_NE(t.find("\n/x = a \n :+: b \n"), std::string::npos) << t;
  // With a and b as the sole inputs, the constants and the split have to be readable from the text
  // itself. This checks that the text parses, not what the equations compute.
  palasm_test::PalasmReader reader(t, {"a", "b"});
  const palasm_test::PalasmNetwork net = reader.read({"one", "zero", "x"});
  EXPECT_TRUE(net.error.empty()) << net.error;
}

// ---- whole runs on the shipped devices -----------------------------------------------------

class PalasmRunTest : public test_support::ScratchDirTest {
 protected:
};

// For each row, compiles the design with option c, compares the header and pins as text, then
// turns the equations into a network and lets abc compare it with the reference. Equations are
// compared by function because different devices may need different terms for the same design.
TEST_F(PalasmRunTest, ShippedDevicesGiveTheirNamePinsAndEquivalentEquations) {
  // Designs recur on several devices to show what depends on the device. palasm_v10 gives the same
  // pins on p22v10 and g22v10 under different chip names, and both lists have a 25th place after
  // VCC at 24.
  const struct Case {
    const char* device;
    const char* design;  // under tests/fixtures/output, with its .blif beside it
    const char* chip;
    const char* pins;  // the pin list, white space squeezed
    bool clocks;       // every register has its ".CLKF = clk" line
  } cases[] = {
      {"p16l8", "palasm_comb", "PAL16L8", "NC a b c d e NC NC NC GND NC NC NC NC w f NC z /y VCC", false},
      {"p16r4", "palasm_reg", "PAL16R4", "clk a b c d NC NC NC NC GND NC NC NC NC q2 /q1 q0 NC y VCC", true},
      {"p16r6", "palasm_reg", "PAL16R6", "clk a b c d NC NC NC NC GND NC NC NC NC q2 /q1 q0 NC y VCC", true},
      {"p16r8", "palasm_reg8", "PAL16R8", "clk a b c NC NC NC NC NC GND NC q0 /q1 NC NC NC NC NC q2 VCC",
       true},
      {"p22v10", "palasm_v10", "PAL22V10",
       "clk a b c d e NC NC NC NC NC GND NC y /z NC NC NC NC NC NC /q1 q0 VCC NC", true},
      {"g22v10", "palasm_v10", "PALCE22V10",
       "clk a b c d e NC NC NC NC NC GND NC y /z NC NC NC NC NC NC /q1 q0 VCC NC", true},
      {"g16v8", "palasm_simple", "PALCE16V8", "NC a b c d NC NC NC NC GND NC NC NC NC NC NC f z /y VCC",
       false},
      {"g16v8", "palasm_comb", "PALCE16V8", "NC a b c d e NC NC NC GND NC NC NC NC w f NC z /y VCC", false},
      {"g16v8", "palasm_reg", "PALCE16V8", "clk a b c d NC NC NC NC GND NC NC NC NC q2 /q1 q0 NC y VCC",
       true},
      // the device-independent target: pin names in table order, no clock lines
      {"virtual", "palasm_reg", "USER", "a b c clk d q0 q1 q2 y", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.design);
    const test_support::ProgramRun run = compile("c", c.device, kFixtures / (std::string(c.design) + ".pld"));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("not recognized"), std::string::npos) << run.out;
    const std::string pds = test_support::read_text(dir_ / (std::string(c.design) + ".pds"));
    ASSERT_FALSE(pds.empty());

    // Header, CHIP line and pins.
    EXPECT_TRUE(pds.starts_with(std::string("TITLE           ") + c.design + "\nPATTERN")) << pds;
    const std::string chip = std::string("\nCHIP ") + c.design + " " + c.chip + "\n";
    const std::size_t at = pds.find(chip);
    // Asserted because the position is used to cut the text below; npos would make substr throw.
    ASSERT_NE(at, std::string::npos) << pds;
    const std::size_t pins_end = pds.find("EQUATIONS", at);
    ASSERT_NE(pins_end, std::string::npos);
    EXPECT_EQ(squeeze(pds.substr(at + chip.size(), pins_end - at - chip.size())), c.pins);

    // Equations against the design's network.
    const fs::path reference = kFixtures / (std::string(c.design) + ".blif");
    const std::string ref_text = test_support::read_text(reference);
    // The input and output names come from the reference, so both networks have the same interface
    // when abc compares them.
    palasm_test::PalasmReader reader(pds, blif_names(ref_text, ".inputs"));
    const palasm_test::PalasmNetwork net = reader.read(blif_names(ref_text, ".outputs"));
    // A text the reader could not follow ends the test here, before an incomplete network is
    // written and compared.
    ASSERT_TRUE(net.error.empty()) << net.error << "\n" << pds;
    std::ofstream(dir_ / "palasm.blif") << net.blif;
    const int equal = test_support::abc_equivalent(reference, dir_ / "palasm.blif", dir_ / "tools");
    // GTEST_SKIP returns from the test body, so without abc the loop ends in the first row, after
    // its name and pin checks.
    if (equal == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(equal, 0) << pds << "\n" << net.blif;

    if (c.clocks) {
      for (const std::string& out : blif_names(ref_text, ".outputs")) {
        // Registers appear in the reference as outputs ending in ".d"; plain outputs have no clock
        // and are passed over. Dropping two characters turns "q0.d" into "q0", the name used in
        // the clock table.
        if (!out.ends_with(".d")) continue;
        const std::string reg = out.substr(0, out.size() - 2);
        // The count is asked first because at() throws for a missing name. A register without a
        // clock line then compares "" with "clk" and is reported by name.
        EXPECT_EQ(net.clocks.count(reg) ? net.clocks.at(reg) : "", "clk") << reg;
      }
    }
  }
}

// The design's ".pds" file replaces an older one whole, in the source's directory.
TEST_F(PalasmRunTest, FileSitsBesideTheSource) {
  fs::create_directories(dir_ / "src");
  fs::copy_file(kFixtures / "palasm_simple.pld", dir_ / "src" / "palasm_simple.pld");
  std::ofstream(dir_ / "src" / "palasm_simple.pds") << "old";
  // The source is passed with its relative directory, so a file written to the working directory
  // instead of beside the source would show up in the last check.
  const test_support::ProgramRun run = test_support::run_captured(
      (kShared / "drom").string(), {"-cu", (kShared / "drom.dl").string(), "p16l8", "src/palasm_simple.pld"},
      dir_ / "tools");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string pds = test_support::read_text(dir_ / "src" / "palasm_simple.pds");
  // The planted file held just "old", so finding the CHIP line proves that it was rewritten.
  EXPECT_NE(pds.find("\nCHIP palasm_simple PAL16L8\n"), std::string::npos) << pds;
  EXPECT_FALSE(fs::exists(dir_ / "palasm_simple.pds"));
}

}  // namespace palasm_file_test
}  // namespace drom::output
