// highlight_bench: times the editor's syntax highlighting on a 10,000-line design: the
// whole-text pass (the pure pass, then its spans applied to the text of an editor) and one
// keystroke in the middle of the text (the pass at the insertion point and its spans
// applied). Budgets: the whole text under 1 s, one keystroke under 5 ms. Prints a line
// per measurement and ends with status 1 when a budget is missed.
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ide/editor/highlight_apply.hpp"
#include "ide/editor/syntax_highlighter.hpp"

namespace {

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A design of `lines` lines: the shipped counter's text repeated, with numbered symbols.
QString design_text(const QString& seed, int lines) {
  const QStringList seed_lines = seed.split('\n');
  QStringList out;
  for (int i = 0; out.size() < lines; ++i) {
    QString line = seed_lines[i % seed_lines.size()];
    out << line.replace("q", QStringLiteral("q%1_").arg(i / seed_lines.size()));
  }
  return out.join('\n');
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QFile seed_file(DROM_SOURCE_DIR "/examples/counter.pld");
  if (!seed_file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read examples/counter.pld\n");
    return 2;
  }
  const QString text = design_text(QString::fromLatin1(seed_file.readAll()), 10000);
  const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
  const drom::ide::KeywordTable table = drom::ide::default_keywords();
  const QColor plain(Qt::black);

  // The whole text, in an editor as the IDE shows it.
  QPlainTextEdit editor;
  editor.resize(800, 600);
  editor.show();
  editor.setPlainText(text);
  QTextDocument& document = *editor.document();

  auto t0 = Clock::now();
  const auto spans = drom::ide::highlight_text(view, table, true);
  const double pass_ms = ms_since(t0);
  t0 = Clock::now();
  editor.setUpdatesEnabled(false);
  drom::ide::apply_spans(document, spans, table, plain);
  editor.setUpdatesEnabled(true);
  const double apply_ms = ms_since(t0);
  const double whole_ms = pass_ms + apply_ms;
  std::printf("lines: %d, characters: %zu, spans: %zu\n", 10000, view.size(), spans.size());
  std::printf("whole text: pass %.1f ms + apply %.1f ms = %.1f ms (budget 1000 ms)\n", pass_ms, apply_ms,
              whole_ms);

  // One keystroke: "PIN" typed letter by letter at the middle of the text, then a blank.
  std::vector<double> keys;
  drom::ide::TypingState state;
  QTextCursor cursor(&document);
  cursor.setPosition(document.characterCount() / 2);
  for (int round = 0; round < 50; ++round) {
    for (QChar ch : QStringLiteral("PIN ")) {
      cursor.insertText(QString(ch));
      const auto key_start = Clock::now();
      const QString now = document.toPlainText();
      const std::u16string_view now_view(reinterpret_cast<const char16_t*>(now.utf16()), now.size());
      const auto key_spans =
          drom::ide::highlight_at_caret(now_view, cursor.position(), state, table, true, true);
      drom::ide::apply_spans(document, key_spans, table, plain);
      keys.push_back(ms_since(key_start));
    }
  }
  const double key_ms = median(keys);
  const double worst = *std::max_element(keys.begin(), keys.end());
  std::printf("one keystroke: median %.3f ms, worst %.3f ms over %zu keys (budget 5 ms)\n", key_ms, worst,
              keys.size());

  const bool ok = whole_ms < 1000.0 && key_ms < 5.0;
  std::printf("%s\n", ok ? "within budget" : "OVER BUDGET");
  return ok ? 0 : 1;
}
