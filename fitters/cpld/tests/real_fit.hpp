#pragma once
// A real fit in process for the tests that read fits back: the fitter's program main with the
// real fit command, placement and outputs, in a scratch directory that is also the temporary
// directory; and the decoded fit compared with its design (fuse_decode_check.hpp).
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/frame/fit_main.hpp"
#include "fitters/cpld/output/cpld_outputs.hpp"
#include "fitters/cpld/place/placement_stage.hpp"
#include "fitters/cpld/tests/fuse_decode_check.hpp"
#include "fitters/cpld/tests/saved_signals.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld::real_fit {

namespace fs = std::filesystem;
using test_support::read_text;

// One package of each build.
struct Build {
  const DeviceModel& model;
  const char* code;     // the -dev word
  const char* package;  // the package's name
};
inline const Build& BuildAt(int k) {
  static const Build builds[] = {
      {Qzv7180Device(), "P7180Q100", "PQFP100"},
      {Qzv7140Device(), "P7140C84", "PLCC84"},
      {Qzv7120Device(), "P7120C44", "PLCC44"},
  };
  return builds[k];
}

// The outputs of one fit.
struct FitFiles {
  int code = -1;
  std::string console, report, jed, pin;
  std::string vo, vho;  // the timing models, when the options ask for them
};

// Fits the design file <stem><extension> in `dir` (also the temporary directory) for the
// build with the extra option words, as the program does.
inline FitFiles FitFile(const Build& build, const fs::path& dir, const std::string& stem, const std::string& extension,
                        const std::vector<std::string>& extra = {}) {
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  test_support::ScopedEnv tmpdir("TMPDIR", dir.c_str());
  test_support::ScopedEnv fitterdir("FITTERDIR", nullptr);
  FitFiles f;
  {
    SavedSignals signals;
    std::ostringstream console;
    CpldRun run(build.model, console);
    run.program_dir = std::string(DROM_SHARED_DIR) + "/";
    run.placement = &CpldPlacement();
    run.outputs = &CpldOutputs();
    std::vector<std::string> argv{"zorn" + std::string(build.model.number), stem + extension, "-dev",
                                  build.code};
    argv.insert(argv.end(), extra.begin(), extra.end());
    f.code = FitMain(run, argv);
    f.console = console.str();
  }
  fs::current_path(old);
  if (fs::exists(dir / (stem + ".fit"))) f.report = read_text(dir / (stem + ".fit"));
  if (f.code == 0) {
    f.jed = read_text(dir / (stem + ".jed"));
    f.pin = read_text(dir / (stem + ".pin"));
    if (fs::exists(dir / (stem + ".vo"))) f.vo = read_text(dir / (stem + ".vo"));
    if (fs::exists(dir / (stem + ".vho"))) f.vho = read_text(dir / (stem + ".vho"));
  }
  return f;
}

// Fits `tt2` (written as <stem>.tt2 in `dir`) as FitFile does.
inline FitFiles Fit(const Build& build, const std::string& tt2, const fs::path& dir, const std::string& stem,
                    const std::vector<std::string>& extra = {}) {
  std::ofstream(dir / (stem + ".tt2")) << tt2;
  return FitFile(build, dir, stem, ".tt2", extra);
}

// The decoded fit against its design: 0 equivalent, 1 not, 77 berkeley-abc missing.
inline fuse_decoder::DecodeResult Decode(const Build& build, const std::string& jed, const FitFiles& f,
                                  const std::string& tt2, const fs::path& dir) {
  return fuse_decoder::DecodeAndCompare(build.model, build.package, jed, f.pin, tt2, dir / "abc");
}

// The numbers a fitted-PLA text names in its "#$ PINS" line (`keyword` "PINS") or "#$ NODES"
// line ("NODES"), as name and number; a name without a number, or with 0, is left out.
inline std::map<std::string, int> NamedNumbers(const std::string& tt2, const std::string& keyword) {
  std::map<std::string, int> named;
  std::istringstream lines(tt2);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string prefix, word;
    int count = 0;
    if (!(words >> prefix >> word >> count) || prefix != "#$" || word != keyword) continue;
    for (int k = 0; k < count && (words >> word); ++k) {
      const std::size_t colon = word.find(':');
      if (colon == std::string::npos) continue;
      std::string name = word.substr(0, colon);
      while (!name.empty() && (name.back() == '+' || name.back() == '-')) name.pop_back();
      const int number = std::stoi(word.substr(colon + 1));
      if (number != 0) named[name] = number;
    }
  }
  return named;
}

// The assignments of a ".pin" file (name : number after the CHIP line).
inline std::map<std::string, int> PlacedNumbers(const std::string& pin) {
  std::map<std::string, int> placed;
  std::istringstream lines(pin);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, colon;
    int number = 0;
    if (words >> name >> colon >> number && colon == ":") placed[name] = number;
  }
  return placed;
}

// The named entries that the ".pin" file does not place where they are named, as
// "name: named n, placed m" lines (empty when every one is in place).
inline std::string Misplaced(const std::map<std::string, int>& named, const std::map<std::string, int>& placed) {
  std::string text;
  for (const auto& [name, number] : named) {
    const auto at = placed.find(name);
    if (at != placed.end() && at->second == number) continue;
    text += name + ": named " + std::to_string(number) + ", placed " +
            (at == placed.end() ? std::string("nowhere") : std::to_string(at->second)) + "\n";
  }
  return text;
}

// The entries whose name is a signal of the PLA text's ".ilb" or ".ob" lines (the base name
// before a dot extension or a polarity mark): a named pin the design does not use is no signal of the fit.
inline std::map<std::string, int> OfSignals(const std::map<std::string, int>& named, const std::string& tt2) {
  std::map<std::string, int> used;
  std::istringstream lines(tt2);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || (word != ".ilb" && word != ".ob")) continue;
    while (words >> word) {
      std::string name = word.substr(0, word.find('.'));
      while (!name.empty() && (name.back() == '+' || name.back() == '-')) name.pop_back();
      const auto at = named.find(name);
      if (at != named.end()) used.insert(*at);
    }
  }
  return used;
}

}  // namespace drom::cpld::real_fit
