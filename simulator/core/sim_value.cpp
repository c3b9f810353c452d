/*
 * Looks up print letters by value code; excluding the string's terminating NUL makes code 8 the
 * first answered with '?'.
 */
#include "simulator/core/sim_value.hpp"

namespace drom::sim {

char sim_value_letter(std::uint8_t value) {
  static constexpr char kLetters[] = "??01C?XZ";
  return value < sizeof kLetters - 1 ? kLetters[value] : '?';
}

}  // namespace drom::sim
