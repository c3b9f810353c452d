/*
 * Turns a tvax command line into one call of the simulator kernel and an exit status. The words
 * are parsed into a SimulatorCommand, whose messages are printed first, even when the command is
 * then refused. After that the library is chosen, the command line's own before LIBDROM's, and
 * library and source are checked. Only a command that passes is laid out as the kernel's argument
 * vector and handed to the KernelCall, which the caller supplies, so the flow can run without a
 * real kernel.
 */
#include "frontends/simulator_cli.hpp"

#include <array>

#include "frontends/cli_text.hpp"
#include "frontends/compiler_cli.hpp"

namespace drom::frontends {
namespace {

constexpr std::array<const char*, 3> kSimulatorLibraries = {"libtvaxa.so", "libkvaxa.so", "libtvaxk.so"};

constexpr std::array<const char*, 6> kSimulatorUsageLines = {
    "Usage: tvax -flags <library.dl> file",
    "       Where: flags",
    "-j   Attach test vectors to jedec file ",
    "-n   download filename=PLD filename",
    "-l   listing file (generate error listing file)",
    "-u   Use specified library (override library specified in the environment) ",
};

}  // namespace

void sim_cli_parse_flags(std::string_view text, SimulatorCommand& command) {
  // Letters and messages add up over the option words, but u starts afresh in each, so `-u lib.dl
  // -j x` ends without it.
  command.use_library = false;
  for (char raw : text) {
    if (raw == '\0') return;
    char c = ascii_lower(raw);
    if (c == 'j' || c == 'n' || c == 'l') {
      command.letters += c;
    } else if (c == 'u') {
      command.use_library = true;
    } else {
      command.messages += "Unknown flag ";
      command.messages += c;
      command.messages += '\n';
      return;  // the rest of the word is ignored
    }
  }
}

SimulatorCommand sim_cli_parse_args(const std::vector<std::string>& words) {
  SimulatorCommand command;
  // Four are enough: more than two lead to the usage text in either branch below.
  std::vector<std::string> positionals;
  for (const std::string& word : words) {
    if (!word.empty() && word[0] == '-')
      sim_cli_parse_flags(std::string_view(word).substr(1), command);
    else if (positionals.size() < 4)
      positionals.push_back(word);
  }
  if (command.use_library) {
    // Source stays empty here, which the caller reports as a missing input file.
    if (positionals.size() < 2) return command;
    if (positionals.size() > 2) {
      command.show_usage = true;
      return command;
    }
    command.library = positionals[0];
    command.source = positionals[1];
  } else {
    if (positionals.empty()) return command;
    if (positionals.size() > 1) {
      command.show_usage = true;
      return command;
    }
    command.source = positionals[0];
  }
  return command;
}

// No letters still gives `-vu`; `-jl` gives `-jlvu`.
std::string simulator_option_word(const SimulatorCommand& command) { return "-" + command.letters + "vu"; }

ArgumentVector simulator_kernel_arguments(const SimulatorCommand& command, const std::string& library) {
  return ArgumentVector(
      {"Tvaxk", library, "&", command.source, "&", command.source, simulator_option_word(command)},
      {"&", "&"});
}

const std::string& sim_cli_usage() {
  static const std::string text = join_lines(kSimulatorUsageLines);
  return text;
}

int sim_cli_main(const std::vector<std::string>& args, const char* libdrom, std::FILE* out,
                 const KernelCall& kernel) {
  if (args.size() < 2) {
    std::fputs(sim_cli_usage().c_str(), out);
    return 0;
  }
  std::string library = libdrom != nullptr ? libdrom : "";
  SimulatorCommand command = sim_cli_parse_args(std::vector<std::string>(args.begin() + 1, args.end()));
  std::fputs(command.messages.c_str(), out);
  if (command.show_usage) {
    std::fputs(sim_cli_usage().c_str(), out);
    return 1;
  }
  if (command.library) library = *command.library;

  // The word count matters too: `tvax x` is refused although x was read as the source.
  if (!library_and_source_given(libdrom != nullptr, command.use_library, args.size(), command.source,
                                sim_cli_usage(), kLibdromMissing, out))
    return 1;

  ArgumentVector vector = simulator_kernel_arguments(command, library);
  // Messages leave the buffer before the kernel writes output of its own.
  std::fflush(out);
  std::optional<int> result = kernel(vector);
  if (!result) return 1;
  return exit_status_of(*result);
}

KernelLibraries simulator_kernel_libraries() { return {kSimulatorLibraries, "TvaxkProc"}; }

}  // namespace drom::frontends
