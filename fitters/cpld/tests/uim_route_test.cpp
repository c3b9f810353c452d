// UIM routing: the line table, source names, the sources a block needs, the matcher of
// sources to lines and the routing passes. The site table is built by hand (16 macrocells a
// block with pins, then the four dedicated inputs); the matcher and the passes run on
// candidate lists made from the table's entries, so they do not depend on the device's
// candidate data.
#include "fitters/cpld/uim/uim_route.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_match.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/tests/fct_build.hpp"

namespace uim_route_test {

using namespace drom::cpld;
using namespace drom::fitkit;
using fct_build::AddAlias;
using fct_build::AddGate;
using fct_build::AddVar;
using fct_build::Role;

// A QZV7180 run with a hand-made site table: macrocell k (1..128) in block (k-1)/16+1 on
// pin k, then OE2, GCLK, GCLR, OE1 on pins 201..204; a fresh UIM line table.
struct Bench {
  std::ostringstream console, report;
  CpldRun run{Qzv7180Device(), console};
  FctPtr fct = FctNew();
  int next_id = 1;

  Bench() {
    auto& sites = run.host.McSites();
    sites.clear();
    for (int k = 1; k <= 128; ++k) {
      McSite site;
      site.block = (k - 1) / 16 + 1;
      site.macrocell = k;
      site.pin = k;
      site.reg_mark = "--";
      sites.push_back(site);
    }
    for (int k = 0; k < 4; ++k) {
      McSite site;
      site.pin = 201 + k;
      sites.push_back(site);
    }
    run.host.Report().stream = &report;
    run.place.block_inputs.assign(8, List<int>());
    UimLineTableCreate(run);
  }
  McSite& mc(int k) { return run.host.McSites()[static_cast<std::size_t>(k - 1)]; }
  McSite& dedicated(int k) { return run.host.McSites()[static_cast<std::size_t>(128 + k)]; }
  int var(const std::string& name, Role role = Role::In) { return AddVar(*fct, role, name, next_id++).id; }
  UimEntry* line(int block, int line) {
    return run.uim.lines[static_cast<std::size_t>(block - 1)][line].get();
  }
  // Candidate lists of block 1 from line numbers.
  List<CandidateList> lists(const std::vector<std::vector<int>>& lines) {
    List<CandidateList> all;
    for (const auto& numbers : lines) {
      CandidateList list;
      for (int n : numbers) list.add(line(1, n));
      all.add(list);
    }
    return all;
  }
};

std::vector<std::vector<int>> Lines(const List<CandidateList>& lists) {
  std::vector<std::vector<int>> out;
  for (const auto& list : lists) {
    out.emplace_back();
    for (const UimEntry* e : list) out.back().push_back(e->line);
  }
  return out;
}

std::vector<std::string> Names(const SourceList& list) { return {list.begin(), list.end()}; }

TEST(UimLineTable, CreateResetAndPrune) {
  Bench b;
  ASSERT_EQ(b.run.uim.lines.size(), 8u);
  for (int block = 1; block <= 8; ++block) {
    ASSERT_EQ(b.run.uim.lines[static_cast<std::size_t>(block - 1)].size(), 40u);
    for (int n = 0; n < 40; ++n) {
      EXPECT_EQ(b.line(block, n)->block, block - 1);
      EXPECT_EQ(b.line(block, n)->line, n);
      EXPECT_EQ(b.line(block, n)->signal, "--");
      EXPECT_EQ(b.line(block, n)->source, "--");
    }
  }
  UimOeTableCreate(b.run);
  ASSERT_EQ(b.run.uim.oe_lines.size(), 6u);
  EXPECT_EQ(b.run.uim.oe_lines[5]->signal, "--");

  b.line(2, 7)->signal = "x";
  b.line(2, 7)->source = "A1p";
  b.line(2, 7)->position = 3;
  UimRoutesReset(b.run);
  EXPECT_EQ(b.line(2, 7)->signal, "--");
  EXPECT_EQ(b.line(2, 7)->source, "--");
  EXPECT_EQ(b.line(2, 7)->position, 3);

  b.line(2, 7)->signal = "x";
  b.line(5, 39)->signal = "y";
  b.line(5, 0)->signal = "z";
  UimLinesPrune(b.run);
  ASSERT_EQ(b.run.uim.lines.size(), 2u);
  ASSERT_EQ(b.run.uim.lines[0].size(), 1u);
  EXPECT_EQ(b.run.uim.lines[0][0]->line, 7);
  ASSERT_EQ(b.run.uim.lines[1].size(), 2u);
  EXPECT_EQ(b.run.uim.lines[1][0]->line, 0);
  EXPECT_EQ(b.run.uim.lines[1][1]->line, 39);
}

// Names of a macrocell outside its letter's block ("E88fb": 88 is in block F) and other
// names that denote no macrocell give no site.
TEST(UimSourceNames, NameToSite) {
  Bench b;
  b.mc(88).pin_signal = "f_pin";
  b.mc(88).node_name = "f_node";
  b.mc(3).pin_signal = "a_pin";
  b.mc(128).pin_signal = "h_pin";
  b.dedicated(0).pin_signal = "oe2_in";
  b.dedicated(1).pin_signal = "clk";
  b.dedicated(3).pin_signal = "oe1_in";
  EXPECT_EQ(UimSourceName(b.mc(88), "fb"), "F88fb");
  EXPECT_EQ(UimSourceName(b.mc(104), "p"), "G104p");
  const struct {
    const char* source;
    int record;  // 1-based record of the table, 0 none
    const char* name;
  } cases[] = {
      {"F88fb", 88, "f_node"}, {"f88FB", 88, "f_node"},
      {"F88p", 88, "f_pin"},   {"A3fb", 3, "a_pin"},
      {"A3p", 3, "a_pin"},     {"H128p", 128, "h_pin"},
      {"OE2", 129, "oe2_in"},  {"gclk", 130, "clk"},
      {"GCLR", 131, "--"},     {"OE1", 132, "oe1_in"},
      {"E88fb", 0, ""},        {"E88p", 0, ""},
      {"A17p", 0, ""},         {"B16fb", 0, ""},
      {"A0p", 0, ""},          {"H129p", 0, ""},
      {"I129p", 0, ""},        {"XXXX", 0, ""},
      {"A3", 0, ""},           {"A3x", 0, ""},
      {"Ap", 0, ""},           {"", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::string name;
    const McSite* site = UimSourceSite(b.run, c.source, name);
    if (c.record == 0) {
      EXPECT_EQ(site, nullptr);
      continue;
    }
    EXPECT_EQ(site, &b.run.host.McSites()[static_cast<std::size_t>(c.record - 1)]);
    EXPECT_EQ(name, c.name);
  }
}

TEST(UimSourceNames, SignalToSite) {
  Bench b;
  b.mc(5).pin_signal = "clk";
  b.mc(20).node_name = "n";
  b.mc(21).pin_signal = "n";
  b.dedicated(1).pin_signal = "clk";
  b.dedicated(3).pin_signal = "en";
  std::string source;
  EXPECT_EQ(UimSiteOfSignal(b.run, "CLK", source), &b.mc(5));
  EXPECT_EQ(source, "A5p");
  EXPECT_EQ(UimSiteOfSignal(b.run, "n", source), &b.mc(20));
  EXPECT_EQ(source, "B20fb");
  EXPECT_EQ(UimSiteOfSignal(b.run, "en", source), &b.dedicated(3));
  EXPECT_EQ(source, "OE1");
  EXPECT_EQ(UimSiteOfSignal(b.run, "none", source), nullptr);
  EXPECT_EQ(UimSiteOfSignal(b.run, "--", source), nullptr);
  // From the last record back, pin signals only.
  EXPECT_EQ(UimGlobalPinSite(b.run, "clk", source), &b.dedicated(1));
  EXPECT_EQ(source, "GCLK");
  EXPECT_EQ(UimGlobalPinSite(b.run, "n", source), &b.mc(21));
  EXPECT_EQ(source, "B21p");
}

// A registered output (no buried node) whose register also drives a high-impedance output:
// its true and complement outputs come back as feedback, the high-impedance one through the
// pin; without the high-impedance output both come through the pin.
TEST(UimSourceLists, RegisteredOutputs) {
  for (const bool with_z : {true, false}) {
    SCOPED_TRACE(with_z);
    Bench b;
    const int q = b.var("q"), qn = b.var("qn"), qz = with_z ? b.var("qz") : 0;
    Gate gate = GateNew();
    gate.out = "q";
    gate.outBar = "qn";
    if (with_z) gate.outZ = "qz";
    AddGate(*b.fct, D_GATE, gate);
    AddAlias(*b.fct, "q", "PQ");
    b.mc(18).pin_signal = "PQ";
    b.mc(18).equation = b.var("PQ", Role::Out);
    b.mc(18).reg_mark = "reg";
    List<int> inputs;
    inputs.add(q);
    inputs.add(qn);
    if (with_z) inputs.add(qz);
    const auto expected = with_z ? std::vector<std::string>{"B18fb", "B18fb", "B18p"}
                                 : std::vector<std::string>{"B18p", "B18p"};
    EXPECT_EQ(Names(BlockFeedbackSources(b.run, *b.fct, inputs)), expected);
  }
}

TEST(UimSourceLists, OutputsNodesAndPins) {
  Bench b;
  const int c = b.var("c", Role::Out), n = b.var("n", Role::Local), x = b.var("x"), g = b.var("g");
  b.mc(2).pin_signal = "c";  // a combinational output
  b.mc(2).equation = c;
  b.mc(2).reg_mark = "com";
  b.mc(3).node_name = "n";  // a buried node on a macrocell without an output
  b.mc(3).equation = 0;
  b.mc(3).pin_signal = "x";   // and an input on its pin
  b.mc(4).pin_signal = "c2";  // an output no block reads
  b.mc(4).equation = b.var("c2", Role::Out);
  b.mc(4).reg_mark = "com";
  b.dedicated(1).pin_signal = "g";
  b.run.place.block_inputs[0].add(c);
  b.run.place.block_inputs[0].add(n);
  b.run.place.block_inputs[2].add(x);
  b.run.place.block_inputs[2].add(g);
  b.run.place.block_inputs[2].add(n);
  b.run.place.block_inputs[6].add(g);
  const auto feedback = FeedbackSourcesAll(b.run, *b.fct);
  ASSERT_EQ(feedback.size(), 8u);
  EXPECT_EQ(Names(feedback[0]), (std::vector<std::string>{"A2p", "A3fb"}));
  EXPECT_EQ(Names(feedback[2]), (std::vector<std::string>{"A3fb"}));
  EXPECT_TRUE(feedback[1].empty());
  const auto pins = PinSourcesAll(b.run, *b.fct);
  ASSERT_EQ(pins.size(), 8u);
  EXPECT_TRUE(pins[0].empty());
  EXPECT_EQ(Names(pins[2]), (std::vector<std::string>{"A3p", "GCLK"}));
  EXPECT_EQ(Names(pins[6]), (std::vector<std::string>{"GCLK"}));
  EXPECT_EQ(Names(SourceUnion(feedback[2], pins[2])), (std::vector<std::string>{"A3fb", "A3p", "GCLK"}));
  SourceList upper;
  upper.add("A3P");
  EXPECT_EQ(Names(SourceUnion(upper, pins[2])), (std::vector<std::string>{"A3P", "GCLK"}));
}

TEST(UimSourceLists, InputsByBlockCount) {
  Bench b;
  auto& in = b.run.place.block_inputs;
  for (int id : {5, 6, 7}) in[0].add(id);
  for (int id : {7, 9, 5}) in[1].add(id);
  for (int id : {8, 5}) in[4].add(id);
  b.run.prep.global_oe_ids.add(6);
  EXPECT_EQ(BlocksUsingVar(b.run, 5), 3);
  const auto by_count = InputsByBlockCount(b.run);
  ASSERT_EQ(by_count.count(), 8);
  EXPECT_EQ(std::vector<int>(by_count.at(1).begin(), by_count.at(1).end()), (std::vector<int>{9, 8}));
  EXPECT_EQ(std::vector<int>(by_count.at(2).begin(), by_count.at(2).end()), (std::vector<int>{7}));
  EXPECT_EQ(std::vector<int>(by_count.at(3).begin(), by_count.at(3).end()), (std::vector<int>{5}));
  EXPECT_EQ(std::vector<int>(in[0].begin(), in[0].end()), (std::vector<int>{5, 7}));
  EXPECT_EQ(BlocksUsingVar(b.run, 6), 0);
}

// The matcher on candidate lists (line numbers of block 1): what each source is left with.
TEST(UimMatcher, Cases) {
  const struct {
    const char* what;
    std::vector<std::vector<int>> before, after;
  } cases[] = {
      {"single free candidates stay", {{3}, {7}, {1}}, {{3}, {7}, {1}}},
      {"two sources with the same single line both keep it", {{3}, {3}}, {{3}, {3}}},
      {"a certain line leaves the other lists", {{3}, {3, 4}}, {{3}, {4}}},
      // Line 7 only the second source can use: given before any trial, so the first keeps 5.
      {"unique line first", {{5, 1}, {1, 5, 7}}, {{5}, {7}}},
      // Line 1 for the first source would leave sources 2 and 3 on line 3 alone: the trial
      // gives it line 2.
      {"trial picks the cheaper line",
       {{1, 2}, {1, 3}, {3, 1}, {2, 4, 5}, {4, 5}},
       {{2}, {1}, {3}, {4}, {5}}},
      {"empty and too long lists stay undecided",
       {{}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
       {{}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}}},
      {"a list of the routing limit is decided", {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}}, {{0}, {1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b;
    auto lists = b.lists(c.before);
    UimMatchLists(b.run, lists);
    EXPECT_EQ(Lines(lists), c.after);
  }
}

TEST(UimMatcher, TrialCostAndPositions) {
  Bench b;
  const auto lists = b.lists({{1, 2}, {1, 3}, {3, 1}, {2, 4, 5}, {4, 5}});
  EXPECT_EQ(UimTrialCost(lists, 1, b.line(1, 1)), 1);
  EXPECT_EQ(UimTrialCost(lists, 1, b.line(1, 2)), 0);
  auto singles = b.lists({{9}, {4}, {9}});
  UimMatchLists(b.run, singles);
  EXPECT_EQ(b.line(1, 9)->position, 1);
  EXPECT_EQ(b.line(1, 4)->position, 2);
}

// Block 1's sources A1p .. A4p carry the signals s1 .. s4.
struct RouteBench : Bench {
  std::vector<int> ids;
  Routing routing;
  RouteBench(const std::vector<std::vector<int>>& lines) {
    SourceList sources;
    for (int k = 1; k <= static_cast<int>(lines.size()); ++k) {
      mc(k).pin_signal = "s" + std::to_string(k);
      ids.push_back(var(mc(k).pin_signal));
      sources.add("A" + std::to_string(k) + "p");
    }
    routing.sources.push_back(sources);
    routing.candidates.push_back(this->lists(lines));
  }
  std::vector<int> failures() const { return {routing.failures.at(0).begin(), routing.failures.at(0).end()}; }
};

TEST(BlockRoute, ContestedLineInBothPasses) {
  for (const bool retry : {false, true}) {
    SCOPED_TRACE(retry);
    RouteBench r({{3}, {3}, {5}});
    r.run.uim.failure_reporting = true;
    EXPECT_EQ(retry ? BlockRouteRetry(r.run, *r.fct, r.routing) : BlockRoute(r.run, *r.fct, r.routing), 1);
    EXPECT_TRUE(r.run.driver.routing_failed);
    EXPECT_EQ(r.line(1, 3)->signal, retry ? "s2" : "s1");
    EXPECT_EQ(r.line(1, 3)->source, retry ? "A2p" : "A1p");
    EXPECT_EQ(r.line(1, 5)->signal, "s3");
    EXPECT_EQ(r.failures(), std::vector<int>{retry ? r.ids[0] : r.ids[1]});
    EXPECT_EQ(r.report.str(), retry ? "" : "Fail to route variable s2 in Block 1\n");
    EXPECT_EQ(r.console.str(), "");
  }
}

TEST(BlockRoute, UndecidedSourcesAreReportedNotListed) {
  RouteBench r({{}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, {7}});
  UimMatchLists(r.run, r.routing.candidates[0]);
  EXPECT_EQ(BlockRoute(r.run, *r.fct, r.routing), 1);
  EXPECT_EQ(r.console.str(),
            "Routage Fail for Pin : A1p in Block 1\nRoutage Fail for Pin : A2p in Block 1\n"
            "Routage Fail for Pin : A3p in Block 1\n");
  EXPECT_TRUE(r.failures().empty());
  EXPECT_TRUE(r.run.driver.routing_failed);
  EXPECT_EQ(r.line(1, 7)->signal, "s4");
  EXPECT_EQ(r.report.str(), "");
}

// "E88fb" names no site (macrocell 88 lies in block F): its line stays free.
TEST(BlockRoute, SourceNamingNoSite) {
  RouteBench r({{2}, {6}});
  r.routing.sources[0].at(2) = "E88fb";
  EXPECT_EQ(BlockRoute(r.run, *r.fct, r.routing), 1);
  EXPECT_EQ(r.console.str(), "Routage Fail for Pin : E88fb in Block 1\n");
  EXPECT_EQ(r.line(1, 6)->signal, "--");
  EXPECT_TRUE(r.failures().empty());
}

TEST(BlockRoute, RoutesWithoutFailureAndChecksListLengths) {
  RouteBench r({{2}, {6}});
  EXPECT_EQ(BlockRoute(r.run, *r.fct, r.routing), 1);
  EXPECT_FALSE(r.run.driver.routing_failed);
  EXPECT_EQ(r.line(1, 2)->signal, "s1");
  EXPECT_EQ(r.line(1, 6)->source, "A2p");
  ASSERT_EQ(r.routing.failures.size(), 1u);
  EXPECT_TRUE(r.routing.failures[0].empty());

  r.routing.candidates[0].add(CandidateList());
  EXPECT_EQ(BlockRoute(r.run, *r.fct, r.routing), 0);
  EXPECT_EQ(r.console.str(), "Routing Failed ...\n");
  EXPECT_TRUE(r.routing.failures.empty());
}

std::vector<int> LineNumbers(const CandidateList& list) {
  std::vector<int> out;
  for (const UimEntry* e : list) out.push_back(e->line);
  return out;
}

bool SharesLine(const CandidateList& a, const CandidateList& b) {
  for (const UimEntry* x : a)
    for (const UimEntry* y : b)
      if (x->line == y->line) return true;
  return false;
}

std::vector<std::vector<std::string>> Groups(const List<SourceList>& groups) {
  std::vector<std::vector<std::string>> out;
  for (const auto& group : groups) out.push_back(Names(group));
  return out;
}

// Lines of the device's candidate table: a source's lines, the free ones among them, and
// the matcher of a block on them.
TEST(UimCandidates, FreeLinesAndMatch) {
  Bench b;
  const CandidateList all = UimLinesFor(b.run, "A1p", 1);
  ASSERT_GE(all.count(), 2);
  for (const UimEntry* e : all) EXPECT_EQ(e->block, 0);
  b.line(1, all.at(1)->line)->signal = "taken";
  std::vector<int> rest = LineNumbers(all);
  rest.erase(rest.begin());
  EXPECT_EQ(LineNumbers(UimFreeLinesFor(b.run, "A1p", 1)), rest);
  EXPECT_EQ(LineNumbers(UimLinesFor(b.run, "A1p", 3)), LineNumbers(all));
  EXPECT_EQ(UimLinesFor(b.run, "A1p", 3).at(1)->block, 2);
  EXPECT_TRUE(UimLinesFor(b.run, "E88fb", 1).empty());
  EXPECT_TRUE(UimLinesFor(b.run, "XXXX", 1).empty());

  SourceList sources;
  for (const char* name : {"A1p", "B20fb", "GCLK", "H128p", "C40p"}) sources.add(name);
  const auto matched = UimMatchAll(b.run, {sources, SourceList()});
  ASSERT_EQ(matched.size(), 2u);
  EXPECT_TRUE(matched[1].empty());
  std::vector<int> used;
  for (int k = 1; k <= sources.count(); ++k) {
    SCOPED_TRACE(sources.at(k));
    ASSERT_EQ(matched[0].at(k).count(), 1);
    const UimEntry* e = matched[0].at(k).at(1);
    EXPECT_EQ(e->signal, "--");
    EXPECT_EQ(e->position, k);
    const auto lines = LineNumbers(UimFreeLinesFor(b.run, sources.at(k), 1));
    EXPECT_NE(std::find(lines.begin(), lines.end(), e->line), lines.end());
    EXPECT_EQ(std::find(used.begin(), used.end(), e->line), used.end());
    used.push_back(e->line);
  }
}

// Line-sharing groups on the device's table: "A1p", a source Z none of whose lines A1p can
// use, and a source W sharing lines with both. Repeats of one source share its lines.
TEST(UimConflicts, GroupsAndOverflow) {
  Bench b;
  const int s1 = b.var("s1");
  b.mc(1).pin_signal = "s1";
  const CandidateList x = UimLinesFor(b.run, "A1p", 1);
  ASSERT_GE(x.count(), 2);
  std::string z, w;
  for (int k = 17; k <= 128 && (z.empty() || w.empty()); ++k) {
    const std::string name = UimSourceName(b.mc(k), "p");
    const CandidateList lines = UimLinesFor(b.run, name, 1);
    if (lines.empty()) continue;
    if (z.empty() && !SharesLine(lines, x)) z = name;
  }
  ASSERT_FALSE(z.empty());
  const CandidateList zl = UimLinesFor(b.run, z, 1);
  for (int k = 17; k <= 128 && w.empty(); ++k) {
    const std::string name = UimSourceName(b.mc(k), "fb");
    const CandidateList lines = UimLinesFor(b.run, name, 1);
    if (SharesLine(lines, x) && SharesLine(lines, zl)) w = name;
  }
  ASSERT_FALSE(w.empty());

  const auto list = [](std::initializer_list<std::string> names) {
    SourceList out;
    for (const auto& n : names) out.add(n);
    return out;
  };
  List<int> ids;
  ids.add(99);
  // Z joins once W has joined: the scan repeats until nobody joins.
  EXPECT_EQ(Groups(UimConflictGroups(b.run, *b.fct, list({"A1p", z, w}), 1, ids)),
            (std::vector<std::vector<std::string>>{{"A1p", w, z}}));
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(Groups(UimConflictGroups(b.run, *b.fct, list({z, "A1p", "A1p"}), 1, ids)),
            (std::vector<std::vector<std::string>>{{z}, {"A1p", "A1p"}}));
  EXPECT_TRUE(ids.empty());

  // One more copy of A1p than it has lines: that group is over-subscribed by one.
  SourceList crowd;
  for (int k = 0; k <= x.count(); ++k) crowd.add("A1p");
  SourceList sources = list({z});
  for (const auto& n : crowd) sources.add(n);
  const auto groups = UimConflictGroups(b.run, *b.fct, sources, 1, ids);
  EXPECT_EQ(Groups(groups).size(), 2u);
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()),
            std::vector<int>(static_cast<std::size_t>(x.count() + 1), s1));
  EXPECT_EQ(UimOverflow(b.run, {groups}), 1);
  // The overflow regroups each block's sources from the line table, however they were
  // grouped, and adds the blocks up.
  List<SourceList> merged;
  merged.add(sources);
  crowd.add("A1p");
  List<SourceList> more;
  more.add(crowd);
  EXPECT_EQ(UimOverflow(b.run, {merged, List<SourceList>(), more}), 3);
}

}  // namespace uim_route_test
