#include "compiler/phases/output/absolute_file.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <exception>
#include <span>
#include <string_view>
#include <unordered_map>

#include "compiler/common/absolute_file_name.hpp"
#include "compiler/common/byte_codec.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/common/frame_file.hpp"
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {
namespace {

using common::FrameHeader;

constexpr std::uint8_t kArchVirtual = 9;
constexpr std::uint8_t kFitterInputsNumbered = 1;
constexpr std::size_t kAbsoluteBufferSize = std::size_t{1} << 20;

bool has_frame(const DesignSymbol& s, const DesignGroup& design) {
  return s.first_frame >= 0 && static_cast<std::size_t>(s.first_frame) < design.frames.size();
}

const FrameRecord& frame_of(const DesignSymbol& s, const DesignGroup& design) {
  return design.frames[static_cast<std::size_t>(s.first_frame)];
}

bool is_list_kind(std::uint8_t kind) { return kind == common::kSymField || kind == common::kSymGroup; }

bool empty_ext(std::string_view ext) { return ext.empty() || ext.front() == ' '; }

// The extensions whose cell a plain symbol of the same name stands for.
bool is_storage_ext(std::string_view ext) {
  static constexpr std::array<std::string_view, 9> kStorage = {"d", "l", "j", "k", "s", "r", "t", "dq", "lq"};
  std::string lower(ext);
  common::str_lower(lower);
  return std::find(kStorage.begin(), kStorage.end(), lower) != kStorage.end();
}

std::string header_bytes(const DesignGroup& design) {
  // The header-text block as the phase holds it: the eight texts, each NUL-ended.
  std::string block;
  if (design.header.textlen != 0) {
    for (const std::string& text : design.texts) {
      block += text;
      block += '\0';
    }
  }
  common::IfileHeader h;
  h.magic = common::kAbsMagic;
  h.version = kAbsoluteVersion;
  h.nsym = static_cast<std::uint16_t>(design.symbols.size());
  h.text.clear();  // the format text is not carried
  h.name = design.design_name;
  h.device = design.header.device;
  h.textlen = static_cast<std::uint16_t>(block.size());
  return common::encode_ifile_header(h) + block;
}

std::string symbol_bytes(const common::MappedSymbol& symbol, bool framed) {
  std::string out = common::encode_mapped_symbol(symbol);
  common::ByteWriter(out).put_u32(kAbsFrameMark, framed ? 1u : 0u);
  return out;
}

void put_words(common::ByteSink& out, const std::uint16_t* words, std::size_t count, std::string& encoded) {
  if constexpr (std::endian::native == std::endian::little) {
    out.put(std::string_view(reinterpret_cast<const char*>(words), 2 * count));
  } else {
    encoded.clear();
    common::append_u16_words(encoded, std::span<const std::uint16_t>(words, count));
    out.put(encoded);
  }
}

// A header followed by the given rows of one or more frames. A frame in the short form is
// written row by row through one row of words, cleared again after each row: the work
// grows with the bytes written and the literals, and no frame is held dense.
void put_frame_rows(common::ByteSink& out, FrameHeader header,
                    const std::vector<const FrameRecord*>& frames) {
  std::size_t rows = 0;
  for (const FrameRecord* f : frames) rows += f->frame.rows();
  header.rows = static_cast<std::uint16_t>(std::min<std::size_t>(rows, 0xFFFF));
  out.put(common::encode_frame_header(header));
  std::size_t left = header.rows * 3 * (header.nvars == 0 ? 0 : common::frame_words(header.nvars));
  std::string encoded;
  std::vector<std::uint16_t> row;
  for (const FrameRecord* f : frames) {
    const std::size_t take = std::min(left, f->total_words());
    left -= take;
    if (f->expanded()) {
      put_words(out, f->frame.words().data(), take, encoded);
      continue;
    }
    const std::size_t per_row = f->row_words();
    row.assign(per_row, 0);
    for (std::size_t r = 0, done = 0; done < take; ++r) {
      const std::size_t begin = f->row_start[r];
      const std::size_t end = f->row_start[r + 1];
      for (std::size_t k = begin; k < end; ++k) row[f->word_at[k]] = f->word_value[k];
      const std::size_t count = std::min(per_row, take - done);
      put_words(out, row.data(), count, encoded);
      for (std::size_t k = begin; k < end; ++k) row[f->word_at[k]] = 0;
      done += count;
    }
  }
}

// The absolute file takes the group's bytes as they are composed: the file grows with the
// square of the symbol count and is never gathered in memory.
class AbsoluteSink : public common::ByteSink {
 public:
  explicit AbsoluteSink(TemporaryOutput& out) : out_(out) {}
  void put(std::string_view bytes) override {
    if (!bytes.empty()) out_.append(bytes);
  }

 private:
  TemporaryOutput& out_;
};

// The header the writer composes for an output frame: the composed buffer starts cleared,
// so the word at 8 is 0.
FrameHeader composed_header(const FrameHeader& from) {
  FrameHeader h;
  h.flags = from.flags;
  h.polarity = from.polarity;
  h.ordinal = from.ordinal;
  h.nvars = from.nvars;
  h.ptmax = from.ptmax;
  return h;
}

}  // namespace

Kind9Numbers kind9_numbers(const DesignGroup& design, std::uint8_t fitter) {
  Kind9Numbers out;
  out.ordinals.assign(design.symbols.size(), 0);
  out.symbols.reserve(design.symbols.size());
  std::uint16_t k = 0;
  std::int16_t j = 0;
  for (std::size_t i = 0; i < design.symbols.size(); ++i) {
    const DesignSymbol& s = design.symbols[i];
    common::MappedSymbol m = s;
    if (has_frame(s, design)) {
      out.ordinals[i] = ++k;
      m.cell_index = static_cast<std::int16_t>(k);
      // Rows of the output's complement: the simulator reads the left-hand polarity as the
      // output's polarity here, so the flipped flag inverts the rows back.
      if ((frame_of(s, design).frame.header().polarity & common::kFrameComplement) != 0)
        m.flags = static_cast<std::uint8_t>(m.flags ^ common::kSymLpol);
    } else {
      m.cell_index = -1;
    }
    if (fitter == kFitterInputsNumbered) {
      m.pin_index = (s.flags & common::kSymRhsv) != 0 ? ++j : std::int16_t{-1};
    } else if (m.pin_index == 0) {
      m.pin_index = -1;
    }
    out.symbols.push_back(std::move(m));
  }
  // A plain symbol without a cell stands for the cell of its storage extension: the first
  // symbol of its name with such an extension decides. (Those symbols are never plain, so
  // their cells are final here.)
  std::unordered_map<std::string_view, std::int16_t> storage_cell;
  for (const common::MappedSymbol& other : out.symbols)
    if (is_storage_ext(other.ext)) storage_cell.emplace(other.name, other.cell_index);
  for (common::MappedSymbol& m : out.symbols) {
    if (!empty_ext(m.ext) || m.cell_index >= 0) continue;
    const auto found = storage_cell.find(m.name);
    if (found != storage_cell.end() && found->second >= 0) m.cell_index = found->second;
  }
  return out;
}

std::string absolute_group_bytes(const DesignGroup& design, const PinIndex& index,
                                 const AbsoluteLayout& layout) {
  std::string out;
  common::StringSink sink(out);
  put_absolute_group(sink, design, index, layout);
  return out;
}

void put_absolute_group(common::ByteSink& sink, const DesignGroup& design, const PinIndex& index,
                        const AbsoluteLayout& layout) {
  std::string head = header_bytes(design);
  head.reserve(head.size() + design.symbols.size() * common::kMappedSymbolSize);
  const bool kind9 = layout.arch_kind == kArchVirtual;
  Kind9Numbers numbers;
  if (kind9) numbers = kind9_numbers(design, layout.fitter);

  for (std::size_t i = 0; i < design.symbols.size(); ++i) {
    const DesignSymbol& s = design.symbols[i];
    const common::MappedSymbol& record =
        kind9 ? numbers.symbols[i] : static_cast<const common::MappedSymbol&>(s);
    head += symbol_bytes(record, has_frame(s, design));
  }
  sink.put(head);

  // Output frames.
  if (kind9) {
    for (std::size_t i = 0; i < design.symbols.size(); ++i) {
      const DesignSymbol& s = design.symbols[i];
      if (!has_frame(s, design) || s.name.starts_with(".") || is_list_kind(s.kind())) continue;
      const FrameRecord& f = frame_of(s, design);
      FrameHeader h = composed_header(f.frame.header());
      h.ordinal = numbers.ordinals[i];
      put_frame_rows(sink, h, {&f});
    }
  } else {
    for (const PinIndexEntry& entry : index.entries) {
      std::vector<const FrameRecord*> chain;
      // A chain never holds more frames than the group: a damaged link cannot loop.
      for (int at = entry.first_frame; at >= 0 && static_cast<std::size_t>(at) < design.frames.size() &&
                                       chain.size() < design.frames.size();
           at = design.frames[static_cast<std::size_t>(at)].next_frame) {
        chain.push_back(&design.frames[static_cast<std::size_t>(at)]);
      }
      if (!chain.empty()) put_frame_rows(sink, composed_header(chain.front()->frame.header()), chain);
    }
  }

  // Field and group frames, marked as lists.
  for (std::size_t i = 0; i < design.symbols.size(); ++i) {
    const DesignSymbol& s = design.symbols[i];
    if (!has_frame(s, design) || !is_list_kind(s.kind())) continue;
    const FrameRecord& f = frame_of(s, design);
    FrameHeader h = f.frame.header();
    h.flags = static_cast<std::uint8_t>(h.flags | common::kFrameList);
    if (kind9) h.ordinal = numbers.ordinals[i];
    put_frame_rows(sink, h, {&f});
  }

  sink.put(common::encode_end_mark(layout.last_group ? common::kFrameEndOfFile : common::kFrameEndOfGroup));
}

// ---- files ---------------------------------------------------------------------------------

AbsoluteState::AbsoluteState(const std::string& abs_path, const std::string& sim_path)
    : abs(abs_path), sim(sim_path), exceptions_at_start(std::uncaught_exceptions()) {}

AbsoluteState::~AbsoluteState() {
  abs.discard();
  sim.discard();
  if (std::uncaught_exceptions() > exceptions_at_start) std::remove(abs.path().c_str());
}

// ---- the driver's hooks ------------------------------------------------------------------

void abs_open(OutputRun& run, GroupContext&) {
  // Every group of the run goes into the one file opened for the first group.
  if (run.absolute) return;
  const std::string dir = common::dir_part(run.source);
  run.absolute = std::make_shared<AbsoluteState>(common::absolute_file_name(run.source),
                                                 common::make_out_name(dir, run.source, ".sim"));
  // From here on a fatal end removes the absolute file.
  if (!run.absolute->abs.open()) run.messages.fatal(kCouldNotOpen, run.absolute->abs.path());
  run.absolute->abs_buffer.resize(kAbsoluteBufferSize);
  std::setvbuf(run.absolute->abs.stream(), run.absolute->abs_buffer.data(), _IOFBF,
               run.absolute->abs_buffer.size());
  if (!run.absolute->sim.open()) run.messages.fatal(kCouldNotOpen, run.absolute->sim.path());
}

void abs_write_group(OutputRun& run, GroupContext& group) {
  if (!run.absolute) abs_open(run, group);
  group_fuse_map(run, group);
  AbsoluteLayout layout;
  layout.arch_kind = group.device->arch_kind();
  layout.fitter = group.device->info().u8(common::info_field::kFitter);
  layout.last_group = group.last_group;
  AbsoluteSink sink(run.absolute->abs);
  put_absolute_group(sink, group.design, group.index, layout);
  if (!run.absolute->abs.flush()) run.messages.fatal(kDiskWriteError, run.absolute->abs.path());
}

void abs_close(OutputRun& run) {
  if (!run.absolute) return;
  if (!run.absolute->abs.commit()) run.messages.fatal(kDiskWriteError, run.absolute->abs.path());
  if (!run.absolute->sim.commit()) run.messages.fatal(kDiskWriteError, run.absolute->sim.path());
}

}  // namespace drom::output
