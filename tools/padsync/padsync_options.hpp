#pragma once
// The command line of padsync: "[options] device source". Options are a '-' and a
// letter (either case; the rest of the word is ignored): -b <file> (a backup name, kept
// and not used), -f (float every pin), -l <file> (all screen output to a log file), -p
// (package pin numbers only), -u <file> (the device library). The last two words are
// the device (lower-cased) and the source.
#include <optional>
#include <string>
#include <vector>

#include "tools/padsync/padsync_messages.hpp"

namespace drom::padsync {

struct PadsyncOptions {
  std::optional<std::string> log_name;
  std::optional<std::string> backup_name;
  std::optional<std::string> library;
  bool float_pins = false;
  bool pins_only = false;
  std::string device;
  std::string source;
};

// The usage text printed when fewer than three words are given.
std::string usage_text();
// The banner printed at the start of a run.
std::string banner_text();

// Scans the options over every word after the program name (argv[0]); an unknown letter
// is fatal 7 with the text after the '-'. Needs at least three words.
PadsyncOptions parse_options(const std::vector<std::string>& args, PadsyncReporter& reporter);

}  // namespace drom::padsync
