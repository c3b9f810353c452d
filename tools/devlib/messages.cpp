/*
 * Ties message codes to their texts and hands out reporters that use them. A text's position in
 * the table is its code, so moving or inserting an entry shifts the later ones away from the enum
 * in the header. Codes 7 and 11 share one wording but stay separate, since one is issued as a
 * warning and the other as an error.
 */
#include "tools/devlib/messages.hpp"

#include <array>

namespace drom::devlib {
namespace {

// Indexed by code; a code without text is never issued.
constexpr std::array<const char*, 16> kTexts = {
    "program  error: ",                       // 0
    "invalid syntax: ",                       // 1
    "could not open:",                        // 2
    "library is both source and target:",     // 3
    "name must have 1 to 16 characters:",     // 4
    "invalid library interface ",             // 5
    "bad library file:  ",                    // 6
    "device not in library: ",                // 7
    nullptr,                                  // 8
    "inconsistent library rev ",              // 9
    "too many devices for target library: ",  // 10
    "device not in library: ",                // 11
    nullptr,                                  // 12
    "too many devices on command line",       // 13
    "write error:  ",                         // 14
    "out of memory:  ",                       // 15
};

const common::MessageDialect kDialect{.letters = {'b', 'a'},
                                      .texts = kTexts,
                                      .location = common::LocationStyle::LineComma,
                                      .blank_after_text = true};

}  // namespace

const common::MessageDialect& dromlib_dialect() { return kDialect; }

// The stream is set before the reporter is returned, so its first message already goes to `out`.
common::MessageReporter make_reporter(std::FILE* out) {
  common::MessageReporter reporter(kDialect);
  reporter.set_output(out);
  return reporter;
}

}  // namespace drom::devlib
