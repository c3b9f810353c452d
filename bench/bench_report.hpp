#pragma once
// The Markdown report of a benchmark run: a summary of level 4 against the reference
// columns, then one table per folder with the cube counts and median times of every level.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/level_run.hpp"
#include "bench/reference.hpp"

namespace drom::bench {

struct LevelCell {
  RunResult first;            // the first run (status, cubes, message)
  std::vector<double> times;  // seconds of every run that finished
  bool cubes_vary = false;    // a later run gave another count
};

struct FileRow {
  std::string section;  // folder name, or "files" for files named one by one
  std::string name;     // file name without ".pla"
  int inputs = 0;
  int outputs = 0;
  int cubes_in_file = 0;
  std::string skipped;  // why the file was not run
  std::optional<ReferenceRow> reference;
  std::map<int, LevelCell> levels;
};

struct ReportHeader {
  std::string date;
  std::string command_line;
  int nproc = 0;
  int repeat = 1;
  double timeout_seconds = 0;
  std::vector<int> levels;
};

std::string write_report(const ReportHeader& header, const std::vector<FileRow>& rows);

double median_of(std::vector<double> values);

}  // namespace drom::bench
