// The Simulator menu of a waveform document: Run Simulator, Compile And Simulate and Set
// Library, with the checks that keep a run from writing where it was not asked to.
#include <QFile>
#include <filesystem>

#include "waveform/document/si_writer.hpp"
#include "waveform/document/text_file.hpp"
#include "waveform/document/wo_reader.hpp"
#include "waveform/frame/about_box.hpp"
#include "waveform/frame/frame_window.hpp"
#include "waveform/frame/library_dialog.hpp"

namespace drom::wavoria {

namespace fs = std::filesystem;
using platform::qt::Answer;
using platform::qt::Buttons;

namespace {

// Deletes the result file of an earlier run, in whatever letter case it is named. No file, or one
// that cannot be removed, does not stop the run.
void remove_results(const std::string& proj_file) {
  if (auto wo = wavedoc::FindFileAnyCase(proj_file + ".wo")) {
    std::error_code error;
    fs::remove(*wo, error);
  }
}

}  // namespace

// Compiles one design source with the library now set. LoadSignalFile uses it to get a signal
// file, CompileAndSimulate to get results. busy_ stays raised for the run, so queued commands
// wait.
bool FrameWindow::RunCompile(const std::string& design) {
  WaveRuns::Request request;
  request.run = WaveRun::Compile;
  request.library = settings_.library_name;
  request.design = design;
  request.shared_dir = paths_.shared_dir;
  request.program_dir = paths_.program_dir;
  ++busy_;
  const bool ran = runs_.run(request, this);
  --busy_;
  return ran;
}

void FrameWindow::RunSimulator(waveview::DocumentWindow& window) {
  // A second request during a run or question is dropped, not queued.
  if (Busy()) return;
  wavedoc::Document& doc = window.document();
  // No run without a design: the checks come before anything is written.
  const std::string failed = check_wave_run_inputs(settings_.library_name, doc.sProjFile);
  if (!failed.empty()) {
    dialogs_.message(QString::fromStdString(failed), wave_title(), Buttons::Ok);
    return;
  }
  // An existing file keeps its own spelling: with "cnt.SI" on disk that file is written, and no
  // "cnt.si" appears beside it.
  const std::string si = wavedoc::FindFileAnyCase(doc.sProjFile + ".si").value_or(doc.sProjFile + ".si");
  // A document that was never saved does not replace a test program on disk unasked.
  std::error_code error;
  if (doc.bUntitled && fs::exists(si, error)) {
    ++busy_;
    const Answer a = dialogs_.message(
        QString::fromStdString("The file " + si + " already exists.  Replace it with this simulation?"),
        QStringLiteral("Run Simulator"), Buttons::YesNo);
    --busy_;
    if (a != Answer::Yes) return;
  }
  // The request carries only the design's name, not the document, so its present state must be on
  // disk before the run.
  const wavedoc::WriteResult written = wavedoc::CreateSIFile(doc, DesignSignals(window), si);
  if (!written.written) {
    // The writer's own message goes first; the general one stands in when it gave none.
    dialogs_.message(
        QString::fromStdString(written.message.empty() ? "Could not write " + si : written.message),
        wave_title(), Buttons::Ok);
    return;
  }
  // Placed after the write, so that a refused or failed write leaves the earlier results alone.
  remove_results(doc.sProjFile);
  WaveRuns::Request request;
  request.run = WaveRun::Simulate;
  request.library = settings_.library_name;
  request.design = doc.sProjFile;
  request.shared_dir = paths_.shared_dir;
  request.program_dir = paths_.program_dir;
  ++busy_;
  const bool ran = runs_.run(request, this);
  --busy_;
  // Results are read and drawn only after a run that reported success.
  if (!ran) return;
  const wavedoc::WoReadResult results = wavedoc::ReadWOFile(doc, wavedoc::DerivedName(doc.sProjFile, ".wo"));
  ShowReport(results.report);
  window.RedrawScreen(true);
}

// Compiles the design source and simulates in one run, then shows the results. Unlike RunSimulator
// it does not write the test program itself but leaves that to Save.
void FrameWindow::CompileAndSimulate(waveview::DocumentWindow& window) {
  if (Busy()) return;
  wavedoc::Document& doc = window.document();
  // An empty project name stays empty, so that the check gets no design instead of a name made
  // from nothing.
  const std::string design = doc.sProjFile.empty() ? std::string() : design_source(doc.sProjFile);
  const std::string failed = check_wave_run_inputs(settings_.library_name, design);
  if (!failed.empty()) {
    dialogs_.message(QString::fromStdString(failed), wave_title(), Buttons::Ok);
    return;
  }
  // The compiler simulates the test program on disk: edits not yet saved would not count.
  if (doc.bModified) {
    ++busy_;
    const Answer a = dialogs_.message(
        QStringLiteral("The compiler simulates the file on disk, which does not hold the changes made to ") +
            window.windowTitle() + QStringLiteral(".  Save them first?"),
        QStringLiteral("Compile And Simulate"), Buttons::YesNoCancel);
    --busy_;
    // Cancel stops here, and so does a Yes whose save fails. No goes on with the file as it is on
    // disk.
    if (a == Answer::Cancel) return;
    if (a == Answer::Yes && !window.Save()) return;
  }
  // Follows the last question, so that cancelling keeps the earlier results.
  remove_results(doc.sProjFile);
  if (!RunCompile(design)) return;
  const wavedoc::WoReadResult results = wavedoc::ReadWOFile(doc, wavedoc::DerivedName(doc.sProjFile, ".wo"));
  ShowReport(results.report);
  window.RedrawScreen(true);
}

void FrameWindow::SetLibrary() {
  LibraryDialog dialog(dialogs_, settings_.library_name, this);
  // Keeps queued commands waiting while the library is being chosen.
  ++busy_;
  run_dialog_(dialog);
  --busy_;
}

}  // namespace drom::wavoria
