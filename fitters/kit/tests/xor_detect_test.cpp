// XOR detection: the rewrite of P xor G equations into an XOR black box fed by two new
// outputs, the candidate list between calls, and random systems checked output by output
// against their truth tables with each XOR box read as I_1 xor I_2.
#include "fitters/kit/synth/xor_detect.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_random.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "fitters/kit/tests/tree_text.hpp"
#include "fitters/kit/writers/eqn_text.hpp"

namespace xor_detect_test {

using namespace drom::fitkit;
using namespace tree_text;
using fct_build::AddEq;
using fct_build::AddVar;
using fct_build::Role;

struct Console {
  std::ostringstream out;
  KitRun run{out};
};

// A copy of the system in which every XOR box's output is a local computing I_1 xor I_2 (the
// signals found by name), so that the truth tables see the boxes.
FctPtr WithXorBoxesAsEquations(const Fct& fct) {
  auto copy = std::make_unique<Fct>();
  for (const VarList* list : {&fct.In, &fct.Out, &fct.Local}) {
    VarList& to = list == &fct.In ? copy->In : list == &fct.Out ? copy->Out : copy->Local;
    for (const auto& var : *list) to.add(VarCopy(*var));
  }
  for (const auto& sf : fct.Eqs) {
    auto eq = std::make_unique<SingleFct>();
    eq->Id = sf->Id;
    if (sf->On) eq->On = fct_random::Copy(sf->On.get());  // a missing equation stays missing
    copy->Eqs.add(std::move(eq));
  }
  if (!fct.Wiring) return copy;
  for (const auto& entry : fct.Wiring->Gates) {
    const UnknownGate* box = entry->unknown();
    if (entry->kind != UNKNOWN_GATE || box == nullptr || box->nameA != "XOR") continue;
    const int i1 = FctVarIdFromName(fct, box->Pins.at(1).signal);
    const int i2 = FctVarIdFromName(fct, box->Pins.at(2).signal);
    const int o = FctVarIdFromName(fct, box->Pins.at(3).signal);
    auto& inputs = copy->In.items();
    for (auto it = inputs.begin(); it != inputs.end(); ++it) {
      if ((*it)->id != o) continue;
      copy->Local.add(std::move(*it));
      inputs.erase(it);
      break;
    }
    AddEq(*copy, o, Op('^', Leaf(i1), Leaf(i2)));
  }
  copy->nIn = copy->In.count();
  copy->nOut = copy->Out.count();
  copy->nLocal = copy->Local.count();
  return copy;
}

testing::AssertionResult SameFunctions(const Fct& before, const Fct& after) {
  return fct_truth::SameOutputFunctions(before, *WithXorBoxesAsEquations(after));
}

FctPtr TwoInputs() {
  FctPtr fct = FctNew(std::string("t"));
  AddVar(*fct, Role::In, "a", 1);
  AddVar(*fct, Role::In, "b", 2);
  return fct;
}

// a !b + !a b: two groups of one ({a}, {b}); {a} gives P = a and G = b.
TEST(KitXorDetect, OutputOfTwoInputs) {
  Console console;
  FctPtr fct = TwoInputs();
  AddVar(*fct, Role::Out, "x", 3);
  AddEq(*fct, 3, Op('+', Op('*', Leaf(1), Not(Leaf(2))), Op('*', Not(Leaf(1)), Leaf(2))));
  FctPtr original = FctCopy(console.run, fct.get());
  XorDetect(console.run, fct);
  EXPECT_EQ(console.out.str(), "   A XOR is detected for the OUTPUT \tx\n");
  ASSERT_TRUE(console.run.XorCandidates);
  EXPECT_EQ(console.run.XorCandidates->items(), std::vector<int>{3});
  // x is a leaf of the new input QRN_4, the box's output; QRN_5 = a, QRN_6 = b.
  EXPECT_EQ(FctVarName(fct.get(), 4), "QRN_4");
  EXPECT_TRUE(FctIsInput(*fct, 4));
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 3)), "d");  // Id 4
  EXPECT_TRUE(FctIsOutput(*fct, 5));
  EXPECT_TRUE(FctIsOutput(*fct, 6));
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 5)), "a");
  EXPECT_EQ(Text(FctTreeOfVar(*fct, 6)), "b");
  EXPECT_EQ(fct->nIn, 3);
  EXPECT_EQ(fct->nOut, 3);
  ASSERT_TRUE(fct->Wiring);
  ASSERT_EQ(fct->Wiring->Gates.count(), 1);
  const WiringEntry& entry = *fct->Wiring->Gates.at(1);
  EXPECT_EQ(entry.kind, UNKNOWN_GATE);
  const UnknownGate& box = *entry.unknown();
  EXPECT_EQ(box.word, 1);
  EXPECT_EQ(box.nameA, "XOR");
  EXPECT_EQ(box.nameB, "XOR_4");
  ASSERT_EQ(box.Pins.count(), 3);
  const struct {
    int input;
    const char *port, *signal;
  } pins[] = {{1, "I_1", "QRN_5"}, {1, "I_2", "QRN_6"}, {0, "O", "QRN_4"}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(box.Pins.at(k + 1).isInput, pins[k].input);
    EXPECT_EQ(box.Pins.at(k + 1).port, pins[k].port);
    EXPECT_EQ(box.Pins.at(k + 1).signal, pins[k].signal);
  }
  ASSERT_EQ(fct->Wiring->Aliases.count(), 1);
  EXPECT_EQ(fct->Wiring->Aliases.at(1).signal, "QRN_4");
  EXPECT_EQ(fct->Wiring->Aliases.at(1).alias, "x");
  EXPECT_TRUE(SameFunctions(*original, *fct));
  // The check sees a wrong box input: P = !a.
  SingleFctOfVar(*fct, 5)->On = Not(Leaf(1));
  EXPECT_FALSE(SameFunctions(*original, *fct));
}

// A local XOR drives its users through the box: the local becomes the box's output (an input
// of the system), with an alias entry without a pin; a local no equation uses any more becomes
// an output with such an entry.
TEST(KitXorDetect, LocalAndUnusedLocal) {
  Console console;
  FctPtr fct = TwoInputs();
  AddVar(*fct, Role::In, "c", 3);
  AddVar(*fct, Role::Out, "y", 4);
  AddVar(*fct, Role::Local, "l", 5);
  AddVar(*fct, Role::Local, "u", 6);
  AddEq(*fct, 5, Op('+', Op('*', Leaf(1), Not(Leaf(2))), Op('*', Not(Leaf(1)), Leaf(2))));
  AddEq(*fct, 4, Op('*', Leaf(5), Leaf(3)));
  AddEq(*fct, 6, Op('*', Leaf(1), Leaf(3)));
  FctPtr original = FctCopy(console.run, fct.get());
  XorDetect(console.run, fct);
  EXPECT_EQ(console.out.str(), "   A XOR is detected for the PIN \tl\n");
  EXPECT_TRUE(FctIsInput(*fct, 5));
  EXPECT_EQ(SingleFctOfVar(*fct, 5), nullptr);
  EXPECT_TRUE(FctIsOutput(*fct, 6));
  ASSERT_TRUE(fct->Wiring);
  ASSERT_EQ(fct->Wiring->Aliases.count(), 2);
  EXPECT_EQ(fct->Wiring->Aliases.at(1).signal, "l");
  EXPECT_EQ(fct->Wiring->Aliases.at(1).alias, "");
  EXPECT_EQ(fct->Wiring->Aliases.at(2).signal, "u");
  EXPECT_EQ(fct->Wiring->Aliases.at(2).alias, "");
  EXPECT_EQ(fct->Wiring->Gates.at(1)->unknown()->Pins.at(3).signal, "l");
  EXPECT_TRUE(SameFunctions(*original, *fct));
}

// A system of one input has nothing to detect; nor have equations that are no XOR.
TEST(KitXorDetect, NothingToDetect) {
  Console console;
  FctPtr fct = FctNew(std::string("t"));
  AddVar(*fct, Role::In, "a", 1);
  AddVar(*fct, Role::Out, "x", 2);
  AddEq(*fct, 2, Not(Leaf(1)));
  XorDetect(console.run, fct);
  FctPtr two = TwoInputs();
  AddVar(*two, Role::Out, "x", 3);
  AddEq(*two, 3, Op('+', Leaf(1), Leaf(2)));
  XorDetect(console.run, two);
  EXPECT_EQ(console.out.str(), "");
  ASSERT_TRUE(console.run.XorCandidates);
  EXPECT_TRUE(console.run.XorCandidates->empty());
  EXPECT_EQ(SingleFctOfVar(*two, 3)->On->selector, kOr);
}

// After a call that rewrote equations the next one examines only those; after a call that
// rewrote nothing, every equation.
TEST(KitXorDetect, CandidatesBetweenCalls) {
  Console console;
  FctPtr fct = TwoInputs();
  AddVar(*fct, Role::In, "c", 3);
  AddVar(*fct, Role::Out, "x", 4);
  AddVar(*fct, Role::Out, "y", 5);
  AddEq(*fct, 4, Op('+', Op('*', Leaf(1), Not(Leaf(2))), Op('*', Not(Leaf(1)), Leaf(2))));
  AddEq(*fct, 5, Op('+', Op('*', Leaf(2), Not(Leaf(3))), Op('*', Not(Leaf(2)), Leaf(3))));
  console.run.XorCandidates = List<int>();
  console.run.XorCandidates->add(5);
  XorDetect(console.run, fct);
  EXPECT_EQ(console.out.str(), "   A XOR is detected for the OUTPUT \ty\n");
  EXPECT_EQ(console.run.XorCandidates->items(), std::vector<int>{5});
  XorDetect(console.run, fct);
  EXPECT_EQ(console.out.str(), "   A XOR is detected for the OUTPUT \ty\n");
  EXPECT_TRUE(console.run.XorCandidates->empty());
  XorDetect(console.run, fct);
  EXPECT_EQ(console.out.str(),
            "   A XOR is detected for the OUTPUT \ty\n   A XOR is detected for the OUTPUT \tx\n");
  EXPECT_EQ(console.run.XorCandidates->items(), std::vector<int>{4});
}

// P xor G as the netlist gives it before detection: (P * !G) + (!P * G), over copies.
TreePtr XorAsSum(const FctTree* p, const FctTree* g) {
  return Op('+', Op('*', fct_random::Copy(p), Not(fct_random::Copy(g))),
            Op('*', Not(fct_random::Copy(p)), fct_random::Copy(g)));
}

// a xor (b c + d e): its cover a !b !d + a !b !e + a !c !d + a !c !e + !a b c + !a d e gives
// two groups the count test keeps, {b, c, d, e} and {a}. The graph of the larger one shows a
// XOR, but of (b c + d e), which is no product, so only {a} gives P = a, G = b c + d e.
TEST(KitXorDetect, GroupWhoseFunctionIsNoProduct) {
  Console console;
  FctPtr fct = FctNew(std::string("t"));
  const char* names[] = {"a", "b", "c", "d", "e"};
  for (int id = 1; id <= 5; ++id) AddVar(*fct, Role::In, names[id - 1], id);
  AddVar(*fct, Role::Out, "x", 6);
  const TreePtr sum = Op('+', Op('*', Leaf(2), Leaf(3)), Op('*', Leaf(4), Leaf(5)));
  const TreePtr a = Leaf(1);
  AddEq(*fct, 6, XorAsSum(a.get(), sum.get()));
  FctPtr original = FctCopy(console.run, fct.get());
  XorDetect(console.run, fct);
  EXPECT_EQ(console.out.str(), "   A XOR is detected for the OUTPUT \tx\n");
  EXPECT_TRUE(SameFunctions(*original, *fct));
  ASSERT_TRUE(fct->Wiring);
  ASSERT_EQ(fct->Wiring->Gates.count(), 1);
  const UnknownGate& box = *fct->Wiring->Gates.at(1)->unknown();
  const int p = FctVarIdFromName(*fct, box.Pins.at(1).signal);
  EXPECT_EQ(Text(FctTreeOfVar(*fct, p)), "a");
}

// Random "literal xor sum of 2 or 3 products" equations, given as sums of products so that
// they reach the group test: every rewrite keeps the equation's function (truth tables, each
// box read as I_1 xor I_2), and most of them are found.
TEST(KitXorDetect, LiteralXorSumsKeepTheirFunctions) {
  std::mt19937 rng(71);
  const int kEquations = 100;
  int detected = 0;
  for (int k = 0; k < kEquations; ++k) {
    SCOPED_TRACE(k);
    const int n = 5 + static_cast<int>(rng() % 2);
    FctPtr fct = FctNew(std::string("t"));
    for (int id = 1; id <= n; ++id) AddVar(*fct, Role::In, "i" + std::to_string(id), id);
    AddVar(*fct, Role::Out, "x", n + 1);
    const int literal = 1 + static_cast<int>(rng() % n);
    std::vector<int> others;
    for (int id = 1; id <= n; ++id)
      if (id != literal) others.push_back(id);
    // The products mostly take variables of their own, as a sum of two or three independent
    // products is what the group test mistakes for a product group.
    std::shuffle(others.begin(), others.end(), rng);
    TreePtr sum = Op('+');
    const int terms = 2 + static_cast<int>(rng() % 2);
    std::size_t next = 0;
    for (int t = 0; t < terms; ++t) {
      TreePtr product = Op('*');
      const int size = 1 + static_cast<int>(rng() % 3);
      for (int f = 0; f < size; ++f) {
        const int var = others[next++ % others.size()];
        product->sons.add(rng() % 4 == 0 ? Not(Leaf(var)) : Leaf(var));
      }
      sum->sons.add(std::move(product));
    }
    const TreePtr l = rng() % 2 == 0 ? Leaf(literal) : Not(Leaf(literal));
    AddEq(*fct, n + 1, XorAsSum(l.get(), sum.get()));
    Console console;
    FctPtr original = FctCopy(console.run, fct.get());
    XorDetect(console.run, fct);
    if (!console.out.str().empty()) ++detected;
    EXPECT_TRUE(SameFunctions(*original, *fct)) << Text(FctTreeOfVar(*original, n + 1));
  }
  EXPECT_GT(detected, kEquations / 2);
}

// Random systems, some with an equation (i0 * !i1) xor G given as a sum of products: every
// output keeps its function with the boxes read as XOR, also once written as an EQN file and
// read back.
TEST(KitXorDetect, RandomSystemsKeepTheirFunctions) {
  int detected = 0;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    Console console;
    FctPtr fct = fct_random::RandomSystem(seed, true).Make(7);
    if (seed % 2 == 0) {
      const int x = FctNextVarId(*fct);
      AddVar(*fct, Role::Out, "xo", x);
      std::mt19937 rng(seed);
      const int n = fct->In.count();
      const TreePtr g = fct_random::RandomTree(rng, n, 3);
      const TreePtr p = Op('*', Leaf(1), Not(Leaf(n > 1 ? 2 : 1)));
      AddEq(*fct, x, XorAsSum(p.get(), g.get()));
    }
    FctPtr original = FctCopy(console.run, fct.get());
    SCOPED_TRACE(seed);
    XorDetect(console.run, fct);
    XorDetect(console.run, fct);
    if (!console.out.str().empty()) ++detected;
    EXPECT_TRUE(SameFunctions(*original, *fct));
    // As kit_run's write_eqn writes it, boxes and their pins included, and read back.
    std::vector<std::string> left_out;
    const std::optional<std::string> text = EqnFileText(*fct, left_out);
    ASSERT_TRUE(text);
    EXPECT_EQ(left_out, std::vector<std::string>());
    EXPECT_EQ(text->find("UNKNOWN_GATE XOR ") != std::string::npos,
              console.out.str().find("A XOR is detected") != std::string::npos)
        << *text;
    const FctPtr again = fct_build::FromEqn(*text);
    ASSERT_TRUE(again) << *text;
    EXPECT_TRUE(SameFunctions(*original, *again)) << *text;
  }
  EXPECT_GT(detected, 20);
}

}  // namespace xor_detect_test
