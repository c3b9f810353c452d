#pragma once
// The fitter's small text helpers: comparisons that ignore case (they compare the
// upper-case forms), word scanning, case conversion, fill and run tests, and file-name
// freshening. Every helper takes texts of any length.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drom::small {

// Like a text comparison, ignoring case: 0 when equal, else the sign of the first difference.
int StrCaseCmp(std::string_view a, std::string_view b);
// As StrCaseCmp over at most n characters; a shorter text that matches so far compares equal
// only when both end there.
int StrNCaseCmp(std::string_view a, std::string_view b, std::size_t n);
// Whether piece occurs in text, ignoring case.
bool StrCaseFind(std::string_view text, std::string_view piece);
void StrToLower(std::string& text);
void StrToUpper(std::string& text);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

// The start of the blank-separated word after the word at `position` (blanks before that
// word are skipped first), or none. A NUL or a 0xFF character ends the text.
std::optional<std::size_t> NextWord(std::string_view text, std::size_t position);

// Sets the first count characters of text (grown when shorter) to c; returns count.
std::size_t FillChars(std::string& text, std::size_t count, char c);
// True when the first n characters of text are all c, or text ends before the first other one.
bool IsRunOf(std::string_view text, char c, std::size_t n);
// 0 when a is 0; else 1 when n is 0; else a to the power n (a for n of 1 or less).
long IntPower(long a, int n);
// A letter, a digit or the underscore.
bool IsIdentChar(char c);

// Increments the last character of name until no file of that name exists (at most 255
// tries; the name is left at the last one tried). Returns whether a free name was found.
bool MakeFreshFileName(std::string& name);

// The words of line between any of the separator characters (no empty words).
std::vector<std::string> SplitWords(std::string_view line, std::string_view separators);

// "pin" for numbers up to the pin count (44), "node" above.
const char* PinOrNode(int number);

}  // namespace drom::small
