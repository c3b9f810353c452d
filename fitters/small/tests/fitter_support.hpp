#pragma once
// Runs of zorn7100 in the test process (FitterMain with its streams captured and a fixed
// clock) in a scratch directory of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/fitter_run.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::small::testing {

namespace fs = std::filesystem;

inline const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/small";
inline constexpr std::time_t kStart = 1000000000;

struct MainRun {
  int code = -1;
  std::string out;
  std::string err;
};

class FitterTest : public test_support::ScratchDirTest {
 protected:
  // FitterMain with the words (the program name first); the clock reads kStart and then
  // three seconds later.
  MainRun run_main(std::vector<std::string> argv) {
    std::ostringstream out, err;
    FitterRun run(out, err);
    int reads = 0;
    run.clock = [&reads] { return kStart + (reads++ == 0 ? 0 : 3); };
    MainRun r;
    r.code = FitterMain(run, argv);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
  void copy_fixture(const std::string& name, const std::string& as = {}) {
    fs::copy_file(kFixtures / name, dir_ / (as.empty() ? name : as), fs::copy_options::overwrite_existing);
  }
  static std::string read(const fs::path& path) { return test_support::read_text(path); }
};

// How often the text occurs in the report.
inline std::size_t count_of(const std::string& report, const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = report.find(text); at != std::string::npos; at = report.find(text, at + 1)) ++n;
  return n;
}

// The macrocells the report's resource table shows in use: a row MC1-MC32 with a logic
// signal at its pin, a feedback, a foldback expander or a cascade-out (the dedicated inputs'
// rows are MC0).
inline int macrocells_in_use(const std::string& report) {
  int used = 0;
  std::istringstream lines(report.substr(std::min(report.rfind("** Resource Usage **"), report.size())));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() < 7 || words[0].size() < 3 || words[0].compare(0, 2, "MC") != 0 || words[0] == "MC0" ||
        words[0].find_first_not_of("0123456789", 2) != std::string::npos)
      continue;
    if (words[3] != "--" || words[4] != "--" || words[5] != "--" || words[6] != "--") ++used;
  }
  return used;
}

// The line on the console and in the report of a run whose preassigned numbers preassign
// TRY dropped to fit the design.
inline std::string numbers_dropped_note(const std::string& report) {
  return "Please note: preassigned pin numbers could not be kept, every signal was placed by the fitter "
         "(see " +
         report + ")\n";
}

// What the report copies keep of a report: its head and its last pass.
inline std::string head_and_last_pass(const std::string& report) {
  const std::size_t first = report.find("\n Fitter_Pass ");
  const std::size_t last = report.rfind("\n Fitter_Pass ");
  if (first == std::string::npos) return report;
  return report.substr(0, first + 1) + report.substr(last + 1);
}

}  // namespace drom::small::testing
