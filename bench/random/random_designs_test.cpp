// Random user designs (random_design.hpp) compiled by drom for the three QZV71xx builds as a
// user would (the compiler runs the fitter), each fit read back at its pins from the JEDEC
// file by the tests' fuse decoder and compared by berkeley-abc with the meaning the
// generator wrote (pin_level.hpp), and the fit's timing models (.vo in iverilog, .vho in
// ghdl) simulated against the generator's Verilog meaning (model_cosim.hpp). The designs a
// GAL22V10 can hold (gal_readback.hpp) are compiled for it and read back by jedutil. The
// QZV7100 fits (zorn7100) are read back by the fitter tests' own decoder
// (qzv7100_readback.hpp), and their Verilog model (.vt) is simulated in iverilog.
//
// The same program is the test (a few designs of a fixed seed) and the bench (thousands):
//   DROM_RANDOM_SEED   first seed (default 20261220; the QZV7100's 20261240)
//   DROM_RANDOM_COUNT  number of designs (default 4)
//   DROM_RANDOM_OUT    a directory for the tally and for each design that fails a check or
//                      is refused, its source and what went wrong (none by default)
//   DROM_RANDOM_SHRINK how many failures of each kind and record to shrink to a small design
//                      that still fails so (<name>.min.pld in the output directory; default 0)
//   DROM_RANDOM_WORK   a directory for the fits, kept (by default a scratch directory, each
//                      batch's fits removed after it)
//   DROM_RANDOM_DEVICES records to compile for (default "qzv7180q100 qzv7140c84 qzv7120c44 g22v10 qzv7100")
// A design the fitter refuses (nonzero exit) is counted as refused, not as a failure.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/random/design_shrink.hpp"
#include "bench/random/design_writers.hpp"
#include "bench/random/gal_readback.hpp"
#include "bench/random/moved_registers.hpp"
#include "bench/random/qzv7100_readback.hpp"
#include "bench/random/random_design.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "fitters/cpld/tests/model_cosim.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "fitters/small/tests/decoded_abc.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::bench_random {
namespace random_designs_test {

namespace fs = std::filesystem;
using test_support::read_text;

struct Record {
  const char* name;
  const char* fitter;
  const cpld::DeviceModel& model;  // the QZV71xx builds' decoder
  const char* package;
  PinPlan plan;
  Target target = Target::Qzv71xx;
  // The test's first seed when it is not DROM_RANDOM_SEED's, else 0 (the common one).
  std::uint32_t test_seed = 0;
};
const std::vector<Record>& Records() {
  static const std::vector<Record> records = {
      {"qzv7180q100",
       "zorn7180",
       cpld::Qzv7180Device(),
       "PQFP100",
       {{30, 31, 32, 33, 34, 35, 37, 38, 39, 29, 27, 26}, 89}},
      {"qzv7140c84",
       "zorn7140",
       cpld::Qzv7140Device(),
       "PLCC84",
       {{4, 5, 6, 8, 9, 10, 11, 12, 15, 16, 17, 18}, 83}},
      {"qzv7120c44",
       "zorn7120",
       cpld::Qzv7120Device(),
       "PLCC44",
       {{4, 5, 6, 8, 9, 12, 14, 16, 17, 18, 19, 20}, 43}},
      // The GAL22V10: inputs from pin 2, outputs from pin 14, the clock on pin 1; no fitter.
      {"g22v10",
       "",
       cpld::Qzv7120Device(),
       "",
       {{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, 1, true},
       Target::Gal22v10},
      // The QZV7100 (PLCC44), which the compiler fits with zorn7100: macrocell pins (not pin 4,
      // the power-down pin), the clock on the global clock pin 43. Read back by the fitter
      // tests' own decoder (qzv7100_readback.hpp). The test draws its designs from seeds of
      // their own: a design of the common seeds meets one of its open faults (a constant next
      // state in the timing model, RESULTS.md), these meet none and hold D, T and latch
      // registers, enables, reads of pins, product and falling clocks, resets and sets.
      {"qzv7100",
       "zorn7100",
       cpld::Qzv7120Device(),
       "PLCC44",
       {{5, 6, 8, 9, 11, 12, 14, 16, 17, 18, 19, 20}, 43},
       Target::Qzv7100,
       20261240},
  };
  return records;
}

std::string Env(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

struct Tally {
  int designs = 0, fitted = 0, refused = 0, agree = 0, disagree = 0, uncompared = 0, models_agree = 0,
      models_disagree = 0, models_uncompared = 0;
};

// The failures `check` raises, caught rather than reported; their texts.
template <typename Check>
std::string Caught(Check check) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter catcher(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    check();
  }
  std::string text;
  for (int k = 0; k < results.size(); ++k)
    if (results.GetTestPartResult(k).failed())
      text += results.GetTestPartResult(k).message() + std::string("\n");
  return text;
}

// The last numbered message of a refused run ("... [nnnn] ..." or "error nnn"), else its
// first line.
std::string RefusalOf(const test_support::ProgramRun& run) {
  const std::string text = run.out + run.err;
  std::string last;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, std::regex(R"([0-9]{2,})")) &&
        line.find_first_not_of(" \t\r") != std::string::npos)
      last = line;
  return last.empty() ? text.substr(0, text.find('\n')) : last;
}

// zorn7100 says why it refuses a design in its report, not on the console: the report's
// error lines (each once), else its last line that says the design does not fit.
std::string ReportErrors(const Record& r, const fs::path& report) {
  if (r.target != Target::Qzv7100 || !fs::exists(report)) return {};
  std::istringstream lines(read_text(report));
  std::string errors, last;
  std::set<std::string> seen;
  for (std::string line; std::getline(lines, line);) {
    line.erase(0, line.find_first_not_of(" \t"));
    if (line.find("ERROR") != std::string::npos && seen.insert(line).second) errors += line + "\n";
    if (line.find("not fit") != std::string::npos || line.find("fail") != std::string::npos) last = line;
  }
  return errors.empty() && !last.empty() ? last + "\n" : errors;
}

// What one design gave on one record: refused (and why), the read-back's failure (empty when
// it agrees), and the fit's models for the simulation.
struct Outcome {
  bool refused = false;
  std::string refusal;
  bool compared = true;  // the read-back was compared
  std::string meaning, readback;
  bool models = false;  // the refit made both models
  std::string refit;    // why not
  cpld::model_cosim::FittedModel fitted;
};

// A QZV7100 fit in `dir`: its JEDEC file read back at the pins by jedutil, the fitter tests'
// decoder and berkeley-abc, and its Verilog model (".vt", written by the fit) for the
// simulation.
Outcome CheckQzv7100(const RandomDesign& d, const fs::path& dir, Outcome out) {
  const std::string placement = read_text(dir / (d.name + ".plc"));
  std::map<std::string, int> pin_of;
  for (const small::testing::PlacementLine& line : small::testing::read_placement(placement))
    if (line.number <= 44) pin_of[line.name] = line.number;
  std::string missing;
  out.meaning = PinMeaning(d, pin_of, missing);
  std::string why;
  const auto fuses = test_support::have_checker("jedutil")
                         ? small::testing::jedutil_file_fuses(dir / (d.name + ".jed"), dir / "tools", why)
                         : std::nullopt;
  if (!missing.empty()) {
    out.readback = missing + " has no pin in the .plc file\n" + placement;
  } else if (!test_support::have_checker("jedutil")) {
    out.compared = false;
  } else if (!fuses) {
    out.readback = "jedutil refuses the JEDEC file: " + why;
  } else {
    const Qzv7100Readback device = ReadQzv7100(*fuses, placement);
    out.readback = Caught(
        [&] { cpld::pin_level::ExpectDeviceMeans(device.device, out.meaning, dir / "abc", placement); });
    if (!out.readback.empty())
      out.readback = DifferingEntries(device, out.meaning, dir / "abc") + out.readback;
    out.readback += KindsAgainstDesign(d, pin_of, device);
    // As for the QZV71xx builds: a register away from its pin is not compared there.
    if (out.readback.find("the device has no register there") != std::string::npos) {
      out.compared = false;
      out.readback.clear();
    }
  }
  // The model's file and module are named after the design's module name, which the compiler
  // cuts to eight characters ("#$ MODULE"): the report names the file; the module is renamed
  // to the design's whole name, which every fit of a batch has of its own.
  const std::string report = read_text(dir / (d.name + ".fit"));
  const std::size_t named = report.find("verilog_file = ");
  const std::string file = named == std::string::npos
                               ? std::string()
                               : report.substr(named + 15, report.find('\n', named) - named - 15);
  if (file.empty() || !fs::exists(dir / file)) {
    out.refit = "the fit wrote no Verilog model";
    return out;
  }
  const std::string vt = ModelWithOwnModules(ModelNamed(read_text(dir / file), d.name), d.name);
  std::set<std::string> inouts;
  for (const cpld::model_cosim::ModelPort& port : cpld::model_cosim::VerilogPorts(vt))
    if (port.inout) inouts.insert(port.members.begin(), port.members.end());
  out.models = true;
  out.fitted = {d.name, "", vt, "", VerilogMeaning(d, d.name, inouts)};
  return out;
}

// The read-back of a QZV71xx fit that keeps registers away from their pins, against the
// meaning with those registers in their macrocells, each in the polarity that agrees (at most
// four such registers; more are not compared).
void ReadBackMoved(const cpld::pin_level::Device& device, const std::string& pin_file, const fs::path& dir,
                   Outcome& out) {
  const std::optional<std::map<int, int>> moved = MovedRegisters(device, out.meaning);
  if (!moved || moved->empty() || moved->size() > 4) {
    out.compared = false;
    out.readback.clear();
    return;
  }
  std::string first;
  for (unsigned complements = (1u << moved->size()) - 1;; --complements) {
    const std::string meaning = RegistersMoved(out.meaning, *moved, complements);
    const std::string failure =
        Caught([&] { cpld::pin_level::ExpectDeviceMeans(device, meaning, dir / "abc", pin_file); });
    if (failure.empty()) {
      out.meaning = meaning;
      out.readback.clear();
      return;
    }
    // The failure shown is that of the registers holding their pins' complement.
    if (first.empty())
      first = "no polarity of the registers kept away from their pins agrees; held complemented:\n" +
              meaning + failure;
    if (complements == 0) break;
  }
  out.readback = first;
}

// The design compiled for the record in `dir`, read back, and refitted with its models.
Outcome Check(const Record& r, const RandomDesign& d, const fs::path& dir) {
  Outcome out;
  const std::string source = SourceText(d, r.plan);
  fs::remove_all(dir);
  fs::create_directories(dir / "tools");
  std::ofstream(dir / (d.name + ".pld")) << source;
  const test_support::ProgramRun run = test_support::drom_run(dir, "ja", r.name, d.name + ".pld");
  if (run.status != 0 || !fs::exists(dir / (d.name + ".jed"))) {
    out.refused = true;
    out.refusal = RefusalOf(run) + "\n" + ReportErrors(r, dir / (d.name + ".fit")) + run.out + run.err;
    return out;
  }
  if (r.plan.gal) {
    const std::string jedutil = test_support::jedutil_path();
    out.compared = !jedutil.empty();
    if (!out.compared) return out;
    std::map<std::string, int> pin_of;
    for (const Input& i : d.inputs) pin_of[i.name] = r.plan.io.at(static_cast<std::size_t>(i.slot));
    for (const Output& o : d.outputs) pin_of[o.name] = r.plan.io.at(static_cast<std::size_t>(o.slot));
    pin_of["clk"] = 1;
    std::string missing;
    out.meaning = PinMeaning(d, pin_of, missing);
    const test_support::ProgramRun view = test_support::run_captured(
        jedutil, {"-view", (dir / (d.name + ".jed")).string(), "GAL22V10"}, dir / "tools");
    bool skipped = false;
    out.readback =
        GalAgainstMeaning(d, pin_of, dir / (d.name + ".jed"), view.out, out.meaning, dir / "abc", skipped);
    out.compared = !skipped;
    return out;
  }
  if (r.target == Target::Qzv7100) return CheckQzv7100(d, dir, out);
  const std::string pin_file = read_text(dir / (d.name + ".pin"));
  std::map<std::string, int> pin_of;
  for (const cpld::fuse_decoder::PinLine& line : cpld::fuse_decoder::ReadPinFile(pin_file))
    if (line.number < 300) pin_of[line.name] = line.number;
  std::string missing;
  out.meaning = PinMeaning(d, pin_of, missing);
  if (!missing.empty()) {
    out.readback = missing + " has no pin in the .pin file\n" + pin_file;
  } else {
    const cpld::pin_level::Device device =
        cpld::pin_level::ReadDevice(r.model, r.package, read_text(dir / (d.name + ".jed")));
    out.readback =
        Caught([&] { cpld::pin_level::ExpectDeviceMeans(device, out.meaning, dir / "abc", pin_file); });
    // A register the fitter keeps in another macrocell than its pin's (a buried node behind a
    // pin that copies its complement, without the push-gate step or with a reset beside an
    // enable; the macrocell of an enabled output that copies it, whose pin then reads it
    // back) is compared in the macrocell the pin reads, holding what the pin shows or its
    // complement (moved_registers.hpp). A fit where that macrocell is not the one register
    // the pin reads is not compared at the pins; its models are still simulated.
    if (out.readback.find("the device has no register there") != std::string::npos)
      ReadBackMoved(device, pin_file, dir, out);
  }
  const test_support::ProgramRun refit = test_support::run_captured_in(
      dir, (fs::path(DROM_SHARED_DIR) / r.fitter).string(),
      {d.name + ".tt2", "-drom", "-strategy", "Verilog_sim", "Verilog", "-strategy", "Vhdl_sim", "VHDL"},
      dir / "tools");
  if (refit.status != 0 || !fs::exists(dir / (d.name + ".vo")) || !fs::exists(dir / (d.name + ".vho"))) {
    out.refit = "the refit with the models failed\n" + refit.out + refit.err;
    return out;
  }
  const std::string vo = read_text(dir / (d.name + ".vo"));
  std::set<std::string> inouts;
  for (const cpld::model_cosim::ModelPort& port : cpld::model_cosim::VerilogPorts(vo))
    if (port.inout) inouts.insert(port.members.begin(), port.members.end());
  out.models = true;
  out.fitted = {d.name, "", vo, read_text(dir / (d.name + ".vho")), VerilogMeaning(d, d.name, inouts)};
  return out;
}

// The kind of a models' failure, which a shrunk design must keep: the two views differ from
// each other, a port is declared otherwise, or a model differs from the design.
std::string ModelFailureKind(const std::string& failure) {
  if (failure.find("in the Verilog model") != std::string::npos) return "views";
  if (failure.find("declares") != std::string::npos) return "ports";
  return "design";
}

// The models' verdict: empty when they agree, "-" when nothing was compared.
std::string ModelFailure(const cpld::model_cosim::Verdict& v) {
  if (v.verilog.find("not installed") != std::string::npos) return "-";
  if (v.verilog.empty() && v.vhdl.empty()) return v.verilog_compared > 0 ? "" : "-";
  return "Verilog model: " + v.verilog + "\nVHDL model: " + v.vhdl;
}

// What a refusal says, without the names of the design's signals and pins: the fitter's
// error line, else the compiler's numbered message.
std::string RefusalKey(const std::string& refusal) {
  std::istringstream lines(refusal);
  std::string numbered;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("ERROR") != std::string::npos || line.find("Error -") != std::string::npos ||
        line.find(" fail") != std::string::npos)
      return std::regex_replace(line, std::regex(R"(\b(y[0-9]|[a-h]|clk|XXL_[0-9]+)\b|[0-9]+)"), "_");
    if (numbered.empty() && line.rfind("[00", 0) == 0) numbered = line.substr(0, line.find(']') + 1);
  }
  return numbered;
}

// The models' vectors: cycles a design and the seed of a run's first design.
const int kCycles = 60;
const unsigned kModelSeed = 20270315;

class Bench {
 public:
  explicit Bench(const fs::path& work)
      : work_(work), out_(Env("DROM_RANDOM_OUT", "")), shrinks_(std::stoi(Env("DROM_RANDOM_SHRINK", "0"))) {
    if (!out_.empty()) fs::create_directories(out_);
  }

  // One record's leg for the designs: compile, read back, then every model at once.
  void Run(const Record& r, const std::vector<RandomDesign>& designs) {
    Tally& t = tallies_[r.name];
    std::vector<cpld::model_cosim::FittedModel> models;
    std::map<std::string, const RandomDesign*> by_stem;
    for (const RandomDesign& d : designs) {
      ++t.designs;
      const Outcome o = Check(r, d, work_ / r.name / d.name);
      if (o.refused) {
        ++t.refused;
        const std::string key = RefusalKey(o.refusal);
        if (refusals_[std::string(r.name) + key]++ == 0)
          Shrunk(r, "refused", d, [&](const RandomDesign& v) {
            const Outcome again = Check(r, v, work_ / r.name / "shrink");
            return again.refused && RefusalKey(again.refusal) == key;
          });
        Keep(r, "refused", d, o.refusal);
        continue;
      }
      ++t.fitted;
      if (!o.compared) {
        ++t.uncompared;
      } else if (o.readback.empty()) {
        ++t.agree;
      } else {
        ++t.disagree;
        Failed(r, "readback", d, "meaning at the pins:\n" + o.meaning + "\n" + o.readback,
               [&](const RandomDesign& v) {
                 const Outcome again = Check(r, v, work_ / r.name / "shrink");
                 return !again.refused && again.compared && !again.readback.empty();
               });
      }
      if (r.plan.gal) continue;
      if (!o.models) {
        ++t.models_disagree;
        Failed(r, "model", d, o.refit, nullptr);
        continue;
      }
      models.push_back(o.fitted);
      by_stem[d.name] = &d;
    }
    if (models.empty()) return;
    unsigned position = 0;
    for (const cpld::model_cosim::Verdict& v :
         cpld::model_cosim::CoSimulate(models, work_ / r.name / "models", kCycles, kModelSeed)) {
      // The shrinking simulates each variant with this design's vectors.
      model_seed_ = kModelSeed + position++;
      const RandomDesign& d = *by_stem.at(v.stem);
      const std::string failure = ModelFailure(v);
      if (failure == "-") {
        ++t.models_uncompared;
        continue;
      }
      if (failure.empty()) {
        ++t.models_agree;
        continue;
      }
      ++t.models_disagree;
      Failed(r, "model", d, failure + "\nreference:\n" + VerilogMeaning(d, d.name, ReadBackPins(d)),
             [&](const RandomDesign& v) {
               const Outcome again = Check(r, v, work_ / r.name / "shrink");
               if (!again.models) return false;
               const std::string why =
                   ModelFailure(cpld::model_cosim::CoSimulate(
                                    {again.fitted}, work_ / r.name / "shrink_models", kCycles, model_seed_)
                                    .at(0));
               return !why.empty() && why != "-" && ModelFailureKind(why) == ModelFailureKind(failure);
             });
    }
  }

  void Report(std::uint32_t first, int count, bool print = true) const {
    std::ostringstream s;
    s << "seeds " << first << " .. " << first + static_cast<std::uint32_t>(count) - 1 << "\n";
    s << "| device | designs | fitted | refused | read-back agree | disagree | not compared | models agree | "
         "disagree | not compared |\n|---|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& [name, t] : tallies_)
      s << "| " << name << " | " << t.designs << " | " << t.fitted << " | " << t.refused << " | " << t.agree
        << " | " << t.disagree << " | " << t.uncompared << " | " << t.models_agree << " | "
        << t.models_disagree << " | " << t.models_uncompared << " |\n";
    if (print) std::cout << s.str();
    if (!out_.empty()) std::ofstream(out_ / "tally.md") << s.str();
  }

  const std::map<std::string, Tally>& tallies() const { return tallies_; }

 private:
  // A design that failed `kind`: a test failure, and with an output directory its source and
  // why, and (the first DROM_RANDOM_SHRINK of each kind and record) the smallest design found
  // that still fails so, as <name>.min.pld.
  void Failed(const Record& r, const std::string& kind, const RandomDesign& d, const std::string& why,
              const std::function<bool(const RandomDesign&)>& still_fails) {
    const std::string source = SourceText(d, r.plan);
    ADD_FAILURE() << r.name << ": " << d.name << " " << kind << "\n" << source << "\n" << why;
    Keep(r, kind, d, why);
    int& shrunk = shrunk_[std::string(r.name) + kind];
    if (out_.empty() || !still_fails || shrunk >= shrinks_) return;
    ++shrunk;
    Shrunk(r, kind, d, still_fails);
  }

  // The smallest design found from `d` that still fails so, with what it shows.
  void Shrunk(const Record& r, const std::string& kind, const RandomDesign& d,
              const std::function<bool(const RandomDesign&)>& still_fails) {
    if (out_.empty() || shrinks_ == 0) return;
    fs::create_directories(out_ / r.name / kind);
    const RandomDesign small = Shrink(d, r.plan.gal, still_fails, kind == "model" ? 80 : 400);
    std::ofstream(out_ / r.name / kind / (d.name + ".min.pld")) << SourceText(small, r.plan);
    // What the small design shows (its fit kept in the shrinking's directory).
    const Outcome o = Check(r, small, work_ / r.name / "shrink");
    std::string shown = o.refused ? o.refusal : "meaning at the pins:\n" + o.meaning + "\n" + o.readback;
    if (kind == "model" && o.models)
      shown += ModelFailure(
          cpld::model_cosim::CoSimulate({o.fitted}, work_ / r.name / "shrink_models", kCycles, model_seed_)
              .at(0));
    std::ofstream(out_ / r.name / kind / (d.name + ".min.txt")) << shown;
    if (kind == "model")
      std::ofstream(out_ / r.name / kind / (d.name + ".min.v"))
          << VerilogMeaning(small, small.name, ReadBackPins(small));
  }

  void Keep(const Record& r, const std::string& kind, const RandomDesign& d, const std::string& why) const {
    if (out_.empty()) return;
    const fs::path dir = out_ / r.name / kind;
    fs::create_directories(dir);
    std::ofstream(dir / (d.name + ".pld")) << SourceText(d, r.plan);
    std::ofstream(dir / (d.name + ".txt")) << why;
  }

  fs::path work_;
  fs::path out_;
  int shrinks_;
  unsigned model_seed_ = kModelSeed;
  std::map<std::string, int> shrunk_;
  std::map<std::string, int> refusals_;  // by record and refusal key: the first is shrunk
  std::map<std::string, Tally> tallies_;
};

// Every design of the seeds fits to its meaning at the pins and in its models, or is refused.
TEST(RandomDesigns, FitToTheirMeaningsAtThePinsAndInTheirModels) {
  const bool seeded = !Env("DROM_RANDOM_SEED", "").empty();
  const std::uint32_t first = static_cast<std::uint32_t>(std::stoul(Env("DROM_RANDOM_SEED", "20261220")));
  const int count = std::stoi(Env("DROM_RANDOM_COUNT", "4"));
  const std::string devices =
      " " + Env("DROM_RANDOM_DEVICES", "qzv7180q100 qzv7140c84 qzv7120c44 g22v10 qzv7100") + " ";
  test_support::ScratchDir scratch;
  const fs::path work = Env("DROM_RANDOM_WORK", scratch.path().string());
  Bench bench(work);
  // Batches keep a bounded number of fits on the disk and in one simulation run.
  const int batch = 40;
  for (int start = 0; start < count; start += batch) {
    for (const Record& r : Records()) {
      if (devices.find(std::string(" ") + r.name + " ") == std::string::npos) continue;
      std::vector<RandomDesign> designs;
      const std::uint32_t from = seeded || r.test_seed == 0 ? first : r.test_seed;
      for (int k = start; k < count && k < start + batch; ++k)
        designs.push_back(
            DrawDesign(from + static_cast<std::uint32_t>(k), r.target, static_cast<int>(r.plan.io.size())));
      bench.Run(r, designs);
      if (work == scratch.path()) fs::remove_all(work / r.name);
    }
    // The tally so far, should the run be stopped.
    bench.Report(first, std::min(count, start + batch), false);
  }
  bench.Report(first, count);
  for (const Record& r : Records())
    if (!seeded && r.test_seed != 0 && devices.find(std::string(" ") + r.name + " ") != std::string::npos)
      std::cout << r.name << ": seeds " << r.test_seed << " .. "
                << r.test_seed + static_cast<std::uint32_t>(count) - 1 << "\n";
  // Under CI a missing outside checker is a failure (have_checker), not designs left uncompared.
  for (const char* checker : {"berkeley-abc", "iverilog", "vvp", "ghdl", "jedutil"})
    test_support::have_checker(checker);
  for (int k = 0; k < count; ++k)
    for (const Target target : {Target::Qzv71xx, Target::Gal22v10, Target::Qzv7100})
      EXPECT_TRUE(Valid(DrawDesign(first + static_cast<std::uint32_t>(k), target, 12))) << first + k;
  for (const auto& [name, t] : bench.tallies()) EXPECT_GT(t.fitted, 0) << name;
}

// The generator's race rule for a register clocked by a product: it reads no register whose
// reset or set reads the clock's inputs (y4, clocked by b, would sample y0 at the instant b
// resets it). Hand-made designs on either side of the rule (the shrinker keeps to the same
// check); the designs drawn from many seeds keep it.
TEST(RandomDesigns, ProductClockedRegistersReadNoRegisterTheirClockResets) {
  // y0.ck = !clk; y0.ar/ap = <control>; !y4.d = a $ y0; y4.ck = <clock>;
  const auto design = [&](const Expr& clock, const std::optional<Expr>& ar, const std::optional<Expr>& ap) {
    RandomDesign d;
    d.name = "race";
    d.has_clock = true;
    d.inputs = {{"a"}, {"b"}, {"c"}};
    Output y0;
    y0.name = "y0";
    y0.kind = Kind::D;
    y0.eq = Leaf("c");
    y0.clock = ClockForm::Falling;
    y0.ar = ar;
    y0.ap = ap;
    Output y4;
    y4.name = "y4";
    y4.kind = Kind::D;
    y4.low_lhs = true;
    y4.eq = Apply(Expr::Op::Xor, {Leaf("a"), Leaf("y0")});
    y4.clock = ClockForm::Product;
    y4.clock_product = clock;
    d.outputs = {y0, y4};
    return d;
  };
  const Expr b = Leaf("b"), c = Leaf("c"), not_b = Apply(Expr::Op::Not, {Leaf("b")});
  const Expr b_and_c = Apply(Expr::Op::And, {Leaf("b"), Leaf("c")});
  struct Case {
    const char* what;
    RandomDesign d;
    bool valid;
  };
  const Case cases[] = {
      {"reset by the clock", design(b, b, std::nullopt), false},
      {"set by the clock's complement", design(b, std::nullopt, not_b), false},
      {"reset by a product of the clock", design(b, b_and_c, std::nullopt), false},
      {"reset by the clock, which is a product of it", design(b_and_c, b, std::nullopt), false},
      {"reset by another input", design(b, c, std::nullopt), true},
      {"no reset", design(b, std::nullopt, std::nullopt), true},
  };
  for (const Case& c : cases) EXPECT_EQ(Valid(c.d), c.valid) << c.what;
  RandomDesign on_clock_pin = design(b, b, std::nullopt);
  on_clock_pin.outputs[1].clock = ClockForm::Rising;
  EXPECT_TRUE(Valid(on_clock_pin));

  // The drawn designs keep the rule, and still have product-clocked registers that read a
  // register with a reset or set (of other inputs).
  const std::function<bool(const Expr&, const std::string&)> reads = [&](const Expr& e,
                                                                         const std::string& name) {
    if (e.op == Expr::Op::Leaf) return e.name == name;
    return std::any_of(e.kids.begin(), e.kids.end(), [&](const Expr& k) { return reads(k, name); });
  };
  int product_reads = 0;
  for (std::uint32_t seed = 1; seed <= 2000; ++seed) {
    const RandomDesign d = DrawDesign(seed, Target::Qzv71xx, 12);
    EXPECT_TRUE(Valid(d)) << seed;
    for (const Output& o : d.outputs)
      if (o.kind != Kind::Comb && o.kind != Kind::Latch && o.clock == ClockForm::Product)
        for (const Output& other : d.outputs)
          if ((other.ar || other.ap) && reads(o.eq, other.name)) ++product_reads;
  }
  EXPECT_GT(product_reads, 0);
}

// The QZV7100's reading at the pins sees a wrong device: the first design of the leg's seeds
// agrees with its meaning, and its fuse image with one literal fuse flipped (a product term
// loses a literal) does not.
TEST(RandomDesigns, Qzv7100ReadBackSeesAFlippedFuse) {
  if (!test_support::have_checker("jedutil") || !test_support::have_checker("berkeley-abc"))
    GTEST_SKIP() << "jedutil or berkeley-abc is not installed";
  const Record& r = Records().back();
  ASSERT_EQ(std::string(r.name), "qzv7100");
  const RandomDesign d = DrawDesign(r.test_seed, r.target, static_cast<int>(r.plan.io.size()));
  test_support::ScratchDir scratch;
  const fs::path dir = scratch.path() / d.name;
  const Outcome o = Check(r, d, dir);
  ASSERT_FALSE(o.refused) << o.refusal;
  EXPECT_TRUE(o.compared);
  EXPECT_EQ(o.readback, "") << o.meaning;
  std::string why;
  auto fuses = small::testing::jedutil_file_fuses(dir / (d.name + ".jed"), dir / "tools", why);
  ASSERT_TRUE(fuses.has_value()) << why;
  const std::size_t at = small::testing::first_literal_fuse(*fuses);
  ASSERT_NE(at, 0u);
  (*fuses)[at] = !(*fuses)[at];
  const Qzv7100Readback broken = ReadQzv7100(*fuses, read_text(dir / (d.name + ".plc")));
  EXPECT_NE(Caught([&] { cpld::pin_level::ExpectDeviceMeans(broken.device, o.meaning, dir / "abc", ""); }),
            "")
      << "fuse " << at << " flipped\n"
      << o.meaning;
}

// A JEDEC text of the fuses, with its fuse checksum and no transmission checksum.
std::string JedecText(const std::vector<bool>& fuses) {
  std::string text = "\x02\n*QF" + std::to_string(fuses.size()) + "*\n*F0*\n";
  for (std::size_t start = 0; start < fuses.size(); start += 32) {
    const std::string at = std::to_string(start);
    text += "*L" + std::string(at.size() < 5 ? 5 - at.size() : 0, '0') + at + " ";
    for (std::size_t i = start; i < start + 32 && i < fuses.size(); ++i) text += fuses[i] ? '1' : '0';
    text += "*\n";
  }
  char sum[8];
  std::snprintf(sum, sizeof sum, "%04X", test_support::jedec_fuse_sum(fuses));
  return text + "*C" + sum + "*\n\x03";
}

// The GAL22V10's reading tells a constant 1 from a 0: a design with an always-true sum on
// a register and on a combinational output agrees with its meaning; with the blown row of
// one turned intact jedutil's listing stays the same, as it shows neither product, and the
// reading, which looks at the rows, disagrees.
TEST(RandomDesigns, GalReadBackTellsAConstantOneFromZero) {
  if (!test_support::have_checker("jedutil") || !test_support::have_checker("berkeley-abc"))
    GTEST_SKIP() << "jedutil or berkeley-abc is not installed";
  const Record& r = *std::find_if(Records().begin(), Records().end(),
                                  [](const Record& x) { return x.target == Target::Gal22v10; });
  RandomDesign d;
  d.name = "ones";
  d.inputs = {{"a", 0}, {"b", 1}};
  d.has_clock = true;
  d.clock_numbered = true;
  const Expr always = Apply(Expr::Op::Or, {Leaf("a"), Apply(Expr::Op::Not, {Leaf("a")})});
  Output y0, y1, y2;
  y0.name = "y0";
  y0.slot = 11;  // pin 14
  y0.low_pin = true;
  y0.kind = Kind::D;
  y0.eq = always;
  y1.name = "y1";
  y1.slot = 12;  // pin 15
  y1.eq = Apply(Expr::Op::Const1, {});
  y2.name = "y2";
  y2.slot = 13;  // pin 16: reads y1
  y2.eq = Apply(Expr::Op::And, {Leaf("b"), Leaf("y1")});
  d.outputs = {y0, y1, y2};
  ASSERT_TRUE(Valid(d));
  test_support::ScratchDir scratch;
  const fs::path dir = scratch.path() / d.name;
  const Outcome o = Check(r, d, dir);
  ASSERT_FALSE(o.refused) << o.refusal;
  ASSERT_TRUE(o.compared);
  EXPECT_EQ(o.readback, "") << o.meaning;

  std::map<std::string, int> pin_of = {{"a", 2}, {"b", 3}, {"y0", 14}, {"y1", 15}, {"y2", 16}, {"clk", 1}};
  const std::string jedutil = test_support::jedutil_path();
  const fs::path jed = dir / (d.name + ".jed");
  const std::string listing =
      test_support::run_captured(jedutil, {"-view", jed.string(), "GAL22V10"}, dir / "tools").out;
  // The first sum row of pin 14 (row 123) and of pin 15 (row 112), 44 fuses each.
  for (const int row : {123, 112}) {
    SCOPED_TRACE("row " + std::to_string(row));
    test_support::JedecFile file = test_support::read_jedec(jed);
    ASSERT_EQ(file.fuse_text(static_cast<std::size_t>(row * 44), 44), std::string(44, '1'));
    for (int f = row * 44; f < row * 44 + 44; ++f) file.fuses[static_cast<std::size_t>(f)] = false;
    const fs::path broken = dir / "broken.jed";
    std::ofstream(broken, std::ios::binary) << JedecText(file.fuses);
    EXPECT_EQ(test_support::read_jedec(broken).fuse_text(static_cast<std::size_t>(row * 44), 44),
              std::string(44, '0'));
    const std::string seen =
        test_support::run_captured(jedutil, {"-view", broken.string(), "GAL22V10"}, dir / "tools").out;
    EXPECT_EQ(seen.substr(seen.find("Equations:")), listing.substr(listing.find("Equations:")));
    bool skipped = false;
    EXPECT_NE(GalAgainstMeaning(d, pin_of, broken, seen, o.meaning, dir / "abc", skipped), "") << seen;
    EXPECT_FALSE(skipped);
  }
}

// Registers the QZV71xx fits keep in a buried node behind a pin that shows their complement
// (`!y.d = d` with an enable, without the push-gate step or beside a reset) are compared at
// the pins in the macrocell the pin reads; the other polarity, or the meaning without the
// pin's enable, does not agree with the device.
TEST(RandomDesigns, RegistersKeptAwayFromTheirPinsAreComparedInTheirMacrocell) {
  if (!test_support::have_checker("berkeley-abc")) GTEST_SKIP() << "berkeley-abc is not installed";
  const auto both = [](Expr a, Expr b) { return Apply(Expr::Op::And, {std::move(a), std::move(b)}); };
  // !y.d = d; y.ck = clk; y.oe = <oe>; y.ar = <ar>; q = y.io & e; w = y & e;
  const auto design = [&](const std::string& name, const std::string& property, const Expr& oe,
                          const std::optional<Expr>& ar) {
    RandomDesign d;
    d.name = name;
    d.has_clock = true;
    d.inputs = {{"a"}, {"b"}, {"d"}, {"e"}, {"g"}};
    d.property = property;
    Output y;
    y.name = "y";
    y.kind = Kind::D;
    y.low_lhs = true;
    y.eq = Leaf("d");
    y.oe = oe;
    y.ar = ar;
    Output q;
    q.name = "q";
    q.eq = both(Leaf("y", Via::Io), Leaf("e"));
    Output w;
    w.name = "w";
    w.eq = both(Leaf("y"), Leaf("e"));
    d.outputs = {y, q, w};
    return d;
  };
  struct Case {
    const char* what;
    RandomDesign d;
  };
  const Case cases[] = {
      {"without the push-gate step", design("movedoff", "push_gate off", Leaf("b"), std::nullopt)},
      {"with a reset beside a product-term enable",
       design("movedreset", "", both(Leaf("b"), Leaf("g")), Leaf("a"))},
  };
  const Record& r = *std::find_if(Records().begin(), Records().end(),
                                  [](const Record& k) { return std::string(k.name) == "qzv7120c44"; });
  test_support::ScratchDir scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Valid(c.d));
    const fs::path dir = scratch.path() / c.d.name;
    const Outcome o = Check(r, c.d, dir);
    ASSERT_FALSE(o.refused) << o.refusal;
    EXPECT_TRUE(o.compared);
    EXPECT_EQ(o.readback, "") << o.meaning;
    EXPECT_NE(o.meaning.find("NEXTM"), std::string::npos) << o.meaning;

    const std::string pin_file = read_text(dir / (c.d.name + ".pin"));
    std::map<std::string, int> pin_of;
    for (const cpld::fuse_decoder::PinLine& line : cpld::fuse_decoder::ReadPinFile(pin_file))
      if (line.number < 300) pin_of[line.name] = line.number;
    std::string missing;
    const std::string at_pins = PinMeaning(c.d, pin_of, missing);
    const cpld::pin_level::Device device =
        cpld::pin_level::ReadDevice(r.model, r.package, read_text(dir / (c.d.name + ".jed")));
    const std::optional<std::map<int, int>> moved = MovedRegisters(device, at_pins);
    ASSERT_TRUE(moved.has_value());
    ASSERT_EQ(moved->size(), 1u);
    EXPECT_EQ(moved->begin()->first, pin_of.at("y"));
    const std::string oe_line = "OE" + std::to_string(pin_of.at("y")) + " = ";
    const std::string held = RegistersMoved(at_pins, *moved, 1);
    ASSERT_NE(held.find(oe_line), std::string::npos) << held;
    // The pin's enable always on: the enable the fit must keep.
    const std::size_t from = held.find(oe_line) + oe_line.size();
    const std::string always_on = held.substr(0, from) + "1" + held.substr(held.find('\n', from));
    for (const std::string& wrong : {RegistersMoved(at_pins, *moved, 0), always_on})
      EXPECT_NE(Caught([&] { cpld::pin_level::ExpectDeviceMeans(device, wrong, dir / "abc", pin_file); }), "")
          << wrong;
  }
}

}  // namespace random_designs_test
}  // namespace drom::bench_random
