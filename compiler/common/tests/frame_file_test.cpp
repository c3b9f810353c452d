// The product-term form of the intermediate file (DM, DC, absolute): round trips, the
// placement of the 64-byte symbol fields, of frame headers, row planes and end marks, the
// frame's row access, and malformed files, each refused with an IntermediateFileError.
#include "compiler/common/frame_file.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compiler/common/tests/file_bytes.hpp"
#include "tests/support/design_group_builder.hpp"

namespace drom::common {
namespace frame_file_test {

using testing::set_u16;
using testing::u16_at;

using Lit = test_support::Literal;

// A frame of output `output` whose rows are the given products; the row after which the
// XOR's right operand begins is `split` (none when negative).
Frame make_frame(std::uint16_t nvars, std::size_t output, const std::vector<std::vector<Lit>>& rows,
                 int split = -1, std::uint8_t flags = 1) {
  FrameHeader h;
  h.flags = flags;
  h.nvars = nvars;
  h.ptmax = 8;
  h.xor_field = 0x55;
  return test_support::make_frame(h, output, test_support::sum_rows(rows, split));
}

// The constants, then pins of minimization level 1 named `names`.
std::vector<MappedSymbol> table(const std::vector<std::string>& names) {
  std::vector<MappedSymbol> symbols;
  for (const std::string& n : names) symbols.push_back(test_support::make_symbol(n, kSymPin, 0, 1));
  return test_support::symbol_table(symbols);
}

FrameGroup make_group(const std::string& name, std::size_t symbols) {
  FrameGroup g;
  g.header.magic = kDmMagic;
  g.header.version = 0;
  g.header.text = ".";
  g.header.name = name;
  std::vector<std::string> names;
  for (std::size_t i = 2; i < symbols; ++i) names.push_back(name + std::to_string(i));
  g.symbols = table(names);
  return g;
}

// Three groups: 17 variables (W = 3), an XOR split, constant rows, a created symbol with
// its indices, a list frame, a frame without rows; a group without frames or texts.
FrameFile sample_frame_file() {
  FrameGroup g0 = make_group("first", 17);
  g0.texts = {"first", "p1", "", "xxxxxx"};
  g0.symbols[4].ext = "d";
  g0.symbols[4].type = kSymPinExtension;
  g0.symbols[4].pin_index = 3;
  g0.symbols[4].cell_index = 7;
  g0.symbols[4].sum_cell_index = 12;
  g0.symbols[4].ext_code = 2;
  g0.symbols[5].type = kSymField;
  g0.symbols[16].type = kSymCreated;
  g0.symbols[16].ext_code = kExtCodeUnknown | 9;
  g0.frames = {make_frame(17, 4, {{{2, true}, {3, false}}, {{16, true}}, {{15, false}}}, 1, 3),
               make_frame(17, 5, {{{2, true}}, {{3, true}}}), make_frame(17, 6, {{{1, true}}}),
               make_frame(17, 7, {{{0, true}, {2, true}}}), make_frame(17, 16, {})};
  g0.frames[0].header().polarity = kFramePolarity;
  FrameGroup g1 = make_group("second", 4);
  g1.texts = {"second"};
  g1.frames = {make_frame(4, 3, {{{2, false}}})};
  FrameGroup g2 = make_group("third", 2);
  return FrameFile{{g0, g1, g2}};
}

// What the reader gives back: the header counts filled in.
FrameFile with_counts(FrameFile file) {
  for (FrameGroup& g : file.groups) {
    g.header.nsym = static_cast<std::uint16_t>(g.symbols.size());
    std::size_t len = 0;
    for (const std::string& t : g.texts) len += t.size() + 1;
    g.header.textlen = static_cast<std::uint16_t>(len);
  }
  return file;
}

std::size_t group_size(const FrameGroup& g) {
  std::size_t size = kIfileHeaderSize + g.symbols.size() * kMappedSymbolSize;
  for (const std::string& t : g.texts) size += t.size() + 1;
  for (const Frame& f : g.frames) size += kFrameHeaderSize + f.rows() * 3 * f.width() * 2;
  return size;
}

TEST(FrameFile, RoundTripOfSeveralGroups) {
  const FrameFile file = sample_frame_file();
  const std::string bytes = write_frame_file(file);
  const FrameFile back = read_frame_file(bytes, kDmMagic);
  EXPECT_EQ(back, with_counts(file));
  EXPECT_EQ(write_frame_file(back), bytes);
  EXPECT_EQ(back.groups[0].symbols[4].sum_cell_index, 12);
  EXPECT_EQ(back.groups[0].frames[4].rows(), 0u);
}

// The absolute file: its own magic, version 5, the u16 at offset 2 of a frame and the
// list flag 0x80 survive.
TEST(FrameFile, RoundTripOfAnAbsoluteFile) {
  FrameFile file = sample_frame_file();
  for (FrameGroup& g : file.groups) {
    g.header.magic = kAbsMagic;
    g.header.version = 5;
  }
  file.groups[0].frames[0].header().ordinal = 0x0102;
  file.groups[0].frames[1].header().flags = kFrameList;
  const std::string bytes = write_frame_file(file);
  EXPECT_EQ(read_frame_file(bytes, kAbsMagic), with_counts(file));
  EXPECT_THROW(read_frame_file(bytes, kDmMagic), IntermediateFileError);
}

// End marks: 0x20 after every group but the last, 0x10 right after the last group's frames.
TEST(FrameFile, EndMarksStandBetweenGroupsAndAtTheEnd) {
  const FrameFile three = sample_frame_file();
  const FrameFile one{{three.groups[0]}};
  for (const FrameFile* file : {&one, &three}) {
    SCOPED_TRACE(file->groups.size());
    const std::string bytes = write_frame_file(*file);
    std::size_t at = 0;
    for (std::size_t i = 0; i < file->groups.size(); ++i) {
      at += group_size(file->groups[i]);
      ASSERT_LE(at + kFrameHeaderSize, bytes.size());
      const bool last = i + 1 == file->groups.size();
      std::string mark(kFrameHeaderSize, '\0');
      mark[0] = static_cast<char>(last ? 0x10 : 0x20);
      EXPECT_EQ(bytes.substr(at, kFrameHeaderSize), mark) << "after group " << i;
      at += kFrameHeaderSize;
    }
    EXPECT_EQ(at, bytes.size());
  }
  EXPECT_EQ(encode_end_mark(kFrameEndOfGroup), encode_frame_header(FrameHeader{kFrameEndOfGroup}));
  EXPECT_THROW(encode_end_mark(0x30), std::invalid_argument);
}

TEST(FrameFile, SymbolFieldsSitAtTheirOffsets) {
  MappedSymbol s = test_support::make_symbol(std::string(31, 's') + ".iockmux", kSymNodeExtension, 0, 1);
  s.ord = 0x0B0A;
  s.pin = 0x0D0C;
  s.demorg = 2;
  s.ff = 5;
  s.pin_index = 0x1234;
  s.cell_index = -1;
  s.sum_cell_index = -2;
  s.ext_code = kExtCodeUnknown | 0x0102;
  const std::string b = encode_mapped_symbol(s);
  ASSERT_EQ(b.size(), 64u);
  EXPECT_EQ(b.substr(0, 52), encode_db_symbol(s));
  EXPECT_EQ(u16_at(b, 52), 0x1234);
  EXPECT_EQ(u16_at(b, 54), 0xFFFF);
  EXPECT_EQ(u16_at(b, 56), 0xFFFE);
  EXPECT_EQ(u16_at(b, 58), 0x8102);
  EXPECT_EQ(b.substr(60), std::string(4, '\0'));
  EXPECT_EQ(decode_mapped_symbol(b), s);
  // A record read from DB starts with the three indices at -1.
  const MappedSymbol fresh(constant_symbol(1));
  EXPECT_EQ(encode_mapped_symbol(fresh).substr(52, 8), std::string("\xFF\xFF\xFF\xFF\xFF\xFF\0\0", 8));
  // Bytes 60 to 63 carry nothing and are not read.
  std::string noisy = b;
  noisy.replace(60, 4, "abcd");
  EXPECT_EQ(decode_mapped_symbol(noisy), s);
  EXPECT_THROW(decode_mapped_symbol(b.substr(0, 63)), IntermediateFileError);
  // A name that fills its field: refused, or taken whole where the reader asks for that.
  std::string full = b;
  full[31] = 't';
  EXPECT_THROW(decode_mapped_symbol(full), IntermediateFileError);
  EXPECT_EQ(decode_mapped_symbol(full, TextEnd::WholeField).name, std::string(31, 's') + "t");
}

TEST(FrameFile, FrameHeaderFieldsSitAtTheirOffsets) {
  FrameHeader h{0x03, kFramePolarity, 0x0201, 0x0403, 0x0605, 0x0807, 0x0A09};
  const std::string b = encode_frame_header(h);
  EXPECT_EQ(b, std::string("\x03\x10\x09\x0A\x01\x02\x03\x04\x05\x06\x07\x08", 12));
  EXPECT_EQ(decode_frame_header(b), h);
}

struct WidthCase {
  std::uint16_t nvars;
  std::size_t width;
};

// W words per plane; variable v at bit v % 16 of word 1 + v / 16; planes A, B, C in order.
TEST(FrameFile, RowWidthAndBitPlacement) {
  for (const WidthCase& c :
       {WidthCase{1, 2}, WidthCase{16, 2}, WidthCase{17, 3}, WidthCase{32, 3}, WidthCase{33, 4}}) {
    SCOPED_TRACE(c.nvars);
    EXPECT_EQ(frame_words(c.nvars), c.width);
    const std::size_t last = c.nvars - 1u;
    Frame f = make_frame(c.nvars, last, {{{0, true}}, {{last, false}}}, 0);
    ASSERT_EQ(f.width(), c.width);
    ASSERT_EQ(f.words().size(), 2 * 3 * c.width);
    const std::string bytes = encode_frame(f);
    ASSERT_EQ(bytes.size(), 12 + 2 * 3 * c.width * 2);
    const std::size_t row1 = 12 + 3 * c.width * 2;  // byte offset of row 1
    const std::size_t word = 1 + last / 16;
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << (last % 16));
    EXPECT_EQ(u16_at(bytes, row1 + 2 * word), bit);                       // plane A
    EXPECT_EQ(u16_at(bytes, row1 + 2 * (c.width + word)), bit);           // plane B
    EXPECT_EQ(u16_at(bytes, row1 + 2 * (2 * c.width + word)), 0);         // plane C: complement
    EXPECT_EQ(u16_at(bytes, 12 + 2 * c.width), kRowMore | kRowXorSplit);  // row 0 flags
    EXPECT_EQ(u16_at(bytes, 12 + 2 * (c.width + 1)) & 1, 1);              // row 0: variable 0 in B
    EXPECT_EQ(u16_at(bytes, row1 + 2 * c.width), 0);                      // last row flags
    EXPECT_TRUE(f.test(1, kPlaneB, last));
    EXPECT_FALSE(f.test(1, kPlaneC, last));
  }
}

TEST(FrameFile, RowAccessChecksItsArguments) {
  Frame f = make_frame(17, 3, {{{2, true}}});
  EXPECT_THROW(f.plane(1, kPlaneA), std::out_of_range);
  EXPECT_THROW(f.plane(0, 3), std::out_of_range);
  EXPECT_THROW(f.plane(0, -1), std::out_of_range);
  EXPECT_THROW(f.test(0, kPlaneB, 17), std::out_of_range);
  EXPECT_THROW(f.set(0, kPlaneB, 17), std::out_of_range);
  EXPECT_EQ(f.add_row(), 1u);
  EXPECT_EQ(f.header().rows, 2);
  EXPECT_EQ(f.words().size(), 2u * 9);
  f.set(1, kPlaneC, 16);
  EXPECT_TRUE(f.test(1, kPlaneC, 16));
  f.set(1, kPlaneC, 16, false);
  EXPECT_FALSE(f.test(1, kPlaneC, 16));
  f.pop_row();
  f.pop_row();
  EXPECT_EQ(f.rows(), 0u);
  EXPECT_TRUE(f.words().empty());
  EXPECT_THROW(f.pop_row(), std::out_of_range);
  f.resize_rows(3);
  EXPECT_EQ(f.words(), std::vector<std::uint16_t>(27, 0));
  EXPECT_THROW(f.resize_rows(0x10000), std::length_error);
  // A header changed by hand no longer matches the words.
  f.header().nvars = 40;
  EXPECT_THROW(f.plane(0, kPlaneA), std::logic_error);
  EXPECT_THROW(encode_frame(f), IntermediateFileError);
  // An end mark has no variables and so no rows.
  Frame mark(FrameHeader{kFrameEndOfFile});
  EXPECT_TRUE(mark.is_end_mark());
  EXPECT_EQ(mark.width(), 0u);
  EXPECT_THROW(mark.add_row(), std::logic_error);
  EXPECT_THROW(Frame(FrameHeader{0, 0, 0, 1}), std::logic_error);
}

struct WriterRefusal {
  const char* label;
  void (*spoil)(FrameFile&);
  IfileErrorKind kind;
};

TEST(FrameFile, WriterRefusesInconsistentGroups) {
  const std::vector<WriterRefusal> cases = {
      {"no group", [](FrameFile& f) { f.groups.clear(); }, IfileErrorKind::Empty},
      {"nvars differs from nsym", [](FrameFile& f) { f.groups[1].frames.push_back(make_frame(5, 2, {})); },
       IfileErrorKind::SymbolCount},
      {"a frame with end-mark flags", [](FrameFile& f) { f.groups[1].frames[0].header().flags = 0x21; },
       IfileErrorKind::BadField},
      {"rows and words disagree", [](FrameFile& f) { f.groups[1].frames[0].words().pop_back(); },
       IfileErrorKind::BadField},
      {"text with a NUL", [](FrameFile& f) { f.groups[0].texts[1] += '\0'; }, IfileErrorKind::HeaderText},
      {"name too long", [](FrameFile& f) { f.groups[2].header.name = std::string(29, 'x'); },
       IfileErrorKind::BadField},
  };
  for (const WriterRefusal& c : cases) {
    SCOPED_TRACE(c.label);
    FrameFile file = sample_frame_file();
    c.spoil(file);
    try {
      write_frame_file(file);
      ADD_FAILURE() << "written";
    } catch (const IntermediateFileError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
    }
  }
}

struct ReaderRefusal {
  const char* label;
  void (*spoil)(std::string&);
  IfileErrorKind kind;
  const char* message;
};

// Offsets into the bytes of the one-group file used below (nsym 4, no texts).
constexpr std::size_t kFirstFrame = kIfileHeaderSize + 4 * kMappedSymbolSize;

TEST(FrameFile, ReaderRefusesMalformedFiles) {
  const std::vector<ReaderRefusal> cases = {
      {"another magic", [](std::string& b) { set_u16(b, 0, kDbMagic); }, IfileErrorKind::BadMagic,
       "group 0, offset 0: invalid file: magic 54322"},
      {"nvars differs", [](std::string& b) { set_u16(b, kFirstFrame + 4, 5); }, IfileErrorKind::SymbolCount,
       "has nvars 5, the group's nsym is 4"},
      {"too many rows", [](std::string& b) { set_u16(b, kFirstFrame + 6, 9); }, IfileErrorKind::Truncated,
       "frame 0 has 9 rows"},
      {"both end flags", [](std::string& b) { b[b.size() - 12] = 0x30; }, IfileErrorKind::BadField,
       "both the end-of-file and end-of-group"},
      {"bytes after the end", [](std::string& b) { b += "x"; }, IfileErrorKind::TrailingBytes,
       "1 bytes after the end-of-file mark"},
      {"no end mark", [](std::string& b) { b.resize(b.size() - 12); }, IfileErrorKind::Truncated,
       "file ends inside the header of frame 1"},
      {"nsym past the end", [](std::string& b) { set_u16(b, 4, 400); }, IfileErrorKind::SymbolCount,
       "nsym 400 needs 25600 bytes"},
      {"textlen past the end", [](std::string& b) { set_u16(b, 129, 60000); }, IfileErrorKind::HeaderText,
       "header-text length 60000 runs past the end"},
      {"name without NUL", [](std::string& b) { b.replace(72, 29, std::string(29, 'n')); },
       IfileErrorKind::BadField, "offset 0: group name field has no terminating NUL"},
      {"symbol name without NUL",
       [](std::string& b) { b.replace(kIfileHeaderSize + 64, 32, std::string(32, 's')); },
       IfileErrorKind::BadField, "offset 195: symbol name field"},
      {"end of group, then nothing", [](std::string& b) { b[b.size() - 12] = 0x20; },
       IfileErrorKind::Truncated, "group 1, offset"},
  };
  FrameGroup g = make_group("g", 4);
  g.frames = {make_frame(4, 3, {{{2, true}}})};
  const std::string good = write_frame_file(FrameFile{{g}});
  ASSERT_EQ(read_frame_file(good, kDmMagic).groups.size(), 1u);
  for (const ReaderRefusal& c : cases) {
    SCOPED_TRACE(c.label);
    std::string bytes = good;
    c.spoil(bytes);
    try {
      read_frame_file(bytes, kDmMagic);
      ADD_FAILURE() << "read";
    } catch (const IntermediateFileError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Every cut of a valid file is refused, and no change of a single byte crashes the
// reader or escapes as anything but an IntermediateFileError.
TEST(FrameFile, CutAndDamagedFilesNeverCrash) {
  const std::string bytes = write_frame_file(sample_frame_file());
  for (std::size_t size = 0; size < bytes.size(); ++size)
    EXPECT_THROW(read_frame_file(std::string_view(bytes).substr(0, size), kDmMagic), IntermediateFileError)
        << size;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (unsigned char value : {0x00, 0x01, 0x30, 0x80, 0xFF}) {
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(value);
      try {
        read_frame_file(damaged, kDmMagic);
      } catch (const IntermediateFileError&) {
      }
    }
  }
}

}  // namespace frame_file_test
}  // namespace drom::common
