/*
 * Checks how highlight spans become character formats in a QTextDocument. The spans come from
 * highlight_text over the UTF-16 text, apply_spans writes them into the document, and format_at
 * reads the format back one character at a time. The expected colours come from final_colors,
 * which gives the winning keyword index for each position, and a few positions are also checked by
 * hand.
 */
#include "ide/editor/highlight_apply.hpp"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace drom::ide {
namespace highlight_apply_test {

QTextCharFormat format_at(QTextDocument& document, int position) {
  QTextCursor cursor(&document);
  cursor.setPosition(position + 1);  // the format of the character before the cursor
  return cursor.charFormat();
}

TEST(HighlightApply, ColourValues) {
  // Red is the lowest byte and blue the third: 16711680 is 255 * 65536, so pure blue, and 8388736
  // is 128 * 65536 + 128, so half blue and half red.
  EXPECT_EQ(color_from_value(16711680), QColor(0, 0, 255));
  EXPECT_EQ(color_from_value(8388736), QColor(128, 0, 128));
  EXPECT_EQ(color_from_value(32768), QColor(0, 128, 0));
  EXPECT_EQ(value_from_color(QColor(1, 2, 3)), 1 + 2 * 256 + 3 * 65536);
}

TEST(HighlightApply, EachCharacterTakesTheLastSpanOverIt) {
  KeywordTable table = default_keywords();
  table[37].bold = true;  // PIN
  QTextDocument document;
  const QString text = QStringLiteral("PIN 1 = a; /* NODE */\nx NODE");
  document.setPlainText(text);
  // An italic start: the plain reset keeps it, the keyword run switches it off.
  QTextCursor all(&document);
  all.select(QTextCursor::Document);
  QTextCharFormat italic;
  italic.setFontItalic(true);
  all.mergeCharFormat(italic);

  // The view only points into the QString's buffer, so text must stay alive and unchanged while it
  // is used.
  const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
  const auto spans = highlight_text(view, table, true);
  apply_spans(document, spans, table, Qt::black);
  // Every character has the colour of the last span over it.
  const std::vector<int> last = final_colors(spans, text.size());
  for (int i = 0; i < text.size(); ++i) {
    SCOPED_TRACE(i);
    // A negative index means that no span covers the character, which then has the default colour
    // passed to apply_spans.
    const QColor expected = last[i] >= 0 ? color_from_value(table[last[i]].color) : QColor(Qt::black);
    EXPECT_EQ(format_at(document, i).foreground().color(), expected);
  }
  EXPECT_EQ(format_at(document, 0).foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(format_at(document, 0).fontWeight(), QFont::Bold);
  EXPECT_FALSE(format_at(document, 0).fontItalic());
  EXPECT_EQ(format_at(document, 3).foreground().color(), QColor(Qt::black));
  EXPECT_TRUE(format_at(document, 3).fontItalic());
  EXPECT_EQ(format_at(document, 14).foreground().color(), QColor(0, 128, 0));  // inside the comment
  EXPECT_EQ(format_at(document, text.size() - 1).foreground().color(), QColor(0, 0, 255));
}

TEST(HighlightApply, SpansPastTheEndAreCut) {
  QTextDocument document;
  document.setPlainText("PIN");
  // The first span starts inside the three characters and runs far past them, so only positions 1
  // and 2 are coloured; the second starts past the end and has nothing to colour.
  apply_spans(document, {{1, 100, 37, false}, {50, 2, 37, false}}, default_keywords(), Qt::black);
  EXPECT_EQ(format_at(document, 2).foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(document.toPlainText(), "PIN");
}

}  // namespace highlight_apply_test
}  // namespace drom::ide
