#pragma once
// Gives the characters of a text document the colours and styles of highlighter spans:
// a keyword span the entry's colour, bold, italic and underline; a plain span the plain
// text colour with the styles switched off; a plain colour-only span the colour alone.
#include <QColor>
#include <vector>

#include "ide/editor/syntax_highlighter.hpp"

class QTextDocument;

namespace drom::ide {

// A colour value of the settings and the keyword table (red + 256 * green + 65536 * blue).
QColor color_from_value(std::int32_t value);
std::int32_t value_from_color(const QColor& color);

// Applies `spans` in order; spans past the end of the document are cut to it.
void apply_spans(QTextDocument& document, const std::vector<ColorSpan>& spans, const KeywordTable& keywords,
                 const QColor& plain);

}  // namespace drom::ide
