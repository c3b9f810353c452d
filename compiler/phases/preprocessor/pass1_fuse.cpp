// FUSE ( number , number ): forces one fuse of the device. The statement leaves nothing
// in the text; the entry goes to the FUSE list of the run.
#include "compiler/phases/preprocessor/pass1_pass.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor::pass1 {

// From FUSE through ")"; the caller takes the ";".
void Pass1::fuse_statement() {
  sc_.set_skip_blanks(true);
  sc_.take(kFuse);
  sc_.take('(');
  const std::int32_t fuse = decimal_value(sc_.text());
  sc_.take(kNumber);
  sc_.take(',');
  const std::int32_t value = decimal_value(sc_.text());
  sc_.take(kNumber);
  sc_.take(')');
  if (ctx_.fuses.size() >= limits_.fuses) fail(kTooManyFuses);
  ctx_.fuses.push_back(FuseEntry{fuse, static_cast<std::uint8_t>(value & 0xff)});
  sc_.set_skip_blanks(false);
}

}  // namespace drom::preprocessor::pass1
