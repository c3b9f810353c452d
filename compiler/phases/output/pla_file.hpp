#pragma once
// The Berkeley PLA files of a design group: one cover row per product term.
//
// The plain form is the design's two-level cover for a device without a fitter: an input
// column per pin and per variable the terms read, an output column per sum, and the names
// in comment lines. The fitter form is what the fitter programs read: the same cover with
// "#$" directive lines (title, properties, module, device, pins, nodes, groups), named
// columns (".ilb", ".ob"), XOR splits as extra output columns, and rows with equal inputs
// merged. The device's PLA letters switch parts of the fitter form.
//
// Both are pure functions of the group, the device and a few run values; write_plain_pla
// and write_fitter_pla (output_writers.hpp) put them on disk.
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"

namespace drom::output {

inline constexpr std::size_t kInfoPlaLetters = 112;  // char[20]
inline constexpr std::size_t kPlaExtKeyField = 20;   // char[20] at 0
inline constexpr std::size_t kPlaExtTextField = 20;  // char[20] at 20

inline constexpr const char* kPlaProgram = "DROM(WM)";
inline constexpr const char* kPlaVersion = "5.0a";

// The text the device's PLA extension map gives for `key` (the first entry whose key
// equals it ignoring case); warning 14 and the key itself when the map has no entry.
std::string ext_map_lookup(const OutputDevice& device, std::string_view key,
                           common::MessageReporter& messages);

// The rows of a frame that end the left operand of an XOR (deleted rows not counted).
int frame_xor_count(const common::Frame& frame);

// Whether a row is deleted: it is no term and marks no column.
inline bool pla_row_deleted(const common::Frame& frame, std::size_t row) {
  return (frame.flags(row) & common::kRowBadFlag) != 0;
}

struct PlainPlaTitle {
  std::string created;           // 24 characters, without line end
  std::string library_revision;  // the library header's cgrev text
  unsigned library_word = 0;     // the library header's word at offset 2
};

std::string plain_pla_text(const DesignGroup& design, const OutputDevice& device, const PlainPlaTitle& title);

struct FitterPlaSettings {
  int fitter = 0;
  std::string created;             // 24 characters, without line end
  std::string property_lines;      // "#$" lines from the property file, each with its line end
  bool device_line_given = false;  // the property file wrote a DEVICE line
  bool security = false;           // option g
};

// The fitter form. Fatal 24 for a fitter-10 output with more than one XOR split.
std::string fitter_pla_text(const DesignGroup& design, const OutputDevice& device,
                            const FitterPlaSettings& settings, common::MessageReporter& messages);

// The module name: the first eight characters of the Name text, cut at their last blank,
// else at their last ".".
std::string pla_module_name(std::string_view name);

}  // namespace drom::output
