/*
 * Builds the whole report as one Markdown string and returns it; nothing is written to disk or
 * kept between calls. A first walk over the rows compares each file's level 4 result with its
 * reference values and fills counters and lists of lines, which are then printed as the summary.
 * Later walks add the times per level, the skipped files and the tables. Summary lists and tables
 * both describe an unfinished result through count_cell, so a timeout reads the same in either
 * place.
 */
#include "bench/bench_report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace drom::bench {

namespace {

// The format must hold exactly one conversion for a double. Text longer than 63 characters is cut
// by snprintf rather than overrunning the buffer.
std::string format(const char* fmt, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, value);
  return buf;
}

// Keeps about three significant digits: 0.0012345 s gives "1.23", 0.0456 s gives "45.6" and 0.25 s
// gives "250". The range is chosen before rounding, so 9.999 ms prints as "10.00".
std::string milliseconds(double seconds) {
  const double ms = seconds * 1000.0;
  if (ms < 10.0) return format("%.2f", ms);
  if (ms < 100.0) return format("%.1f", ms);
  return format("%.0f", ms);
}

// True when the first run delivered a cover, even one that failed its check or could not be
// checked in time; such runs still count in the time figures.
bool finished(const LevelCell& cell) {
  return cell.first.status == RunStatus::Ok || cell.first.status == RunStatus::VerifyFailed ||
         cell.first.status == RunStatus::CheckTimeout;
}

// The number is the first run's count, and a later run that differed only adds the "(varies)"
// mark. A first run that ended without a result shows its status word alone, since its count means
// nothing.
std::string count_cell(const LevelCell& cell) {
  const std::string n = std::to_string(cell.first.cubes) + (cell.cubes_vary ? " (varies)" : "");
  switch (cell.first.status) {
    case RunStatus::Ok:
      return n;
    case RunStatus::Timeout:
      return "timeout";
    case RunStatus::Memout:
      return "memout";
    case RunStatus::Fatal:
      return "fatal";
    case RunStatus::VerifyFailed:
      return "**FAIL** " + n;
    case RunStatus::CheckTimeout:
      return n + " (unchecked)";
  }
  return "?";
}

// An unfinished cell repeats its status word in the time column, so that no median of missing
// times is printed as 0.00.
std::string time_cell(const LevelCell& cell) {
  if (!finished(cell)) return count_cell(cell);
  return milliseconds(median_of(cell.times));
}

// An upper bound of 57 prints as "<=57", a proven value as "57", and a missing one as an empty
// table cell.
std::string exact_text(const ReferenceRow& r) {
  return r.exact ? (r.exact_is_bound ? "<=" : "") + std::to_string(*r.exact) : "";
}

std::string row_label(const FileRow& row) { return row.section + "/" + row.name; }

}  // namespace

// Takes its own copy because it sorts. An even count averages the two middle values, so {9, 1, 4,
// 2} gives 3; an empty list gives 0, which is what a level that finished no file shows.
double median_of(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::string write_report(const ReportHeader& header, const std::vector<FileRow>& rows) {
  std::string out = "# Logic minimizer levels on the two-level benchmark PLAs\n\n";
  out += "- date: " + header.date + "\n";
  out += "- machine: nproc " + std::to_string(header.nproc) + "\n";
  out += "- command, from the repository's root: `" + header.command_line + "`\n";
  out += "- times: median of " + std::to_string(header.repeat) +
         " runs in milliseconds (the level itself, with the OFF-set complement that levels 2 and 4 "
         "need; not the file reading nor the check); limit " +
         format("%g", header.timeout_seconds) + " s per run\n";
  out +=
      "- every finished result is checked against the PLA's F modulo D (verify_cover); "
      "**FAIL** marks a result that is not equivalent\n\n";

  // Level 4 against the reference columns.
  out += "## Summary\n\n";
  // with_exact and with_isop are the denominators. They also count files where level 4 did not
  // finish, so a timeout lowers the score instead of dropping out of it.
  int with_exact = 0, within = 0, equal = 0, with_isop = 0, below = 0, at_isop = 0;
  std::vector<std::string> not_within, not_below, unfinished, failures;
  for (const FileRow& row : rows) {
    // Comes before the level 4 filter below, so that failures at the other levels and in files
    // without a level 4 result are listed too.
    for (const auto& [level, cell] : row.levels) {
      if (cell.first.status == RunStatus::VerifyFailed || cell.first.status == RunStatus::Fatal)
        failures.push_back(row_label(row) + " level " + std::to_string(level) + ": " + count_cell(cell) +
                           " — " + cell.first.message);
    }
    auto it = row.levels.find(4);
    if (!row.skipped.empty() || it == row.levels.end()) continue;
    const LevelCell& l4 = it->second;
    const bool ok = l4.first.status == RunStatus::Ok;
    if (!ok) unfinished.push_back(row_label(row) + " (" + count_cell(l4) + ")");
    if (!row.reference) continue;
    const ReferenceRow& ref = *row.reference;
    const int n = l4.first.cubes;
    if (ref.exact) {
      ++with_exact;
      const double over = 100.0 * (n - *ref.exact) / *ref.exact;
      // With an exact value of 50 the limit is 51.5, so 51 cubes pass and 52 do not. A count under
      // a "<=" bound is within the limit but not equal.
      if (ok && n <= *ref.exact * 1.03) {
        ++within;
        if (n == *ref.exact) ++equal;
      } else {
        // For 53 cubes against 50 the line ends in " (+6.0%)"; an unfinished run shows its status
        // and no percentage.
        not_within.push_back(row_label(row) + ": level 4 " + (ok ? std::to_string(n) : count_cell(l4)) +
                             ", exact " + exact_text(ref) + (ok ? format(" (%+.1f%%)", over) : ""));
      }
    }
    if (ref.isop) {
      ++with_isop;
      // Strictly fewer cubes are needed. A tie is counted in at_isop and still goes into the
      // not_below list.
      if (ok && n < *ref.isop) {
        ++below;
      } else {
        if (ok && n == *ref.isop) ++at_isop;
        // isop can only be beaten where it is above the minimum.
        std::string note;
        // A bound does not prove the minimum, so only a true exact value can explain why isop was
        // not beaten.
        if (ok && ref.exact && !ref.exact_is_bound && *ref.exact == *ref.isop) note = " = exact";
        if (ok && ref.exact && !ref.exact_is_bound && *ref.exact > *ref.isop)
          note = "; exact " + exact_text(ref) + " is above isop";
        not_below.push_back(row_label(row) + ": level 4 " + (ok ? std::to_string(n) : count_cell(l4)) +
                            ", isop " + std::to_string(*ref.isop) + note);
      }
    }
  }
  // Without this test a run that left out level 4 would report "0 of 0" and empty lists as if they
  // were findings.
  if (header.levels.end() != std::find(header.levels.begin(), header.levels.end(), 4)) {
    out += "- level 4 within 3% of exact: " + std::to_string(within) + " of " + std::to_string(with_exact) +
           " files with an exact value (equal to it: " + std::to_string(equal) +
           "; '<=N' bounds count as exact)\n";
    out += "- level 4 below isop: " + std::to_string(below) + " of " + std::to_string(with_isop) +
           " files with an isop value (equal to isop: " + std::to_string(at_isop) + ")\n";
    out +=
        "- more than 3% above exact (or not finished):" + std::string(not_within.empty() ? " none\n" : "\n");
    for (const std::string& s : not_within) out += "  - " + s + "\n";
    out += "- not below isop (or not finished):" + std::string(not_below.empty() ? " none\n" : "\n");
    for (const std::string& s : not_below) out += "  - " + s + "\n";
    out += "- level 4 not finished:" + std::string(unfinished.empty() ? " none\n" : "\n");
    for (const std::string& s : unfinished) out += "  - " + s + "\n";
  }
  // Stands outside the level 4 block because its entries can come from any level.
  out += "- verification failures and internal errors:" + std::string(failures.empty() ? " none\n" : "\n");
  for (const std::string& s : failures) out += "  - **" + s + "**\n";
  out += "- median over files of the median time per level (files where the level finished):\n";
  // Each file weighs the same in the median, whereas slow files dominate the sum: file medians of
  // 2, 4 and 300 ms give 4.00 ms and a sum of 306 ms.
  for (int level : header.levels) {
    std::vector<double> medians;
    double total = 0;
    for (const FileRow& row : rows) {
      auto it = row.levels.find(level);
      // Levels may finish different sets of files, so two sums compare directly only when their
      // sets match.
      if (it == row.levels.end() || !finished(it->second)) continue;
      medians.push_back(median_of(it->second.times));
      total += medians.back();
    }
    out += "  - level " + std::to_string(level) + ": " + milliseconds(median_of(medians)) + " ms over " +
           std::to_string(medians.size()) + " files, sum " + milliseconds(total) + " ms\n";
  }
  std::vector<std::string> skipped;
  for (const FileRow& row : rows)
    if (!row.skipped.empty()) skipped.push_back(row_label(row) + ": " + row.skipped);
  out += "- skipped files:" + std::string(skipped.empty() ? " none\n" : "\n");
  for (const std::string& s : skipped) out += "  - " + s + "\n";

  // One table per folder.
  std::string section;
  for (const FileRow& row : rows) {
    // Rows of one section must be adjacent, or its heading and table start again. The test for the
    // first row opens a table even when its section is empty and so equals the initial value.
    if (row.section != section || &row == &rows.front()) {
      section = row.section;
      out += "\n## " + section + "/\n\n| pla | in | out | cubes in file | exact | isop |";
      for (int level : header.levels) out += " level " + std::to_string(level) + " |";
      for (int level : header.levels) out += " ms " + std::to_string(level) + " |";
      out += "\n|---|---|---|---|---|---|";
      // Two columns per level follow the six fixed ones; the separator row must match the header
      // for Markdown to see a table.
      for (std::size_t i = 0; i < 2 * header.levels.size(); ++i) out += "---|";
      out += "\n";
    }
    out += "| " + row.name + " | " + std::to_string(row.inputs) + " | " + std::to_string(row.outputs) +
           " | " + std::to_string(row.cubes_in_file) + " | " +
           (row.reference ? exact_text(*row.reference) : "") + " | " +
           (row.reference && row.reference->isop ? std::to_string(*row.reference->isop) : "") + " |";
    for (int level : header.levels) {
      auto it = row.levels.find(level);
      // A skipped file says so in every count column and leaves its time columns blank; a level
      // that was not run is blank in both.
      const std::string cell = !row.skipped.empty()     ? std::string("skipped")
                               : it == row.levels.end() ? std::string()
                                                        : count_cell(it->second);
      out.append(" ").append(cell).append(" |");
    }
    for (int level : header.levels) {
      auto it = row.levels.find(level);
      const std::string cell =
          !row.skipped.empty() || it == row.levels.end() ? std::string() : time_cell(it->second);
      out.append(" ").append(cell).append(" |");
    }
    out += "\n";
  }
  return out;
}

}  // namespace drom::bench
