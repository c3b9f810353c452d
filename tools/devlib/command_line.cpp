/*
 * Turns the argument words into an Options value, prints the banner and usage, and picks the
 * library used when none is named. parse_args first scans all the words for flags, because the
 * flags decide whether the next word is a file or already a device name. A missing file word is
 * only recorded in Options, which leaves the exit status to the caller.
 */
#include "tools/devlib/command_line.hpp"

#include <sys/stat.h>

#include <array>
#include <cctype>

#include "compiler/common/file_names.hpp"
#include "tools/devlib/messages.hpp"

namespace drom::devlib {
namespace {

constexpr const char* kUsage = "usage: dromlib [-flags] [ build | library ] [ devices ]";

constexpr std::array<const char*, 5> kFlagTexts = {
    "-b   generate library using build file",  "-e   list valid extensions",
    "-l   list long contents of library",      "-t   list contents of library",
    "-u   use specified library for listings",
};

bool is_flag_word(const std::string& word) { return !word.empty() && word.front() == '-'; }

}  // namespace

void parse_flags(const std::string& word, Options& options) {
  // Starts after the '-', so a lone "-" counts as a flag word but sets no bit.
  for (std::size_t i = 1; i < word.size(); ++i) {
    switch (std::tolower(static_cast<unsigned char>(word[i]))) {
      case 'b':
        options.flags |= kFlagBuild;
        break;
      case 'e':
        options.flags |= kFlagExtensions;
        break;
      case 'l':
        options.flags |= kFlagLong;
        break;
      case 'm':
        options.flags |= kFlagCheck;
        break;
      case 't':
        options.flags |= kFlagNames;
        break;
      case 'u':
        options.flags |= kFlagUse;
        break;
      default:
        break;
    }
  }
}

Options parse_args(const std::vector<std::string>& args, common::MessageReporter& reporter, std::FILE* out) {
  Options options;
  if (args.empty()) {
    options.no_arguments = true;
    return options;
  }
  // Flag words may stand anywhere; what follows the last one is read by position.
  std::size_t next = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!is_flag_word(args[i])) continue;
    parse_flags(args[i], options);
    // Other words before the last flag word are dropped: in "a -u lib.dl b" next becomes 2, so
    // lib.dl is the file, b the device, and a is ignored.
    next = i + 1;
  }

  if (options.has(kFlagBuild) || options.has(kFlagUse)) {
    if (next >= args.size()) {
      options.file_missing = true;
      return options;
    }
    options.file = args[next++];
    // With both b and u the word is therefore the build file.
    if (options.has(kFlagBuild)) return options;  // a build takes no device names
  }

  for (; next < args.size() && options.devices.size() < kMaxDeviceNames; ++next) {
    std::string name = args[next];
    common::str_lower(name);
    options.devices.push_back(std::move(name));
  }
  // Words are left only when the limit stopped the loop: 13 names pass silently, a 14th brings the
  // warning.
  if (next < args.size()) {
    reporter.warning(kTooManyNames, "");
    std::fputs("\n", out);
  }
  return options;
}

void print_banner(std::FILE* out) {
  std::fprintf(out, "%s: %s\nVersion %s\n%s\n", "DROMLIB(PM)", "DROM Device Library Management Program",
               "5.0a", "Lists device libraries and builds them from existing ones");
}

void print_usage(std::FILE* out) {
  std::fprintf(out, "\n%s\n", kUsage);
  std::fprintf(out, "%s\n", "flags:");
  for (const char* text : kFlagTexts) std::fprintf(out, "%10s%s\n", " ", text);
}

bool is_readable_file(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  struct stat status {};
  // Opening a directory for reading can succeed, so the file type is checked as well.
  const bool regular = ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode);
  std::fclose(file);
  return regular;
}

std::string default_library(const char* libdrom, const std::string& program_dir) {
  // A given path is returned unchecked, without falling back to the program's directory.
  if (libdrom != nullptr) return libdrom;
  const std::string lower = program_dir + "drom.dl";
  if (is_readable_file(lower)) return lower;
  const std::string upper = program_dir + "DROM.DL";
  if (is_readable_file(upper)) return upper;
  return lower;
}

}  // namespace drom::devlib
