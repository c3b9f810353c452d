// The absolute file as the symbol-driven engine reads it: a symbol without a pin number
// does not end the run (its pins are numbered by the engine); it only rules out JEDEC
// test vectors.
#include <cstdio>
#include <memory>

#include "compiler/common/intermediate_file.hpp"
#include "simulator/core/sim_messages.hpp"
#include "simulator/core/v_model.hpp"

namespace drom::sim {
namespace {

constexpr std::size_t kTextLengthAt = common::ifile_header_field::kTextlen;
constexpr std::size_t kNsymAt = common::ifile_header_field::kNsym;
constexpr std::size_t kPinAt = 42;
constexpr std::size_t kTypeAt = 44;

bool pin_kind(std::uint8_t type) {
  const std::uint8_t k = type & 0x0F;
  return k == common::kSymPin || k == common::kSymPinExtension || k == common::kSymNode ||
         k == common::kSymNodeExtension;
}

}  // namespace

AbsFile v_read_abs_file(const std::string& path, FatalSink& messages, std::vector<int>& unnumbered) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "rb"));
  if (!f) raise_fatal(messages, kCouldNotOpen, path);
  std::string bytes;
  char chunk[32768];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, f.get());
    bytes.append(chunk, got);
    if (got < sizeof chunk) break;
  }
  // Symbols of the pin kinds without a pin number are read as numbered for the reader's
  // check and get their number 0 back afterwards.
  unnumbered.clear();
  if (bytes.size() >= common::kIfileHeaderSize) {
    const std::size_t text =
        static_cast<unsigned char>(bytes[kTextLengthAt]) |
        (static_cast<std::size_t>(static_cast<unsigned char>(bytes[kTextLengthAt + 1])) << 8);
    const std::size_t nsym = static_cast<unsigned char>(bytes[kNsymAt]) |
                             (static_cast<std::size_t>(static_cast<unsigned char>(bytes[kNsymAt + 1])) << 8);
    const std::size_t table = common::kIfileHeaderSize + text;
    for (std::size_t i = 0; i < nsym && table + (i + 1) * kAbsSymbolSize <= bytes.size(); ++i) {
      const std::size_t at = table + i * kAbsSymbolSize;
      if (bytes[at + kPinAt] == 0 && bytes[at + kPinAt + 1] == 0 &&
          pin_kind(static_cast<std::uint8_t>(bytes[at + kTypeAt]))) {
        bytes[at + kPinAt] = 1;
        unnumbered.push_back(static_cast<int>(i));
      }
    }
  }
  AbsFile file = read_abs_bytes(bytes, path, messages);
  for (int i : unnumbered)
    if (static_cast<std::size_t>(i) < file.nsym()) file.symbols[static_cast<std::size_t>(i)].pin = 0;
  return file;
}

}  // namespace drom::sim
