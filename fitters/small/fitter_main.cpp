// FitterMain: the program zorn7100 from its command line to its exit code: banner, the
// minimizer step, the report (its head, the verdict in the place kept for it, its close),
// the fitting run, the report copies and the error file. A run that does not fit (for
// whatever reason, its report unwritable included) ends by removing every file that would
// pass for the result of a fit; one that fits removes an earlier run's error file. An
// interruption (run_interruption.hpp) ends the run as one that does not fit.
#include <filesystem>
#include <sstream>

#include "fitters/small/command_line.hpp"
#include "fitters/small/fit_outputs.hpp"
#include "fitters/small/fitter_paths.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/run_interruption.hpp"
#include "platform/atomic_output.hpp"

namespace drom::small {
namespace {

constexpr std::size_t kVerdictRoom = 58;

bool is_readable_file(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

void cannot_write_report(Log& log, const std::string& name) {
  log.log_printf(channel::kConsole, "*** ERROR, fail to write %s\a \n", name.c_str());
}

// The report can be put in place: its temporary is open and no directory holds its name.
bool open_report(platform::AtomicOutput& file) {
  std::error_code ignored;
  return file.open() && !std::filesystem::is_directory(file.path(), ignored);
}

// Writes the report kept in memory to its file (through the temporary opened for it).
// False, with the message, when it cannot be written.
bool close_report(Log& log, std::ostringstream& report, platform::AtomicOutput& file) {
  log.set_report(nullptr);
  file.append(report.str());
  if (file.commit()) return true;
  cannot_write_report(log, file.path());
  return false;
}

// The run after its command line: the minimizer step, the report, the fitting run, the
// report copies and the error file. Returns the exit code.
int run_and_report(FitterRun& run, const std::vector<std::string>& argv, std::time_t start) {
  Log& log = run.log;
  FitterSettings& s = run.settings;
  if (s.supporter == Supporter::Drom)
    if (const int minimized = RunMinimizer(run); minimized != exit_code::kFits) {
      RemoveEarlierReports(run);
      return minimized;
    }

  platform::AtomicOutput report_file(s.report_file);
  if (!open_report(report_file)) {
    cannot_write_report(log, s.report_file);
    RemoveEarlierReports(run);
    return exit_code::kOther;
  }
  std::ostringstream report;
  log.set_report(&report);
  log.log_printf(channel::kReport, "%s, running %s\n", kBannerText, DateText(start).c_str());
  log.write(channel::kReport, "zorn7100 ");
  for (std::size_t i = 1; i < argv.size(); ++i) log.log_printf(channel::kReport, "%s ", argv[i].c_str());
  log.write(channel::kReport, "\n\n");
  const std::size_t verdict_at = report.str().size();
  log.write(channel::kReport, std::string(kVerdictRoom, ' '));

  if (!is_readable_file(s.input_pla)) {
    log.log_printf(channel::kStderr | channel::kReport, "*** ERROR, fail to read %s \a\n",
                   s.input_pla.c_str());
    close_report(log, report, report_file);
    return exit_code::kOther;
  }
  int result = exit_code::kOther;
  std::string verdict = "**** Project failed to fit ****\n";
  bool fitted = false;
  try {
    fitted = RunFitter(run) == 0;
  } catch (const RunInterrupted&) {
    // The report says so and closes as any failed run's does.
    PrintUserInterruption(log);
  }
  if (fitted) {
    log.log_printf(channel::kReport, "$DEVICE %s fit\n", s.device_name.c_str());
    verdict = "Project fits successfully \n\n";
    result = exit_code::kFits;
  }
  std::string text = report.str();
  text.replace(verdict_at, verdict.size(), verdict);
  report.str(text);
  report.seekp(0, std::ios::end);
  const long seconds = static_cast<long>(run.clock() - start) + 1;
  log.log_printf(channel::kReport, "ZORN7100 completed in %ld seconds\n", seconds);
  // A report that cannot be written fails the run; its copies and the error file, which
  // would point to it, are not made.
  if (!close_report(log, report, report_file)) return exit_code::kOther;

  if (s.supporter == Supporter::Abel) {
    log.log_printf(channel::kConsole, "Output files: %s, %s(.doc), %s\n", s.output_pla.c_str(),
                   s.report_file.c_str(), s.jedec_file.c_str());
    CopyReportToDoc(s, log);
  } else if (s.supporter == Supporter::Drom) {
    log.log_printf(channel::kConsole, "Output files: %s, %s(.rpt), %s, %s\n", s.output_pla.c_str(),
                   s.report_file.c_str(), s.jedec_file.c_str(), s.placement_file.c_str());
    CopyReportToRpt(s, log);
  }
  if (!s.silent) log.log_printf(channel::kConsole, "ZORN7100 Complete. Time: %ld seconds.\n", seconds);
  if (result != exit_code::kFits) {
    std::ostringstream error_text;
    log.set_error_file(&error_text);
    log.log_printf(channel::kErrorFile, "Please see %s for detail\n", s.report_file.c_str());
    log.set_error_file(nullptr);
    platform::write_file_atomically(s.error_file, error_text.str());
  }
  return result;
}

}  // namespace

int FitterMain(FitterRun& run, const std::vector<std::string>& argv) {
  Log& log = run.log;
  FitterSettings& s = run.settings;
  const std::time_t start = run.clock();
  const int parsed = ParseCommandLine(run, argv);
  if (!s.silent) {
    log.log_printf(channel::kConsole, "%s\n%s\n", kBannerText, kBannerSecondLine);
    log.out().flush();
  }
  const std::string program = argv.empty() ? std::string("zorn7100") : argv[0];
  if (argv.size() <= 1 || parsed != 0) {
    if (!s.silent) {
      PrintUsage(log, program);
      if (parsed == 2 || parsed == 3) PrintAdvancedHelp(log);
      if (parsed == 3) PrintExpertHelp(log);
    }
    return exit_code::kOther;
  }
  log.set_debug(s.debug);
  s.design_pla = s.input_pla;
  int result = exit_code::kOther;
  {
    const RunInterruption interruption;
    try {
      result = run_and_report(run, argv, start);
    } catch (const RunInterrupted&) {
      PrintUserInterruption(log);
    }
  }
  // An interruption that came after the last poll point still ends the run without a result.
  if (platform::interruption_signal() != 0) result = exit_code::kOther;
  if (result == exit_code::kFits)
    RemoveEarlierErrorFile(run);
  else
    RemoveFitResults(run);
  return result;
}

}  // namespace drom::small
