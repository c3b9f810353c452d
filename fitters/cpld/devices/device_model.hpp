#pragma once
// The device as the fitter sees it: one read-only model per build (the QZV7180, QZV7140 or
// QZV7120), its constant data, and a hooks class for the few routines that differ between
// the builds. Every other module asks the model and holds no device numbers of its own.
//
// The data of a build: the device parameters, one record per package (its name, package
// code, I/O budget, the package pin table and the pins of the dedicated functions), the
// speed-grade delay tables, the block UIM candidate table and the global output-enable
// source table, from which the output-enable pin list of each package is derived
// (devices/device_pins.hpp).
#include <array>
#include <span>
#include <string_view>

namespace drom::cpld {

struct CpldRun;

struct DeviceParams {
  int block_count = 0;
  int macrocell_count = 0;
  int dedicated_input_count = 0;
  int uim_candidate_count = 0;
  int routing_limit = 0;
};

// One row of a package pin table: the macrocells in order (kind = block number 1.., index =
// macrocell number 1.., pin = package pin of its I/O cell, 0 for a buried macrocell), then
// the dedicated inputs (kind 0, index 0) in the order global clock 2 (also output enable 2),
// global clear, output enable 1, global clock 1.
struct PackagePinRow {
  int kind = 0;
  int index = 0;
  int pin = 0;
};
inline constexpr int kDedicatedRowCount = 4;

// The pins of the dedicated functions of one package. Global clock 3, the JTAG and the
// power-down pins are macrocell I/O pins.
struct DedicatedPins {
  std::array<int, 3> global_clocks{};  // clocks 1, 2, 3 (clock 2 is output enable 2)
  int global_clear = 0;
  std::array<int, 4> jtag{};        // TDI, TMS, TCK, TDO
  std::array<int, 2> power_down{};  // pd1, pd2
  int oe1 = 0, oe2 = 0;
};

struct PackageData {
  std::string_view name;                // "PLCC68", ...
  std::string_view code;                // "P7180C68", ...: the device word of the timing models
  int pin_count = 0;                    // package pins 1 .. pin_count
  int usable_io = 0;                    // I/O budget before the JTAG and power-down reservations
  std::span<const PackagePinRow> pins;  // macrocell rows, then the dedicated rows
  DedicatedPins dedicated;
};

// Delay tables of the timing models, indexed by the speed index 0..4 (ns).
inline constexpr int kSpeedIndexCount = 5;
using SpeedRow = std::array<int, kSpeedIndexCount>;
struct SpeedTables {
  SpeedRow setup, hold;
  SpeedRow leaf_base;  // added to the leaf mode 0 and mode 3 entries
  SpeedRow leaf_mode0, leaf_mode3, leaf_mode1;
  SpeedRow inverter;  // a complemented-local inverter connection
  SpeedRow and_gate, wide_or;
  SpeedRow register2, register3, register4, register5;  // connections 2..5 of T, D, L
  SpeedRow buffer1, buffer2;                            // TH and BUF gate connections
};

// One global output-enable line: the names of the sources it can select ("B24p" the pin of
// macrocell 24, "A11fb" a feedback, "OE1", "GND", "XXXX" no connection).
using OeSourceLine = std::array<std::string_view, 27>;
// One block UIM line: the names of the sources it can select, in candidate order ("B30p",
// "B23fb", "GCLK", "GND"); only the first DeviceParams::uim_candidate_count are used. Every
// block has the same lines.
using UimSourceLine = std::array<std::string_view, 27>;

// The routines that differ between builds; the defaults are the QZV7180's.
class DeviceHooks {
 public:
  virtual ~DeviceHooks() = default;
  // The part lists of the routing recovery (UimSourceLists): how many there are and which
  // one the names of a block UIM line (0-39) join. The default: even and odd lines.
  virtual int UimPartCount() const { return 2; }
  virtual int UimPartOfLine(int line) const { return line % 2; }
  // The number a pin pre-assignment names, before it is checked: the default keeps it.
  virtual int PreassignNumber(int number) const { return number; }
};

struct DeviceModel {
  std::string_view number;  // "7180", "7140" or "7120"
  DeviceParams params;
  std::span<const std::string_view> packages;  // the package names of the build, in order
  std::string_view default_package;            // the package of a run without a device name
  const DeviceHooks* hooks = nullptr;
  // Added with the tables: one record per package (in the order of `packages`), the
  // package DevPinTable falls back to, the I/O budget of a name that matches no package,
  // the delay tables and the global output-enable sources.
  std::span<const PackageData> package_data = {};
  std::string_view fallback_package = {};
  int other_usable_io = 0;
  const SpeedTables* speed = nullptr;
  std::span<const OeSourceLine> oe_sources = {};
  // The block UIM candidate table (40 lines) and the routing recovery's group limit.
  std::span<const UimSourceLine> uim_sources = {};
  int uim_group_limit = 0;
  // Node numbers of the fitter: 300 + k the foldback node and 600 + k the buried node of
  // macrocell k.
  int foldback_node_base = 300;
  int buried_node_base = 600;
  // The device the fit command names when the device option matches no package, and the
  // device line of the usage text.
  std::string_view wrong_device_default = {};
  std::string_view usage_device_line = {};
};

// The model's hooks, the defaults when it has none.
inline const DeviceHooks& DevHooks(const DeviceModel& device) {
  static const DeviceHooks defaults;
  return device.hooks != nullptr ? *device.hooks : defaults;
}

// The models of the QZV7180, QZV7140 and QZV7120 builds.
const DeviceModel& Qzv7180Device();
const DeviceModel& Qzv7140Device();
const DeviceModel& Qzv7120Device();

}  // namespace drom::cpld
