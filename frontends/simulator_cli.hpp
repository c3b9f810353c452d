#pragma once
// tvax: simulates a compiled design from a shell command line through the simulator
// kernel.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/kernel_loader.hpp"

namespace drom::frontends {

// What the command line asks for.
struct SimulatorCommand {
  std::string letters;                 // option letters collected for the kernel
  bool use_library = false;            // u in the last option word
  bool show_usage = false;             // the positionals do not fit [library] source
  std::optional<std::string> library;  // the library positional (with u)
  std::string source;
  std::string messages;  // "Unknown flag" lines, in the order they arose
};

// Takes one option word without its '-'. Clears the use-library flag first.
void sim_cli_parse_flags(std::string_view text, SimulatorCommand& command);

// Takes the words after the program name.
SimulatorCommand sim_cli_parse_args(const std::vector<std::string>& words);

// "-", the collected letters, "v", "u".
std::string simulator_option_word(const SimulatorCommand& command);

// The kernel's vector: "Tvaxk", library, "&", source, "&", source, option word; then two
// reserved entries.
ArgumentVector simulator_kernel_arguments(const SimulatorCommand& command, const std::string& library);

const std::string& sim_cli_usage();

// The whole program, as cli_main.
int sim_cli_main(const std::vector<std::string>& args, const char* libdrom, std::FILE* out,
                 const KernelCall& kernel);

// The libraries tvax loads, in order; the last is the simulator kernel.
KernelLibraries simulator_kernel_libraries();

}  // namespace drom::frontends
