#pragma once
// The QZV7180's constant tables (qzv7180_tables.cpp, qzv7180_uim_tables.cpp), gathered
// into its model by qzv7180_device.cpp.
#include <array>

#include "fitters/cpld/devices/device_model.hpp"

namespace drom::cpld::qzv7180 {

inline constexpr int kMacrocells = 128;
inline constexpr int kPinRows = kMacrocells + kDedicatedRowCount;

// PLCC68, PLCC84, PQFP100, TQFP100, PQFP160, in this order.
extern const std::array<PackageData, 5> kPackages;
extern const SpeedTables kSpeed;
extern const std::array<OeSourceLine, 6> kOeSources;
// qzv7180_uim_tables.cpp
inline constexpr int kUimLines = 40;
extern const std::array<UimSourceLine, kUimLines> kUimSources;

}  // namespace drom::cpld::qzv7180
