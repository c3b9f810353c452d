#pragma once
// One cell of a waveform document: the expected and the actual value letter of one signal
// at one vector position, kept as two one-byte codes. A document holds up to 32,767
// vectors of hundreds of signals, so a cell costs two bytes, not two strings.
//
// A letter is one of the test value letters ("0" "1" "L" "H" "Z" "X" "*" "P" "C" "K"), any
// other character a simulation result put there, the marker "BUS" of a bus's own cells,
// or empty.
#include <array>
#include <cstdint>
#include <string_view>

namespace drom::wavedoc {

class Letter {
 public:
  constexpr Letter() = default;
  // The character itself; "\0" is the empty letter, and the code that marks a bus's cells
  // is never taken from text (it becomes "?").
  static constexpr Letter FromChar(char c) {
    Letter letter;
    letter.code_ = static_cast<std::uint8_t>(c) == kBusCode ? static_cast<std::uint8_t>('?')
                                                            : static_cast<std::uint8_t>(c);
    return letter;
  }
  // The first character of a text; empty for an empty text, the bus marker for "BUS".
  static constexpr Letter FromText(std::string_view text) {
    if (text == "BUS") return Bus();
    return text.empty() ? Letter() : FromChar(text.front());
  }
  static constexpr Letter Bus() {
    Letter letter;
    letter.code_ = kBusCode;
    return letter;
  }

  std::string_view text() const;
  constexpr bool empty() const { return code_ == 0; }
  constexpr bool is_bus() const { return code_ == kBusCode; }
  // The letter's character; "\0" when empty or a bus marker.
  constexpr char ch() const { return code_ == kBusCode ? '\0' : static_cast<char>(code_); }
  constexpr std::uint8_t code() const { return code_; }

  friend constexpr bool operator==(Letter a, Letter b) { return a.code_ == b.code_; }
  friend bool operator==(Letter a, std::string_view text) { return a.text() == text; }

 private:
  static constexpr std::uint8_t kBusCode = 1;
  std::uint8_t code_ = 0;
};

// `cVector`: one cell. A cell read from a simulation input starts with `Actual` equal to
// `Expected`.
struct cVector {
  Letter Expected;
  Letter Actual;
};
static_assert(sizeof(cVector) == 2);

}  // namespace drom::wavedoc
