// Opening and creating documents: File Open, OpenFile, New (Design Properties) and the
// text editor, each checking for the design's signal file and offering a compile when it
// is missing.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>

#include "waveform/document/si_reader.hpp"
#include "waveform/document/sim_reader.hpp"
#include "waveform/document/text_file.hpp"
#include "waveform/document/text_utils.hpp"
#include "waveform/frame/about_box.hpp"
#include "waveform/frame/design_dialog.hpp"
#include "waveform/frame/frame_window.hpp"
#include "waveform/view/format_error_window.hpp"

namespace drom::wavoria {

namespace fs = std::filesystem;
using platform::qt::Answer;
using platform::qt::Buttons;

namespace {

// Two names of one file: the same canonical path, letter case included.
bool same_file(const std::string& a, const std::string& b) {
  // weakly_canonical also takes paths whose last parts do not exist, so a file not yet on disk can
  // be compared. If either path cannot be resolved, the texts are compared as they stand.
  std::error_code e1, e2;
  const fs::path ca = fs::weakly_canonical(a, e1);
  const fs::path cb = fs::weakly_canonical(b, e2);
  if (e1 || e2) return a == b;
  return ca == cb;
}

// The name shown in questions and messages; the search on disk uses ".sim" in any letter case.
std::string sim_file_name(const std::string& proj_file) { return proj_file + ".SIM"; }

}  // namespace

// Shows what a reader reported: first its messages one by one, then the format error, if there is
// one, in a window of its own. A message without a title gets the program's.
void FrameWindow::ShowReport(const wavedoc::Report& report) {
  for (const wavedoc::MessageBox& box : report.messages) {
    dialogs_.message(QString::fromStdString(box.text),
                     box.title.empty() ? wave_title() : QString::fromStdString(box.title), Buttons::Ok);
  }
  if (report.format_error) {
    waveview::FormatErrorWindow window(wavedoc::WindowOf(*report.format_error), this);
    run_dialog_(window);
  }
}

// Reads the design's signal file into the document; when it is missing, offers to
// compile the design. False when the document is not to be opened (OpenFile only).
bool FrameWindow::LoadSignalFile(wavedoc::Document& doc, wavedoc::cSignals& design, bool required) {
  // A function and not a value, because the disk is searched a second time after the compile.
  const auto existing = [&] { return wavedoc::FindFileAnyCase(doc.sProjFile + ".sim"); };
  if (auto found = existing()) {
    doc.bSimFileExists = wavedoc::ReadSIMFile(doc, design, *found);
    return true;
  }
  const std::string sim = sim_file_name(doc.sProjFile);
  // A refused compile ends the opening of an existing file but not a new design, which goes on
  // without signals: required true gives false, required false gives true.
  if (!AskToCompile(sim, required)) return !required;
  // The result of the run is not looked at; whether the signal file is there afterwards decides.
  RunCompile(design_source(doc.sProjFile));
  if (auto found = existing()) {
    doc.bSimFileExists = wavedoc::ReadSIMFile(doc, design, *found);
    return true;
  }
  dialogs_.message(
      QString::fromStdString("The file " + sim +
                             " could not be found. Please correct any compilation errors in your "
                             "design source file and try again."),
      wave_title(), Buttons::Ok);
  return !required;
}

// The two texts differ only in how strongly they urge a compile; what a No means is up to
// LoadSignalFile.
bool FrameWindow::AskToCompile(const std::string& sim, bool required) {
  const std::string text =
      required
          ? "The file " + sim +
                " could not be found. This file is required for accurate bus and field definitions if your "
                "design uses these features.It is required that you compile your design source file(.pld) "
                "now to create the .SIM file.  Do you wish to compile your design file now?"
          : "The file " + sim +
                " could not be found. This file may be required for accurate bus and field definitions if "
                "your design uses these features.It is highly recommended that you compile your design "
                "source file(.pld) now to create the .SIM file.  Do you wish to compile your design file "
                "now?";
  ++busy_;
  const Answer a =
      dialogs_.message(QString::fromStdString(text), QStringLiteral("Create SIM File"), Buttons::YesNo);
  --busy_;
  return a == Answer::Yes;
}

void FrameWindow::FileOpen() {
  platform::qt::FileChoice choice;
  choice.title = QStringLiteral("Open");
  choice.directory = QString::fromStdString(
      settings_.recent.last_pathway.empty() ? paths_.examples_dir : settings_.recent.last_pathway);
  choice.filter = QStringLiteral("Simulation Files (*.si);;All Files (*)");
  // Raised only while the dialog is open; OpenFile counts for itself. A cancelled dialog gives no
  // name and nothing is opened.
  ++busy_;
  const auto name = dialogs_.open_file(choice);
  --busy_;
  if (name && !name->isEmpty()) OpenFile(name->toStdString());
}

void FrameWindow::OpenFile(const std::string& given) {
  // The window, the work directory and the recently used files hold the whole path: a
  // relative name of the command line would name another file in another directory.
  const std::string name = whole_path(given);
  for (waveview::DocumentWindow* doc : Documents()) {
    // The window title serves as the path of an open document, so changing what titles hold would
    // break this test. A file already open is brought to the front instead of being read again.
    if (same_file(doc->windowTitle().toStdString(), name)) {
      for (const auto& [id, child] : children_)
        if (child.document == doc) mdi_->setActiveSubWindow(child.sub);
      return;
    }
  }
  ++busy_;
  ++doc_count_;  // the number stays used even when the window is not kept
  auto doc = std::make_unique<wavedoc::Document>();
  // Must be set before LoadSignalFile, which builds the name of the signal file from it:
  // "/work/cnt.si" leads to "/work/cnt.sim".
  doc->sProjFile = wavedoc::StripExtension(name);
  auto design = std::make_shared<wavedoc::cSignals>();
  const bool keep = LoadSignalFile(*doc, *design, true);
  // The document and its signals are released on return; only busy_ has to be lowered by hand, as
  // on each way out after it is raised.
  if (!keep) {
    --busy_;
    return;
  }
  const wavedoc::SiReadResult read = wavedoc::ReadSIFile(*doc, *design, name);
  // A missing test program still opens a window, named after the file asked for, so that it can be
  // saved there.
  if (read.outcome == wavedoc::ReadOutcome::NotFound) {
    // The reader leaves the document alone: it still belongs to this file.
    doc->sProjFile = wavedoc::StripExtension(name);
    doc->sSIFile = name;
    doc->bUntitled = false;
  }
  ShowReport(read.report);
  // Needs both sides: the signals come from the signal file and the document from the test
  // program, so it follows the two reads.
  wavedoc::MatchSimSignals(*doc, *design);
  AddDocument(std::move(doc), QString::fromStdString(name), std::move(design));
  // NewDesign hands this directory to its dialog.
  settings_.view.WorkDir = wavedoc::GetPathDir(name);
  AddMRU(name);
  --busy_;
}

// Creates an untested design from the dialog's fields. Nothing is counted or created until the
// dialog is accepted.
void FrameWindow::NewDesign() {
  DesignDialog dialog(
      dialogs_, settings_.view.WorkDir, settings_.organization, [this] { HelpKeyword("Wavoria Overview"); },
      this);
  ++busy_;
  run_dialog_(dialog);
  if (dialog.bCancel || dialog.result() != QDialog::Accepted) {
    --busy_;
    return;
  }
  const DesignFields f = dialog.fields();
  ++doc_count_;
  auto doc = std::make_unique<wavedoc::Document>();
  doc->sProjName = f.name;
  doc->sPartNo = f.part_no;
  doc->sCompany = f.company;
  doc->sRevision = f.revision;
  doc->sDate = f.date;
  doc->sDesigner = f.designer;
  doc->sAssembly = f.assembly;
  doc->sLocation = f.location;
  doc->sDevice = f.device;
  doc->sProjFile = dialog.sNewFile;
  auto design = std::make_shared<wavedoc::cSignals>();
  // With required false the result is always true, so it is not tested: the new document opens
  // with or without a signal file.
  LoadSignalFile(*doc, *design, false);
  AddDocument(std::move(doc), QString::fromStdString(f.name + ".SI"), std::move(design));
  AddMRU(dialog.sNewFile + ".si");
  SetMRU();
  --busy_;
}

// Opens a text file in an editor child. The number comes from the same count as that of the
// documents.
void FrameWindow::LoadEditor(const std::string& path, bool temporary) {
  ++doc_count_;
  auto* editor = new EditorWindow(doc_count_, path, temporary, *this, dialogs_);
  Child child;
  child.editor = editor;
  child.menus = editor->menu_bar();
  AddChild(editor, child);
  editor->Load();
  editor->setWindowTitle(QString::fromStdString(path));
  if (temporary) {
    std::error_code error;
    // A temporary file is removed only after Load has had it; a failure to remove it is ignored.
    // The title then marks the text as read only.
    fs::remove(path, error);
    editor->setWindowTitle(QString::fromStdString(path) + " - *READ ONLY*");
  }
}

// Reads a file again into the document and signals the window already holds, so the window stays.
// The panes are sized last, when the new content is known.
void FrameWindow::ReloadDocument(waveview::DocumentWindow& window, const std::string& path) {
  const wavedoc::SiReadResult read = wavedoc::ReadSIFile(window.document(), DesignSignals(window), path);
  ShowReport(read.report);
  window.SizePanes();
}

}  // namespace drom::wavoria
