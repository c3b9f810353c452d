// The partition of the equations among the logic blocks: the report's 90 % note, what one
// equation costs a block, the greedy filler's limits, the 44-pin package rule, the retries up
// to the 40-line limit, and the block checks of pre-assigned designs with their messages.
// Designs are built in place: outputs (which need a pin) and locals (buried) over inputs,
// each an OR of product terms.
#include "fitters/cpld/partition/partition.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/partition/block_fill.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/tests/fct_build.hpp"

namespace partition_test {

using namespace drom::cpld;
using namespace drom::fitkit;
using fct_build::Role;

// One product term: the variable Ids of its literals.
using Term = std::vector<int>;

// Builds a product term from positive literals. A single literal stays a bare variable node, since
// an AND is made only for two or more.
TreePtr TermTree(const Term& term) {
  if (term.size() == 1) return FctTreeNewVar(term[0]);
  TreePtr node = FctTreeNew();
  node->selector = kAnd;
  for (int id : term) node->sons.add(FctTreeNewVar(id));
  return node;
}

// Follows the same rule one level up: one term gets no OR above it. Sum with count 1 therefore
// yields a lone variable, and Product yields a lone AND.
TreePtr SopTree(const std::vector<Term>& terms) {
  if (terms.size() == 1) return TermTree(terms[0]);
  TreePtr node = FctTreeNew();
  node->selector = kOr;
  for (const Term& term : terms) node->sons.add(TermTree(term));
  return node;
}

// A run of the QZV7180 build in a package, with its report kept, and a design built in place.
struct Bench {
  // Both streams come before run, because members are built in order and destroyed in reverse. The
  // constructor hands console to run and stores a pointer to report in it, so a Bench must stay
  // where it was built.
  std::ostringstream console, report;
  CpldRun run;
  Fct fct;
  std::vector<int> in;  // the design's inputs, in order
  // One counter numbers inputs and equations alike. With the default 50 inputs, in[k] holds Id k +
  // 1 and the first equation gets Id 51.
  int next_id = 1;

  // Starts each test from the same state: no assignments in force, the input limit at
  // kBlockInputStart, cleared blocks. The inputs are added before any equation, so they take the
  // lowest Ids.
  explicit Bench(const std::string& package, int inputs = 50) : run(Qzv7180Device(), console) {
    run.RunSettings().device_name = package;
    run.settings.output_base = "design";
    run.host.Report().stream = &report;
    run.driver.preassign_in_force = false;
    run.driver.block_input_limit = kBlockInputStart;
    McTableCreate(run, package);
    PartitionBlocksClear(run);
    for (int i = 0; i < inputs; ++i) {
      fct_build::AddVar(fct, Role::In, "i" + std::to_string(i + 1), next_id);
      in.push_back(next_id++);
    }
  }

  // An equation of `count` product terms, term k the single literal of input first + k.
  SingleFct* Sum(Role role, const std::string& name, int count, int first = 0) {
    // The terms read consecutive inputs, so the fan-in equals count. For example, count 2 from
    // first 10 gives i11 # i12. The index is not checked: first + count must not pass the number
    // of inputs.
    std::vector<Term> terms;
    for (int k = 0; k < count; ++k) terms.push_back({in[static_cast<std::size_t>(first + k)]});
    return Eq(role, name, terms);
  }
  // An equation of one product term over `count` inputs from input first.
  SingleFct* Product(Role role, const std::string& name, int count, int first = 0) {
    // Always one term however wide it is, so a test can raise the fan-in without raising the term
    // count. The bound on first + count is the same as for Sum.
    Term term;
    for (int k = 0; k < count; ++k) term.push_back(in[static_cast<std::size_t>(first + k)]);
    return Eq(role, name, {term});
  }
  // The variable and its equation share one Id, which is why an equation's Id can also stand in a
  // block's foldback list. The equations are held through owning pointers in fct, so the returned
  // pointer stays good while more are added.
  SingleFct* Eq(Role role, const std::string& name, const std::vector<Term>& terms) {
    fct_build::AddVar(fct, role, name, next_id);
    return &fct_build::AddEq(fct, next_id++, SopTree(terms));
  }

  // Blocks are numbered from 1 as in the partition's own calls, while the storage counts from 0.
  List<SingleFct*>& block(int b) { return run.part.block_eqs[static_cast<std::size_t>(b - 1)]; }
  // Returns 0 when no block holds the equation. The scan goes on after a hit, so an equation
  // listed twice, in two blocks or in one, fails the test instead of passing unseen.
  int BlockOf(const SingleFct* eq) {
    int found = 0;
    for (int b = 1; b <= 8; ++b) {
      for (const SingleFct* e : block(b)) {
        if (e == eq) {
          EXPECT_EQ(found, 0) << "equation in two blocks";
          found = b;
        }
      }
    }
    return found;
  }
  // Records the assignment by name alone, so the name need not belong to a variable. The
  // constructor leaves preassign_in_force false; tests that want assignments to count set it
  // themselves.
  void Assign(const std::string& name, int number) { run.kit.UserPinList.add(UserPin{name, number, 0}); }
};

// ---- The report's note on designs that use over 90 % of the macrocells ----

struct HighUseCase {
  // The macrocell count handed to PartitionDesign. It is independent of the equations in the
  // bench, so the note can be tested with an empty design.
  int cells;
  int cascade_attempts;
  bool info_line;
  bool advice;
};

// The device has 128 macrocells, so 116 and 115 lie on either side of 90 %. With no equations to
// place, the partition succeeds in every row and the report holds nothing but the note.
TEST(PartitionDesign, NinetyPercentLinesTable) {
  const std::string info = "Info: design uses 90% of the logic resources in device PQFP160\n";
  const std::string advice =
      "  If you wish to have more pins available for future logic change\n"
      "  Quarn recommends using a larger device.\n";
  const HighUseCase cases[] = {
      {116, 0, true, true},    // 90.6 %
      {116, 1, false, true},   // after a cascade attempt: the advice only
      {115, 0, false, false},  // 89.8 %
      {128, 2, false, true},
  };
  for (const HighUseCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.cells) + " cells, " + std::to_string(c.cascade_attempts) + " attempts");
    Bench bench("PQFP160");
    bench.run.driver.cascade_attempts = c.cascade_attempts;
    EXPECT_TRUE(PartitionDesign(bench.run, bench.fct, c.cells));
    EXPECT_EQ(bench.report.str(), (c.info_line ? info : "") + (c.advice ? advice : ""));
    EXPECT_EQ(bench.console.str(), "");
  }
}

// The false result here does not mean that placing failed: the equation is still in remaining and
// no block was touched. The note is written before the return.
TEST(PartitionDesign, PreassignmentsInForceReturnAfterTheNote) {
  Bench bench("PQFP160");
  SingleFct* a = bench.Sum(Role::Local, "a", 2);
  bench.run.part.remaining.add(a);
  bench.run.driver.preassign_in_force = true;
  EXPECT_FALSE(PartitionDesign(bench.run, bench.fct, 116));
  EXPECT_NE(bench.report.str().find("Info: design uses 90%"), std::string::npos);
  EXPECT_EQ(bench.run.part.remaining.count(), 1);
  EXPECT_EQ(bench.BlockOf(a), 0);
}

// ---- What an equation costs ----

TEST(PartitionMeasure, MacrocellsAndSpareFoldbacksTable) {
  struct Case {
    int terms, mcs, spare, capacity;
  };
  // The rows agree with five terms a macrocell and at most one spare foldback from each. Capacity
  // is then 16 - mcs + spare. Nine terms take 2 macrocells with one term unused, so spare is 1 and
  // capacity 15; six terms leave four unused, but spare stops at 2 and capacity is 16.
  const Case cases[] = {{6, 2, 2, 16}, {10, 2, 0, 14}, {3, 1, 1, 16},
                        {5, 1, 0, 15}, {7, 2, 2, 16},  {9, 2, 1, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.terms) + " terms");
    Bench bench("PQFP160");
    SingleFct* eq = bench.Sum(Role::Local, "s", c.terms);
    List<int> inputs;
    const EquationMeasure m = EquationMeasureOf(bench.run, bench.fct, *eq, inputs);
    EXPECT_EQ(m.terms, c.terms);
    EXPECT_EQ(m.mcs, c.mcs);
    EXPECT_EQ(m.spare, c.spare);
    EXPECT_EQ(inputs.count(), c.terms);
    // BlockStateScan takes the block's number, not the equation, so the equation has to be in the
    // block's list first.
    bench.block(1).add(eq);
    const BlockState state = BlockStateScan(bench.run, bench.fct, 1);
    EXPECT_EQ(state.used, c.mcs);
    EXPECT_EQ(state.capacity, c.capacity);
    EXPECT_EQ(state.pinned, 0);
  }
}

// ---- The greedy filler ----

TEST(BlockFill, FirstEquationRaisesTheInputLimitForThePass) {
  // The two widths lie on either side of the starting limit. With 20, both equations fit in 22
  // inputs and the limit stays; with 30, the first equation raises it to 30.
  for (const int fan_in : {30, 20}) {
    SCOPED_TRACE(fan_in);
    Bench bench("PQFP160");
    SingleFct* wide = bench.Product(Role::Local, "wide", fan_in);
    // Reads i41 and i42, which the wide product never uses, so its two inputs add in full to the
    // block's fan-in.
    SingleFct* small = bench.Product(Role::Local, "small", 2, 40);
    bench.run.part.remaining.add(small);
    bench.run.part.remaining.add(wide);
    // The small equation was added first, yet the wide one is expected at position 1 of the block.
    // The fan-in keys must therefore be set before BlockFill runs.
    PartitionKeyFanIn(bench.run, bench.fct);
    BlockFill(bench.run, bench.fct, 1);
    EXPECT_EQ(bench.run.driver.block_input_limit, fan_in == 30 ? 30 : kBlockInputStart);
    ASSERT_EQ(bench.block(1).count(), fan_in == 30 ? 1 : 2);
    EXPECT_EQ(bench.block(1).at(1), wide);
    // At 30 the other equation's two inputs would pass the raised limit.
    EXPECT_EQ(bench.run.part.remaining.count(), fan_in == 30 ? 1 : 0);
  }
}

// Six equations of two macrocells meet a limit that depends on the package. Only when block 2 of
// the 44-pin package is filled do its contents change places with those of block 1; block 1 itself
// keeps all six although the limit is 5.
TEST(BlockFill, SixMultiMacrocellEquationsInThe44PinPackage) {
  struct Case {
    const char* package;
    int block;
    int limit_after;
    bool traded;
  };
  const Case cases[] = {
      {"PLCC44", 2, 5, true},
      {"PLCC44", 1, 5, false},
      {"PLCC68", 2, 6, false},
      {"PQFP160", 2, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.package) + " block " + std::to_string(c.block));
    Bench bench(c.package);
    bench.run.part.multi_limit = PartitionMultiLimit(bench.run);
    SingleFct* marker = bench.Sum(Role::Local, "marker", 1, 20);
    if (c.block != 1) {
      bench.block(1).add(marker);
      bench.run.part.block_foldbacks[0].add(marker->Id);  // a foldback read by block 1's equation
    }
    std::vector<SingleFct*> multi;
    for (int k = 0; k < 6; ++k) {
      // Six terms are the fewest that need a second macrocell. All six equations read i1 to i6, so
      // together they use 12 of 16 macrocells and 6 inputs, and the limit on multi-macrocell
      // equations is the one being tested.
      multi.push_back(bench.Sum(Role::Local, "m" + std::to_string(k), 6));
      bench.run.part.remaining.add(multi.back());
    }
    BlockFill(bench.run, bench.fct, c.block);
    EXPECT_EQ(bench.run.part.multi_limit, c.limit_after);
    EXPECT_TRUE(bench.run.part.remaining.empty());
    const int holder = c.traded ? 1 : c.block;
    EXPECT_EQ(bench.block(holder).count(), 6);
    for (SingleFct* eq : multi) EXPECT_EQ(bench.BlockOf(eq), holder);
    if (c.block != 1) {
      // The foldback node goes with the equation that reads it.
      EXPECT_EQ(bench.BlockOf(marker), c.traded ? c.block : 1);
      const auto& foldbacks =
          bench.run.part.block_foldbacks[static_cast<std::size_t>((c.traded ? c.block : 1) - 1)];
      EXPECT_EQ(ListSearch(&foldbacks, marker->Id, PtrEqual), 1);
    }
  }
}

// ---- Retries up to the 40-line limit ----

TEST(PartitionDesign, SpreadsEveryEquationOnce) {
  // The 40 equations have 1 to 7 terms and need 50 macrocells in all: five rounds of 9, then 5
  // more. The 60 passed below is only the count for the note, and is well under 90 %.
  Bench bench("PQFP160");
  std::vector<SingleFct*> eqs;
  for (int k = 0; k < 40; ++k) {
    eqs.push_back(bench.Sum(Role::Local, "l" + std::to_string(k), 1 + k % 7, k % 30));
    bench.run.part.remaining.add(eqs.back());
  }
  EXPECT_TRUE(PartitionDesign(bench.run, bench.fct, 60));
  EXPECT_TRUE(bench.run.part.remaining.empty());
  for (const SingleFct* eq : eqs) EXPECT_NE(bench.BlockOf(eq), 0);
}

TEST(PartitionDesign, LeftOverAtTheLastLimitFailsAndRestoresTheList) {
  Bench bench("PQFP160");
  // 130 one-macrocell equations for 128 macrocells.
  for (int k = 0; k < 130; ++k)
    bench.run.part.remaining.add(bench.Sum(Role::Local, "l" + std::to_string(k), 1, k % 50));
  // A copy, because the partition works on the list itself. The comparison further down covers the
  // order as well as the members.
  const List<SingleFct*> before = bench.run.part.remaining;
  // Starting close to the top limit keeps the retries few. No limit can help, since the macrocells
  // run out first.
  bench.run.driver.block_input_limit = 38;
  EXPECT_FALSE(PartitionDesign(bench.run, bench.fct, 130));
  EXPECT_EQ(bench.run.driver.block_input_limit, kBlockInputTop);
  EXPECT_EQ(bench.run.part.remaining.items(), before.items());
  for (int b = 1; b <= 8; ++b) EXPECT_TRUE(bench.block(b).empty());
  EXPECT_EQ(bench.report.str().find("Info:"), 0U);  // 101.6 %: the note, nothing else
}

// ---- The cluster partition ----

TEST(PartitionWithClusters, PinnedFirstThenTheBuriedSetAside) {
  // The outputs and locals need 12 + 35 = 47 macrocells, so all fit. The counts of pinned and
  // set_aside are read after the run and show how the equations were divided between the two
  // stages.
  Bench bench("PQFP160");
  std::vector<SingleFct*> eqs;
  for (int k = 0; k < 12; ++k) eqs.push_back(bench.Sum(Role::Out, "o" + std::to_string(k), 1 + k % 3, k));
  for (int k = 0; k < 30; ++k) eqs.push_back(bench.Sum(Role::Local, "l" + std::to_string(k), 1 + k % 6, k));
  for (SingleFct* eq : eqs) bench.run.part.remaining.add(eq);
  EXPECT_TRUE(PartitionWithClusters(bench.run, bench.fct, 50));
  EXPECT_TRUE(bench.run.part.remaining.empty());
  EXPECT_EQ(bench.run.part.pinned.count(), 12);
  EXPECT_EQ(bench.run.part.set_aside.count(), 30);
  for (const SingleFct* eq : eqs) EXPECT_NE(bench.BlockOf(eq), 0);
}

// All the equations are outputs, so the first stage already has too many. cluster_stage still
// being true afterwards shows that the run ended there.
TEST(PartitionWithClusters, TooLargeEndsAfterTheClusterStage) {
  Bench bench("PQFP160");
  for (int k = 0; k < 130; ++k)
    bench.run.part.remaining.add(bench.Sum(Role::Out, "o" + std::to_string(k), 1, k % 50));
  const List<SingleFct*> before = bench.run.part.remaining;
  bench.run.driver.block_input_limit = 38;
  EXPECT_FALSE(PartitionWithClusters(bench.run, bench.fct, 130));
  EXPECT_TRUE(bench.run.part.cluster_stage);
  EXPECT_EQ(bench.run.driver.block_input_limit, kBlockInputTop);
  EXPECT_EQ(bench.run.part.remaining.items(), before.items());
  EXPECT_EQ(bench.console.str(), "");
}

// ---- Block checks of pre-assigned designs ----

// A pre-assigned design: assignments in force, cluster partition run.
struct CheckCase {
  std::string name;
  std::string package;
  // Builds the design and its assignments; returns the expected result.
  std::function<bool(Bench&)> build;
  std::string report;
};

TEST(BlockCheck, MessagesTable) {
  // Macrocells count from 1, so block A has nodes 301 to 316 and block B 317 to 332.
  const int mc_a = 300, mc_b = 316;  // node numbers of blocks A and B: 300 + macrocell
  const std::vector<CheckCase> cases = {
      {"pin of no macrocell", "PQFP160",
       [](Bench& b) {
         b.Sum(Role::Out, "x", 2);
         b.Assign("x", 299);
         return false;
       },
       "Bad assignment for output : x\n"},
      {"three 6-macrocell equations in block A", "PQFP160",
       [&](Bench& b) {
         // Thirty terms at five a macrocell take 6, so three such equations ask for 18 of the
         // block's 16.
         for (int k = 1; k <= 3; ++k) {
           b.Sum(Role::Local, "big" + std::to_string(k), 30);
           b.Assign("big" + std::to_string(k), mc_a + k);
         }
         return false;
       },
       "More than 16 MCs on Block A\n"},
      {"fan-in of 45 in block B", "PQFP160",
       [&](Bench& b) {
         // The products share no input, so the fan-ins add up: 30 + 15 = 45, above the top limit
         // of 40. They need one macrocell each, which leaves the fan-in as the only obstacle.
         b.Product(Role::Local, "p30", 30);
         b.Product(Role::Local, "p15", 15, 30);
         b.Assign("p30", mc_b + 1);
         b.Assign("p15", mc_b + 2);
         return false;
       },
       "Unable to Keep Fanin of 45 on Block B\n"},
      {"seven multi-macrocell equations in a 68-pin block", "PLCC68",
       [&](Bench& b) {
         // Seven equations of two macrocells use 14 of 16 and share six inputs. What stops them is
         // the limit of 6 multi-macrocell equations in this package.
         for (int k = 1; k <= 7; ++k) {
           b.Sum(Role::Local, "m" + std::to_string(k), 6);
           b.Assign("m" + std::to_string(k), mc_a + k);
         }
         return false;
       },
       ""},
      {"more outputs than block A has pins", "PLCC68",
       [&](Bench& b) {
         // The count is taken from the device's own table, so the case asks for exactly one pin
         // too many.
         const int pins = BlockPinCount(b.run, 1);
         for (int k = 1; k <= pins + 1; ++k) {
           b.Sum(Role::Out, "o" + std::to_string(k), 1, k);
           b.Assign("o" + std::to_string(k), mc_a + k);
         }
         return false;
       },
       ""},
      {"fits, the rest spread", "PQFP160",
       [&](Bench& b) {
         b.Sum(Role::Local, "f1", 3);
         b.Sum(Role::Local, "f2", 3);
         b.Sum(Role::Local, "free", 2, 10);
         b.Assign("f1", mc_b + 1);
         b.Assign("f2", mc_b + 3);
         b.Assign("nosuchname", mc_a + 1);  // no variable: ignored
         return true;
       },
       ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench(c.package);
    const bool expected = c.build(bench);
    bench.run.driver.preassign_in_force = true;
    for (auto& eq : bench.fct.Eqs) bench.run.part.remaining.add(eq.get());
    // The count of 10 is far below 90 % of 128, so the note cannot mix with the messages compared
    // below.
    EXPECT_EQ(PartitionWithClusters(bench.run, bench.fct, 10), expected);
    EXPECT_EQ(bench.report.str(), c.report);
    EXPECT_EQ(bench.run.part.failure_reason, 0);
    // Unlike a partition without assignments, a failed check does not climb through the input
    // limits.
    EXPECT_EQ(bench.run.driver.block_input_limit, kBlockInputStart);
    if (expected) {
      for (auto& eq : bench.fct.Eqs) EXPECT_NE(bench.BlockOf(eq.get()), 0);
    }
  }
}

TEST(BlockCheck, PreassignedEquationsGoToTheirBlocks) {
  Bench bench("PQFP160");
  SingleFct* in_c = bench.Sum(Role::Local, "c1", 3);
  SingleFct* in_h = bench.Sum(Role::Local, "h1", 3);
  // Node 336 is macrocell 4 of block 3. The next assignment uses the range from 600, where 721 is
  // macrocell 9 of block 8: both ranges map to blocks in the same way.
  bench.Assign("c1", 300 + 2 * 16 + 4);
  bench.Assign("h1", 600 + 7 * 16 + 9);
  bench.run.driver.preassign_in_force = true;
  bench.run.part.remaining.add(in_c);
  bench.run.part.remaining.add(in_h);
  EXPECT_TRUE(PartitionWithClusters(bench.run, bench.fct, 2));
  EXPECT_EQ(bench.BlockOf(in_c), 3);
  EXPECT_EQ(bench.BlockOf(in_h), 8);
}

// With logic doubling on, a deferred equation is taken out of remaining but put in no block,
// despite its assignment to block 2. With it off, the same entry in deferred has no such effect.
TEST(BlockCheck, DoublingCandidateIsNotForcedIntoItsBlock) {
  for (const bool doubling : {true, false}) {
    SCOPED_TRACE(doubling ? "doubling" : "no doubling");
    Bench bench("PQFP160");
    SingleFct* deferred = bench.Sum(Role::Local, "d", 1);
    SingleFct* other = bench.Sum(Role::Local, "e", 2, 5);
    bench.Assign("d", 300 + 16 + 1);
    bench.Assign("e", 300 + 16 + 2);
    bench.run.RunSettings().logic_doubling = doubling;
    bench.run.place.deferred.add(deferred);
    bench.run.driver.preassign_in_force = true;
    bench.run.part.remaining.add(deferred);
    bench.run.part.remaining.add(other);
    // Called directly, so that no later filling can place the deferred equation and hide the 0
    // expected for it.
    EXPECT_TRUE(BlockCheck(bench.run, bench.fct));
    EXPECT_EQ(bench.BlockOf(other), 2);
    EXPECT_EQ(bench.BlockOf(deferred), doubling ? 0 : 2);
    EXPECT_TRUE(bench.run.part.remaining.empty());
  }
}

}  // namespace partition_test
