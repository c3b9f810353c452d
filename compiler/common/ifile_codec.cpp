/*
 * Reads and writes the opening of a group, the header and its text block, on top of a position
 * that only moves forward over bytes it has checked. On reading, the header's textlen decides how
 * far the block runs; on writing, both counts are worked out from the data instead. Failures leave
 * as IntermediateFileError, and those raised through the cursor carry its group number and an
 * offset.
 */
#include "compiler/common/ifile_codec.hpp"

namespace drom::common::codec {

void require_size(std::string_view bytes, std::size_t size, const char* what) {
  if (bytes.size() < size)
    throw IntermediateFileError(IfileErrorKind::Truncated, std::string(what) + " needs " +
                                                               std::to_string(size) + " bytes, " +
                                                               std::to_string(bytes.size()) + " given");
}

std::string_view Cursor::take(std::size_t size, std::string_view what) {
  // Comparing with what is left, rather than adding size to the offset, cannot overflow however
  // large size is.
  if (size > remaining())
    fail(IfileErrorKind::Truncated, "file ends inside " + std::string(what) + " (" + std::to_string(size) +
                                        " bytes needed, " + std::to_string(remaining()) + " left)");
  std::string_view part = bytes_.substr(offset_, size);
  offset_ += size;
  return part;
}

void Cursor::fail_at(std::size_t at, IfileErrorKind kind, const std::string& text) const {
  throw IntermediateFileError(kind, "intermediate file, group " + std::to_string(group_) + ", offset " +
                                        std::to_string(at) + ": " + text);
}

IfileHeader read_group_head(Cursor& in, std::vector<std::string>& texts, const HeaderCheck& check) {
  const std::size_t header_at = in.offset();
  std::string_view raw = in.take(kIfileHeaderSize, "a group header");
  // The check runs before decoding, so a foreign file is turned away by the caller's rule and not
  // by a missing NUL in a text field.
  check(raw, header_at);
  const IfileHeader h = in.decode_at(header_at, [&] { return decode_ifile_header(raw); });

  if (h.textlen > in.remaining())
    in.fail(IfileErrorKind::HeaderText, "header-text length " + std::to_string(h.textlen) +
                                            " runs past the end (" + std::to_string(in.remaining()) +
                                            " bytes left)");
  std::string_view block = in.take(h.textlen, "the header-text block");
  // The loop below relies on this last NUL: without it find would return npos, npos + 1 wraps to
  // 0, and the block would stop shrinking.
  if (!block.empty() && block.back() != '\0')
    in.fail(IfileErrorKind::HeaderText, "header-text block does not end with a NUL");
  while (!block.empty()) {
    const std::size_t nul = block.find('\0');
    texts.emplace_back(block.substr(0, nul));
    block.remove_prefix(nul + 1);
  }
  return h;
}

std::string encode_group_head(IfileHeader header, std::size_t nsym, const std::vector<std::string>& texts,
                              const std::string& label) {
  if (nsym > 0xFFFF)
    throw IntermediateFileError(IfileErrorKind::SymbolCount, label + " has too many symbols for nsym");
  std::size_t textlen = 0;
  for (const std::string& t : texts) {
    if (t.find('\0') != std::string::npos)
      throw IntermediateFileError(IfileErrorKind::HeaderText,
                                  label + ": a header text contains a NUL character");
    textlen += t.size() + 1;
  }
  // The sum is kept in size_t so that this test sees the true length before the narrowing to 16
  // bits.
  if (textlen > 0xFFFF)
    throw IntermediateFileError(IfileErrorKind::HeaderText, label + ": header texts longer than 65535 bytes");
  header.nsym = static_cast<std::uint16_t>(nsym);
  header.textlen = static_cast<std::uint16_t>(textlen);
  std::string out = encode_ifile_header(header);
  for (const std::string& t : texts) {
    out += t;
    out += '\0';
  }
  return out;
}

}  // namespace drom::common::codec
