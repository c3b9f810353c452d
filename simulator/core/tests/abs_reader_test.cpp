// The absolute-file reader on files written by whole compiler runs, read back and checked
// against the compiler's own product-term file reader, and on every cut and every
// single-byte damage of them: a message or a model, never a read out of range.
#include "simulator/core/abs_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "simulator/core/device_model.hpp"
#include "simulator/core/sim_messages.hpp"
#include "simulator/core/tests/abs_fixture.hpp"

namespace drom::sim {
namespace abs_reader_test {

using testing::compiled_abs;
using testing::fatal_of;
using testing::RecordingSink;

// Both names are passed to compiled_abs, which caches by this pair, so the tests that share a
// design share one compiler run.
struct Design {
  const char* device;
  const char* source;
};

const Design kDesigns[] = {
    {"syn16a", "tests/fixtures/parser/golden/fields.pld"},
    {"syn16a", "simulator/core/tests/fixtures/count16.pld"},
    {"p22v10", "simulator/core/tests/fixtures/count22.pld"},
};

// Loads each device once and hands out a reference into the map, which stays valid because
// std::map never moves its elements on insertion. A failed load throws from the local sink before
// emplace runs, so nothing half-loaded is cached.
const DeviceModel& device(const std::string& name) {
  static std::map<std::string, DeviceModel> loaded;
  if (auto it = loaded.find(name); it != loaded.end()) return it->second;
  RecordingSink sink;
  return loaded.emplace(name, dl_load_device(testing::library_path().string(), name, sink)).first->second;
}

// Reads in the engine's two steps: the bytes give header and symbols first, then the frames are
// loaded against the device's slot count. The name "x.abs" is the item the tests expect in
// messages about the file itself.
AbsFile read_all(const std::string& bytes, const DeviceModel& dev, FatalSink& sink) {
  AbsFile file = read_abs_bytes(bytes, "x.abs", sink);
  load_frames(file, dev.slot_count(), sink);
  return file;
}

// Both name and extension must match, so a symbol that carries an extension is not found by its
// name alone. The result is -1 when there is no match.
int symbol_named(const AbsFile& file, const std::string& name, const std::string& ext = "") {
  for (std::size_t i = 0; i < file.nsym(); ++i) {
    if (file.symbols[i].name == name && file.symbols[i].ext == ext) return static_cast<int>(i);
  }
  return -1;
}

// Lists the members in the order field_members returns them, with "!" before a member of false
// polarity. The field must exist: the -1 of a failed lookup would turn into a huge index in the
// cast.
std::vector<std::string> member_names(const AbsFile& file, const std::string& field) {
  RecordingSink sink;
  std::vector<std::string> names;
  for (const FieldMember& m : field_members(file, static_cast<std::size_t>(symbol_named(file, field)), sink))
    names.push_back((m.polarity ? "" : "!") + file.symbols[static_cast<std::size_t>(m.symbol)].name);
  return names;
}

// Everything the engine's set-up does with a file, down to every field's member list and
// every connection query: run on damaged bytes, it must end in a model or a message.
void exercise(const std::string& bytes, const DeviceModel& dev, FatalSink& sink) {
  // A fatal message leaves this function as an exception thrown by the sink, so the later steps
  // run only on a file that every earlier step accepted. The links come before the queries, which
  // are built from them.
  AbsFile file = read_all(bytes, dev, sink);
  const std::vector<SymbolLink> links = link_symbols(dev, file, sink);
  const DeviceQueries queries(dev, file.symbols, links);
  for (std::size_t s = 0; s < file.nsym(); ++s) {
    for (std::uint16_t kind : {1, 2, 5, 7, 15}) {
      const int found = queries.find_feedback_node(static_cast<int>(s), kind);
      // Only the upper bound is checked, since -1 is a valid answer for a symbol without such a
      // node.
      EXPECT_LT(found, static_cast<int>(file.nsym()));
      EXPECT_LT(queries.find_second_node(static_cast<int>(s), kind), static_cast<int>(file.nsym()));
    }
    // field_members ends with an internal error for a symbol without a field frame, which would
    // cut the walk short, so those symbols are passed over.
    if (file.symbols[s].field_frame >= 0) {
      for (const FieldMember& m : field_members(file, s, sink))
        EXPECT_LT(m.symbol, static_cast<int>(file.nsym()));
    }
  }
  for (const AbsFrame& frame : file.frames.frames) {
    for (std::size_t r = 0; r < frame.rows(); ++r) EXPECT_EQ(frame.row(r).size(), file.frames.row_words());
  }
}

class AbsReaderDesign : public ::testing::TestWithParam<Design> {};

// The reader agrees with the compiler's product-term file reader on every symbol and frame.
TEST_P(AbsReaderDesign, ReadsWhatTheOutputGeneratorWrote) {
  // The same bytes go through two independent readers, and the compiler's one serves as the
  // reference. A mistake in either shows up as a difference, without any expected values stored
  // beside the test.
  const std::string& bytes = compiled_abs(GetParam().device, GetParam().source);
  ASSERT_FALSE(bytes.empty());
  RecordingSink sink;
  const DeviceModel& dev = device(GetParam().device);
  const AbsFile file = read_all(bytes, dev, sink);
  const common::FrameFile reference = common::read_frame_file(bytes, common::kAbsMagic);
  const common::FrameGroup& group = reference.groups.at(0);

  EXPECT_EQ(file.header.version, kAbsVersion);
  EXPECT_EQ(file.header.device_name(), GetParam().device);
  EXPECT_EQ(file.header.design_name, group.header.name);
  ASSERT_EQ(file.nsym(), group.symbols.size());
  for (std::size_t i = 0; i < file.nsym(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(file.symbols[i].name, group.symbols[i].name);
    EXPECT_EQ(file.symbols[i].ext, group.symbols[i].ext);
    EXPECT_EQ(file.symbols[i].pin, group.symbols[i].pin);
    EXPECT_EQ(file.symbols[i].type, group.symbols[i].type);
    EXPECT_EQ(file.symbols[i].flags, group.symbols[i].flags);
    EXPECT_EQ(file.symbols[i].pin_index, group.symbols[i].pin_index);
    EXPECT_EQ(file.symbols[i].cell_index, group.symbols[i].cell_index);
  }
  // A fatal assertion, because the loop below indexes both frame lists with the same counter.
  ASSERT_EQ(file.frames.frames.size(), group.frames.size());
  std::size_t slotted_rows = 0;
  for (std::size_t i = 0; i < group.frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(file.frames.frames[i].header, group.frames[i].header());
    EXPECT_EQ(file.frames.frames[i].words, group.frames[i].words());
    // Field frames occupy no slot, so their rows stay out of the sum that row_total must match.
    if (!file.frames.frames[i].is_field()) slotted_rows += group.frames[i].rows();
  }
  EXPECT_EQ(file.frames.row_total, slotted_rows);
  EXPECT_EQ(file.frames.slots.size(), dev.slot_count());
  EXPECT_EQ(file.frames.plane_words, common::frame_words(file.nsym()));

  // Every field and group symbol has its frame, and only they do.
  for (const AbsSymbol& s : file.symbols) {
    // Comparing two booleans checks both directions at once: a list symbol that lacks its frame
    // fails, and so does another symbol that was given one.
    const bool list = s.kind() == common::kSymField || s.kind() == common::kSymGroup;
    EXPECT_EQ(s.field_frame >= 0, list) << s.name;
  }
  // Slots hold their frames, with consecutive first rows.
  std::size_t next_row = 0;
  for (std::size_t k = 0; k < file.frames.slots.size(); ++k) {
    const FrameSlot& slot = file.frames.slots[k];
    // A negative frame marks a slot the design leaves empty. It adds no rows, so the numbering
    // runs on across it: slots of 8 rows, empty and 4 rows would start at row 0, none and row 8.
    if (slot.frame < 0) continue;
    EXPECT_EQ(file.frames.in_slot(k)->slot(), k);
    EXPECT_EQ(slot.first_row, next_row);
    next_row += slot.rows;
  }
}

TEST_P(AbsReaderDesign, EveryCutPrefixIsAnUnexpectedEnd) {
  const std::string& bytes = compiled_abs(GetParam().device, GetParam().source);
  const DeviceModel& dev = device(GetParam().device);
  // The cut runs from the empty file to one byte short of the whole. Each prefix must give the
  // end-of-file message and no other, so the reader has to notice missing bytes before it judges
  // the content it did get.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    const auto raised = fatal_of([&](FatalSink& sink) { read_all(bytes.substr(0, cut), dev, sink); });
    ASSERT_TRUE(raised.has_value()) << "cut at " << cut;
    EXPECT_EQ(raised->code, kUnexpectedEndOfFile) << "cut at " << cut;
    EXPECT_EQ(raised->item, "x.abs");
  }
}

TEST_P(AbsReaderDesign, EverySingleByteDamageGivesAModelOrAMessage) {
  const std::string& bytes = compiled_abs(GetParam().device, GetParam().source);
  const DeviceModel& dev = device(GetParam().device);
  int messages = 0;
  // Each byte is replaced in turn by four values, and a value equal to the original simply leaves
  // the file intact. fatal_of catches FatalError alone, so any other exception, such as one from a
  // standard container, fails the test.
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (unsigned char value : {0x00, 0xFF, 0x80, 0x01}) {
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(value);
      const auto raised = fatal_of([&](FatalSink& sink) { exercise(damaged, dev, sink); });
      if (raised) {
        ++messages;
        // An accepted message is either numbered below 34 or an internal error from 1000 to 1099.
        EXPECT_TRUE(raised->code < 34 || (raised->code >= 1000 && raised->code < 1100)) << raised->code;
      }
    }
  }
  // Guards against a sweep that proves nothing: if no damage at all raised a message, the checks
  // inside the loop would never have run.
  EXPECT_GT(messages, 0);
}

// Names each instance from device and file stem, for example syn16a_count16. The names must be
// unique and hold only letters, digits and underscores, so a new design needs a stem that fits and
// does not repeat for its device.
INSTANTIATE_TEST_SUITE_P(Designs, AbsReaderDesign, ::testing::ValuesIn(kDesigns), [](const auto& info) {
  std::string name =
      std::string(info.param.device) + "_" + std::filesystem::path(info.param.source).stem().string();
  return name;
});

TEST(AbsReader, FieldMembersComeWithTheirPolarities) {
  const std::string& bytes = compiled_abs("syn16a", "tests/fixtures/parser/golden/fields.pld");
  RecordingSink sink;
  const AbsFile file = read_all(bytes, device("syn16a"), sink);
  EXPECT_EQ(member_names(file, "ins"), (std::vector<std::string>{"a2", "a1", "a0"}));
  EXPECT_EQ(member_names(file, "outs"), (std::vector<std::string>{"y2", "y1", "y0"}));
  EXPECT_EQ(member_names(file, "other"), (std::vector<std::string>{"x"}));
  const std::vector<std::string> sel = member_names(file, "sel");
  // The order of these two members is left open, so they are looked up one by one. Finding the
  // names without "!" also shows that both polarities are true.
  EXPECT_EQ(sel.size(), 2u);
  EXPECT_NE(std::find(sel.begin(), sel.end(), "a0"), sel.end());
  EXPECT_NE(std::find(sel.begin(), sel.end(), "b"), sel.end());
}

// ---- damage with a known message ------------------------------------------------------

std::size_t symbols_at(const std::string& bytes) {
  // The symbol table follows the fixed header and a text whose length is stored low byte first at
  // offset 129. The casts to unsigned char keep bytes from 0x80 up from turning negative where
  // char is signed.
  return common::kIfileHeaderSize + static_cast<unsigned char>(bytes[129]) +
         256u * static_cast<unsigned char>(bytes[130]);
}

std::size_t frames_at(const std::string& bytes) {
  // The symbol count is read from the bytes at offset 4, so this offset is right only while the
  // count and the text length are undamaged. A damage function must therefore work out its
  // positions before it overwrites either.
  const std::size_t nsym = static_cast<unsigned char>(bytes[4]) + 256u * static_cast<unsigned char>(bytes[5]);
  return symbols_at(bytes) + nsym * kAbsSymbolSize;
}

void put16(std::string& bytes, std::size_t at, std::uint16_t v) {
  // Stores the low byte first, as the file does; at() throws when a position lies outside the file
  // instead of writing past the string.
  bytes.at(at) = static_cast<char>(v & 0xFF);
  bytes.at(at + 1) = static_cast<char>(v >> 8);
}

// The damage is a plain function pointer, so the lambdas in the table cannot capture anything and
// find their positions from the bytes they are given.
struct DamageCase {
  const char* what;
  void (*damage)(std::string& bytes);
  int code;
  const char* item;
};

const DamageCase kDamage[] = {
    {"old version", [](std::string& b) { put16(b, 2, 4); }, kOldAbsoluteFormat, "x.abs"},
    {"another magic", [](std::string& b) { put16(b, 0, 12222); }, kInvalidFileFormat, "x.abs"},
    {"header text past the end", [](std::string& b) { put16(b, 129, 0xFFFF); }, kUnexpectedEndOfFile,
     "x.abs"},
    {"symbol count past the end", [](std::string& b) { put16(b, 4, 0xFFFF); }, kUnexpectedEndOfFile, "x.abs"},
    // Symbol 2 of count16 is clk, a plain pin.
    {"pin without pin number", [](std::string& b) { put16(b, symbols_at(b) + 2 * 64 + 42, 0); },
     kPinNumberUndefined, "clk"},
    {"pin extension without pin number",
     [](std::string& b) {
       // The pin number sits at offset 42 of the 64-byte symbol record and the type at 44. Type 5
       // still needs a pin number, unlike type 3, which NodeWithoutPinNumberIsAccepted covers.
       put16(b, symbols_at(b) + 2 * 64 + 42, 0);
       b[symbols_at(b) + 2 * 64 + 44] = 5;
     },
     kPinNumberUndefined, "clk"},
    {"slot past the device's slots", [](std::string& b) { put16(b, frames_at(b) + 2, 16); },
     kInternalFrameSlot, ""},
    {"row size of another table", [](std::string& b) { put16(b, frames_at(b) + 4, 40); },
     kInternalFrameRowSize, ""},
    {"nvars 0", [](std::string& b) { put16(b, frames_at(b) + 4, 0); }, kInternalFrameRowSize, ""},
    {"field frame without its symbol",
     [](std::string& b) {
       // The first frame becomes a field frame; its row 0 output plane is cleared.
       b[frames_at(b)] = static_cast<char>(0x80);
       // Row data starts 12 bytes into the frame, so the two words cleared are bytes 12 to 15.
       for (std::size_t w = 0; w < 2; ++w) put16(b, frames_at(b) + 12 + 2 * w, 0);
     },
     kInternalUnreferencedField, "unreferenced field"},
    {"field frame without rows",
     [](std::string& b) {
       b[frames_at(b)] = static_cast<char>(0x80);
       // The row count is at offset 6 of the frame. With no rows there is no row 0 that could name
       // the field's symbol, and the message must be the same as for a cleared one.
       put16(b, frames_at(b) + 6, 0);
     },
     kInternalUnreferencedField, "unreferenced field"},
};

TEST(AbsReader, DamagedFieldsGiveTheirMessages) {
  const std::string& bytes = compiled_abs("syn16a", "simulator/core/tests/fixtures/count16.pld");
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.what);
    // Each case damages its own copy, because compiled_abs returns a reference to the cached bytes
    // that other tests read too.
    std::string damaged = bytes;
    c.damage(damaged);
    const auto raised = fatal_of([&](FatalSink& sink) { read_all(damaged, device("syn16a"), sink); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->code, c.code);
    EXPECT_EQ(raised->item, c.item);
  }
}

TEST(AbsReader, NodeWithoutPinNumberIsAccepted) {
  std::string bytes = compiled_abs("syn16a", "simulator/core/tests/fixtures/count16.pld");
  // Symbol 2 (clk) becomes an intermediate symbol (type 3) without a pin number.
  put16(bytes, symbols_at(bytes) + 2 * 64 + 42, 0);
  // Only the type differs from the refused case in the table: both changes are needed, as a plain
  // pin with number 0 is an error.
  bytes[symbols_at(bytes) + 2 * 64 + 44] = 3;
  EXPECT_FALSE(fatal_of([&](FatalSink& sink) { read_all(bytes, device("syn16a"), sink); }));
}

TEST(AbsReader, MissingFileCannotBeOpened) {
  const auto raised = fatal_of([](FatalSink& sink) { read_abs_file("/nonexistent/dir/x.abs", sink); });
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->code, kCouldNotOpen);
  EXPECT_EQ(raised->item, "/nonexistent/dir/x.abs");
}

TEST(AbsReader, FieldMembersOfASymbolWithoutFieldFrameIsAnInternalError) {
  const std::string& bytes = compiled_abs("syn16a", "simulator/core/tests/fixtures/count16.pld");
  RecordingSink reader;
  const AbsFile file = read_all(bytes, device("syn16a"), reader);
  // Three ways to have no field frame: clk, a plain pin; the first index past the symbols; and one
  // far beyond them. The last two must be refused before the symbol list is indexed.
  for (std::size_t symbol : {std::size_t{2}, file.nsym(), std::size_t{60000}}) {
    const auto raised = fatal_of([&](FatalSink& sink) { field_members(file, symbol, sink); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, kInternalFieldWithoutFrame);
  }
}

// ---- next_set_bit ----------------------------------------------------------------------

TEST(NextSetBit, FindsTheFirstBitAtOrAfterTheStartBelowTheCount) {
  // Header word, then bits 1, 17 and 31.
  const std::vector<std::uint16_t> bits = {0xFFFF, 0x0002, 0x8002};
  struct Case {
    std::size_t start, count;
    int expected;
  };
  // The count is exclusive: from 2, a count of 17 misses bit 17 and a count of 18 finds it. Counts
  // of 64 and 1000 reach past the 32 bits held, where the search must stop at the end of the span.
  const Case cases[] = {{0, 32, 1},  {1, 32, 1},   {2, 32, 17}, {18, 32, 31}, {2, 17, -1},
                        {2, 18, 17}, {32, 64, -1}, {0, 1, -1},  {0, 1000, 1}, {100, 1000, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.count));
    EXPECT_EQ(next_set_bit(c.start, c.count, bits), c.expected);
  }
  EXPECT_EQ(next_set_bit(0, 100, std::span<const std::uint16_t>()), -1);
  // A span of the header word alone holds no bits, so its set bits must not be reported.
  EXPECT_EQ(next_set_bit(0, 100, std::span<const std::uint16_t>(bits.data(), 1)), -1);
}

}  // namespace abs_reader_test
}  // namespace drom::sim
