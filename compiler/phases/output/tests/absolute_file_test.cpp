// The absolute file. Whole drom runs with option a write it; it is read back with the
// product-term file reader under the absolute magic, its fixed header fields are checked
// byte for byte, and the frames of every group, turned into a BLIF network, must be
// equivalent (berkeley-abc) to a hand-written network of the design. Groups built by hand
// show the renumbering of a kind-9 device and the end marks; failed runs must leave no
// absolute file behind.
#include "compiler/phases/output/absolute_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/common/byte_codec.hpp"
#include "compiler/common/frame_file.hpp"
#include "compiler/phases/output/tests/jedec_test_support.hpp"
#include "compiler/phases/output/tests/short_form_support.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace absolute_file_test {

namespace fs = std::filesystem;

std::uint16_t get_u16(const std::string& bytes, std::size_t at) { return common::ByteReader(bytes).u16(at); }
std::uint32_t get_u32(const std::string& bytes, std::size_t at) { return common::ByteReader(bytes).u32(at); }

const fs::path kShared = DROM_SHARED_DIR;
const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "tests/fixtures";

using test_support::full_name;

std::vector<std::string> words_after(const std::string& text, const std::string& key) {
  std::vector<std::string> words;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(key + " ")) continue;
    std::istringstream in(line.substr(key.size()));
    for (std::string w; in >> w;) words.push_back(w);
  }
  return words;
}

// The outputs of one group as a BLIF network over the reference's inputs and outputs.
// Every row feeds each output whose plane-A bit it carries; list frames (0x80) are not
// functions and are left out. An output the file has no rows for is constant 0.
std::string group_network(const common::FrameGroup& g, const std::string& reference) {
  const std::vector<std::string> inputs = words_after(reference, ".inputs");
  const std::vector<std::string> outputs = words_after(reference, ".outputs");
  std::map<std::string, std::vector<std::string>> cubes;
  for (const common::Frame& f : g.frames) {
    if ((f.header().flags & common::kFrameList) != 0) continue;
    for (std::size_t r = 0; r < f.rows(); ++r) {
      EXPECT_EQ(f.flags(r) & common::kRowXorSplit, 0) << "an XOR split is not decoded here";
      std::map<std::string, char> literal;
      bool is_false = false;
      for (std::size_t v = 0; v < f.header().nvars; ++v) {
        if (!f.test(r, common::kPlaneB, v)) continue;
        const bool positive = f.test(r, common::kPlaneC, v);
        if (v <= 1) {
          is_false = is_false || (v == 0) == positive;
          continue;
        }
        literal[full_name(g.symbols[v])] = positive ? '1' : '0';
      }
      if (is_false) continue;
      std::string cube;
      for (const std::string& in : inputs) cube += literal.contains(in) ? literal[in] : '-';
      for (const auto& [name, value] : literal)
        EXPECT_TRUE(std::find(inputs.begin(), inputs.end(), name) != inputs.end())
            << "unknown input " << name;
      for (std::size_t v = 0; v < f.header().nvars; ++v)
        if (f.test(r, common::kPlaneA, v)) cubes[full_name(g.symbols[v])].push_back(cube);
    }
  }
  std::string in_list;
  for (const std::string& in : inputs) in_list += " " + in;
  std::string out = ".model abs\n.inputs" + in_list + "\n.outputs";
  for (const std::string& o : outputs) out += " " + o;
  out += "\n";
  for (const std::string& o : outputs) {
    if (cubes[o].empty()) {
      out += ".names " + o + "\n";
      continue;
    }
    out += ".names" + in_list + " " + o + "\n";
    for (const std::string& c : cubes[o]) out += c + " 1\n";
  }
  return out + ".end\n";
}

class AbsoluteRunTest : public test_support::ScratchDirTest {
 protected:
  // Group `g` of the file must be equivalent to the reference network; 77 when abc is missing.
  int expect_equivalent(const common::FrameGroup& g, const fs::path& reference) {
    const std::string network = group_network(g, read_bytes(reference));
    const fs::path decoded = dir_ / "decoded.blif";
    std::ofstream(decoded) << network;
    const int same = test_support::abc_equivalent(decoded, reference, dir_ / "tools");
    if (same != 77) {
      EXPECT_EQ(same, 0) << network;
    }
    return same;
  }

  void expect_no_leftovers() {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.ends_with(".part")) << name;
    }
  }
};

// The fixed fields of the header of the group at `at`: magic, version, the zero text
// field, the design name, and the device entry.
void expect_header(const std::string& bytes, std::size_t at, const std::string& design,
                   const std::string& device) {
  ASSERT_GE(bytes.size(), at + common::kIfileHeaderSize);
  EXPECT_EQ(get_u16(bytes, at + 0), 23333);
  EXPECT_EQ(get_u16(bytes, at + 2), 5);
  EXPECT_EQ(bytes.substr(at + 8, 64), std::string(64, '\0'));
  EXPECT_EQ(std::string(bytes.c_str() + at + 72), design);
  EXPECT_EQ(std::string(bytes.c_str() + at + 101), device);
  EXPECT_EQ(bytes.substr(at + 127, 2), std::string(2, '\0'));
}

TEST_F(AbsoluteRunTest, FramesAreEquivalentToTheDesign) {
  struct Case {
    const char* source;  // under tests/fixtures
    const char* device;
    const char* reference;
    const char* design;
  } cases[] = {
      {"parser/golden/gates.pld", "syn16a", "parser/golden/gates.blif", "gates"},
      {"parser/golden/register.pld", "syn16a", "output/register.blif", "register"},
      {"output/abs_gates22.pld", "p22v10", "parser/golden/gates.blif", "gates22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const test_support::ProgramRun run = compile("a", c.device, kFixtures / c.source);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const fs::path source = kFixtures / c.source;
    const std::string bytes = read_bytes(dir_ / (source.stem().string() + ".abs"));
    expect_header(bytes, 0, c.design, c.device);
    const common::FrameFile file = common::read_frame_file(bytes, common::kAbsMagic);
    ASSERT_EQ(file.groups.size(), 1u);
    EXPECT_EQ(file.groups[0].texts.size(), 8u);
    EXPECT_EQ(file.groups[0].texts[0], c.design);
    // Every symbol whose frame is written carries a mark at 60; a symbol that no equation
    // assigns carries none.
    const std::size_t records = common::kIfileHeaderSize + file.groups[0].header.textlen;
    std::set<std::string> framed;
    for (const common::Frame& f : file.groups[0].frames)
      for (std::size_t v = 0; v < f.header().nvars; ++v)
        if (f.rows() > 0 && f.test(0, common::kPlaneA, v))
          framed.insert(full_name(file.groups[0].symbols[v]));
    for (std::size_t i = 0; i < file.groups[0].symbols.size(); ++i) {
      const bool marked = get_u32(bytes, records + 64 * i + kAbsFrameMark) != 0;
      const common::MappedSymbol& s = file.groups[0].symbols[i];
      if (framed.contains(full_name(s))) {
        EXPECT_TRUE(marked) << i;
      }
      if ((s.flags & common::kSymLhsv) == 0 && s.kind() != common::kSymField) {
        EXPECT_FALSE(marked) << i;
      }
    }
    if (expect_equivalent(file.groups[0], kFixtures / c.reference) == 77) GTEST_SKIP() << "no berkeley-abc";
  }
  expect_no_leftovers();
}

TEST_F(AbsoluteRunTest, EveryGroupIsWrittenAndClosedByItsMark) {
  const test_support::ProgramRun run = compile("a", "syn16a", kFixtures / "output/twogroups.pld");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string bytes = read_bytes(dir_ / "twogroups.abs");
  // The reader accepts only an end-of-group mark between groups and the end-of-file mark last.
  const common::FrameFile file = common::read_frame_file(bytes, common::kAbsMagic);
  ASSERT_EQ(file.groups.size(), 2u);
  expect_header(bytes, 0, "first", "syn16a");
  EXPECT_EQ(file.groups[1].header.name, "second");
  EXPECT_EQ(get_u16(bytes, bytes.size() - 12), common::kFrameEndOfFile);
  if (expect_equivalent(file.groups[0], kFixtures / "output/twogroups.first.blif") == 77)
    GTEST_SKIP() << "no berkeley-abc";
  expect_equivalent(file.groups[1], kFixtures / "output/twogroups.second.blif");
  // The signal file has the sections of both groups.
  const std::string sim = read_bytes(dir_ / "twogroups.sim");
  EXPECT_NE(sim.find("PIN   2 =  a \n"), std::string::npos) << sim;
  EXPECT_NE(sim.find("PIN  14 =  s \n"), std::string::npos) << sim;
  expect_no_leftovers();
}

// A run that fails leaves no absolute file, not even the one an earlier run wrote.
TEST_F(AbsoluteRunTest, FailedRunLeavesNoAbsoluteFile) {
  struct Case {
    const char* source;
    const char* device;
    const char* abs;
    const char* message;
  } cases[] = {
      // A counted error after every group was written.
      {"output/toomany.pld", "syn16a", "toomany.abs", "excessive number of product terms:  y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::ofstream(dir_ / c.abs) << "an earlier run";
    const test_support::ProgramRun run = compile("a", c.device, kFixtures / c.source);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir_ / c.abs));
    expect_no_leftovers();
  }
}

// A device of architecture kind 9: the symbols with frames are numbered 1, 2, ... in table
// order, and each written frame carries its symbol's number; field frames come last.
TEST_F(AbsoluteRunTest, VirtualDeviceNumbersItsFrames) {
  const test_support::ProgramRun run = compile("a", "virtual", kFixtures / "parser/golden/fields.pld");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string bytes = read_bytes(dir_ / "fields.abs");
  expect_header(bytes, 0, "fields", "virtual");
  const common::FrameFile file = common::read_frame_file(bytes, common::kAbsMagic);
  ASSERT_EQ(file.groups.size(), 1u);
  const common::FrameGroup& g = file.groups[0];
  std::int16_t next = 1;
  for (const common::MappedSymbol& s : g.symbols)
    if (s.cell_index > 0) {
      EXPECT_EQ(s.cell_index, next++) << s.name;
    }
  bool lists = false;
  for (const common::Frame& f : g.frames) {
    std::size_t out = 0;
    while (out < f.header().nvars && !f.test(0, common::kPlaneA, out)) ++out;
    ASSERT_LT(out, g.symbols.size());
    EXPECT_EQ(f.header().ordinal, g.symbols[out].cell_index) << g.symbols[out].name;
    const bool list = (f.header().flags & common::kFrameList) != 0;
    EXPECT_FALSE(lists && !list) << "an output frame after a field frame";
    lists = lists || list;
  }
  EXPECT_TRUE(lists);
  if (expect_equivalent(g, kFixtures / "parser/golden/fields.blif") == 77) GTEST_SKIP() << "no berkeley-abc";
}

// The temporary beside the file cannot be made (the design's name leaves no room for the
// temporary's suffix within the longest file name): fatal "could not open" with the
// file's name, the file an earlier run left is gone too, and no temporary remains.
TEST_F(AbsoluteRunTest, FileThatCannotBeOpenedIsFatal) {
  const std::string stem = "gates" + std::string(240, 'g');
  fs::create_directories(dir_ / "src");
  fs::copy_file(kFixtures / "parser/golden/gates.pld", dir_ / "src" / (stem + ".pld"));
  std::ofstream(dir_ / (stem + ".abs")) << "an earlier run";
  const test_support::ProgramRun run = compile("a", "syn16a", dir_ / "src" / (stem + ".pld"));
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("could not open:  " + stem + ".abs\n"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dir_ / (stem + ".abs")));
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
}

// ---- groups built by hand ------------------------------------------------------------------

DesignSymbol symbol(const std::string& full, std::uint8_t type, std::uint8_t flags = 0) {
  return test_support::make_symbol<DesignSymbol>(full, type, 0, flags);
}

// A group of the constants and `symbols` (on pin entry 0); each named output gets a one-row
// frame of its own.
DesignGroup hand_group(std::vector<DesignSymbol> symbols, const std::vector<std::size_t>& framed) {
  DesignGroup g;
  g.header.magic = common::kDmMagic;
  g.header.text = "jh";  // a format text: never carried into the absolute file
  g.design_name = "hand";
  const std::string device = "dev9";
  std::copy(device.begin(), device.end(), g.header.device.bytes.begin());
  for (DesignSymbol& s : symbols) s.pin_index = 0;
  g.symbols = test_support::symbol_table(symbols);
  common::FrameHeader h;
  h.flags = 1;
  h.nvars = static_cast<std::uint16_t>(g.symbols.size());
  h.ptmax = 8;
  h.xor_field = 3;
  for (std::size_t v : framed)
    test_support::attach_frame(g, v, test_support::make_frame(h, v, {{{{1, true}}}}));
  return g;
}

TEST(AbsoluteGroupTest, KindNineRenumbersCellsPinsAndFrames) {
  // A (frame), B (no frame), C (frame), a field F (frame), a plain q taking q.d's cell.
  DesignGroup g = hand_group({symbol("A", common::kSymPin, common::kSymRhsv), symbol("B", common::kSymPin),
                              symbol("C", common::kSymPin, common::kSymRhsv), symbol("F", common::kSymField),
                              symbol("q", common::kSymPin), symbol("q.DQ", common::kSymPinExtension)},
                             {2, 4, 5, 7});
  struct Case {
    std::uint8_t fitter;
    std::vector<std::int16_t> pin_index;  // of A, B, C, F, q, q.dq
  } cases[] = {{0, {-1, -1, -1, -1, -1, -1}}, {1, {1, -1, 2, -1, -1, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fitter));
    const std::string bytes = absolute_group_bytes(g, PinIndex{}, {9, c.fitter, false});
    // The rows as the DC reader holds them give the same bytes.
    EXPECT_EQ(absolute_group_bytes(with_short_frames(g), PinIndex{}, {9, c.fitter, false}), bytes);
    std::string file = bytes;
    // A second group makes the first one's end-of-group mark readable.
    file += absolute_group_bytes(g, PinIndex{}, {9, c.fitter, true});
    const common::FrameFile read = common::read_frame_file(file, common::kAbsMagic);
    ASSERT_EQ(read.groups.size(), 2u);
    const common::FrameGroup& r = read.groups[0];
    EXPECT_EQ(get_u16(bytes, 2), 5);
    EXPECT_EQ(r.header.text, "");
    EXPECT_EQ(r.header.name, "hand");
    EXPECT_EQ(r.header.device.name(), "dev9");
    const std::vector<std::int16_t> cells = {1, -1, 2, 3, 4, 4};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(r.symbols[2 + i].cell_index, cells[i]) << i;
      EXPECT_EQ(r.symbols[2 + i].pin_index, c.pin_index[i]) << i;
    }
    // Output frames of A, C, q.dq in table order with ordinals 1, 2, 4; then the field's
    // frame with its list mark and ordinal 3. The word at 8 is not carried for outputs.
    ASSERT_EQ(r.frames.size(), 4u);
    const std::vector<std::uint16_t> ordinals = {1, 2, 4, 3};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(r.frames[i].header().ordinal, ordinals[i]) << i;
    EXPECT_EQ(r.frames[0].header().xor_field, 0);
    EXPECT_EQ(r.frames[3].header().flags, 0x81);
    EXPECT_TRUE(r.frames[3].test(0, common::kPlaneA, 5));
    EXPECT_EQ(get_u16(bytes, bytes.size() - 12), common::kFrameEndOfGroup);
  }
}

TEST(AbsoluteGroupTest, OtherKindsWriteOneFramePerOrArrayChain) {
  DesignGroup g = hand_group(
      {symbol("x", common::kSymPin), symbol("y", common::kSymPin), symbol("z", common::kSymPin)}, {2, 3, 4});
  // y's frame follows x's on one OR array (entry 0); z has an entry of its own (2);
  // entry 1 is empty.
  g.frames[0].next_frame = 1;
  g.frames[0].frame.header().ordinal = 0;
  g.frames[1].frame.header().ordinal = 0;
  g.frames[2].frame.header().ordinal = 2;
  PinIndex index;
  index.entries = {{2, 0, 2}, {}, {1, 2, 4}};
  const std::string bytes = absolute_group_bytes(g, index, {2, 0, true});
  EXPECT_EQ(absolute_group_bytes(with_short_frames(g), index, {2, 0, true}), bytes);
  const common::FrameFile read = common::read_frame_file(bytes, common::kAbsMagic);
  ASSERT_EQ(read.groups[0].frames.size(), 2u);
  const common::Frame& united = read.groups[0].frames[0];
  EXPECT_EQ(united.rows(), 2u);
  EXPECT_TRUE(united.test(0, common::kPlaneA, 2));
  EXPECT_TRUE(united.test(1, common::kPlaneA, 3));
  EXPECT_EQ(read.groups[0].frames[1].header().ordinal, 2);
  EXPECT_TRUE(read.groups[0].frames[1].test(0, common::kPlaneA, 4));
  // Pin indices of other kinds stay as they are.
  EXPECT_EQ(read.groups[0].symbols[2].pin_index, 0);
}

}  // namespace absolute_file_test
}  // namespace drom::output
