/*
 * Turns the option letters of a run, and the format letters of a design group, into bits of the
 * flag word. Letters that only set a bit go through one lookup function; those that set a switch
 * or take a second letter are handled in the parser itself.
 */
#include "compiler/phases/output/output_options.hpp"

namespace drom::output {
namespace {

// The flag bit of a letter that only sets a bit; 0 for every other letter.
std::uint16_t flag_of(char letter) {
  switch (letter) {
    case 'a':
    case 's':
      return kFlagAbsolute;
    case 'b':
      return kFlagBerkeleyPla;
    case 'c':
      return kFlagPalasm;
    case 'd':
      return kFlagBlowUnusedRows;
    case 'f':
      return kFlagFusePlot;
    case 'g':
      return kFlagSecurity;
    case 'h':
      return kFlagHexProm;
    case 'i':
      return kFlagHlDownload;
    case 'j':
      return kFlagJedec;
    case 'l':
      return kFlagListing;
    case 'n':
      return kFlagNamedAfterSource;
    case 'p':
      return kFlagPdif;
    case 'r':
      return kFlagNoMerge;
    case 'x':
      return kFlagDocumentation;
    default:
      return 0;
  }
}

}  // namespace

OutputOptions output_parse_options(std::string_view letters) {
  // Without a NUL, find gives npos and substr keeps the whole text.
  letters = letters.substr(0, letters.find('\0'));
  OutputOptions options;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const char letter = letters[i];
    switch (letter) {
      case 'q':
        options.q = true;
        options.flags |= kFlagListing;
        break;
      case 't':
        options.t = true;
        break;
      case 'v':
        options.console = true;
        break;
      case 'k':
      case 'z': {
        // The next letter belongs to this one; at the end there is none to take.
        if (i + 1 >= letters.size()) return options;
        // Advancing i consumes the second letter, so it is not read again as an option: "zqj"
        // gives 0x0040 | 0x0100 = 0x0140 with zq set, and leaves q and the listing bit clear.
        const char next = letters[++i];
        if (letter == 'z' && next == 'q') {
          options.zq = true;
          options.flags |= kFlagBerkeleyPla;
        } else if (letter == 'z' && next == 'x') {
          options.zx = true;
        }
        break;
      }
      default:
        options.flags |= flag_of(letter);
        break;
    }
  }
  return options;
}

// Bits already in flags stay set, whatever the text holds.
std::uint16_t header_format_letters(std::string_view format_text, std::uint16_t flags) {
  for (char c : format_text.substr(0, format_text.find('\0'))) {
    if (c == 'h') flags |= kFlagHexProm;
    if (c == 'i') flags |= kFlagHlDownload;
    if (c == 'j') flags |= kFlagJedec;
  }
  return flags;
}

}  // namespace drom::output
