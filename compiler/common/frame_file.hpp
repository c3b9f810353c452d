#pragma once
// The product-term form of the intermediate file, shared by the mapping phase's DM file,
// the minimizer's DC file and the output generator's absolute file. Each group is:
//   the 131-byte ifile_header and its header-text block (as in the DB form),
//   nsym symbol records of 64 bytes (the 52-byte DB record, then the pin, cell and sum
//   cell indices, the extension code and 4 zero bytes),
//   one frame per output: a 12-byte header and `rows` rows of three bit planes,
//   and, when another group follows, a 12-byte end mark with flags 0x20.
// The file ends with an end mark with flags 0x10. All integers are little-endian.
//
// A row is three planes of W 16-bit words, W = ((nvars - 1) >> 4) + 2, in the order A, B,
// C. Word 0 of plane B holds the row flags; variable v owns bit v % 16 of word 1 + v / 16:
//   A  the row belongs to output v (only the output's own bit is set)
//   B  v is a literal of the product
//   C  the literal is v itself (1) or its complement (0)
// Variables 0 and 1 are the constant symbols: a row holding variable 0 is false, a row
// whose only literal is variable 1 is the constant 1.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/intermediate_file.hpp"

namespace drom::common {

// ---- the 64-byte symbol record -----------------------------------------------------------

inline constexpr std::size_t kMappedSymbolSize = 64;
namespace mapped_symbol_field {
inline constexpr std::size_t kPinIndex = 52;      // i16: pin entry (section 6), -1 none
inline constexpr std::size_t kCellIndex = 54;     // i16: macrocell (section 7), -1 none
inline constexpr std::size_t kSumCellIndex = 56;  // i16: term cell feeding it, -1 none
inline constexpr std::size_t kExtCode = 58;       // u16: extension code; bit 15: not in the table
// u32, absolute file only (0 in DM and DC): not 0 for a symbol that has a frame (the
// engine of architecture kind 9 counts these symbols to size its frame table).
inline constexpr std::size_t kFrameMark = 60;
}  // namespace mapped_symbol_field

// The version word of the absolute file, which its writer and the engines' reader share.
inline constexpr std::uint16_t kAbsVersion = 5;

// Symbols the mapping phase creates for cells the device needs programmed.
inline constexpr std::uint8_t kSymCreated = 8;
// Bit 15 of the extension code: the extension is not in the device's table.
inline constexpr std::uint16_t kExtCodeUnknown = 0x8000;

struct MappedSymbol : IfileSymbol {
  std::int16_t pin_index = -1;
  std::int16_t cell_index = -1;
  std::int16_t sum_cell_index = -1;
  std::uint16_t ext_code = 0;

  MappedSymbol() = default;
  explicit MappedSymbol(const IfileSymbol& symbol) : IfileSymbol(symbol) {}
  bool operator==(const MappedSymbol&) const = default;
};

std::string encode_mapped_symbol(const MappedSymbol& symbol);
MappedSymbol decode_mapped_symbol(std::string_view bytes,  // 64 bytes
                                  TextEnd text_end = TextEnd::NulRequired);

// ---- frames ------------------------------------------------------------------------------

inline constexpr std::size_t kFrameHeaderSize = 12;
// Header flags: bits 0-2 the output's minl; end marks carry one of these alone.
inline constexpr std::uint8_t kFrameMinlMask = 0x07;
inline constexpr std::uint8_t kFrameEndOfFile = 0x10;
inline constexpr std::uint8_t kFrameEndOfGroup = 0x20;
// Header flags in the absolute file: the frame of a field or group variable (a list).
inline constexpr std::uint8_t kFrameList = 0x80;
// Header polarity byte: the programmable polarity of the output's macrocell is used.
inline constexpr std::uint8_t kFramePolarity = 0x10;
// Header polarity byte: the rows are the complement of the output. The mapping phase
// writes them so for an output whose own sum of products would pass its bound while the
// complement's does not, on a device whose fitter reads the PLA's ".phase" (the output's
// phase is written '0' there).
inline constexpr std::uint8_t kFrameComplement = 0x20;
// Row flags (word 0 of plane B).
inline constexpr std::uint16_t kRowMore = 0x1;      // another row of the same sum follows
inline constexpr std::uint16_t kRowXorSplit = 0x2;  // last row of an XOR's left operand
inline constexpr std::uint16_t kRowBadFlag = 0x4;   // never written

enum FramePlane : int { kPlaneA = 0, kPlaneB = 1, kPlaneC = 2 };

// Words per plane for nvars variables (nvars >= 1).
constexpr std::size_t frame_words(std::size_t nvars) { return ((nvars - 1) >> 4) + 2; }

struct FrameHeader {
  std::uint8_t flags = 0;
  std::uint8_t polarity = 0;
  std::uint16_t nvars = 0;
  std::uint16_t rows = 0;
  std::uint16_t xor_field = 0;  // XOR byte of the output's sum cell
  std::uint16_t ptmax = 0;
  // u16 at offset 2: 0 in DM and DC; the absolute file of an architecture-kind-9 device
  // carries the frame's ordinal there. Last member, so positional initializers keep working.
  std::uint16_t ordinal = 0;
  bool operator==(const FrameHeader&) const = default;
};

std::string encode_frame_header(const FrameHeader& header);
FrameHeader decode_frame_header(std::string_view bytes);  // 12 bytes

// One frame: its header and rows x 3 x W words. header.rows is kept equal to the rows held.
// Row access checks its arguments: a row, plane or variable out of range is
// std::out_of_range; rows for a frame with nvars 0, or words that no longer match the
// header (after header() was changed by hand), are std::logic_error.
class Frame {
 public:
  Frame() = default;
  explicit Frame(const FrameHeader& header);  // zero-filled rows

  const FrameHeader& header() const { return header_; }
  FrameHeader& header() { return header_; }
  // W; 0 for an end mark or any other header with nvars 0.
  std::size_t width() const { return header_.nvars == 0 ? 0 : frame_words(header_.nvars); }
  std::size_t rows() const { return header_.rows; }
  bool is_end_mark() const { return (header_.flags & (kFrameEndOfFile | kFrameEndOfGroup)) != 0; }

  // Appends a zero row and returns its index; removes the last row.
  std::size_t add_row();
  void pop_row();
  void resize_rows(std::size_t rows);

  // The W words of one plane of one row.
  std::uint16_t* plane(std::size_t row, int plane);
  const std::uint16_t* plane(std::size_t row, int plane) const;
  std::uint16_t flags(std::size_t row) const { return plane(row, kPlaneB)[0]; }
  void set_flags(std::size_t row, std::uint16_t flags) { plane(row, kPlaneB)[0] = flags; }
  bool test(std::size_t row, int plane, std::size_t variable) const;
  void set(std::size_t row, int plane, std::size_t variable, bool on = true);

  const std::vector<std::uint16_t>& words() const { return words_; }
  std::vector<std::uint16_t>& words() { return words_; }
  bool operator==(const Frame&) const = default;

 private:
  FrameHeader header_;
  std::vector<std::uint16_t> words_;
};

// The header and every row word.
std::string encode_frame(const Frame& frame);
// A 12-byte end mark with flags 0x10 or 0x20 (anything else is std::invalid_argument).
std::string encode_end_mark(std::uint8_t flags);

// ---- the whole file ----------------------------------------------------------------------

struct FrameGroup {
  IfileHeader header;                 // nsym is computed by the writer
  std::vector<std::string> texts;     // header-text block, as in the DB form
  std::vector<MappedSymbol> symbols;  // all nsym records, created ones last
  std::vector<Frame> frames;          // in file order
  bool operator==(const FrameGroup&) const = default;
};

struct FrameFile {
  std::vector<FrameGroup> groups;
  bool operator==(const FrameFile&) const = default;
};

// Takes a product-term file piece by piece, in file order: the file of a large design
// holds hundreds of megabytes and is handed on without being gathered in one string.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void put(std::string_view bytes) = 0;
};

// Gathers the pieces in one string (for small files and tests).
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void put(std::string_view bytes) override { out_ += bytes; }

 private:
  std::string& out_;
};

// The header and every row word of one frame, as encode_frame gives them.
void put_frame(ByteSink& sink, const Frame& frame);

// The head of a group as written: the 131-byte header, with nsym and textlen computed
// from the table and the texts, followed by the header-text block.
std::string encode_frame_group_head(const FrameGroup& group);
// The whole file: each group, an end-of-group mark between groups, an end-of-file mark.
std::string write_frame_file(const FrameFile& file);
// The same bytes handed to `sink` (nothing is put when the file is refused).
void write_frame_file(const FrameFile& file, ByteSink& sink);
// Writes a product-term file group by group and frame by frame as they are made, so
// that a large design's frames are never all held (the same bytes as write_frame_file).
// A group's head goes at begin_group: a frame whose nvars is not the group's symbol
// count, a group whose head cannot be encoded (more than 65535 symbols) or a file without
// a group is an IntermediateFileError, thrown before anything of it is put.
class FrameFileWriter {
 public:
  explicit FrameFileWriter(ByteSink& sink) : sink_(sink) {}
  // The header, texts and symbols of `group` (its frames are not looked at); puts the
  // end-of-group mark of the group before.
  void begin_group(const FrameGroup& group);
  void frame(const Frame& frame);
  // The end-of-file mark.
  void finish();

 private:
  ByteSink& sink_;
  std::size_t groups_ = 0;
  std::size_t frames_ = 0;
  std::size_t nsym_ = 0;
};

// Reads a whole file whose headers carry `magic` (the version word is not checked); frames
// are read up to an end mark (a header whose flags have 0x10 or 0x20: only the flags of an
// end mark are looked at). Anything malformed (cut short, another magic, a frame whose
// nvars differs from nsym, a mark with both end flags, bytes after the end-of-file mark)
// is an IntermediateFileError naming the group and byte offset.
FrameFile read_frame_file(std::string_view bytes, std::uint16_t magic);

}  // namespace drom::common
