#pragma once
// A waveform chart on paper: the names column, one column per vector with its number
// above it, one row per display row and in each cell the symbol the screen shows, in
// black or in the colour table's colours. The pages follow PlanPages; each carries the
// window's caption as its title and "Signal" over the names.
#include <QString>
#include <string>

#include "waveform/document/document.hpp"
#include "waveform/view/color_table.hpp"
#include "waveform/view/print_layout.hpp"

class QPrinter;

namespace drom::waveview {

struct PrintOptions {
  QString title;           // the window's caption
  QString face = "Arial";  // the font of every text, at 10 points
  bool grid = true;        // the Grid setting
  bool colors = false;     // Print Colors
  bool wide = false;       // View > Wide Signals
  int gw = 400;            // grid sizes in force while printing
  int gh = 400;
  double wave_height = 0.8;
  const ColorTable* table = nullptr;  // null: the program-wide table
};

// The lightest grey level (0 to 255) a printed symbol keeps its colour at; lighter ones,
// white above all, would vanish on white paper and print black.
inline constexpr int kPaperLightest = 224;

struct PrintOutcome {
  PrintPlan plan;  // its message says why nothing was printed
  bool printed = false;
};

// Prints the document; nothing is printed when the page cannot hold one row and two
// vector columns (the plan's message says so) or when the printer does not start.
PrintOutcome PrintChart(QPrinter& printer, const wavedoc::Document& doc, const PrintOptions& options);

// The printer's font for the chart: "Arial" when the font database holds it, else
// "MS Sans Serif" (which the system replaces by a font it has).
QString PrinterFace(bool* arial_found);
inline constexpr const char* kArialMissing =
    "The Arial font could not be located for the printer.  The printed output may appear irregular.  To "
    "correct the problem, install the Arial font from your standard Windows installation disks.";

}  // namespace drom::waveview
