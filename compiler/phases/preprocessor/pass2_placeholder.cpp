/*
 * Hands the macro-expansion text back unchanged as the hand-over text; the context is unused.
 */
#include "compiler/phases/preprocessor/preprocessor_context.hpp"

namespace drom::preprocessor {
std::string run_pass2(RunContext&, std::string_view text) { return std::string(text); }
}  // namespace drom::preprocessor
