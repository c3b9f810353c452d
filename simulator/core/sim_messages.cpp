/*
 * Keeps the message texts of the simulation engines in two tables, where a text's index is its
 * message code. Each table is wrapped in a dialect that the message reporter reads its texts and
 * print style from. sim_dialect picks the dialect of a text set, and sim_message_text looks a code
 * up in it, falling back to text 0.
 */
#include "simulator/core/sim_messages.hpp"

#include <array>
#include <span>

namespace drom::sim {
namespace {

// The order is the code, so an entry can't be inserted or dropped without shifting the later ones.
// Code 4 has no text; its null entry holds the place.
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

// The symbol-driven engine's table: the shared texts with 33 replaced and 34 added.
constexpr std::array<const char*, 35> kDesignSymbolTexts = [] {
  std::array<const char*, 35> texts{};
  for (std::size_t i = 0; i < kTexts.size(); ++i) texts[i] = kTexts[i];
  // Must follow the copy loop, which would otherwise put the shared text back.
  texts[33] = "jedec vectors cannot be created with undefined pin numbers";
  texts[34] = "possible undefined register type: ";
  return texts;
}();

// The span doesn't own the texts, so it must be given an array of static storage.
constexpr common::MessageDialect dialect_with(std::span<const char* const> texts) {
  return common::MessageDialect{
      .letters = {'s', 'a'},
      .texts = texts,
      .location = common::LocationStyle::None,
      .q_error_head = nullptr,
      .q_warning_head = nullptr,
      .listing_copy = true,
      .keep_alive = false,
  };
}

const common::MessageDialect kDialect = dialect_with(kTexts);
const common::MessageDialect kDesignSymbolDialect = dialect_with(kDesignSymbolTexts);

}  // namespace

const common::MessageDialect& sim_dialect(SimTextSet set) {
  return set == SimTextSet::DesignSymbols ? kDesignSymbolDialect : kDialect;
}

const char* sim_message_text(int code, SimTextSet set) {
  const std::span<const char* const> texts = sim_dialect(set).texts;
  // The sign is tested before the cast to an unsigned index. Code 34 is past the 34 shared texts
  // and gives text 0, but has its own text in the DesignSymbols set.
  if (code >= 0 && code < kFirstInternalCode && static_cast<std::size_t>(code) < texts.size() &&
      texts[static_cast<std::size_t>(code)] != nullptr) {
    return texts[static_cast<std::size_t>(code)];
  }
  return texts[0];
}

}  // namespace drom::sim
