/*
 * Decodes a compiled design from raw bytes into an AbsFile and gives checked access to its frame
 * words. One forward-moving Reader takes the header, the header text and the symbol table in that
 * order, because the header holds the lengths of the other two; whatever follows is kept undecoded
 * in frame_bytes. A bad file ends through the FatalSink, while a bad row or plane index in the
 * frame accessors throws. The result owns copies of its texts, so the input buffer can go once
 * reading returns.
 */
#include "simulator/core/abs_reader.hpp"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>

#include "compiler/common/byte_codec.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "simulator/core/input_file.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace {

namespace hf = common::ifile_header_field;
namespace mf = common::mapped_symbol_field;

// Symbol kinds that stand for a package pin and so need a pin number.
bool needs_pin_number(std::uint8_t kind) {
  return kind == common::kSymPin || kind == common::kSymPinExtension || kind == common::kSymNode ||
         kind == common::kSymNodeExtension;
}

// A symbol record; its texts may fill their fields without a NUL.
AbsSymbol decode_symbol(std::string_view record) {
  // The braces below fill AbsSymbol by position, name to cell_index, so the order of its fields
  // matters here; field_frame keeps its -1.
  const common::MappedSymbol m = common::decode_mapped_symbol(record, common::TextEnd::WholeField);
  AbsSymbol s{m.name, m.ext, m.pin, m.type, m.flags, m.pin_index, m.cell_index};
  s.frame_mark = common::ByteReader(record).u32(mf::kFrameMark);
  return s;
}

// A read position over the file's bytes; a take past the end is fatal 31.
class Reader {
 public:
  // Holds a view of the bytes and a reference to the path, so both must outlive the reader.
  Reader(std::string_view bytes, const std::string& path, FatalSink& messages)
      : bytes_(bytes), path_(path), messages_(messages) {}
  std::string_view take(std::size_t size) {
    // The size is compared with what is left rather than added to at_, so a large size cannot wrap
    // the sum; the lines below count on fatal not returning.
    if (size > bytes_.size() - at_) messages_.fatal(kUnexpectedEndOfFile, path_);
    std::string_view out = bytes_.substr(at_, size);
    at_ += size;
    return out;
  }
  std::string_view rest() const { return bytes_.substr(at_); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  const std::string& path_;
  FatalSink& messages_;
};

}  // namespace

std::span<const std::uint16_t> AbsFrame::plane(std::size_t row, int plane) const {
  if (plane < 0 || plane > 2) throw std::out_of_range("frame plane " + std::to_string(plane));
  // With a width of 3 a row has 9 words, and plane 1 is words 3 to 5.
  return this->row(row).subspan(static_cast<std::size_t>(plane) * width(), width());
}

std::span<const std::uint16_t> AbsFrame::row(std::size_t row) const {
  // The row count comes from the frame header, so the words really held are tested as well.
  if (row >= rows() || (row + 1) * row_words() > words.size())
    throw std::out_of_range("row " + std::to_string(row) + " of a frame of " + std::to_string(rows()) +
                            " rows");
  return std::span<const std::uint16_t>(words).subspan(row * row_words(), row_words());
}

// The pointer goes into `frames` and is lost when that vector grows.
const AbsFrame* FrameTable::in_slot(std::size_t slot) const {
  if (slot >= slots.size() || slots[slot].frame < 0) return nullptr;
  return &frames[static_cast<std::size_t>(slots[slot].frame)];
}

AbsFile read_abs_bytes(std::string_view bytes, const std::string& path, FatalSink& messages,
                       std::vector<int>* unnumbered) {
  AbsFile file;
  file.path = path;
  Reader in(bytes, path, messages);

  const common::ByteReader head(in.take(common::kIfileHeaderSize));
  AbsHeader& h = file.header;
  h.magic = head.u16(hf::kMagic);
  // The magic is tested before the version, so a file of another kind is not reported as an old
  // one.
  if (h.magic != common::kAbsMagic) raise_fatal(messages, kInvalidFileFormat, path);
  h.version = head.u16(hf::kVersion);
  if (h.version != kAbsVersion) raise_fatal(messages, kOldAbsoluteFormat, path);
  h.nsym = head.u16(hf::kNsym);
  h.design_name = head.text(hf::kName, common::kIfileNameField);
  const auto device = head.bytes(hf::kDevice, common::kDirectoryEntrySize);
  std::copy(device.begin(), device.end(), h.device.bytes.begin());
  h.text_length = head.u16(hf::kTextlen);
  file.header_text = std::string(in.take(h.text_length));

  // Taking the whole table first means that a symbol count too large for the file ends the run
  // before memory is reserved for it.
  const std::string_view table = in.take(static_cast<std::size_t>(h.nsym) * kAbsSymbolSize);
  try {
    file.symbols.reserve(h.nsym);
    for (std::size_t i = 0; i < h.nsym; ++i)
      file.symbols.push_back(decode_symbol(table.substr(i * kAbsSymbolSize, kAbsSymbolSize)));
  } catch (const std::bad_alloc&) {
    raise_fatal(messages, kOutOfMemory, "symbol table");
  }
  if (unnumbered != nullptr) unnumbered->clear();
  for (std::size_t i = 0; i < file.symbols.size(); ++i) {
    const AbsSymbol& s = file.symbols[i];
    // Pin 0 stands for no number; without a list to collect into, the first such symbol ends the
    // run.
    if (s.pin != 0 || !needs_pin_number(s.kind())) continue;
    if (unnumbered == nullptr) raise_fatal(messages, kPinNumberUndefined, s.name);
    unnumbered->push_back(static_cast<int>(i));
  }
  file.frame_bytes = std::string(in.rest());
  return file;
}

AbsFile read_abs_file(const std::string& path, FatalSink& messages, std::vector<int>* unnumbered) {
  const std::optional<std::string> bytes = read_input_file(path);
  if (!bytes) raise_fatal(messages, kCouldNotOpen, path);
  return read_abs_bytes(*bytes, path, messages, unnumbered);
}

int next_set_bit(std::size_t start, std::size_t count, std::span<const std::uint16_t> bits) {
  // Word 0 carries no symbols, so 3 words hold bits 0 to 31.
  const std::size_t held = bits.empty() ? 0 : (bits.size() - 1) * 16;
  count = std::min(count, held);
  for (std::size_t s = start; s < count; ++s) {
    const std::uint16_t word = bits[s / 16 + 1];
    if (word == 0) {
      // From s = 20 this gives 31, and the loop's increment then moves to 32, the first bit of the
      // next word.
      s |= 15;  // skip the rest of an empty word
      continue;
    }
    if ((word >> (s % 16)) & 1) return static_cast<int>(s);
  }
  return -1;
}

}  // namespace drom::sim
