// The McSite table of a package, the site-number lookups, and the resource counting and
// work list of the partition, on small designs read from ".tt2" text or built in place.
#include "fitters/cpld/place/site_table.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/tests/fct_build.hpp"

namespace site_table_test {

using namespace drom::cpld;
using namespace drom::fitkit;
using fct_build::AddAlias;
using fct_build::AddEq;
using fct_build::AddVar;
using fct_build::Role;

// A run of the QZV7180 build in one package.
struct SiteRun {
  std::ostringstream console;
  CpldRun run{Qzv7180Device(), console};
  explicit SiteRun(const std::string& package = "PLCC68") { run.RunSettings().device_name = package; }
  std::vector<McSite>& sites() { return Sites(run); }
  const McSite* SiteOfPin(int pin) {
    for (const McSite& site : sites())
      if (site.pin == pin) return &site;
    return nullptr;
  }
};

// ---- The site table ----

TEST(SiteTable, MacrocellsThenDedicatedInputs) {
  SiteRun r;
  McTableCreate(r.run, "PLCC68");
  ASSERT_EQ(r.sites().size(), 132u);
  int pinless = 0;
  for (int i = 0; i < 128; ++i) {
    const McSite& site = r.sites()[static_cast<std::size_t>(i)];
    EXPECT_EQ(site.block, i / 16 + 1);
    EXPECT_EQ(site.macrocell, i + 1);
    EXPECT_EQ(site.pin, DevMcPin(r.run.device, "PLCC68", i));
    EXPECT_EQ(site.reg_mark, "--");
    EXPECT_EQ(site.pterm_owner, "--");
    EXPECT_EQ(site.node_name, "--");
    EXPECT_EQ(site.foldback, "--");
    EXPECT_EQ(site.equation, 0);
    EXPECT_EQ(site.polarity, 1);
    pinless += site.pin == 0 ? 1 : 0;
  }
  EXPECT_EQ(pinless, 80);  // PLCC68 bonds 48 macrocells
  // OE2 (global clock 2), GCLK (global clock 1), GCLR, OE1.
  const int dedicated[] = {2, 67, 1, 68};
  for (int k = 0; k < 4; ++k) {
    const McSite& site = r.sites()[static_cast<std::size_t>(128 + k)];
    EXPECT_EQ(site.pin, dedicated[k]) << k;
    EXPECT_EQ(site.block, 0);
    EXPECT_EQ(site.macrocell, 0);
    EXPECT_EQ(site.pin_signal, "--");
  }
  EXPECT_EQ(McsPerBlock(r.run), 16);
  EXPECT_EQ(BlockFirstSite(r.run, 3), 32);
}

TEST(SiteTable, JtagAndPowerDownReservations) {
  struct Case {
    bool jtag, pd1, pd2;
    std::vector<std::pair<int, std::string>> reserved;  // pin, pin signal
  };
  const Case cases[] = {
      {true, false, false, {{12, "TDI"}, {19, "TMS"}, {50, "TCK"}, {57, "TDO"}}},
      {false, false, false, {}},
      {false, true, false, {{10, "PD1"}, {36, "--"}}},
      {false, false, true, {{10, "--"}, {36, "PD2"}}},
      {true, true, true, {{12, "TDI"}, {19, "TMS"}, {50, "TCK"}, {57, "TDO"}, {10, "PD1"}, {36, "PD2"}}},
  };
  for (const Case& c : cases) {
    SiteRun r;
    r.run.RunSettings().jtag = c.jtag;
    r.run.RunSettings().pd1 = c.pd1;
    r.run.RunSettings().pd2 = c.pd2;
    McTableCreate(r.run, "PLCC68");
    int reserved = 0;
    for (const McSite& site : r.sites()) reserved += site.reserved;
    EXPECT_EQ(reserved, static_cast<int>(c.reserved.size())) << c.jtag << c.pd1 << c.pd2;
    for (const auto& [pin, signal] : c.reserved) {
      const McSite* site = r.SiteOfPin(pin);
      ASSERT_NE(site, nullptr) << pin;
      EXPECT_EQ(site->reserved, 1) << pin;
      EXPECT_EQ(site->pin_signal, signal) << pin;
      EXPECT_GT(site->macrocell, 0) << pin;
    }
  }
}

TEST(SiteTable, NumberLookups) {
  SiteRun r;
  McTableCreate(r.run, "PLCC68");
  const McSite* pin12 = r.SiteOfPin(12);
  ASSERT_NE(pin12, nullptr);
  struct Case {
    int number;
    int site_macrocell;  // -1: no site; 0: a dedicated input
    int block, macrocell;
  };
  const Case cases[] = {
      {12, pin12->macrocell, pin12->block, pin12->macrocell},
      {305, 5, 1, 5},
      {300 + 128, 128, 8, 128},
      {617, 17, 2, 17},
      {600 + 128, 128, 8, 128},
      {2, 0, 0, 0},   // the OE2 input: a site, but no macrocell
      {0, -1, 0, 0},  // pinless macrocells carry pin 0: it names none of them
      {-3, -1, 0, 0},
      {300, -1, 0, 0},
      {600, -1, 0, 0},
      {300 + 129, -1, 0, 0},
      {600 + 129, -1, 0, 0},
      {99, -1, 0, 0},  // no pin of PLCC68
  };
  for (const Case& c : cases) {
    const McSite* site = SiteByNumber(r.run, c.number);
    if (c.site_macrocell < 0) {
      EXPECT_EQ(site, nullptr) << c.number;
    } else {
      ASSERT_NE(site, nullptr) << c.number;
      EXPECT_EQ(site->macrocell, c.site_macrocell) << c.number;
    }
    EXPECT_EQ(BlockOfNumber(r.run, c.number), c.block) << c.number;
    EXPECT_EQ(McOfNumber(r.run, c.number), c.macrocell) << c.number;
  }
}

TEST(SiteTable, DedicatedPinsCapacityAndLetters) {
  SiteRun r("PQFP100");
  // Clock 1 89, clock 2 92, clock 3 87, clear 91, OE1 90.
  const std::pair<int, int> pins[] = {{4, 91}, {8, 89}, {9, 92}, {10, 87}, {11, 90}};
  for (const auto& [kind, pin] : pins) EXPECT_EQ(DedicatedPin(r.run, kind), pin) << kind;

  McSite site;
  EXPECT_EQ(SiteSumCapacity(site), 5);
  site.foldback = "NA";
  EXPECT_EQ(SiteSumCapacity(site), 4);
  site.foldback = "F1";
  EXPECT_EQ(SiteSumCapacity(site), 4);
  for (int field = 0; field < 3; ++field) {
    McSite taken;
    if (field == 0) taken.equation = 7;
    if (field == 1) taken.pterm_owner = "X";
    if (field == 2) taken.node_name = "N";
    EXPECT_EQ(SiteSumCapacity(taken), 0) << field;
  }
  EXPECT_EQ(BlockLetter(1), "A");
  EXPECT_EQ(BlockLetter(8), "H");
  EXPECT_EQ(BlockLetter(0), "X");
  EXPECT_EQ(BlockLetter(9), "X");
}

// ---- Designs built in place ----

TreePtr Leaf(int id) { return FctTreeNewVar(id); }
TreePtr Not(TreePtr tree) { return FctTreeNewNot(std::move(tree)); }
TreePtr Node(char selector, std::vector<TreePtr> sons) {
  TreePtr node = FctTreeNew();
  node->selector = selector;
  for (TreePtr& son : sons) node->sons.add(std::move(son));
  return node;
}
template <class... T>
TreePtr And(T... sons) {
  std::vector<TreePtr> list;
  (list.push_back(std::move(sons)), ...);
  return Node(kAnd, std::move(list));
}
template <class... T>
TreePtr Or(T... sons) {
  std::vector<TreePtr> list;
  (list.push_back(std::move(sons)), ...);
  return Node(kOr, std::move(list));
}
// An OR of n single-leaf terms over the ids first, first + 1, ...
TreePtr OrOfLeaves(int first, int n) {
  std::vector<TreePtr> list;
  for (int i = 0; i < n; ++i) list.push_back(Leaf(first + i));
  return Node(kOr, std::move(list));
}

// Inputs a..h (Ids 1..8); the caller adds outputs and locals from Id 20.
struct Built : SiteRun {
  Fct fct;
  Built() {
    const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    for (int i = 0; i < 8; ++i) AddVar(fct, Role::In, names[i], i + 1);
    fct_build::Wiring(fct);
  }
  SingleFct& Out(const std::string& name, int id, TreePtr tree) {
    AddVar(fct, Role::Out, name, id);
    return AddEq(fct, id, std::move(tree));
  }
  SingleFct& Local(const std::string& name, int id, TreePtr tree) {
    AddVar(fct, Role::Local, name, id);
    return AddEq(fct, id, std::move(tree));
  }
  SingleFct& eq(int id) { return *SingleFctOfVar(fct, id); }
};

TEST(ResourceCount, XorTermCountCases) {
  struct Case {
    const char* what;
    int expected;
    std::vector<int> inputs;
  };
  // X = (A * B) + rest; A and B are locals (Ids 30 to 34) or inputs. X taken complemented
  // (phase -1) needs the complement of the XOR from operands complemented by De Morgan.
  auto make = [](Built& b, int which) {
    b.Local("A", 30, OrOfLeaves(1, 2));  // a + b
    b.Local("B", 31, OrOfLeaves(3, 3));  // c + d + e
    b.Local("C", 32, And(Leaf(6), Leaf(7)));
    b.Local("D", 33, And(Leaf(1), Leaf(8)));               // a h
    b.Local("E", 34, Or(And(Leaf(1), Leaf(2)), Leaf(3)));  // a b + c
    const auto complemented = [&b](int a, int operand_b) {
      b.run.prep.xor_operands.add(a);
      b.run.prep.xor_operands.add(operand_b);
      const int id = b.Out("X", 20, Or(And(Leaf(a), Not(Leaf(operand_b))), Leaf(1))).Id;
      FctVarById(b.fct, id)->polarity = -1;
      return id;
    };
    switch (which) {
      case 8:  // PT2 = !(c + d + e), the sum f g
        return complemented(32, 31);
      case 9:  // PT2 = a h, the sum !f + !g
        return complemented(32, 33);
      case 10:  // no way: !(a b + c) is no sum of products; counted as it stands
        return complemented(32, 34);
      case 0:  // both operands inputs
        return b.Out("X", 20, Or(And(Leaf(1), Not(Leaf(2))), And(Not(Leaf(1)), Leaf(2)))).Id;
      case 1:  // b an OR of 3 terms on the operand list
        b.run.prep.xor_operands.add(31);
        return b.Out("X", 20, Or(And(Leaf(8), Leaf(31)), Leaf(1))).Id;
      case 2:  // a an OR of 2 terms, b no OR
        b.run.prep.xor_operands.add(30);
        b.run.prep.xor_operands.add(32);
        return b.Out("X", 20, Or(And(Leaf(30), Not(Leaf(32))), Leaf(1))).Id;
      case 3:  // the operand locals are not on the operand list: counted as leaves
        return b.Out("X", 20, Or(And(Leaf(30), Leaf(31)), Leaf(1))).Id;
      case 4:  // no OR at the root
        return b.Out("X", 20, And(Leaf(1), Leaf(2))).Id;
      case 5:  // first son no AND
        return b.Out("X", 20, Or(Leaf(1), And(Leaf(1), Leaf(2)))).Id;
      case 6:  // three sons
        return b.Out("X", 20, Or(And(Leaf(1), Leaf(2)), Leaf(3), Leaf(4))).Id;
      default:  // an operand that is no variable
        return b.Out("X", 20, Or(And(Leaf(1), Or(Leaf(2), Leaf(3))), Leaf(4))).Id;
    }
  };
  const Case cases[] = {{"inputs", 2, {1, 2}},
                        {"b is an OR", 4, {8, 3, 4, 5}},
                        {"a is an OR", 3, {1, 2, 6, 7}},
                        {"leaves", 2, {30, 31}},
                        {"no OR", 0, {}},
                        {"no AND", 0, {}},
                        {"three sons", 0, {}},
                        {"no variable", 0, {}},
                        {"complemented, a sum of literals into PT2", 2, {6, 7, 3, 4, 5}},
                        {"complemented, a product into the sum", 3, {6, 7, 1, 8}},
                        {"complemented, no way", 3, {6, 7, 1, 2, 3}}};
  for (int which = 0; which < 11; ++which) {
    Built b;
    const int id = make(b, which);
    List<int> inputs;
    EXPECT_EQ(XorTermCount(b.run, b.fct, inputs, b.eq(id)), cases[which].expected) << cases[which].what;
    EXPECT_EQ(inputs.items(), cases[which].inputs) << cases[which].what;
    // On the xor list the equation's count is the XOR count.
    b.run.prep.xor_ids.add(id);
    List<int> again;
    EXPECT_EQ(EquationPtCount(b.run, b.fct, b.eq(id), id, again), cases[which].expected) << cases[which].what;
  }
}

// The XOR operand list keeps out an operand without which the XOR cannot be given its
// polarity: X = f g $ (a b + c) taken complemented fits only with a b + c fed back as a
// literal (PT2 its complement, the sum f g), and then counts 2.
TEST(ResourceCount, XorOperandListKeepsOutAnOperandNoWayTakes) {
  for (const int polarity : {1, -1}) {
    SCOPED_TRACE(polarity);
    Built b;
    b.Local("C", 32, And(Leaf(6), Leaf(7)));
    b.Local("E", 34, Or(And(Leaf(1), Leaf(2)), Leaf(3)));
    const int x = b.Out("X", 20, Or(And(Leaf(32), Not(Leaf(34))), And(Not(Leaf(32)), Leaf(34)))).Id;
    FctVarById(b.fct, x)->polarity = polarity;
    b.run.prep.xor_ids.add(x);
    b.run.prep.xor_operands = XorOperandList(b.run, b.fct);
    EXPECT_EQ(b.run.prep.xor_operands.items(),
              (polarity == 1 ? std::vector<int>{32, 34} : std::vector<int>{32}));
    List<int> inputs;
    EXPECT_EQ(XorTermCount(b.run, b.fct, inputs, b.eq(x)), polarity == 1 ? 3 : 2);
  }
}

TEST(ResourceCount, InputsSeeThroughFoldbacks) {
  Built b;
  b.Local("F", 30, Or(And(Leaf(3), Leaf(4)), Leaf(5)));  // c d + e, a foldback
  b.Local("G", 31, And(Leaf(30), Leaf(6)));              // F f, a foldback reading F
  b.run.prep.foldback = List<int>();
  b.run.prep.foldback.add(30);
  b.run.prep.foldback.add(31);
  SingleFct& x = b.Out("X", 20, Or(And(Leaf(1), Leaf(30)), And(Leaf(31), Leaf(30)), FctTreeNewConst(1)));
  List<int> inputs;
  EXPECT_EQ(EquationPtCount(b.run, b.fct, x, 20, inputs), 3);
  EXPECT_EQ(inputs.items(), (std::vector<int>{1, 3, 4, 5, 6}));
  EXPECT_EQ(EquationSumTerms(x), 3);
  EXPECT_EQ(EquationSumTerms(b.eq(31)), 1);
  // The foldbacks the equation reads, closed over their own equations.
  EXPECT_EQ(EquationFoldbacks(b.run, b.fct, b.Out("Y", 21, And(Leaf(31), Leaf(2)))).items(),
            (std::vector<int>{31, 30}));
}

TEST(ResourceCount, ClusterFreeFoldbacks) {
  struct Case {
    int terms, mcs, spare;
  };
  const Case cases[] = {{6, 2, 2}, {10, 2, 0}, {3, 1, 1},  {7, 2, 2}, {9, 2, 1},
                        {5, 1, 0}, {1, 1, 1},  {11, 3, 3}, {14, 3, 1}};
  Built b;
  b.Out("X", 20, Leaf(1));
  for (const Case& c : cases) {
    EXPECT_EQ(McsForTerms(c.terms), c.mcs) << c.terms;
    EXPECT_EQ(ClusterFreeFoldbacks(b.run, b.fct, McsForTerms(c.terms), c.terms, 20), c.spare) << c.terms;
  }
  EXPECT_EQ(McsForTerms(0), 0);
}

// ---- Register controls, on a ".tt2" design ----

// Q = register of data a b, clock c, reset d; Z combinational. The reader makes Q_D, Q_C,
// Q_AR outputs with alias entries and the register output XXL_8 aliased to the pin Q.
const char* const kRegisterDesign =
    "#$ PINS 6 a b c d Q Z\n.i 4\n.o 4\n.ilb a b c d\n.ob Q.D Q.C Q.AR Z\n.p 4\n"
    "11-- 1000\n--1- 0100\n---1 0010\n1-11 0001\n.e\n";

struct Tt2 : SiteRun {
  FctPtr fct;
  explicit Tt2(const char* text = kRegisterDesign) {
    EXPECT_EQ(Tt2Read(run.kit, text, fct), 1) << console.str();
    McTableCreate(run, "PLCC68");
  }
  int id(const std::string& name) const { return FctVarIdByName(*fct, name.c_str()); }
  SingleFct& eq(const std::string& name) const { return *SingleFctOfVar(*fct, id(name)); }
  Gate& gate() const { return *fct->Wiring->Gates.at(1)->gate(); }
  int Count(List<int>& inputs) { return EquationPtCount(run, *fct, eq("Q_D"), id("Q_D"), inputs); }
};

TEST(ResourceCount, ControlTermsOfARegister) {
  struct Case {
    const char* what;
    int terms;
    std::vector<std::string> inputs;
  };
  const Case cases[] = {
      {"clock and reset equations of one input each", 3, {"a", "b", "c", "d"}},
      {"clock an input", 3, {"a", "b", "c", "d"}},
      {"clock an input on a global clock pin", 2, {"a", "b", "d"}},
      {"clock on the global-pin list but on an ordinary pin", 3, {"a", "b", "c", "d"}},
      {"reset a Global_OE variable", 2, {"a", "b", "c"}},
      {"reset constant", 2, {"a", "b", "c"}},
      {"OE an OR (no reset)", 3, {"a", "b", "c", "Q_AR"}},
      {"set and clock enable products", 5, {"a", "b", "c", "d"}},
      {"clock on a global clock pin read inverted, its line serving it true", 3, {"a", "b", "c", "d"}},
  };
  for (int which = 0; which < 9; ++which) {
    Tt2 t;
    switch (which) {
      case 1:
        t.gate().clock = "c";
        break;
      case 2:
      case 3:
      case 8:
        t.gate().clock = "c";
        t.run.place.global_pins.add("C");
        t.run.place.global_lines.push_back({"C", kGlobalClock, false});
        (which == 3 ? t.sites()[3] : t.sites()[128 + 1]).pin_signal = "c";  // GCLK or a macrocell pin
        if (which == 8) t.gate().clockKind = kClockFECK;
        break;
      case 4:
        t.run.prep.global_oe_ids.add(t.id("d"));
        break;
      case 5:
        t.eq("Q_AR").On = FctTreeNewConst(0);
        break;
      case 6:
        t.eq("Q_AR").On = Or(Leaf(t.id("a")), Leaf(t.id("d")));
        t.gate().oe = "Q_AR";
        t.gate().reset.clear();
        break;
      case 7:
        t.gate().preset = "Q_AR";
        t.gate().enable = "Q_C";
        t.eq("Q_AR").On = And(Leaf(t.id("a")), Leaf(t.id("d")));
        break;
      default:
        break;
    }
    List<int> inputs;
    EXPECT_EQ(t.Count(inputs), cases[which].terms) << cases[which].what;
    std::vector<std::string> names;
    for (const int id : inputs) names.push_back(FctVarName(t.fct.get(), id));
    EXPECT_EQ(names, cases[which].inputs) << cases[which].what;
  }
}

TEST(ResourceCount, SignalQueries) {
  Tt2 t;
  // The pin Q is driven by the register's data equation; Z by its own.
  EXPECT_EQ(EquationOfSignal(t.run, *t.fct, t.id("Q")), &t.eq("Q_D"));
  EXPECT_EQ(EquationOfSignal(t.run, *t.fct, t.id("Z")), &t.eq("Z"));
  // A single-term register data input may share a macrocell when it has no pin of its own.
  EXPECT_TRUE(DoublingCandidate(t.run, *t.fct, t.eq("Q_D"), t.id("Q_D"), 5));
  EXPECT_FALSE(DoublingCandidate(t.run, *t.fct, t.eq("Q_D"), t.id("Q_D"), 1));
  EXPECT_FALSE(DoublingCandidate(t.run, *t.fct, t.eq("Z"), t.id("Z"), 5));  // no register
  t.gate().oe = "Q_AR";
  EXPECT_FALSE(DoublingCandidate(t.run, *t.fct, t.eq("Q_D"), t.id("Q_D"), 5));
  t.gate().oe.clear();
  t.fct->Wiring->Gates.at(1)->kind = T_GATE;
  EXPECT_FALSE(DoublingCandidate(t.run, *t.fct, t.eq("Q_D"), t.id("Q_D"), 5));
  // Foldback sharing: free for signals without alias entry, not for a pinned register's data.
  EXPECT_TRUE(MayTakeFoldback(t.run, *t.fct, t.id("Z")));
  EXPECT_FALSE(MayTakeFoldback(t.run, *t.fct, t.id("Q_D")));
  // The tree to count for a variable.
  const TreeForVar leaf = FctTreeForVar(t.run, *t.fct, t.id("Z"));
  ASSERT_NE(leaf.owned, nullptr);
  EXPECT_EQ(leaf.tree->selector, kVarLeaf);
}

// ---- The work list ----

std::vector<std::string> Names(const Fct& fct, const List<SingleFct*>& list) {
  std::vector<std::string> names;
  for (const SingleFct* eq : list) names.push_back(FctVarName(&fct, eq->Id));
  return names;
}

TEST(PartitionList, SkipsAndOrder) {
  Built b;
  b.Out("P", 20, Or(And(Leaf(1), Leaf(2)), Leaf(3)));  // 3 inputs, 1 cell
  b.Out("W", 21, OrOfLeaves(1, 7));                    // 7 inputs, 7 terms: 2 cells
  b.Out("Ex", 22, OrOfLeaves(1, 8));                   // excluded
  b.Out("Al", 23, Leaf(1));                            // the pin alias of another signal
  AddAlias(b.fct, "S", "Al");
  b.Out("Ck", 24, Or(Leaf(4)));                    // a single-term clock: no macrocell of its own
  b.Out("R", 25, And(Leaf(5), Leaf(6), Leaf(7)));  // 3 inputs, ties with P
  b.Out("S", 26, OrOfLeaves(2, 3));                // data of a register clocked by Ck
  AddAlias(b.fct, "S", "Al");
  Gate& reg = fct_build::AddGate(b.fct, D_GATE);
  reg.data = "S";
  reg.clock = "Ck";
  reg.out = "Al";
  b.Local("F", 30, Or(Leaf(1), Leaf(8)));  // a foldback: no macrocell
  b.Local("L", 31, OrOfLeaves(1, 6));      // 6 inputs, 2 cells
  b.Local("XL", 32, OrOfLeaves(1, 3));     // excluded local
  b.run.prep.foldback.add(30);
  b.run.prep.foldback.add(32);
  List<int> excluded;
  excluded.add(22);
  excluded.add(32);
  // P 1 + W 2 + R 1 + S (3 terms + clock Ck 1 term) 1 + L 2.
  EXPECT_EQ(PartitionListBuild(b.run, b.fct, excluded), 7);
  EXPECT_EQ(b.run.part.logic_cells, 7);
  EXPECT_EQ(Names(b.fct, b.run.part.remaining), (std::vector<std::string>{"W", "L", "P", "R", "S"}));
  EXPECT_EQ(b.run.prep.foldback.items(), (std::vector<int>{30}));  // the excluded one left it
}

// X (3 inputs) and Y (1 input) may share a macrocell's foldback; R_D is the data of a
// single-term register, buried when its output XXL_8 loses its pin alias. The reader keeps
// R as a local copy of the register output (one cell of its own).
const char* const kDoublingDesign =
    "#$ PINS 5 a b c X Y\n#$ NODES 1 R\n.i 3\n.o 4\n.ilb a b c\n.ob X Y R.D R.C\n.p 3\n"
    "111 1000\n-1- 0110\n--1 0001\n.e\n";

TEST(PartitionList, DeferredTrimUnderLogicDoubling) {
  struct Case {
    bool doubling, buried_register;
    std::vector<std::string> remaining, deferred;
    int cells;
  };
  const Case cases[] = {
      {false, true, {"X", "R_D", "Y", "R"}, {}, 4},
      {true, false, {"R_D", "R", "X", "Y"}, {}, 4},  // nothing to pair with: all come back
      {true, true, {"R_D", "R", "X"}, {"Y"}, 3},     // one kept for the buried register
  };
  for (const Case& c : cases) {
    Tt2 t(kDoublingDesign);
    t.run.RunSettings().logic_doubling = c.doubling;
    for (AliasPair& pair : t.fct->Wiring->Aliases)
      if (pair.signal == "XXL_8" && c.buried_register) pair.alias.clear();
    EXPECT_EQ(PartitionListBuild(t.run, *t.fct, List<int>()), c.cells) << c.doubling << c.buried_register;
    EXPECT_EQ(Names(*t.fct, t.run.part.remaining), c.remaining) << c.doubling << c.buried_register;
    EXPECT_EQ(Names(*t.fct, t.run.place.deferred), c.deferred) << c.doubling << c.buried_register;
  }
}

TEST(PartitionList, FoldbackClustersMerge) {
  Built b;
  b.Local("F1", 30, Or(Leaf(1), Leaf(2)));
  b.Local("F2", 31, Or(Leaf(3), Leaf(4)));
  b.Local("F3", 32, Or(Leaf(5), Leaf(6)));
  for (int id : {30, 31, 32}) b.run.prep.foldback.add(id);
  SingleFct& e1 = b.Out("E1", 20, And(Leaf(30), Leaf(7)));
  SingleFct& e2 = b.Out("E2", 21, And(Leaf(31), Leaf(7)));
  SingleFct& e3 = b.Out("E3", 22, And(Leaf(30), Leaf(31)));
  SingleFct& e4 = b.Out("E4", 23, And(Leaf(32), Leaf(8)));
  SingleFct& e5 = b.Out("E5", 24, And(Leaf(7), Leaf(8)));  // no foldback: in no group
  for (SingleFct* eq : {&e1, &e2, &e3, &e4, &e5}) b.run.part.remaining.add(eq);
  const List<List<SingleFct*>> groups = FoldbackClusters(b.run, b.fct);
  ASSERT_EQ(groups.count(), 2);
  // F1's group {E1, E3} takes F2's {E2, E3}; E3 uses two foldbacks and leads.
  EXPECT_EQ(Names(b.fct, groups.at(1)), (std::vector<std::string>{"E3", "E1", "E2"}));
  EXPECT_EQ(Names(b.fct, groups.at(2)), (std::vector<std::string>{"E4"}));
}

}  // namespace site_table_test
