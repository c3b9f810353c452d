#pragma once
// The target device of a design as the parse finds it, for a caller that needs to know it
// without compiling (the IDE asks before it runs Padsync): the preprocessed text goes
// through the parser's own lexer, grammar and declaration actors, and the first device the
// parse would load is the answer. That is the DEVICE header item's value as the parse
// reads it (its first word, lower case), unless a statement needs the device before any
// DEVICE item names one, in which case the compile stops with "no target device" and so
// does this reading.
#include <optional>
#include <string>
#include <string_view>

namespace drom::parser {

// The device named by the design's text (the preprocessor's output, the first hand-over
// text), or none: no DEVICE item, a device needed before it, or a parse that stops with a
// fatal error before reaching it. The parse is run with no device loaded and its messages
// are neither printed nor sent.
std::optional<std::string> target_device(std::string_view preprocessed);

}  // namespace drom::parser
