#pragma once
// The text work behind the editor's Find, Replace and Paste commands, on plain strings so
// that it runs without a window: the search with the text control's options, the
// replacement loop, and the span an incoming schematic sheet replaces.
#include <QString>
#include <functional>
#include <optional>

namespace drom::ide {

// Options of a search, as the text control's find takes them.
inline constexpr int kFindWholeWord = 2, kFindMatchCase = 4, kFindNoSelect = 8;

// The first match of `wanted` that starts at or after `start` and ends by `end` (-1: the
// end of the text); letter case ignored unless kFindMatchCase; with kFindWholeWord the
// match must not touch a letter, digit or "_" on either side. -1 when there is none; an
// empty `wanted` never matches.
int find_in_text(const QString& text, const QString& wanted, int start, int end, int options);

// Replaces the occurrences of `wanted` in `text`, in order, asking `confirm` (given the
// text as it stands, with the replacements made so far, and the occurrence's position in
// it) before each when it is set. After each
// occurrence the search goes on behind it, or behind the replacement, so a declined
// occurrence is not asked again and a replacement that holds the search text is never
// searched. `limit` stops after that many occurrences (1: the first one only).
struct ReplaceResult {
  QString text;
  long long count = 0;  // occurrences replaced
  bool found = false;   // at least one occurrence was seen
};
ReplaceResult replace_occurrences(const QString& text, const QString& wanted, const QString& replacement,
                                  int options,
                                  const std::function<bool(const QString& now, int position)>& confirm,
                                  long long limit = -1);

// A schematic sheet arrives between "/*## Begin Schematic Sheet: <name> ##*/" and
// "/*## End Schematic Sheet: <name> ##*/". When `clip` is such a sheet and `text` already
// holds the sheet of that name with both its comments, the span [first, second) of the
// old sheet, from the "/*" of its begin comment through the "*/" of its end comment.
std::optional<std::pair<int, int>> schematic_sheet_span(const QString& text, const QString& clip);

}  // namespace drom::ide
