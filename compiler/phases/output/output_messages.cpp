/*
 * Supplies the output phase's message texts and formats as one constant dialect, which an
 * OutputMessages reporter receives when it is constructed. A message number is a position in the
 * text table, so the order here and the numbers must change together. The from-to functions build
 * the item for connection errors, and error_from_to passes it on as an ordinary error.
 */
#include "compiler/phases/output/output_messages.hpp"

#include <array>
#include <string>

namespace drom::output {
namespace {

// The null entry holds the place of number 3, which has no message; without it
// kInvalidLibraryInterface, number 4, would read "bad library file:  ".
constexpr std::array<const char*, 27> kTexts = {
    "program error:  ",
    "could not open:  ",
    "invalid file:  ",
    nullptr,
    "invalid library interface",
    "bad library file:  ",
    "excessive number of product terms:  ",
    "invalid download format:  ",
    "pin can not be used as input:  ",
    "header name undefined, using no_name",
    "disk write error:  ",
    "out of memory:  ",
    "disk read error, unexpected end of file:  ",
    "conflicting usage of pinnode:  ",
    "unknown extension encountered:  ",
    "invalid local feedback ",
    "exceeded number of expander product terms",
    "global feedback in local product term: ",
    "couldn't find XILINX symbol: ",
    "couldn't map DROM symbol to XILINX symbol: ",
    "couldn't find DROM macro symbol: ",
    "Error found in OED file  ",
    "unsupported extension: ",
    "incorrect number of variables in DECLARE statement: ",
    "too many XOR gates defined for output: ",
    "feature not supported by this device: ",
    "FUSE number outside the fuse map:  ",
};

// The warning head carries its own %s while the error head stops at the colon, so the two take
// different arguments.
const common::MessageDialect kDialect{
    .letters = {'d', 'c'},
    .texts = kTexts,
    .location = common::LocationStyle::LineComma,
    .q_error_head = "%s(%d) : Error [%04d%c%c] :",
    .q_warning_head = "%s(%d) : Warning [%04d%c%c] : %s",
    .listing_copy = true,
    .keep_alive = false,
};

}  // namespace

const common::MessageDialect& output_dialect() { return kDialect; }

std::string OutputMessages::from_to_item(std::string_view from_name, std::string_view from_ext,
                                         std::string_view to_name, std::string_view to_ext) {
  return "from " + symbol_item(from_name, from_ext) + " to " + symbol_item(to_name, to_ext);
}

void OutputMessages::error_from_to(int code, std::string_view from_name, std::string_view from_ext,
                                   std::string_view to_name, std::string_view to_ext) {
  error(code, from_to_item(from_name, from_ext, to_name, to_ext));
}

}  // namespace drom::output
