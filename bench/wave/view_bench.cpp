// wave_view_bench: the waveform chart's paint, scroll and edit times. Generated documents
// of 1,000 to 32,767 vectors and 16 to 300 rows (wires with a pattern of every letter, and
// buses) are painted in a 1920 x 1080 viewport at 400-twip cells, 15 twips per pixel, on the
// offscreen platform: a whole viewport at the start, the middle and the end; one scroll
// step (the viewport moved by one vector and repainted); one cell edit (the value set and
// the cell with its neighbours repainted); and 1,000 vectors inserted in front of a
// 31,767-vector document. Each time is the median of --repeat runs. With --vcd <file> it
// writes the largest document's values as a VCD for the peer viewers (bench/wave/peers.sh).
// Prints a Markdown report; exit status 1 when a limit is passed.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "waveform/view/chart_view.hpp"
#include "waveform/view/signal_commands.hpp"
#include "tests/support/numbered_name.hpp"

using namespace drom;
using waveview::ChartSettings;
using waveview::ChartView;

namespace {

const char kLetters[] = "01LHCKZX*P";

std::unique_ptr<wavedoc::Document> make_doc(int vectors, int rows) {
  auto doc = std::make_unique<wavedoc::Document>();
  doc->nVectors = static_cast<std::int16_t>(vectors);
  for (int r = 0; r < rows; ++r) {
    if (r % 16 == 15) {
      const std::string m = drom::test_support::numbered("M", r) + "_";
      std::string members;
      for (int k = 3; k >= 0; --k) members += m + std::to_string(k) + (k > 0 ? "," : "");
      wavedoc::cSignal& bus = doc->collSignals.AddBus(drom::test_support::numbered("B", r), members);
      bus.Displayed = true;
      doc->FillCells(bus, '0');
      continue;
    }
    wavedoc::cSignal& s = doc->collSignals.Add(drom::test_support::numbered("S", r), true);
    s.Vector.resize(static_cast<std::size_t>(vectors));
    for (int v = 0; v < vectors; ++v) {
      const char c = kLetters[(v / (1 + r % 5) + r) % 10];
      s.Vector[static_cast<std::size_t>(v)] = {wavedoc::Letter::FromChar(c), wavedoc::Letter::FromChar(c)};
    }
  }
  return doc;
}

template <typename F>
double median_ms(int repeat, F&& step) {
  std::vector<double> times;
  for (int i = 0; i < repeat; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    step(i);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void write_vcd(const wavedoc::Document& doc, const std::string& path) {
  std::ofstream out(path);
  out << "$timescale 1ns $end\n$scope module doc $end\n";
  std::vector<const wavedoc::cSignal*> wires;
  for (const wavedoc::cSignal& s : doc.collSignals) {
    if (!s.Bus) wires.push_back(&s);
  }
  for (std::size_t i = 0; i < wires.size(); ++i) {
    out << "$var wire 1 s" << i << " " << wires[i]->Name << " $end\n";
  }
  out << "$upscope $end\n$enddefinitions $end\n";
  for (int v = 0; v < doc.nVectors; ++v) {
    out << "#" << v * 10 << "\n";
    for (std::size_t i = 0; i < wires.size(); ++i) {
      const char c = wires[i]->Vector[static_cast<std::size_t>(v)].Actual.ch();
      const char bit = (c == '1' || c == 'H') ? '1' : (c == '0' || c == 'L') ? '0' : (c == 'Z') ? 'z' : 'x';
      if (v == 0 || wires[i]->Vector[static_cast<std::size_t>(v - 1)].Actual.ch() != c)
        out << bit << "s" << i << "\n";
    }
  }
  out << "#" << doc.nVectors * 10 << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int repeat = 9;
  std::string vcd;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--repeat" && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
    if (arg == "--vcd" && i + 1 < argc) vcd = argv[++i];
  }
  ChartSettings settings;
  settings.grid = waveview::GridMetrics{400, 400, 0.8};
  QImage image(1920, 1080, QImage::Format_RGB32);
  bool within = true;
  std::cout << "# Waveform view bench\n\nA 1920 x 1080 chart viewport, 400-twip cells at 15 twips per pixel "
               "(72 x 40 "
               "cells), offscreen platform, median of "
            << repeat << " runs, times in ms.\n\n";
  std::cout << "| vectors | rows | paint at start | paint in the middle | paint at the end | scroll step | "
               "cell edit "
               "|\n|---|---|---|---|---|---|---|\n";
  double worst_paint = 0, worst_scroll = 0, worst_edit = 0;
  for (int vectors : {1000, 8000, 32767}) {
    for (int rows : {16, 100, 300}) {
      auto doc = make_doc(vectors, rows);
      ChartView view(*doc, settings);
      view.resize(1920, 1080);
      const auto paint_at = [&](int first_vector) {
        view.ScrollTo(1, first_vector);
        return median_ms(repeat, [&](int) { view.render(&image); });
      };
      const double start = paint_at(1);
      const double middle = paint_at(vectors / 2);
      const double end = paint_at(std::max(1, vectors - 70));
      view.ScrollTo(1, 1);
      const double scroll = median_ms(repeat, [&](int i) {
        view.ScrollTo(1, 2 + i);
        view.render(&image);
      });
      view.ScrollTo(1, 1);
      const double edit = median_ms(repeat, [&](int i) {
        wavedoc::cSignal& s = doc->collSignals.Item(1);
        doc->SetValue(s, 5 + i, (i % 2) != 0 ? '1' : '0');
        QRect r = view.CellRect(1, 5 + i).united(view.CellRect(1, 4 + i)).united(view.CellRect(1, 7 + i));
        view.render(&image, r.topLeft(), QRegion(r.adjusted(-2, -2, 2, 2)));
      });
      worst_paint = std::max({worst_paint, start, middle, end});
      worst_scroll = std::max(worst_scroll, scroll);
      worst_edit = std::max(worst_edit, edit);
      std::printf("| %d | %d | %.2f | %.2f | %.2f | %.2f | %.3f |\n", vectors, rows, start, middle, end,
                  scroll, edit);
      std::fflush(stdout);
      if (!vcd.empty() && vectors == 32767 && rows == 300) write_vcd(*doc, vcd);
    }
  }
  // 1,000 vectors in front of 31,767 over 300 rows.
  double insert = 0;
  {
    std::vector<double> times;
    for (int i = 0; i < std::min(repeat, 3); ++i) {
      auto doc = make_doc(31767, 300);
      const auto t0 = std::chrono::steady_clock::now();
      const std::string message = waveview::AddVectors(*doc, 1000, 1);
      times.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (!message.empty() || doc->nVectors != 32767) within = false;
    }
    std::sort(times.begin(), times.end());
    insert = times[times.size() / 2];
  }
  std::printf("\n| step | worst time (ms) | limit (ms) |\n|---|---|---|\n");
  std::printf("| paint a viewport | %.2f | 10 |\n| scroll step | %.2f | 16 |\n| cell edit | %.3f | 2 |\n",
              worst_paint, worst_scroll, worst_edit);
  std::printf("| 1,000 vectors inserted in front (31,767 to 32,767, 300 rows) | %.1f | 200 |\n", insert);
  within = within && worst_paint < 10 && worst_scroll < 16 && worst_edit < 2 && insert < 200;
  std::printf("\nWithin the limits: %s\n", within ? "yes" : "no");
  return within ? 0 : 1;
}
