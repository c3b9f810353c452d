/*
 * Turns text from outside the frame, a channel command or the words of a command line, into plain
 * values, without acting on them. A command is first split into its kind and its rest; the rest of
 * a Tile command then goes through tile_numbers.
 */
#include "waveform/frame/frame_commands.hpp"

#include <cstdlib>
#include <filesystem>

namespace drom::wavoria {

std::string trim_blanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

FrameCommand parse_frame_command(const std::string& text) {
  const std::size_t blank = text.find(' ');
  const std::string keyword = blank == std::string::npos ? text : text.substr(0, blank);
  FrameCommand c;
  c.rest = trim_blanks(blank == std::string::npos ? text : text.substr(blank + 1));
  if (keyword == "Open") {
    c.kind = FrameCommand::Kind::Open;
  } else if (keyword == "Tile") {
    c.kind = FrameCommand::Kind::Tile;
  } else if (keyword == "Switch" || keyword == "Display") {
    c.kind = FrameCommand::Kind::Raise;
  }
  return c;
}

namespace {

// The number a text begins with, as the conversion of a leading number does: 0 when
// the text does not begin with one.
double leading_number(const std::string& text) {
  const std::string t = trim_blanks(text);
  if (t.empty()) return 0;
  const char* begin = t.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  // Text behind the number is ignored, so "12abc" gives 12.
  return end == begin ? 0 : value;
}

}  // namespace

std::array<double, 4> tile_numbers(std::string rest) {
  std::array<double, 4> n{};
  for (int i = 0; i < 3; ++i) {
    const std::size_t blank = rest.find(' ');
    // With too few numbers the last one lands in the height: "100 200" gives 100, 0, 0, 200.
    if (blank == std::string::npos) {
      n[static_cast<std::size_t>(i)] = 0;
      continue;
    }
    n[static_cast<std::size_t>(i)] = leading_number(rest.substr(0, blank + 1));
    rest = trim_blanks(rest.substr(blank + 1));
  }
  n[3] = leading_number(rest);
  return n;
}

bool is_option_word(const std::string& word) {
  if (word.size() < 2 || word[0] != '/') return false;
  for (std::size_t i = 1; i < word.size(); ++i) {
    const char c = word[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  // The error code keeps a failing lookup from throwing; the word then counts as an option.
  std::error_code error;
  return !std::filesystem::exists(word, error);
}

std::string command_line_file(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    // Words behind the first option are dropped, even if they are no options themselves.
    if (is_option_word(word)) break;
    if (!line.empty()) line += ' ';
    line += word;
  }
  return trim_blanks(line);
}

}  // namespace drom::wavoria
