#pragma once
// The option file "DROMSTUDIO.CFG": the four option strings (compiler, simulator, VHDL
// front end, partitioning) and the syntax keyword table. The file is a plain sequence of
// text items, each a little-endian 16-bit length and that many 8-bit characters:
//   1 identification "DROMSTUDIO 5.0" (skipped by the reader), 2-5 the option strings,
//   6 the highest keyword index as decimal text, 7... per keyword its word and its
//   colour as decimal text.
// Reading and writing are pure functions over bytes; a thin caller touches the disk.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ide/shell/keyword_table.hpp"

namespace drom::ide {

struct OptionStrings {
  std::string compiler;
  std::string simulator;
  std::string vhdl;
  std::string partition;
  bool operator==(const OptionStrings&) const = default;
};

struct OptionFileContent {
  OptionStrings options;
  KeywordTable keywords;
  bool operator==(const OptionFileContent&) const = default;
};

inline constexpr std::string_view kOptionFileName = "DROMSTUDIO.CFG";
inline constexpr std::string_view kOptionFileIdent = "DROMSTUDIO 5.0";

// The option strings in force between start-up and the reading of the option file.
OptionStrings startup_options();
// What a missing or unreadable option file gives: these strings and the default table.
OptionFileContent default_option_content();

// The content of a valid file; nothing for an invalid one (a highest index or a colour
// that is no number, a negative index, more keywords than the rest of the file can hold,
// or a file cut inside the keyword list). Text items missing at the end read as empty.
std::optional<OptionFileContent> read_option_file(std::string_view bytes);

// The bytes of the file; nothing when an item is longer than 65,535 characters.
std::optional<std::string> write_option_file(const OptionFileContent& content);

// Reading and writing the file of a directory. The file is found there whatever the case
// of its name. load_option_file gives the defaults when there is no file, and sets
// `invalid` when there is one that cannot be read or is not valid (the caller reports
// that). save_option_file saves it as a user's file (platform/atomic_output.hpp): a
// temporary file renamed over the old one, through a link only to a regular file; false
// (the old file, or whatever a link leads to, kept) when it cannot.
std::string option_file_path(const std::string& directory);
OptionFileContent load_option_file(const std::string& directory, bool& invalid);
bool save_option_file(const std::string& directory, const OptionFileContent& content);

}  // namespace drom::ide
