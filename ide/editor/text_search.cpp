/*
 * Finds and replaces text by position, and locates the old copy of a schematic sheet that is being
 * pasted again. The replacement loop calls the search repeatedly on its own growing result, while
 * the sheet lookup uses exact, case-sensitive matching of comment marks.
 */
#include "ide/editor/text_search.hpp"

namespace drom::ide {
namespace {

// Positions outside the text count as no word character, so a match at either edge can be a whole
// word.
bool is_word_char(const QString& text, int i) {
  return i >= 0 && i < text.size() && (text[i].isLetterOrNumber() || text[i] == '_');
}

}  // namespace

int find_in_text(const QString& text, const QString& wanted, int start, int end, int options) {
  if (wanted.isEmpty()) return -1;
  const int limit = end < 0 || end > text.size() ? static_cast<int>(text.size()) : end;
  const Qt::CaseSensitivity cs = (options & kFindMatchCase) != 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // A rejected match moves the search by one character only, so overlapping candidates are still
  // tried.
  for (int at = text.indexOf(wanted, std::max(0, start), cs); at >= 0 && at + wanted.size() <= limit;
       at = text.indexOf(wanted, at + 1, cs)) {
    if ((options & kFindWholeWord) != 0 &&
        (is_word_char(text, at - 1) || is_word_char(text, at + static_cast<int>(wanted.size())))) {
      continue;
    }
    return at;
  }
  return -1;
}

ReplaceResult replace_occurrences(const QString& text, const QString& wanted, const QString& replacement,
                                  int options,
                                  const std::function<bool(const QString& now, int position)>& confirm,
                                  long long limit) {
  ReplaceResult result{text, 0, false};
  int from = 0;
  // Declined occurrences count towards the limit too.
  for (long long seen = 0; limit < 0 || seen < limit; ++seen) {
    const int at = find_in_text(result.text, wanted, from, -1, options);
    if (at < 0) break;
    result.found = true;
    if (!confirm || confirm(result.text, at)) {
      result.text.replace(at, wanted.size(), replacement);
      ++result.count;
      // Positions refer to the changed text: replacing "a" by "aa" in "aba" continues at 2 and
      // ends as "aabaa".
      from = at + static_cast<int>(replacement.size());
    } else {
      from = at + static_cast<int>(wanted.size());
    }
  }
  return result;
}

std::optional<std::pair<int, int>> schematic_sheet_span(const QString& text, const QString& clip) {
  static const QString kBegin = "/*## Begin Schematic Sheet:";
  if (!clip.contains(kBegin)) return std::nullopt;
  const int close = clip.indexOf("##*/");
  if (close < 0) return std::nullopt;
  // The key runs from the clipboard's start through the first "#" of the closing "##*/",
  // so that sheet S1 never matches sheet S10.
  const QString key = clip.left(close + 1);
  const int begin = text.indexOf(key);
  if (begin < 0 || key.size() < 11) return std::nullopt;
  const QString end_mark = "/*## End " + key.mid(11);
  const int end = text.indexOf(end_mark, begin);
  if (end < 0) return std::nullopt;  // a sheet without its end comment: pasted plainly
  return std::make_pair(begin,
                        std::min(static_cast<int>(text.size()), end + static_cast<int>(end_mark.size()) + 3));
}

}  // namespace drom::ide
