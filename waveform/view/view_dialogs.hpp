#pragma once
// The View menu's two dialogs. Grid Size changes the chart's grid steps with two up-down
// fields (200 to 1200 twips in steps of 50), every step taking effect in the settings and
// repainting the window at once; it has no Cancel. Signal Colors shows the colour table's
// entries 1 to 23 as swatches on two tabs ("Signals", "Screen"); a click on a swatch asks
// for a colour (the colour dialog opens on black) and stores it in the table at once.
#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>

#include "waveform/view/color_table.hpp"

class QSpinBox;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::waveview {

class GridSizeDialog : public QDialog {
 public:
  // `width`, `height`: the settings the fields write (clamped into the fields' range on
  // opening); `repaint` runs after every step; `help` is F1's topic.
  GridSizeDialog(int& width, int& height, std::function<void()> repaint, std::function<void()> help,
                 QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> help_;
  QSpinBox* width_;
  QSpinBox* height_;
};
inline constexpr int kGridStepMin = 200, kGridStepMax = 1200, kGridStep = 50;

// A colour swatch: its background is an entry's colour; the background swatch of a pane
// also shows the sample "FG" in the pane's text colour. A click runs `clicked`.
class ColorSwatch : public QWidget {
 public:
  explicit ColorSwatch(QWidget* parent = nullptr);
  std::function<void()> clicked;
  void SetBackground(const QColor& color);
  void SetText(const QColor& color);  // shows the "FG" sample
  QColor background() const { return background_; }
  QColor text() const { return text_; }
  bool has_sample() const { return sample_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QColor background_;
  QColor text_;
  bool sample_ = false;
};

class SignalColorsDialog : public QDialog {
 public:
  SignalColorsDialog(ColorTable& table, platform::qt::DialogService& dialogs, std::function<void()> help,
                     QWidget* parent = nullptr);
  // The swatch that shows entry `index` (1 to 23).
  ColorSwatch* swatch(int index) const;
  // Asks for the colour of entry `index` and stores it; a cancelled choice changes nothing.
  void ChooseColor(int index);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateSwatch(int index);

  ColorTable& table_;
  platform::qt::DialogService& dialogs_;
  std::function<void()> help_;
  std::array<ColorSwatch*, kColorCount> swatches_{};
};

QColor ToQColor(Rgb color);
Rgb FromQColor(const QColor& color);

}  // namespace drom::waveview
