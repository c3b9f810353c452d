#pragma once
// Builds a package pin table of a build from its two columns: the pins of the macrocells in
// order (block k / 16 + 1, macrocell k + 1, 0 for a buried macrocell), then the dedicated
// rows (global clock 2 / output enable 2, global clear, output enable 1, global clock 1).
#include <array>
#include <cstddef>

#include "fitters/cpld/devices/device_model.hpp"

namespace drom::cpld {

template <std::size_t Macrocells>
constexpr std::array<PackagePinRow, Macrocells + kDedicatedRowCount> PackagePinRows(
    const std::array<int, Macrocells>& macrocell_pins, const std::array<int, kDedicatedRowCount>& dedicated) {
  std::array<PackagePinRow, Macrocells + kDedicatedRowCount> rows{};
  for (std::size_t k = 0; k < Macrocells; ++k)
    rows[k] = {static_cast<int>(k / 16 + 1), static_cast<int>(k + 1), macrocell_pins[k]};
  for (std::size_t k = 0; k < kDedicatedRowCount; ++k) rows[Macrocells + k] = {0, 0, dedicated[k]};
  return rows;
}

}  // namespace drom::cpld
