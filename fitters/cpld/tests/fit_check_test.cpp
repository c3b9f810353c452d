// Fits checked from the outside: the placement checker (placement_checker.hpp) runs after
// every pass that fits, and the fitted PLA that Tt3Write writes is read back and compared
// with the prepared design by berkeley-abc (registers cut, equiv_support.hpp). The designs
// are the benchmark PLAs of tests/fixtures/pla that the QZV7180's PQFP100 package can take,
// given column names and a "#$ PINS" line, and the compiler's test designs compiled for
// qzv7180q100. A placement broken by hand (a source moved off its candidate line, a chain
// across a group of eight, a signal on a reserved pin) makes the checker fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/command/fit_command.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/driver/pass_loop.hpp"
#include "fitters/cpld/place/placement_stage.hpp"
#include "fitters/cpld/prepare/preparation.hpp"
#include "fitters/cpld/tests/equiv_support.hpp"
#include "fitters/cpld/tests/placement_checker.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/writers/tt3_text.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace fit_check_test {

namespace fs = std::filesystem;
using placement_checker::CheckedPlacement;
using placement_checker::PlacementViolations;

const fs::path kPlas = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/pla";
// The larger PLAs of the subset take seconds each with the sanitizers: the bench fits them.
constexpr int kMaxRows = 40;

// A benchmark PLA in the form the kit's reader takes: columns i0.. and o0.., a "#$ PINS"
// line, the device line of the PQFP100 package, rows without '|' and comments, '2' (don't
// care) as '-', a closing ".e". None for a file the package cannot take (more inputs and
// outputs than its I/O), with more than max_rows rows (the test's time) or with
// multiple-valued variables.
std::optional<std::string> FitterForm(const fs::path& file, int io_budget, int max_rows) {
  std::istringstream in(test_support::read_text(file));
  std::string body;
  int ni = 0, no = 0, rows = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == ".mv") return std::nullopt;
    if (first == ".ilb" || first == ".ob" || first == ".phase" || first == ".e" || first == ".end" ||
        (!first.empty() && first[0] == '#'))
      continue;
    if (!first.empty() && std::string("01-~2").find(first[0]) != std::string::npos) {
      line = line.substr(0, line.find('#'));
      for (char& c : line) c = c == '|' ? ' ' : c == '2' ? '-' : c;
      ++rows;
    } else if (first.empty() || first[0] != '.') {
      continue;  // a title line
    }
    if (first == ".i") words >> ni;
    if (first == ".o") words >> no;
    body += line + "\n";
    if (first == ".o") {
      body += ".ilb";
      for (int i = 0; i < ni; ++i) body += " i" + std::to_string(i);
      body += "\n.ob";
      for (int j = 0; j < no; ++j) body += " o" + std::to_string(j);
      body += "\n";
    }
  }
  if (ni + no > io_budget || rows > max_rows) return std::nullopt;
  std::string pins = "#$ PINS " + std::to_string(ni + no);
  for (int i = 0; i < ni; ++i) pins += " i" + std::to_string(i);
  for (int j = 0; j < no; ++j) pins += " o" + std::to_string(j);
  return "#$ TOOL DROM\n#$ DEVICE  P7180Q100\n" + pins + "\n" + body + ".e\n";
}

struct Fitted {
  std::string console;
  bool prepared = false;
  std::optional<int> state;  // the last pass's state; none when the passes did not end
  fitkit::FctPtr reference;  // the prepared design
  fitkit::FctPtr fitted;     // the fitted PLA read back
  std::set<std::string> pushed;
  std::string tt3;
  int passes = 0, checked = 0;
  std::vector<std::string> violations;
};

// Fits the ".tt2" text as the fit command does (set-up, preparation, the passes of the
// driver with the checked placement), and writes and reads back the fitted PLA.
Fitted Fit(const std::string& tt2, const fs::path& dir, const std::string& stem,
           const DeviceModel& device = Qzv7180Device(), const std::string& options = "") {
  Fitted f;
  std::ostringstream console;
  CpldRun run(device, console);
  run.program_dir = std::string(DROM_SHARED_DIR) + "/";
  const fs::path input = dir / (stem + ".tt2");
  std::ofstream(input) << tt2;
  const std::string base = (dir / stem).string();
  std::optional<fitkit::ParamList> params;
  if (fitkit::ParamListFromString(run.kit, "-i " + input.string() + " -o " + base + options, params) != 1)
    return f;
  CheckedPlacement checked(CpldPlacement());
  run.placement = &checked;
  fitkit::KitRunCommand(run.kit, [&] {
    fitkit::FctPtr* fct = FitCommandSetUp(run, *params);
    if (fct == nullptr || !*fct || !FitPrepare(run, *fct, base)) return 0;
    f.prepared = true;
    run.driver.block_input_limit = kBlockInputStart;
    f.reference = fitkit::FctCopy(run.kit, fct->get());
    f.state = FitPasses(run, *fct, *f.reference, run.RunSettings().preassign_mode);
    if (f.state != pass_state::kFits) return 0;
    if (fitkit::Tt3Write(run.kit, base, **fct, 0) < 0) return 0;
    f.tt3 = test_support::read_text(fitkit::Tt3FileName(base));
    return fitkit::Tt2Read(run.kit, f.tt3, f.fitted) == 1 ? 1 : 0;
  });
  for (const std::string& name : run.prep.pushed_gates) f.pushed.insert(equiv_support::Upper(name));
  f.console = console.str();
  f.passes = checked.passes;
  f.checked = checked.passes_checked;
  f.violations = checked.violations;
  return f;
}

std::string Lines(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& t : texts) all += t + "\n";
  return all;
}

// Checks a fit: the passes ended, a fitting pass broke no rule, and a fit is equivalent to
// the prepared design. Returns whether it fitted.
bool ExpectKept(const Fitted& f, const fs::path& dir) {
  EXPECT_TRUE(f.prepared) << f.console;
  EXPECT_TRUE(f.state.has_value()) << f.console;
  EXPECT_EQ(Lines(f.violations), "") << f.console;
  if (f.state != pass_state::kFits) return false;
  EXPECT_EQ(f.checked, 1) << "only the last pass fits";
  EXPECT_TRUE(f.fitted) << f.console << f.tt3;
  if (!f.fitted) return true;
  const int same = equiv_support::SameCut(*f.reference, *f.fitted, f.pushed, dir);
  if (same == 77) return true;  // berkeley-abc missing: nothing to compare with
  EXPECT_EQ(same, 0) << "prepared:\n" << equiv_support::Dump(*f.reference) << "fitted PLA:\n" << f.tt3;
  return true;
}

class FitCheck : public test_support::ScratchDirTest {};

// Every benchmark PLA of the committed subset that the package's I/O can take.
TEST_F(FitCheck, BenchmarkPlasFitWithinTheRulesAndKeepTheirLogic) {
  int tried = 0, fitted = 0;
  for (const char* folder : {"lgsynth91", "berkeley"}) {
    std::set<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kPlas / folder)) files.insert(entry.path());
    for (const fs::path& file : files) {
      const std::optional<std::string> tt2 = FitterForm(file, 84, kMaxRows);
      if (!tt2) continue;
      SCOPED_TRACE(file.filename().string());
      ++tried;
      fitted += ExpectKept(Fit(*tt2, dir_, file.stem().string()), dir_) ? 1 : 0;
    }
  }
  EXPECT_GT(tried, 0);
  EXPECT_GT(fitted, 0);
  RecordProperty("fitted", std::to_string(fitted) + " of " + std::to_string(tried));
}

// Whether every register of a compiled PLA has its clock column: the compiler writes none
// for this device (its registers are on the global clock pin), and the kit's reader refuses
// a register without one.
bool RegistersClocked(const std::string& pla) {
  std::istringstream in(pla);
  std::set<std::string> registers, clocked;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first != ".ob") continue;
    for (std::string name; words >> name;) {
      const std::size_t dot = name.rfind('.');
      if (dot == std::string::npos) continue;
      const std::string ext = name.substr(dot + 1);
      if (ext == "C")
        clocked.insert(name.substr(0, dot));
      else if (ext == "D" || ext == "T" || ext == "J" || ext == "K" || ext == "L")
        registers.insert(name.substr(0, dot));
    }
  }
  for (const std::string& r : registers)
    if (clocked.count(r) == 0) return false;
  return true;
}

// The compiler's test designs compiled for qzv7180q100 that the fitter can read.
TEST_F(FitCheck, CompilerDesignsFitWithinTheRulesAndKeepTheirLogic) {
  const std::vector<test_support::CompiledDesign> designs =
      test_support::compiled_designs(dir_, "qzv7180q100");
  ASSERT_FALSE(designs.empty());
  int tried = 0, fitted = 0;
  for (const test_support::CompiledDesign& design : designs) {
    if (!RegistersClocked(design.pla)) continue;
    SCOPED_TRACE(design.name);
    ++tried;
    fitted += ExpectKept(Fit(design.pla, dir_, fs::path(design.name).stem().string() + "_fit"), dir_) ? 1 : 0;
  }
  EXPECT_GT(fitted, 0);
  RecordProperty("fitted", std::to_string(fitted) + " of " + std::to_string(tried) + " (of " +
                               std::to_string(designs.size()) + " compiled)");
}

// A small combinational design (six inputs, four outputs) in every package of the QZV7140
// and QZV7120: the first pass fits within the rules and keeps the logic, and no warning
// says the package was not taken.
TEST_F(FitCheck, SmallDesignFitsInEveryPackageOfTheSmallerBuilds) {
  const std::string tt2 = test_support::read_text(fs::path(DROM_SOURCE_DIR) /
                                                  "fitters/cpld/tests/fixtures/variants/small_comb.tt2");
  for (const DeviceModel* build : {&Qzv7140Device(), &Qzv7120Device()}) {
    for (const PackageData& package : build->package_data) {
      const std::string code(package.code);
      SCOPED_TRACE(code);
      const Fitted f = Fit(tt2, dir_, "small_" + code, *build, " -dev " + code);
      EXPECT_TRUE(ExpectKept(f, dir_)) << f.console;
      EXPECT_EQ(f.passes, 1) << f.console;
      EXPECT_EQ(f.console.find("efaulting"), std::string::npos) << f.console;
    }
  }
}

// A pass of a small design, checked, then broken by hand in one way per case.
struct Corruption {
  const char* name;
  const char* expected;  // a part of the violation it must give
  void (*apply)(CpldRun& run);
};

// A routed line whose source is moved to a line that does not have it among its candidates.
void MoveSourceOffItsLine(CpldRun& run) {
  for (auto& block : run.uim.lines) {
    for (auto& entry : block) {
      if (entry == nullptr || entry->signal == "--") continue;
      for (int line = 0; line < 40; ++line) {
        UimEntry moved = *entry;
        moved.line = line;
        if (UimSourceIndex(run, moved) >= 0) continue;
        bool taken = false;
        for (const auto& other : block) taken = taken || (other != nullptr && other->line == line);
        if (taken) continue;
        entry->line = line;
        return;
      }
    }
  }
}

// The first free macrocell of the other group of eight made to extend an equation.
void ChainAcrossAGroup(CpldRun& run) {
  std::vector<fitkit::McSite>& sites = run.host.McSites();
  for (std::size_t i = 0; i < 128; ++i) {
    if (sites[i].equation == 0) continue;
    const std::size_t base = i / 16 * 16, other = i % 16 < 8 ? base + 8 : base;
    for (std::size_t k = other; k < other + 8; ++k) {
      if (sites[k].equation != 0 || sites[k].node_name != "--" || sites[k].pterm_owner != "--") continue;
      sites[k].pterm_owner = sites[i].pin_signal;
      return;
    }
  }
}

// The JTAG pin TDI given an output.
void SignalOnReservedPin(CpldRun& run) {
  const fitkit::List<int> jtag = DevJtagPins(run);
  for (fitkit::McSite& site : run.host.McSites())
    if (site.pin == jtag.items().front()) {
      site.pin_signal = "o0";
      site.equation = 1;
    }
}

const Corruption kCorruptions[] = {
    {"a source moved off its candidate line", "no candidate of the line", MoveSourceOffItsLine},
    {"a chain across a group of eight", "crosses a group of eight", ChainAcrossAGroup},
    {"a signal on a reserved pin", "the reserved pin", SignalOnReservedPin},
};

TEST_F(FitCheck, BrokenPlacementIsFound) {
  // Three outputs over five inputs: one block, a few lines, pins of its own.
  const std::string tt2 =
      "#$ TOOL DROM\n#$ DEVICE  P7180Q100\n#$ PINS 8 a b c d e x y z\n.i 5\n.o 3\n.ilb a b c d e\n.ob x y z\n"
      ".p 14\n1---- 100\n-1--- 100\n--1-- 100\n---1- 100\n----1 100\n11--- 100\n1-1-- 100\n"
      "11--- 010\n-11-- 010\n--11- 001\n---11 001\n1---1 001\n-1-1- 001\n1-1-1 001\n.e\n";
  for (const Corruption& c : kCorruptions) {
    SCOPED_TRACE(c.name);
    std::ostringstream console;
    CpldRun run(Qzv7180Device(), console);
    run.program_dir = std::string(DROM_SHARED_DIR) + "/";
    std::vector<std::string> before, after;
    std::ofstream(dir_ / "small.tt2") << tt2;
    std::optional<fitkit::ParamList> params;
    ASSERT_EQ(
        fitkit::ParamListFromString(run.kit, "-i " + (dir_ / "small.tt2").string() + " -o small", params), 1);
    int state = -100;
    fitkit::KitRunCommand(run.kit, [&] {
      fitkit::FctPtr* fct = FitCommandSetUp(run, *params);
      if (fct == nullptr || !FitPrepare(run, *fct, "small")) return 0;
      state = CpldPlacement().FitPlace(run, **fct);
      if (state != pass_state::kFits) return 0;
      before = PlacementViolations(run, **fct);
      c.apply(run);
      after = PlacementViolations(run, **fct);
      return 1;
    });
    ASSERT_EQ(state, pass_state::kFits) << console.str();
    EXPECT_EQ(Lines(before), "");
    EXPECT_NE(Lines(after).find(c.expected), std::string::npos) << Lines(after);
  }
}

}  // namespace fit_check_test
}  // namespace drom::cpld
