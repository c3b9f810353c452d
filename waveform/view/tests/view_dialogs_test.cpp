// The Grid Size and Signal Colors dialogs on their own and through the View menu.
#include "waveform/view/view_dialogs.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "waveform/view/document_window.hpp"
#include "waveform/view/tests/fake_frame.hpp"

namespace drom::waveview {
namespace view_dialogs_test {

using platform::qt::AnsweringDialogs;

TEST(GridSizeDialog, StepsTakeEffectAtOnce) {
  const struct {
    int width, height;     // the settings on opening
    int shown_w, shown_h;  // the fields (clamped)
  } cases[] = {{400, 300, 400, 300}, {100, 1500, 200, 1200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    int width = c.width, height = c.height, repaints = 0, helps = 0;
    GridSizeDialog d(
        width, height, [&] { ++repaints; }, [&] { ++helps; });
    d.show();
    auto* w = d.findChild<QSpinBox*>("txtWidth");
    auto* h = d.findChild<QSpinBox*>("txtHeight");
    EXPECT_EQ(w->value(), c.shown_w);
    EXPECT_EQ(h->value(), c.shown_h);
    EXPECT_EQ(width, c.shown_w);
    w->stepUp();
    EXPECT_EQ(width, std::min(c.shown_w + 50, kGridStepMax));
    h->stepDown();
    EXPECT_EQ(height, c.shown_h - 50);
    EXPECT_GE(repaints, 1);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&d, &f1);
    EXPECT_EQ(helps, 1);
    if (c.width == 400) platform::qt::testing::save_screenshot(d);
  }
}

TEST(SignalColorsDialog, SwatchesAndChoices) {
  ColorTable table = InitSignalColors();
  AnsweringDialogs dialogs;
  SignalColorsDialog d(table, dialogs, {});
  d.show();
  QApplication::processEvents();
  auto* tabs = d.findChild<QTabWidget*>("SSTab1");
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "Signals");
  EXPECT_EQ(tabs->tabText(1), "Screen");
  platform::qt::testing::save_screenshot(d);
  tabs->setCurrentIndex(1);
  QApplication::processEvents();
  platform::qt::testing::save_screenshot(d, "SignalColorsDialog.Screen");
  // Every entry's swatch shows its colour; the pane pairs show their text colour as "FG".
  const struct {
    int index;
    const char* swatch;
    QColor color;
  } swatches[] = {
      {1, "picColor0", QColor(0, 255, 64)},        {9, "picColorSim", QColor(0, 0, 255)},
      {11, "picColorBus", QColor(255, 255, 0)},    {12, "picColorError", QColor(255, 0, 0)},
      {13, "ColorNamesBG", QColor(192, 192, 192)}, {14, "ColorNamesFG", QColor(0, 0, 0)},
      {21, "ColorSignal", QColor(0, 0, 0)},        {23, "ColorSel", QColor(255, 255, 255)},
  };
  for (const auto& s : swatches) {
    SCOPED_TRACE(s.swatch);
    ASSERT_EQ(d.swatch(s.index), d.findChild<ColorSwatch*>(s.swatch));
    EXPECT_EQ(d.swatch(s.index)->background(), s.color);
  }
  EXPECT_TRUE(d.swatch(ColorNamesBG)->has_sample());
  EXPECT_FALSE(d.swatch(ColorSignal)->has_sample());
  // A click on P's swatch stores the chosen colour; the Bus swatch keeps its own.
  dialogs.answer(std::optional<QColor>(QColor(10, 20, 30)));
  QTest::mouseClick(d.findChild<ColorSwatch*>("picColorP"), Qt::LeftButton);
  EXPECT_EQ(table[10].Color, MakeRgb(10, 20, 30));
  EXPECT_EQ(d.swatch(10)->background(), QColor(10, 20, 30));
  EXPECT_EQ(d.swatch(kColorBus)->background(), QColor(255, 255, 0));
  EXPECT_EQ(dialogs.log(), QStringList{"color Signal Colors"});
  // A text colour changes its swatch and the sample on the background swatch.
  dialogs.answer(std::optional<QColor>(QColor(200, 0, 0)));
  d.ChooseColor(ColorRulerFG);
  EXPECT_EQ(d.swatch(ColorRulerFG)->background(), QColor(200, 0, 0));
  EXPECT_EQ(d.swatch(ColorRulerBG)->text(), QColor(200, 0, 0));
  EXPECT_EQ(d.swatch(ColorRulerBG)->background(), QColor(192, 192, 192));
  // A cancelled colour dialog changes nothing.
  const ColorTable before = table;
  dialogs.answer(std::optional<QColor>());
  d.ChooseColor(1);
  for (int k = 0; k < kColorCount; ++k) EXPECT_EQ(table[k].Color, before[k].Color) << k;
}

TEST(ViewMenuDialogs, GridSizeAndColorsThroughTheWindow) {
  testing::FakeFrame frame;
  AnsweringDialogs dialogs;
  auto doc = std::make_unique<wavedoc::Document>();
  doc->nVectors = 40;
  doc->FillCells(doc->collSignals.Add("A", true), '1');
  DocumentWindow window(std::move(doc), frame, dialogs);
  window.resize(600, 300);
  window.show();
  QApplication::processEvents();
  std::function<void(QDialog&)> script;
  window.set_dialog_runner([&](QDialog& d) { script(d); });
  // Grid Size: two steps up in width; the settings and the chart follow at once.
  script = [](QDialog& d) {
    auto* w = d.findChild<QSpinBox*>("txtWidth");
    w->stepUp();
    w->stepUp();
    d.accept();
  };
  window.action("mnuViewGridSize")->trigger();
  EXPECT_EQ(frame.settings.lGridWidth, 500);
  EXPECT_EQ(window.state().chart.grid.gw, 500.0F);
  EXPECT_EQ(window.hscroll().maximum(), ScrollMax(40, window.layout().chart.width, 500));
  // Signal Colors: the chart's background entry; the table is program-wide, so it is put back.
  const ColorTable saved = SignalColors();
  dialogs.answer(std::optional<QColor>(QColor(0, 0, 128)));
  script = [](QDialog& d) {
    dynamic_cast<SignalColorsDialog&>(d).ChooseColor(ColorSignal);
    d.accept();
  };
  window.action("mnuviewColors")->trigger();
  EXPECT_EQ(SignalColors()[ColorSignal].Color, MakeRgb(0, 0, 128));
  const QImage chart = window.chart().grab().toImage();
  SignalColors() = saved;
  // A pixel of the chart's background, away from cells and grid lines: below the one row.
  EXPECT_EQ(QColor(chart.pixel(5, chart.height() - 3)), QColor(0, 0, 128));
  EXPECT_EQ(frame.calls, std::vector<std::string>{});
}

// View, Colors, Selected Vector: the two lines around the column of the vector chosen in
// the ruler are drawn in the chosen colour (an unusual one, which nothing else draws).
TEST(ViewMenuDialogs, SelectedVectorLinesTakeTheChosenColour) {
  testing::FakeFrame frame;
  AnsweringDialogs dialogs;
  auto doc = std::make_unique<wavedoc::Document>();
  doc->nVectors = 10;
  doc->FillCells(doc->collSignals.Add("A", true), '0');
  doc->FillCells(doc->collSignals.Add("B", true), '1');
  DocumentWindow window(std::move(doc), frame, dialogs);
  window.resize(600, 300);
  window.show();
  QApplication::processEvents();
  window.set_dialog_runner([](QDialog& d) {
    dynamic_cast<SignalColorsDialog&>(d).ChooseColor(ColorSel);
    d.accept();
  });
  const ColorTable saved = SignalColors();
  const QColor chosen(61, 143, 29);
  dialogs.answer(std::optional<QColor>(chosen));
  window.action("mnuviewColors")->trigger();
  EXPECT_EQ(SignalColors()[ColorSel].Color, MakeRgb(61, 143, 29));
  // Vector 3 chosen in the ruler, at the middle of its cell.
  const QRect cell = window.chart().CellRect(1, 3);
  const QPoint at((cell.left() + cell.right()) / 2, window.ruler().height() / 2);
  QTest::mouseClick(&window.ruler(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  ASSERT_EQ(window.state().chart.sel_vector, 3);
  const QImage chart = window.chart().grab().toImage();
  platform::qt::testing::save_screenshot(window, "ViewMenuDialogs.SelectedVectorColour");
  SignalColors() = saved;
  for (const int x : {cell.left(), cell.right()}) {
    for (int y = 0; y < chart.height(); ++y) EXPECT_EQ(QColor(chart.pixel(x, y)), chosen) << x << "," << y;
  }
  // Vector 4's lines are the grid's.
  EXPECT_NE(QColor(chart.pixel(window.chart().CellRect(1, 4).right(), chart.height() - 3)), chosen);
}

}  // namespace view_dialogs_test
}  // namespace drom::waveview
