/*
 * Supplies the minimizer's message dialect: one constant table of texts and head formats, handed
 * out by reference to every reporter.
 */
#include "compiler/phases/minimizer/minimizer_messages.hpp"

#include <array>

namespace drom::minimizer {
namespace {

// A text's position is its message number, so entries cannot be reordered or dropped; the nullptr
// holds place 6, which has no enumerator, and keeps kInvalidInterface at 7.
constexpr std::array<const char*, 12> kTexts = {
    "program error:  ",
    "could not open:  ",
    "could not execute program:  ",
    "invalid file:  ",
    "out of memory:  ",
    "disk write error:  ",
    nullptr,
    "invalid library interface ",
    "bad library file:  ",
    "device not in library:  ",
    "design too complex for this minimization level ",
    "disk read error, unexpected end of file:  ",
};

const common::MessageDialect kDialect{
    .letters = {'d', 'm'},
    .texts = kTexts,
    .location = common::LocationStyle::None,
    .q_error_head = "%s(%d) : Error [%04d%c%c] :",
    .q_warning_head = "%s(%d) : Warning [%04d%c%c] : %s ",
    .listing_copy = true,
    .keep_alive = true,
};

}  // namespace

const common::MessageDialect& minimizer_dialect() { return kDialect; }

}  // namespace drom::minimizer
