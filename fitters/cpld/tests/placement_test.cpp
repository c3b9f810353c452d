// The placement pass: the site search for chains of macrocells, the foldback terms, the input
// pins and the pass's failure states, on site tables set up by hand (macrocell k with pin
// 100 + k unless a case takes it away, dedicated inputs on pins 1 to 4) and small designs
// read with the kit's ".tt2" reader.
#include "fitters/cpld/place/placement.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/driver/driver_state.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"

namespace drom::cpld {
namespace placement_test {

using fitkit::McSite;

constexpr int kMcs = 128;

// A run with a hand-made site table of the QZV7180 (8 blocks of 16 macrocells and the four
// dedicated inputs), empty pass lists, and optionally a design.
struct Bench {
  std::ostringstream console, report;
  CpldRun run{Qzv7180Device(), console};
  fitkit::FctPtr fct;

  explicit Bench(const std::string& tt2 = "") {
    run.host.Report().stream = &report;
    std::vector<McSite>& sites = run.host.McSites();
    sites.assign(kMcs + 4, McSite{});
    for (int i = 0; i < kMcs + 4; ++i) {
      McSite& site = sites[static_cast<std::size_t>(i)];
      site.reg_mark = "--";
      if (i < kMcs) {
        site.block = i / 16 + 1;
        site.macrocell = i + 1;
        site.pin = 100 + i + 1;
      } else {
        site.pin = i - kMcs + 1;
      }
    }
    run.place.block_inputs.assign(8, {});
    run.place.block_placed.assign(8, {});
    run.part.block_eqs.assign(8, {});
    run.part.block_foldbacks.assign(8, {});
    if (!tt2.empty()) {
      EXPECT_EQ(fitkit::Tt2Read(run.kit, tt2, fct), 1) << console.str();
    } else {
      fct = std::make_unique<fitkit::Fct>();
    }
  }
  McSite& mc(int macrocell) { return run.host.McSites()[static_cast<std::size_t>(macrocell - 1)]; }
  int id(const std::string& name) const { return fitkit::FctVarIdByName(*fct, name.c_str()); }
  std::vector<int> Chain(int block, int terms, int mode, int macrocell = 0) {
    std::vector<int> numbers;
    for (const McSite* site : SiteSearch(run, *fct, block, terms, mode, macrocell, 0))
      numbers.push_back(site->macrocell);
    return numbers;
  }
};

struct SearchCase {
  const char* name;
  int block, terms, mode, macrocell;
  std::vector<int> taken;      // macrocells that already hold an equation
  std::vector<int> no_pin;     // macrocells without a pin
  std::vector<int> input_pin;  // macrocells whose pin holds an input
  std::vector<int> expected;   // the chain, head first
};

class SiteSearchCases : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SiteSearchCases, GiveTheChainHeadFirst) {
  const SearchCase& c = GetParam();
  Bench bench;
  for (const int k : c.taken) bench.mc(k).equation = 1;
  for (const int k : c.no_pin) bench.mc(k).pin = 0;
  for (const int k : c.input_pin) bench.mc(k).pin_signal = "x";
  EXPECT_EQ(bench.Chain(c.block, c.terms, c.mode, c.macrocell), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SiteSearchCases,
    ::testing::Values(
        SearchCase{"SevenTermsTakeTheLastTwo", 1, 7, kModePinned, 0, {}, {}, {}, {16, 15}},
        SearchCase{"FiveTermsOneMacrocell", 1, 5, kModePinned, 0, {}, {}, {}, {16}},
        SearchCase{"OtherBlock", 3, 2, kModePinned, 0, {}, {}, {}, {48}},
        // Head 9 would need macrocell 8, which starts the next group of eight.
        SearchCase{"HeadNineRefused", 1, 11, kModePinned, 0, {16, 15, 14, 13, 12, 11, 10}, {}, {}, {8, 7, 6}},
        SearchCase{
            "SkipsBrokenChains", 1, 11, kModePinned, 0, {16, 15, 14, 13, 12, 11, 10, 6}, {}, {}, {5, 4, 3}},
        SearchCase{
            "NoRoomBelowTheFirst", 1, 11, kModePinned, 0, {16, 15, 14, 13, 12, 11, 10, 6, 3}, {}, {}, {}},
        SearchCase{"PinnedNeedsAFreePin", 1, 2, kModePinned, 0, {}, {16}, {15}, {14}},
        SearchCase{"BuriedWithoutPin", 1, 2, kModeBuried, 0, {}, {12}, {}, {12}},
        SearchCase{"BuriedBesideAnInput", 1, 2, kModeBuried, 0, {}, {}, {13}, {13}},
        SearchCase{"BuriedChainAnywhere", 1, 8, kModeBuried, 0, {}, {}, {}, {16, 15}},
        SearchCase{"BesideAnOutputTakesAPin", 1, 2, kModeBesideOutput, 0, {}, {16}, {}, {15}},
        SearchCase{"PreassignedMacrocellOnly", 1, 2, kModePinned, 14, {}, {}, {}, {14}},
        SearchCase{"PreassignedMacrocellTaken", 1, 2, kModePinned, 14, {14}, {}, {}, {}},
        SearchCase{"PreassignedChain", 2, 7, kModePinned, 26, {}, {}, {}, {26, 25}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// Sums of 7, 9 and 5 single-input product terms, each placed alone in an empty block.
struct ChainCase {
  const char* output;
  std::vector<int> macrocells;         // the chain, head first (block 1)
  std::vector<std::string> foldbacks;  // their foldback fields
  int inputs;                          // the block's UIM inputs afterwards
};

class EquationPlaceChains : public ::testing::TestWithParam<ChainCase> {};

TEST_P(EquationPlaceChains, KeepTheFreeFoldbackTerms) {
  const ChainCase& c = GetParam();
  Bench bench(
      ".i 9\n.o 3\n.ilb a b c d e f g h i\n.ob o7 o9 o5\n.p 9\n1-------- 111\n-1------- 111\n--1------ "
      "111\n---1----- 111\n----1---- 111\n-----1--- 110\n------1-- 110\n-------1- 010\n--------1 010\n.e\n");
  ASSERT_TRUE(EquationPlace(bench.run, *bench.fct, bench.id(c.output), 1)) << bench.report.str();
  for (std::size_t k = 0; k < c.macrocells.size(); ++k) {
    const McSite& site = bench.mc(c.macrocells[k]);
    EXPECT_EQ(site.foldback, c.foldbacks[k]) << c.macrocells[k];
    EXPECT_EQ(k == 0 ? site.pin_signal : site.pterm_owner, c.output);
  }
  EXPECT_TRUE(IsNone(bench.mc(c.macrocells.back() - 1).pterm_owner));
  EXPECT_EQ(bench.run.place.block_inputs[0].count(), c.inputs);
}

INSTANTIATE_TEST_SUITE_P(Terms, EquationPlaceChains,
                         ::testing::Values(ChainCase{"o7", {16, 15}, {"--", "--"}, 7},
                                           ChainCase{"o9", {16, 15}, {"NA", "--"}, 9},
                                           ChainCase{"o5", {16}, {"NA"}, 5}),
                         [](const ::testing::TestParamInfo<ChainCase>& info) {
                           return std::string(info.param.output);
                         });

TEST(FoldbackPlaceBlock, TakesTheHighestFreeTermAndFailsPastTheLast) {
  Bench bench(".i 1\n.o 2\n.ilb a\n.ob f g\n.p 1\n1 11\n.e\n");
  const int f = bench.id("f"), g = bench.id("g");
  bench.run.prep.foldback.add(f);
  bench.run.prep.foldback.add(g);
  bench.run.part.block_foldbacks[1].add(f);
  bench.run.part.block_foldbacks[1].add(g);
  for (int k = 17; k <= 32; ++k) bench.mc(k).foldback = "NA";
  bench.mc(30).foldback = "--";
  FoldbackPlaceBlock(bench.run, *bench.fct, 2);
  EXPECT_EQ(bench.mc(30).foldback, "f");
  EXPECT_TRUE(bench.run.driver.placement_failed);
  EXPECT_EQ(bench.report.str(), "ERROR: can not place a foldback  g in block 2\n");
}

// Inputs: a used by one block, b by two; macrocell pins before dedicated ones.
const char* const kInputs = ".i 3\n.o 1\n.ilb a b c\n.ob o\n.p 1\n111 1\n.e\n";

TEST(InputPlaceAndRoute, WidelyUsedInputsFirstAndDedicatedPinsLast) {
  Bench bench(kInputs);
  const int a = bench.id("a"), b = bench.id("b"), c = bench.id("c");
  for (int k = 3; k <= kMcs; ++k) bench.mc(k).pin_signal = "TAKEN";
  bench.run.place.block_inputs[0] = {};
  for (const int id : {a, b, c}) bench.run.place.block_inputs[0].add(id);
  bench.run.place.block_inputs[1].add(b);
  fitkit::List<fitkit::List<int>> groups;
  groups.add({});
  groups.add({});
  groups.at(1).add(a);
  groups.at(1).add(c);
  groups.at(2).add(b);
  InputPlaceAndRoute(bench.run, *bench.fct, groups);
  const std::vector<McSite>& sites = bench.run.host.McSites();
  EXPECT_EQ(bench.mc(1).pin_signal, "b");
  EXPECT_EQ(bench.mc(2).pin_signal, "a");
  EXPECT_EQ(sites[kMcs].pin_signal, "c");  // the first dedicated input ("OE2")
  EXPECT_FALSE(bench.run.driver.placement_failed);
}

TEST(InputPlaceAndRoute, AnInputWithoutAPinFailsThePlacement) {
  Bench bench(kInputs);
  for (McSite& site : bench.run.host.McSites()) site.pin_signal = "TAKEN";
  bench.run.place.block_inputs[0].add(bench.id("a"));
  fitkit::List<fitkit::List<int>> groups;
  groups.add({});
  groups.at(1).add(bench.id("a"));
  InputPlaceAndRoute(bench.run, *bench.fct, groups);
  EXPECT_TRUE(bench.run.driver.placement_failed);
  EXPECT_EQ(bench.report.str(), "Variable : a can not be placed\n");
}

TEST(InputSiteChoose, GivesTheSourceName) {
  Bench bench(kInputs);
  for (int k = 1; k <= 36; ++k) bench.mc(k).pin_signal = "TAKEN";
  std::string source;
  const McSite* site = InputSiteChoose(bench.run, *bench.fct, bench.id("a"), source);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->macrocell, 37);
  EXPECT_EQ(source, "C37p");
  EXPECT_EQ(site->pin_signal, "a");
}

TEST(DeferredPlace, WithoutLogicDoublingSucceedsAtOnce) {
  Bench bench;
  bench.run.RunSettings().logic_doubling = false;
  EXPECT_TRUE(DeferredPlace(bench.run, *bench.fct));
}

}  // namespace placement_test
}  // namespace drom::cpld
