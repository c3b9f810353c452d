#pragma once
// drom: compiles a design from a shell command line through the compiler kernel.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/kernel_loader.hpp"

namespace drom::frontends {

// What the command line asks for.
struct CompilerCommand {
  std::string letters;       // option letters collected for the kernel
  bool use_library = false;  // u in the last option word
  bool device_given = false;
  std::optional<std::string> library;  // the library positional (with u)
  std::string device;                  // lower case
  std::string source;
  std::string messages;  // "Unknown flag" lines, in the order they arose
};

// Takes one option word without its '-'. Clears the use-library and device-given flags
// first, so u counts only in the last option word.
void cli_parse_flags(std::string_view text, CompilerCommand& command);

// Takes the words after the program name.
CompilerCommand cli_parse_args(const std::vector<std::string>& words);

// "-", the collected letters, then v (console output) and u (the library comes first).
std::string compiler_option_word(const CompilerCommand& command);

// The kernel's vector: "Dromk", option word, library, [device], source; then two reserved
// entries and the shared-files directory.
ArgumentVector compiler_kernel_arguments(const CompilerCommand& command, const std::string& library);

const std::string& cli_usage();
extern const char* const kLibdromMissing;  // the four lines shown when no library is named

// The whole program. `args` holds the program name and its words; `libdrom` is the value
// of LIBDROM (null: not set). Writes to `out`; returns the exit status.
int cli_main(const std::vector<std::string>& args, const char* libdrom, std::FILE* out,
             const KernelCall& kernel);

// The libraries drom loads, in order; the last is the compiler kernel.
KernelLibraries compiler_kernel_libraries();

}  // namespace drom::frontends
