// The device's cells and the pre-assignment of signals with numbers: refusals with their
// report lines, signals of one macrocell placed together, and every placed signal sitting
// at a resource of its own cell, as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/cell.hpp"
#include "fitters/small/device.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace device_test {

using testing::Logged;
using testing::Signals;

// Each placed signal sits in a cell that owns its number and holds it at that resource;
// a pin number is the cell's macrocell pin (or its dedicated pin).
void ExpectPlacedInTheirCells(const Device& device, const Design& design) {
  for (const Cluster* s : device.fixed_signals) {
    if (s->number == 0) continue;
    const Cell* cell = device.FindCell(s->number, false);
    ASSERT_NE(cell, nullptr) << s->name;
    const PinNode at = design.geometry->Decode(s->number);
    if (s->number == cell->pin) {
      EXPECT_EQ(cell->pin_cluster, s) << s->name;
      if (cell->mc != 0) {
        EXPECT_EQ(design.geometry->mc_pin[static_cast<std::size_t>(cell->mc)], s->number);
      }
      EXPECT_EQ(at.macrocell, cell->mc);
    } else if (s->number == cell->feedback_node) {
      EXPECT_EQ(cell->feedback_cluster, s) << s->name;
      EXPECT_EQ(s->number, FeedbackNodeOf(cell->mc));
    } else {
      EXPECT_EQ(cell->expander_cluster, s) << s->name;
      EXPECT_EQ(s->number, ExpanderNodeOf(cell->mc));
    }
  }
}

TEST(DeviceTest, CellsInScanOrder) {
  for (int package : {0, 1}) {
    SCOPED_TRACE(package);
    Design design;
    design.geometry = &GeometryOf(package);
    Device device(design);
    ASSERT_EQ(device.cells.size(), 36u);
    for (int mc = 1; mc <= kMacrocellCount; ++mc) {
      const Cell& c = device.Macrocell(mc);
      EXPECT_EQ(c.mc, mc);
      EXPECT_EQ(c.pin, design.geometry->mc_pin[static_cast<std::size_t>(mc)]);
      EXPECT_EQ(device.FindCell(c.pin, true), &c);
      EXPECT_EQ(device.FindCell(ExpanderNodeOf(mc), true), &c);
      EXPECT_EQ(device.FindCell(FeedbackNodeOf(mc), true), &c);
    }
    const auto dedicated = design.geometry->Dedicated();
    for (std::size_t i = 0; i < 4; ++i) {
      const Cell& c = *device.cells[32 + i];
      EXPECT_EQ(c.pin_kind, pin_kind::kDedicated);
      EXPECT_EQ(c.pin, dedicated[i]);
      EXPECT_EQ(c.mc, 0);
    }
    EXPECT_EQ(device.FindCell(0, false), nullptr);
    EXPECT_EQ(device.FindCell(109, false), nullptr);
  }
}

// y a one-term output, r a D register of one term, n a two-term node.
struct Fixture {
  Fixture() { r.reg_type = reg::kD; }
  Signals s{3};
  Cluster& y = s.add("y", 0, 0, {"1-0"});
  Cluster& r = s.add("r", 1, 0, {"1-0"});
  Cluster& n = s.add("n", 1, 0, {"11-", "--0"});
  Cluster& get(const std::string& name) { return *s.design.FindByName(name); }
};

TEST(DeviceTest, PreassignPins) {
  struct Assigned {
    const char* signal;
    int number;
  };
  struct Case {
    const char* what;
    std::vector<Assigned> numbers;
    int result;
    std::vector<const char*> stuck;
    std::vector<const char*> floating;
    std::vector<const char*> lines;  // in this order in the report
  } cases[] = {
      {"nothing preassigned", {}, 0, {}, {"a", "b", "c", "y", "r", "n"}, {}},
      {"an output at a dedicated input pin",
       {{"y", 43}},
       1,
       {"y"},
       {"a", "b", "c", "r", "n"},
       {"y cannot be assigned at dedicated-input pin\n", "*** ERROR, y references a pin 43 that is not usable ***\n",
        "*** ERROR, there are 1 pre-assignment problems ***\n"}},
      {"a number above the nodes",
       {{"n", 200}},
       1,
       {"n"},
       {"a", "b", "c", "y", "r"},
       {"*** ERROR, n references an unavailable node 200 ***\n"}},
      {"an input at a dedicated pin, an output at a macrocell pin",
       {{"a", 43}, {"y", 5}},
       0,
       {},
       {"b", "c", "r", "n"},
       {"a is placed at pin 43\n", "y is placed at pin 5 (MC 2) \n"}},
      {"a pin and the feedback node of one macrocell: the register first",
       {{"y", 4}, {"r", 77}},
       0,
       {},
       {"a", "b", "c", "n"},
       {"r is placed at node 77 (MC 1) \n", "y is placed at pin 4 (MC 1) \n"}},
      {"two signals at one pin",
       {{"a", 6}, {"y", 6}},
       1,
       {"y"},
       {"b", "c", "r", "n"},
       {"a is placed at pin 6 (MC 3) \n", "*** ERROR, y references an unavailable pin 6 ***\n"}},
      {"a buried node at its feedback node", {{"n", 100}}, 0, {}, {"a", "b", "c", "y", "r"},
       {"n is placed at node 100 (MC 24) \n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    for (const Assigned& a : c.numbers) f.get(a.signal).number = a.number;
    Device device(f.s.design);
    Logged l;
    int node_mode = 0;
    bool repeat = false;
    EXPECT_EQ(device.PreassignPins(f.s.design, node_mode, repeat, l.log), c.result);
    auto names = [](const std::vector<Cluster*>& list) {
      std::vector<std::string> out;
      for (const Cluster* s : list) out.push_back(s->name);
      return out;
    };
    EXPECT_EQ(names(device.stuck_signals), std::vector<std::string>(c.stuck.begin(), c.stuck.end()));
    EXPECT_EQ(names(device.floating_signals), std::vector<std::string>(c.floating.begin(), c.floating.end()));
    const std::string report = l.report.str();
    std::size_t at = 0;
    for (const char* line : c.lines) {
      const std::size_t found = report.find(line, at);
      ASSERT_NE(found, std::string::npos) << line << "\n" << report;
      at = found + 1;
    }
    ExpectPlacedInTheirCells(device, f.s.design);
  }
}

// Inputs without a number: a dedicated input pin only when dedicated_input is on, else a
// macrocell pin, preferring one whose feedback node is taken (a dedicated pin has none).
TEST(DeviceTest, FloatingInputs) {
  struct Case {
    const char* what;
    int dedicated_input;
    bool node_at_mc14;
    int pin_mc;  // the macrocell whose pin a lands on; 0: a dedicated pin
    int pin;
  } cases[] = {
      {"dedicated inputs on: the first, a dedicated pin has no feedback node", 1, false, 0, 43},
      {"dedicated inputs off", 0, false, 32, 0},
      {"off, a macrocell with its feedback node taken", 0, true, 14, 0},
      {"on, a macrocell with its feedback node taken", 1, true, 14, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(1);
    if (c.node_at_mc14) s.add("n", 1, FeedbackNodeOf(14), {"1", "0"});
    s.design.SortClusters();
    FitterSettings settings;
    settings.dedicated_input.value = c.dedicated_input;
    Device device(s.design);
    Logged l;
    int node_mode = 0;
    bool repeat = false;
    ASSERT_EQ(device.PreassignPins(s.design, node_mode, repeat, l.log), 0);
    ASSERT_EQ(device.PlaceFloating(s.design, settings, l.log), 0) << l.report.str();
    const Cluster& a = *s.design.FindByName("a");
    EXPECT_EQ(a.number, c.pin_mc != 0 ? s.pin(c.pin_mc) : c.pin);
    EXPECT_TRUE(device.floating_signals.empty());
    ExpectPlacedInTheirCells(device, s.design);
  }
}

// A buried node without a free feedback node takes a free pin; with no pin either it is
// jammed and the placement fails.
TEST(DeviceTest, FeedbackPromotedToPin) {
  struct Case {
    const char* what;
    bool pins_taken;
    int result;
    const char* line;
  } cases[] = {
      {"a pin left", false, 0, "Feedback node n is promoted to a pin\n"},
      {"nothing left", true, 1, "*** ERROR, n could not be placed ***\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(2);
    Cluster& n = s.add("n", 1, 0, {"11", "00"});
    Device device(s.design);
    for (int mc = 1; mc <= kMacrocellCount; ++mc) {
      device.Macrocell(mc).fb_use = use::kUnavailable;
      if (c.pins_taken || mc != 9) device.Macrocell(mc).pin_use = use::kUnavailable;
    }
    for (std::size_t i = 32; i < 36; ++i) device.cells[i]->pin_use = use::kUnavailable;
    device.Macrocell(9).pin_use = c.pins_taken ? use::kUnavailable : use::kFree;
    s.design.FindByName("a")->number = 200;  // keeps the inputs out of the way
    s.design.FindByName("b")->number = 201;
    FitterSettings settings;
    Logged l;
    int node_mode = 0;
    bool repeat = false;
    device.PreassignPins(s.design, node_mode, repeat, l.log);
    EXPECT_EQ(device.PlaceFloating(s.design, settings, l.log), c.result);
    EXPECT_NE(l.report.str().find(c.line), std::string::npos) << l.report.str();
    if (c.result == 0) {
      EXPECT_TRUE(n.IsPinSignal());
      EXPECT_EQ(n.number, s.pin(9));
    } else {
      EXPECT_TRUE(n.IsNode());
      EXPECT_EQ(n.number, 0);
      ASSERT_EQ(device.jammed_signals.size(), 1u);
      EXPECT_NE(l.report.str().find("*** ERROR, Failed to place floating signals due to limited resource ***"),
                std::string::npos);
    }
    ExpectPlacedInTheirCells(device, s.design);
  }
}

// A twelve-term output spread down from its target: the chain stays inside the target's
// block of eight and serves every term, or the placement fails.
TEST(DeviceTest, CascadeChain) {
  struct Case {
    const char* what;
    int target;
    int result;
    std::vector<int> chain;  // macrocells from the target down
  } cases[] = {
      {"the top of a block of eight", 8, 0, {8, 7, 6}},
      {"three cells above the block's start", 11, 0, {11, 10, 9}},
      {"too near the LAB's start", 2, 1, {}},
      {"too near the start of the block of eight, with room in the LAB below", 10, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(4);
    Cluster& w = s.add("w", 0, 0, 12);
    w.cascade_mc = c.target;
    s.design.cascade.push_back(&w);
    Device device(s.design);
    Logged l;
    ASSERT_EQ(device.PlaceCascade(w, s.design, l.log), c.result) << l.report.str();
    if (c.result != 0) {
      EXPECT_NE(l.report.str().find("w cascade placement fail\n"), std::string::npos) << l.report.str();
      continue;
    }
    EXPECT_EQ(w.number, s.pin(c.target));
    std::size_t served = 0;
    for (const auto& partial : s.design.split) served += partial->main->on.size();
    EXPECT_EQ(served, 12u);
    std::vector<int> used;
    for (int mc = 1; mc <= kMacrocellCount; ++mc) {
      const Cell& cell = device.Macrocell(mc);
      if (cell.free_pts < Cell::kTerms || cell.pin_cluster != nullptr || cell.cascade_cluster != nullptr)
        used.insert(used.begin(), mc);
    }
    EXPECT_EQ(used, c.chain);
    for (int mc : used) EXPECT_EQ(BlockOfEight(mc), BlockOfEight(c.target));
  }
}

// The target of a chain holds the signal's controls and X1 beside its share of the sum:
// a surplus of free terms below never takes that share's last term, and a target with no
// room for one term beside them fails the placement (the chain's sum would have nowhere to
// go).
TEST(DeviceTest, CascadeTargetKeepsAShareOfTheSum) {
  struct Case {
    const char* what;
    int taken_at_target;  // terms already promised at the target
    int result;
    std::size_t share;  // X2 terms at the target
  } cases[] = {
      {"X1 and three controls: one term of X2 stays at the target", 0, 0, 1},
      {"a target already short of one term", 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(4);
    Cluster& w = s.add("w", 0, 0, 1);
    w.reg_type = reg::kD;
    std::vector<std::string> x2;
    for (int t = 0; t < 8; ++t) x2.push_back(s.cube(t + 4));
    Signals::set_xor_halves(w, {"11--"}, x2);
    for (auto [slot, cube] : {std::pair{&w.clock, "1-1-"}, std::pair{&w.reset, "-11-"},
                              std::pair{&w.output_enable, "--11"}}) {
      *slot = std::make_unique<Equation>(&w);
      (*slot)->AddOn(Cover(cube));
    }
    ASSERT_EQ(w.ControlPtNeed(s.design), 3);
    w.cascade_mc = 8;
    s.design.cascade.push_back(&w);
    Device device(s.design);
    device.Macrocell(8).free_pts -= c.taken_at_target;
    Logged l;
    ASSERT_EQ(device.PlaceCascade(w, s.design, l.log), c.result) << l.report.str();
    if (c.result != 0) {
      EXPECT_NE(l.report.str().find("w cascade placement fail\n"), std::string::npos) << l.report.str();
      EXPECT_EQ(device.Macrocell(8).pin_cluster, nullptr);
      continue;
    }
    const Cluster* at_target = device.Macrocell(8).pin_cluster;
    ASSERT_NE(at_target, nullptr);
    ASSERT_TRUE(at_target->HasBothHalves());
    EXPECT_EQ(at_target->x2->on.size(), c.share);
    std::size_t served = at_target->x2->on.size();
    for (const auto& partial : s.design.split)
      if (partial.get() != at_target) served += partial->main->on.size();
    EXPECT_EQ(served, x2.size());
  }
}

// The order of the floating signals: an expander after the signals that share it, then
// the largest product-term need, a register winning a tie.
TEST(DeviceTest, NextFloating) {
  struct Case {
    const char* what;
    std::vector<const char*> floating;
    const char* next;
  } cases[] = {
      {"the largest need", {"y2", "y5", "y3"}, "y5"},
      {"equal needs: the register", {"c3", "d3"}, "d3"},
      {"an expander waits for the signal sharing it", {"y5", "e", "x"}, "x"},
      {"then the expander", {"y5", "e"}, "e"},
      {"nothing floating", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(2);
    s.add("y2", 0, 0, 2);
    s.add("y5", 0, 0, 5);
    s.add("y3", 0, 0, 3);
    s.add("c3", 0, 0, 3);
    s.add("d3", 0, 0, 3).reg_type = reg::kD;
    Cluster& e = s.add("e", 1, 0, {"11"});
    Cluster& x = s.add("x", 0, 0, {"1-", "-1"});
    Logged l;
    ASSERT_EQ(s.design.AddColumn(e, 1, l.log), 0);
    e.sharers = {&x};
    ASSERT_TRUE(e.IsFoldback());
    Device device(s.design);
    for (const char* name : c.floating) device.floating_signals.push_back(s.design.FindByName(name));
    const Cluster* next = device.NextFloating(s.design, l.log);
    EXPECT_EQ(next != nullptr ? next->name : std::string("(none)"), c.next != nullptr ? c.next : "(none)");
  }
}

// The LAB of a signal that reads a foldback expander follows the expander when it is
// placed, else the expander's placed sharer;
// a signal whose expanders are still to come takes the block with more of them free.
TEST(DeviceTest, ChooseLab) {
  struct Case {
    const char* what;
    bool reads_expander;
    int sharer_mc;        // 0: the sharer is not placed
    int expanders_taken;  // macrocells from MC1 up whose expander node is taken
    int lab;
    int expander_mc = 0;  // the expander read is placed at this macrocell's expander node
  } cases[] = {
      {"the sharer in LAB A", true, 3, 0, 1},
      {"the sharer in LAB B", true, 20, 0, 2},
      {"no expander read, none to come", false, 0, 0, 0},
      {"an expander to come, both blocks free", false, 0, -1, 2},
      {"an expander to come, LAB A fuller", false, 0, 4, 2},
      {"no expander left", false, 0, 32, -1},
      {"the expander placed in LAB B", true, 0, 0, 2, 20},
      {"the expander placed in LAB A, its sharer in LAB B", true, 20, 0, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(2);
    Cluster& e = s.add("e", 1, 0, {"11"});
    Cluster& x = s.add("x", 0, 0, {"1-", "-1"});
    Logged l;
    ASSERT_EQ(s.design.AddColumn(e, 1, l.log), 0);
    e.sharers = {&x};
    x.number = c.sharer_mc != 0 ? s.pin(c.sharer_mc) : 0;
    e.number = c.expander_mc != 0 ? ExpanderNodeOf(c.expander_mc) : 0;
    Cluster& u = s.add("u", 0, 0, {c.reads_expander ? "1-1" : "1--"});
    if (c.expanders_taken != 0) e.partner = "u";
    Device device(s.design);
    for (int mc = 1; mc <= c.expanders_taken; ++mc) device.Macrocell(mc).expander_cluster = &x;
    EXPECT_EQ(device.ChooseLab(u, s.design, l.log), c.lab);
    if (c.lab == -1) {
      EXPECT_NE(l.report.str().find("No foldback expander left for u\n"), std::string::npos) << l.report.str();
    }
  }
}

// Before placement a foldback expander's sharers become the logic signals that read it;
// the expander then goes to the block of the first of them that is placed, whatever block
// its partner (the signal it was split from) sits in.
TEST(DeviceTest, ExpanderFollowsItsPlacedReader) {
  for (const int reader_mc : {3, 20}) {
    SCOPED_TRACE(reader_mc);
    Signals s(2);
    Cluster& e = s.add("e", 1, 0, {"11"});
    Cluster& x = s.add("x", 0, 0, {"1-", "-1"});
    Cluster& owner = s.add("owner", 0, 0, {"1-", "-1"});
    Logged l;
    ASSERT_EQ(s.design.AddColumn(e, 1, l.log), 0);
    x.main->AddOn(Cover("--1"));  // x reads e; owner does not
    e.partner = "owner";
    s.design.RecordSharers();
    EXPECT_EQ(e.sharers, std::vector<Cluster*>{&x});
    Device device(s.design);
    const int owner_mc = reader_mc == 3 ? 20 : 3;
    ASSERT_EQ(device.AssignAndRecord(owner, device.Macrocell(owner_mc), s.design, s.pin(owner_mc), l.log), 0);
    ASSERT_EQ(device.AssignAndRecord(x, device.Macrocell(reader_mc), s.design, s.pin(reader_mc), l.log), 0);
    device.floating_signals = {&e};
    ASSERT_EQ(device.PlaceFloating(s.design, FitterSettings{}, l.log), 0) << l.report.str();
    ASSERT_NE(e.number, 0);
    EXPECT_EQ(LabOfMacrocell(s.design.geometry->Decode(e.number).macrocell), LabOfMacrocell(reader_mc))
        << l.report.str();
  }
}

// The resource table after a small placement: an input at a dedicated pin, an output with
// a register at its macrocell's feedback node.
TEST(DeviceTest, ResourceUsage) {
  Fixture f;
  f.get("a").number = 43;
  f.y.number = 4;
  f.r.number = 77;
  Device device(f.s.design);
  Logged l;
  int node_mode = 0;
  bool repeat = false;
  ASSERT_EQ(device.PreassignPins(f.s.design, node_mode, repeat, l.log), 0) << l.report.str();
  l.report.str("");
  device.ResourceUsage(f.s.design, l.log);
  const std::string report = l.report.str();
  for (const char* line : {
           "\f\n\n** Resource Usage **\n\n",
           "   pin_num pin_name output_type feedback    foldback   cascade_out output_slew\n",
           "MC1   4     y          com       r           --          --            slow\n",
           "MC2   5     --         --        --          --          --            slow\n",
           "MC0   43    a          --        --          --          --            slow\n",
           "A: LC1  - LC16       1/16(  6%)    1/16(  6%)    0/16(  0%)    0\n",
           "B: LC17 - LC32       0/16(  0%)    0/16(  0%)    0/16(  0%)    0\n",
           "Total dedicated input pins used:         1/ 4 (25%)\n",
           "Total I/O pins used                      1/32 (3%)\n",
           "Total logic cells used                   1/32 (3%)\n",
           "Total Flip-Flop used                     1/32 (3%)\n",
           "Total foldback logic used                0/32 (0%)\n",
           "Total cascade used                       0\n",
           "Total input pins                         1\n",
           "Total output pins                        1\n",
       })
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
}

// The no-fit summary lists the signals left over; more than 80 product terms in all
// means the design cannot fit.
TEST(DeviceTest, NoFitSummary) {
  struct Case {
    int stuck_terms, jammed_terms;
    bool too_many;
  } cases[] = {{40, 40, false}, {40, 41, true}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stuck_terms + c.jammed_terms);
    Signals s(8);
    Device device(s.design);
    if (c.stuck_terms != 0) device.stuck_signals.push_back(&s.add("p", 0, 0, c.stuck_terms));
    if (c.jammed_terms != 0) device.jammed_signals.push_back(&s.add("q", 0, 0, c.jammed_terms));
    Logged l;
    EXPECT_EQ(device.NoFitSummary(s.design, l.log), c.too_many);
    std::string expected =
        "\nNo-Fit Summary:\n--------------------------------------\nThe following signals could not be fitted\n";
    if (c.stuck_terms != 0) expected += "p : requires " + std::to_string(c.stuck_terms) + " product terms\n";
    if (c.jammed_terms != 0) expected += "q : requires " + std::to_string(c.jammed_terms) + " product terms\n";
    EXPECT_EQ(l.report.str(), expected);
  }
}

// The census (debug only): the list sizes and each cell that holds a signal.
TEST(DeviceTest, Census) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    Fixture f;
    f.y.number = 4;
    f.r.number = 77;
    Device device(f.s.design);
    Logged l;
    int node_mode = 0;
    bool repeat = false;
    ASSERT_EQ(device.PreassignPins(f.s.design, node_mode, repeat, l.log), 0);
    l.report.str("");
    l.log.set_debug(debug);
    device.Census(f.s.design, l.log);
    const std::string report = l.report.str();
    if (!debug) {
      EXPECT_EQ(report, "");
      continue;
    }
    for (const char* line : {"There are 2 FixedSignals\n", "There are 4 FloatingSignals\n",
                             "There are 0 JammedSignals\n", "There are 0 StuckSignals\n",
                             "\n****** Cell 1 (Pin 4): type 2 *****\nPin: y\n\t1 onset, 0 offset\n"
                             "FB: r (node 77)\n\t1 onset, 0 offset\n"})
      EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_EQ(report.find("Cell 2 "), std::string::npos);
  }
}

// In the TQFP44 package every pin number of the pre-assignment messages is a TQFP number;
// node numbers stay.
TEST(DeviceTest, PreassignTqfp) {
  struct Case {
    const char* signal;
    int number;
    int result;
    const char* line;
  } cases[] = {
      {"y", TqfpPin(4), 0, "y is placed at pin 42 (MC 1) \n"},
      {"a", TqfpPin(43), 0, "a is placed at pin 37\n"},
      {"y", TqfpPin(43), 1, "*** ERROR, y references a pin 37 that is not usable ***\n"},
      {"n", FeedbackNodeOf(1), 0, "n is placed at node 77 (MC 1) \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Fixture f;
    f.s.design.geometry = &GeometryOf(1);
    f.get(c.signal).number = c.number;
    Device device(f.s.design);
    Logged l;
    int node_mode = 0;
    bool repeat = false;
    EXPECT_EQ(device.PreassignPins(f.s.design, node_mode, repeat, l.log), c.result);
    EXPECT_NE(l.report.str().find(c.line), std::string::npos) << l.report.str();
    ExpectPlacedInTheirCells(device, f.s.design);
  }
}

// Programming a small placement: an output of two pins' literals on the OR sum of MC1,
// every other macrocell empty (rows all '0', the empty configuration).
TEST(DeviceTest, ProgramCells) {
  Signals s(2);
  s.design.FindByName("a")->number = 12;
  s.design.FindByName("b")->number = 13;
  Cluster& y = s.add("y", 0, 4, {"10", "01"});
  Device device(s.design);
  Logged l;
  int node_mode = 0;
  bool repeat = false;
  ASSERT_EQ(device.PreassignPins(s.design, node_mode, repeat, l.log), 0) << l.report.str();
  ASSERT_EQ(device.Macrocell(1).pin_cluster, &y);
  ASSERT_EQ(device.ProgramCells(s.design, l.log), 0) << l.report.str();
  ASSERT_EQ(device.pt_rows.size(), 32u);
  ASSERT_EQ(device.configs.size(), 32u);
  // The two terms: a & !b and !a & b (pin 12: columns 77 and 76; pin 13: 78 and 79).
  std::vector<std::string> written;
  for (const std::string& row : device.pt_rows[0]) {
    if (row == std::string(152, '0')) continue;
    std::string zeros;
    for (std::size_t i = 0; i < row.size(); ++i)
      if (row[i] == '0') zeros += std::to_string(i) + " ";
    written.push_back(zeros);
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"76 78 ", "77 79 "}));
  for (int mc = 2; mc <= 32; ++mc) {
    SCOPED_TRACE(mc);
    for (const std::string& row : device.pt_rows[static_cast<std::size_t>(mc - 1)]) EXPECT_EQ(row, std::string(152, '0'));
    EXPECT_EQ(device.configs[static_cast<std::size_t>(mc - 1)], "0011111011111011");
  }
}

}  // namespace device_test
}  // namespace drom::small
