#pragma once
// One run of the preprocessor: options, the two passes and their files.
#include <cstdint>
#include <string>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/preprocessor/preprocessor_context.hpp"

namespace drom::preprocessor {

struct PreprocessorOptions {
  bool keep_expansion = false;  // e: the macro-expansion file stays after the run
  bool console = false;         // v: console output
};

// Reads the option letters: e keeps the macro-expansion file, v selects the console,
// k and z take the letter after them.
PreprocessorOptions parse_preprocessor_options(const std::string& letters);

// Runs both passes for the argument vector of the phase call (argc at least 3).
// Returns 0 when no error was reported, 1 otherwise; a fatal error throws
// common::FatalError after the run's files are cleaned up.
int run_preprocessor(common::MessageReporter& reporter, SourceFiles& files, int argc, char** argv);

}  // namespace drom::preprocessor
