/*
 * Turns highlighter spans into character formats of a text document, and packs and unpacks the
 * colour numbers they use. Each span is cut to the document, given a format from its keyword entry
 * or the plain colour, and merged in through one cursor.
 */
#include "ide/editor/highlight_apply.hpp"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace drom::ide {

// The low byte is red: 33023 = 255 + 256 * 128 gives red 255, green 128, blue 0. Bits above the
// third byte are ignored.
QColor color_from_value(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

std::int32_t value_from_color(const QColor& color) {
  return color.red() + 256 * color.green() + 65536 * color.blue();
}

void apply_spans(QTextDocument& document, const std::vector<ColorSpan>& spans, const KeywordTable& keywords,
                 const QColor& plain) {
  // The document's last position is its final paragraph end, which holds no character.
  const int limit = document.characterCount() - 1;
  QTextCursor cursor(&document);
  for (const ColorSpan& span : spans) {
    const int start = std::clamp(span.start, 0, limit);
    // With 10 characters the limit is 10, so a span from 8 of length 5 ends at 10, not 13.
    const int end = std::clamp(span.start + span.length, start, limit);
    if (end == start) continue;
    QTextCharFormat format;
    if (span.keyword >= 0 && static_cast<std::size_t>(span.keyword) < keywords.size()) {
      const KeywordEntry& entry = keywords[span.keyword];
      format.setForeground(color_from_value(entry.color));
      format.setFontWeight(entry.bold ? QFont::Bold : QFont::Normal);
      format.setFontItalic(entry.italic);
      format.setFontUnderline(entry.underline);
    } else {
      format.setForeground(plain);
      if (!span.color_only) {
        format.setFontWeight(QFont::Normal);
        format.setFontItalic(false);
        format.setFontUnderline(false);
      }
    }
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Merging changes only the properties set above, so a colour-only span keeps its bold and
    // italic.
    cursor.mergeCharFormat(format);
  }
}

}  // namespace drom::ide
