#include "simulator/core/sim_messages.hpp"

#include <array>

namespace drom::sim {
namespace {

constexpr std::array<const char*, 34> kTexts = {
    "program error:  ",
    "could not open:  ",
    "invalid number:  ",
    "invalid file format:  ",
    nullptr,
    "invalid library interface",
    "bad library file:  ",
    "device not in library:  ",
    "invalid output format:  ",
    "invalid syntax:  ",
    "expecting device:  ",
    "unknown symbol:  ",
    "too many symbols",
    "excessive test value:  ",
    "insufficient test values",
    "field already defined:  ",
    "too many errors",
    "missing symbol:  ",
    "out of memory:  ",
    " ",
    "unstable output:  ",
    "invalid test value:  ",
    "bad fault id:  ",
    "could not read file:  ",
    "could not write file:  ",
    "inconsistent header information",
    "missing header item(s)",
    "old absolute file format:  ",
    "statement too long",
    "invalid trace level:  ",
    "invalid character:  ",
    "disk read error, unexpected end of file:  ",
    "feedback usage of undefined output: ",
    "pin number is undefined for: ",
};

const common::MessageDialect kDialect{
    .letters = {'s', 'a'},
    .texts = kTexts,
    .location = common::LocationStyle::None,
    .q_error_head = nullptr,
    .q_warning_head = nullptr,
    .listing_copy = true,
    .keep_alive = false,
};

}  // namespace

const common::MessageDialect& sim_dialect() { return kDialect; }

const char* sim_message_text(int code) {
  if (code >= 0 && code < kFirstInternalCode && static_cast<std::size_t>(code) < kTexts.size() &&
      kTexts[static_cast<std::size_t>(code)] != nullptr) {
    return kTexts[static_cast<std::size_t>(code)];
  }
  return kTexts[0];
}

}  // namespace drom::sim
