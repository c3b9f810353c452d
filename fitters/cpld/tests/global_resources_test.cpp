// Pin pre-assignment checks and the global resources on small designs of the QZV7180 build
// in its PLCC68 package (pins 1 to 68, 60 of the 128 macrocells without a pin; global clocks
// 67, 2 and 65, global clear 1, JTAG 12, 19, 50, 57, power-down 10 and 36).
#include "fitters/cpld/globals/global_resources.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/globals/fast_inlatch.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"

namespace global_resources_test {

using namespace drom::cpld;
using namespace drom::fitkit;

// A run on one ".tt2" design, its site table built for the package.
struct Design {
  std::ostringstream console;
  DeviceModel model;
  CpldRun run;
  FctPtr fct;

  explicit Design(const std::string& tt2_text, const DeviceModel& device = Qzv7180Device())
      : model(device), run(model, console) {
    EXPECT_EQ(Tt2Read(run.kit, tt2_text, fct), 1) << console.str();
    run.RunSettings().device_name = "PLCC68";
    // Controls that come from pins name the pin itself, as preparation leaves them.
    ControlPinLists lists;
    EXPECT_TRUE(ControlConflicts(run, *fct, lists));
    ControlPins(run, *fct, lists);
    run.prep.required_global = List<std::string>();
    McTableCreate(run, "PLCC68");
    if (Sites(run).empty()) {  // TEMPORARY until the site table lands
      for (int k = 1; k <= 128; ++k) {
        McSite site;
        site.block = (k - 1) / 16 + 1;
        site.macrocell = k;
        site.pin = DevMcPin(run.device, "PLCC68", k - 1);
        Sites(run).push_back(site);
      }
      for (int pin : {2, 1, 68, 67}) {
        McSite site;
        site.pin = pin;
        Sites(run).push_back(site);
      }
    }
  }
  int id(const std::string& name) const { return FctVarIdByName(*fct, name.c_str()); }
  std::string report() const { return run.host.ReportText(); }
  void pins(const std::vector<UserPin>& pins) {
    run.kit.UserPinList = List<UserPin>();
    for (const UserPin& pin : pins) run.kit.UserPinList.add(pin);
  }
  std::vector<std::string> pin_list() const {
    std::vector<std::string> out;
    for (const UserPin& pin : run.kit.UserPinList) out.push_back(pin.name + ":" + std::to_string(pin.pin));
    return out;
  }
  // The signal on the site of a package pin.
  std::string on_pin(int pin) {
    for (const McSite& site : Sites(run))
      if (site.pin == pin) return site.pin_signal;
    return "<no site>";
  }
};

std::vector<std::string> Names(const List<std::string>& list) { return {list.begin(), list.end()}; }

// Four registers on the data input d, clocked by the inputs c1 to c4 in gate order (the
// reader lists the registers S, R, Q, P: S is clocked by c1, P by c4).
const char* const kFourClocks =
    "#$ PINS 9 c1 c2 c3 c4 d P Q R S\n"
    ".i 5\n.o 8\n.ilb c1 c2 c3 c4 d\n.ob P.D P.C Q.D Q.C R.D R.C S.D S.C\n.p 5\n"
    "----1 10101010\n1---- 00000001\n-1--- 00000100\n--1-- 00010000\n---1- 01000000\n.e\n";

// ---------------------------------------------------------------------------------------
// Pre-assignment checks

struct CheckCase {
  const char* what;
  std::vector<UserPin> pins;
  bool pd1, pd2;
  bool ok;
  const char* report;             // the report line (empty when none)
  std::vector<std::string> left;  // the list after the check
};

TEST(PinPreassignCheck, MessagesAndRemovals) {
  const std::vector<CheckCase> cases = {
      {"pin used twice: the second entry's number",
       {{"d", 5}, {"c1", 5}},
       false,
       false,
       false,
       "## ERROR : Pin used more than once : 5\n",
       {"d:5", "c1:5"}},
      {"a pin the package lacks",
       {{"d", 69}},
       false,
       false,
       false,
       "## ERROR : Bad user pin assignement : 69\n",
       {"d:69"}},
      {"node of macrocell 129",
       {{"P", 729}},
       false,
       false,
       false,
       "## ERROR : Bad user pin assignement : 729\n",
       {"P:729"}},
      {"node 600 names no macrocell",
       {{"P", 600}},
       false,
       false,
       false,
       "## ERROR : Bad user pin assignement : 600\n",
       {"P:600"}},
      {"JTAG pin",
       {{"d", 19}},
       false,
       false,
       false,
       "## ERROR : Pin assigned to jtag's pin : 19\n",
       {"d:19"}},
      {"power-down pin 1",
       {{"d", 10}},
       true,
       false,
       false,
       "## ERROR : Pin assigned to power down pin 1: 10\n",
       {"d:10"}},
      {"power-down pin 2",
       {{"d", 36}},
       false,
       true,
       false,
       "## ERROR : Pin assigned to power down pin 2: 36\n",
       {"d:36"}},
      {"power-down pins free while off", {{"d", 10}, {"c1", 36}}, false, false, true, "", {"d:10", "c1:36"}},
      {"unknown name silently removed",
       {{"ghost", 5}, {"d", 7}, {"P", 601}},
       false,
       false,
       true,
       "",
       {"d:7", "P:601"}},
      {"foldback nodes checked, then dropped", {{"P", 301}, {"d", 8}}, false, false, true, "", {"d:8"}},
      {"a bad foldback node is reported",
       {{"P", 300}},
       false,
       false,
       false,
       "## ERROR : Bad user pin assignement : 300\n",
       {"P:300"}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    Design design(kFourClocks);
    design.run.RunSettings().pd1 = c.pd1;
    design.run.RunSettings().pd2 = c.pd2;
    design.pins(c.pins);
    EXPECT_EQ(PinPreassignCheck(design.run, *design.fct), c.ok);
    EXPECT_EQ(design.report(), c.report);
    EXPECT_EQ(design.pin_list(), c.left);
  }
}

// Macrocells without a pin carry pin 0: a pre-assignment numbered 0 (a ".tt2" entry "x:00")
// must not find one of them.
TEST(PinPreassignCheck, NumberZeroIsNeverValid) {
  Design design(kFourClocks);
  int number = 0;
  EXPECT_FALSE(PinNumberValid(design.run, number));
  design.pins({{"d", 0}});
  EXPECT_FALSE(PinPreassignCheck(design.run, *design.fct));
  EXPECT_EQ(design.report(), "## ERROR : Bad user pin assignement : 0\n");
}

// The QZV7120 numbers its nodes from 45: 45 to 76 are the foldback nodes, 77 to 108 the
// buried nodes of macrocells 1 to 32 (a test model: the QZV7180 data under the QZV7120's
// number).
TEST(PinNumberValid, Qzv7120Renumbering) {
  DeviceModel qzv7120 = Qzv7180Device();
  qzv7120.number = "7120";
  Design design(kFourClocks, qzv7120);
  struct Case {
    int given, read;
    bool valid;
  };
  // 44 and 109 stay as they are: a package pin and a number that names nothing.
  const std::vector<Case> cases = {{80, 604, true},  {50, 306, true}, {45, 301, true},
                                   {108, 632, true}, {44, 44, true},  {109, 109, false}};
  for (const Case& c : cases) {
    int number = c.given;
    EXPECT_EQ(PinNumberValid(design.run, number), c.valid) << c.given;
    EXPECT_EQ(number, c.read) << c.given;
  }
  design.pins({{"P", 80}, {"Q", 50}});
  EXPECT_TRUE(PinPreassignCheck(design.run, *design.fct)) << design.report();
  EXPECT_EQ(design.pin_list(), (std::vector<std::string>{"P:604"}));
}

TEST(NodeAssignDrop, KeepsOnlySignalsWithPins) {
  // Q is a register without a pin of its own (a node); P has its pin.
  Design design(
      "#$ PINS 3 d c P\n#$ NODES 1 Q\n.i 2\n.o 4\n.ilb d c\n.ob P.D P.C Q.D Q.C\n.p 2\n1- 1010\n-1 "
      "0101\n.e\n");
  design.pins({{"P", 20}, {"Q", 605}, {"ghost", 21}, {"d", 22}});
  NodeAssignDrop(design.run, *design.fct);
  EXPECT_EQ(design.pin_list(), (std::vector<std::string>{"P:20", "d:22"}));
}

// ---------------------------------------------------------------------------------------
// Global pins

struct ClockCase {
  const char* what;
  std::vector<std::string> required;
  std::vector<std::string> twoclock;
  std::vector<std::string> global;  // the global-pin list, in the order the pins were given
};

TEST(GlobalPinsAssign, ThreeClockPinsInGateOrder) {
  const std::vector<ClockCase> cases = {
      {"gate order", {}, {}, {"c1", "c2", "c3"}},
      {"required first", {"c4"}, {}, {"c4", "c1", "c2"}},
      {"all four required: the fourth stays a product-term clock",
       {"c1", "c2", "c3", "c4"},
       {},
       {"c1", "c2", "c3"}},
      {"twoclock takes two slots", {}, {"c3"}, {"c3", "c1"}},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.what);
    Design design(kFourClocks);
    for (const std::string& name : c.required) design.run.prep.required_global.add(name);
    for (const std::string& name : c.twoclock) design.run.RunSettings().twoclock.add(name);
    EXPECT_TRUE(GlobalPinsAssign(design.run, *design.fct)) << design.report();
    EXPECT_EQ(Names(design.run.place.global_pins), c.global);
    // The dedicated clock inputs first (67, then 2), then the macrocell pin 65.
    const std::vector<int> clock_pins = {67, 2, 65};
    for (std::size_t k = 0; k < clock_pins.size(); ++k)
      EXPECT_EQ(design.on_pin(clock_pins[k]), k < c.global.size() ? c.global[k] : "--") << clock_pins[k];
    EXPECT_EQ(design.report(), "");
  }
}

TEST(GlobalPinsAssign, RequiredClockPreassignedOffTheClockPins) {
  Design design(kFourClocks);
  design.run.prep.required_global.add("c4");
  design.pins({{"c4", 20}});
  EXPECT_FALSE(GlobalPinsAssign(design.run, *design.fct));
  EXPECT_EQ(design.report(), "c4 must be placed on global pin\n");
  EXPECT_EQ(design.run.error_number(), fit_error::kReadFailed);
  EXPECT_EQ(design.on_pin(20), "--");
}

TEST(GlobalPinsAssign, PreassignedClockPinIsTakenOthersAvoidIt) {
  Design design(kFourClocks);
  design.pins({{"c2", 65}, {"d", 67}});
  EXPECT_TRUE(GlobalPinsAssign(design.run, *design.fct)) << design.report();
  // c2 sits on its own pin; pin 67 belongs to d, so c1 and c3 take 2 and nothing else.
  EXPECT_EQ(design.on_pin(65), "c2");
  EXPECT_EQ(design.on_pin(2), "c1");
  EXPECT_EQ(design.on_pin(67), "--");
  EXPECT_EQ(Names(design.run.place.global_pins), (std::vector<std::string>{"c1", "c2"}));
}

TEST(GlobalPinsAssign, ClearPin) {
  Design design(
      "#$ PINS 4 d c r P\n.i 3\n.o 3\n.ilb d c r\n.ob P.D P.C P.AR\n.p 3\n1-- 100\n-1- 010\n--1 001\n.e\n");
  EXPECT_TRUE(GlobalPinsAssign(design.run, *design.fct));
  EXPECT_EQ(design.on_pin(1), "r");
  EXPECT_EQ(design.on_pin(67), "c");
}

}  // namespace global_resources_test
