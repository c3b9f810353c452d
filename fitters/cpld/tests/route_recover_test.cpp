// The routing recovery: the two repair phases, the never-moved signals, the free-pin search,
// the part-group exchanges (which never leave a block), the relocation budget, on site
// records and line tables set up by hand.
#include "fitters/cpld/recover/route_recover.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/recover/group_exchange.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/tests/fct_build.hpp"

namespace route_recover_test {

using namespace drom::cpld;
using namespace drom::fitkit;
using fct_build::AddEq;
using fct_build::AddVar;
using fct_build::Role;

// A QZV7180 run with an empty site table of one package and a design of two inputs (a, b)
// and two outputs (y = a, z = b).
struct RecoverRun {
  // Declared before run, since members are initialised in declaration order and run is constructed
  // with this stream.
  std::ostringstream console;
  CpldRun run{Qzv7180Device(), console};
  FctPtr fct = std::make_unique<Fct>();
  Routing routing;

  // Builds the smallest state the repairs can work on: the package's site table, empty per-block
  // lists, and four variables whose ids the tests use directly (a = 1, b = 2, y = 3, z = 4).
  RecoverRun() {
    run.RunSettings().device_name = "PLCC68";
    McTableCreate(run, "PLCC68");
    const int blocks = run.device.params.block_count;
    // The per-block lists are indexed from 0 while block numbers start at 1, so block 2 is found
    // at index 1 here and in routing.failures.
    run.place.block_inputs.assign(static_cast<std::size_t>(blocks), List<int>());
    run.place.block_placed.assign(static_cast<std::size_t>(blocks), List<int>());
    routing.failures.assign(static_cast<std::size_t>(blocks), List<int>());
    AddVar(*fct, Role::In, "a", 1);
    AddVar(*fct, Role::In, "b", 2);
    AddVar(*fct, Role::Out, "y", 3);
    AddVar(*fct, Role::Out, "z", 4);
    // Equation 3 drives y from variable 1 (a), and equation 4 drives z from variable 2 (b).
    AddEq(*fct, 3, FctTreeNewVar(1));
    AddEq(*fct, 4, FctTreeNewVar(2));
  }
  // The index counts from 0, so macrocell 80 is site(79). The records from 128 on are no
  // macrocells; the dedicated inputs start there.
  McSite& site(int index) { return Sites(run)[static_cast<std::size_t>(index)]; }
  // Snapshot of the fields the repairs change.
  std::vector<std::string> Snapshot() {
    // One string per site in table order, so comparing two snapshots shows whether a refused
    // repair left a trace. Block and routing lists are not part of it, which is why tests check
    // the failure lists separately.
    std::vector<std::string> fields;
    for (const McSite& s : Sites(run))
      fields.push_back(s.pin_signal + "|" + s.node_name + "|" + s.reg_mark + "|" + s.foldback + "|" +
                       std::to_string(s.equation));
    return fields;
  }
};

// ---- The two phases ----

struct PhaseCase {
  const char* name;
  int failures;   // failures at the start, all in block 1
  int floor;      // each cycle removes one failure while more than this remain
  int no_repair;  // the cycle reports no repair from this cycle on (0 never)
  int expected;   // cycles of the first phase
};

TEST(RouteRecoverPhases, FirstPhaseEndsByPatienceOrAtTheFirstCycleWithoutRepair) {
  // Second case: 6 failures with floor 3 shrink to 5, 4 and 3, after which the list stays at 3
  // until patience runs out. Last case: cycle 4 still shortens the list (3 to 2) but reports no
  // repair, and that report alone ends the phase.
  const PhaseCase cases[] = {
      {"no cycle shortens the list", 4, 4, 0, kRecoverPatience},
      {"three cycles shorten it, then patience", 6, 3, 0, 3 + kRecoverPatience},
      {"no repair in the first cycle", 4, 4, 1, 1},
      {"no repair in the fourth cycle", 6, 0, 4, 4},
  };
  for (const PhaseCase& c : cases) {
    RecoverRun r;
    for (int k = 1; k <= c.failures; ++k) r.routing.failures[0].add(k);
    // The callback below does not clear this flag, so the phase can end only by patience or by a
    // cycle without a repair.
    r.run.driver.routing_failed = true;
    int calls = 0;
    // The callback plays one repair cycle: it drops a failure while more than the floor remain,
    // and its result says whether anything was repaired. Counting the calls as well checks that
    // the returned number is the number of cycles really run.
    const int cycles = RecoverPhase1(r.run, r.routing, [&](Routing& routing) {
      ++calls;
      if (routing.failures[0].count() > c.floor) routing.failures[0].items().pop_back();
      return c.no_repair == 0 || calls < c.no_repair;
    });
    EXPECT_EQ(cycles, c.expected) << c.name;
    EXPECT_EQ(calls, c.expected) << c.name;
  }
}

TEST(RouteRecoverPhases, SecondPhaseCountsItsCyclesWithTheCascadeAttempts) {
  RecoverRun r;
  r.routing.failures[0].add(1);
  r.run.driver.routing_failed = true;
  std::vector<int> seen;
  EXPECT_EQ(RecoverPhase2(r.run, r.routing,
                          [&](Routing&) {
                            // Recorded inside the cycle, because the attempt number must already
                            // be raised when the cycle runs: the first one sees 1, the last one
                            // 10.
                            seen.push_back(r.run.driver.cascade_attempts);
                            return true;
                          }),
            kRecoverPhase2Cycles);
  ASSERT_EQ(seen.size(), 10u);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(seen[static_cast<std::size_t>(k)], k + 1);
  // A cycle that routes everything ends the phase.
  r.run.driver.routing_failed = true;
  // The same run is used again with its counter left from the first call, so this also checks that
  // counting restarts. Attempts 1 and 2 leave the flag set and attempt 3 clears it, giving 3; a
  // counter carried on from 10 would clear it in the first cycle.
  EXPECT_EQ(RecoverPhase2(r.run, r.routing,
                          [&](Routing&) {
                            r.run.driver.routing_failed = r.run.driver.cascade_attempts < 3;
                            return true;
                          }),
            3);
}

// ---- Signals that never move ----

TEST(RouteRecoverRepairs, GlobalPinSignalNeverMovesEvenAsTheOnlyFailure) {
  // Tries both kinds of signal, the input a and the output y, since an output also has an equation
  // and a place in its block that a repair could move.
  for (const char* signal : {"a", "y"}) {
    RecoverRun r;
    r.site(0).pin_signal = signal;
    if (std::string(signal) == "y") {
      r.site(0).equation = 3;
      r.site(0).reg_mark = "com";
      r.run.place.block_placed[0].add(3);
    }
    r.run.place.global_pins.add(signal);
    const int id = std::string(signal) == "a" ? 1 : 3;
    // Block 2 reads the signal and fails to route it, which makes it the one candidate for both
    // repairs called below with block 2.
    r.run.place.block_inputs[1].add(id);
    r.routing.failures[1].add(id);
    const auto before = r.Snapshot();
    EXPECT_FALSE(SignalRepair(r.run, *r.fct, r.routing, id, 2)) << signal;
    EXPECT_FALSE(BlockRepair(r.run, *r.fct, r.routing, 2)) << signal;
    EXPECT_EQ(r.Snapshot(), before) << signal;
    // The failure has to stay listed: a refused repair must not make the signal look routed.
    EXPECT_EQ(r.routing.failures[1].count(), 1) << signal;
  }
}

// ---- The free-pin search ----

TEST(RouteRecoverRepairs, FreePinSearchPrefersPinsWithoutBuriedNodeInTableOrder) {
  // Leaves three macrocell pins open, one of them reserved, then closes them one by one to see
  // which the search takes next.
  RecoverRun r;
  std::vector<McSite>& sites = Sites(r.run);
  // Every macrocell pin taken but those set free below.
  for (McSite& s : sites)
    if (s.block != 0 && s.pin != 0) s.pin_signal = "taken";
  // Macrocells of this package that have a pin; a pin number of 0 marks one without.
  std::vector<int> pinned;
  for (int k = 0; k < 128; ++k)
    if (r.site(k).pin != 0) pinned.push_back(k);
  ASSERT_GE(pinned.size(), 4u);
  // The plain pin is deliberately the last of the three. The search has to pass over two earlier
  // ones to reach it, so finding it first proves the preference and not just table order.
  const int reserved = pinned[0], buried = pinned[1], plain = pinned[3];
  r.site(reserved).pin_signal = "--";
  // The signal field reads as free here, so the reserved mark alone must keep the search away from
  // this pin.
  r.site(reserved).reserved = 1;
  r.site(buried).pin_signal = "--";
  r.site(buried).node_name = "n";
  r.site(plain).pin_signal = "--";
  std::string source;
  EXPECT_EQ(InputFindFreePin(r.run, 1, source), &r.site(plain));
  r.site(plain).pin_signal = "taken";
  EXPECT_EQ(InputFindFreePin(r.run, 1, source), &r.site(buried));
  r.site(buried).pin_signal = "taken";
  // Then the dedicated inputs, in table order.
  EXPECT_EQ(InputFindFreePin(r.run, 1, source), &r.site(128));
  // The search also hands back the name of the source belonging to the record it chose.
  EXPECT_EQ(source, "OE2");
}

// ---- Part-group exchanges ----

TEST(RouteRecoverGroups, ExchangeNeverLeavesTheBlock) {
  RecoverRun r;
  // Macrocell 87 (block F, index 86) holds a buried node; macrocell 80 closes block E.
  McSite& e80 = r.site(79);
  McSite& f88 = r.site(87);
  ASSERT_EQ(e80.block, 5);
  ASSERT_EQ(f88.block, 6);
  e80.node_name = "y";
  e80.reg_mark = "reg";
  const auto before = r.Snapshot();
  // The last argument chooses the side to exchange: false the buried nodes, true the pins. Both
  // the feasibility check and the exchange itself must refuse, as either may be called alone.
  EXPECT_FALSE(GroupExchangeFeasible(r.run, *r.fct, e80, f88, false));
  EXPECT_FALSE(GroupExchangeFeasible(r.run, *r.fct, e80, f88, true));
  EXPECT_FALSE(GroupExchange(e80, f88, false));
  EXPECT_FALSE(GroupExchange(e80, f88, true));
  EXPECT_EQ(r.Snapshot(), before);
  // The same exchange inside block E moves the node and its kind.
  McSite& e79 = r.site(78);
  // Macrocell 79 is empty, so after the exchange macrocell 80 holds the empty marks "--" in place
  // of the node and its kind.
  EXPECT_TRUE(GroupExchangeFeasible(r.run, *r.fct, e80, e79, false));
  EXPECT_TRUE(GroupExchange(e80, e79, false));
  EXPECT_EQ(e79.node_name, "y");
  EXPECT_EQ(e79.reg_mark, "reg");
  EXPECT_EQ(e80.node_name, "--");
  EXPECT_EQ(e80.reg_mark, "--");
}

TEST(RouteRecoverGroups, PinSideExchanges) {
  struct Case {
    const char* name;
    // Whether each record's pin carries an output with an equation, and whether it also holds a
    // buried node. These four flags decide how much the exchange moves.
    bool x_drives, x_node, y_drives, y_node;
    const char* x_kind_after;  // kind of the first record after the exchange
    const char* y_kind_after;
  };
  const Case cases[] = {
      {"two inputs exchange pin signals only", false, false, false, false, "kx", "ky"},
      {"an output to a free pin: full exchange", true, false, false, false, "ky", "kx"},
      {"an output beside a node, another output: equations and pins, com", true, true, true, false, "kx",
       "com"},
  };
  for (const Case& c : cases) {
    RecoverRun r;
    McSite& x = r.site(0);
    McSite& y = r.site(1);
    x.pin_signal = c.x_drives ? "y" : "a";
    // The equation must match the signal: 3 belongs to y and 4 to z, while an input has 0.
    x.equation = c.x_drives ? 3 : 0;
    x.node_name = c.x_node ? "n" : "--";
    x.reg_mark = "kx";
    y.pin_signal = c.y_drives ? "z" : "b";
    y.equation = c.y_drives ? 4 : 0;
    y.node_name = c.y_node ? "m" : "--";
    y.reg_mark = "ky";
    x.foldback = "fx";
    ASSERT_TRUE(GroupExchange(x, y, true)) << c.name;
    EXPECT_EQ(y.pin_signal, c.x_drives ? "y" : "a") << c.name;
    EXPECT_EQ(y.equation, c.x_drives ? 3 : 0) << c.name;
    EXPECT_EQ(x.node_name, c.x_node ? "n" : "--") << c.name;
    EXPECT_EQ(x.reg_mark, c.x_kind_after) << c.name;
    EXPECT_EQ(y.reg_mark, c.y_kind_after) << c.name;
  }
  // A reserved (JTAG or power-down) pin refuses.
  RecoverRun r;
  r.site(0).pin_signal = "a";
  r.site(1).reserved = 1;
  EXPECT_FALSE(GroupExchange(r.site(0), r.site(1), true));
  EXPECT_EQ(r.site(0).pin_signal, "a");
}

// ---- Macrocell moves and exchanges ----

// The pinned macrocells of block 1 (indices into the table).
std::vector<int> PinnedOfBlockA(RecoverRun& r) {
  // Looks at the first 16 records, which are block 1, and skips macrocells without a package pin.
  // The result is in ascending table order, which the move test relies on.
  std::vector<int> pinned;
  for (int k = 0; k < 16; ++k)
    if (r.site(k).pin != 0) pinned.push_back(k);
  return pinned;
}

// Puts an output on a site as a finished placement would. The id goes into the list of block 1, so
// the index must be one of 0 to 15.
void PlaceOutput(RecoverRun& r, int index, const char* name, int id) {
  r.site(index).pin_signal = name;
  r.site(index).equation = id;
  r.site(index).reg_mark = "com";
  r.run.place.block_placed[0].add(id);
}

TEST(RouteRecoverMacrocells, MoveToTheLastFreeMacrocellWhoseSourceTheUsersCanTake) {
  RecoverRun r;
  // The moves ask which lines can carry a source and are still free, so the line table has to
  // exist first.
  UimLineTableCreate(r.run);
  const std::vector<int> pinned = PinnedOfBlockA(r);
  ASSERT_GE(pinned.size(), 3u);
  PlaceOutput(r, pinned[0], "y", 3);
  r.site(pinned[0]).foldback = "NA";
  r.run.place.block_inputs[1].add(3);
  r.routing.failures[1].add(3);
  // Works out the target independently: each pinned macrocell whose pin source has a free line in
  // block 2 overwrites the one before, so the last suitable one remains.
  int expected = -1;
  for (int k : pinned)
    if (k != pinned[0] && !UimFreeLinesFor(r.run, UimSourceName(r.site(k), "p"), 2).empty()) expected = k;
  ASSERT_GE(expected, 0);
  ASSERT_TRUE(McMoveToFreeMc(r.run, *r.fct, r.routing, 3, 2));
  const McSite& to = r.site(expected);
  EXPECT_EQ(to.pin_signal, "y");
  EXPECT_EQ(to.equation, 3);
  EXPECT_EQ(to.reg_mark, "com");
  EXPECT_EQ(to.foldback, "NA");
  EXPECT_EQ(r.site(pinned[0]).pin_signal, "--");
  EXPECT_EQ(r.site(pinned[0]).equation, 0);
  EXPECT_EQ(r.site(pinned[0]).reg_mark, "--");
  EXPECT_EQ(r.site(pinned[0]).foldback, "--");
  // A successful move also takes the signal off the failure list of the block that reads it.
  EXPECT_TRUE(r.routing.failures[1].empty());
}

TEST(RouteRecoverMacrocells, NoMoveWhenTheUsingBlockHasNoFreeLine) {
  RecoverRun r;
  UimLineTableCreate(r.run);
  const std::vector<int> pinned = PinnedOfBlockA(r);
  PlaceOutput(r, pinned[0], "y", 3);
  r.run.place.block_inputs[1].add(3);
  r.routing.failures[1].add(3);
  // Occupies all lines of block 2, so no new source for y could reach it and the move must be
  // refused without touching the sites.
  for (auto& line : r.run.uim.lines[1]) line->signal = line->source = "busy";
  const auto before = r.Snapshot();
  EXPECT_FALSE(McMoveToFreeMc(r.run, *r.fct, r.routing, 3, 2));
  EXPECT_EQ(r.Snapshot(), before);
  EXPECT_EQ(r.routing.failures[1].count(), 1);
}

TEST(RouteRecoverMacrocells, SwapSignalsWhenEveryUserCanTakeTheNewSources) {
  struct Case {
    const char* name;
    bool failing_block_uses_other;
    bool swapped;
  };
  const Case cases[] = {{"block 2 reads y only", false, true}, {"block 2 reads both", true, false}};
  for (const Case& c : cases) {
    RecoverRun r;
    UimLineTableCreate(r.run);
    const std::vector<int> pinned = PinnedOfBlockA(r);
    ASSERT_GE(pinned.size(), 2u);
    PlaceOutput(r, pinned[0], "y", 3);
    PlaceOutput(r, pinned[1], "z", 4);
    // A mark on z only, to show that the foldback field travels with its signal: after the swap it
    // sits on the first site, and the second has y's "--".
    r.site(pinned[1]).foldback = "f";
    r.run.place.block_inputs[1].add(3);
    if (c.failing_block_uses_other) r.run.place.block_inputs[1].add(4);
    // Block 3 reads z in both cases, so the swap must also suit a block that has no failure.
    r.run.place.block_inputs[2].add(4);
    const auto before = r.Snapshot();
    EXPECT_EQ(McSwapSignals(r.run, *r.fct, 3, 4, 2), c.swapped) << c.name;
    if (!c.swapped) {
      EXPECT_EQ(r.Snapshot(), before) << c.name;
      continue;
    }
    EXPECT_EQ(r.site(pinned[0]).pin_signal, "z") << c.name;
    EXPECT_EQ(r.site(pinned[0]).equation, 4) << c.name;
    EXPECT_EQ(r.site(pinned[0]).foldback, "f") << c.name;
    EXPECT_EQ(r.site(pinned[1]).pin_signal, "y") << c.name;
    EXPECT_EQ(r.site(pinned[1]).equation, 3) << c.name;
    EXPECT_EQ(r.site(pinned[1]).foldback, "--") << c.name;
  }
}

TEST(RouteRecoverGroups, BlockWithoutOddLineSourcesFailsBeforeAnyChange) {
  RecoverRun r;
  UimLineTableCreate(r.run);
  // Two lists, counted from 1: names for the even-numbered lines first, then names for the
  // odd-numbered ones.
  const List<List<std::string>> parts = UimSourceLists(r.run);
  ASSERT_EQ(parts.count(), 2);
  // A name of the even-numbered lines only.
  std::string even_only;
  for (const std::string& name : parts.at(1)) {
    bool odd = false;
    for (const std::string& other : parts.at(2)) odd = odd || StrEqual(name.c_str(), other.c_str());
    if (!odd && even_only.empty()) even_only = name;
  }
  ASSERT_FALSE(even_only.empty());
  // Gives each of the eight blocks a single source that no odd line can carry, so balancing cannot
  // succeed in any of them.
  r.routing.sources.assign(8, SourceList());
  for (SourceList& sources : r.routing.sources) sources.add(even_only);
  r.run.driver.routing_failed = true;
  // Set to true beforehand so that the check at the end can tell whether the failed attempt left
  // the setting as it was.
  r.run.RunSettings().logic_doubling = true;
  const auto before = r.Snapshot();
  EXPECT_FALSE(GroupBalance(r.run, *r.fct, r.routing));
  EXPECT_EQ(r.Snapshot(), before);
  EXPECT_TRUE(r.run.driver.routing_failed);
  EXPECT_TRUE(r.run.RunSettings().logic_doubling);
}

// ---- Line relocation ----

TEST(RouteRecoverRelocation, BudgetOfFiftyAttemptsPerRun) {
  RecoverRun r;
  UimState& uim = r.run.uim;
  // The results are ignored on purpose: what is checked is that each call uses up one attempt
  // whatever its outcome. The call after the budget is refused and does not raise the count.
  for (int k = 0; k < kRelocationBudget; ++k) LineRelocate(r.run, *r.fct, "A1p", 1);
  EXPECT_EQ(uim.relocation_attempts, kRelocationBudget);
  EXPECT_FALSE(LineRelocate(r.run, *r.fct, "A1p", 1));
  EXPECT_EQ(uim.relocation_attempts, kRelocationBudget);
}

// A source x whose lines are all taken, one of them (line) by an occupant that a free line
// can also carry; false when the table offers none.
bool RelocationScene(RecoverRun& r, std::string& x, UimEntry*& line) {
  const List<List<std::string>> parts = UimSourceLists(r.run);
  for (const std::string& occupant : parts.at(1)) {
    const CandidateList occupant_lines = UimLinesFor(r.run, occupant, 1);
    // An occupant with a single line could not move elsewhere.
    if (occupant_lines.count() < 2) continue;
    line = occupant_lines.at(1);
    for (const std::string& name : parts.at(2)) {
      if (StrEqual(name.c_str(), occupant.c_str())) continue;
      const CandidateList lines = UimLinesFor(r.run, name, 1);
      // The pair suits if x can use the chosen line and the occupant has another line that x
      // cannot use. That second condition matters because all of x's lines are marked busy below,
      // and the occupant needs one left free.
      bool on_line = false, spare = false;
      for (UimEntry* e : lines) on_line = on_line || e == line;
      for (UimEntry* e : occupant_lines) {
        bool carries_x = false;
        for (UimEntry* f : lines) carries_x = carries_x || f == e;
        spare = spare || (e != line && !carries_x);
      }
      if (!on_line || !spare) continue;
      // Busy marks go on first, then the chosen line is given to the occupant. In the opposite
      // order the occupant would be overwritten, as its line is one of x's.
      for (UimEntry* e : lines) e->source = e->signal = "busy";
      line->source = occupant;
      line->signal = "o";
      x = name;
      return true;
    }
  }
  return false;
}

TEST(RouteRecoverRelocation, OccupantMovesToAFreeLineUntilTheBudgetIsSpent) {
  // A fresh budget, the last attempt still allowed, and a budget already spent, so both sides of
  // the limit are tested.
  for (const int spent : {0, kRelocationBudget - 1, kRelocationBudget}) {
    RecoverRun r;
    UimLineTableCreate(r.run);
    std::string x;
    UimEntry* line = nullptr;
    ASSERT_TRUE(RelocationScene(r, x, line));
    // Copied before the relocation, since a successful one overwrites this field with x.
    const std::string occupant = line->source;
    r.run.uim.relocation_attempts = spent;
    const bool moved = LineRelocate(r.run, *r.fct, x, 1);
    EXPECT_EQ(moved, spent < kRelocationBudget) << spent;
    EXPECT_EQ(line->source, moved ? x : occupant) << spent;
    // Exactly one line of block 1 must carry the occupant whether or not it moved: none would mean
    // it was lost, two that its old line was not released.
    int occupant_lines = 0;
    for (const auto& entry : r.run.uim.lines[0]) occupant_lines += entry->source == occupant ? 1 : 0;
    EXPECT_EQ(occupant_lines, 1) << spent;
  }
}

}  // namespace route_recover_test
