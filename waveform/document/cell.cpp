#include "waveform/document/cell.hpp"

namespace drom::wavedoc {
namespace {

// Every one-character text, each followed by a NUL.
constexpr std::array<char, 512> one_char_texts() {
  std::array<char, 512> texts{};
  for (int code = 0; code < 256; ++code) texts[static_cast<std::size_t>(code) * 2] = static_cast<char>(code);
  return texts;
}

constexpr std::array<char, 512> kTexts = one_char_texts();

}  // namespace

std::string_view Letter::text() const {
  if (code_ == 0) return {};
  if (code_ == kBusCode) return "BUS";
  return {&kTexts[static_cast<std::size_t>(code_) * 2], 1};
}

}  // namespace drom::wavedoc
