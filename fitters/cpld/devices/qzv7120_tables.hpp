#pragma once
// The QZV7120's constant tables (qzv7120_tables.cpp, qzv7120_uim_tables.cpp), gathered
// into its model by qzv7120_device.cpp.
#include <array>

#include "fitters/cpld/devices/device_model.hpp"

namespace drom::cpld::qzv7120 {

inline constexpr int kMacrocells = 32;
inline constexpr int kPinRows = kMacrocells + kDedicatedRowCount;

// PLCC44, TQFP44, in this order.
extern const std::array<PackageData, 2> kPackages;
extern const SpeedTables kSpeed;
extern const std::array<OeSourceLine, 6> kOeSources;
// qzv7120_uim_tables.cpp: 5 candidates a line.
inline constexpr int kUimLines = 40;
extern const std::array<UimSourceLine, kUimLines> kUimSources;

}  // namespace drom::cpld::qzv7120
