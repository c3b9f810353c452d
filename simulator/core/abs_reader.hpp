#pragma once
// The absolute file as the engines see it: the compiled design of the first group of the
// file the output generator wrote. Reading is split in two, as the run needs it: the
// header, header-text block and symbol table first (they name the device), the frames
// after the device record is loaded (the device gives the frame slot count).
//
// Nothing in the file is trusted: every count, length and index is checked against the
// bytes at hand and against the symbol table, and anything that does not fit ends the run
// with its numbered message (31 cut short, 3 bad magic, 27 old version, 33 pin number
// missing) or an internal error (1003 slot, 1004 field, 1020 row size); no read goes
// outside the bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/device_library.hpp"
#include "compiler/common/frame_file.hpp"
#include "simulator/core/sim_fatal.hpp"

namespace drom::sim {

inline constexpr std::uint16_t kAbsVersion = common::kAbsVersion;
inline constexpr std::size_t kAbsSymbolSize = common::kMappedSymbolSize;

// Bits of a symbol's flags byte.
inline constexpr std::uint8_t kAbsUsedAsInput = 0x80;  // read by some equation (rhsv)
inline constexpr std::uint8_t kAbsInUse = 0x40;        // defined by an equation (lhsv)
inline constexpr std::uint8_t kAbsAsDeclared = 0x20;   // polarity as declared
inline constexpr std::uint8_t kAbsInverted = 0x10;     // polarity inverted

// Frame header flags.
inline constexpr std::uint8_t kAbsFieldFrame = 0x80;

struct AbsHeader {
  std::uint16_t magic = 0;
  std::uint16_t version = 0;
  std::uint16_t nsym = 0;
  std::string design_name;        // NUL-ended text at 72
  common::DirectoryEntry device;  // the device's dl_entry copy at 101
  std::uint16_t text_length = 0;  // u16 at 129

  std::string device_name() const { return device.name(); }
};

struct AbsSymbol {
  std::string name;              // char[32] at 0
  std::string ext;               // char[10] at 32; "byp" marks a bypass partner
  std::uint16_t pin = 0;         // u16 at 42
  std::uint8_t type = 0;         // u8 at 44 (low four bits: the kind)
  std::uint8_t flags = 0;        // u8 at 45
  std::int16_t pin_index = -1;   // i16 at 52: pin record (section 6), -1 none
  std::int16_t cell_index = -1;  // i16 at 54: macrocell record (section 7), -1 none
  std::uint32_t frame_mark = 0;  // u32 at 60: not 0 when the symbol had a frame
  int field_frame = -1;          // index into FrameTable::frames of its field frame

  std::uint8_t kind() const { return type & 0x0F; }
  bool in_use() const { return (flags & kAbsInUse) != 0; }
};

// One frame of the file: its 12-byte header and rows x 3 planes of `width()` words. Word 0
// of each plane is a header word (plane 1's bit 1: last row of a group); symbol s is bit
// s % 16 of word s / 16 + 1.
struct AbsFrame {
  common::FrameHeader header;  // header.ordinal is the slot (u16 at 2)
  std::vector<std::uint16_t> words;

  std::uint16_t slot() const { return header.ordinal; }
  bool is_field() const { return (header.flags & kAbsFieldFrame) != 0; }
  std::size_t rows() const { return header.rows; }
  std::size_t width() const { return common::frame_words(header.nvars); }
  std::size_t row_words() const { return 3 * width(); }
  // The words of one plane of one row (checked: std::out_of_range past the frame).
  std::span<const std::uint16_t> plane(std::size_t row, int plane) const;
  // The 3 * width() words of one row.
  std::span<const std::uint16_t> row(std::size_t row) const;
};

// One entry per device frame slot.
struct FrameSlot {
  int frame = -1;             // index into FrameTable::frames, -1 when the slot is empty
  std::size_t rows = 0;       // its row count
  std::size_t first_row = 0;  // index of its first row in the per-row arrays
};

struct FrameTable {
  std::vector<AbsFrame> frames;  // every frame in file order, field frames included
  std::vector<FrameSlot> slots;  // slot count from the device information
  std::size_t row_total = 0;     // rows of all slotted frames together
  std::size_t plane_words = 0;   // a: words of one plane of one row (header word included)

  std::size_t row_words() const { return 3 * plane_words; }
  // The frame in a slot, or null for an empty slot or a slot past the table.
  const AbsFrame* in_slot(std::size_t slot) const;
};

// The absolute file in memory.
struct AbsFile {
  std::string path;  // the name messages give
  AbsHeader header;
  std::string header_text;         // the header-text block as read (kept for the listing)
  std::vector<AbsSymbol> symbols;  // nsym records
  std::string frame_bytes;         // the bytes after the symbol table, read by load_frames
  FrameTable frames;               // filled by load_frames

  std::size_t nsym() const { return symbols.size(); }
};

// Header, header-text block and symbols from the file's bytes; `path` names the file in
// messages. Fatal 31, 3, 27 or 33 on a bad file. A pin or node symbol without a pin
// number is fatal 33, unless `unnumbered` is given: the symbol-driven engine numbers such
// pins itself, so their indices are collected there instead (it then writes no JEDEC
// test vectors).
AbsFile read_abs_bytes(std::string_view bytes, const std::string& path, FatalSink& messages,
                       std::vector<int>* unnumbered = nullptr);
// The same from a file; fatal 1 "could not open:  " when it cannot be opened.
AbsFile read_abs_file(const std::string& path, FatalSink& messages, std::vector<int>* unnumbered = nullptr);

// Reads the frames up to the first end mark into file.frames, with `slot_count` slots
// (device information word 39), and attaches each field frame to its field symbol.
// row_size_text: the item of internal error 1020 (frames whose rows differ in size).
void load_frames(AbsFile& file, std::uint16_t slot_count, FatalSink& messages,
                 std::string_view row_size_text = {});

// The index of the first bit set at or after `start` and below `count` in a bit vector
// whose word 0 is a header word (bit s in word s / 16 + 1), or -1. Bits past the words
// given are not set.
int next_set_bit(std::size_t start, std::size_t count, std::span<const std::uint16_t> bits);

// One member of a field: the symbol and its polarity (bit set in the polarity plane).
struct FieldMember {
  int symbol = -1;
  bool polarity = false;
};

// The members of a field symbol, row by row, each row's care bits in symbol order.
// Internal error 1036 when the symbol has no field frame.
std::vector<FieldMember> field_members(const AbsFile& file, std::size_t symbol, FatalSink& messages);

}  // namespace drom::sim
