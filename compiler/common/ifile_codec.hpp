#pragma once
// Internal to the common library: what the DB reader/writer (intermediate_file.cpp) and
// the product-term file reader/writer (frame_file.cpp) share on top of the byte codec
// (byte_codec.hpp): a checked read position that words its errors with the group and byte
// offset, and the opening of every group: the 131-byte header and the header-text block
// after it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/byte_codec.hpp"
#include "compiler/common/intermediate_file.hpp"

namespace drom::common::codec {

// A record decoder's guard: `bytes` must hold the `size` bytes of `what`.
void require_size(std::string_view bytes, std::size_t size, const char* what);

// ---- reading -----------------------------------------------------------------------------

// A read position in the file; every take checks the bytes that remain.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  std::size_t offset() const { return offset_; }
  std::size_t remaining() const { return bytes_.size() - offset_; }
  void set_group(std::size_t group) { group_ = group; }

  std::string_view take(std::size_t size, std::string_view what);

  [[noreturn]] void fail(IfileErrorKind kind, const std::string& text) const { fail_at(offset_, kind, text); }
  [[noreturn]] void fail_at(std::size_t at, IfileErrorKind kind, const std::string& text) const;

  // Runs `decode` and restates a field error with the position.
  template <typename F>
  auto decode_at(std::size_t start, F decode) const {
    try {
      return decode();
    } catch (const IntermediateFileError& e) {
      fail_at(start, e.kind(), e.what());
    }
  }

 private:
  std::string_view bytes_;
  std::size_t offset_ = 0;
  std::size_t group_ = 0;
};

// Sees a group's raw header bytes, which start at offset `at`, before they are decoded:
// the place to turn away a file of another kind.
using HeaderCheck = std::function<void(std::string_view raw, std::size_t at)>;

// Reads a group's 131-byte header and its header-text block, one entry of `texts` per
// NUL-ended text; the cursor is left at the symbol records.
IfileHeader read_group_head(Cursor& in, std::vector<std::string>& texts, const HeaderCheck& check);

// ---- writing -----------------------------------------------------------------------------

// The 131-byte header of a group of `nsym` symbol records followed by the header-text
// block of `texts`; nsym and textlen of `header` are set from them. `label` names the
// group in the messages ("group 2", "group \"name\"").
std::string encode_group_head(IfileHeader header, std::size_t nsym, const std::vector<std::string>& texts,
                              const std::string& label);

}  // namespace drom::common::codec
