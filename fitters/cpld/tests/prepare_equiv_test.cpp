// Design preparation keeps the design's meaning: each ".tt2" of fixtures/prepare_equiv is read
// through the kit, a copy is kept, FitPrepare rewrites the design on a QZV7180 run, and both
// designs are written as PLAs with their registers cut (register outputs as inputs, the next
// state and the control functions of every register as outputs), their node columns composed
// into their users, for berkeley-abc's cec. Registers correspond by the gate's own name; a
// register whose stored polarity preparation flipped (run.prep.pushed_gates) is compared
// with its output, next state, reset and set read accordingly. The check finds a dropped
// product term and a polarity flip that preparation did not record. It runs twice per
// fixture: on the design as read, and on the design the fit command maps onto the cell
// library and hands to preparation, the input as read staying the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/command/fit_command.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/prepare/preparation.hpp"
#include "fitters/cpld/tests/equiv_support.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "tests/support/pla_abc.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace prepare_equiv_test {

using namespace equiv_support;

namespace fs = std::filesystem;
using fitkit::Fct;
using fitkit::FctPtr;
using fitkit::FctTree;
using fitkit::Gate;

const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/cpld/tests/fixtures/prepare_equiv";

struct Prepared {
  std::string read_console;
  std::string console;
  bool fits = false;
  FctPtr before, after;
  FctPtr mapped;  // the design the fit command handed over, when it mapped one
  std::set<std::string> pushed;
};

// Reads the fixture on a QZV7180 run and prepares it (outputs named after it in the current
// directory, the test's scratch directory), keeping a copy of what was read.
Prepared Prepare(const std::string& file) {
  std::ostringstream console;
  CpldRun run(Qzv7180Device(), console);
  run.program_dir = std::string(DROM_SHARED_DIR) + "/";
  Prepared p;
  if (fitkit::Tt2Read(run.kit, test_support::read_text(kFixtures / file), p.after) != 1) {
    p.read_console = console.str();
    return p;
  }
  p.read_console = console.str();
  console.str("");
  p.before = fitkit::FctCopy(run.kit, p.after.get());
  p.fits = FitPrepare(run, p.after, fs::path(file).stem().string());
  p.console = console.str();
  for (const std::string& name : run.prep.pushed_gates) p.pushed.insert(Upper(name));
  return p;
}

// The design as the fit command hands it to preparation: read, mapped onto the cell library,
// its register outputs named; the reference is the input ".tt2" as read. Outputs go under
// the test's scratch directory.
Prepared PrepareMapped(const std::string& file, const fs::path& dir) {
  std::ostringstream console;
  CpldRun run(Qzv7180Device(), console);
  run.program_dir = std::string(DROM_SHARED_DIR) + "/";
  Prepared p;
  if (fitkit::Tt2Read(run.kit, test_support::read_text(kFixtures / file), p.before) != 1) {
    p.read_console = console.str();
    return p;
  }
  CpldRun fit(Qzv7180Device(), console);
  fit.program_dir = run.program_dir;
  std::optional<fitkit::ParamList> params;
  const std::string base = (dir / fs::path(file).stem()).string();
  if (fitkit::ParamListFromString(fit.kit, "-i " + (kFixtures / file).string() + " -o " + base, params) != 1)
    return p;
  fitkit::FctPtr* mapped = nullptr;
  fitkit::KitRunCommand(fit.kit, [&] {
    mapped = FitCommandSetUp(fit, *params);
    return mapped != nullptr ? 1 : 0;
  });
  p.read_console = console.str();
  if (mapped == nullptr || !*mapped) return p;
  console.str("");
  p.after = std::move(*mapped);
  p.mapped = fitkit::FctCopy(fit.kit, p.after.get());
  p.fits = FitPrepare(fit, p.after, base);
  p.console = console.str();
  for (const std::string& name : fit.prep.pushed_gates) p.pushed.insert(Upper(name));
  return p;
}

struct Case {
  const char* file;
  const char* step;  // the preparation step the design exercises
  // The register PushGate flips in the mapped design ("" none): the mapping drops the copy
  // of a buried register's output, which then has no pin name.
  const char* pushed_when_mapped = "";
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.file; }

const Case kCases[] = {
    {"toggle.tt2", "TffToDffCe: an OR toggle stays a T flip-flop, a product toggle becomes D with CE"},
    {"data_locals.tt2", "RegDataLocals: data equations substituted into their uses"},
    {"clock_inverted_pin.tt2", "ControlConflicts/ControlPins: a clock from an inverted pin (with CE)"},
    {"shared_clocks.tt2", "SharedControlTerms/ControlSubst: one OR clock shared, product clocks not"},
    {"push_gate.tt2", "PushGate: an output that is the complement of a buried register's output", "R"},
    {"xor_candidate.tt2", "XorDetection and MinimizeAndPhase: an XOR output, an OR cheaper inverted"},
    {"foldback.tt2", "FoldbackPolarity: a foldback node that is an inverted leaf"},
    {"register_oe.tt2", "ControlPins: a tri-state on a register output"},
    {"latches.tt2", "ControlPins: latches enabled high and from an inverted pin"},
    {"shift_register.tt2", "A buried register feeding the next one, whose output is complemented", "S"},
};

class PrepareEquiv : public test_support::ScratchDirTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PrepareEquiv, PreparedDesignIsEquivalent) {
  SCOPED_TRACE(GetParam().step);
  const Prepared p = Prepare(GetParam().file);
  ASSERT_TRUE(p.after) << p.read_console;
  EXPECT_EQ(p.read_console, "");
  ASSERT_TRUE(p.fits) << p.console;
  const int same = SameCut(*p.before, *p.after, p.pushed, dir_);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << "before:\n" << Dump(*p.before) << "after:\n" << Dump(*p.after) << p.console;
}

// The design the fit command maps and names, prepared, against the input as read; its
// preparation says what the preparation of the design as read says (a foldback node the
// mapping collapsed would be "does not exist in the circuit").
TEST_P(PrepareEquiv, PreparedMappedDesignIsEquivalent) {
  SCOPED_TRACE(GetParam().step);
  const Prepared p = PrepareMapped(GetParam().file, dir_);
  ASSERT_TRUE(p.after) << p.read_console;
  EXPECT_EQ(p.read_console, "");
  ASSERT_TRUE(p.fits) << p.console;
  EXPECT_EQ(p.console, Prepare(GetParam().file).console);
  const std::string pushed = GetParam().pushed_when_mapped;
  EXPECT_EQ(p.pushed, pushed.empty() ? std::set<std::string>{} : std::set<std::string>{pushed});
  const int same = SameCut(*p.before, *p.after, p.pushed, dir_);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << "before:\n"
                     << Dump(*p.before) << "mapped:\n"
                     << Dump(*p.mapped) << "after:\n"
                     << Dump(*p.after) << p.console;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PrepareEquiv, ::testing::ValuesIn(kCases));

// Every fixture has a row.
TEST(PrepareEquivTable, EveryFixtureHasACase) {
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(kFixtures)) files.insert(entry.path().filename().string());
  std::set<std::string> rows;
  for (const Case& c : kCases) rows.insert(c.file);
  EXPECT_EQ(files, rows);
}

class PrepareEquivFaults : public test_support::ScratchDirTest {};

// A "prepared" design with one product term dropped, with one register's stored value
// complemented (data, reset and set) but not recorded, or with the other clock edge, fails
// the check; the complemented register recorded as such passes.
TEST_F(PrepareEquivFaults, BrokenPreparationIsFound) {
  const Prepared p = Prepare("push_gate.tt2");
  ASSERT_TRUE(p.after) << p.read_console;

  FctPtr dropped = fitkit::FctCopy(*std::make_unique<fitkit::KitRun>(), p.before.get());
  bool cut = false;
  for (auto& sf : dropped->Eqs) {
    if (!cut && sf->On && sf->On->selector == fitkit::kOr && sf->On->sons.count() > 1) {
      sf->On->sons.items().pop_back();
      cut = true;
    }
  }
  ASSERT_TRUE(cut) << Dump(*p.before);
  const int same = SameCut(*p.before, *dropped, {}, dir_);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 1) << Dump(*dropped);

  // The register R stores the complement: its data is inverted, reset and set trade places,
  // and its users read the complement of its output.
  FctPtr flipped = fitkit::FctCopy(*std::make_unique<fitkit::KitRun>(), p.before.get());
  Gate* r = nullptr;
  for (auto& entry : flipped->Wiring->Gates)
    if (entry->gate() != nullptr && Upper(entry->gate()->nameB) == "R") r = entry->gate();
  ASSERT_NE(r, nullptr) << Dump(*p.before);
  fitkit::Var* data = fitkit::FctVarFromName(*flipped, r->data);
  ASSERT_NE(data, nullptr);
  data->polarity = -data->polarity;
  std::swap(r->reset, r->preset);
  std::swap(r->resetPhase, r->presetPhase);
  const int q = fitkit::FctVarIdFromName(*flipped, r->out);
  for (auto& sf : flipped->Eqs) {
    std::function<void(fitkit::TreePtr&)> complement = [&](fitkit::TreePtr& t) {
      if (t->selector == fitkit::kVarLeaf && t->value == q) {
        t = fitkit::FctTreeNewNot(std::move(t));
        return;
      }
      for (auto& son : t->sons) complement(son);
    };
    if (sf->On) complement(sf->On);
  }
  EXPECT_EQ(SameCut(*p.before, *flipped, {}, dir_), 1) << Dump(*flipped);
  EXPECT_EQ(SameCut(*p.before, *flipped, {"R"}, dir_), 0) << Dump(*flipped);

  // The clock's other edge.
  FctPtr edge = fitkit::FctCopy(*std::make_unique<fitkit::KitRun>(), p.before.get());
  edge->Wiring->Gates.at(1)->gate()->clockKind = fitkit::kClockFECK;
  EXPECT_EQ(SameCut(*p.before, *edge, {}, dir_), 1) << Dump(*edge);
}

// In the mapped shift register the buried register R's output is renamed by its alias pair
// to S_D, the data of S, which has no pin: R's data has no pin of its own either, though the
// name R's gate drives is aliased.
TEST_F(PrepareEquivFaults, DataOfARegisterFeedingAnotherHasNoPin) {
  const Prepared p = PrepareMapped("shift_register.tt2", dir_);
  ASSERT_TRUE(p.mapped) << p.read_console;
  const Fct& fct = *p.mapped;
  const fitkit::ExtraWiring* wiring = fct.Wiring.get();
  const int r_pair = fitkit::AliasFind("R", wiring), s_pair = fitkit::AliasFind("S_D", wiring);
  ASSERT_NE(r_pair, 0) << Dump(fct);
  ASSERT_NE(s_pair, 0) << Dump(fct);
  EXPECT_EQ(Upper(wiring->Aliases.at(r_pair).alias), "S_D");
  EXPECT_EQ(wiring->Aliases.at(s_pair).alias, "");
  fitkit::KitRun run;
  for (const char* name : {"R_D", "S_D"}) {
    const fitkit::Var* data = fitkit::FctVarFromName(fct, name);
    ASSERT_NE(data, nullptr) << name;
    EXPECT_TRUE(fitkit::FctVarIsBuried(run, fct, *data)) << name << "\n" << Dump(fct);
  }
}

}  // namespace prepare_equiv_test
}  // namespace drom::cpld
