/*
 * Takes a run's report from open to closed, with a non-null report.file as the mark of an open
 * one. ReportOpen comes first: it empties the text, creates the output and points the host's
 * report stream at the text, which then collects what is written. ReportClose or ReportDiscard
 * ends the report; both detach the stream and empty the text, and a second call finds no file and
 * does nothing. Failures to create or commit share one message and error number.
 */
#include "fitters/cpld/report/report_file.hpp"

#include <ctime>
#include <filesystem>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/core/fit_version.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/kit/core/messages.hpp"

namespace drom::cpld {
namespace {

// The C library's ctime form of a time ("Wed Jun 30 21:49:08 1993\n"), in local time.
std::string ReportCtimeText(std::time_t when) {
  std::tm parts{};
  localtime_r(&when, &parts);
  char text[64];
  // strftime returns 0 when the result does not fit and leaves the buffer unspecified, so the
  // buffer is not used then. The lone newline still ends the head's version line.
  if (std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &parts) == 0) return "\n";
  return text;
}

void ReportCannotOpen(CpldRun& run, const std::string& path) {
  fitkit::MsgPrint(run.kit, "Cannot open  file " + path + "\n");
  run.error_number() = fit_error::kFileOpen;
}

}  // namespace

std::string ReportHeadText(CpldRun& run) {
  return "Quarn QZV" + std::string(run.device.number) + "AS Fitter Version " + kFitVersion + " ," +
         "running " + ReportCtimeText(run.kit.clock()) + "\n" + run.settings.command_text + "\n\n";
}

bool ReportOpen(CpldRun& run, const std::string& base) {
  ReportFile& report = run.report_file;
  report.text.str({});
  const std::string path = base + ".fit";
  auto file = std::make_unique<platform::AtomicOutput>(path);
  std::error_code error;
  // A directory at the name would only show when the report is put in place: refuse it now.
  if (std::filesystem::is_directory(path, error) || !file->open()) {
    report.file.reset();
    run.host.Report().stream = nullptr;
    ReportCannotOpen(run, path);
    return false;
  }
  report.file = std::move(file);
  run.host.Report().stream = &report.text;
  report.text << ReportHeadText(run);
  return true;
}

void ReportClose(CpldRun& run) {
  ReportFile& report = run.report_file;
  if (!report.file) return;
  if (run.host.Report().stream == &report.text) run.host.Report().stream = nullptr;
  // Moving the file out first marks the report closed whatever commit returns, so a failed commit
  // is not tried again by a later call.
  const std::unique_ptr<platform::AtomicOutput> file = std::move(report.file);
  const std::string text = report.text.str();
  report.text.str({});
  file->append(text);
  if (!file->commit()) ReportCannotOpen(run, file->path());
}

void ReportDiscard(CpldRun& run) {
  ReportFile& report = run.report_file;
  if (!report.file) return;
  if (run.host.Report().stream == &report.text) run.host.Report().stream = nullptr;
  report.file.reset();
  report.text.str({});
}

}  // namespace drom::cpld
