// FUSE ( number , number ): forces one fuse of the device. The statement leaves nothing
// in the text; the entry goes to the FUSE list of the run. The fuse number must fit the
// fuse file's 32-bit signed field and the value must be 0 (intact) or 1 (blown): a number
// taken modulo anything would set some other fuse, or the same fuse to another value.
#include "compiler/phases/preprocessor/pass1_pass.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor::pass1 {

// From FUSE through ")"; the caller takes the ";".
void Pass1::fuse_statement() {
  sc_.set_skip_blanks(true);
  sc_.take(kFuse);
  sc_.take('(');
  // Anything but a number is left to take(), which reports it.
  const std::optional<std::int32_t> fuse = tok() == kNumber ? decimal_value(sc_.text()) : std::optional<std::int32_t>{0};
  if (!fuse) fail(kOutOfRange, "for FUSE number " + sc_.text());
  sc_.take(kNumber);
  sc_.take(',');
  const std::optional<std::int32_t> value = tok() == kNumber ? decimal_value(sc_.text()) : std::optional<std::int32_t>{0};
  if (!value || *value > 1) fail(kOutOfRange, "for FUSE value " + sc_.text());
  sc_.take(kNumber);
  sc_.take(')');
  if (ctx_.fuses.size() >= limits_.fuses) fail(kTooManyFuses);
  ctx_.fuses.push_back(FuseEntry{*fuse, static_cast<std::uint8_t>(*value)});
  sc_.set_skip_blanks(false);
}

}  // namespace drom::preprocessor::pass1
