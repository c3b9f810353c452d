#pragma once
// The information page of one catalogue device: mnemonic, pin count, special options,
// alternate part numbers, related mnemonics, the pin list and the notes, lines ended by
// CR LF. A query that fails leaves its part empty and the rest is shown.
#include <cstdint>
#include <string>

#include "ide/build/device_catalogue.hpp"

namespace drom::ide {

std::string device_info_page(DeviceCatalogue& catalogue, std::int32_t device_key);

}  // namespace drom::ide
