#pragma once
// The QZV7140's constant tables (qzv7140_tables.cpp, qzv7140_uim_tables.cpp), gathered
// into its model by qzv7140_device.cpp.
#include <array>

#include "fitters/cpld/devices/device_model.hpp"

namespace drom::cpld::qzv7140 {

inline constexpr int kMacrocells = 64;
inline constexpr int kPinRows = kMacrocells + kDedicatedRowCount;

// PLCC44, TQFP44, PLCC68, PLCC84, PQFP100, TQFP100, in this order.
extern const std::array<PackageData, 6> kPackages;
extern const std::array<OeSourceLine, 6> kOeSources;
// qzv7140_uim_tables.cpp: 9 candidates a line.
inline constexpr int kUimLines = 40;
extern const std::array<UimSourceLine, kUimLines> kUimSources;

}  // namespace drom::cpld::qzv7140
