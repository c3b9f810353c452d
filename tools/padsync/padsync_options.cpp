/*
 * Builds the two fixed texts and turns the argument words into PadsyncOptions. One scan over the
 * words sets the flags and file names; the device and source are then taken by position from the
 * end. A bad flag ends the scan through the reporter, so no half-filled result is returned.
 */
#include "tools/padsync/padsync_options.hpp"

#include <cctype>
#include <cstdio>

#include "compiler/common/file_names.hpp"

namespace drom::padsync {
namespace {

std::string option_line(const char* text) {
  // The empty "%10s" gives ten blanks of indent. A text longer than 116 characters would be cut
  // and lose its line end.
  char line[128];
  std::snprintf(line, sizeof line, "%10s%s\n", "", text);
  return line;
}

}  // namespace

std::string usage_text() {
  return std::string("usage: padsync [options] device source\n") + "options:\n" +
         option_line("-b <filename>    specify filename for backup of source file") +
         option_line("-p               place pin numbers only into source file") +
         option_line("-f               float all pins in source file") +
         option_line("-l <filename>    send all screen output to a log file") +
         option_line("-u <filename>    use specified library file") + "device:  DROM device mnemonic\n" +
         "source:  DROM source (PLD) file\n";
}

std::string banner_text() {
  return "PADSYNC: Padsync annotation of pin placements\nVersion 2.1\n"
         "Writes a fitter's pin and node numbers back into a DROM design source.\n\n";
}

PadsyncOptions parse_options(const std::vector<std::string>& args, PadsyncReporter& reporter) {
  PadsyncOptions options;
  // The word after an option that takes a file; none when the option is the last word.
  auto next_word = [&](std::size_t& i) -> std::optional<std::string> {
    if (i + 1 >= args.size()) return std::nullopt;
    // Moving i here keeps a file word from being scanned as an option: after "-b", a word "-f" is
    // the backup name.
    return args[++i];
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.empty() || word[0] != '-' || word.size() == 1) continue;
    switch (std::tolower(static_cast<unsigned char>(word[1]))) {
      case 'b':
        options.backup_name = next_word(i);
        break;
      case 'f':
        options.float_pins = true;
        break;
      case 'l':
        // When -l is the last word the name is set but empty, unlike -b and -u, which stay unset.
        options.log_name = next_word(i).value_or("");
        break;
      case 'p':
        options.pins_only = true;
        break;
      case 'u':
        options.library = next_word(i);
        break;
      default:
        reporter.fatal(kInvalidFlag, word.substr(1));
    }
  }
  options.device = args[args.size() - 2];
  common::str_lower(options.device);
  options.source = args[args.size() - 1];
  return options;
}

}  // namespace drom::padsync
