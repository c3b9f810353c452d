// The PDIF symbol: pin classes, names and the layout of the box on hand-built groups, and
// whole compiler runs (option p) whose files are read back as nested lists.
#include "compiler/phases/output/pdif_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/output/tests/fuse_map_test_support.hpp"
#include "compiler/phases/output/tests/netlist_reader.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace pdif_file_test {

namespace fs = std::filesystem;
using netlist_test::Node;
using netlist_test::read_lists;

// Set on the pins that the tests below expect to be drawn as outputs.
constexpr std::uint8_t kAssigned = common::kSymLhsv;
// Draws a bubble at the pin; on an output it also puts an apostrophe behind the name.
constexpr std::uint8_t kActiveLow = common::kSymDpol;

// A plain pin symbol of a hand-built group.
struct Pin {
  // The two indexes select a pin entry or a cell of the device, and -1 means none. With
  // small_device, {"ck1", 1, 0} is pin entry 0 on pin 1 and {"w", 12, -1, 0} is cell 0 on pin 12;
  // the pin number has to be kept in step by hand.
  std::string name;
  std::uint16_t pin;
  std::int16_t pin_index = -1;
  std::int16_t cell_index = -1;
  std::uint8_t flags = 0;
};

DesignGroup group_of(const std::vector<Pin>& pins) {
  DesignGroup group = fuse_test::make_group({});
  group.device_name = "tdev";
  for (std::size_t i = 0; i < pins.size(); ++i) {
    // The pins go into the symbol table from index 2 on, and entries 0 and 1 stay as make_group
    // left them. The at call throws if the list outgrows the table.
    DesignSymbol& d = group.symbols.at(2 + i);
    d.name = pins[i].name;
    d.type = common::kSymPin;
    d.pin = pins[i].pin;
    d.pin_index = pins[i].pin_index;
    d.cell_index = pins[i].cell_index;
    d.flags = pins[i].flags;
  }
  return group;
}

// Twenty pins: entries 0, 1 clock pins 1 and 2 (kind 5), 2 to 4 plain inputs 3 to 5
// (kind 0), 5 an enable pin 6 (kind 9); cells 0 to 3 D registers on pins 12 to 15.
fuse_test::DeviceDesc small_device() {
  fuse_test::DeviceDesc d;
  d.pins = 20;
  d.pin_entries = {{.pin = 1, .kind = 5}, {.pin = 2, .kind = 5}, {.pin = 3, .kind = 0},
                   {.pin = 4, .kind = 0}, {.pin = 5, .kind = 0}, {.pin = 6, .kind = 9}};
  for (std::uint16_t k = 0; k < 4; ++k)
    d.cells.push_back({.cid = k, .pin = static_cast<std::uint16_t>(12 + k), .type = 1});
  return d;
}

// Every line of `text` that starts (after blanks) with `prefix`.
std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
  // Callers end the prefix with a blank where keywords share a start: "{P " must not pick up
  // "{Pnl" lines. A line of blanks only becomes empty, since erase then runs to its end, and a
  // last line without a newline still counts.
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    line.erase(0, line.find_first_not_of(' '));
    if (line.starts_with(prefix)) out.push_back(line);
    at = end + 1;
  }
  return out;
}

class PdifFileTest : public ListBoxMessagesTest {
 protected:
  // Each call replaces the text that the tests examine and also checks that its braces nest
  // correctly. The widths object goes in by reference, so passing the same one twice carries its
  // state on; the overload without it starts afresh each time.
  std::string symbol(const std::vector<Pin>& pins, PdifWidths& widths) {
    record_ = fuse_test::build_record(small_device());
    const OutputDevice device(record_);
    text = pdif_text(group_of(pins), device, "TOP.PLD", "Mon Dec 14 10:00:00 2026", widths, messages);
    EXPECT_TRUE(read_lists(text, '{', '}').has_value()) << text;
    return text;
  }
  std::string symbol(const std::vector<Pin>& pins) {
    PdifWidths widths;
    return symbol(pins, widths);
  }
  common::DeviceRecord record_;
  std::string text;
};

TEST_F(PdifFileTest, TwoClocksThreeInputsFourOutputs) {
  symbol({{"ck1", 1, 0},
          {"ck2", 2, 1},
          {"a", 3, 2},
          {"b", 4, 3},
          {"c", 5, 4},
          {"w", 12, -1, 0, kAssigned},
          {"x", 13, -1, 1, kAssigned},
          {"y", 14, -1, 2, kAssigned},
          {"z", 15, -1, 3, kAssigned}});
  // Left rows 2 + 3 + 1 (the gap), right rows 4: H = 140; names 3 + 1 + 4 < 12: W = 120.
  EXPECT_EQ(lines_with(text, "{R "), (std::vector<std::string>{"{R 130 140 250 0}"}));
  // Rows are 20 apart. The left column starts at 6 x 20 = 120 and runs down, with the gap row at
  // 80 between clocks and plain inputs; the right column starts at 20 and runs up. Pins end 30
  // outside the box, at 130 - 30 = 100 and 250 + 30 = 280.
  EXPECT_EQ(lines_with(text, "{P "),
            (std::vector<std::string>{
                "{P CK1 {Pt \"INPUT\"}{Lq 0}{Ploc 100 120}}", "{P CK2 {Pt \"INPUT\"}{Lq 0}{Ploc 100 100}}",
                "{P A {Pt \"INPUT\"}{Lq 0}{Ploc 100 60}}", "{P B {Pt \"INPUT\"}{Lq 0}{Ploc 100 40}}",
                "{P C {Pt \"INPUT\"}{Lq 0}{Ploc 100 20}}", "{P W {Pt \"OUTPUT\"}{Lq 0}{Ploc 280 20}}",
                "{P X {Pt \"OUTPUT\"}{Lq 0}{Ploc 280 40}}", "{P Y {Pt \"OUTPUT\"}{Lq 0}{Ploc 280 60}}",
                "{P Z {Pt \"OUTPUT\"}{Lq 0}{Ploc 280 80}}"}))
      << text;
  // Pin numbers sit 10 above the row and 10 outside the box, at x = 120 on the left and 260 on the
  // right.
  EXPECT_EQ(lines_with(text, "{Pnl "),
            (std::vector<std::string>{"{Pnl 120 130}", "{Pnl 120 110}", "{Pnl 120 70}", "{Pnl 120 50}",
                                      "{Pnl 120 30}", "{Pnl 260 30}", "{Pnl 260 50}", "{Pnl 260 70}",
                                      "{Pnl 260 90}"}));
  EXPECT_EQ(lines_with(text, "{Sd "), (std::vector<std::string>{"{Sd A 1 2 3 4 5 12 13 14 15}"}));
  // The clock wedges.
  EXPECT_EQ(lines_with(text, "{L 130 130 140"), (std::vector<std::string>{"{L 130 130 140 120 130 110}"}));
  // A wedge spans 10 above and below its row and points 10 into the box: CK2 on row 100 goes from
  // 110 over (140, 100) to 90.
  EXPECT_EQ(lines_with(text, "{L 130 110 140"), (std::vector<std::string>{"{L 130 110 140 100 130 90}"}));
  // Both texts are centred on the box, (130 + 250) / 2 = 190, one at its top edge and one 10 below
  // its bottom.
  EXPECT_EQ(lines_with(text, "{At PLD"), (std::vector<std::string>{"{At PLD TOP.PLD 190 140}"}));
  EXPECT_EQ(lines_with(text, "{T \"TDEV\""), (std::vector<std::string>{"{T \"TDEV\" 190 -10}"}));
}

// The enable pins come before the clock pins in the pin definitions and the picture; the
// package section counts both together.
TEST_F(PdifFileTest, EnablePinsComeBeforeClockPins) {
  // The clock is listed first on purpose, so table order alone would fail. Four rows result: EN at
  // 80, CK at 60, the gap at 40 and A at 20.
  symbol({{"ck", 1, 0}, {"en", 6, 5}, {"a", 3, 2}});
  EXPECT_EQ(lines_with(text, "{P "), (std::vector<std::string>{"{P EN {Pt \"INPUT\"}{Lq 0}{Ploc 100 80}}",
                                                               "{P CK {Pt \"INPUT\"}{Lq 0}{Ploc 100 60}}",
                                                               "{P A {Pt \"INPUT\"}{Lq 0}{Ploc 100 20}}"}))
      << text;
  EXPECT_EQ(lines_with(text, "{Sd "), (std::vector<std::string>{"{Sd A 6 1 3}"}));
  EXPECT_EQ(lines_with(text, "{Pnl "),
            (std::vector<std::string>{"{Pnl 120 90}", "{Pnl 120 70}", "{Pnl 120 30}"}));
}

// Counting the apostrophe would make the name 9 long and the box 210 wide, moving the right edge
// from 330 to 340.
TEST_F(PdifFileTest, ActiveLowOutputHasABubbleAndAnApostropheThatDoesNotWidenTheBox) {
  for (const bool low : {false, true}) {
    SCOPED_TRACE(low);
    symbol({{"abcdefgh", 3, 2},
            {"outputxy", 12, -1, 0, static_cast<std::uint8_t>(kAssigned | (low ? kActiveLow : 0))}});
    // W = (8 + 8 + 4) x 10 either way.
    EXPECT_EQ(lines_with(text, "{R "), (std::vector<std::string>{"{R 130 40 330 0}"})) << text;
    if (low) {
      // The bubble of radius 5 around 335 fills 330 to 340, so the pin line starts at 340 instead
      // of at the box edge.
      EXPECT_EQ(lines_with(text, "{C "), (std::vector<std::string>{"{C 335 20 5}"}));
      EXPECT_EQ(lines_with(text, "{L 340 "), (std::vector<std::string>{"{L 340 20 360 20}"}));
      EXPECT_EQ(lines_with(text, "{T \"OUTPUTXY'\""), (std::vector<std::string>{"{T \"OUTPUTXY'\" 320 20}"}));
      // The net lines have no closing brace here because the list goes on over the following
      // lines.
      EXPECT_EQ(lines_with(text, "{N "), (std::vector<std::string>{"{N ABCDEFGH", "{N OUTPUTXY'"}));
    } else {
      EXPECT_TRUE(lines_with(text, "{C ").empty());
      EXPECT_EQ(lines_with(text, "{L 330 "), (std::vector<std::string>{"{L 330 20 360 20}"}));
    }
  }
}

TEST_F(PdifFileTest, ActiveLowInputHasABubble) {
  symbol({{"a", 3, 2, -1, kActiveLow}});
  // On the left the bubble fills 120 to 130, so the line from 100 stops at 120, short of the box.
  EXPECT_EQ(lines_with(text, "{L 120 20 100 20}").size(), 1u) << text;
  EXPECT_EQ(lines_with(text, "{C "), (std::vector<std::string>{"{C 125 20 5}"}));
}

// Output by its cell, clock by its pin entry: drawn as a clock, counted in both classes,
// so the right column is one row taller than its pins.
TEST_F(PdifFileTest, OutputCellOnAClockPinIsAClockCountedTwice) {
  // The right column counts two rows, hence H = (2 + 1) x 20 = 60. The clock still sits on row 20,
  // which shows that the left column is placed by its own row count and not from the top of the
  // box. Its pin number appears once.
  symbol({{"clk", 1, 0, 0}, {"y", 13, -1, 1, kAssigned}});
  EXPECT_EQ(lines_with(text, "{P "), (std::vector<std::string>{"{P CLK {Pt \"INPUT\"}{Lq 0}{Ploc 100 20}}",
                                                               "{P Y {Pt \"OUTPUT\"}{Lq 0}{Ploc 280 20}}"}))
      << text;
  EXPECT_EQ(lines_with(text, "{R "), (std::vector<std::string>{"{R 130 60 250 0}"}));
  EXPECT_EQ(lines_with(text, "{Sd "), (std::vector<std::string>{"{Sd A 1 13}"}));
}

// With one name of one character, 1 + 4 is below the minimum of 12, so W stays 120.
TEST_F(PdifFileTest, NoLeftPinsAndNarrowNames) {
  symbol({{"y", 12, -1, 0, kAssigned}});
  EXPECT_EQ(lines_with(text, "{R "), (std::vector<std::string>{"{R 130 40 250 0}"})) << text;
  EXPECT_EQ(lines_with(text, "{Org "), (std::vector<std::string>{"{Org 100 20}"}));
  EXPECT_EQ(lines_with(text, "{Pnl "), (std::vector<std::string>{"{Pnl 260 30}"}));
}

// The widest names so far carry over to the next group of the run.
TEST_F(PdifFileTest, WidthsCarryOverGroups) {
  PdifWidths widths;
  symbol({{"abcdefgh", 3, 2}, {"outputxy", 12, -1, 0, kAssigned}}, widths);
  symbol({{"a", 3, 2}, {"y", 12, -1, 0, kAssigned}}, widths);
  // On its own the second group would get the minimum width and a right edge at 250; the 330 comes
  // from the 8 + 8 characters of the first.
  EXPECT_EQ(lines_with(text, "{R "), (std::vector<std::string>{"{R 130 40 330 0}"})) << text;
}

// With a trailing number, a long name keeps six characters plus that number; without one it keeps
// eight. If the result is taken, the front part loses characters until it is free: COUNTERA1
// becomes COUNTE1, and COUNTERB1 would give the same, so it becomes COUNT1.
TEST_F(PdifFileTest, NamesAreShortenedToStayDistinctAndUpperCased) {
  struct Case {
    std::vector<std::string> names;  // on pins 3, 4, 5 in table order
    std::vector<std::string> shown;
  } cases[] = {
      {{"cnt", "resetn"}, {"CNT", "RESETN"}},
      {{"STATEBIT10"}, {"STATEB10"}},
      {{"COUNTERA1", "COUNTERB1"}, {"COUNTE1", "COUNT1"}},
      // The names of other pins are upper case already: the candidate is compared so too.
      {{"countera1", "counterb1"}, {"COUNTE1", "COUNT1"}},
      {{"longname_a", "longname_b", "longname_c"}, {"LONGNAME", "LONGNAM", "LONGNA"}},
      // A trailing number is kept whole, however many digits it has.
      {{"sig123456789012345678901"}, {"SIG123123456789012345678901"}},
      {{"counter007"}, {"COUNTE7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[0]);
    std::vector<Pin> pins;
    // Pin and index advance together to match small_device. A case can hold at most three names,
    // because the fourth would land on the enable pin entry.
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      pins.push_back({c.names[i], static_cast<std::uint16_t>(3 + i), static_cast<std::int16_t>(2 + i)});
    }
    symbol(pins);
    std::vector<std::string> expected;
    for (const std::string& n : c.shown) expected.push_back("{N " + n);
    EXPECT_EQ(lines_with(text, "{N "), expected) << text;
  }
}

// The value is -1 when the text does not end in a digit, and it saturates at the largest 32-bit
// signed number.
TEST(PdifTrailingNumber, ValueOfTheDigitsAtTheEnd) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"abc", -1}, {"", -1}, {"x10", 10}, {"a007", 7}, {"7", 7}, {"q99999999999", 2147483647}, {"a1b", -1}};
  for (const auto& [text, value] : cases) EXPECT_EQ(trailing_number(text), value) << text;
  // The text form drops leading zeros but leaves one digit for zero, and it keeps digits that the
  // numeric form cannot hold. This is what lets a shortened name carry its full number.
  EXPECT_EQ(trailing_number_text("q000"), "0");
  EXPECT_EQ(trailing_number_text("q99999999999"), "99999999999");
}

TEST_F(PdifFileTest, PinNumberPastThePackageAndIndexPastTheRecord) {
  // The package has 20 pins and the record six pin entries, so pin 40 and index 99 are both out of
  // range. Neither pin may be drawn, the valid one must survive, and the message has to name the
  // pin with the bad index.
  symbol({{"far", 40, 2}, {"bad", 3, 99}, {"y", 12, -1, 0, kAssigned}});
  EXPECT_TRUE(saw("Building PDIF file: bad")) << text;
  EXPECT_EQ(lines_with(text, "{N "), (std::vector<std::string>{"{N Y"}));
}

// ---- whole runs ------------------------------------------------------------------------

const fs::path kShared = DROM_SHARED_DIR;
const fs::path kSource = DROM_SOURCE_DIR;

// These tests start the built compiler and read its device library, both found under kShared, so
// the two must exist before the tests run.
class PdifRunTest : public test_support::ScratchDirTest {};

TEST_F(PdifRunTest, SymbolsReadBackWithTheDesignsPins) {
  struct Case {
    const char* source;
    const char* device;
    std::map<std::string, std::string> pins;  // name as drawn -> pin type
    // Inputs come first, then the outputs, so the order differs from that of the map above, which
    // sorts by name.
    const char* numbers;                      // the Sd line
  } cases[] = {
      {"examples/counter.pld",
       "p22v10",
       {{"CLK", "INPUT"},
        {"CLEAR", "INPUT"},
        {"EN", "INPUT"},
        {"UP", "INPUT"},
        {"RESET", "INPUT"},
        {"Q0", "OUTPUT"},
        {"Q1", "OUTPUT"},
        {"Q2", "OUTPUT"},
        {"Q3", "OUTPUT"},
        {"CARRY'", "I/O"}},
       "{Sd A 1 2 3 4 5 14 18 21 22 23}"},
      {"tests/fixtures/output/outputs.pld",
       "syn16a",
       {{"CLK", "INPUT"},
        {"A", "INPUT"},
        {"B", "INPUT"},
        {"C", "INPUT"},
        {"D", "INPUT"},
        {"E", "INPUT"},
        {"F", "INPUT"},
        {"G", "INPUT"},
        {"ONE", "I/O"},
        {"ZERO", "I/O"},
        {"FOUR", "I/O"},
        {"T", "OUTPUT"}},
       "{Sd A 1 2 3 4 5 6 7 9 12 13 14 15}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const fs::path source = kSource / c.source;
    fs::copy_file(source, dir_ / source.filename(), fs::copy_options::overwrite_existing);
    const test_support::ProgramRun run = test_support::run_captured(
        (kShared / "drom").string(),
        {"-pu", (kShared / "drom.dl").string(), c.device, source.filename().string()}, dir_ / "tools");
    // A bad exit status is only recorded, so the checks on the file still run and add their
    // detail; the missing tree below ends the test, because it is dereferenced next.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string text = test_support::read_text(dir_ / source.filename().replace_extension(".pdf"));
    const auto tree = read_lists(text, '{', '}');
    ASSERT_TRUE(tree.has_value()) << text;
    EXPECT_EQ(tree->head(), "COMPONENT");
    std::string component = source.filename().string();
    // The cast keeps toupper defined for characters with a negative value.
    for (char& ch : component) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(tree->word(1), component + ".SYM");

    std::map<std::string, std::string> pins;
    for (const Node* p : tree->first("PIN_DEF")->all("P")) pins[p->word(1)] = p->first("Pt")->word(1);
    // The reader leaves quoted words as they stand, so the type arrives with its quotes and loses
    // its first and last character here.
    for (auto& [name, type] : pins) type = type.substr(1, type.size() - 2);  // the quotes
    EXPECT_EQ(pins, c.pins);
    std::set<std::string> nets;
    for (const Node* n : tree->first("NET_DEF")->all("N")) nets.insert(n->word(1));
    std::set<std::string> drawn;
    for (const auto& [name, type] : c.pins) drawn.insert(name);
    // Each drawn pin needs a net of the same name, the apostrophe of an active-low output
    // included, and no net may be left over.
    EXPECT_EQ(nets, drawn);
    EXPECT_EQ(lines_with(text, "{Sd "), (std::vector<std::string>{c.numbers}));
  }
}

}  // namespace pdif_file_test
}  // namespace drom::output
