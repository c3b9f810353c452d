#pragma once
// Command parameters: every kit command receives a list of {key, value} pairs built from its
// command line by ParamListFromString. Bare words come first with empty keys; "-name value"
// gives a keyed parameter. Keys are matched ignoring case. Key and value are fields of 256
// bytes (at most 255 characters each).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/core/list.hpp"

namespace drom::fitkit {

inline constexpr std::size_t kParamFieldSize = 256;   // bytes of a key or a value field
inline constexpr std::size_t kWordBufferSize = 1000;  // the command line's word buffer

struct Param {
  std::string key;
  std::string value;
};
using ParamList = List<Param>;

// A parameter; an absent key or value becomes an empty text (each cut to 255 characters).
Param ParamNew(const char* key, const char* value);
// A copy of the value of the first parameter whose key equals key ignoring case.
std::optional<std::string> ParamGet(const ParamList* list, const char* key);
// Removes the first parameter with that key.
void ParamDel(ParamList* list, const char* key);
// When from has the key: warns if to has it with another value, removes to's entry and
// appends (key, value) at the end of to.
void ParamCopy(KitRun& run, const ParamList* from, ParamList& to, const char* key);

// Builds a command's parameter list from its text: 1, or 0 (no list) on bad usage. An empty
// text or one without words gives no list and 1.
int ParamListFromString(KitRun& run, std::string_view text, std::optional<ParamList>& list);

// The same from words that are already apart (a program's arguments): bare words first, then
// "-name" with the next word as its value when that word does not begin with '-'. Each word
// stays one value, blanks and all; there is no joining of words for an input key. 1, or 0
// (no list) for a bare word after a keyed value. No words give no list and 1.
int ParamListFromWords(KitRun& run, const std::vector<std::string>& words, std::optional<ParamList>& list);

// The next word of the text at cursor: white space skipped; a word that starts with '"' runs
// to the next '"' (or the end) and comes without its quotes; otherwise the run of non-blank
// characters. No word (an empty one or the end) gives none. The cursor moves past the word.
std::optional<std::string> StrNextToken(std::string_view& cursor);

// The command line's word reader: as StrNextToken, but a quoted word keeps its quotes and a
// word is cut to 999 characters. With rest, the words up to (not including) the next word
// that starts with '-', joined by single blanks; a joined value past 999 characters is cut
// to 999 with message 24.
std::optional<std::string> StrNextWord(KitRun& run, std::string_view& cursor, bool rest);

}  // namespace drom::fitkit
