// The post-fit timing model and its SDF file, on small fitted systems with a fake fit (one
// macrocell per pin or node) and fixed delays.
#include "fitters/kit/simout/sim_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/simout/sim_bus_groups.hpp"
#include "fitters/kit/simout/sim_cell_order.hpp"
#include "fitters/kit/simout/sim_writers.hpp"
#include "fitters/kit/tests/sim_fit.hpp"

namespace drom::fitkit {
namespace sim_model_test {

// A D register on the pin X with three product terms, clocked by CLK.
const char* const kRegister =
    "INORDER = CLK A B C XQ;\nOUTORDER = X XD;\nX = XQ;\nXD = A * B + !C + A * !XQ;\n"
    "EXTRA_WIRING =\nD_GATE r X CLK RECK * * * * XD * * * * * XQ * *\nCONNECTORS =\nXQ X\nXD *\n";

using sim_fit::Fit;

std::string Signal(const SimCell& cell, const std::string& port) {
  for (const SimPort& p : cell.ports)
    if (p.name == port) return p.signal;
  return "<none>";
}

TEST(KitSimModel, RegisteredOutputNumbersItsCellsInCreationOrder) {
  Fit fit(kRegister);
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  ASSERT_EQ(model.macrocells.count(), 1) << fit.console.str();
  const SimMacrocell& mc = model.macrocells.at(1);
  ASSERT_TRUE(mc.or_cell && mc.xor_group && mc.reg && mc.out);
  EXPECT_EQ(SimInstanceName(*mc.or_cell), "OR3_0");
  // Each AND with its literal cells: AND2 A B, AND1 !C, AND2 A !XQ.
  EXPECT_EQ(SimInstanceName(mc.ands.at(1)), "AND2_1");
  EXPECT_EQ(SimInstanceName(mc.terms.at(1).at(2)), "BUF_3");
  EXPECT_EQ(SimInstanceName(mc.terms.at(2).at(1)), "INV_5");
  EXPECT_EQ(SimInstanceName(mc.xor_group->cell), "XOR2_9");
  EXPECT_EQ(SimInstanceName(mc.reg->cell), "DFFEARS_10");
  EXPECT_EQ(SimInstanceName(mc.out->driver), "TRI_13");
  // No reset, preset or enable: AR = gnd, AS = gnd, CE = vcc; the data and out names.
  EXPECT_EQ(Signal(mc.reg->cell, "AR"), "gnd");
  EXPECT_EQ(Signal(mc.reg->cell, "AS"), "gnd");
  EXPECT_EQ(Signal(mc.reg->cell, "CE"), "vcc");
  EXPECT_EQ(Signal(mc.reg->cell, "D"), "XD");
  EXPECT_EQ(Signal(mc.reg->cell, "Q"), "XQ");
  EXPECT_EQ(Signal(mc.xor_group->cell, "Q"), "XD");
  EXPECT_EQ(Signal(mc.xor_group->cell, "A2"), "gnd");
  EXPECT_EQ(Signal(mc.or_cell.value(), "Q"), Signal(mc.xor_group->cell, "A1"));
  EXPECT_EQ(Signal(mc.out->driver, "A"), "XQ");
  EXPECT_EQ(Signal(mc.out->driver, "Q"), "X");
  // Generated names run s_0, s_1, ... in connection order: the driver's enable first.
  EXPECT_EQ(model.first_signal, 0);
  EXPECT_EQ(Signal(mc.out->driver, "EN"), "vcc");
  EXPECT_EQ(Signal(mc.reg->cell, "CLK"), "s_0");
  // The literal cells carry the variables.
  EXPECT_EQ(Signal(mc.terms.at(2).at(1), "A"), "C");
  EXPECT_EQ(Signal(mc.terms.at(2).at(1), "QN"), Signal(mc.ands.at(2), "A1"));
}

TEST(KitSimModel, InvertedOutputTiesTheXorToVcc) {
  Fit fit("INORDER = A B;\nOUTORDER = Y;\nY = A * B;\n");
  fit.host.McSites().at(0).polarity = -1;
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  ASSERT_EQ(model.macrocells.count(), 1);
  const SimMacrocell& mc = model.macrocells.at(1);
  EXPECT_EQ(Signal(mc.xor_group->cell, "A2"), "vcc");
  ASSERT_TRUE(mc.pass);
  EXPECT_EQ(Signal(*mc.pass, "A"), Signal(mc.xor_group->cell, "Q"));
  EXPECT_EQ(Signal(*mc.pass, "Q"), Signal(mc.out->driver, "A"));
}

// A signal on the fitter's XOR list whose equation lacks the form (a * b) + ... is still
// modelled (its ON tree as a plain sum), with a warning.
TEST(KitSimModel, XorListedSignalWithoutTheFormIsModelledAsASum) {
  Fit fit("INORDER = A B C;\nOUTORDER = Y;\nY = A * B * C + !A;\n");
  fit.host.Lists().xor_list.add(fit.fct->Out.at(1)->id);
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  ASSERT_EQ(model.macrocells.count(), 1);
  const SimMacrocell& mc = model.macrocells.at(1);
  ASSERT_TRUE(mc.or_cell);
  EXPECT_EQ(mc.or_cell->type, "OR2");
  EXPECT_EQ(mc.ands.count(), 2);
  EXPECT_FALSE(mc.xor_group->second);
  EXPECT_NE(fit.console.str().find("Warning : XOR signal Y"), std::string::npos) << fit.console.str();
}

// Y = P * G + !P * !G is P XNOR G. P and G have no macrocell of their own: the sum is P's
// and, on the XOR's second input, G complemented (the literal A itself).
TEST(KitSimModel, XorListedSignalTakesItsOperands) {
  Fit fit("INORDER = A B C;\nOUTORDER = Y;\nP = A * B + C;\nG = !A;\nY = P * G + !P * !G;\n");
  std::erase_if(fit.host.McSites(),
                [](const McSite& site) { return site.node_name == "P" || site.node_name == "G"; });
  fit.host.Lists().xor_list.add(fit.fct->Out.at(1)->id);
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  const SimMacrocell& mc = model.macrocells.at(1);
  ASSERT_TRUE(mc.or_cell && mc.xor_group && mc.xor_group->second) << fit.console.str();
  EXPECT_EQ(mc.or_cell->type, "OR2");  // the sum P
  EXPECT_EQ(Signal(mc.xor_group->second->literals.at(1), "A"), "A");
  EXPECT_EQ(mc.xor_group->second->literals.at(1).kind, kSimBuf);
  EXPECT_EQ(fit.console.str().find("Warning"), std::string::npos) << fit.console.str();
}

// The same XNOR with P and G in macrocells of their own: both are read as literals, P the
// sum and G complemented on the second input.
TEST(KitSimModel, XorOperandsWithMacrocellsAreLiterals) {
  Fit fit("INORDER = A B C;\nOUTORDER = Y;\nP = A * B + C;\nG = !A;\nY = P * G + !P * !G;\n");
  fit.host.Lists().xor_list.add(fit.fct->Out.at(1)->id);
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  const SimMacrocell& mc = model.macrocells.at(1);
  ASSERT_TRUE(mc.or_cell && mc.xor_group && mc.xor_group->second) << fit.console.str();
  ASSERT_EQ(mc.terms.count(), 1);
  EXPECT_EQ(Signal(mc.terms.at(1).at(1), "A"), "P");
  EXPECT_EQ(Signal(mc.xor_group->second->literals.at(1), "A"), "G");
  EXPECT_EQ(mc.xor_group->second->literals.at(1).kind, kSimInv);
}

// A register that drives its pin only through its high-impedance output: the register's Q
// and the driver's A share a signal of their own.
TEST(KitSimModel, RegisterWithOnlyAHighImpedanceOutputGetsASignal) {
  Fit fit(
      "INORDER = CLK A B Z;\nOUTORDER = ZD O;\nZD = A;\nO = Z;\nEXTRA_WIRING =\n"
      "D_GATE r z CLK RECK * * * !B ZD * * * * * * * Z\nCONNECTORS =\nZD *\nZ O\n");
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  ASSERT_EQ(model.macrocells.count(), 1) << fit.console.str();
  const SimMacrocell& mc = model.macrocells.at(1);
  ASSERT_TRUE(mc.reg && mc.out);
  EXPECT_NE(Signal(mc.reg->cell, "Q"), "");
  EXPECT_NE(Signal(mc.reg->cell, "Q"), "<none>");  // the port exists
  EXPECT_EQ(Signal(mc.reg->cell, "Q"), Signal(mc.out->driver, "A"));
  for (const std::string& name : model.declared) EXPECT_NE(name, "");
}

// A tri-state pin: the driver drives the gate's output (the pin), its data's logic feeds A.
TEST(KitSimModel, TristateDriverDrivesTheGateOutput) {
  Fit fit(
      "INORDER = A B E;\nOUTORDER = Y W;\nY = A * B;\nEXTRA_WIRING =\n"
      "TH_GATE r t * NULL * * * E Y * * * * * W * *\nCONNECTORS =\nY *\n");
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  ASSERT_EQ(model.macrocells.count(), 1) << fit.console.str();
  const SimMacrocell& mc = model.macrocells.at(1);
  ASSERT_TRUE(mc.out && mc.pass && mc.or_cell);
  EXPECT_EQ(mc.out->driver.type, "TRI");
  EXPECT_EQ(Signal(mc.out->driver, "Q"), "W");
  EXPECT_EQ(Signal(*mc.pass, "Q"), Signal(mc.out->driver, "A"));
  ASSERT_EQ(mc.out->oe_literals.count(), 1);
  EXPECT_EQ(Signal(mc.out->oe_literals.at(1), "A"), "E");
}

// A bidirectional pin read back by the design: PAD drives the pin, Q (the value read back)
// has a signal of its own, and nothing else drives the pin.
TEST(KitSimModel, BidirectionalDriverDrivesThePinThroughPad) {
  Fit fit(
      "INORDER = A B E;\nOUTORDER = Y W R;\nY = A * B;\nR = W * A;\nEXTRA_WIRING =\n"
      "TH_GATE r W * NULL * * * E Y * * * * * W * *\nCONNECTORS =\nY *\n");
  fit.host.Lists().bidirectional_bufs.add("W");
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  ASSERT_EQ(model.macrocells.count(), 2) << fit.console.str();
  const SimMacrocell& mc = model.macrocells.at(1);
  ASSERT_TRUE(mc.out);
  EXPECT_EQ(mc.out->driver.type, "BIBUF");
  EXPECT_EQ(Signal(mc.out->driver, "PAD"), "W");
  EXPECT_NE(Signal(mc.out->driver, "Q"), "W");
  for (const SimPort& assignment : model.assignments) EXPECT_NE(assignment.name, "W");
}

// The signals the model's cells read that nothing drives: no cell's output, no assignment,
// no input of the design, no constant.
std::vector<std::string> Undriven(const SimModel& model, const Fct& fct) {
  std::set<std::string> driven = {"vcc", "gnd"};
  for (const VarPtr& var : fct.In) driven.insert(var->name);
  for (const SimPort& entry : model.assignments) driven.insert(entry.name);
  std::vector<const SimCell*> cells;
  for (const SimMacrocell& record : model.macrocells)
    SimForEachCell(record, [&](const SimCell& c) { cells.push_back(&c); });
  for (const SimCell* cell : cells)
    for (const SimPort& port : cell->ports)
      if (port.direction == kSimPortOutput) driven.insert(port.signal);
  std::vector<std::string> undriven;
  for (const SimCell* cell : cells)
    for (const SimPort& port : cell->ports)
      if (port.direction == kSimPortInput && driven.count(port.signal) == 0)
        undriven.push_back(SimInstanceName(*cell) + "." + port.name + " reads " + port.signal);
  return undriven;
}

// Fits whose product terms the device programs otherwise than the equations spell them:
// each model reads only signals it drives, and programs what the device does.
TEST(KitSimModel, ModelsReadOnlyWhatTheyDrive) {
  struct Case {
    const char* name;
    const char* eqn;
    std::vector<std::string> unplaced;  // variables without a macrocell of their own
    bool xor_listed;                    // the first output is on the XOR list
    std::function<void(const SimMacrocell&)> check;
  };
  const Case cases[] = {
      // A doubly complemented literal is the variable itself.
      {"double complement",
       "INORDER = A B;\nOUTORDER = Y;\nY = A * !!B + !A * !B;\n",
       {},
       false,
       [](const SimMacrocell& mc) {
         ASSERT_EQ(mc.terms.count(), 2);
         ASSERT_EQ(mc.terms.at(1).count(), 2);
         EXPECT_EQ(mc.terms.at(1).at(2).kind, kSimBuf);
         EXPECT_EQ(Signal(mc.terms.at(1).at(2), "A"), "B");
       }},
      // A reset whose equation reads a product-term local that has no macrocell: the reset
      // term is that product.
      {"product-term reset",
       "INORDER = CLK A B D XQ;\nOUTORDER = X XD XR;\nX = XQ;\nXD = D;\nXR = P;\nP = A * B;\n"
       "EXTRA_WIRING =\nD_GATE r X CLK RECK XR * * * XD * * * * * XQ * *\nCONNECTORS =\nXQ X\nXD *\nXR *\n",
       {"XR", "P"},
       false,
       [](const SimMacrocell& mc) {
         ASSERT_TRUE(mc.reg && mc.reg->reset.and_cell);
         ASSERT_EQ(mc.reg->reset.literals.count(), 2);
         EXPECT_EQ(Signal(mc.reg->reset.literals.at(1), "A"), "A");
         EXPECT_EQ(Signal(mc.reg->reset.literals.at(2), "A"), "B");
       }},
      // An output enable active low: the enable's literal is the complement.
      {"active-low enable",
       "INORDER = A B E;\nOUTORDER = Y W;\nY = A * B;\nEXTRA_WIRING =\n"
       "TH_GATE r t * NULL * * * !E Y * * * * * W * *\nCONNECTORS =\nY *\n",
       {},
       false,
       [](const SimMacrocell& mc) {
         ASSERT_TRUE(mc.out);
         ASSERT_EQ(mc.out->oe_literals.count(), 1);
         EXPECT_EQ(mc.out->oe_literals.at(1).kind, kSimInv);
         EXPECT_EQ(Signal(mc.out->oe_literals.at(1), "A"), "E");
       }},
      // An XOR whose operand has no macrocell: the operand's sum and the XOR's second input.
      {"XOR operand",
       "INORDER = A B C;\nOUTORDER = Y;\nQ = B * !C + !B * C;\nY = !A * Q + !Q * A;\n",
       {"Q"},
       true,
       [](const SimMacrocell& mc) {
         ASSERT_TRUE(mc.or_cell && mc.xor_group && mc.xor_group->second);
         EXPECT_EQ(mc.or_cell->type, "OR2");
         EXPECT_EQ(Signal(mc.xor_group->second->literals.at(1), "A"), "A");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fit fit(c.eqn);
    ASSERT_TRUE(fit.fct);
    std::erase_if(fit.host.McSites(), [&](const McSite& site) {
      return std::find(c.unplaced.begin(), c.unplaced.end(), site.node_name) != c.unplaced.end();
    });
    if (c.xor_listed) fit.host.Lists().xor_list.add(fit.fct->Out.at(1)->id);
    const SimModel model = SimModelBuild(fit.run, *fit.fct);
    ASSERT_GE(model.macrocells.count(), 1) << fit.console.str();
    c.check(model.macrocells.at(1));
    EXPECT_EQ(Undriven(model, *fit.fct), std::vector<std::string>()) << fit.console.str();
  }
}

// The names the model makes up pass over the design's: generated signals (a bus s has the
// members s_0 and s_1, and the design names s_2 too), instance names (an input named like
// the first OR cell) and the constants' signals (an input named gnd) never take a name of
// the design, whatever its case.
TEST(KitSimModel, MadeUpNamesPassOverTheDesignsNames) {
  Fit fit("INORDER = s_0 s_1 S_2 Or1_0 gnd;\nOUTORDER = Y Z;\nY = s_0 * s_1 + S_2 * Or1_0;\nZ = !gnd;\n");
  ASSERT_TRUE(fit.fct);
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  ASSERT_EQ(model.macrocells.count(), 2) << fit.console.str();
  std::set<std::string> design;
  for (const VarList* list : {&fit.fct->In, &fit.fct->Out, &fit.fct->Local})
    for (const VarPtr& var : *list) {
      std::string lower = var->name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      design.insert(lower);
    }
  const std::vector<std::string> generated = SimGeneratedSignals(model);
  ASSERT_FALSE(generated.empty());
  EXPECT_EQ(generated.front(), "s_3");
  for (const std::string& name : generated) EXPECT_EQ(design.count(name), 0u) << name;
  // The constants' signals: the design has a gnd, so 0 is gnd_0.
  EXPECT_EQ(model.gnd, "gnd_0");
  EXPECT_EQ(model.vcc, "vcc");
  const SimMacrocell& mc = model.macrocells.at(1);
  ASSERT_TRUE(mc.or_cell);
  EXPECT_EQ(SimInstanceName(*mc.or_cell), "OR2_0");
  ASSERT_TRUE(mc.xor_group);
  EXPECT_EQ(Signal(mc.xor_group->cell, "A2"), "gnd_0");
  std::vector<const SimCell*> cells;
  for (const SimMacrocell& record : model.macrocells)
    SimForEachCell(record, [&](const SimCell& c) { cells.push_back(&c); });
  for (const SimCell* cell : cells) {
    std::string instance = SimInstanceName(*cell);
    for (char& c : instance) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(design.count(instance), 0u) << instance;
    // Every signal of a port is a design name, a constant or one of the generated names.
    for (const SimPort& port : cell->ports) {
      if (port.signal != model.gnd && port.signal != model.vcc &&
          FctVarIdFromName(*fit.fct, port.signal) == 0) {
        EXPECT_NE(std::find(generated.begin(), generated.end(), port.signal), generated.end()) << port.signal;
      }
    }
  }
  // A single product makes its AND cell first: it passes over the input named like it.
  Fit single("INORDER = A B And3_0;\nOUTORDER = Y;\nY = A * B * And3_0;\n");
  const SimModel one = SimModelBuild(single.run, *single.fct);
  ASSERT_EQ(one.macrocells.count(), 1);
  ASSERT_EQ(one.macrocells.at(1).ands.count(), 1);
  EXPECT_EQ(SimInstanceName(one.macrocells.at(1).ands.at(1)), "AND3_1");
}

// A buried node placed in the macrocell of an input pin: the macrocell computes the node, the
// pin drives nothing, and every signal the model reads is driven.
TEST(KitSimModel, NodeInTheMacrocellOfAnInputPin) {
  Fit fit("INORDER = A B C;\nOUTORDER = Y;\nN = A * !B + !A * C;\nY = N * C;\n");
  ASSERT_TRUE(fit.fct);
  std::vector<McSite>& sites = fit.host.McSites();
  const auto node =
      std::find_if(sites.begin(), sites.end(), [](const McSite& s) { return s.node_name == "N"; });
  ASSERT_NE(node, sites.end());
  McSite shared = *node;
  shared.pin_signal = "A";
  shared.pin = 30;
  sites.erase(node);
  sites.push_back(shared);
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  ASSERT_EQ(model.macrocells.count(), 2) << fit.console.str();
  const SimMacrocell& mc = model.macrocells.at(2);
  ASSERT_TRUE(mc.or_cell && mc.pass) << fit.console.str();
  EXPECT_EQ(mc.or_cell->type, "OR2");
  EXPECT_EQ(Signal(*mc.pass, "Q"), "N");
  EXPECT_FALSE(mc.out);
  EXPECT_EQ(Undriven(model, *fit.fct), std::vector<std::string>());
  EXPECT_NE(std::find(model.declared.begin(), model.declared.end(), "N"), model.declared.end());
}

// A tri-state pin whose feedback other logic reads: the driver drives the pin, the feedback
// takes the pin's level (an assignment from the pin), and the pin is an inout of the views.
// Without a reader the feedback is the driver's output, as before. The feedback is the
// tri-state gate's high-impedance output, or its output (as a netlist's bidirectional pad
// gives it): a tri-state gate stores nothing, so either is the pin's level.
TEST(KitSimModel, PinReadBackBehindItsEnableIsInout) {
  const std::pair<bool, const char*> cases[] = {
      {true, "* * TP"}, {false, "* * TP"}, {true, "TP * *"}, {false, "TP * *"}};
  for (const auto& [read, outputs] : cases) {
    SCOPED_TRACE(std::string(read ? "read back" : "not read") + ", out outBar outZ " + outputs);
    Fit fit(std::string("INORDER = A B E TP;\nOUTORDER = T TD U;\nT = TP;\nTD = A * B;\nU = ") +
            (read ? "TP * A" : "B * A") + ";\nEXTRA_WIRING =\nTH_GATE r T * NULL * * * E TD * * * * * " +
            outputs + "\nCONNECTORS =\nTP T\nTD *\n");
    ASSERT_TRUE(fit.fct);
    McSite pin;
    pin.pin_signal = "T";
    pin.block = 1;
    pin.macrocell = 9;
    pin.pin = 40;
    pin.reg_mark = "reg";  // the macrocell's logic is the driver's data
    int kind = 0;
    pin.reg_gate = WiringFindRegByAlias(*fit.fct, "T", kind);
    ASSERT_NE(pin.reg_gate, nullptr);
    std::erase_if(fit.host.McSites(),
                  [](const McSite& s) { return s.node_name == "TD" || s.pin_signal == "T"; });
    fit.host.McSites().push_back(pin);
    const SimModel model = SimModelBuild(fit.run, *fit.fct);
    const SimMacrocell* driven = nullptr;
    for (const SimMacrocell& record : model.macrocells)
      if (record.out && record.out->driver.ports.count() > 0 && Signal(record.out->driver, "EN") != "vcc")
        driven = &record;
    ASSERT_NE(driven, nullptr) << fit.console.str();
    ASSERT_EQ(model.assignments.count(), 1);
    if (read) {
      EXPECT_EQ(Signal(driven->out->driver, "Q"), "T");
      EXPECT_EQ(model.assignments.at(1).name, "TP");
      EXPECT_EQ(model.assignments.at(1).signal, "T");
      EXPECT_EQ(std::vector<std::string>(model.inout_pins.begin(), model.inout_pins.end()),
                std::vector<std::string>{"T"});
      const List<SimDesignPort> ports = SimDesignPorts(fit.run, *fit.fct, &model.inout_pins);
      const auto t =
          std::find_if(ports.begin(), ports.end(), [](const SimDesignPort& p) { return p.name == "T"; });
      ASSERT_NE(t, ports.end());
      EXPECT_EQ(t->mode, SimPortMode::InOut);
    } else {
      EXPECT_EQ(Signal(driven->out->driver, "Q"), "TP");
      EXPECT_EQ(model.assignments.at(1).name, "T");
      EXPECT_TRUE(model.inout_pins.empty());
    }
  }
}

TEST(KitSimSdf, PrintsHeaderAndEveryCellWithItsDelays) {
  Fit fit(kRegister);
  fit.fct->name = "c:\\work\\top";
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  const std::string sdf = SimSdfText(fit.run, *fit.fct, model);
  EXPECT_EQ(sdf.rfind("(DELAYFILE\n(SDFVERSION \"1.0\")\n(DESIGN \"top\")\n(DATE\"", 0), 0u) << sdf;
  EXPECT_NE(
      sdf.find("(VENDOR \"QUARN\")\n(PROGRAM \"QUARN FITTER\")\n(VERSION \"Version 1.5\")\n(DIVIDER . )\n"
               "(TIMESCALE 1ns)\n"),
      std::string::npos);
  EXPECT_NE(sdf.find("    (CELL\n    (CELLTYPE \"AND2\")\n    (INSTANCE AND2_1)\n    (DELAY (ABSOLUTE\n"
                     "      (IOPATH A1 Q (5:5:5) (5:5:5))\n      (IOPATH A2 Q (5:5:5) (5:5:5)) )\n    ))\n"),
            std::string::npos)
      << sdf;
  EXPECT_NE(sdf.find("    (INSTANCE DFFEARS_10)\n    (DELAY (ABSOLUTE\n"
                     "      (IOPATH (posedge CLK) Q (2:2:2) (2:2:2))\n"
                     "      (IOPATH (posedge AR) Q (3:3:3) (3:3:3))\n"
                     "      (IOPATH (posedge AS) Q (3:3:3) (3:3:3))\n     )\n    )\n    (TIMINGCHECK\n"
                     "      (SETUP D (posedge CLK) (3:3:3))\n      (HOLD D (posedge CLK) (0:0:0))\n    ))\n"),
            std::string::npos)
      << sdf;
  // Every cell of the model appears once, the file closes.
  int cells = 0;
  for (std::size_t at = sdf.find("(CELL\n"); at != std::string::npos; at = sdf.find("(CELL\n", at + 1))
    ++cells;
  EXPECT_EQ(cells, 14);
  EXPECT_EQ(sdf.substr(sdf.size() - 5), "))\n)\n");
}

TEST(KitSimSdf, DateComesFromTheRunClock) {
  Fit fit("INORDER = A;\nOUTORDER = Y;\nY = A;\n");
  const SimModel model = SimModelBuild(fit.run, *fit.fct);
  const std::string first = SimSdfText(fit.run, *fit.fct, model);
  const std::string second = SimSdfText(fit.run, *fit.fct, model);
  EXPECT_EQ(first, second);
  fit.run.clock = [] { return std::time_t{1700000000 + 86400 * 40}; };
  EXPECT_NE(SimSdfText(fit.run, *fit.fct, model), first);
}

}  // namespace sim_model_test
}  // namespace drom::fitkit
