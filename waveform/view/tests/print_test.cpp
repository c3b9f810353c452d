// Printing a document window to PDF, checked with poppler-utils: pdfinfo counts the pages,
// pdftotext reads the titles, vector numbers and labels, pdftoppm shows the colours.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/process.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/tests/scratch.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/numbered_name.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/text_pattern.hpp"
#include "waveform/view/document_window.hpp"
#include "waveform/view/print_chart.hpp"
#include "waveform/view/tests/fake_frame.hpp"

namespace drom::waveview {
namespace print_test {

namespace fs = std::filesystem;
using platform::qt::Answer;

std::string tool(const char* name) { return test_support::checker_path(name); }

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"pdfinfo", "pdftotext", "pdftoppm"}) {
      if (tool(name).empty()) GTEST_SKIP() << name << " (poppler-utils) is not installed";
    }
    dir_ = fs::path(platform::qt::testing::scratch_root()) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
    // Letter paper with half-inch margins: 7.5 x 10 inches printable. At 800 x 450 twips a
    // page holds 11 vector columns (V 10) and 30 rows.
    frame_.printer.setOutputFormat(QPrinter::PdfFormat);
    frame_.printer.setResolution(300);
    frame_.printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                             QMarginsF(36, 36, 36, 36), QPageLayout::Point));
    frame_.printer.setOutputFileName(QString::fromStdString((dir_ / "chart.pdf").string()));
    frame_.settings.lGridWidth = 800;
    frame_.settings.lGridHeight = 450;
  }
  void TearDown() override {
    window_.reset();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  DocumentWindow& open(std::unique_ptr<wavedoc::Document> doc) {
    window_ = std::make_unique<DocumentWindow>(std::move(doc), frame_, dialogs_);
    window_->show();
    QApplication::processEvents();
    return *window_;
  }
  // Prints with the print dialog and the font message answered.
  void print() {
    dialogs_.answer(true);
    bool arial = false;
    PrinterFace(&arial);
    if (!arial) dialogs_.answer(Answer::Ok);
    window_->action(QStringLiteral("mnuFilePrint"))->trigger();
  }
  std::string run(const char* name, const std::vector<std::string>& args) {
    return test_support::run_captured(tool(name), args, dir_).out;
  }
  int pages() {
    const std::string info = run("pdfinfo", {(dir_ / "chart.pdf").string()});
    const std::optional<test_support::TextMatch> m =
        test_support::TextPattern("Pages:\\s+(\\d+)").search(info);
    if (!m) return -1;
    return std::stoi((*m)[1]);
  }
  std::string page_text(int page) {
    const std::string n = std::to_string(page);
    return run("pdftotext", {"-f", n, "-l", n, "-layout", (dir_ / "chart.pdf").string(), "-"});
  }
  QImage page_image(int page) {
    const std::string n = std::to_string(page);
    run("pdftoppm", {"-f", n, "-l", n, "-r", "100", "-png", "-singlefile", (dir_ / "chart.pdf").string(),
                     (dir_ / "page").string()});
    return QImage(QString::fromStdString((dir_ / "page.png").string()));
  }

  fs::path dir_;
  testing::FakeFrame frame_;
  platform::qt::AnsweringDialogs dialogs_;
  std::unique_ptr<DocumentWindow> window_;
};

// A document of `rows` signals and `vectors` vectors whose cells alternate 0 and 1.
std::unique_ptr<wavedoc::Document> signals_doc(int rows, int vectors) {
  auto doc = std::make_unique<wavedoc::Document>();
  doc->nVectors = static_cast<std::int16_t>(vectors);
  for (int k = 1; k <= rows; ++k) {
    wavedoc::cSignal& s = doc->collSignals.Add(test_support::numbered("S", k), true);
    doc->FillCells(s, k % 2 == 0 ? '1' : '0');
  }
  return doc;
}

TEST_F(PrintTest, TwentyFiveVectorsOnThreePagesAcross) {
  DocumentWindow& w = open(signals_doc(3, 25));
  print();
  ASSERT_EQ(pages(), 3);
  const std::vector<std::pair<int, int>> shown = {{1, 11}, {11, 21}, {21, 25}};
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    const std::string text = page_text(p);
    EXPECT_NE(text.find(w.Caption().toStdString()), std::string::npos) << text;
    EXPECT_NE(text.find("Signal"), std::string::npos);
    // The vector numbers of the page, and none of the next page's.
    std::string numbers;
    for (int v = shown[p - 1].first; v <= shown[p - 1].second; ++v)
      numbers += (numbers.empty() ? "" : " ") + std::to_string(v);
    const std::optional<test_support::TextMatch> m =
        test_support::TextPattern("Signal\\s+([0-9 ]+)").search(text);
    ASSERT_TRUE(m.has_value());
    std::string found = test_support::TextPattern("\\s+").replace_all((*m)[1], " ");
    while (!found.empty() && found.back() == ' ') found.pop_back();
    EXPECT_EQ(found, numbers);
  }
  // Grid sizes, status and pointer are back.
  EXPECT_EQ(frame_.settings.lGridWidth, 800);
  EXPECT_EQ(frame_.status, " ");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  platform::qt::testing::save_screenshot(w);
}

TEST_F(PrintTest, SeventyRowsTwoAcrossMakeSixPages) {
  open(signals_doc(70, 15));
  print();
  EXPECT_EQ(pages(), 6);
  EXPECT_NE(page_text(3).find("S31"), std::string::npos);
  EXPECT_NE(page_text(6).find("S70"), std::string::npos);
  EXPECT_EQ(page_text(6).find("S60"), std::string::npos);
}

TEST_F(PrintTest, BusLabelAndSmallGridPutBack) {
  auto doc = std::make_unique<wavedoc::Document>();
  doc->nVectors = 4;
  wavedoc::cSignal& bus = doc->collSignals.Add("DATA*", true);
  bus.Polarity = 1;
  for (int k = 0; k < 8; ++k) bus.BusMembers.Add("D" + std::to_string(k), true);
  doc->FillCells(bus, '0');
  frame_.settings.lGridWidth = 250;
  frame_.settings.lGridHeight = 300;
  open(std::move(doc));
  print();
  EXPECT_EQ(pages(), 1);
  EXPECT_NE(page_text(1).find("!DATA[D0..D7]"), std::string::npos) << page_text(1);
  EXPECT_EQ(frame_.settings.lGridWidth, 250);
  EXPECT_EQ(frame_.settings.lGridHeight, 300);
}

// Counts the pixels of a page near a colour.
int pixels_like(const QImage& image, QColor target) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - target.red()) < 40 && std::abs(c.green() - target.green()) < 40 &&
          std::abs(c.blue() - target.blue()) < 40)
        ++n;
    }
  }
  return n;
}

// Print Colors switched on as the menu entry of a colour printer allows it.
void enable_print_colors(DocumentWindow& w) {
  QAction* entry = w.action(QStringLiteral("mnuFilePrintColors"));
  entry->setEnabled(true);
  if (!w.PrintColors()) entry->trigger();
  ASSERT_TRUE(w.PrintColors());
}

// Counts the dark pixels of a page's chart: right of the names column and below the
// vector numbers (the page's printable area starts half an inch in, at 100 dots an inch).
int dark_chart_pixels(const QImage& image) {
  int n = 0;
  for (int y = 105; y < image.height(); ++y) {
    for (int x = 155; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
  }
  return n;
}

// The clocks are white on screen. The PDF file that stands in for a missing printer
// starts with Print Colors off and not offered, so they print black; with colours on
// (a colour printer) they still print visibly, not white on white.
TEST_F(PrintTest, ClocksAreVisibleOnPaper) {
  auto doc = std::make_unique<wavedoc::Document>();
  doc->nVectors = 6;
  for (const char clock : {'C', 'K', 'P'})
    doc->FillCells(doc->collSignals.Add(std::string(1, clock), true), clock);
  frame_.settings.Grid = false;
  DocumentWindow& w = open(std::move(doc));
  EXPECT_FALSE(w.PrintColors());
  EXPECT_FALSE(w.action(QStringLiteral("mnuFilePrintColors"))->isEnabled());
  EXPECT_FALSE(w.action(QStringLiteral("mnuFilePrintColors"))->isChecked());
  print();
  EXPECT_GT(dark_chart_pixels(page_image(1)), 300);
  enable_print_colors(w);
  print();
  EXPECT_GT(dark_chart_pixels(page_image(1)), 300);
  platform::qt::testing::save_screenshot(w);
}

TEST_F(PrintTest, BlackSymbolsAndErrorColourWithPrintColors) {
  auto doc = signals_doc(2, 6);
  // Expected 1, Actual 0: a wrong result.
  for (auto& cell : doc->collSignals.Item(2).Vector) cell.Actual = wavedoc::Letter::FromChar('0');
  DocumentWindow& w = open(std::move(doc));
  frame_.settings.Grid = false;
  if (w.PrintColors()) w.action(QStringLiteral("mnuFilePrintColors"))->trigger();
  ASSERT_FALSE(w.PrintColors());
  print();
  const QImage black = page_image(1);
  EXPECT_GT(pixels_like(black, Qt::black), 200);
  EXPECT_EQ(pixels_like(black, QColor(255, 0, 0)), 0);

  enable_print_colors(w);
  print();
  const QImage colours = page_image(1);
  EXPECT_GT(pixels_like(colours, QColor(255, 0, 0)), 50);   // the ERROR colour
  EXPECT_GT(pixels_like(colours, QColor(0, 255, 64)), 50);  // the colour of "0"
}

TEST_F(PrintTest, PageTooSmallGivesMessageAndPrintsNothing) {
  frame_.printer.setPageLayout(QPageLayout(QPageSize(QSizeF(2, 2), QPageSize::Inch), QPageLayout::Portrait,
                                           QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  open(signals_doc(2, 5));
  print();
  EXPECT_TRUE(dialogs_.messages().contains(QString::fromLatin1(kPageTooSmall)))
      << dialogs_.log().join("\n").toStdString();
  EXPECT_FALSE(fs::exists(dir_ / "chart.pdf"));
  EXPECT_EQ(frame_.status, " ");
  EXPECT_EQ(frame_.settings.lGridWidth, 800);
}

TEST_F(PrintTest, PrintSetupWithoutPrinterDoesNothing) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
  DocumentWindow& w = open(signals_doc(2, 5));
  const bool colors = w.PrintColors();
  w.action(QStringLiteral("mnuFilePageSetup"))->trigger();
  EXPECT_TRUE(dialogs_.log().isEmpty());
  EXPECT_EQ(w.PrintColors(), colors);
}

TEST_F(PrintTest, CancelledPrintDialogPrintsNothing) {
  open(signals_doc(2, 5));
  dialogs_.answer(false);
  window_->action(QStringLiteral("mnuFilePrint"))->trigger();
  EXPECT_FALSE(fs::exists(dir_ / "chart.pdf"));
  EXPECT_EQ(frame_.status, "");
}

}  // namespace print_test
}  // namespace drom::waveview
