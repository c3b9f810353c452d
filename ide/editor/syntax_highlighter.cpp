#include "ide/editor/syntax_highlighter.hpp"

#include <algorithm>
#include <string>

#include "ide/shell/shell_helpers.hpp"

namespace drom::ide {
namespace {

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

std::u16string upper_text(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = upper(c);
  return out;
}

bool is_word_char(char16_t c) { return c < 256 && is_ident_code(c); }
bool is_printable(char16_t c) { return c < 256 && is_printable_code(c); }
// A character of the word delimiters: codes 1 to 255 that are no identifier characters.
bool is_delimiter(char16_t c) { return c < 256 && is_delimiter_code(c); }

std::string latin1(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out += c < 256 ? static_cast<char>(c) : '\x01';  // never a word character
  return out;
}

int comments_index(const KeywordTable& keywords) {
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    if (keywords[i].word == kCommentsEntry) return static_cast<int>(i);
  }
  return -1;
}

void keyword_pass(std::u16string_view upper, int index, const std::u16string& word,
                  const HighlightRange& range, std::vector<ColorSpan>& spans) {
  const std::size_t n = upper.size();
  const std::size_t length = word.size();
  std::size_t pos = static_cast<std::size_t>(range.start.value_or(0));
  while (pos <= n) {
    std::size_t match = upper.find(word, pos);
    // A whole-word search: an occurrence inside a longer word is passed over.
    while (match != std::u16string_view::npos &&
           ((match > 0 && is_word_char(upper[match - 1])) ||
            (match + length < n && is_word_char(upper[match + length])))) {
      match = upper.find(word, match + 1);
    }
    if (match == std::u16string_view::npos) return;
    if (range.end && static_cast<int>(match) > *range.end) return;
    const bool spaced_before = match == 0 || !is_printable(upper[match - 1]);
    const bool spaced_after = match + length >= n || !is_printable(upper[match + length]);
    if (spaced_before && spaced_after) {
      spans.push_back({static_cast<int>(match), static_cast<int>(length), index, false});
    }
    pos = match + length;
  }
}

void comment_pass(std::u16string_view text, int index, const HighlightRange& range,
                  std::vector<ColorSpan>& spans) {
  std::size_t pos = static_cast<std::size_t>(range.start.value_or(0));
  while (pos <= text.size()) {
    const std::size_t open = text.find(u"/*", pos);
    if (open == std::u16string_view::npos) return;
    if (range.end && static_cast<int>(open) > *range.end) return;
    // Searched from the "/*" itself, so "/*/" is a whole comment.
    const std::size_t close = text.find(u"*/", open + 1);
    if (close == std::u16string_view::npos) return;  // unclosed: it and what follows stay
    spans.push_back({static_cast<int>(open), static_cast<int>(close + 2 - open), index, false});
    pos = close + 2;
  }
}

// The lookup of a typed word: the index of its table entry, -1 when none.
int lookup(const KeywordTable& keywords, std::u16string_view text, int start, int end) {
  if (end <= start) return -1;
  return find_keyword(keywords, latin1(text.substr(start, end - start)));
}

void push(std::vector<ColorSpan>& spans, int start, int length, int keyword) {
  if (length > 0) spans.push_back({start, length, keyword, false});
}

}  // namespace

bool is_design_caption(std::u16string_view caption) {
  if (caption.size() < 3) return false;
  return upper_text(caption.substr(caption.size() - 3)) == u"PLD";
}

std::vector<ColorSpan> highlight_text(std::u16string_view text, const KeywordTable& keywords, bool syntax,
                                      const HighlightRange& range) {
  std::vector<ColorSpan> spans;
  if (!range.start && !text.empty()) spans.push_back({0, static_cast<int>(text.size()), -1, true});
  if (!syntax) return spans;
  const std::u16string folded = upper_text(text);
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    if (keywords[i].word == kCommentsEntry || keywords[i].word.empty()) continue;
    std::u16string word;
    for (char c : keywords[i].word) word += upper(static_cast<unsigned char>(c));
    keyword_pass(folded, static_cast<int>(i), word, range, spans);
  }
  const int comments = comments_index(keywords);
  if (comments >= 0) comment_pass(text, comments, range, spans);
  return spans;
}

std::vector<ColorSpan> highlight_at_caret(std::u16string_view t, int caret, TypingState& state,
                                          const KeywordTable& keywords, bool syntax, bool design) {
  std::vector<ColorSpan> spans;
  const int n = static_cast<int>(t.size());
  const int c = std::min(caret, n);
  if (!syntax || !design || c <= 0 || t[c - 1] == u'\r' || t[c - 1] == u'\n') return spans;

  if (state.in_comment) {
    // The "*/" must begin past the comment's "/*" (at its "*" at the earliest, as in
    // "/*/"); one typed before the comment leaves it open and colours nothing.
    if (c >= 2 && t[c - 2] == u'*' && t[c - 1] == u'/' && c - 2 >= state.comment_start + 1) {
      push(spans, state.comment_start, c - state.comment_start, find_keyword(keywords, kCommentsEntry));
      state.in_comment = false;
    }
    return spans;
  }
  if (c >= 2 && t[c - 2] == u'/' && t[c - 1] == u'*') {
    state.in_comment = true;
    state.comment_start = c - 2;
    return spans;
  }

  // The start of the word that ends at `from` (exclusive): just after the nearest
  // delimiter before it, or the start of the text.
  auto word_start = [&](int from) {
    int s = from;
    while (s > 0 && !is_delimiter(t[s - 1])) --s;
    return s;
  };
  // The end of the word from `from`: the nearest delimiter at or after it, or the end.
  auto word_end = [&](int from) {
    int e = std::min(from, n);
    while (e < n && !is_delimiter(t[e])) ++e;
    return e;
  };

  if (!is_word_char(t[c - 1])) {
    int s = word_start(c - 1);
    if (s >= 1 && t[s - 1] == u'$') --s;
    push(spans, s, c - 1 - s, lookup(keywords, t, s, c - 1));
    if (c < n && is_word_char(t[c])) {
      const int e = word_end(c + 1);
      const int s2 = t[c - 1] == u'$' ? c - 1 : c;
      push(spans, s2, e - s2, lookup(keywords, t, s2, e));
    }
  } else {
    int s = word_start(c);
    const int e = word_end(s + 1);
    if (s >= 1 && t[s - 1] == u'$') --s;
    push(spans, s, e - s, lookup(keywords, t, s, e));
  }
  if (is_delimiter(t[c - 1])) push(spans, c - 1, 1, -1);
  return spans;
}

std::vector<int> final_colors(const std::vector<ColorSpan>& spans, std::size_t length) {
  std::vector<int> colors(length, -2);
  for (const ColorSpan& s : spans) {
    const std::size_t end = std::min<std::size_t>(length, static_cast<std::size_t>(s.start + s.length));
    for (std::size_t i = static_cast<std::size_t>(s.start); i < end; ++i) colors[i] = s.keyword;
  }
  return colors;
}

}  // namespace drom::ide
