#pragma once
// Test support: the always-true products that jedutil leaves out of its listing.
//
// An AND row with every fuse blown reads no input: its product is always true (an intact
// fuse connects its column; a row of intact fuses reads every input and its complement and
// is always false). `jedutil -view` prints such a row as nothing and drops it from its sum:
// alone, the sum reads as empty, like a sum of nothing (0); beside other products, as the
// others (a sum `a + 1` prints as `a`). Its enables show the row as "vcc", but a 22V10's
// global reset and preset rows are not listed at all. So an empty sum, or any sum, cannot
// tell 0 from 1; the fuse map can.
//
// add_always_true_products reads the AND rows of the JEDEC file and gives each output that
// jedutil lists (read_jedutil_equations' names: "o19", "o19.oe", "rf17.d", "ar", "sp") an
// always-true product when one of its rows is all blown and enabled. The rows of each output
// are the devices' data-sheet layouts, written here:
//   22V10: 44 fuses a row; row 0 the asynchronous reset, row 131 the synchronous preset;
//     from pin 23 down to pin 14 each output has its enable row, then 8, 10, 12, 14, 16, 16,
//     14, 12, 10, 8 sum rows.
//   GAL16V8 / GAL20V8: 32 / 40 fuses a row, 8 rows per OLMC, OLMC k driving pin 19 - k /
//     22 - k; one product-term enable fuse per row (at 2128 / 2640, 1: the row is used); the
//     first row of an OLMC is its enable where AC0 (2193 / 2705) and the OLMC's AC1 (2120 /
//     2632 + k) are both 1 (complex mode, and the combinational OLMCs of registered mode),
//     else a sum row.
//   PAL16L8 / PAL16R4 / PAL16R6 / PAL16R8: 32 fuses a row, pin p (12..19) rows 8 (19 - p)
//     on: a registered output's 8 rows are its sum, a combinational output's first row is
//     its enable.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/jedec_reader.hpp"
#include "tests/support/jedutil_view.hpp"

namespace drom::test_support {

// The rows that feed one of jedutil's outputs.
struct JedutilRows {
  std::string output;
  int first_row = 0;
  int rows = 0;
};

struct JedutilRowLayout {
  int width = 0;     // fuses of one AND row
  int enables = -1;  // the first product-term enable fuse, or -1 for none
  std::vector<JedutilRows> outputs;
};

namespace jedutil_rows_detail {

inline bool listed(const JedutilEquations& eq, const std::string& name) {
  return eq.outputs.count(name) != 0;
}

// The sum of pin p as jedutil names it ("rf<p>.d" or "o<p>"), or empty when it lists none.
inline std::string sum_name(const JedutilEquations& eq, int pin) {
  const std::string p = std::to_string(pin);
  if (listed(eq, "rf" + p + ".d")) return "rf" + p + ".d";
  if (listed(eq, "o" + p)) return "o" + p;
  return {};
}

inline std::string enable_name(const std::string& sum) {
  return (sum.ends_with(".d") ? sum.substr(0, sum.size() - 2) : sum) + ".oe";
}

inline JedutilRowLayout v10(const JedutilEquations& eq) {
  JedutilRowLayout layout{44, -1, {{"ar", 0, 1}, {"sp", 131, 1}}};
  static const int kSumRows[10] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
  int row = 1;
  for (int pin = 23; pin >= 14; --pin) {
    const int terms = kSumRows[23 - pin];
    const std::string sum = sum_name(eq, pin);
    if (!sum.empty()) {
      layout.outputs.push_back({enable_name(sum), row, 1});
      layout.outputs.push_back({sum, row + 1, terms});
    }
    row += 1 + terms;
  }
  return layout;
}

inline JedutilRowLayout v8(const JedutilEquations& eq, const std::vector<bool>& fuses, int width,
                           int first_pin, int ac1, int ptd, int ac0) {
  JedutilRowLayout layout{width, ptd, {}};
  for (int k = 0; k < 8; ++k) {
    const std::string sum = sum_name(eq, first_pin - k);
    if (sum.empty()) continue;
    const bool enable_row =
        fuses.at(static_cast<std::size_t>(ac0)) && fuses.at(static_cast<std::size_t>(ac1 + k));
    if (enable_row) layout.outputs.push_back({enable_name(sum), 8 * k, 1});
    layout.outputs.push_back({sum, 8 * k + (enable_row ? 1 : 0), enable_row ? 7 : 8});
  }
  return layout;
}

inline JedutilRowLayout pal16(const JedutilEquations& eq) {
  JedutilRowLayout layout{32, -1, {}};
  for (int pin = 19; pin >= 12; --pin) {
    const std::string sum = sum_name(eq, pin);
    const int first = 8 * (19 - pin);
    if (sum.empty()) continue;
    if (sum.ends_with(".d")) {
      layout.outputs.push_back({sum, first, 8});
    } else {
      layout.outputs.push_back({enable_name(sum), first, 1});
      layout.outputs.push_back({sum, first + 1, 7});
    }
  }
  return layout;
}

}  // namespace jedutil_rows_detail

// The rows of each output jedutil lists for `device` (jedutil's device name), from the
// listing's names and the mode fuses; `error` names a device without a layout here.
inline JedutilRowLayout jedutil_row_layout(const JedutilEquations& eq, const std::vector<bool>& fuses,
                                           const std::string& device, std::string& error) {
  namespace d = jedutil_rows_detail;
  if (device == "GAL22V10" || device == "PAL22V10") return d::v10(eq);
  if (device == "GAL16V8" && fuses.size() >= 2194) return d::v8(eq, fuses, 32, 19, 2120, 2128, 2193);
  if (device == "GAL20V8" && fuses.size() >= 2706) return d::v8(eq, fuses, 40, 22, 2632, 2640, 2705);
  if (device == "PAL16L8" || device == "PAL16R4" || device == "PAL16R6" || device == "PAL16R8")
    return d::pal16(eq);
  error = "no row layout for " + device + " with " + std::to_string(fuses.size()) + " fuses";
  return {};
}

// Whether row `row` of the layout has every fuse blown and is enabled.
inline bool jedutil_row_always_true(const JedutilRowLayout& layout, const std::vector<bool>& fuses, int row) {
  const auto first = static_cast<std::size_t>(row * layout.width);
  if (first + static_cast<std::size_t>(layout.width) > fuses.size()) return false;
  for (std::size_t f = first; f < first + static_cast<std::size_t>(layout.width); ++f)
    if (!fuses[f]) return false;
  return layout.enables < 0 || fuses.at(static_cast<std::size_t>(layout.enables + row));
}

// Gives every listed output with an always-true row a product without literals (always true
// in jedutil_blif). The fuses are those of the JEDEC file `jed`; returns an explanation when
// it cannot be read or the device has no layout here, else empty.
inline std::string add_always_true_products(JedutilEquations& eq, const std::filesystem::path& jed,
                                            const std::string& device) {
  const JedecFile file = read_jedec(jed);
  if (!file.error.empty()) return jed.string() + ": " + file.error;
  std::string error;
  const JedutilRowLayout layout = jedutil_row_layout(eq, file.fuses, device, error);
  if (!error.empty()) return error;
  for (const JedutilRows& rows : layout.outputs) {
    for (int row = rows.first_row; row < rows.first_row + rows.rows; ++row) {
      if (!jedutil_row_always_true(layout, file.fuses, row)) continue;
      eq.outputs[rows.output].terms.push_back({});
      break;
    }
  }
  return {};
}

}  // namespace drom::test_support
