// The placement pass: the site search for chains of macrocells, the foldback terms, the input
// pins and the pass's failure states, on site tables set up by hand (macrocell k with pin
// 100 + k unless a case takes it away, dedicated inputs on pins 1 to 4) and small designs
// read with the kit's ".tt2" reader.
#include "fitters/cpld/place/placement.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/driver/driver_state.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/prepare/preparation.hpp"
#include "fitters/cpld/recover/route_recover.hpp"
#include "fitters/cpld/tests/site_bench.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/tests/fct_build.hpp"

namespace drom::cpld {
namespace placement_test {

using fitkit::McSite;

using site_bench::kMcs;

// A run with a hand-made site table of the QZV7180 (every macrocell and dedicated input on
// a pin), empty pass lists, and optionally a design.
struct Bench : site_bench::SiteBench {
  explicit Bench(const std::string& tt2 = "") : SiteBench(tt2, true) {
    run.place.block_inputs.assign(8, {});
    run.place.block_placed.assign(8, {});
    run.part.block_eqs.assign(8, {});
    run.part.block_foldbacks.assign(8, {});
  }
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

// Sums of 7, 9 and 5 single-input product terms.
const char* const kSums =
    ".i 9\n.o 3\n.ilb a b c d e f g h i\n.ob o7 o9 o5\n.p 9\n1-------- 111\n-1------- 111\n--1------ "
    "111\n---1----- 111\n----1---- 111\n-----1--- 110\n------1-- 110\n-------1- 010\n--------1 010\n.e\n";

// Each sum placed alone in an empty block.
struct ChainCase {
  const char* output;
  std::vector<int> macrocells;         // the chain, head first (block 1)
  std::vector<std::string> foldbacks;  // their foldback fields
  int inputs;                          // the block's UIM inputs afterwards
};

class EquationPlaceChains : public ::testing::TestWithParam<ChainCase> {};

TEST_P(EquationPlaceChains, KeepTheFreeFoldbackTerms) {
  const ChainCase& c = GetParam();
  Bench bench(kSums);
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

// ---- Every product term of a signal served ----

// The partition's equations of block `block` in the design's order.
void BlockTakes(Bench& bench, int block, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    for (const fitkit::SingleFctPtr& eq : bench.fct->Eqs)
      if (eq->Id == bench.id(name))
        bench.run.part.block_eqs[static_cast<std::size_t>(block - 1)].add(eq.get());
}

// Macrocell 16 keeps a foldback in its foldback term: its 4 terms and the 5 of macrocell 15
// cover the 9 of o9, but the follower keeps its foldback term free, leaving 8 for the sum.
TEST(BlockPlace, AChainShorterThanItsTermsFailsThePass) {
  Bench bench(kSums);
  BlockTakes(bench, 1, {"o9"});
  bench.mc(16).foldback = "f";
  EXPECT_FALSE(BlockPlace(bench.run, *bench.fct));
  EXPECT_TRUE(bench.run.driver.placement_failed);
  EXPECT_EQ(bench.report.str(), "ERROR: can not place the 9 product terms of o9 in block 1\n");
  EXPECT_EQ(bench.run.place.block_placed[0].count(), 0);
  EXPECT_EQ(bench.run.place.block_inputs[0].count(), 0);
}

// o reads the foldback f, which the partition gave block 2 while o went to block 1.
TEST(BlockPlace, AFoldbackReadOutsideItsBlockFailsThePass) {
  Bench bench;
  bench.fct = fct_build::FromEqn("INORDER = a b c; OUTORDER = o; f = a * b; o = f + c;");
  const int f = bench.id("f");
  ASSERT_NE(f, 0);
  bench.run.prep.foldback.add(f);
  bench.run.part.block_foldbacks[1].add(f);
  BlockTakes(bench, 1, {"o"});
  EXPECT_FALSE(BlockPlace(bench.run, *bench.fct));
  EXPECT_TRUE(bench.run.driver.placement_failed);
  EXPECT_EQ(bench.report.str(), "ERROR: foldback f read by o is not in block 1\n");
  EXPECT_EQ(bench.mc(32).foldback, "f");  // placed in its own block all the same
}

TEST(BlockPlace, AFoldbackReadInItsBlockPlaces) {
  Bench bench;
  bench.fct = fct_build::FromEqn("INORDER = a b c; OUTORDER = o; f = a * b; o = f + c;");
  const int f = bench.id("f");
  bench.run.prep.foldback.add(f);
  bench.run.part.block_foldbacks[0].add(f);
  BlockTakes(bench, 1, {"o"});
  EXPECT_TRUE(BlockPlace(bench.run, *bench.fct)) << bench.report.str();
  EXPECT_EQ(bench.report.str(), "");
}

// ---- User pre-assignments ----

// The design of kInputs: o (one product term) over the inputs a, b, c.
struct UserSearchCase {
  const char* name;
  int terms, mode, macrocell;
  std::vector<std::pair<std::string, int>> users;  // name and site number
  std::vector<int> no_pin;                         // macrocells without a pin
  std::vector<int> expected;                       // the chain, head first (block 1)
};

class PreassignedSiteSearch : public ::testing::TestWithParam<UserSearchCase> {};

TEST_P(PreassignedSiteSearch, LeavesTheUsersSitesAlone) {
  const UserSearchCase& c = GetParam();
  Bench bench(".i 3\n.o 1\n.ilb a b c\n.ob o\n.p 1\n111 1\n.e\n");
  for (const auto& [name, number] : c.users) bench.run.kit.UserPinList.add({name, number, 0});
  for (const int k : c.no_pin) bench.mc(k).pin = 0;
  EXPECT_EQ(bench.Chain(1, c.terms, c.mode, c.macrocell), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Users, PreassignedSiteSearch,
    ::testing::Values(
        // Pinned: a pin or macrocell another signal has is passed over, unless it is the
        // equation's own.
        UserSearchCase{"PinnedSkipsAUserPin", 2, kModePinned, 0, {{"x", 116}}, {}, {15}},
        UserSearchCase{"PinnedSkipsAUserMacrocell", 2, kModePinned, 0, {{"x", 316}}, {}, {15}},
        UserSearchCase{"PinnedSkipsAUserNode", 2, kModePinned, 0, {{"x", 616}}, {}, {15}},
        UserSearchCase{"PinnedTakesItsOwn", 2, kModePinned, 16, {{"x", 116}}, {}, {16}},
        // Buried: a pinned macrocell only when its pin is meant for an input; never a node
        // the user gave another signal.
        UserSearchCase{"BuriedBesideAPinForAnInput", 2, kModeBuried, 0, {{"a", 114}}, {}, {14}},
        UserSearchCase{"BuriedNotBesideAPinForAnOutput", 2, kModeBuried, 0, {{"o", 114}}, {}, {}},
        UserSearchCase{"BuriedSkipsAUserNode", 2, kModeBuried, 0, {{"x", 612}}, {12, 11}, {11}},
        UserSearchCase{"BuriedTakesAGivenNode", 2, kModeBuried, 12, {{"x", 612}}, {12, 11}, {12}},
        // A long buried sum tests only its head.
        UserSearchCase{
            "BuriedLongChainSkipsAUserHead", 8, kModeBuried, 0, {{"x", 116}, {"y", 114}}, {}, {15, 14}},
        // Beside an output: the pin's user signal must leave room for the sum.
        UserSearchCase{"BesideAUserOutputWithRoom", 4, kModeBesideOutput, 0, {{"o", 116}}, {}, {16}},
        UserSearchCase{"BesideAUserOutputWithoutRoom", 5, kModeBesideOutput, 0, {{"o", 116}}, {}, {15}},
        UserSearchCase{"BesideAUserInput", 2, kModeBesideOutput, 0, {{"a", 116}}, {}, {15}},
        UserSearchCase{"BesideSkipsAUserNode", 2, kModeBesideOutput, 0, {{"x", 616}}, {}, {15}}),
    [](const ::testing::TestParamInfo<UserSearchCase>& info) { return std::string(info.param.name); });

TEST(InputSiteChoose, AUserPinNumberWithoutSiteGivesNone) {
  Bench bench(kInputs);
  bench.run.kit.UserPinList.add({"a", 99, 0});  // pins are 1 to 4 and 101 to 228 here
  std::string source;
  EXPECT_EQ(InputSiteChoose(bench.run, *bench.fct, bench.id("a"), source), nullptr);
  EXPECT_EQ(bench.console.str(), "Pin number does not exist\n");
}

TEST(InputSiteChoose, AUserPinGivesItsSiteAndSourceName) {
  Bench bench(kInputs);
  bench.run.kit.UserPinList.add({"a", 120, 0});
  bench.run.kit.UserPinList.add({"b", 2, 0});
  std::string source;
  const McSite* site = InputSiteChoose(bench.run, *bench.fct, bench.id("a"), source);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->macrocell, 20);
  EXPECT_EQ(source, "B20p");
  EXPECT_EQ(InputSiteChoose(bench.run, *bench.fct, bench.id("b"), source),
            &bench.run.host.McSites()[kMcs + 1]);
  EXPECT_EQ(source, "GCLK");
}

// The register of a fast input latch takes a pin (mode 1) and names its input on the site;
// the input then comes in on that pin.
TEST(FastInlatch, TheRegisterTakesThePinOfItsInput) {
  Bench bench(kInputs);
  const int a = bench.id("a"), o = bench.id("o");
  bench.run.place.fast_inlatch.add({a, o});
  for (int k = 14; k <= 16; ++k) bench.mc(k).pin = 0;  // no pin: passed over
  ASSERT_TRUE(EquationPlace(bench.run, *bench.fct, o, 1)) << bench.report.str();
  EXPECT_EQ(bench.mc(13).pin_signal, "a");
  EXPECT_EQ(bench.mc(13).node_name, "o");
  EXPECT_EQ(bench.mc(13).equation, 0);
  std::string source;
  EXPECT_EQ(InputSiteChoose(bench.run, *bench.fct, a, source), &bench.mc(13));
  EXPECT_EQ(source, "A13p");
}

// ---- Whole passes ----

// A design read, prepared and placed in one pass on a QZV7180 package.
struct Pass {
  std::ostringstream console, report;
  CpldRun run;
  fitkit::FctPtr fct;
  int state = 0;

  explicit Pass(const std::string& tt2, const std::string& package = "PLCC68",
                const DeviceModel& device = Qzv7180Device())
      : run(device, console) {
    run.host.Report().stream = &report;
    run.RunSettings().device_name = package;
    run.RunSettings().logic_doubling = false;
    EXPECT_EQ(fitkit::Tt2Read(run.kit, tt2, fct), 1) << console.str();
  }
  int Run() {
    EXPECT_TRUE(FitPrepare(run, fct, "out/place")) << console.str();
    run.driver.block_input_limit = kBlockInputStart;
    state = FitPlace(run, *fct);
    return state;
  }
};

// A ".tt2" design of `outputs` sums, each the OR of `per_output` inputs of its own.
std::string WideOrs(int outputs, int per_output) {
  const int inputs = outputs * per_output;
  std::string text = ".i " + std::to_string(inputs) + "\n.o " + std::to_string(outputs) + "\n.ilb";
  for (int k = 0; k < inputs; ++k) text += " i" + std::to_string(k);
  text += "\n.ob";
  for (int k = 0; k < outputs; ++k) text += " o" + std::to_string(k);
  text += "\n.p " + std::to_string(inputs) + "\n";
  for (int k = 0; k < inputs; ++k) {
    std::string row(static_cast<std::size_t>(inputs), '-');
    row[static_cast<std::size_t>(k)] = '1';
    std::string out(static_cast<std::size_t>(outputs), '0');
    out[static_cast<std::size_t>(k / per_output)] = '1';
    text += row + " " + out + "\n";
  }
  return text + ".e\n";
}

// After a pass that fitted: every equation of the design sits in a macrocell (as the
// equation of a pinned output or as a buried node), and every routed UIM line's source is a
// candidate of its line.
void ExpectPlacedAndRouted(Pass& pass) {
  for (const fitkit::SingleFctPtr& eq : pass.fct->Eqs) {
    const std::string name = fitkit::FctVarById(*pass.fct, eq->Id)->name;
    int holders = 0;
    for (const McSite& site : pass.run.host.McSites())
      holders += (site.equation == eq->Id) + (site.node_name == name);
    EXPECT_EQ(holders, 1) << name;
  }
  int routed = 0;
  for (const auto& block : pass.run.uim.lines)
    for (const auto& line : block)
      if (line != nullptr && !IsNone(line->source)) {
        ++routed;
        EXPECT_GE(UimSourceIndex(pass.run, *line), 0) << line->source << " on line " << line->line;
      }
  EXPECT_GT(routed, 0);
}

TEST(FitPlace, ASmallDesignFitsWithEveryEquationPlacedAndRouted) {
  Pass pass(WideOrs(2, 4));
  ASSERT_EQ(pass.Run(), pass_state::kFits) << pass.report.str();
  EXPECT_EQ(pass.run.error_number(), fit_error::kFits);
  EXPECT_FALSE(pass.run.driver.placement_failed);
  ExpectPlacedAndRouted(pass);
  int inputs = 0;
  for (const McSite& site : pass.run.host.McSites())
    inputs += !IsNone(site.pin_signal) && site.pin_signal[0] == 'i' && site.equation == 0;
  EXPECT_EQ(inputs, 8);
}

// Sums of 36 and of 40 inputs: the first routing of their inputs leaves sources without a
// line, and the recovery's moves let the second routing place every one.
TEST(FitPlace, RoutingRepairedByTheRecoveryFits) {
  for (const int inputs : {36, 40}) {
    Pass pass(WideOrs(1, inputs), "PQFP160");
    ASSERT_TRUE(FitPrepare(pass.run, pass.fct, "out/place")) << pass.console.str();
    pass.run.driver.block_input_limit = kBlockInputTop;
    ASSERT_EQ(FitPlace(pass.run, *pass.fct), pass_state::kFits) << inputs << pass.report.str();
    EXPECT_FALSE(pass.run.driver.routing_failed) << inputs;
    EXPECT_EQ(pass.report.str().find("Fail to route"), std::string::npos) << inputs;
    ExpectPlacedAndRouted(pass);
  }
}

// The recovery's last step on the state a failed pass leaves: one report line for each signal
// its routing pass cannot route, naming the signal and its block.
TEST(FitPlace, LastRoutingStepReportsEachUnroutedSignalWithItsBlock) {
  Pass pass(WideOrs(2, 40), "PQFP160");
  ASSERT_TRUE(FitPrepare(pass.run, pass.fct, "out/place")) << pass.console.str();
  pass.run.driver.block_input_limit = kBlockInputTop;
  ASSERT_EQ(FitPlace(pass.run, *pass.fct), pass_state::kRoutingFailed);
  pass.report.str("");
  Routing routing;
  RoutingSourcesRebuild(pass.run, *pass.fct, routing);
  pass.run.driver.routing_failed = false;
  LastRoutingStep(pass.run, *pass.fct, routing);
  EXPECT_TRUE(pass.run.driver.routing_failed);
  EXPECT_FALSE(pass.run.uim.failure_reporting);
  std::string expected;
  for (std::size_t b = 0; b < routing.failures.size(); ++b)
    for (const int id : routing.failures[b])
      expected += "Fail to route variable " + fitkit::FctVarById(*pass.fct, id)->name + " in Block " +
                  std::to_string(b + 1) + "\n";
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(pass.report.str(), expected);
}

// The site table and the UIM table of one pass, as text.
std::string Tables(Pass& pass) {
  std::ostringstream text;
  for (const McSite& site : pass.run.host.McSites())
    text << site.pin_signal << ' ' << site.equation << ' ' << site.pterm_owner << ' ' << site.node_name << ' '
         << site.foldback << ' ' << site.reg_mark << '\n';
  for (const auto& block : pass.run.uim.lines)
    for (const auto& line : block)
      if (line != nullptr)
        text << line->block << ' ' << line->line << ' ' << line->signal << ' ' << line->source << '\n';
  return text.str();
}

TEST(FitPlace, TwoPassesOfOneDesignGiveTheSameTables) {
  Pass first(WideOrs(3, 13)), second(WideOrs(3, 13));
  ASSERT_EQ(first.Run(), pass_state::kFits) << first.report.str();
  ASSERT_EQ(second.Run(), pass_state::kFits);
  EXPECT_EQ(Tables(first), Tables(second));
  ExpectPlacedAndRouted(first);
}

// Three single products are three logic cells, one more than a device of one block of two
// macrocells has: the pass ends as too large, and under logic doubling the report says so.
TEST(FitPlace, MoreLogicCellsThanMacrocellsIsTooLarge) {
  DeviceModel device = Qzv7180Device();
  device.params.block_count = 1;
  device.params.macrocell_count = 2;
  const std::string design =
      ".i 6\n.o 3\n.ilb a b c d e f\n.ob x y z\n.p 3\n11---- 100\n--11-- 010\n----11 001\n.e\n";
  for (const bool doubling : {false, true}) {
    Pass pass(design, "PLCC68", device);
    pass.run.RunSettings().logic_doubling = doubling;
    ASSERT_TRUE(FitPrepare(pass.run, pass.fct, "out/place")) << pass.console.str();
    pass.run.driver.block_input_limit = kBlockInputStart;
    const std::size_t prepared = pass.report.str().size();
    EXPECT_EQ(FitPlace(pass.run, *pass.fct), pass_state::kTooLarge) << doubling;
    EXPECT_EQ(pass.run.error_number(), fit_error::kLogicCells);
    EXPECT_EQ(pass.report.str().substr(prepared),
              doubling ? "# Aborting : Design is large, it contains 3 Logic Cell\n" : "");
  }
}

// A register clocked with an enable needs its clock on a global pin.
const char* const kEnabledClock =
    "#$ PINS 4 x clk e A\n.i 3\n.o 3\n.ilb x clk e\n.ob A.D A.C A.CE\n.p 3\n1-- 100\n-0- 010\n--1 001\n.e\n";

struct FailedPassCase {
  const char* name;
  std::string design;
  std::function<void(CpldRun&)> before_prepare, after_prepare;
  int state, error;
  std::string report;  // the report's lines of the pass (after preparation's)
};

void PrintTo(const FailedPassCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const UserSearchCase& c, std::ostream* out) { *out << c.name; }

class FitPlaceFailures : public ::testing::TestWithParam<FailedPassCase> {};

TEST_P(FitPlaceFailures, TellTheStateErrorAndReason) {
  const FailedPassCase& c = GetParam();
  Pass pass(c.design);
  if (c.before_prepare) c.before_prepare(pass.run);
  ASSERT_TRUE(FitPrepare(pass.run, pass.fct, "out/place")) << pass.console.str();
  pass.run.driver.block_input_limit = kBlockInputStart;
  if (c.after_prepare) c.after_prepare(pass.run);
  const std::size_t prepared = pass.report.str().size();
  EXPECT_EQ(FitPlace(pass.run, *pass.fct), c.state);
  EXPECT_EQ(pass.run.error_number(), c.error);
  EXPECT_EQ(pass.report.str().substr(prepared), c.report);
}

std::string Unplaced(int from, int to) {
  std::string text;
  for (int k = from; k <= to; ++k) text += "Variable : i" + std::to_string(k) + " can not be placed\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    States, FitPlaceFailures,
    ::testing::Values(FailedPassCase{"BadUserPin", WideOrs(2, 4),
                                     [](CpldRun& run) {
                                       run.kit.UserPinList.add({"o0", 0, 0});
                                     },
                                     nullptr, pass_state::kBadUserPins, fit_error::kReadFailed,
                                     "## ERROR : Bad user pin assignement : 0\n"
                                     "## ERROR : o0 can not be placed on pin 0: the PLCC68 has no such pin\n"},
                      FailedPassCase{"RequiredGlobalClockOffItsPin", kEnabledClock,
                                     [](CpldRun& run) {
                                       run.kit.UserPinList.add({"clk", 5, 0});
                                     },
                                     nullptr, pass_state::kPlacementFailed, fit_error::kPlacement,
                                     "clk must be placed on global pin\n"
                                     "## ERROR : clk can not be placed on pin 5: it must take a global pin\n"},
                      // The 48 pins of the design are all there are; the power-down pins taken after the
                      // I/O check leave two inputs without a pin once every equation is placed.
                      FailedPassCase{"InputsWithoutPinsOnly", WideOrs(4, 11), nullptr,
                                     [](CpldRun& run) {
                                       run.RunSettings().pd1 = true;
                                       run.RunSettings().pd2 = true;
                                     },
                                     pass_state::kFailedWithoutState, fit_error::kPlacement,
                                     Unplaced(42, 43)},
                      // Two sums of 40 inputs each fill a block's 40 lines; the candidate lines of
                      // block 1's sources collide where no move or exchange of the recovery helps,
                      // and its last step reports the signal left without a line.
                      FailedPassCase{"RoutingBeyondRepair", WideOrs(2, 40),
                                     [](CpldRun& run) { run.RunSettings().device_name = "PQFP160"; },
                                     [](CpldRun& run) { run.driver.block_input_limit = kBlockInputTop; },
                                     pass_state::kRoutingFailed, fit_error::kRouting,
                                     "Fail to route variable i36 in Block 1\n"}),
    [](const ::testing::TestParamInfo<FailedPassCase>& info) { return std::string(info.param.name); });

}  // namespace placement_test
}  // namespace drom::cpld
