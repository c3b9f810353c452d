#pragma once
// The editor's syntax highlighting as pure functions from the text, the keyword table
// and a range to the colour operations the document then receives, in order (a later
// operation wins over an earlier one where they overlap).
//
// The whole-text pass colours, for each table word in table order, every occurrence that
// is a whole word (ignoring case) with no printable character (codes 33 to 126) right
// before or after it, then the block comments from "/*" to "*/" with the colour of the
// table's "COMMENTS" entry, so comments win over keywords inside them. The pass while
// typing looks only at the word or two around the insertion point and follows the typing
// of a block comment until its "*/".
//
// Texts are UTF-16 as the text control holds them; positions are character offsets.
#include <optional>
#include <string_view>
#include <vector>

#include "ide/shell/keyword_table.hpp"

namespace drom::ide {

struct ColorSpan {
  int start = 0;
  int length = 0;
  int keyword = -1;         // index into the table; -1 plain text
  bool color_only = false;  // plain colour only, the styles left as they are
  bool operator==(const ColorSpan&) const = default;
};

// Optional bounds of a whole-text pass: searches start at `start` (and the text is not
// first reset to plain), and an occurrence counts only when it starts at or before `end`.
struct HighlightRange {
  std::optional<int> start;
  std::optional<int> end;
};

// True for a window caption whose last three characters are "PLD" in any case: only
// design sources are highlighted.
bool is_design_caption(std::u16string_view caption);

// The whole-text pass. With `syntax` off only the plain reset (when no start is given).
std::vector<ColorSpan> highlight_text(std::u16string_view text, const KeywordTable& keywords, bool syntax,
                                      const HighlightRange& range = {});

// What the editor remembers between keys: a "/*" was typed and its "*/" not yet.
struct TypingState {
  bool in_comment = false;
  int comment_start = 0;
};

// The pass after a key that can change the text, with the insertion point `caret` after
// the key. Nothing without `syntax`, outside a design source, at position 0 or right
// after a line end. A "*/" that would close the comment before its "/*" colours nothing
// and leaves the comment open.
std::vector<ColorSpan> highlight_at_caret(std::u16string_view text, int caret, TypingState& state,
                                          const KeywordTable& keywords, bool syntax, bool design);

// The colour each character ends with after `spans` (-1 plain, -2 untouched), for tests
// and for tools that compare passes.
std::vector<int> final_colors(const std::vector<ColorSpan>& spans, std::size_t length);

}  // namespace drom::ide
