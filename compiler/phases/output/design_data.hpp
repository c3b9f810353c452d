#pragma once
// The output phase's picture of one design group of the DC file (the minimizer's
// hand-over file, product-term form): the header, the eight header texts, the format
// text, the design name, the 64-byte symbol records and the product-term frames.
//
// DcReader walks the DC file's bytes one group at a time, the way the phase handles the
// groups: a later group's damage is found only after the earlier groups were read. It
// trusts nothing: every length and count is checked against the bytes that remain, so a
// damaged file gives a DcFailure, never a read out of range. Bytes after the end-of-file
// mark are not looked at (the phase stops reading there). A frame's rows are held in the
// short form of FrameRecord, never as the file's dense words.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "compiler/phases/output/output_messages.hpp"

namespace drom::common {
class MessageReporter;
}

namespace drom::output {

// The eight NUL-ended texts of the header-text block, in block order.
enum class HeaderText : int { Name, Partno, Revision, Date, Designer, Company, Assembly, Location };
inline constexpr std::size_t kHeaderTextCount = 8;

// The longest format text the phase takes (the parser cuts FORMAT values to it).
inline constexpr std::size_t kMaxFormatText = 15;

// A symbol record and, in memory only, the index of its first frame (-1: none). The
// driver attaches the frames; the reader leaves every first_frame at -1.
struct DesignSymbol : common::MappedSymbol {
  int first_frame = -1;

  DesignSymbol() = default;
  explicit DesignSymbol(const common::MappedSymbol& symbol) : common::MappedSymbol(symbol) {}
};

// A frame as read, with the two links the pin index sets later: the index of its output
// symbol and the next frame of the same OR-array group (-1: none).
//
// The reader keeps a frame's rows in a short form: the words that are not zero, row by
// row, with their place in the row's 3W words. Every row holds a bit per symbol in each
// plane, so a group of n outputs over n symbols would take n^2 words in the dense form,
// while the short form grows with the literals. `frame` always holds the header; its
// words are filled only by expand() (the dense form the fuse-map, documentation, PLA and
// term-merging steps index into). A frame built by hand with its words is expanded.
struct FrameRecord {
  common::Frame frame;
  int output_symbol = -1;
  int next_frame = -1;
  // The short form while not expanded: for row r, the entries row_start[r] up to
  // row_start[r + 1] of word_at (place in the row, ascending) and word_value (not 0).
  std::vector<std::uint32_t> row_start;
  std::vector<std::uint16_t> word_at;
  std::vector<std::uint16_t> word_value;

  // W, 3W and rows x 3W: the words per plane, per row and in all.
  std::size_t plane_words() const { return frame.width(); }
  std::size_t row_words() const { return 3 * frame.width(); }
  std::size_t total_words() const { return frame.rows() * row_words(); }
  // Header plus rows, in bytes.
  std::size_t byte_size() const { return common::kFrameHeaderSize + 2 * total_words(); }

  // Whether the frame's words hold its rows (always so for a frame without rows).
  bool expanded() const { return frame.words().size() == total_words(); }
  // Fills the frame's words from the short form and drops the short form.
  void expand();
  // Takes `rows` of the file's little-endian row words in the short form.
  void take_rows(std::string_view bytes);

  // Word `word` of `plane` in `row` (0 where the short form holds none).
  std::uint16_t word(std::size_t row, int plane, std::size_t word) const;
  std::uint16_t flags(std::size_t row) const { return word(row, common::kPlaneB, 0); }
  // Calls fn(word, value) for each word of `plane` in `row` from word 1 on that is not 0,
  // in ascending order.
  template <class Fn>
  void for_each_word(std::size_t row, int plane, Fn&& fn) const {
    const std::size_t w = frame.width();
    if (expanded()) {
      const std::uint16_t* words = frame.plane(row, plane);
      for (std::size_t i = 1; i < w; ++i)
        if (words[i] != 0) fn(i, words[i]);
      return;
    }
    const std::size_t first = static_cast<std::size_t>(plane) * w;
    for (std::size_t k = row_start.at(row); k < row_start.at(row + 1); ++k) {
      const std::size_t at = word_at[k];
      if (at <= first) continue;
      if (at >= first + w) break;
      fn(at - first, word_value[k]);
    }
  }
};

// Expands every frame of `frames` that is not expanded yet.
void expand_frames(std::vector<FrameRecord>& frames);

struct DesignGroup {
  common::IfileHeader header;                       // magic, nsym, format text, name field, dl_entry, textlen
  std::array<std::string, kHeaderTextCount> texts;  // missing texts are empty
  std::string format;                               // header.text
  std::string design_name;                          // the name field cut at its first white-space character
  std::string device_name;                          // the name of the header's dl_entry
  std::vector<DesignSymbol> symbols;
  std::vector<FrameRecord> frames;  // in file order

  const std::string& text(HeaderText which) const { return texts[static_cast<std::size_t>(which)]; }
  const common::DirectoryEntry& device_entry() const { return header.device; }
};

enum class DcFailureKind {
  None,
  ReadError,    // the bytes end inside a header, text block, symbol record or frame
  InvalidFile,  // wrong magic, a text field without its NUL, a format text too long,
                // a frame whose nvars is not the group's nsym
  OutOfMemory,  // a symbol table or frame buffer could not be allocated
};

struct DcFailure {
  DcFailureKind kind = DcFailureKind::None;
  int code = 0;            // kInvalidFile, kOutOfMemory or kDiskReadError (output_messages.hpp)
  bool fatal = false;      // InvalidFile is an error followed by a fatal end without message
  std::string item;        // the message item
  std::string detail;      // where and what, for logs and tests
  std::size_t offset = 0;  // byte offset of the damaged item
};

// Outcome of reading one group.
enum class DcStatus {
  MoreGroups,  // the group ended with an end-of-group mark: another group follows
  LastGroup,   // the group ended with the end-of-file mark
  Failed,      // see failure()
};

class DcReader {
 public:
  // `file_name` is the item of the read-error message. The bytes must outlive the reader.
  DcReader(std::string_view bytes, std::string file_name);
  // Reads `size` bytes from `file` as the groups ask for them, so that the file of a large
  // design is never held whole beside its frames; a read that comes short is a read error.
  // The file must stay open while the reader reads.
  DcReader(std::FILE* file, std::size_t size, std::string file_name);

  // Reads the next group into `group` (replacing what it held). After LastGroup or
  // Failed, further calls give Failed with the same failure (or a read error past the end).
  DcStatus read_group(DesignGroup& group);
  const DcFailure& failure() const { return failure_; }
  std::size_t offset() const { return offset_; }
  bool at_end() const { return done_; }

 private:
  bool take(std::size_t size, std::string_view& out, const char* what);
  bool fail(DcFailureKind kind, std::string detail, std::size_t at);
  bool read_head(DesignGroup& group);
  bool read_symbols(DesignGroup& group);
  DcStatus read_frames(DesignGroup& group);

  std::string_view bytes_;
  std::FILE* file_ = nullptr;
  // Bytes read ahead from file_ in large blocks; the items are views into it from
  // buffered_at_ on (an item is decoded before the next is taken, which may move them).
  std::string buffer_;
  std::size_t buffered_at_ = 0;
  std::size_t size_ = 0;
  std::string file_name_;
  std::size_t offset_ = 0;
  bool done_ = false;
  DcFailure failure_;
};

// Splits a header-text block into the eight texts: a missing text is empty, texts past
// the eighth are ignored, and a last text without its NUL ends at the block's end.
std::array<std::string, kHeaderTextCount> split_header_texts(std::string_view block);

// The design name: the name field up to its first white-space character.
std::string cut_design_name(std::string_view name);

// The output symbol of a frame: the first variable set in plane A of its first row, or
// -1 when the frame has no rows or no bit set there.
int frame_first_var(const common::Frame& frame);
int frame_first_var(const FrameRecord& record);

// Reports a failure with the phase's reporter: a read error and an out-of-memory are
// fatal with their item; an invalid file is error 2 and then a fatal end without message.
// Does nothing for DcFailureKind::None.
void report_dc_failure(const DcFailure& failure, common::MessageReporter& reporter);

}  // namespace drom::output
