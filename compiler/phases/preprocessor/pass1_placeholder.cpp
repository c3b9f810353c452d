/*
 * Returns the source text as an owned copy and leaves the context untouched.
 */
#include "compiler/phases/preprocessor/preprocessor_context.hpp"

namespace drom::preprocessor {
std::string run_pass1(RunContext&, std::string_view source_text) { return std::string(source_text); }
}  // namespace drom::preprocessor
