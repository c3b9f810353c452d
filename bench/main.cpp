// minimizer_bench: runs the logic minimizer's levels on Berkeley PLA files and prints a
// Markdown report (see README.md).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_report.hpp"
#include "bench/level_run.hpp"
#include "bench/pla_text.hpp"
#include "bench/reference.hpp"

namespace fs = std::filesystem;
using namespace drom::bench;

namespace {

// The cube calculus keeps a set's data word count in 10 bits of its header.
constexpr long kMaxParts = 1023L * 32;
// The product-term frames the phase reads count rows in 16 bits.
constexpr long kMaxCubes = 65535;

// Starts as the defaults; parse_options overwrites what the command line names, and the workers
// then share it read-only.
struct Options {
  std::vector<int> levels{2, 3, 4};
  int repeat = 1;
  int jobs = 1;
  RunLimits limits;
  std::string results;
  std::vector<std::string> inputs;
  std::string command_line;  // for the report: see from_repository
};

// A path of the command line as seen from the repository's root, so that the report's command
// runs from there and names no folder of the machine it ran on. A program name without '/' was
// found through PATH and stays as it is.
std::string from_repository(const std::string& path, bool program) {
  // Only the program name gets this exception: an input without a slash, such as add.pla, is a
  // file in the current folder and is rewritten like the others.
  if (program && path.find('/') == std::string::npos) return path;
  std::error_code failed;
  const fs::path absolute = fs::absolute(path, failed);
  if (failed) return path;
  // With the root at /w/repo, /w/repo/bench/a.pla becomes bench/a.pla and /w/a.pla becomes
  // ../a.pla. An empty result means that no relative form exists, and the path is kept as given.
  const fs::path relative = absolute.lexically_normal().lexically_relative(DROM_SOURCE_DIR);
  return relative.empty() ? path : relative.generic_string();
}

// Exits with status 2, which keeps a bad command line apart from the status 1 of a failed
// minimization.
[[noreturn]] void usage(const std::string& why) {
  std::cerr
      << "minimizer_bench: " << why << "\n"
      << "usage: minimizer_bench [--levels 2,3,4] [--repeat N] [--timeout SECONDS] [--jobs N]\n"
      << "                       [--memory-limit MB] [--self-test] [--results RESULTS.md] FILE_OR_DIR...\n";
  std::exit(2);
}

Options parse_options(int argc, char** argv) {
  Options o;
  o.command_line = from_repository(argv[0], true);
  // Rebuilds the command line word by word while parsing, because only the parser knows which
  // words are paths to rewrite.
  const auto record = [&](const std::string& word) {
    o.command_line += ' ';
    o.command_line += word;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    record(arg.starts_with("--") ? arg : from_repository(arg, false));
    // Takes the next word as the option's value and moves i past it, so that the loop does not
    // read it again as an input. It must be called once per option.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage("missing value after " + arg);
      const std::string word = argv[++i];
      record(arg == "--results" ? from_repository(word, false) : word);
      return word;
    };
    try {
      if (arg == "--levels") {
        // The option replaces the default levels instead of adding to them.
        o.levels.clear();
        std::stringstream ss(value());
        for (std::string item; std::getline(ss, item, ',');) {
          const int level = std::stoi(item);
          if (level < 2 || level > 4) usage("levels are 2, 3 and 4");
          o.levels.push_back(level);
        }
      } else if (arg == "--repeat") {
        // Zero and negative counts become 1, so each level runs at least once; --jobs is clamped
        // the same way and has at least one worker.
        o.repeat = std::max(1, std::stoi(value()));
      } else if (arg == "--jobs") {
        o.jobs = std::max(1, std::stoi(value()));
      } else if (arg == "--timeout") {
        o.limits.time = std::chrono::duration<double>(std::stod(value()));
      } else if (arg == "--memory-limit") {
        // The shift turns megabytes into bytes: 512 becomes 536870912.
        o.limits.memory_bytes = static_cast<std::size_t>(std::stoul(value())) << 20;
      } else if (arg == "--self-test") {
        o.limits.drop_one_cube = true;
      } else if (arg == "--results") {
        o.results = value();
      } else if (arg.starts_with("--")) {
        usage("unknown option " + arg);
      } else {
        o.inputs.push_back(arg);
      }
    } catch (const std::logic_error&) {
      // std::stoi, std::stoul and std::stod throw invalid_argument or out_of_range, both of them
      // logic_errors, so text that is no number and a number too large end here alike.
      usage("bad value for " + arg);
    }
  }
  if (o.inputs.empty()) usage("no PLA file or folder");
  return o;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One file to run and the report row it fills. A job is handled by a single worker, so its row
// needs no lock.
struct Job {
  fs::path path;
  FileRow row;
};

// Expands the inputs into jobs, in the order in which the report lists them. A folder gives the
// .pla files directly in it, without descending, and its own name as their section; a file named
// by itself goes into the section "files".
std::vector<Job> collect(const Options& o, const ReferenceTable& reference) {
  std::vector<Job> jobs;
  for (const std::string& input : o.inputs) {
    fs::path p(input);
    std::vector<fs::path> files;
    std::string section = "files";
    if (fs::is_directory(p)) {
      fs::path folder = p.lexically_normal();
      // A path ending in a slash has an empty file name after normalizing, so "sets/" takes its
      // section name from the parent path, "sets".
      if (folder.filename().empty()) folder = folder.parent_path();
      section = folder.filename().string();
      for (const auto& e : fs::directory_iterator(p))
        if (e.is_regular_file() && e.path().extension() == ".pla") files.push_back(e.path());
      // Directory iteration has no fixed order; sorting makes the rows come out the same on each
      // run.
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(p);
    }
    for (const fs::path& f : files) {
      Job job{f, {}};
      job.row.section = section;
      job.row.name = f.stem().string();
      // The reference table is keyed by section and file stem, so add.pla in folder sets is looked
      // up as "sets/add". A file without an entry keeps an unset reference.
      auto it = reference.find(section + "/" + job.row.name);
      if (it != reference.end()) job.row.reference = it->second;
      jobs.push_back(std::move(job));
    }
  }
  return jobs;
}

// Fills the job's row: either the reason why the file was skipped, or one cell per level. Skipped
// files get no cells and so do not affect the exit status.
void run_job(const Options& o, Job& job, std::mutex& log) {
  FileRow& row = job.row;
  if (!fs::is_regular_file(job.path)) {
    row.skipped = "cannot read the file";
    return;
  }
  PlaReadResult read = read_pla_text(read_file(job.path));
  if (!read.pla) {
    row.skipped = "not read: " + read.error;
    return;
  }
  const PlaText& pla = *read.pla;
  row.inputs = pla.inputs;
  row.outputs = pla.outputs;
  row.cubes_in_file = static_cast<int>(pla.lines.size());
  // Two parts per binary input and one per output, as build_cube_space lays them out: 10 inputs
  // and 4 outputs make 24. Both size limits are tested before run_level builds anything.
  const long parts = 2L * pla.inputs + pla.outputs;
  if (parts > kMaxParts) {
    row.skipped = std::to_string(parts) + " parts per cube, more than " + std::to_string(kMaxParts);
    return;
  }
  if (row.cubes_in_file > kMaxCubes) {
    row.skipped = std::to_string(row.cubes_in_file) + " cubes, more than " + std::to_string(kMaxCubes);
    return;
  }
  for (int level : o.levels) {
    LevelCell& cell = row.levels[level];
    for (int r = 0; r < o.repeat; ++r) {
      RunResult result = run_level(pla, level, o.limits);
      // The first run stands for the cell; later ones add their times and show whether the outcome
      // changes.
      if (r == 0) cell.first = result;
      if (result.status != cell.first.status) cell.cubes_vary = true;
      if (result.status == RunStatus::Ok || result.status == RunStatus::VerifyFailed ||
          result.status == RunStatus::CheckTimeout) {
        // In these three states the minimization itself finished, so its time counts even when the
        // check failed or ran out of time.
        cell.times.push_back(result.seconds);
        if (result.cubes != cell.first.cubes) cell.cubes_vary = true;
      } else {
        break;  // a run that did not finish is not repeated
      }
      if (result.status == RunStatus::VerifyFailed || result.status == RunStatus::Fatal) break;
    }
    // The guard ends with each pass of the loop, so the mutex is free during the next minimization
    // and can be taken again for the summary line below.
    std::lock_guard<std::mutex> lock(log);
    if (cell.first.status == RunStatus::VerifyFailed || cell.first.status == RunStatus::Fatal)
      std::cerr << "!!!!! " << job.path.string() << " level " << level << " FAILED: " << cell.first.message
                << "\n";
  }
  std::lock_guard<std::mutex> lock(log);
  std::cerr << job.path.string() << ":";
  for (const auto& [level, cell] : row.levels)
    std::cerr << " L" << level << "="
              << (cell.first.status == RunStatus::Ok ? std::to_string(cell.first.cubes)
                                                     : std::string("(not ok)"));
  std::cerr << "\n";
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse_options(argc, argv);
  ReferenceTable reference;
  // The reference file is read before any job starts, so a wrong path ends the program at once and
  // not after a long run.
  if (!o.results.empty()) {
    if (!fs::is_regular_file(o.results)) usage("cannot read " + o.results);
    reference = parse_reference(read_file(o.results));
  }
  std::vector<Job> jobs = collect(o, reference);

  // Each worker takes the next index with one atomic increment, so no job runs twice. With 3 jobs
  // and 4 workers, one worker draws an index past the end and stops. The jobs vector must not be
  // resized while they run, since they hold references into it.
  std::atomic<std::size_t> next{0};
  std::mutex log;
  std::vector<std::thread> workers;
  for (int w = 0; w < o.jobs; ++w) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < jobs.size(); i = next++) run_job(o, jobs[i], log);
    });
  }
  // The rows may be read and moved out only after every worker has ended.
  for (std::thread& t : workers) t.join();

  ReportHeader header;
  header.date = today();
  header.nproc = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  header.command_line = o.command_line;
  header.repeat = o.repeat;
  header.timeout_seconds = o.limits.time.count();
  header.levels = o.levels;
  std::vector<FileRow> rows;
  for (Job& job : jobs) rows.push_back(std::move(job.row));
  std::cout << write_report(header, rows);
  // Only a failed check or a fatal error in a level's first run makes the exit status 1; timeouts,
  // memory stops and skipped files leave it 0.
  const bool failed = std::any_of(rows.begin(), rows.end(), [](const FileRow& r) {
    return std::any_of(r.levels.begin(), r.levels.end(), [](const auto& l) {
      return l.second.first.status == RunStatus::VerifyFailed || l.second.first.status == RunStatus::Fatal;
    });
  });
  return failed ? 1 : 0;
}
