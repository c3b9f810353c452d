#pragma once
// dromlib's command line: flag words, the build file or library word, device names;
// the banner, the usage text and the choice of the default library.
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/common/message_reporter.hpp"

namespace drom::devlib {

// One bit per flag letter.
enum Flag : unsigned {
  kFlagBuild = 1,        // b: build libraries from a build file
  kFlagNames = 2,        // t: list the device names
  kFlagUse = 4,          // u: the library word follows the last flag word
  kFlagLong = 8,         // l: list revision, pins, fuses and product terms
  kFlagCheck = 16,       // m: only check that the default library is readable
  kFlagExtensions = 32,  // e: list the signal extensions
};

inline constexpr std::size_t kMaxDeviceNames = 13;

struct Options {
  unsigned flags = 0;
  bool no_arguments = false;
  // b or u without a word after the last flag word.
  bool file_missing = false;
  std::string file;                  // the build file (b) or the library (u)
  std::vector<std::string> devices;  // lower case, command-line order, at most 13

  bool has(Flag flag) const { return (flags & flag) != 0; }
};

// Reads the arguments after the program name. More than 13 device names print
// warning 13 and one more line end; the extra names are ignored.
Options parse_args(const std::vector<std::string>& args, common::MessageReporter& reporter, std::FILE* out);

// Sets the bit of each letter b, e, l, m, t, u of a flag word ('-' excluded), in any
// case; other letters are ignored.
void parse_flags(const std::string& word, Options& options);

void print_banner(std::FILE* out);
void print_usage(std::FILE* out);

// The library of the listings without u: LIBDROM when it is set; else "drom.dl" in the
// program's directory when it is readable, else "DROM.DL" there when that is readable,
// else the "drom.dl" path (which the caller then reports as not readable).
// `program_dir` ends with a separator or is empty.
std::string default_library(const char* libdrom, const std::string& program_dir);

bool is_readable_file(const std::string& path);

}  // namespace drom::devlib
