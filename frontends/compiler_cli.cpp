/*
 * Runs the console compiler from a word list to an exit status. cli_main parses the words into a
 * CompilerCommand, prints the complaints that parsing collected, checks that a library and a
 * source are named, and hands the kernel an argument vector through the callback it was given.
 * Parsing itself does not fail: unknown letters become messages and absent words stay empty, and
 * the check after it decides whether to go on.
 */
#include "frontends/compiler_cli.hpp"

#include <array>

#include "frontends/cli_text.hpp"

namespace drom::frontends {
namespace {

// New libraries go before the last entry, since call_kernel looks up the entry point in the last
// one.
constexpr std::array<const char*, 9> kCompilerLibraries = {"libdromx.so", "libdroma.so", "libdromb.so",
                                                           "libdromm.so", "libdromc.so", "libtvaxa.so",
                                                           "libkvaxa.so", "libtvaxk.so", "libdromk.so"};

constexpr std::array<const char*, 31> kUsageLines = {
    "Usage: drom -flags <library.dl> <device> file",
    "       Where: flags",
    "       Download file formats ",
    "-j   JEDEC output (jedec compatible programming file) ",
    "-h   ASCII-hex output (PROM ASCII hex download file) ",
    "-i   HL output (Signetics IFL devices only)",
    "-n   download filename=PLD filename",
    "       Output file formats ",
    "-a   absolute file (required for simulation) ",
    "-l   listing file (generate error listing file)",
    "-e   expanded macro definition file (macros and REPEAT statements)",
    "-x   expanded product terms (generate documentation file) ",
    "-f   fuse plot/chip diagram (attach fuse plot in documentation file) ",
    "-b   Berkeley PLA file (generate a Berkeley PLA file for fitters)",
    "-o   One-hot-bit state machine (use one-hot bit encoding for state machines)",
    "-d   Deactivate unused OR terms (remove unused product terms in IFL devices)",
    "-r   Disable product term merging (identical p-term generation in IFL devices)",
    "-g   Program security fuse (blow security fuse after programming if supported) ",
    "-u   Use specified library, must immediatley preceed library name (override library specified in the "
    "environment) ",
    "-s   Simulate after compile (simulate after successful compilation)",
    "       Optimization methods ",
    "-kb  Optimize product term usage (overrides the DEMORGAN statement in file)",
    "-kd  Demorganize all pins and pinnodes (overrides the DEMORGAN statement)",
    "-ks  Force product term sharing (enable group reduction)",
    "-kx  Do not exapnd XOR equations (virtual or fitter that supports XOR gates)",
    "       Minimization Method ",
    "-m0  No minimization (no logic reduction) ",
    "-m1  Quick minimization (default. Lowest memory usage and fastest) ",
    "-m2  Quine-McCluskey minimization (highest memory usage and slowest.)",
    "-m3  Presto minimization (good trade-off between memory and speed) ",
    "-m4  Espresso mimization (high memory usage and slow. Good for fitter designs)",
};

// Letters that are passed on as they are.
bool is_plain_letter(char c) {
  // k, m, u, w and z have their own cases in cli_parse_flags, which leaves v as the one letter of
  // the alphabet that is refused.
  return (c >= 'a' && c <= 'j') || c == 'l' || c == 'n' || c == 'o' || c == 'p' || c == 'q' || c == 'r' ||
         c == 's' || c == 't' || c == 'x' || c == 'y';
}

// The letters that may follow k and z.
bool is_k_letter(char c) { return c == 'b' || c == 'd' || c == 's' || c == 'x'; }
bool is_z_letter(char c) { return c == 'q' || c == 'x'; }

}  // namespace

void cli_parse_flags(std::string_view text, CompilerCommand& command) {
  // Letters and messages add up over the option words, but these flags start afresh: after "-u -x"
  // the first positional is no longer read as a library.
  command.use_library = false;
  command.device_given = false;
  std::size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    char c = ascii_lower(text[i]);
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (c) {
      case 'k':
      case 'z': {
        // A bad second letter is reported, then read as an option letter of its own.
        next = ascii_lower(next);
        command.letters += c;
        if (c == 'k' ? is_k_letter(next) : is_z_letter(next)) {
          command.letters += next;
          i += 2;
        } else {
          command.messages += c == 'k' ? "Unknown flag " : "Unknown flag z";
          if (next != '\0') command.messages += next;
          command.messages += '\n';
          // Steps over the first letter alone: "-kq" reports q, then reads it again as a plain
          // letter, so the kernel gets kq.
          i += 1;
        }
        break;
      }
      case 'm':
        // The minimization level is passed on unchecked and unlowered.
        command.letters += 'm';
        // Whatever follows m is consumed as the level, so in "-mu" the u does not select a
        // library.
        if (next != '\0') {
          command.letters += next;
          i += 2;
        } else {
          i += 1;
        }
        break;
      case 'u':
        // Not added to the letters, because compiler_option_word appends a u in any case.
        command.use_library = true;
        i += 1;
        break;
      case 'w':
        command.letters += 's';
        i += 1;
        break;
      default:
        // Letters before the bad one stay collected: "-xvs" passes x on and drops s.
        if (!is_plain_letter(c)) {
          command.messages += "Unknown flag ";
          command.messages += c;
          command.messages += '\n';
          return;  // the rest of the word is ignored
        }
        command.letters += c;
        i += 1;
        break;
    }
  }
}

CompilerCommand cli_parse_args(const std::vector<std::string>& words) {
  CompilerCommand command;
  std::vector<std::string> positionals;
  for (const std::string& word : words) {
    // A lone "-" counts as an option word too and clears the flags. Options may stand between
    // positionals; a fifth positional is dropped without a message.
    if (!word.empty() && word[0] == '-')
      cli_parse_flags(std::string_view(word).substr(1), command);
    else if (positionals.size() < 4)
      positionals.push_back(word);
  }
  // With u the library comes first: [library] [device] source.
  std::size_t first = 0;
  if (command.use_library) {
    // The source stays empty here, and library_and_source_given refuses the run on that.
    if (positionals.size() < 2) return command;
    command.library = positionals[0];
    first = 1;
  } else if (positionals.empty()) {
    return command;
  }
  // At least one positional remains after the returns above, so the subtraction cannot wrap. With
  // u, "lib dev src" fills all three and "lib src" leaves the device unset. device_given is set
  // after the last option word, so no later clearing undoes it.
  if (positionals.size() - first >= 2) {
    command.device = ascii_lower(positionals[first]);
    command.device_given = true;
    command.source = positionals[first + 1];
  } else {
    command.source = positionals[first];
  }
  return command;
}

std::string compiler_option_word(const CompilerCommand& command) { return "-" + command.letters + "vu"; }

ArgumentVector compiler_kernel_arguments(const CompilerCommand& command, const std::string& library) {
  // Everything in this list counts toward argc, which is four without a device and five with one;
  // the entries of the second list lie beyond it.
  std::vector<std::string> counted = {"Dromk", compiler_option_word(command), library};
  if (command.device_given) counted.push_back(command.device);
  counted.push_back(command.source);
  // Two reserved entries, then the shared-files directory, which the console leaves empty.
  return ArgumentVector(std::move(counted), {"&", "&", ""});
}

const std::string& cli_usage() {
  static const std::string text = join_lines(kUsageLines);
  return text;
}

const char* const kLibdromMissing =
    "            Unable to read environment variable: LIBDROM  \n"
    "  Please set this variable to point to the directory where the DROM.DL file \n"
    "  is installed or specify the library with the -u flag. \n"
    "         (e.g. drom -xu c:\\dromstudio\\drom.dl design). \n";

int cli_main(const std::vector<std::string>& args, const char* libdrom, std::FILE* out,
             const KernelCall& kernel) {
  // args includes the program name, so this means no words at all. Showing the usage for that is a
  // success, unlike a missing source.
  if (args.size() < 2) {
    std::fputs(cli_usage().c_str(), out);
    return 0;
  }
  std::string library = libdrom != nullptr ? libdrom : "";
  CompilerCommand command = cli_parse_args(std::vector<std::string>(args.begin() + 1, args.end()));
  // Printed before the checks, so bad letters are reported even when the run is refused.
  std::fputs(command.messages.c_str(), out);
  if (command.library) library = *command.library;

  if (!library_and_source_given(libdrom != nullptr, command.use_library, args.size(), command.source,
                                cli_usage(), kLibdromMissing, out))
    return 1;

  ArgumentVector vector = compiler_kernel_arguments(command, library);
  std::fflush(out);
  std::optional<int> result = kernel(vector);
  // No value means the kernel did not run; a failure it reports itself comes back as a number and
  // still prints the two lines below.
  if (!result) return 1;
  std::fprintf(out, "Normal exit\n");
  std::fprintf(out, "Error Code = %d\n\n", *result);
  std::fflush(out);
  // The printed code is the kernel's number unchanged, while the status is bounded: 256 prints as
  // 256 and exits with 1.
  return exit_status_of(*result);
}

KernelLibraries compiler_kernel_libraries() { return {kCompilerLibraries, "DromkProc"}; }

}  // namespace drom::frontends
