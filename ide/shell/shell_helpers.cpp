/*
 * Classifies characters, pads and converts digit strings, and splits file names, all by plain byte
 * comparisons that do not depend on the locale. The tests on a text look at its first character
 * only and go through first_code, while strip_non_printable and is_hex_string apply them along a
 * whole text. The path functions cut at the last separator or the last dot and build on each
 * other.
 */
#include "ide/shell/shell_helpers.hpp"

#include <algorithm>

namespace drom::ide {
namespace {

// The cast keeps codes 128 to 255 positive where char is signed; without it they would turn into
// huge unsigned numbers. The text must not be empty, as front() needs a character.
unsigned first_code(std::string_view text) { return static_cast<unsigned char>(text.front()); }

std::size_t last_separator(std::string_view path) { return path.find_last_of("/\\"); }

}  // namespace

bool is_printable_code(unsigned code) { return code >= 33 && code <= 126; }

bool is_ident_code(unsigned code) {
  return code == '_' || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z');
}

// A space, code 32, counts as not printable here.
bool is_not_printable(std::string_view text) { return !is_printable_code(first_code(text)); }
bool is_digit_char(std::string_view text) { return first_code(text) >= '0' && first_code(text) <= '9'; }
bool is_ident_char(std::string_view text) { return is_ident_code(first_code(text)); }
bool is_line_break_char(std::string_view text) { return first_code(text) == 10 || first_code(text) == 13; }

bool is_hex_char(std::string_view text) {
  const unsigned c = first_code(text);
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::string strip_non_printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (is_printable_code(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

// Only spaces are trimmed, not tabs: " 1F " passes, "1 F" fails at its inner space, and a text of
// spaces alone passes.
bool is_hex_string(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return true;
  const std::size_t last = text.find_last_not_of(' ');
  for (std::size_t i = first; i <= last; ++i) {
    if (!is_hex_char(text.substr(i, 1))) return false;
  }
  return true;
}

// The length is compared as a signed number, so a negative width leaves the text alone. "7" with
// width 3 gives "007"; a longer text is never cut.
std::string zero_pad_left(std::string_view text, int width) {
  std::string out(text);
  if (static_cast<int>(out.size()) < width) out.insert(0, width - out.size(), '0');
  return out;
}

std::string pad_right(std::string_view text, int fill_code, int width) {
  std::string out(text);
  if (static_cast<int>(out.size()) < width) out.append(width - out.size(), static_cast<char>(fill_code));
  return out;
}

// Shifting as unsigned brings in zeros before the result is read as signed: 0x00050002 gives 5 and
// 0xFFFE0000 gives -2.
std::int16_t hi_word(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) >> 16));
}

std::string value_to_binary_string(std::int32_t value, int width) {
  // The clamp keeps the shift below 32, as a larger one is undefined. Value 5 gives "0101" with
  // width 4 and "01" with width 2.
  width = std::clamp(width, 0, 32);
  std::string out;
  for (int bit = width - 1; bit >= 0; --bit)
    out += ((static_cast<std::uint32_t>(value) >> bit) & 1u) ? '1' : '0';
  return out;
}

std::int32_t binary_string_to_value(std::string_view text) {
  if (text.size() > 32) text = text.substr(text.size() - 32);
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Counts from the right end, so "101" gives 5. Any character other than "1" leaves its bit 0,
    // and 32 ones give -1.
    if (text[text.size() - 1 - i] == '1') value |= 1u << i;
  }
  return static_cast<std::int32_t>(value);
}

std::string get_path_dir(std::string_view path) {
  const std::size_t sep = last_separator(path);
  return std::string(sep == std::string_view::npos ? path : path.substr(0, sep + 1));
}

std::string strip_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// The cut after three characters makes "top.vhdl" give "VHD".
std::string get_extension_upper(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return to_upper(dot == std::string_view::npos ? name : name.substr(dot + 1, 3));
}

// Only the last extension goes: "/work/top.sch.bak" gives "top.sch".
std::string get_base_name(std::string_view path) {
  const std::string stripped = strip_extension(path);
  const std::size_t sep = last_separator(stripped);
  return sep == std::string::npos ? stripped : stripped.substr(sep + 1);
}

std::string to_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view trim_blanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace drom::ide
