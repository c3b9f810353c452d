// The outputs of the last pass: the report's sections on the placed design with the pin
// drawing and list, and for a fitted design the placement file, the Verilog timing model
// and the fitted PLA, whose equations are the design's after every logic step, with the
// expander nodes listed by the strategy in the polarity the PLA gave them.
#include "fitters/small/fit_outputs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "fitters/small/fitter_paths.hpp"
#include "fitters/small/placement.hpp"
#include "fitters/small/verilog_model.hpp"
#include "platform/atomic_output.hpp"
#include "platform/regular_file.hpp"

namespace drom::small {
namespace {

void cannot_write(Log& log, const std::string& name) {
  log.log_printf(channel::kStderr, "*** ERROR, fail to write %s\n", name.c_str());
  log.log_printf(channel::kReport, "\n*** ERROR, fail to write %s\n", name.c_str());
}

// The report's sections on the placed design, for every run whose design could be built.
void write_report_sections(FitterRun& run, Design& d) {
  Log& log = run.log;
  d.PrintFinalControlAssignment(log);
  d.ClearLogicMarks();
  d.PrintProgrammedLogic(run.settings.device_name, run.fit.eq_counter, log);
  WritePinReport(run, d);
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ignored;
  return !a.empty() && !b.empty() && (a == b || std::filesystem::equivalent(a, b, ignored));
}

// Whether `name` is a file the run reads (its PLAs, test vectors, timing data) or writes
// its report into.
bool read_or_reported(const FitterSettings& s, const std::string& name) {
  for (const std::string* kept : {&s.design_pla, &s.input_pla, &s.vector_file, &s.time_file, &s.report_file})
    if (same_file(name, *kept)) return true;
  return false;
}

// Removes the regular file or the link at `name` (nothing else: a directory or a device
// of that name is not a result).
void remove_file_or_link(const std::string& name) {
  struct stat status {};
  if (name.empty() || ::lstat(name.c_str(), &status) != 0) return;
  if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) (void)::unlink(name.c_str());
}

}  // namespace

int WriteFitOutputs(FitterRun& run, Device& device) {
  FitState& f = run.fit;
  Log& log = run.log;
  if (f.design == nullptr) return 0;
  Design& d = *f.design;
  int result = 0;
  write_report_sections(run, d);
  if (!WritePlacementFile(run, d)) result = 1;
  device.ResourceUsage(d, log);
  (void)WriteVerilogModel(run, d);
  d.ApplyExpanders(run.settings);
  PlaFile& output = d.BuildOutputPla(run.settings.output_pla, log);
  output.clock = run.clock;  // the fitted PLA's date is the report's
  std::ostringstream text;
  output.WriteHeader(text);
  if (f.output_pla == nullptr) return result;
  if (!f.output_pla->write(text.str())) {
    cannot_write(log, run.settings.output_pla);
    return 1;
  }
  return result;
}

void WritePassReport(FitterRun& run, Device& device) {
  if (run.fit.design == nullptr) return;
  write_report_sections(run, *run.fit.design);
  device.ResourceUsage(*run.fit.design, run.log);
}

void RemoveFitResults(const FitterRun& run) {
  const FitterSettings& s = run.settings;
  const auto remove = [&](const std::string& name) {
    if (!read_or_reported(s, name) && !same_file(name, s.error_file)) remove_file_or_link(name);
  };
  const auto or_design_name = [&](const std::string& name, const char* extension) {
    return name.empty() && !s.output_pla.empty() ? ReplaceExtension(s.output_pla, extension) : name;
  };
  // A run that ended before it read its PLA (its report could not be opened, its minimizer
  // failed) has not named its JEDEC file and model after the PLA's directives yet: a run
  // that went on would have, so the files of those names go too.
  const PlaBase design = s.jedec_file.empty() || s.verilog_file.empty() ? ReadPlaNames(s.design_pla) : PlaBase();
  remove(or_design_name(s.jedec_file, ".jed"));
  if (s.jedec_file.empty() && !design.jedecfile.empty()) remove(ReplaceExtension(design.jedecfile, ".jed"));
  if (s.supporter == Supporter::Drom) remove(s.placement_file);
  remove(or_design_name(s.verilog_file, ".vt"));
  const std::string& module = s.module_name.empty() ? design.module : s.module_name;
  if (s.verilog_file.empty() && !module.empty()) remove(module + ".vt");
  remove(s.output_pla);
}

void RemoveEarlierReports(const FitterRun& run) {
  const FitterSettings& s = run.settings;
  if (s.report_file.empty()) return;
  const std::string base(WithoutExtension(s.report_file));
  for (const std::string& name : {s.report_file, base + ".fit", base + ".doc", base + ".rpt"}) {
    bool read = false;
    for (const std::string* kept : {&s.design_pla, &s.input_pla, &s.vector_file, &s.time_file})
      read = read || same_file(name, *kept);
    if (!read) remove_file_or_link(name);
  }
}

PlaBase ReadPlaNames(const std::string& path) {
  PlaBase pla;
  const std::optional<std::string> text = platform::read_regular_file(path);
  if (!text) return pla;
  std::istringstream in(*text);
  std::ostringstream quiet;
  Log log(quiet, quiet);
  (void)pla.ReadPla(in, log);
  return pla;
}

void RemoveEarlierErrorFile(const FitterRun& run) {
  const FitterSettings& s = run.settings;
  if (!read_or_reported(s, s.error_file)) remove_file_or_link(s.error_file);
}

}  // namespace drom::small
