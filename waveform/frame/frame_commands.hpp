#pragma once
// The command texts the frame accepts from other programs on its channel ("Open <file>",
// "Tile <top> <left> <width> <height>", "Switch", "Display") and the file of its command
// line, taken apart without a window.
#include <array>
#include <string>
#include <vector>

namespace drom::wavoria {

// The keyword is the text before the first blank (all of it when there is none; empty
// when the text starts with a blank); the rest is the text after that blank, trimmed
// (the whole command when there is no blank). Keywords are compared exactly.
struct FrameCommand {
  enum class Kind { Open, Tile, Raise, Unknown };
  Kind kind = Kind::Unknown;
  std::string rest;
};
FrameCommand parse_frame_command(const std::string& text);

// Top, Left, Width, Height in twips: each of the first three is the rest up to its first
// blank read as a number (0 when it is not one, and 0 when no blank is left), the fourth
// the whole remainder.
std::array<double, 4> tile_numbers(std::string rest);

// The file named on the command line: its words up to the first option, joined by blanks
// and trimmed. Paths on this system start with "/" too, so an option is a word of a "/"
// and letters only ("/NoSplash") that names no existing file or directory.
std::string command_line_file(const std::vector<std::string>& words);
bool is_option_word(const std::string& word);

// Trims blanks at both ends.
std::string trim_blanks(const std::string& text);

}  // namespace drom::wavoria
