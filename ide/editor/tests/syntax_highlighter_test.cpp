#include "ide/editor/syntax_highlighter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drom::ide {
namespace syntax_highlighter_test {

// Keyword indices of the default table used below.
constexpr int kDefine = 0, kElse = 21, kPin = 37, kSequence = 42, kSequenced = 43, kComments = 14;

std::u16string u(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// The coloured runs after `spans` as "text=index", plain and untouched text left out.
std::vector<std::string> runs(std::string_view text, const std::vector<ColorSpan>& spans) {
  const std::vector<int> colors = final_colors(spans, text.size());
  std::vector<std::string> out;
  for (std::size_t i = 0; i < colors.size();) {
    std::size_t j = i;
    while (j < colors.size() && colors[j] == colors[i]) ++j;
    if (colors[i] >= 0) out.push_back(std::string(text.substr(i, j - i)) + "=" + std::to_string(colors[i]));
    i = j;
  }
  return out;
}

using Runs = std::vector<std::string>;
std::string k(int index) { return std::to_string(index); }

TEST(SyntaxHighlighter, DesignCaptions) {
  EXPECT_TRUE(is_design_caption(u"/WORK/A.PLD"));
  EXPECT_TRUE(is_design_caption(u"/work/a.pld"));
  EXPECT_FALSE(is_design_caption(u"/WORK/A.SI"));
  EXPECT_FALSE(is_design_caption(u"Untitled 3"));
  EXPECT_FALSE(is_design_caption(u"LD"));
}

TEST(SyntaxHighlighter, WholeTextEdgeCases) {
  const KeywordTable table = default_keywords();
  struct Case {
    std::string text;
    Runs colored;
  } cases[] = {
      {"PIN 3", {"PIN=" + k(kPin)}},
      {"pin 3", {"pin=" + k(kPin)}},
      {"PINS 3", {}},
      {"SEQUENCED x", {"SEQUENCED=" + k(kSequenced)}},
      {"SEQUENCE x", {"SEQUENCE=" + k(kSequence)}},
      {"PIN", {"PIN=" + k(kPin)}},
      {"a\nPIN", {"PIN=" + k(kPin)}},
      {"PIN;", {}},
      {"(PIN 1", {}},
      {"$ELSE", {"$ELSE=" + k(1)}},
      {"x $define y", {"$define=" + k(kDefine)}},
      {"/* PIN */", {"/* PIN */=" + k(kComments)}},
      {"/*/ PIN", {"/*/=" + k(kComments), "PIN=" + k(kPin)}},
      {"/* a */ x /* b", {"/* a */=" + k(kComments)}},
      {"/* a */ PIN /* b */", {"/* a */=" + k(kComments), "PIN=" + k(kPin), "/* b */=" + k(kComments)}},
      {"/* a\nPIN\n */", {"/* a\nPIN\n */=" + k(kComments)}},
      // Codes above 126 are no word characters and not printable, as while typing.
      {"PIN\t\xe9PIN", {"PIN=" + k(kPin), "PIN=" + k(kPin)}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(runs(c.text, highlight_text(u(c.text), table, true)), c.colored);
  }
}

TEST(SyntaxHighlighter, PlainResetKeepsStyles) {
  const KeywordTable table = default_keywords();
  const auto spans = highlight_text(u"PIN x", table, false);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0], (ColorSpan{0, 5, -1, true}));
  // With a start the text is not reset first.
  EXPECT_TRUE(highlight_text(u"x y", table, true, {2, std::nullopt}).empty());
}

TEST(SyntaxHighlighter, Ranges) {
  const KeywordTable table = default_keywords();
  const std::string text = "PIN 1 NODE 2 PIN 3 /* c */ FIELD";
  // From 6 on: the first PIN is left alone.
  EXPECT_EQ(runs(text, highlight_text(u(text), table, true, {6, std::nullopt})),
            (Runs{"NODE=" + k(34), "PIN=" + k(kPin), "/* c */=" + k(kComments), "FIELD=" + k(22)}));
  // Up to 14: a keyword that starts at or before the end is coloured whole; a comment
  // that starts at or before it is coloured to its "*/".
  EXPECT_EQ(runs(text, highlight_text(u(text), table, true, {std::nullopt, 14})),
            (Runs{"PIN=" + k(kPin), "NODE=" + k(34), "PIN=" + k(kPin)}));
  EXPECT_EQ(runs(text, highlight_text(u(text), table, true, {std::nullopt, 19})),
            (Runs{"PIN=" + k(kPin), "NODE=" + k(34), "PIN=" + k(kPin), "/* c */=" + k(kComments)}));
}

TEST(SyntaxHighlighter, TableWithoutComments) {
  KeywordTable table = default_keywords();
  table.erase(table.begin() + kComments);
  EXPECT_EQ(runs("/* PIN */ NODE", highlight_text(u"/* PIN */ NODE", table, true)),
            (Runs{"PIN=" + k(kPin - 1), "NODE=" + k(33)}));
}

// Types `typed` into `text` at `at`, one character at a time, running the pass after
// each key as the editor does; returns the colours that result (starting all plain).
struct Typing {
  std::u16string text;
  std::vector<ColorSpan> applied;
  TypingState state;
  const KeywordTable table = default_keywords();

  void type(std::string_view typed, int at) {
    for (char ch : typed) {
      text.insert(text.begin() + at, static_cast<char16_t>(ch));
      // A typed character takes the format of the one before it.
      std::vector<int> before = final_colors(applied, text.size() - 1);
      ++at;
      auto spans = highlight_at_caret(text, at, state, table, true, true);
      // Rebuild the applied list on the new text: the old spans shift, the new one joins.
      std::vector<ColorSpan> shifted;
      for (std::size_t i = 0; i < before.size(); ++i) {
        const int pos = static_cast<int>(i < static_cast<std::size_t>(at - 1) ? i : i + 1);
        if (before[i] != -2) shifted.push_back({pos, 1, before[i], false});
      }
      if (at - 2 >= 0 && before.size() > static_cast<std::size_t>(at - 2) && before[at - 2] != -2) {
        shifted.push_back({at - 1, 1, before[at - 2], false});
      }
      shifted.insert(shifted.end(), spans.begin(), spans.end());
      applied = shifted;
    }
  }
  Runs colored() const {
    std::string narrow(text.begin(), text.end());
    return runs(narrow, applied);
  }
};

TEST(HighlightWhileTyping, EdgeCases) {
  struct Case {
    std::string start;  // text before typing
    std::string typed;
    int at;
    Runs colored;
  } cases[] = {
      {"", "PIN", 0, {"PIN=" + k(kPin)}},
      {"", "PINS", 0, {}},
      {"", "PINS ", 0, {}},
      {"", "PIN ", 0, {"PIN=" + k(kPin)}},
      {"XPIN", " ", 1, {"PIN=" + k(kPin)}},
      {"", "$DEF", 0, {}},
      {"", "$DEFINE", 0, {"$DEFINE=" + k(kDefine)}},
      {"", "/* PIN ", 0, {}},
      {"", "/* PIN */", 0, {"/* PIN */=" + k(kComments)}},
      {"", "/*/", 0, {"/*/=" + k(kComments)}},
      {"", "x /* a\nb */ PIN", 0, {"/* a\nb */=" + k(kComments), "PIN=" + k(kPin)}},
      {"", "pin", 0, {"pin=" + k(kPin)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + " + " + c.typed);
    Typing t;
    t.text = u(c.start);
    t.type(c.typed, c.at);
    EXPECT_EQ(t.colored(), c.colored);
  }
}

TEST(HighlightWhileTyping, SingleKeys) {
  const KeywordTable table = default_keywords();
  TypingState state;
  // Nothing at position 0, after a line end, with highlighting off, outside a design.
  EXPECT_TRUE(highlight_at_caret(u"PIN", 0, state, table, true, true).empty());
  EXPECT_TRUE(highlight_at_caret(u"PIN\n", 4, state, table, true, true).empty());
  EXPECT_TRUE(highlight_at_caret(u"PIN\r", 4, state, table, true, true).empty());
  EXPECT_TRUE(highlight_at_caret(u"PIN", 3, state, table, false, true).empty());
  EXPECT_TRUE(highlight_at_caret(u"PIN", 3, state, table, true, false).empty());
  // The first character of the text.
  EXPECT_EQ(highlight_at_caret(u"P", 1, state, table, true, true),
            (std::vector<ColorSpan>{{0, 1, -1, false}}));
  // A blank typed behind a keyword: the keyword coloured, the blank plain.
  EXPECT_EQ(highlight_at_caret(u"PIN ", 4, state, table, true, true),
            (std::vector<ColorSpan>{{0, 3, kPin, false}, {3, 1, -1, false}}));
  // Backspace inside a word re-colours the word at the insertion point: "PINS" -> "PIN".
  EXPECT_EQ(highlight_at_caret(u"PIN x", 3, state, table, true, true),
            (std::vector<ColorSpan>{{0, 3, kPin, false}}));
  // A delimiter typed in front of a word colours both sides.
  EXPECT_EQ(highlight_at_caret(u"( PIN", 2, state, table, true, true),
            (std::vector<ColorSpan>{{2, 3, kPin, false}, {1, 1, -1, false}}));
  // "$" typed in front of a word joins it; being a delimiter, the "$" itself then turns
  // plain again, as every delimiter just typed does.
  EXPECT_EQ(highlight_at_caret(u"a $DEFINE", 3, state, table, true, true),
            (std::vector<ColorSpan>{{2, 7, kDefine, false}, {2, 1, -1, false}}));
}

TEST(HighlightWhileTyping, ACommentClosedBeforeItsStartColoursNothing) {
  const KeywordTable table = default_keywords();
  TypingState state;
  const std::u16string text = u"ab */ cd /*";
  EXPECT_TRUE(highlight_at_caret(text, 11, state, table, true, true).empty());
  ASSERT_TRUE(state.in_comment);
  EXPECT_EQ(state.comment_start, 9);
  // "*/" typed at 3..4, before the "/*" at 9.
  EXPECT_TRUE(highlight_at_caret(text, 5, state, table, true, true).empty());
  EXPECT_TRUE(state.in_comment);
  // The "*/" right on the "/*" ("/*/" needs its own "*" at the earliest).
  TypingState overlap{true, 2};
  EXPECT_TRUE(highlight_at_caret(u"a*/*", 3, overlap, table, true, true).empty());
  EXPECT_TRUE(overlap.in_comment);
  // Moving away and typing elsewhere colours nothing while the comment is open.
  EXPECT_TRUE(highlight_at_caret(u"PIN ab */ cd /*", 3, state, table, true, true).empty());
  // The comment closed after its start is coloured.
  const std::u16string closed = u"ab */ cd /* x */";
  EXPECT_EQ(highlight_at_caret(closed, 16, state, table, true, true),
            (std::vector<ColorSpan>{{9, 7, kComments, false}}));
  EXPECT_FALSE(state.in_comment);
}

}  // namespace syntax_highlighter_test
}  // namespace drom::ide
