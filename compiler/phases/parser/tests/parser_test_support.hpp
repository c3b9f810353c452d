#pragma once
// Helpers of the parser's tests: console output captured in a temporary stream.
#include "tests/support/captured_output.hpp"

namespace drom::parser::testing {

using CapturedOutput = test_support::CapturedOutput;

}  // namespace drom::parser::testing
