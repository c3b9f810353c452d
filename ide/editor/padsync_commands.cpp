// Utilities, PadSync: the pin back-annotation program "padsync" of the Utility directory
// writes the fitter's pin and node numbers into the design source; the window then shows
// its file again. Padsync keeps the old source as "<design>.bak"; when it fails, its own
// messages go to the message window. The QZV71xx fitters write no placement file, so for
// their devices Padsync could only fail: the window says why instead of running it. The
// device is the one chosen in Options > Devices or, with "Device In File", the one the
// design source names, found as the compile finds it.
#include <QFileInfo>
#include <QTextEdit>
#include <array>
#include <string_view>

#include "ide/build/source_device.hpp"
#include "ide/editor/document_text.hpp"
#include "ide/editor/editor_window.hpp"
#include "ide/editor/shell_commands.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/shell_process.hpp"

namespace drom::ide {
namespace {

// The devices whose fitters (zorn7120, zorn7140, zorn7180) write no placement file
// (".plc"), by the beginning of their names.
constexpr std::array<std::string_view, 3> kNoPlacementFamilies = {"qzv7120", "qzv7140", "qzv7180"};

bool fitter_writes_no_placement(const std::string& device) {
  const QString name = QString::fromStdString(device);
  for (std::string_view family : kNoPlacementFamilies) {
    if (name.startsWith(QLatin1String(family.data(), static_cast<qsizetype>(family.size())), Qt::CaseInsensitive))
      return true;
  }
  return false;
}

bool no_device_chosen(const std::string& device) { return device.empty() || device == "&"; }

}  // namespace

std::vector<std::string> padsync_arguments(char option, const std::string& device,
                                           const std::string& design) {
  return {std::string("-") + option, no_device_chosen(device) ? "virtual" : device, design};
}

std::string EditorWindow::padsync_device() const {
  const IdeState& state = shell_.state();
  if (!no_device_chosen(state.device_name)) return state.device_name;
  // The design source: this window's text when it shows that file (a changed text is saved
  // before Padsync runs), else the file.
  const std::string source = state.design_base + ".pld";
  const bool shown_here = !source_file_.isEmpty() &&
                          QFileInfo(source_file_).absoluteFilePath().compare(
                              QFileInfo(QString::fromStdString(source)).absoluteFilePath(), Qt::CaseInsensitive) == 0;
  const std::optional<std::string> named =
      shown_here ? source_device(text().toLatin1().toStdString(), source) : source_device(source);
  return named ? *named : state.device_name;
}

QString EditorWindow::padsync_program() const {
  return QString::fromStdString(shell_.state().layout.utility_dir + "padsync");
}

void EditorWindow::run_padsync(char option) {
  IdeState& state = shell_.state();
  const std::string device = padsync_device();
  if (option != 'f' && fitter_writes_no_placement(device)) {
    const QString design = QString::fromStdString(state.design_base);
    shell_.dialogs().message(
        QStringLiteral("PadSync cannot write the pins of a %1 fit into the design: the QZV71xx fitters "
                       "(zorn7120, zorn7140, zorn7180) write no placement file (.plc) for it to read. The "
                       "fit's pin and node assignments are in %2.pin; fitting again with -strategy pinfile "
                       "%2.pin -preassign keep keeps them.")
            .arg(QString::fromStdString(device), design),
        "PadSync");
    return;
  }
  if (dirty_) {
    // Padsync rewrites the file and the window reloads it: unsaved edits are saved first
    // or the command does not run.
    const auto answer =
        shell_.dialogs().message("Save changes to " + windowTitle() + " before Padsync rewrites the design?",
                                 "PadSync", platform::qt::Buttons::YesNo);
    if (answer != platform::qt::Answer::Yes || !save()) return;
  }
  // Padsync finds the device library through LIBDROM: it gets the IDE's own library, so
  // it runs whether or not the variable was exported. Its output is kept for a failure.
  platform::ProgramStart start;
  start.collect_output = true;
  if (!state.settings.library_name.empty())
    start.environment.emplace_back("LIBDROM", state.settings.library_name);
  platform::ProgramResult result;
  const int failed = shell_and_wait(padsync_program().toStdString(),
                                    padsync_arguments(option, device, state.design_base),
                                    shell_.dialogs(), start, result);
  if (failed == 0 && result.exit_status != 0) {
    // Padsync's own lines say why (a numbered message such as "[0012ps] ...").
    QStringList lines =
        QString::fromLocal8Bit(result.output.data(), static_cast<qsizetype>(result.output.size()))
            .split('\n', Qt::SkipEmptyParts);
    for (QString& line : lines) {
      if (line.endsWith('\r')) line.chop(1);
    }
    shell_.show_messages(lines);
    shell_.dialogs().message(
        QStringLiteral("Padsync ended with exit status %1: the design source is left as it "
                       "was; the copy made before the run is %2.bak.")
            .arg(result.exit_status)
            .arg(QString::fromStdString(state.design_base)),
        app_title());
  }
  if (source_file_.isEmpty()) return;
  int error = 0;
  auto reloaded = read_text_file(source_file_, error);
  if (!reloaded) return;
  load_text(reloaded->text);
  line_ends_ = std::move(reloaded->ends);
  highlight_syntax();
}

}  // namespace drom::ide
