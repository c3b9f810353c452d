// The frames of the absolute file: read up to the first end mark, slotted by the device's
// frame slot count, field frames attached to their field symbols.
#include <new>

#include "compiler/common/byte_codec.hpp"
#include "simulator/core/abs_reader.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim {
namespace {

// Reads one frame at `at`; false at an end mark. A frame cut short is fatal 31; a frame
// whose rows do not have the symbol table's row size is internal error 1020, so that
// every bit of a row names a symbol slot the engine's bit sets hold.
bool read_frame(std::string_view bytes, std::size_t& at, const AbsFile& file, AbsFrame& frame,
                FatalSink& messages, std::string_view row_size_text) {
  if (common::kFrameHeaderSize > bytes.size() - at) raise_fatal(messages, kUnexpectedEndOfFile, file.path);
  frame.header = common::decode_frame_header(bytes.substr(at, common::kFrameHeaderSize));
  at += common::kFrameHeaderSize;
  if ((frame.header.flags & (common::kFrameEndOfFile | common::kFrameEndOfGroup)) != 0) return false;

  const std::size_t nsym = file.nsym();
  if (frame.header.nvars == 0 || nsym == 0 ||
      common::frame_words(frame.header.nvars) != common::frame_words(nsym))
    raise_fatal(messages, kInternalFrameRowSize, row_size_text);
  const std::size_t count = frame.rows() * frame.row_words();
  if (count > (bytes.size() - at) / 2) raise_fatal(messages, kUnexpectedEndOfFile, file.path);
  try {
    frame.words.resize(count);
  } catch (const std::bad_alloc&) {
    raise_fatal(messages, kOutOfMemory, "frame allocation");
  }
  common::ByteReader(bytes).u16_words(at, frame.words);
  at += 2 * count;
  return true;
}

}  // namespace

void load_frames(AbsFile& file, std::uint16_t slot_count, FatalSink& messages,
                 std::string_view row_size_text) {
  FrameTable& table = file.frames;
  table = FrameTable();
  table.slots.assign(slot_count, FrameSlot());
  table.plane_words = file.nsym() == 0 ? 0 : common::frame_words(file.nsym());
  for (AbsSymbol& s : file.symbols) s.field_frame = -1;

  const std::string_view bytes = file.frame_bytes;
  std::size_t at = 0;
  for (;;) {
    AbsFrame frame;
    if (!read_frame(bytes, at, file, frame, messages, row_size_text)) break;
    const int index = static_cast<int>(table.frames.size());
    if (frame.is_field()) {
      const int symbol = frame.rows() == 0 ? -1 : next_set_bit(0, file.nsym(), frame.plane(0, 0));
      if (symbol < 0) raise_fatal(messages, kInternalUnreferencedField, "unreferenced field");
      file.symbols[static_cast<std::size_t>(symbol)].field_frame = index;
    } else {
      if (frame.slot() >= table.slots.size()) raise_fatal(messages, kInternalFrameSlot);
      FrameSlot& slot = table.slots[frame.slot()];
      slot.frame = index;
      slot.rows = frame.rows();
      slot.first_row = table.row_total;
      table.row_total += frame.rows();
    }
    table.frames.push_back(std::move(frame));
  }
}

std::vector<FieldMember> field_members(const AbsFile& file, std::size_t symbol, FatalSink& messages) {
  if (symbol >= file.nsym() || file.symbols[symbol].field_frame < 0 ||
      static_cast<std::size_t>(file.symbols[symbol].field_frame) >= file.frames.frames.size())
    raise_fatal(messages, kInternalFieldWithoutFrame);
  const AbsFrame& frame = file.frames.frames[static_cast<std::size_t>(file.symbols[symbol].field_frame)];
  std::vector<FieldMember> members;
  for (std::size_t row = 0; row < frame.rows(); ++row) {
    const auto care = frame.plane(row, 1);
    const auto polarity = frame.plane(row, 2);
    for (int s = next_set_bit(0, file.nsym(), care); s >= 0;
         s = next_set_bit(static_cast<std::size_t>(s) + 1, file.nsym(), care)) {
      const bool pol = ((polarity[static_cast<std::size_t>(s) / 16 + 1] >> (s % 16)) & 1) != 0;
      members.push_back({s, pol});
    }
  }
  return members;
}

}  // namespace drom::sim
