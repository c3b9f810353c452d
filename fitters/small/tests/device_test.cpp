// The device's cells and the pre-assignment of signals with numbers: refusals with their
// report lines, signals of one macrocell placed together, and every placed signal sitting
// at a resource of its own cell, as tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/cell.hpp"
#include "fitters/small/device.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace {

using testing::Signals;

struct Logged {
  Logged() { log.set_report(&report); }
  std::ostringstream out, err, report;
  Log log{out, err};
};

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

}  // namespace
}  // namespace drom::small
