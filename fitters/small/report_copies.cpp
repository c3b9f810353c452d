// Copies of the report for the tool that supplied the design: the run's head and its last
// pass ("Fitter_Pass" headers), as ".doc" and ".fit" for ABEL and ".rpt" for DROM.
#include <filesystem>
#include <sstream>

#include "fitters/small/fitter_paths.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/text_helpers.hpp"
#include "platform/atomic_output.hpp"
#include "platform/regular_file.hpp"

namespace drom::small {
namespace {

bool starts_pass(const std::string& line) {
  std::istringstream words(line);
  std::string first;
  return words >> first && first == "Fitter_Pass";
}

bool same_report_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ignored;
  return std::filesystem::equivalent(a, b, ignored);
}

}  // namespace

void CopyReport(const std::string& source, const std::string& copy, Log& log) {
  const std::optional<std::string> report = platform::read_regular_file(source);
  if (!report || same_report_file(source, copy)) {
    log.write(channel::kStderr, "Could not write *.DOC file\n");
    return;
  }
  std::istringstream in(*report);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::size_t first = lines.size();
  std::size_t last = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!starts_pass(lines[i])) continue;
    if (first == lines.size()) first = i;
    last = i;
  }
  std::string text;
  for (std::size_t i = 0; i < first; ++i) text += lines[i] + "\n";
  for (std::size_t i = last; i < lines.size(); ++i) text += lines[i] + "\n";
  if (!platform::write_file_atomically(copy, text))
    log.write(channel::kStderr, "Could not write *.DOC file\n");
}

void CopyReportToDoc(const FitterSettings& s, Log& log) {
  const std::string base(WithoutExtension(s.report_file));
  const std::string_view extension = ExtensionOf(s.report_file);
  if (StrCaseCmp(extension, ".fit") != 0) CopyReport(s.report_file, base + ".fit", log);
  if (StrCaseCmp(extension, ".doc") != 0) CopyReport(s.report_file, base + ".doc", log);
}

void CopyReportToRpt(const FitterSettings& s, Log& log) {
  // A report that is itself the copy is not copied onto itself.
  if (StrCaseCmp(ExtensionOf(s.report_file), ".rpt") == 0) return;
  CopyReport(s.report_file, std::string(WithoutExtension(s.report_file)) + ".rpt", log);
}

}  // namespace drom::small
