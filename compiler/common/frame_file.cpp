/*
 * Turns product-term files into FrameGroup structures and back. Writing has two routes that put
 * the same pieces: write_frame_file checks the frames of a complete file and then puts it, while
 * FrameFileWriter takes begin_group, that group's frame calls and, after the last group, finish.
 * Reading moves one Cursor through each group's head, symbols and frames until an end mark says
 * whether another group follows. Both directions size rows with words_for, so a frame's header and
 * its word vector must agree; this is checked before a frame's bytes go out.
 */
#include "compiler/common/frame_file.hpp"

#include <bit>
#include <stdexcept>
#include <utility>

#include "compiler/common/ifile_codec.hpp"

namespace drom::common {
namespace {

using codec::Cursor;

std::string frame_name(std::size_t group, std::size_t frame) {
  return "group " + std::to_string(group) + ", frame " + std::to_string(frame);
}

// The words of `rows` rows of `nvars` variables, or 0 for nvars 0 (no rows possible).
std::size_t words_for(std::size_t rows, std::uint16_t nvars) {
  // Two rows of 20 variables take 2 * 3 * 3 = 18 words, as W is (19 >> 4) + 2 = 3. Zero needs its
  // own case because nvars - 1 would wrap around in frame_words.
  return nvars == 0 ? 0 : rows * 3 * frame_words(nvars);
}

// A group is checked whole before any of its bytes is put.
void check_frame_words(const Frame& frame) {
  const FrameHeader& h = frame.header();
  if (h.nvars == 0 && h.rows != 0)
    throw IntermediateFileError(IfileErrorKind::BadField, "a frame with nvars 0 cannot hold rows");
  // header() and words() hand out references that callers can change separately. A mismatch in the
  // file would make a reader take row words for the next frame header, or the reverse.
  if (frame.words().size() != words_for(h.rows, h.nvars))
    throw IntermediateFileError(IfileErrorKind::BadField, "frame holds " +
                                                              std::to_string(frame.words().size()) +
                                                              " words, its header asks for " +
                                                              std::to_string(words_for(h.rows, h.nvars)));
}

void check_group(const FrameGroup& group, std::size_t index) {
  const std::size_t nsym = group.symbols.size();
  for (std::size_t i = 0; i < group.frames.size(); ++i) {
    const Frame& f = group.frames[i];
    // With either end flag set, read_frames would take this header for the end of the group and
    // lose the frames after it.
    if (f.is_end_mark())
      throw IntermediateFileError(
          IfileErrorKind::BadField,
          frame_name(index, i) + " carries the end-mark flags " +
              std::to_string(f.header().flags & (kFrameEndOfFile | kFrameEndOfGroup)));
    if (f.header().nvars != nsym || nsym == 0)
      throw IntermediateFileError(IfileErrorKind::SymbolCount,
                                  frame_name(index, i) + " has nvars " + std::to_string(f.header().nvars) +
                                      " but the group has " + std::to_string(nsym) + " symbols");
    check_frame_words(f);
  }
}

// The group's header, header texts and symbol records.
std::string group_head_bytes(const FrameGroup& group) {
  std::string head = encode_frame_group_head(group);
  head.reserve(head.size() + group.symbols.size() * kMappedSymbolSize);
  for (const MappedSymbol& s : group.symbols) head += encode_mapped_symbol(s);
  return head;
}

void put_group(ByteSink& sink, const FrameGroup& group) {
  sink.put(group_head_bytes(group));
  for (const Frame& f : group.frames) put_frame(sink, f);
}

// Reads the frames of one group up to its end mark; returns the mark's flag.
std::uint8_t read_frames(Cursor& in, FrameGroup& group) {
  const std::uint16_t nsym = group.header.nsym;
  for (;;) {
    const std::size_t at = in.offset();
    const std::string what = "the header of frame " + std::to_string(group.frames.size());
    const FrameHeader h = decode_frame_header(in.take(kFrameHeaderSize, what));
    // Only the two end bits count here, so an ordinary frame with minl 3 or the list flag 0x80
    // gives 0 and is read as a frame.
    const std::uint8_t mark = h.flags & (kFrameEndOfFile | kFrameEndOfGroup);
    if (mark == (kFrameEndOfFile | kFrameEndOfGroup))
      in.fail_at(at, IfileErrorKind::BadField,
                 "an end mark with both the end-of-file and end-of-group flags");
    if (mark != 0) return mark;
    if (h.nvars != nsym)
      in.fail_at(at, IfileErrorKind::SymbolCount,
                 "frame " + std::to_string(group.frames.size()) + " has nvars " + std::to_string(h.nvars) +
                     ", the group's nsym is " + std::to_string(nsym));
    if (h.nvars == 0)
      in.fail_at(at, IfileErrorKind::SymbolCount,
                 "frame " + std::to_string(group.frames.size()) + " has nvars 0");
    const std::size_t count = words_for(h.rows, h.nvars);
    // Compared before the Frame is built, because the header alone sets the allocation: 65535 rows
    // of 65535 variables would ask for about 1.6 billion bytes on the word of 12 bytes of input.
    if (count * 2 > in.remaining())
      in.fail(IfileErrorKind::Truncated,
              "frame " + std::to_string(group.frames.size()) + " has " + std::to_string(h.rows) +
                  " rows of " + std::to_string(3 * frame_words(h.nvars)) + " words (" +
                  std::to_string(count * 2) + " bytes), " + std::to_string(in.remaining()) + " bytes left");
    Frame frame(h);
    // The constructor has already sized words() to count, the same number of words that is taken
    // from the input here.
    ByteReader(in.take(count * 2, "the rows of a frame")).u16_words(0, frame.words());
    group.frames.push_back(std::move(frame));
  }
}

// Reads one group up to and including its end mark; returns the mark's flag.
std::uint8_t read_group(Cursor& in, FrameGroup& group, std::uint16_t magic) {
  // The check runs for each group, so a file whose second group carries another magic is refused
  // too.
  group.header = codec::read_group_head(in, group.texts, [&](std::string_view raw, std::size_t at) {
    const std::uint16_t found = ByteReader(raw).u16(ifile_header_field::kMagic);
    if (found != magic)
      in.fail_at(at, IfileErrorKind::BadMagic,
                 "invalid file: magic " + std::to_string(found) + ", expected " + std::to_string(magic));
  });
  const IfileHeader& h = group.header;

  // Tested before the reserve and the loop, so a wrong nsym is reported as such and not as a
  // record cut short: nsym 100 needs 6400 bytes.
  if (static_cast<std::size_t>(h.nsym) * kMappedSymbolSize > in.remaining())
    in.fail(IfileErrorKind::SymbolCount,
            "nsym " + std::to_string(h.nsym) + " needs " + std::to_string(h.nsym * kMappedSymbolSize) +
                " bytes of symbol records, " + std::to_string(in.remaining()) + " left");
  group.symbols.reserve(h.nsym);
  for (std::size_t i = 0; i < h.nsym; ++i) {
    // Saved before take moves the cursor on, so that a decoding error can be tied to the start of
    // its record.
    const std::size_t at = in.offset();
    std::string_view rec = in.take(kMappedSymbolSize, "a symbol record");
    group.symbols.push_back(in.decode_at(at, [&] { return decode_mapped_symbol(rec); }));
  }
  return read_frames(in, group);
}

}  // namespace

// ---- symbol records ----------------------------------------------------------------------

std::string encode_mapped_symbol(const MappedSymbol& symbol) {
  namespace f = mapped_symbol_field;
  std::string out = encode_db_symbol(symbol);
  // The zero fill also covers bytes 60 to 63, which none of the puts below sets.
  out.resize(kMappedSymbolSize, '\0');
  ByteWriter w(out);
  w.put_i16(f::kPinIndex, symbol.pin_index);
  w.put_i16(f::kCellIndex, symbol.cell_index);
  w.put_i16(f::kSumCellIndex, symbol.sum_cell_index);
  w.put_u16(f::kExtCode, symbol.ext_code);
  return out;
}

MappedSymbol decode_mapped_symbol(std::string_view bytes, TextEnd text_end) {
  namespace f = mapped_symbol_field;
  codec::require_size(bytes, kMappedSymbolSize, "a 64-byte symbol record");
  // Bytes 60 to 63 carry nothing (the absolute file leaves them undefined).
  MappedSymbol s(decode_db_symbol(bytes.substr(0, kDbSymbolSize), text_end));
  // Reads from the whole record because the field offsets count from its start, not from the end
  // of the DB part.
  const ByteReader in(bytes);
  s.pin_index = in.i16(f::kPinIndex);
  s.cell_index = in.i16(f::kCellIndex);
  s.sum_cell_index = in.i16(f::kSumCellIndex);
  s.ext_code = in.u16(f::kExtCode);
  return s;
}

// ---- frames ------------------------------------------------------------------------------

std::string encode_frame_header(const FrameHeader& header) {
  std::string out;
  append_u8(out, header.flags);
  append_u8(out, header.polarity);
  // The order of these appends is the file layout, not the member order: ordinal goes to offset 2
  // although it is the struct's last member. decode_frame_header must use the same offsets.
  append_u16(out, header.ordinal);
  append_u16(out, header.nvars);
  append_u16(out, header.rows);
  append_u16(out, header.xor_field);
  append_u16(out, header.ptmax);
  return out;
}

FrameHeader decode_frame_header(std::string_view bytes) {
  codec::require_size(bytes, kFrameHeaderSize, "a frame header");
  const ByteReader in(bytes);
  FrameHeader h;
  h.flags = in.u8(0);
  h.polarity = in.u8(1);
  h.ordinal = in.u16(2);
  h.nvars = in.u16(4);
  h.rows = in.u16(6);
  h.xor_field = in.u16(8);
  h.ptmax = in.u16(10);
  return h;
}

Frame::Frame(const FrameHeader& header) : header_(header) {
  // Without this test words_for would return 0 and the frame would claim rows that it has no words
  // for.
  if (header.nvars == 0 && header.rows != 0)
    throw std::logic_error("a frame with nvars 0 cannot hold " + std::to_string(header.rows) + " rows");
  words_.assign(words_for(header.rows, header.nvars), 0);
}

std::size_t Frame::add_row() {
  const std::size_t row = rows();
  resize_rows(row + 1);
  return row;
}

void Frame::pop_row() {
  // Tested first because rows() - 1 would wrap around at 0.
  if (rows() == 0) throw std::out_of_range("pop_row on a frame without rows");
  resize_rows(rows() - 1);
}

void Frame::resize_rows(std::size_t rows) {
  // The header keeps the row count in 16 bits; this bound makes the narrowing below lossless.
  if (rows > 0xFFFF) throw std::length_error("a frame holds at most 65535 rows");
  if (header_.nvars == 0 && rows != 0) throw std::logic_error("a frame with nvars 0 cannot hold rows");
  // Kept rows stay in place and new ones are zero. The vector may move when it grows, so pointers
  // obtained from plane() before add_row or resize_rows must not be used afterwards. The header is
  // updated last, so a failed allocation leaves the old count with the old words.
  words_.resize(words_for(rows, header_.nvars), 0);
  header_.rows = static_cast<std::uint16_t>(rows);
}

const std::uint16_t* Frame::plane(std::size_t row, int plane) const {
  if (plane < kPlaneA || plane > kPlaneC) throw std::out_of_range("no plane " + std::to_string(plane));
  if (row >= rows())
    throw std::out_of_range("row " + std::to_string(row) + " of a frame of " + std::to_string(rows()) +
                            " rows");
  const std::size_t w = width();
  // Guards the pointer arithmetic below against a header or word vector changed through the
  // non-const accessors.
  if (words_.size() != words_for(rows(), header_.nvars))
    throw std::logic_error("frame holds " + std::to_string(words_.size()) + " words, its header asks for " +
                           std::to_string(words_for(rows(), header_.nvars)));
  // Rows lie one after another, each as planes A, B, C. With 20 variables (W = 3), plane C of row
  // 2 starts at word (2 * 3 + 2) * 3 = 24.
  return words_.data() + (row * 3 + static_cast<std::size_t>(plane)) * w;
}

std::uint16_t* Frame::plane(std::size_t row, int plane) {
  // Both overloads share one set of checks; the cast is allowed because this object is not const
  // here.
  return const_cast<std::uint16_t*>(std::as_const(*this).plane(row, plane));
}

bool Frame::test(std::size_t row, int plane, std::size_t variable) const {
  if (variable >= header_.nvars)
    throw std::out_of_range("variable " + std::to_string(variable) + " of a frame of " +
                            std::to_string(header_.nvars) + " variables");
  // Skips word 0 of the plane: variable 18 is bit 2 of word 2. The range test above is still
  // needed, since with 20 variables the last word has unused bits that variable 25 would reach.
  return (this->plane(row, plane)[1 + variable / 16] >> (variable % 16)) & 1;
}

// Changes one plane only. A true literal needs its bit in both B and C, a complemented one in B
// alone, so callers make the calls that the literal needs.
void Frame::set(std::size_t row, int plane, std::size_t variable, bool on) {
  if (variable >= header_.nvars)
    throw std::out_of_range("variable " + std::to_string(variable) + " of a frame of " +
                            std::to_string(header_.nvars) + " variables");
  std::uint16_t& word = this->plane(row, plane)[1 + variable / 16];
  const auto bit = static_cast<std::uint16_t>(1u << (variable % 16));
  word = static_cast<std::uint16_t>(on ? word | bit : word & ~bit);
}

std::string encode_frame(const Frame& frame) {
  check_frame_words(frame);
  std::string out = encode_frame_header(frame.header());
  append_u16_words(out, frame.words());
  return out;
}

void put_frame(ByteSink& sink, const Frame& frame) {
  check_frame_words(frame);
  sink.put(encode_frame_header(frame.header()));
  // The rows go as they are held when the machine's words are the file's (little-endian),
  // else through the encoder.
  if constexpr (std::endian::native == std::endian::little) {
    // The view points into the frame's own storage and is good only while the frame is unchanged;
    // a sink that needs the bytes after put returns has to copy them. A frame without rows puts an
    // empty piece.
    sink.put(std::string_view(reinterpret_cast<const char*>(frame.words().data()), 2 * frame.words().size()));
  } else {
    std::string rows;
    append_u16_words(rows, frame.words());
    sink.put(rows);
  }
}

std::string encode_end_mark(std::uint8_t flags) {
  // Compares whole values, so 0x30 is refused as well, which read_frames would reject as a mark
  // with both flags.
  if (flags != kFrameEndOfFile && flags != kFrameEndOfGroup)
    throw std::invalid_argument("an end mark carries 0x10 or 0x20, not " + std::to_string(flags));
  // The other fields keep their defaults, so the mark is the flag byte followed by 11 zero bytes.
  FrameHeader h;
  h.flags = flags;
  return encode_frame_header(h);
}

// ---- the whole file ----------------------------------------------------------------------

std::string encode_frame_group_head(const FrameGroup& group) {
  return codec::encode_group_head(group.header, group.symbols.size(), group.texts,
                                  "group \"" + group.header.name + "\"");
}

std::string write_frame_file(const FrameFile& file) {
  if (file.groups.empty())
    throw IntermediateFileError(IfileErrorKind::Empty, "a product-term file needs at least one group");
  // The size is known: one allocation instead of a string doubling through the frames.
  std::size_t size = 0;
  for (const FrameGroup& group : file.groups) {
    // The kFrameHeaderSize in this sum is the group's end mark. A group of 4 symbols, no texts and
    // one frame of 2 rows comes to 131 + 12 + 256 for this line, then 12 + 24 for the frame: 435
    // bytes.
    size += kIfileHeaderSize + kFrameHeaderSize + group.symbols.size() * kMappedSymbolSize;
    for (const std::string& text : group.texts) size += text.size() + 1;
    for (const Frame& f : group.frames) size += kFrameHeaderSize + 2 * f.words().size();
  }
  std::string out;
  out.reserve(size);
  StringSink sink(out);
  write_frame_file(file, sink);
  return out;
}

void write_frame_file(const FrameFile& file, ByteSink& sink) {
  if (file.groups.empty())
    throw IntermediateFileError(IfileErrorKind::Empty, "a product-term file needs at least one group");
  // A loop of its own, so that a bad frame in the last group is found before the first group's
  // bytes reach the sink.
  for (std::size_t i = 0; i < file.groups.size(); ++i) check_group(file.groups[i], i);
  for (std::size_t i = 0; i < file.groups.size(); ++i) {
    put_group(sink, file.groups[i]);
    // Three groups end in 0x20, 0x20 and 0x10.
    sink.put(encode_end_mark(i + 1 == file.groups.size() ? kFrameEndOfFile : kFrameEndOfGroup));
  }
}

void FrameFileWriter::begin_group(const FrameGroup& group) {
  // Encoded before the earlier group's mark is put: if this throws, neither the sink nor the
  // counters have changed.
  const std::string head = group_head_bytes(group);
  if (group.symbols.empty())
    throw IntermediateFileError(IfileErrorKind::SymbolCount,
                                "group " + std::to_string(groups_) + " has no symbols");
  // The mark is held back until now because only a further group shows that the previous one was
  // not the last; otherwise finish puts the end-of-file mark in its place.
  if (groups_ != 0) sink_.put(encode_end_mark(kFrameEndOfGroup));
  sink_.put(head);
  ++groups_;
  frames_ = 0;
  // Kept for frame(), which compares each nvars with it, so the group itself need not outlive this
  // call.
  nsym_ = group.symbols.size();
}

void FrameFileWriter::frame(const Frame& f) {
  if (groups_ == 0) throw IntermediateFileError(IfileErrorKind::Empty, "a frame before the first group");
  const std::size_t group = groups_ - 1;
  if (f.is_end_mark())
    throw IntermediateFileError(IfileErrorKind::BadField,
                                frame_name(group, frames_) + " carries the end-mark flags " +
                                    std::to_string(f.header().flags & (kFrameEndOfFile | kFrameEndOfGroup)));
  if (f.header().nvars != nsym_)
    throw IntermediateFileError(IfileErrorKind::SymbolCount,
                                frame_name(group, frames_) + " has nvars " + std::to_string(f.header().nvars) +
                                    " but the group has " + std::to_string(nsym_) + " symbols");
  put_frame(sink_, f);
  // The count serves the error texts only; it is not written to the file.
  ++frames_;
}

// To be called once, after the last frame. No destructor does it, and without this mark
// read_frame_file would go on looking for another frame header.
void FrameFileWriter::finish() {
  if (groups_ == 0)
    throw IntermediateFileError(IfileErrorKind::Empty, "a product-term file needs at least one group");
  sink_.put(encode_end_mark(kFrameEndOfFile));
}

FrameFile read_frame_file(std::string_view bytes, std::uint16_t magic) {
  Cursor in(bytes);
  FrameFile file;
  for (std::size_t index = 0;; ++index) {
    // Set before anything of the group is read, so that failures name the right group.
    in.set_group(index);
    FrameGroup group;
    const std::uint8_t mark = read_group(in, group, magic);
    file.groups.push_back(std::move(group));
    // The file stores no group count; this mark alone ends the loop, and at least one group is
    // read.
    if (mark == kFrameEndOfFile) break;
  }
  // Two files joined end to end are refused here, as the first end-of-file mark must be the last
  // thing in the input.
  if (in.remaining() != 0)
    in.fail(IfileErrorKind::TrailingBytes,
            std::to_string(in.remaining()) + " bytes after the end-of-file mark");
  return file;
}

}  // namespace drom::common
