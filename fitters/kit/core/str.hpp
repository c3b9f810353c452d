#pragma once
// The kit's text operations. Names of signals, keywords, keys and entities are compared
// ignoring case (the C locale's mapping) by StrCmp, under which two absent texts are equal.
// Operations whose rule for an absent text matters take `const char*` (nullptr = absent);
// results that may be absent are std::optional. Texts are sized by their contents, except
// where a caller's field has a width: StrSafeCatTX and StrSafeCpyTX keep that width and
// report a cut with message 24.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/core/list.hpp"

namespace drom::fitkit {

// ---- Comparison ----

// 0 when equal ignoring case; both absent are equal, exactly one absent is not.
int StrCmp(const char* a, const char* b);
// 1 when equal ignoring case (same rules for absent texts), else 0.
int StrEqual(const char* a, const char* b);
// StrCmp over at most n characters.
int StrNCmpNoCase(const char* a, const char* b, std::size_t n);
// Case-sensitive, -1/0/1 by unsigned bytes; an absent argument gives 1.
int StrCmpBytes(const char* a, const char* b);
// 1-based index of the first choice equal to text ignoring case; 0 when none or no text.
int StrIndexInArgs(const char* text, std::initializer_list<const char*> choices);

// ---- Editing ----

std::string StrDup(std::string_view text);
void StrUpper(std::string& text);
void StrReverse(std::string& text);
// Puts text in front of the buffer's contents.
void StrPrepend(std::string_view text, std::string& buffer);
// The last occurrence of c in text; none for no text or c = 0.
const char* StrRChr(const char* text, int c);
// The name after the last directory separator ('/' or '\'), cut at its first '.'.
std::optional<std::string> StrFileStem(const char* path);
// text followed by n in decimal, or n alone for no text; n < 0: message 20 and none.
std::optional<std::string> StrAppendIndexToStr(KitRun& run, const char* text, int n);
// Decimal digits of n >= 0 (0 has one); -1 for negative n.
int NumDigits(long n);
// "XXI_", "XXO_" or "XXL_" for kind 0 (input), 1 (output) or 2 (local), then n; other
// kinds give an empty text.
std::string VarGenName(int kind, int n);

// Grows a text: no text becomes a copy of more; more absent: messages 22 and 23, no change.
void StrSafeCatPX(KitRun& run, std::optional<std::string>& text, const char* more);
// Appends more to a field of `size` bytes (at most size - 1 characters). When the combined
// length reaches size - 1 it first prints message 24 with the field's text. more absent:
// nothing; field absent: messages 25 and 23.
void StrSafeCatTX(KitRun& run, std::string* buffer, const char* more, std::size_t size);
// Copies text into a field of `size` bytes: 1, or 0 when text has size - 1 characters or more
// (the first size - 1 are kept; with report, message 24 with the text first). No text
// stores an empty text (1); no field prints message 12 (0).
int StrSafeCpyTX(KitRun& run, std::string* buffer, const char* text, std::size_t size, bool report);

// ---- Numbers ----

// Decimal digits to an unsigned 32-bit value: 1, or 0 after message 19 (not digits) or 18
// (above 4294967295). An empty text stores 0 and succeeds.
int StrToUnsigned(KitRun& run, std::uint32_t& out, std::string_view text);

bool StrStartsWithLetter(std::string_view text);
bool IsBinDigit(char c);
bool IsOctDigit(char c);
// Every character a digit of the radix (an empty text passes).
bool StrIsBin(std::string_view text);
bool StrIsOct(std::string_view text);
bool StrIsDec(std::string_view text);
bool StrIsHex(std::string_view text);

// Binary digit texts, most significant first, as long as their input asks: three digits per
// octal digit, four per hexadecimal digit (either case); the decimal conversion has no
// leading zeros ("0" for a zero value, "" for an empty text).
std::string StrOctToBin(std::string_view octal);
std::string StrHexToBin(std::string_view hex);
std::string StrDecToBin(std::string_view decimal);

// The prefix, then the texts joined by the separator, a new line (with the prefix again)
// started before a text that would pass `width`, "..." and the end past 1024 characters.
std::string StrJoinLimited(const List<std::string>* list, std::string_view separator, std::string_view prefix,
                           std::size_t width);

}  // namespace drom::fitkit
