// Pin pre-assignment checks and the global resources on small designs of the QZV7180 build
// in its PLCC68 package (pins 1 to 68, 60 of the 128 macrocells without a pin; global clocks
// 67, 2 and 65, global clear 1, JTAG 12, 19, 50, 57, power-down 10 and 36).
#include "fitters/cpld/globals/global_resources.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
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
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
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

  explicit Design(const std::string& tt2_text, const DeviceModel& device = Qzv7180Device(),
                  bool pin_controls = true, const std::string& package = "PLCC68")
      : model(device), run(model, console) {
    EXPECT_EQ(Tt2Read(run.kit, tt2_text, fct), 1) << console.str();
    run.RunSettings().device_name = package;
    if (pin_controls) {
      // Controls that come from pins name the pin itself, as preparation leaves them.
      ControlPinLists lists;
      EXPECT_TRUE(ControlConflicts(run, *fct, lists));
      ControlPins(run, *fct, lists);
      run.prep.required_global = List<std::string>();
    }
    McTableCreate(run, package);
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
       "## ERROR : Pin used more than once : 5\n"
       "## ERROR : c1 can not be placed on pin 5: it is given to d as well\n",
       {"d:5", "c1:5"}},
      {"a pin the package lacks",
       {{"d", 69}},
       false,
       false,
       false,
       "## ERROR : Bad user pin assignement : 69\n"
       "## ERROR : d can not be placed on pin 69: the PLCC68 has no such pin\n",
       {"d:69"}},
      {"node of macrocell 129",
       {{"P", 729}},
       false,
       false,
       false,
       "## ERROR : Bad user pin assignement : 729\n"
       "## ERROR : P can not be placed on node 729: the PLCC68 has no such node\n",
       {"P:729"}},
      {"node 600 names no macrocell",
       {{"P", 600}},
       false,
       false,
       false,
       "## ERROR : Bad user pin assignement : 600\n"
       "## ERROR : P can not be placed on node 600: the PLCC68 has no such node\n",
       {"P:600"}},
      {"JTAG pin",
       {{"d", 19}},
       false,
       false,
       false,
       "## ERROR : Pin assigned to jtag's pin : 19\n"
       "## ERROR : d can not be placed on pin 19: a JTAG pin\n",
       {"d:19"}},
      {"power-down pin 1",
       {{"d", 10}},
       true,
       false,
       false,
       "## ERROR : Pin assigned to power down pin 1: 10\n"
       "## ERROR : d can not be placed on pin 10: power-down pin 1\n",
       {"d:10"}},
      {"power-down pin 2",
       {{"d", 36}},
       false,
       true,
       false,
       "## ERROR : Pin assigned to power down pin 2: 36\n"
       "## ERROR : d can not be placed on pin 36: power-down pin 2\n",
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
       "## ERROR : Bad user pin assignement : 300\n"
       "## ERROR : P can not be placed on node 300: the PLCC68 has no such node\n",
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
  EXPECT_EQ(design.report(),
            "## ERROR : Bad user pin assignement : 0\n"
            "## ERROR : d can not be placed on pin 0: the PLCC68 has no such pin\n");
}

// The QZV7120 numbers its nodes from 45: 45 to 76 are the foldback nodes, 77 to 108 the
// buried nodes of macrocells 1 to 32. The other builds keep every number.
TEST(PinNumberValid, Qzv7120Renumbering) {
  Design design(kFourClocks, Qzv7120Device(), true, "PLCC44");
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
  for (const DeviceModel* other : {&Qzv7180Device(), &Qzv7140Device()}) {
    Design kept(kFourClocks, *other, true, "PLCC68");
    int number = 80;
    EXPECT_FALSE(PinNumberValid(kept.run, number)) << other->number;  // PLCC68 has no pin 80
    EXPECT_EQ(number, 80) << other->number;
  }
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
  EXPECT_EQ(design.report(),
            "c4 must be placed on global pin\n## ERROR : c4 can not be placed on pin 20: it must take a global pin\n");
  EXPECT_EQ(design.run.error_number(), fit_error::kReadFailed);
  EXPECT_EQ(design.on_pin(20), "--");
}

// b enables the latch L, which comes first in gate order, and the register R, which has a
// set: R's set and enable share one product term, so b must drive a global OE line
// (ControlConflicts lists it so). In the first sweep it takes an OE pin, not the clock pin
// the latch would give it; the latch's enable then reads the pin through a product term.
TEST(GlobalPinsAssign, APinThatMustDriveAnOeLineTakesAnOePin) {
  Design design(
      "#$ PINS 6 a b d e L R\n.i 4\n.o 6\n.ilb a b d e\n.ob R.D R.C R.AP R.OE L.L L.LE\n.p 4\n"
      "1--- 100010\n-1-- 000101\n--1- 001000\n---1 010000\n.e\n");
  ASSERT_EQ(Names(design.run.prep.required_oe), (std::vector<std::string>{"b"}));
  ASSERT_EQ(design.fct->Wiring->Gates.at(1)->kind, L_GATE);
  design.run.prep.required_global.add("b");
  UimOeTableCreate(design.run);
  EXPECT_TRUE(GlobalPinsAssign(design.run, *design.fct)) << design.report();
  int pin = 0;
  for (const McSite& site : Sites(design.run))
    if (site.pin_signal == "b") pin = site.pin;
  const List<int> oe_pins = DevOePins(design.run);
  EXPECT_NE(std::find(oe_pins.begin(), oe_pins.end(), pin), oe_pins.end()) << "b on pin " << pin;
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

// Registers P, Q, R, S on the data input d (the kit orders the gates S, R, Q, P); each case
// gives them their clocks, P and Q the clear clr and the output enable e.
const char* const kSharedControls =
    "#$ PINS 10 c1 c2 c3 clr e d P Q R S\n"
    ".i 6\n.o 8\n.ilb c1 c2 c3 clr e d\n.ob P.D P.C Q.D Q.C R.D R.C S.D S.C\n.p 2\n"
    "-----1 10101010\n1----- 01010101\n.e\n";

// The lines a global pin's signal gets: one per polarity it is read in, a clock's second
// polarity while clock lines last (the first polarity being that of a register beside a clock
// enable, else of the first register), the clear and an OE line only the first register's.
TEST(GlobalPinsAssign, LinesServeThePolaritiesThePinIsReadIn) {
  struct Case {
    const char* what;
    std::array<const char*, 4> clocks;  // of S, R, Q, P; "!" reads the pin on the falling edge
    bool q_inverted;                    // Q reads clr and e inverted, P reads them true
    const char* enable_on;              // the register given the clock enable d, or ""
    const char* twoclock;               // or ""
    std::vector<std::string> lines;     // "[!]signal:kind" in the order given
  };
  const std::vector<Case> cases = {
      {"each pin read one way",
       {"c1", "c1", "c2", "c3"},
       false,
       "",
       "",
       {"c1:3", "c2:3", "clr:4", "e:6", "c3:3"}},
      {"c1 read both ways takes two clock lines, c3 is left none",
       {"c1", "!c1", "c2", "c3"},
       false,
       "",
       "",
       {"c1:3", "!c1:3", "c2:3", "clr:4", "e:6"}},
      {"the falling edge beside a clock enable is served first",
       {"c1", "!c1", "c2", "c3"},
       false,
       "R",
       "",
       {"!c1:3", "c1:3", "c2:3", "clr:4", "e:6"}},
      {"c1 read both ways with one clock line left: the first register's polarity",
       {"c2", "c3", "!c1", "c1"},
       false,
       "",
       "",
       {"c2:3", "c3:3", "!c1:3", "clr:4", "e:6"}},
      {"clear and enable read both ways: their one line serves the first register",
       {"c1", "c1", "c2", "c3"},
       true,
       "",
       "",
       {"c1:3", "c2:3", "!clr:4", "!e:6", "c3:3"}},
      {"twoclock c3 holds two lines: c1 has the last one, for its first polarity",
       {"c1", "!c1", "c2", "c3"},
       false,
       "",
       "c3",
       {"c3:3", "c1:3", "clr:4", "e:6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design design(kSharedControls);
    ASSERT_TRUE(design.fct->Wiring != nullptr);
    UimOeTableCreate(design.run);
    const char* const names[] = {"S", "R", "Q", "P"};
    int k = 0;
    for (const auto& entry : design.fct->Wiring->Gates) {
      Gate* gate = entry->gate();
      if (gate == nullptr) continue;
      ASSERT_LT(k, 4);
      ASSERT_EQ(gate->nameB, names[k]);
      const std::string clock = c.clocks[static_cast<std::size_t>(k++)];
      gate->clock = clock.substr(clock.front() == '!' ? 1 : 0);
      gate->clockKind = clock.front() == '!' ? kClockFECK : kClockRECK;
      if (gate->nameB == c.enable_on) gate->enable = "d";
      if (gate->nameB == "P" || gate->nameB == "Q") {
        gate->reset = "clr";
        gate->oe = "e";
        gate->resetPhase = gate->oePhase = gate->nameB == "Q" && c.q_inverted ? -1 : 1;
      }
    }
    if (*c.twoclock != '\0') design.run.RunSettings().twoclock.add(c.twoclock);
    EXPECT_TRUE(GlobalPinsAssign(design.run, *design.fct)) << design.report();
    std::vector<std::string> lines;
    for (const GlobalLineUse& use : design.run.place.global_lines)
      lines.push_back((use.inverted ? "!" : "") + use.signal + ":" + std::to_string(use.kind));
    EXPECT_EQ(lines, c.lines);
  }
}

// ---------------------------------------------------------------------------------------
// Global_OE

// A tri-state output Y whose enable Y.OE is the given column function of e and f.
std::string TristateDesign(const char* enable_rows) {
  const std::string rows = std::string("1-- 10\n") + enable_rows;
  const std::string count = std::to_string(std::count(rows.begin(), rows.end(), '\n'));
  return "#$ PINS 4 a e f Y\n.i 3\n.o 2\n.ilb a e f\n.ob Y Y.OE\n.p " + count + "\n" + rows + ".e\n";
}

TEST(GlobalOeResolve, EnableOfAVariableOrItsComplement) {
  struct Case {
    const char* what;
    const char* rows;
    const char* resolved;  // "" when the name stays unresolved
  };
  const std::vector<Case> cases = {
      {"a variable", "-1- 01\n", "e"},
      {"an inverted variable", "-0- 01\n", "e"},
      // An enable with logic of its own names no single signal.
      {"a product of two", "-11 01\n", ""},
      {"a sum of two", "-1- 01\n--1 01\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design design(TristateDesign(c.rows), Qzv7180Device(), false);
    design.pins({{"Y_OE", 601}});
    design.run.RunSettings().global_oe.add("y");
    design.run.RunSettings().global_oe.add("nothing");
    GlobalOeNodes(design.run, *design.fct);
    EXPECT_TRUE(design.run.RunSettings().global_oe.empty());
    if (*c.resolved == '\0') {
      EXPECT_TRUE(design.run.prep.global_oe_ids.empty());
      EXPECT_TRUE(design.run.prep.global_fold_ids.empty());
      EXPECT_EQ(design.pin_list(), (std::vector<std::string>{"Y_OE:601"}));
      continue;
    }
    const std::vector<int> ids = {design.id(c.resolved)};
    EXPECT_EQ(std::vector<int>(design.run.prep.global_oe_ids.begin(), design.run.prep.global_oe_ids.end()),
              ids);
    EXPECT_EQ(
        std::vector<int>(design.run.prep.global_fold_ids.begin(), design.run.prep.global_fold_ids.end()),
        ids);
    EXPECT_EQ(design.pin_list(), (std::vector<std::string>{std::string(c.resolved) + ":601"}));
  }
}

// An OE_node value 0 becomes the pre-assignment of the enable signal, which must be refused:
// 0 would find a macrocell without a pin.
TEST(GlobalOeResolve, OeNodeZeroIsRefused) {
  Design design(TristateDesign("-1- 01\n"), Qzv7180Device(), false);
  design.pins({{"Y_OE", 0}});
  design.run.RunSettings().global_oe.add("Y");
  GlobalOeNodes(design.run, *design.fct);
  EXPECT_EQ(design.pin_list(), (std::vector<std::string>{"e:0"}));
  EXPECT_FALSE(PinPreassignCheck(design.run, *design.fct));
  EXPECT_EQ(design.report(),
            "## ERROR : Bad user pin assignement : 0\n"
            "## ERROR : e can not be placed on pin 0: the PLCC68 has no such pin\n");
}

// ---------------------------------------------------------------------------------------
// Global-fold latches

// The value of a variable: its equation, else through an always-open latch to the latch's
// data, else the input's value.
bool Value(const Fct& fct, int id, const std::map<std::string, bool>& inputs, int depth = 0);

bool TreeValue(const Fct& fct, const FctTree* tree, const std::map<std::string, bool>& inputs, int depth) {
  switch (tree->selector) {
    case kConst:
      return tree->value != 0;
    case kVarLeaf:
      return Value(fct, static_cast<int>(tree->value), inputs, depth + 1);
    case kNot:
      return !TreeValue(fct, tree->sons.at(1).get(), inputs, depth);
    case kAnd:
    case kOr: {
      const bool is_and = tree->selector == kAnd;
      for (const auto& son : tree->sons)
        if (TreeValue(fct, son.get(), inputs, depth) != is_and) return !is_and;
      return is_and;
    }
    default:
      ADD_FAILURE() << "unexpected node " << tree->selector;
      return false;
  }
}

bool Value(const Fct& fct, int id, const std::map<std::string, bool>& inputs, int depth) {
  if (depth > 50) {
    ADD_FAILURE() << "cycle";
    return false;
  }
  if (const FctTree* tree = FctTreeOfVar(fct, id)) return TreeValue(fct, tree, inputs, depth);
  const std::string name = FctVarName(&fct, id);
  if (fct.Wiring != nullptr) {
    for (const auto& entry : fct.Wiring->Gates) {
      const Gate* gate = entry->gate();
      if (entry->kind != L_GATE || gate == nullptr || gate->out != name) continue;
      // Transparent while its enable is high, and the enable is the constant 1.
      EXPECT_EQ(gate->clockKind, kClockL1);
      const FctTree* enable = FctTreeOfVar(fct, FctVarIdFromName(fct, gate->clock));
      EXPECT_TRUE(enable != nullptr && enable->selector == kConst && enable->value == 1);
      return Value(fct, FctVarIdFromName(fct, gate->data), inputs, depth + 1);
    }
  }
  return inputs.at(name);
}

// Every output of `before` has the same value in `after` at every input point of `before`.
void ExpectSameOutputs(const Fct& before, const Fct& after) {
  const int n = before.In.count();
  for (int point = 0; point < (1 << n); ++point) {
    std::map<std::string, bool> inputs;
    for (int k = 0; k < n; ++k) inputs[before.In.at(k + 1)->name] = ((point >> k) & 1) != 0;
    for (const auto& out : before.Out) {
      const int after_id = FctVarIdFromName(after, out->name);
      ASSERT_NE(after_id, 0) << out->name;
      EXPECT_EQ(Value(before, out->id, inputs), Value(after, after_id, inputs))
          << out->name << " at " << point;
    }
  }
}

// Inputs a and b; the node n = a * b (a local); outputs Y = !n + b and W = Y * a.
FctPtr FoldDesign(KitRun& kit) {
  FctPtr fct = FctNew("fold");
  fct->Wiring = WiringNew();
  const auto add = [&fct](VarList& list, int& count, const char* name, int id) {
    VarPtr var = VarNew(kVarSimple);
    var->name = name;
    var->id = id;
    list.add(std::move(var));
    ++count;
  };
  add(fct->In, fct->nIn, "a", 1);
  add(fct->In, fct->nIn, "b", 2);
  add(fct->Local, fct->nLocal, "n", 3);
  add(fct->Out, fct->nOut, "Y", 4);
  add(fct->Out, fct->nOut, "W", 5);
  const auto eq = [&fct](int id, TreePtr on) {
    SingleFctPtr sf = SingleFctNew();
    sf->Id = id;
    sf->On = std::move(on);
    fct->Eqs.add(std::move(sf));
  };
  eq(3, FctTreeNewVarOp(kit, kAnd, 1, 2));
  eq(4, FctTreeNewOp(kit, kOr, FctTreeNewNot(FctTreeNewVar(3)), FctTreeNewVar(2)));
  eq(5, FctTreeNewVarOp(kit, kAnd, 4, 1));
  return fct;
}

int LatchCount(const Fct& fct) {
  int count = 0;
  for (const auto& entry : fct.Wiring->Gates) count += entry->kind == L_GATE ? 1 : 0;
  return count;
}

TEST(GlobalFoldLatch, KeepsTheDesignsMeaning) {
  for (const char* name : {"n", "Y"}) {
    SCOPED_TRACE(name);
    Design design(kFourClocks);
    FctPtr reference = FoldDesign(design.run.kit);
    FctPtr fct = FoldDesign(design.run.kit);
    GlobalFoldLatch(design.run, *fct, FctVarIdFromName(*fct, name));
    ASSERT_EQ(LatchCount(*fct), 1);
    EXPECT_EQ(fct->Wiring->Gates.at(1)->gate()->nameB, name);
    ExpectSameOutputs(*reference, *fct);
    // The latch output is a design input now, which the kit's counts agree with.
    EXPECT_EQ(fct->nIn, fct->In.count());
    EXPECT_EQ(fct->nOut, fct->Out.count());
    EXPECT_EQ(fct->nLocal, fct->Local.count());
  }
}

TEST(GlobalFoldPrepare, LatchesLocalsAndPreassignedOutputs) {
  Design design(kFourClocks);
  FctPtr reference = FoldDesign(design.run.kit);
  FctPtr fct = FoldDesign(design.run.kit);
  design.run.prep.global_fold_ids.add(1);  // an input: left alone
  design.run.prep.global_fold_ids.add(3);  // the local n: latched
  design.run.prep.global_fold_ids.add(5);  // W without pre-assignment: left alone
  design.run.prep.global_fold_ids.add(4);  // Y pre-assigned to pin 20
  design.pins({{"Y", 20}});
  const bool y_serves = UimRouteMc(design.run, *SiteByNumber(design.run, 20), false, 1);
  GlobalFoldPrepare(design.run, *fct);
  EXPECT_EQ(LatchCount(*fct), y_serves ? 1 : 2);
  EXPECT_TRUE(FctIsInput(*fct, 3));
  ExpectSameOutputs(*reference, *fct);
  if (!y_serves) {
    // W reads Y through a new local that the latch drives.
    const FctTree* w = FctTreeOfVar(*fct, 5);
    EXPECT_EQ(FctTreeNbOccur(w, 4), 0);
  }
}

// ---------------------------------------------------------------------------------------
// Fast input latches

// Buried registers R (data a), T (data b) and U (data a * b), clocked by c.
const char* const kLatchable =
    "#$ PINS 3 a b c\n#$ NODES 3 R T U\n.i 3\n.o 6\n.ilb a b c\n.ob R.D R.C T.D T.C U.D U.C\n.p 4\n"
    "1-- 100000\n-1- 001000\n11- 000010\n--1 010101\n.e\n";

// The design as preparation leaves it: a sum of one term is that term, and the registers'
// outputs have no pin of their own.
std::unique_ptr<Design> LatchableDesign() {
  auto design = std::make_unique<Design>(kLatchable);
  for (auto& eq : design->fct->Eqs)
    while (eq->On->selector == kOr && eq->On->sons.count() == 1) {
      TreePtr son = std::move(eq->On->sons.at(1));
      eq->On = std::move(son);
    }
  for (auto& pair : design->fct->Wiring->Aliases)
    if (pair.alias == "R" || pair.alias == "T" || pair.alias == "U") pair.alias.clear();
  return design;
}

std::vector<std::pair<std::string, std::string>> PairNames(Design& design) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& pair : design.run.place.fast_inlatch)
    out.emplace_back(FctVarName(design.fct.get(), pair.input), FctVarName(design.fct.get(), pair.reg));
  return out;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(FastInlatch, AutoPairsPlainInputsInGateOrder) {
  auto owner = LatchableDesign();
  Design& design = *owner;
  FastInlatchAuto(design.run, *design.fct);
  const Pairs pairs = PairNames(design);
  ASSERT_EQ(pairs.size(), 2u);
  for (int pos = 1; pos <= 2; ++pos) {
    const auto& pair = design.run.place.fast_inlatch.at(pos);
    EXPECT_EQ(FastInlatchIndex(design.run, pair.reg), pos);
    EXPECT_EQ(design.run.host.FastInlatchIndex(pair.reg), pos);
    EXPECT_EQ(FastInlatchRegOfInput(design.run, pair.input), pair.reg);
  }
  EXPECT_EQ(FastInlatchIndex(design.run, design.id("a")), 0);
  EXPECT_EQ(FastInlatchRegOfInput(design.run, design.id("c")), 0);
  for (const auto& [input, reg] : pairs) EXPECT_TRUE((input == "a") == (reg.front() == 'R')) << input << reg;
}

TEST(FastInlatch, PreassignedInputGivesTheRegisterItsNode) {
  auto owner = LatchableDesign();
  Design& design = *owner;
  const int node = 600 + McOfNumber(design.run, 20);
  const std::string r = FctPinName(design.run.kit, *design.fct, "R_D"),
                    t = FctPinName(design.run.kit, *design.fct, "T_D");
  design.pins({{"a", 20}, {"b", 22}, {t, 601}});
  FastInlatchAuto(design.run, *design.fct);
  // R gets the node of a's macrocell; T is held elsewhere, so b stays unpaired.
  EXPECT_EQ(PairNames(design).size(), 1u);
  EXPECT_EQ(design.pin_list(),
            (std::vector<std::string>{"a:20", "b:22", t + ":601", r + ":" + std::to_string(node)}));
}

TEST(FastInlatch, FromListReportsARegisterHeldElsewhere) {
  auto owner = LatchableDesign();
  Design& design = *owner;
  design.pins({{"b", 22}, {FctPinName(design.run.kit, *design.fct, "T_D"), 601}});
  design.run.RunSettings().fast_inlatch.on = true;
  for (const char* name : {"b", "a", "nothing"}) design.run.RunSettings().fast_inlatch.signals.add(name);
  FastInlatchFromList(design.run, *design.fct);
  EXPECT_EQ(design.report(), "Input b can not be fast in latch\n");
  ASSERT_EQ(PairNames(design).size(), 1u);
  EXPECT_EQ(PairNames(design).front().first, "a");
}

// An input on a dedicated input pin has no macrocell: no pair, and no node 600 is made up
// for the register.
TEST(FastInlatch, DedicatedInputIsNeverPaired) {
  for (bool from_list : {false, true}) {
    SCOPED_TRACE(from_list);
    auto owner = LatchableDesign();
    Design& design = *owner;
    design.pins({{"a", 1}});
    design.run.RunSettings().fast_inlatch.signals.add("a");
    if (from_list)
      FastInlatchFromList(design.run, *design.fct);
    else
      FastInlatchAuto(design.run, *design.fct);
    for (const auto& [input, reg] : PairNames(design)) EXPECT_NE(input, "a");
    EXPECT_EQ(design.pin_list(), (std::vector<std::string>{"a:1"}));
  }
}

}  // namespace global_resources_test
