#pragma once
// The small text functions that the waveform documents, their files and the dialogs share:
// digit tests, numbers as strings of bit letters ("1"/"0" for driven values, "H"/"L" for
// tested ones), file-name parts, the comment rules of the simulation input language and
// byte buffers for system calls. Plain functions without state.
//
// A character test looks at the first character of its text only. Bit strings are
// converted with 64-bit numbers, so a bus of up to 64 members converts whole; a longer bit
// string is refused with std::length_error, an empty text given to a character test with
// std::invalid_argument.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace drom::wavedoc {

bool IsDigitChar(std::string_view text);  // "0" to "9"
bool IsOctalChar(std::string_view text);  // "0" to "7"
bool IsHexChar(std::string_view text);    // "0" to "9", "A" to "F", "a" to "f"

// True when every character passes; an empty text passes. The first three trim blanks
// at both ends first.
bool IsHexString(std::string_view text);
bool IsOctalString(std::string_view text);
bool IsDecimalString(std::string_view text);
bool IsDigitString(std::string_view text);
bool IsBinaryString(std::string_view text);  // "1" and "0" only
bool IsHLString(std::string_view text);      // "H" and "L" only (upper case)

// Exactly `width` letters (none for a width of 0 or less), the last one for bit 0 of the
// value in two's complement: "1"/"0", or "H"/"L". Bits above 63 repeat the sign bit.
std::string ValueToBinaryString(std::int64_t value, int width);
std::string ValueToHLString(std::int64_t value, int width);
// The number a bit string stands for, its last letter bit 0: "1" (or "H") adds the bit's
// weight, any other letter nothing. At most 64 letters.
std::uint64_t BinaryStringToValue(std::string_view text);
std::uint64_t HLStringToValue(std::string_view text);

// Only the last component of a path is looked at; "/" and "\" both separate.
// StripExtension: the path without the text from the last "." of its last component on.
// GetPathDir: the path up to and including its last separator; the path itself when it
// has none.
std::string StripExtension(std::string_view path);
std::string GetPathDir(std::string_view path);

// The characters with codes 33 to 126, in order: blanks and control characters go.
std::string StripNonPrintable(std::string_view text);

// 0 when the text holds neither "/*" nor "*/"; else 1 for "/*" plus 2 for "*/", or 4 when a
// second "/*" follows the first (searched from two characters after it).
int CommentKind(std::string_view text);
// The text with every comment cut out: a pair from "/*" to the next "*/", a lone "*/" with
// everything before it, a lone "/*" with everything after it.
std::string StripComments(std::string_view text);
// The first comment of the line (from "/*" up to and including the next "*/"; from "/*" to
// the end; or up to and including a lone "*/"), cut out of the line when `strip` is set.
// Empty, the line unchanged, when it holds neither.
std::string SplitComment(std::string& line, bool strip);

// The codes of the text's characters followed by a 0; std::length_error when the buffer
// is shorter than the text plus one.
void StringToBytes(std::string_view text, std::span<std::uint8_t> buffer);
// The characters up to the first 0 element, reading at most 256 elements.
void BytesToString(std::span<const std::uint8_t> buffer, std::string& text);

// Helpers of the readers: blanks are " " and "\t".
std::string_view TrimBlanks(std::string_view text);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// Position of `needle` in `text` compared without regard to case, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view needle);

}  // namespace drom::wavedoc
