/*
 * Reads a design file one group at a time, from memory or an open file, and keeps the words of its
 * frames in a sparse form until a caller expands them. read_group takes header, symbols and frames
 * in file order, because the header gives the sizes and each frame is checked against its symbol
 * count. Bytes are consumed through take, which moves the offset that the size checks measure
 * from; a view it hands out must be used before the next take. A failure is recorded by fail, ends
 * the reader and comes back as a failed status, which report_dc_failure turns into messages.
 */
#include "compiler/phases/output/design_data.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "compiler/common/byte_codec.hpp"
#include "compiler/common/message_reporter.hpp"
#include "compiler/common/run_stop.hpp"

namespace drom::output {
namespace {

// What the reader of a DC file asks of the file at a time.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// A fixed set, so unlike std::isspace the result does not depend on the locale.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Missing texts stay empty, texts past the array are ignored, and a last text without its NUL runs
// to the end of the block. Two NULs in a row make an empty text, so later ones keep their index.
std::array<std::string, kHeaderTextCount> split_header_texts(std::string_view block) {
  std::array<std::string, kHeaderTextCount> texts;
  std::size_t at = 0;
  for (std::size_t i = 0; i < kHeaderTextCount && at < block.size(); ++i) {
    const std::size_t end = block.find('\0', at);
    const std::size_t stop = end == std::string_view::npos ? block.size() : end;
    texts[i] = std::string(block.substr(at, stop - at));
    at = stop + 1;
  }
  return texts;
}

// "ADDER rev 2" becomes "ADDER"; a name that starts with a blank becomes empty.
std::string cut_design_name(std::string_view name) {
  std::size_t end = 0;
  while (end < name.size() && !is_blank(name[end])) ++end;
  return std::string(name.substr(0, end));
}

int frame_first_var(const common::Frame& frame) {
  if (frame.rows() == 0 || frame.width() == 0) return -1;
  const std::uint16_t* plane = frame.plane(0, common::kPlaneA);
  for (std::size_t word = 1; word < frame.width(); ++word) {
    if (plane[word] == 0) continue;
    // Variables start in word 1, so word 2 with value 0x0008 gives 16 + 3 = 19. A bit past nvars,
    // in the padding of the last word, counts as no variable.
    const std::size_t v = (word - 1) * 16 + static_cast<std::size_t>(std::countr_zero(plane[word]));
    return v < frame.header().nvars ? static_cast<int>(v) : -1;
  }
  return -1;
}

int frame_first_var(const FrameRecord& record) {
  if (record.expanded()) return frame_first_var(record.frame);
  const common::Frame& frame = record.frame;
  if (frame.rows() == 0 || frame.width() == 0) return -1;
  int first = -1;
  record.for_each_word(0, common::kPlaneA, [&](std::size_t word, std::uint16_t bits) {
    if (first == -1) {
      const std::size_t v = (word - 1) * 16 + static_cast<std::size_t>(std::countr_zero(bits));
      // -2 marks a first bit past nvars: it differs from -1, so later words can not replace it,
      // and both come back as -1, as in the dense overload.
      first = v < frame.header().nvars ? static_cast<int>(v) : -2;
    }
  });
  return first < 0 ? -1 : first;
}

// Needs the frame header set and bytes holding rows * row_words() words. Row r owns the entries
// from row_start[r] up to row_start[r + 1]; word_at holds positions counted through all three
// planes of the row, in rising order, which the search in word() relies on.
void FrameRecord::take_rows(std::string_view bytes) {
  const std::size_t per_row = row_words();
  const std::size_t rows = frame.rows();
  row_start.assign(1, 0);
  row_start.reserve(rows + 1);
  word_at.clear();
  word_value.clear();
  frame.words().clear();
  const char* p = bytes.data();
  for (std::size_t r = 0; r < rows; ++r, p += 2 * per_row) {
    std::size_t i = 0;
    while (i < per_row) {
      // Most words are zero: four of them are passed over with one test.
      if (i + 4 <= per_row) {
        std::uint64_t quad;
        // Copied because the bytes need not be aligned for a 64-bit read; a test for zero does not
        // depend on byte order.
        std::memcpy(&quad, p + 2 * i, sizeof quad);
        if (quad == 0) {
          i += 4;
          continue;
        }
      }
      // Low byte first, and through unsigned char so that a byte of 0x80 or more is not
      // sign-extended: bytes 34 12 in hex give 0x1234.
      const auto value = static_cast<std::uint16_t>(static_cast<unsigned char>(p[2 * i]) |
                                                    static_cast<unsigned char>(p[2 * i + 1]) << 8);
      if (value != 0) {
        word_at.push_back(static_cast<std::uint16_t>(i));
        word_value.push_back(value);
      }
      ++i;
    }
    row_start.push_back(static_cast<std::uint32_t>(word_at.size()));
  }
}

void FrameRecord::expand() {
  if (expanded()) return;
  std::vector<std::uint16_t>& words = frame.words();
  words.assign(total_words(), 0);
  const std::size_t per_row = row_words();
  for (std::size_t r = 0; r < frame.rows(); ++r)
    for (std::size_t k = row_start.at(r); k < row_start.at(r + 1); ++k)
      words[r * per_row + word_at[k]] = word_value[k];
  row_start = {};
  word_at = {};
  word_value = {};
}

std::uint16_t FrameRecord::word(std::size_t row, int plane, std::size_t word) const {
  if (expanded()) return frame.plane(row, plane)[word];
  const std::size_t w = frame.width();
  // Without this test a wrong plane or word could read as an absent word, and so as 0, or hit a
  // word of another plane.
  if (row >= frame.rows() || plane < 0 || plane > 2 || word >= w) throw std::out_of_range("frame word");
  // With width 5, word 3 of plane 2 is position 13 of the row; a position that is not listed is a
  // zero word.
  const std::size_t at = static_cast<std::size_t>(plane) * w + word;
  const auto begin = word_at.begin() + row_start.at(row);
  const auto end = word_at.begin() + row_start.at(row + 1);
  const auto found = std::lower_bound(begin, end, at);
  return found != end && *found == at ? word_value[static_cast<std::size_t>(found - word_at.begin())] : 0;
}

void expand_frames(std::vector<FrameRecord>& frames) {
  for (FrameRecord& record : frames) record.expand();
}

void report_dc_failure(const DcFailure& failure, common::MessageReporter& reporter) {
  switch (failure.kind) {
    case DcFailureKind::None:
      return;
    case DcFailureKind::InvalidFile:
      reporter.error(failure.code, failure.item);
      // No break follows: the cases count on fatal not returning, as control would otherwise fall
      // into the next one and report again.
      reporter.fatal(-1);
    case DcFailureKind::ReadError:
    case DcFailureKind::OutOfMemory:
      reporter.fatal(failure.code, failure.item);
  }
}

DcReader::DcReader(std::string_view bytes, std::string file_name)
    : bytes_(bytes), size_(bytes.size()), file_name_(std::move(file_name)) {}

// size is the caller's word for how many bytes follow from the file's current position: the reader
// does not seek, and take reports a file that ends sooner.
DcReader::DcReader(std::FILE* file, std::size_t size, std::string file_name)
    : file_(file), size_(size), file_name_(std::move(file_name)) {}

// Returns false so that a caller can record the failure and leave in one statement. Setting done_
// makes later read_group calls fail at once and keep this failure.
bool DcReader::fail(DcFailureKind kind, std::string detail, std::size_t at) {
  DcFailure f;
  f.kind = kind;
  f.detail = std::move(detail);
  f.offset = at;
  switch (kind) {
    case DcFailureKind::ReadError:
      f.code = kDiskReadError;
      f.fatal = true;
      f.item = file_name_;
      break;
    case DcFailureKind::InvalidFile:
      f.code = kInvalidFile;
      f.item = "intermediate file";
      break;
    case DcFailureKind::OutOfMemory:
      f.code = kOutOfMemory;
      f.fatal = true;
      break;
    case DcFailureKind::None:
      break;
  }
  failure_ = std::move(f);
  done_ = true;
  return false;
}

bool DcReader::take(std::size_t size, std::string_view& out, const char* what) {
  // Compared with what is left, since offset_ + size could overflow; this test before each advance
  // keeps offset_ from passing size_.
  if (size > size_ - offset_)
    return fail(DcFailureKind::ReadError,
                std::string(what) + ": " + std::to_string(size) + " bytes needed, " +
                    std::to_string(size_ - offset_) + " left",
                offset_);
  if (file_ == nullptr) {
    out = bytes_.substr(offset_, size);
  } else {
    // The file is read ahead in blocks of at least kReadBlock bytes (never past the size
    // it was said to hold): a frame of a large design is tens of kilobytes and a symbol
    // record 64 bytes, and one read for each would cost a system call apiece.
    std::size_t held = buffer_.size() - buffered_at_;
    if (held < size) {
      buffer_.erase(0, buffered_at_);
      buffered_at_ = 0;
      // Held bytes are already read from the file but not yet counted in offset_, so both come off
      // the limit. With 100 held and 300 asked for, 1 MiB is requested if that much is left; the
      // limit can not fall below the 200 missing, because size was checked above.
      const std::size_t want = std::min(std::max(size - held, kReadBlock), size_ - offset_ - held);
      buffer_.resize(held + want);
      const std::size_t got = std::fread(buffer_.data() + held, 1, want, file_);
      buffer_.resize(held + got);
      held += got;
      if (held < size)
        return fail(DcFailureKind::ReadError,
                    std::string(what) + ": the file ends or fails before its " + std::to_string(size) + " bytes",
                    offset_);
    }
    out = std::string_view(buffer_).substr(buffered_at_, size);
    buffered_at_ += size;
  }
  offset_ += size;
  return true;
}

DcStatus DcReader::read_group(DesignGroup& group) {
  if (done_) {
    // done_ without a failure means the end-of-file mark was read; an earlier failure is kept as
    // it is.
    if (failure_.kind == DcFailureKind::None)
      fail(DcFailureKind::ReadError, "a group was asked for after the end-of-file mark", offset_);
    return DcStatus::Failed;
  }
  group = DesignGroup();
  try {
    if (!read_head(group) || !read_symbols(group)) return DcStatus::Failed;
    return read_frames(group);
  } catch (const std::bad_alloc&) {
    // The sizes were checked against the bytes at hand, so this is a real shortage.
    fail(DcFailureKind::OutOfMemory, "allocation failed", offset_);
    // Set after fail, which replaces the whole record. Fewer symbols than the header announces
    // means memory ran out before the symbol table was complete.
    failure_.item = group.symbols.size() < group.header.nsym ? "symbol table" : "frame allocation";
    return DcStatus::Failed;
  }
}

bool DcReader::read_head(DesignGroup& group) {
  const std::size_t at = offset_;
  std::string_view raw;
  if (!take(common::kIfileHeaderSize, raw, "the group header")) return false;
  const std::uint16_t magic = common::ByteReader(raw).u16(common::ifile_header_field::kMagic);
  if (magic != common::kDmMagic)
    return fail(DcFailureKind::InvalidFile,
                "magic " + std::to_string(magic) + ", expected " + std::to_string(common::kDmMagic), at);
  try {
    group.header = common::decode_ifile_header(raw);
  } catch (const common::IntermediateFileError& e) {
    return fail(DcFailureKind::InvalidFile, e.what(), at);
  }
  if (group.header.text.size() > kMaxFormatText)
    return fail(DcFailureKind::InvalidFile,
                "format text of " + std::to_string(group.header.text.size()) + " characters, at most " +
                    std::to_string(kMaxFormatText),
                at + common::ifile_header_field::kText);
  group.format = group.header.text;
  group.design_name = cut_design_name(group.header.name);
  group.device_name = group.header.device.name();

  // A group without header texts reads every header item as empty.
  if (group.header.textlen != 0) {
    std::string_view block;
    if (!take(group.header.textlen, block, "the header-text block")) return false;
    group.texts = split_header_texts(block);
  }
  return true;
}

bool DcReader::read_symbols(DesignGroup& group) {
  const std::uint16_t nsym = group.header.nsym;
  // Checked for the whole table before memory is reserved, so a count the file can not hold fails
  // at once.
  if (static_cast<std::size_t>(nsym) * common::kMappedSymbolSize > size_ - offset_)
    return fail(DcFailureKind::ReadError,
                "nsym " + std::to_string(nsym) + " needs " +
                    std::to_string(nsym * common::kMappedSymbolSize) + " bytes of symbol records, " +
                    std::to_string(size_ - offset_) + " left",
                offset_);
  group.symbols.reserve(nsym);
  for (std::size_t i = 0; i < nsym; ++i) {
    const std::size_t at = offset_;
    std::string_view rec;
    if (!take(common::kMappedSymbolSize, rec, "a symbol record")) return false;
    try {
      group.symbols.emplace_back(common::decode_mapped_symbol(rec));
    } catch (const common::IntermediateFileError& e) {
      return fail(DcFailureKind::InvalidFile, "symbol " + std::to_string(i) + ": " + e.what(), at);
    }
    // The cell-polarity mark flips the left-hand polarity, once per read.
    DesignSymbol& s = group.symbols.back();
    if (s.demorg != 0) s.flags = static_cast<std::uint8_t>(s.flags ^ common::kSymLpol);
  }
  return true;
}

DcStatus DcReader::read_frames(DesignGroup& group) {
  const std::uint16_t nsym = group.header.nsym;
  for (;;) {
    common::stop_if_requested();
    const std::size_t at = offset_;
    std::string_view raw;
    if (!take(common::kFrameHeaderSize, raw, "a frame header")) return DcStatus::Failed;
    const common::FrameHeader h = common::decode_frame_header(raw);
    // The marks are bare headers without rows, so they are tested before nvars is. A header with
    // both marks ends the group, not the file.
    if (h.flags & common::kFrameEndOfGroup) return DcStatus::MoreGroups;
    if (h.flags & common::kFrameEndOfFile) {
      done_ = true;
      return DcStatus::LastGroup;
    }
    // Every writer indexes the planes by the symbol table, so a frame's width must be the
    // group's: a frame of another width would send them past its rows.
    if (h.nvars != nsym || (h.nvars == 0 && h.rows != 0)) {
      fail(DcFailureKind::InvalidFile,
           "frame " + std::to_string(group.frames.size()) + " has nvars " + std::to_string(h.nvars) +
               ", the group's nsym is " + std::to_string(nsym),
           at);
      return DcStatus::Failed;
    }
    // Three planes per row: 10 rows of width 5 make 150 words, or 300 bytes.
    const std::size_t words = h.nvars == 0 ? 0 : std::size_t{h.rows} * 3 * common::frame_words(h.nvars);
    if (words * 2 > size_ - offset_) {
      fail(DcFailureKind::ReadError,
           "frame " + std::to_string(group.frames.size()) + " has " + std::to_string(h.rows) + " rows (" +
               std::to_string(words * 2) + " bytes), " + std::to_string(size_ - offset_) + " left",
           offset_);
      return DcStatus::Failed;
    }
    FrameRecord record;
    // take_rows gets the row count and width from this header, so it goes in first.
    record.frame.header() = h;
    std::string_view rows;
    // Checked against the size above; a file can still come short of it.
    if (!take(words * 2, rows, "the rows of a frame")) return DcStatus::Failed;
    // Held in the short form: the dense words of a large group would be the square of its
    // symbol count.
    record.take_rows(rows);
    group.frames.push_back(std::move(record));
  }
}

}  // namespace drom::output
