// The Berkeley PLA texts of a hand-built group: the fitter form's directive lines, labels,
// polarities, XOR columns and merged rows under the device's PLA letters, and the plain form.
#include "compiler/phases/output/pla_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "compiler/common/tests/library_builder.hpp"
#include "compiler/phases/output/tests/list_box_messages.hpp"
#include "tests/support/design_group_builder.hpp"

namespace drom::output {
namespace pla_file_test {

namespace dl = common::testing;

// The defaults describe a plain device with no option letters and no term cells, so each test sets
// only what it is about. The default extension map covers what basic_group prints, q.D for the
// input side and q.REG for the fed-back register, without an unknown-extension warning.
struct DeviceShape {
  int fitter = 2;
  const char* letters = "";
  const char* fitter_device = "";
  std::uint8_t pins = 24;
  std::vector<std::pair<std::string, std::string>> ext_map = {{"d", "D"}, {"reg", "REG"}, {"ioar", "IOAR"}};
  std::vector<std::uint8_t> cell_pols;
};

// Encodes the shape into the record's raw bytes, because the text writers read their options
// through OutputDevice and not from this struct.
common::DeviceRecord make_record(const DeviceShape& shape) {
  dl::TestDevice device = dl::make_device("tdev", 0);
  // Clears what make_device put in, so that the letters, fitter number and names come from the
  // shape alone and unset texts read as empty.
  device.info.fill(0);
  // This number returns as the last part of the plain form's library text, rev-x-7-3.
  device.info[0] = 3;  // rev
  device.info[common::info_field::kPinCount] = shape.pins;
  device.info[common::info_field::kFitter] = static_cast<std::uint8_t>(shape.fitter);
  // Copies no terminating zero; the cleared block around the text supplies it.
  const auto put_text = [&](std::size_t at, const char* text) {
    for (std::size_t i = 0; text[i] != '\0'; ++i) device.info[at + i] = static_cast<std::uint8_t>(text[i]);
  };
  put_text(kInfoPlaLetters, shape.letters);
  put_text(132, shape.fitter_device);
  auto& map = device.sections[5];
  map.count = static_cast<std::uint16_t>(shape.ext_map.size());
  for (const auto& [key, text] : shape.ext_map) {
    // An entry is 40 bytes, with the key from byte 0 and the text from byte 20, both padded with
    // zeros. Keys and texts must stay shorter than 20 characters to keep a closing zero; a text
    // longer than 20 would write past the vector.
    std::vector<std::uint8_t> entry(40, 0);
    std::copy(key.begin(), key.end(), entry.begin());
    std::copy(text.begin(), text.end(), entry.begin() + 20);
    map.entries.insert(map.entries.end(), entry.begin(), entry.end());
  }
  // Without polarities the section stays as make_device left it; PlainForm is the test that needs
  // cells here.
  if (!shape.cell_pols.empty()) {
    auto& cells = device.sections[7];
    cells.count = static_cast<std::uint16_t>(shape.cell_pols.size());
    cells.entries.assign(shape.cell_pols.size() * kCellSize, 0);
    for (std::size_t i = 0; i < shape.cell_pols.size(); ++i)
      cells.entries[i * kCellSize + 5] = shape.cell_pols[i];
  }
  const auto lib = dl::build_library({device});
  const auto begin = lib.bytes.begin() + static_cast<std::ptrdiff_t>(lib.record_pos[0]);
  return common::DeviceRecord(
      std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(lib.record_size[0])));
}

// Name and extension are kept apart, so tests can pass an empty extension and pick the kind from
// it. The name is a bare pointer and must stay valid until make_group has copied it.
struct Sym {
  const char* name;
  const char* ext;
  std::uint8_t kind;
  std::uint16_t pin = 0;
  std::uint8_t flags = 0;
  std::int16_t cell = -1;
};

// A literal: variable and true form; a row: its literals, its row flags.
using Literal = std::pair<int, bool>;
// Flags go into the frame exactly as written. No "more" mark is added between rows, and a split or
// deletion must be given on the row itself.
struct Row {
  std::vector<Literal> literals;
  std::uint16_t flags = 0;
};

// Constants 0 and 1 first, then the given symbols.
DesignGroup make_group(const std::vector<Sym>& symbols) {
  DesignGroup group;
  // The eight texts in the order in which the file headers print them, from Name to Location. The
  // module name is derived from the first.
  group.texts = {"ALU.PLD", "P1", "A", "today", "Me", "Drom", "Board", "U1"};
  group.device_name = "tdev";
  std::vector<Sym> all = {{"0", "", 6}, {"1", "", 7}};
  all.insert(all.end(), symbols.begin(), symbols.end());
  for (const Sym& s : all) {
    const std::string ext = s.ext;
    // The extension is joined to the name with a dot, and the dot is left out when there is none.
    DesignSymbol d = test_support::make_symbol<DesignSymbol>(s.name + (ext.empty() ? "" : "." + ext), s.kind,
                                                             s.pin, s.flags);
    d.cell_index = s.cell;
    group.symbols.push_back(d);
  }
  return group;
}

// Needs the complete symbol list: the header takes its variable count from the group's present
// size, so symbols added afterwards would lie outside the frame.
void add_frame(DesignGroup& group, int out, const std::vector<Row>& rows) {
  std::vector<test_support::FrameRow> frame_rows;
  for (const Row& r : rows) {
    test_support::FrameRow row{{}, r.flags};
    for (const Literal& l : r.literals) row.literals.push_back({static_cast<std::size_t>(l.first), l.second});
    frame_rows.push_back(row);
  }
  const auto output = static_cast<std::size_t>(out);
  const common::FrameHeader header{0, 0, static_cast<std::uint16_t>(group.symbols.size()), 0, 0, 0};
  test_support::attach_frame(group, output, test_support::make_frame(header, output, frame_rows));
}

constexpr std::uint8_t kDpol = common::kSymDpol;
constexpr std::uint8_t kLpol = common::kSymLpol;
constexpr std::uint16_t kSplit = common::kRowXorSplit;
// Rows with this flag must leave no trace in either text form: no line, no count and no column for
// the variables that only they read.
constexpr std::uint16_t kDeleted = common::kRowBadFlag;

// a (2), b (3, active low), y (4), q (5) with q.d (6), node n (7).
DesignGroup basic_group() {
  DesignGroup group = make_group({{"a", "", 2, 2},
                                  {"b", "", 2, 3, kDpol},
                                  {"y", "", 2, 14},
                                  {"q", "", 2, 15},
                                  {"q", "d", 5, 15},
                                  {"n", "", 9, 45}});
  // The two rows of y differ only in the polarity of b, which makes an inverted column for b
  // visible as the two lines changing places.
  add_frame(group, 4, {{{{2, true}, {3, false}}}, {{{2, true}, {3, true}}}});
  add_frame(group, 6, {{{{2, true}, {5, false}}}});
  return group;
}

class PlaFileTest : public ListBoxMessagesTest {
 protected:
  // Builds the record and the text in one step. The fitter number of the shape overrides the one
  // in settings, so that the device bytes and the settings cannot disagree.
  std::string fitter_text(const DesignGroup& group, const DeviceShape& shape,
                          FitterPlaSettings settings = {}) {
    record = make_record(shape);
    const OutputDevice device(record);
    settings.fitter = shape.fitter;
    // A constant creation time makes comparison of the whole file possible; a time set by the test
    // is kept.
    if (settings.created.empty()) settings.created = "Mon Dec 14 00:00:00 2026";
    return fitter_pla_text(group, device, settings, messages);
  }
  common::DeviceRecord record;
};

// The first line that begins with `head`, or "(none)".
std::string line_starting(const std::string& text, const std::string& head) {
  // Walks the text line by line, so that a head found in the middle of a line does not count. The
  // result lacks the newline but keeps trailing blanks, which is why many expected strings end in
  // one.
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    const std::string line = text.substr(from, end - from);
    if (line.starts_with(head)) return line;
    // The last line has no newline after it; without this exit, end + 1 would wrap to 0 and the
    // search would start over.
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return "(none)";
}

TEST_F(PlaFileTest, WholeFitterFile) {
  // Three columns come from the variables that rows read: a, b and the fed-back q. Node n is read
  // by no row, so it appears among the nodes but gets no column. Output q.d is driven by its own
  // register, hence the labels q.D on the output side and q.REG on the input side.
  const std::string text = fitter_text(basic_group(), {});
  EXPECT_EQ(text,
            "# Berkeley PLA format generated using DROM(WM) 5.0a\n"
            "# Created  Mon Dec 14 00:00:00 2026\n"
            "#\n"
            "#    Name        ALU.PLD\n"
            "#    Partno      P1\n"
            "#    Revision    A\n"
            "#    Date        today\n"
            "#    Designer    Me\n"
            "#    Company     Drom\n"
            "#    Assembly    Board\n"
            "#    Location    U1\n"
            "#\n"
            "#$ TITLE  ALU.PLD\n"
            "#$ MODULE  ALU\n"
            "#$ DEVICE  tdev\n"
            "#$ PINS   4 a+:2 b+:3 y+:14 q+:15 \n"
            "#$ NODES  1 n+:45 \n"
            ".i 3\n"
            ".o 2\n"
            ".type f\n"
            ".ilb  a b q.REG \n"
            ".ob   y q.D \n"
            ".phase 11\n"
            ".p 3\n"
            "11- 10\n"
            "10- 10\n"
            "1-0 01\n"
            ".e\n");
  // Shows that the default map answered each extension lookup.
  EXPECT_EQ(messages.warning_count(), 0);
}

TEST_F(PlaFileTest, LettersSwitchLines) {
  // Each entry shows one letter at work: T adds the tool line, J the JEDEC line, D and F drop a
  // line, P drops the polarity marks, o writes b with a minus, and A uses the #AMD forms. Pairing
  // T and J with an empty letter text shows that the line is absent by default.
  struct Case {
    const char* letters;
    const char* head;      // start of the line looked at
    const char* expected;  // the whole line, "(none)" when absent
  } cases[] = {
      {"2T", "#$ TOOL", "#$ TOOL DROM"},
      {"", "#$ TOOL", "(none)"},
      {"A", "#AMD TITLE", "#AMD TITLE  ALU.PLD"},
      {"A", "#AMD PIN ", "#AMD PIN   4 a+:2 b+:3 y+:14 q+:15 "},
      {"A", "#AMD NODE ", "#AMD NODE  1 n+:45 "},
      {"J", "#$ JEDECFILE", "#$ JEDECFILE  ALU"},
      {"", "#$ JEDECFILE", "(none)"},
      {"D", "#$ DEVICE", "(none)"},
      {"F", ".type", "(none)"},
      {"P", "#$ PINS", "#$ PINS   4 a:2 b:3 y:14 q:15 "},
      {"o", "#$ PINS", "#$ PINS   4 a+:2 b-:3 y+:14 q+:15 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.letters) + " " + c.head);
    DeviceShape shape;
    shape.letters = c.letters;
    EXPECT_EQ(line_starting(fitter_text(basic_group(), shape), c.head), c.expected);
  }
}

// Without the letter o an active-low input's column is inverted in every row.
TEST_F(PlaFileTest, ActiveLowInputColumnIsInvertedWithoutLetterO) {
  // The first row of y reads a true and b false. Inverting b's column prints it as "11-", and with
  // the letter o it is "10-"; the second row, with b true, goes the other way.
  const std::string plain = fitter_text(basic_group(), {});
  EXPECT_NE(plain.find("11- 10\n10- 10\n"), std::string::npos) << plain;
  DeviceShape shape;
  shape.letters = "o";
  const std::string low = fitter_text(basic_group(), shape);
  EXPECT_NE(low.find("10- 10\n11- 10\n"), std::string::npos) << low;
}

TEST_F(PlaFileTest, ModuleName) {
  // The name ends at the first dot or blank and holds at most eight characters, so LONGNAME12 is
  // cut to LONGNAME even before its dot. Empty input gives an empty name.
  EXPECT_EQ(pla_module_name("ALU.PLD"), "ALU");
  EXPECT_EQ(pla_module_name("MY DESIGN X"), "MY");
  EXPECT_EQ(pla_module_name("COUNTER"), "COUNTER");
  EXPECT_EQ(pla_module_name("LONGNAME12.PLD"), "LONGNAME");
  EXPECT_EQ(pla_module_name(""), "");
}

// The fitter device text in the record comes first; the group's device name is the fallback.
// device_line_given suppresses only that fallback: c373t is written even with it set, while an
// empty text then writes nothing.
TEST_F(PlaFileTest, DeviceLines) {
  struct Case {
    const char* fitter_device;
    const char* device_name;
    bool given;
    const char* expected;
  } cases[] = {
      {" c374t64", "x", false, "#$ DEVICE C374\n#$ PACKAGE CYC374TQFP\n"},
      {" c373t", "x", true, "#$ DEVICE C373\n#$ PACKAGE CYC373TQFP\n"},
      {"M4A5", "x", true, "#$ DEVICE  M4A5\n"},
      {"", "C374T", false, "#$ DEVICE C374\n#$ PACKAGE CYC374TQFP\n"},
      {"", "tdev", false, "#$ DEVICE  tdev\n"},
      {"", "tdev", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fitter_device);
    DesignGroup group = basic_group();
    group.device_name = c.device_name;
    DeviceShape shape;
    shape.fitter_device = c.fitter_device;
    FitterPlaSettings settings;
    settings.device_line_given = c.given;
    settings.property_lines = "#$ PROPERTY X a;\n";
    const std::string text = fitter_text(group, shape, settings);
    // The MODULE line is 15 characters long with its newline, so the text between from + 15 and
    // the PINS line is exactly what the device step wrote, nothing included.
    const std::size_t from = text.find("#$ MODULE  ALU\n");
    ASSERT_NE(from, std::string::npos);
    const std::size_t to = text.find("#$ PINS");
    EXPECT_EQ(text.substr(from + 15, to - from - 15), c.expected);
    // Property lines are passed through unchanged and stand between the title and the module.
    EXPECT_NE(text.find("#$ TITLE  ALU.PLD\n#$ PROPERTY X a;\n#$ MODULE"), std::string::npos);
  }
}

TEST_F(PlaFileTest, FitterNumberVariants) {
  DesignGroup group = basic_group();
  // The expected command is FAST, so the first letter and the trailing blank must both be dropped.
  group.format = "jFAST ";
  struct Case {
    int fitter;
    std::uint8_t pins;
    const char* head;
    const char* expected;
  } cases[] = {
      {13, 44, "#$ NODES", "#$ NODES  1 n+:2 "}, {10, 44, "#$ NODES", "#$ NODES  1 n+:2 "},
      {3, 44, "#$ NODES", "#$ NODES  1 n+:45 "}, {13, 24, "#$ COMMAND", "#$ COMMAND 1 _FAST"},
      {10, 24, "#$ COMMAND", "#$ COMMAND FAST"}, {3, 24, "#$ COMMAND", "(none)"},
      {13, 24, "#$ TITLE  P1", "#$ TITLE  P1"},  {3, 24, "#$ TITLE  P1", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fitter) + " " + c.head);
    DeviceShape shape;
    shape.fitter = c.fitter;
    shape.pins = c.pins;
    EXPECT_EQ(line_starting(fitter_text(group, shape), c.head), c.expected);
  }
  // With the security setting and the letter A the property is the last line before the AMD pin
  // list.
  FitterPlaSettings settings;
  settings.security = true;
  DeviceShape amd;
  amd.letters = "A";
  EXPECT_NE(fitter_text(group, amd, settings).find("\n#$ PROPERTY DROM SECURITY = ON\n#AMD PIN "),
            std::string::npos);
}

// Rows with equal inputs are one row with the union of their outputs; ".p" counts the rows
// written, and deleted rows are neither written, counted nor seen as columns.
TEST_F(PlaFileTest, MergedAndDeletedRows) {
  // Input c is read only by the deleted row, so it gets no column and .i is 1. The live rows of y
  // and z both read a alone, and become the single line "1 11".
  DesignGroup group = make_group({{"a", "", 2, 2}, {"c", "", 2, 4}, {"y", "", 2, 14}, {"z", "", 2, 15}});
  add_frame(group, 4, {{{{2, true}}}, {{{3, true}}, kDeleted}});
  add_frame(group, 5, {{{{2, true}}}});
  const std::string text = fitter_text(group, {});
  EXPECT_NE(text.find(".i 1\n.o 2\n.type f\n.ilb  a \n.ob   y z \n.phase 11\n.p 1\n1 11\n.e\n"),
            std::string::npos)
      << text;
}

TEST_F(PlaFileTest, NoInputColumnsMergeEveryRow) {
  DesignGroup group = make_group({{"y", "", 2, 14}, {"z", "", 2, 15}});
  // Constant 1 needs no column, so both rows have an empty input part and count as equal. The
  // written line starts with the blank that separates inputs from outputs.
  add_frame(group, 2, {{{{1, true}}}});
  add_frame(group, 3, {{{{1, true}}}});
  EXPECT_NE(fitter_text(group, {}).find(".p 1\n 11\n.e\n"), std::string::npos);
}

// A row that reads constant 0 is written with no output set.
TEST_F(PlaFileTest, ConstantZeroRowSetsNoOutput) {
  DesignGroup group = make_group({{"a", "", 2, 2}, {"y", "", 2, 14}});
  // The first row keeps its place and is counted in .p, but its output part is 0 because the
  // product with constant 0 cannot be true. Constant 0 itself gets no column.
  add_frame(group, 3, {{{{0, true}, {2, true}}}, {{{2, false}}}});
  EXPECT_NE(fitter_text(group, {}).find(".p 2\n1 0\n0 1\n.e\n"), std::string::npos);
}

// One output with a split takes two columns. The rows up to and including the split row go to the
// first and the rest to the second: a and b to the left operand, their product to the right. Only
// the labels depend on the fitter number and the extension.
TEST_F(PlaFileTest, XorSplitOutputs) {
  struct Case {
    int fitter;
    const char* ext;
    const char* ob;
    const char* rows;
  } cases[] = {
      {3, "", ".ob   q.X1 q.X2 \n.phase 11\n", "1- 10\n-1 10\n11 01\n"},
      {10, "d", ".ob   q.XORL_REG q.XORR_REG \n.phase 11\n", "1- 10\n-1 10\n11 01\n"},
      {3, "d", ".ob   q.D.X1 q.D.X2 \n.phase 11\n", "1- 10\n-1 10\n11 01\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fitter) + c.ext);
    // A name with an extension gets kind 5 and a bare name kind 2, so one table serves both.
    DesignGroup group = make_group(
        {{"a", "", 2, 2}, {"b", "", 2, 3}, {"q", c.ext, c.ext[0] ? std::uint8_t{5} : std::uint8_t{2}, 14}});
    add_frame(group, 4, {{{{2, true}}}, {{{3, true}}, kSplit}, {{{2, true}, {3, true}}}});
    DeviceShape shape;
    shape.fitter = c.fitter;
    const std::string text = fitter_text(group, shape);
    EXPECT_NE(text.find(c.ob), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(".o 2\n")), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(".p 3\n") + c.rows + ".e\n"), std::string::npos) << text;
  }
}

TEST_F(PlaFileTest, TwoXorSplitsOnFitter10AreFatal) {
  DesignGroup group = make_group({{"a", "", 2, 2}, {"q", "", 2, 14}});
  // Two splits would make three operands, but an output has only two columns to offer. The message
  // must name the output before the exception ends the run.
  add_frame(group, 3, {{{{2, true}}, kSplit}, {{{2, false}}, kSplit}, {{{2, true}}}});
  DeviceShape shape;
  shape.fitter = 10;
  EXPECT_THROW(fitter_text(group, shape), common::FatalError);
  EXPECT_TRUE(saw("too many XOR gates defined for output: q")) << ::testing::PrintToString(box.lines);
}

TEST_F(PlaFileTest, OutputPolarityMarks) {
  struct Case {
    std::uint8_t flags;
    const char* ext;
    int fitter;
    const char* ob;
  } cases[] = {
      {0, "", 3, ".ob   y "},          {kDpol, "", 3, ".ob   y- "}, {kDpol | kLpol, "", 3, ".ob   y "},
      {kLpol, "d", 3, ".ob   y.D- "},   // no other output of the name: not registered
      {kDpol, "oe", 3, ".ob   y.OE "},  // not an output equation: no mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ob);
    DesignGroup group = make_group(
        {{"a", "", 2, 2}, {"y", c.ext, c.ext[0] ? std::uint8_t{5} : std::uint8_t{2}, 14, c.flags}});
    add_frame(group, 3, {{{{2, true}}}});
    DeviceShape shape;
    shape.fitter = c.fitter;
    // The default map lacks this key; without it the label would fall back to the extension as
    // written, in lower case, with a warning.
    shape.ext_map.push_back({"oe", "OE"});
    const std::string text = fitter_text(group, shape);
    // The newline directly after the label matters: it makes the unmarked cases fail if a minus or
    // another label follows.
    EXPECT_NE(text.find(std::string(c.ob) + "\n"), std::string::npos) << text;
  }
}

TEST_F(PlaFileTest, ExtensionMapLookup) {
  DeviceShape shape;
  // The key is in upper case in one entry and lower case in the other, and each is looked up in
  // the opposite case. The empty text shows that a known key with nothing to print is a hit and
  // not an unknown extension.
  shape.ext_map = {{"D", "Dout"}, {"oe", ""}};
  record = make_record(shape);
  const OutputDevice device(record);
  EXPECT_EQ(ext_map_lookup(device, "d", messages), "Dout");
  EXPECT_EQ(ext_map_lookup(device, "OE", messages), "");
  EXPECT_EQ(messages.warning_count(), 0);
  // An unknown extension comes back unchanged, so the text can still be written, and is reported
  // once as a warning.
  EXPECT_EQ(ext_map_lookup(device, "ck", messages), "ck");
  EXPECT_EQ(messages.warning_count(), 1);
  EXPECT_TRUE(saw("unknown extension encountered:  ck")) << ::testing::PrintToString(box.lines);
}

TEST_F(PlaFileTest, GroupLines) {
  DesignGroup group =
      make_group({{"a", "", 2, 2}, {"b$demorg1", "", 2, 3}, {"y", "", 2, 14}, {"grp", "", 14}});
  add_frame(group, 4, {{{{2, true}}}});
  // The group's frame names its members in plane B; its first row's output is the group.
  FrameRecord record;
  // Hides the fixture's member of the same name, which fitter_text goes on using for the device.
  // This one is a frame made by hand, with two members in a single row.
  record.frame =
      common::Frame(common::FrameHeader{0, 0, static_cast<std::uint16_t>(group.symbols.size()), 0, 0, 0});
  record.frame.add_row();
  record.frame.set(0, common::kPlaneA, 5);
  record.frame.set(0, common::kPlaneB, 2);
  record.frame.set(0, common::kPlaneB, 3);
  // Must come before the push_back, since the present size is the index the new frame is about to
  // get.
  group.symbols[5].first_frame = static_cast<int>(group.frames.size());
  group.frames.push_back(record);
  // Fitter 1 writes the group without any letter, fitters 3 and 13 write none, and fitter 10 with
  // the letter A uses the AMD form. The group name is upper-cased, unlike its members.
  struct Case {
    int fitter;
    const char* letters;
    const char* expected;
  } cases[] = {
      {1, "", "#$ GROUP GRP a b "},
      {3, "", "(none)"},
      {13, "G", "(none)"},
      {10, "AG", "#AMD GROUP GRP a b "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fitter);
    DeviceShape shape;
    shape.fitter = c.fitter;
    shape.letters = c.letters;
    const std::string text = fitter_text(group, shape);
    EXPECT_EQ(line_starting(
                  text, std::string(c.letters).find('A') != std::string::npos ? "#AMD GROUP" : "#$ GROUP"),
              c.expected);
    EXPECT_NE(text.find(".ob   y \n"), std::string::npos) << text;  // the group is no column
  }
}

TEST_F(PlaFileTest, LongLabelLinesBreakAfterColumn60) {
  std::vector<Sym> symbols;
  // The symbols hold bare pointers into these strings. All names are stored before the first
  // pointer is taken, because growing the vector would move the strings and leave earlier pointers
  // dangling.
  static std::vector<std::string> names;
  names.clear();
  for (int i = 0; i < 12; ++i) names.push_back("input_" + std::to_string(i));
  for (const std::string& n : names) symbols.push_back({n.c_str(), "", 2, 2});
  symbols.push_back({"y", "", 2, 14});
  DesignGroup group = make_group(symbols);
  std::vector<Literal> all;
  for (int i = 0; i < 12; ++i) all.push_back({2 + i, true});
  // Index 14 is y: two constants and twelve inputs come before it. Reading all inputs in one row
  // gives each of them a column.
  add_frame(group, 14, {{all}});
  const std::string text = fitter_text(group, {});
  // The line opens with 6 characters and each of these labels takes 8 with its blank, so it
  // reaches 62 after the seventh and breaks there. The continuation is indented to the column of
  // the first label. The letter s keeps everything on one line.
  EXPECT_NE(text.find(".ilb  input_0 input_1 input_2 input_3 input_4 input_5 input_6 \n"
                      "      input_7 input_8 input_9 input_10 input_11 \n"),
            std::string::npos)
      << text;
  DeviceShape shape;
  shape.letters = "s";
  EXPECT_NE(fitter_text(group, shape)
                .find(".ilb  input_0 input_1 input_2 input_3 input_4 input_5 input_6 input_7 "
                      "input_8 input_9 input_10 input_11 \n"),
            std::string::npos);
}

// Symbols that share a name decide labels and inverted inputs together: a register
// extension among the outputs (registered), "dq"/"lq"/"iod" inputs (register kind, the
// input-output forms of register controls), "pin"/"io" inputs, a "t" output, the register
// extension behind an XOR pair; names interleaved with others and declared in any order.
TEST_F(PlaFileTest, SiblingsOfOneName) {
  // The trailing numbers are the symbol indexes, with the two constants already counted; the
  // frames below use them. Inputs get their columns in this order, not in the order in which rows
  // read them.
  DesignGroup group = make_group({{"a", "", 2, 2},          // 2
                                  {"q", "", 2, 14, kDpol},  // 3
                                  {"r", "", 2, 15, kDpol},  // 4
                                  {"q", "d", 5, 14},        // 5
                                  {"b", "", 2, 3, kDpol},   // 6
                                  {"q", "dq", 5, 14},       // 7
                                  {"q", "ar", 5, 14},       // 8
                                  {"r", "t", 5, 15},        // 9
                                  {"r", "lq", 5, 15},       // 10
                                  {"w", "", 2, 19, kDpol},  // 11
                                  {"s", "", 2, 16, kDpol},  // 12
                                  {"u", "iock", 5, 17},     // 13
                                  {"v", "l", 5, 18},        // 14
                                  {"u", "iod", 5, 17},      // 15
                                  {"w", "io", 5, 19},       // 16
                                  {"s", "oe", 5, 16}});     // 17
  add_frame(group, 5, {{{{2, true}, {3, false}}}, {{{7, true}}}});
  add_frame(group, 8, {{{{6, true}}}});
  add_frame(group, 9, {{{{4, true}, {10, false}}}});
  add_frame(group, 12, {{{{2, true}, {12, true}}}, {{{11, true}}}});
  add_frame(group, 13, {{{{15, true}}}});
  // The split on the first row puts a alone in the left operand; the other two rows form the right
  // one. This is why v.l takes two of the eight output columns.
  add_frame(group, 14, {{{{2, true}}, kSplit}, {{{6, false}}}, {{{16, true}}}});
  add_frame(group, 17, {{{{6, true}}}});
  // The rows after q.d's first are the same for every fitter number; q.ar and s.oe, both b,
  // share one row.
  const std::string rows =
      "----1----- 10000000\n"
      "---0------ 01000001\n"
      "--1--0---- 00100000\n"
      "1------0-- 00010000\n"
      "------0--- 00010000\n"
      "--------1- 00001000\n"
      "1--------- 00000100\n"
      "---1------ 00000010\n"
      "---------1 00000010\n";
  struct Case {
    int fitter;
    const char* labels;     // .ilb, .ob and .phase
    const char* first_row;  // q.d's first row: the active-low q inverted or not
  } cases[] = {
      {2,
       ".ilb  a q.REG r.REG b q.DQ r.LQ w s u.IOD w.IO \n"
       ".ob   q q.IOAR r s- u.IOCK v.L.X1 v.L.X2 s.OE \n"
       ".phase 11111111\n",
       "10-------- 10000000\n"},
      {3,
       ".ilb  a q r b q.DQ r.LQ w.REG s u.IOD w.IO \n"
       ".ob   q q.IOAR r s- u.IOCK v.L.X1 v.L.X2 s.OE \n"
       ".phase 11111111\n",
       "10-------- 10000000\n"},
      {10,
       ".ilb  a q r b q.DQ r.LQ w.REG s u.IOD w.IO \n"
       ".ob   q_R.D q_R.AR r_L.T s- u_R.IOCK v.XORL_G v.XORR_G \n"
       "      s.OE \n"
       ".phase 11111111\n",
       "10-------- 10000000\n"},
      {13,
       ".ilb  a q r b q.DQ r.LQ w.REG s u.IOD w.IO \n"
       ".ob   q_R.D q_R.AR r_R.T s- u_R.IOCK v.L.X1 v.L.X2 s.OE \n"
       ".phase 11111111\n",
       "11-------- 10000000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fitter);
    DeviceShape shape;
    shape.fitter = c.fitter;
    // Has to hold the derived extensions too, such as ioar and reg, because the writer can turn ar
    // into IOAR and a plain name into its REG form. The empty key covers symbols without an
    // extension.
    shape.ext_map = {{"d", "D"},     {"t", "T"},       {"l", "L"},     {"ar", "AR"}, {"ioar", "IOAR"},
                     {"oe", "OE"},   {"iock", "IOCK"}, {"reg", "REG"}, {"dq", "DQ"}, {"lq", "LQ"},
                     {"iod", "IOD"}, {"io", "IO"},     {"pin", "PIN"}, {"", ""}};
    // Searching for one block from .i to .e checks the counts, the label order and each row's
    // columns together, so a column that moves in only one of these places is caught.
    const std::string text = fitter_text(group, shape);
    EXPECT_NE(
        text.find(std::string(".i 10\n.o 8\n.type f\n") + c.labels + ".p 10\n" + c.first_row + rows + ".e\n"),
        std::string::npos)
        << text;
  }
}

TEST_F(PlaFileTest, PlainForm) {
  // Only y and q.d get cells, numbers 0 and 1, because the plain form takes output polarity from
  // the device's cell and not from the symbol's flags alone.
  DesignGroup group = make_group({{"a", "", 2, 2},
                                  {"b", "", 2, 3, kDpol},
                                  {"y", "", 2, 14, 0, 0},
                                  {"q", "", 2, 15},
                                  {"q", "d", 5, 15, 0, 1},
                                  {"n", "", 9, 45}});
  // The deleted row is the only reader of n, so n must be absent from the inputs and the count
  // stays at three.
  add_frame(group, 4, {{{{2, true}, {3, false}}}, {{{7, true}}, kDeleted}});
  add_frame(group, 6, {{{{2, true}, {5, false}}}, {{{1, true}}}});
  DeviceShape shape;
  // Gives the two cells different polarity bytes: y on the first is printed with an exclamation
  // mark, q.d on the second without.
  shape.cell_pols = {1, 2};
  record = make_record(shape);
  const OutputDevice device(record);
  PlainPlaTitle title{"Mon Dec 14 00:00:00 2026", "rev-x", 7};
  // Unlike the fitter form, constant 1 has its own input column, y is listed although no live row
  // reads it, and unset outputs print as a tilde. The column of active-low b is not inverted: b
  // read false gives 0 here, where the fitter form prints 1 for it.
  EXPECT_EQ(plain_pla_text(group, device, title),
            "# Berkeley PLA format generated using\n"
            "#\n"
            "# DROM(WM)        5.0a\n"
            "# Device          tdev  Library rev-x-7-3\n"
            "# Created         Mon Dec 14 00:00:00 2026\n"
            "# Name            ALU.PLD\n"
            "# Partno          P1\n"
            "# Revision        A\n"
            "# Date            today\n"
            "# Designer        Me\n"
            "# Company         Drom\n"
            "# Assembly        Board\n"
            "# Location        U1\n"
            "#\n"
            "# Inputs  1 a !b y \n"
            "#         q \n"
            "# Outputs !y q.d \n"
            ".i 5\n"
            ".o 2\n"
            ".p 3\n"
            "-10-- 1~\n"
            "-1--0 ~1\n"
            "1---- ~1\n"
            ".end\n");
}

}  // namespace pla_file_test
}  // namespace drom::output
