#pragma once
// Small helpers of the whole IDE: character classes of the editor and the table editor,
// padding, binary-digit strings, the high half of a message result, and the file-name
// splitting that every file command uses. They keep no state. Paths split at the last
// '/' or '\' (both separate directories); texts are 8-bit, character codes 0 to 255.
#include <cstdint>
#include <string>
#include <string_view>

namespace drom::ide {

// Character classes of the first character of `text` (which must not be empty).
bool is_not_printable(std::string_view text);  // code below 33 or above 126
bool is_digit_char(std::string_view text);     // 0-9
bool is_ident_char(std::string_view text);     // _, 0-9, A-Z, a-z
bool is_line_break_char(std::string_view text);
bool is_hex_char(std::string_view text);  // 0-9, A-F, a-f
// The same tests on one character code.
bool is_printable_code(unsigned code);  // 33 to 126
bool is_ident_code(unsigned code);

// The characters of `text` with codes 33 to 126, in order.
std::string strip_non_printable(std::string_view text);
// After trimming blanks, every character is a hexadecimal digit; an empty text is one.
bool is_hex_string(std::string_view text);
// "0" in front of `text` until it is at least `width` long.
std::string zero_pad_left(std::string_view text, int width);
// `text` followed by characters of `fill_code` up to `width`; never cut.
std::string pad_right(std::string_view text, int fill_code, int width);

// The upper 16 bits of a 32-bit value as a signed number.
std::int16_t hi_word(std::int32_t value);
// The lowest `width` bits (at most 32) as "1" and "0", most significant first.
std::string value_to_binary_string(std::int32_t value, int width);
// The last (at most 32) characters as bits, the last one bit 0; a "1" sets its bit.
std::int32_t binary_string_to_value(std::string_view text);

// `path` up to and including its last separator; `path` itself without one.
std::string get_path_dir(std::string_view path);
// `name` without its last "." and what follows (that "." may lie in a directory name).
std::string strip_extension(std::string_view name);
// Up to three characters after the last ".", in upper case; the whole name upper-cased
// when there is no ".".
std::string get_extension_upper(std::string_view name);
// strip_extension, then what follows the last separator.
std::string get_base_name(std::string_view path);
// Upper case of the ASCII letters; other characters as they are.
std::string to_upper(std::string_view text);
// `text` without the blanks and tabs at either end.
std::string_view trim_blanks(std::string_view text);

}  // namespace drom::ide
