/*
 * Supplies the message table and print settings that the phase's reporter is constructed with,
 * handed out through one accessor as a reference to a constant that lives for the whole run.
 */
#include "compiler/phases/mapping/mapping_messages.hpp"

#include <array>

namespace drom::mapping {
namespace {

// A text's position is its message number, so kBankedMix, 20, selects "invalid mix of banked
// outputs:  ". The null at 5, a number the enum leaves out, keeps the later texts in place; a new
// text goes at the end or every number after it shifts.
constexpr std::array<const char*, 29> kTexts = {
    "program  error:  ",
    "could not open:  ",
    "could not execute program:  ",
    "invalid file:  ",
    "missing or mismatched parentheses:  ",
    nullptr,
    "invalid library interface",
    "bad library file:  ",
    "device not in library:  ",
    "redeclared:  ",
    "invalid output:  ",
    "unknown extension:  ",
    "invalid usage:  ",
    "invalid output extension or usage:  ",
    "invalid input:  ",
    "device not yet fully supported:  ",
    "no expression assigned to:  ",
    "out of memory:  ",
    "missing flip-flop expression for:  ",
    "DeMorgan's theorem invoked for:  ",
    "invalid mix of banked outputs:  ",
    "no expression allowed for:  ",
    "conflicting input architectures:  ",
    "disk write error:  ",
    "output defined for node which does not exist:  ",
    "output mutually excluded by previous output:  ",
    "disk read error, unexpected end of file:  ",
    "Invalid output pin: ",
    "too many product terms (max 65535) for:  ",
};

const common::MessageDialect kDialect{
    .letters = {'d', 'b'},
    .texts = kTexts,
    .location = common::LocationStyle::PinNode,
    .q_error_head = "%s(%d) : Error [%04d%c%c] :",
    .q_warning_head = "%s(%d) : Warning [%04d%c%c] : %s ",
    .listing_copy = true,
    .keep_alive = true,
};

}  // namespace

const common::MessageDialect& mapping_dialect() { return kDialect; }

}  // namespace drom::mapping
