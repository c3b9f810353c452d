#pragma once
// The PALASM source file (option c): the compiled design written back as PALASM source,
// so that it can be taken to PALASM-based tools. Six declaration lines, a CHIP line with
// the PALASM device name, the pin list in pin order, then an EQUATIONS section with one
// equation per output in PALASM operators ("=", ":=", "*", "+", ":+:", "/"), followed by
// the clock, set, reset and three-state equations the device's connections imply.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"
#include "compiler/phases/output/output_driver.hpp"

namespace drom::output {

// The PALASM name of a library device name, or none when PALASM has no such device.
// Every row of the map is searched.
std::optional<std::string_view> palasm_device_name(std::string_view device_name);

// The PALASM suffix of an extension: ":" for a registered assignment, ".TRST", ".RSTF",
// ".SETF", ".CMBF", ".CLKF"; none when PALASM has no such suffix.
std::optional<std::string_view> palasm_suffix(std::string_view extension);

struct PalasmText {
  std::string text;
  // Lines for the list box (device not recognized, extension ignored), each with its line end.
  std::vector<std::string> notes;
};

// The whole file. `source` is the source path (its base name without ".pld" is the CHIP
// name); `names_only` is the architecture-kind-9 form: pin names instead of positions and
// no clock, set, reset or enable lines and no extension warnings.
PalasmText palasm_text(const DesignGroup& design, const OutputDevice& device, std::string_view source,
                       bool names_only);

}  // namespace drom::output
