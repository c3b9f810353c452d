#pragma once
// The syntax keyword table of the editor's highlighter, and the key and character tables
// the highlighting while typing uses. The entry "COMMENTS" is no word of the language: it
// carries the colour and style of comments.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace drom::ide {

struct KeywordEntry {
  std::string word;        // upper case, a leading "$" included for directives
  std::int32_t color = 0;  // red + 256 * green + 65536 * blue
  bool bold = false;       // the three style flags are edited in the preferences and
  bool italic = false;     // never stored in the option file
  bool underline = false;
  bool operator==(const KeywordEntry&) const = default;
};
using KeywordTable = std::vector<KeywordEntry>;

inline constexpr std::int32_t kColorMagenta = 128 + 128 * 65536;  // palette 5
inline constexpr std::int32_t kColorLightBlue = 255 * 65536;      // palette 9
inline constexpr std::int32_t kColorGreen = 128 * 256;            // palette 2
inline constexpr std::string_view kCommentsEntry = "COMMENTS";

// The 48 entries of the default table, in order.
KeywordTable default_keywords();

// The index of the first entry whose word equals `word` without regard to case; -1 when
// none.
int find_keyword(const KeywordTable& table, std::string_view word);

// The keys that do not change the text (their Windows key codes): mouse buttons, cancel,
// clear, shift, control, alt, pause, caps lock, escape, page up and down, end, home, the
// arrows, select, print, execute, print screen, insert, help, num lock.
const std::array<int, 26>& non_edit_keys();
bool is_non_edit_key(int key_code);

// Every character of codes 1 to 255 that is not an identifier character, ascending.
const std::string& delimiter_chars();
bool is_delimiter_code(unsigned code);

}  // namespace drom::ide
