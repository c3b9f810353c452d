/*
 * Tests, converts and cuts short texts byte by byte, with no locale and no shared state. The
 * public functions are mostly thin wrappers: the tests pair a predicate with first_code or
 * every_char, and both letter alphabets run through bit_letters and letters_value. StripComments
 * and SplitComment take their cut points from comment_positions, so they agree on where a comment
 * starts and ends. Path functions rely on last_component to tell a file name's dots from a
 * directory's.
 */
#include "waveform/document/text_utils.hpp"

#include <algorithm>
#include <stdexcept>

namespace drom::wavedoc {
namespace {

unsigned char first_code(std::string_view text) {
  if (text.empty()) throw std::invalid_argument("character test of an empty text");
  return static_cast<unsigned char>(text.front());
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_octal(unsigned char c) { return c >= '0' && c <= '7'; }
bool is_hex(unsigned char c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Only the blank is trimmed here, not the tab. The result is a view into the argument, so it lives
// no longer than that text. A text of blanks alone becomes empty, which every_char then accepts.
std::string_view trim_spaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

template <typename Test>
bool every_char(std::string_view text, Test test) {
  return std::all_of(text.begin(), text.end(), [&](char c) { return test(static_cast<unsigned char>(c)); });
}

// Starts from all `zero` letters and overwrites the set bits from the right. Value 5 with width 4
// sets bits 0 and 2, which are indexes 3 and 1, and gives "0101".
std::string bit_letters(std::int64_t value, int width, char one, char zero) {
  if (width <= 0) return {};
  std::string letters(static_cast<std::size_t>(width), zero);
  for (int bit = 0; bit < width; ++bit) {
    // Shifting a 64-bit number by 64 or more is undefined, so higher bits come from the sign
    // instead: -1 with width 70 gives seventy `one` letters. The cast to unsigned keeps the shift
    // free of sign effects.
    const bool set = bit < 64 ? ((static_cast<std::uint64_t>(value) >> bit) & 1U) != 0 : value < 0;
    if (set) letters[static_cast<std::size_t>(width - 1 - bit)] = one;
  }
  return letters;
}

std::uint64_t letters_value(std::string_view text, char one) {
  if (text.size() > 64) throw std::length_error("a bit string of more than 64 letters");
  std::uint64_t value = 0;
  std::uint64_t weight = 1;
  // Walks from the last letter to the first while the weight doubles: "HLH" adds 1, skips 2, adds
  // 4 and gives 5. After the 64th letter the weight shifts out to 0, which is well defined for an
  // unsigned number, and the loop ends.
  for (std::size_t i = text.size(); i-- > 0; weight <<= 1)
    if (text[i] == one) value |= weight;
  return value;
}

// The start of the last path component: after the last "/" or "\".
std::size_t last_component(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

struct CommentPositions {
  std::size_t open = std::string_view::npos;   // first "/*"
  std::size_t close = std::string_view::npos;  // first "*/" from `open` on (from 0 without one)
};

CommentPositions comment_positions(std::string_view text) {
  CommentPositions p;
  p.open = text.find("/*");
  p.close = text.find("*/", p.open == std::string_view::npos ? 0 : p.open);
  return p;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsDigitChar(std::string_view text) { return is_digit(first_code(text)); }
bool IsOctalChar(std::string_view text) { return is_octal(first_code(text)); }
bool IsHexChar(std::string_view text) { return is_hex(first_code(text)); }

bool IsHexString(std::string_view text) { return every_char(trim_spaces(text), is_hex); }
bool IsOctalString(std::string_view text) { return every_char(trim_spaces(text), is_octal); }
bool IsDecimalString(std::string_view text) { return every_char(trim_spaces(text), is_digit); }
bool IsDigitString(std::string_view text) { return every_char(text, is_digit); }
bool IsBinaryString(std::string_view text) {
  return every_char(text, [](unsigned char c) { return c == '0' || c == '1'; });
}
bool IsHLString(std::string_view text) {
  return every_char(text, [](unsigned char c) { return c == 'H' || c == 'L'; });
}

std::string ValueToBinaryString(std::int64_t value, int width) { return bit_letters(value, width, '1', '0'); }
std::string ValueToHLString(std::int64_t value, int width) { return bit_letters(value, width, 'H', 'L'); }
std::uint64_t BinaryStringToValue(std::string_view text) { return letters_value(text, '1'); }
std::uint64_t HLStringToValue(std::string_view text) { return letters_value(text, 'H'); }

std::string StripExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // A dot before the last component belongs to a directory: in "a.b/c" the dot is at 1 and the
  // component starts at 4, so the path comes back whole. A name that begins with its only dot
  // loses everything, so "d/.x" becomes "d/".
  if (dot == std::string_view::npos || dot < last_component(path)) return std::string(path);
  return std::string(path.substr(0, dot));
}

std::string GetPathDir(std::string_view path) {
  const std::size_t start = last_component(path);
  return std::string(start == 0 ? path : path.substr(0, start));
}

std::string StripNonPrintable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // Bytes above 126 go as well, so a UTF-8 character outside ASCII disappears with all its
    // bytes.
    if (code >= 33 && code <= 126) out += c;
  }
  return out;
}

int CommentKind(std::string_view text) {
  const std::size_t open = text.find("/*");
  const bool closes = text.find("*/") != std::string_view::npos;
  if (open == std::string_view::npos && !closes) return 0;
  if (open != std::string_view::npos && text.find("/*", open + 2) != std::string_view::npos) return 4;
  return (open != std::string_view::npos ? 1 : 0) + (closes ? 2 : 0);
}

std::string StripComments(std::string_view text) {
  std::string out(text);
  for (;;) {
    const CommentPositions p = comment_positions(out);
    if (p.open != std::string::npos && p.close != std::string::npos) {
      out.erase(p.open, p.close + 2 - p.open);
    } else if (p.close != std::string::npos) {
      out.erase(0, p.close + 2);
    } else if (p.open != std::string::npos) {
      out.erase(p.open);
    } else {
      return out;
    }
  }
}

// Handles one comment per call, so a caller that wants them all must repeat it with `strip` set.
// The comment is copied out before the erase, since the positions hold only for the unchanged
// line.
std::string SplitComment(std::string& line, bool strip) {
  const CommentPositions p = comment_positions(line);
  std::string comment;
  if (p.open != std::string::npos && p.close != std::string::npos) {
    comment = line.substr(p.open, p.close + 2 - p.open);
    if (strip) line.erase(p.open, p.close + 2 - p.open);
  } else if (p.open != std::string::npos) {
    comment = line.substr(p.open);
    if (strip) line.erase(p.open);
  } else if (p.close != std::string::npos) {
    comment = line.substr(0, p.close + 2);
    if (strip) line.erase(0, p.close + 2);
  }
  return comment;
}

void StringToBytes(std::string_view text, std::span<std::uint8_t> buffer) {
  // The extra element is for the closing 0: a text of 3 characters needs at least 4 elements. The
  // check comes before any write, so a refused buffer is unchanged; elements after the 0 keep
  // their old content.
  if (buffer.size() < text.size() + 1) throw std::length_error("byte buffer shorter than the text");
  std::transform(text.begin(), text.end(), buffer.begin(),
                 [](char c) { return static_cast<std::uint8_t>(c); });
  buffer[text.size()] = 0;
}

void BytesToString(std::span<const std::uint8_t> buffer, std::string& text) {
  text.clear();
  const std::size_t limit = std::min<std::size_t>(buffer.size(), 256);
  for (std::size_t i = 0; i < limit && buffer[i] != 0; ++i) text += static_cast<char>(buffer[i]);
}

// Returns a view into the argument, so the text behind it must outlive the result.
std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  // Only the ASCII letters change; other bytes pass through, whatever the locale.
  std::transform(out.begin(), out.end(), out.begin(), upper);
  return out;
}

std::string ToLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // The sizes must be compared first, because this form of std::equal reads as many characters
  // from `b` as `a` has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::size_t FindNoCase(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return std::string_view::npos;
  // Tries each start from the left and returns the first match. An empty needle matches at 0, even
  // in an empty text.
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i)
    if (EqualNoCase(text.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

}  // namespace drom::wavedoc
