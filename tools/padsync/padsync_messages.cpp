/*
 * Turns message codes into text and puts them on the run's output stream. A code indexes the text
 * table, and the shared reporter makes the finished line from kDialect. PadsyncReporter holds the
 * stream twice, in out_ for plain text and flushing and inside reporter_ for messages, so both
 * must be switched together or the two kinds of output would part.
 */
#include "tools/padsync/padsync_messages.hpp"

#include <array>

#include "compiler/common/printer.hpp"

namespace drom::padsync {
namespace {

// An entry's position is its message code, so a gap stays as nullptr; taking one out would shift
// the texts after it.
constexpr std::array<const char*, 19> kTexts = {
    "program error:  ",                        // 0
    "could not open:  ",                       // 1
    nullptr,                                   // 2
    "disk write error:  ",                     // 3
    "out of memory:  ",                        // 4
    nullptr,                                   // 5
    "unexpected symbol: ",                     // 6
    "invalid flag: ",                          // 7
    "missing semi-colon on line above",        // 8
    "unexpected end-of-line ",                 // 9
    "existing pin number has been changed: ",  // 10
    "pin number out of bounds for: ",          // 11
    "could not find LIBDROM in ENVIRONMENT",   // 12
    nullptr,                                   // 13
    "invalid library interface",               // 14
    "bad library file:  ",                     // 15
    "device not in library:  ",                // 16
    "target device not specified ",            // 17
    "PGA pin numbers are not supported ",      // 18
};

const common::MessageDialect kDialect{
    .letters = {'p', 's'},
    .texts = kTexts,
    .location = common::LocationStyle::LineParen,
    .warning_note = "Warning: ",
};

}  // namespace

const common::MessageDialect& padsync_dialect() { return kDialect; }

PadsyncReporter::PadsyncReporter(std::FILE* out) : out_(out), reporter_(kDialect) {
  reporter_.set_output(out);
}

void PadsyncReporter::set_output(std::FILE* out) {
  out_ = out;
  reporter_.set_output(out);
}

void PadsyncReporter::fatal(int code, std::string_view item, int line) {
  reporter_.set_line(line);
  std::fflush(out_);
  try {
    reporter_.fatal(code, item);
  } catch (...) {
    // reporter_.fatal() leaves by a throw, so the flush of the message just written has to sit in
    // this handler; the rethrow passes the error on.
    std::fflush(out_);
    throw;
  }
}

void PadsyncReporter::warning(int code, std::string_view item) {
  reporter_.set_line(0);
  reporter_.warning(code, item);
  std::fflush(out_);
}

void PadsyncReporter::print(std::string_view text) {
  common::out_write(out_, text);
  std::fflush(out_);
}

}  // namespace drom::padsync
