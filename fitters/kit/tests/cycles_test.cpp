// The combinational cycle check: cycles and their texts, systems without a cycle, and the
// structure errors that abort the check.
#include "fitters/kit/simplify/cycles.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace drom::fitkit {
namespace cycles_test {

// The id must be one that System declares if the cycle text is to show a name.
TreePtr Leaf(int id) {
  auto t = std::make_unique<FctTree>();
  t->selector = kVarLeaf;
  t->value = id;
  return t;
}

// Takes the sons by value and moves each one into the new node, which leaves the caller's vector
// used up.
TreePtr Op(char selector, std::vector<TreePtr> sons) {
  auto t = std::make_unique<FctTree>();
  t->selector = selector;
  for (TreePtr& s : sons) t->sons.add(std::move(s));
  return t;
}

TreePtr And(int a, int b) {
  std::vector<TreePtr> sons;
  // push_back moves each leaf into the vector, where an initializer list would have to copy it.
  sons.push_back(Leaf(a));
  sons.push_back(Leaf(b));
  return Op(kAnd, std::move(sons));
}

// A system with the inputs a (1) and b (2) and the locals x (3), y (4), z (5).
Fct System() {
  Fct fct;
  auto add = [](VarList& list, const char* name, int id) {
    auto v = std::make_unique<Var>();
    v->name = name;
    v->id = id;
    list.add(std::move(v));
  };
  add(fct.In, "a", 1);
  add(fct.In, "b", 2);
  add(fct.Local, "x", 3);
  add(fct.Local, "y", 4);
  add(fct.Local, "z", 5);
  return fct;
}

// id names the variable that the equation defines, and the leaves of its trees are the variables
// it depends on. Either tree may be null, and the error cases leave both null.
void Equation(Fct& fct, int id, TreePtr on, TreePtr off = nullptr) {
  auto eq = std::make_unique<SingleFct>();
  eq->Id = id;
  eq->On = std::move(on);
  eq->Off = std::move(off);
  fct.Eqs.add(std::move(eq));
}

struct Checked {
  int result;
  std::string text;
  std::string console;
};

// Each call has its own stream and KitRun, so messages of one check cannot show up in the next.
// The pointer parameter lets a test pass a null system.
Checked Check(Fct* fct) {
  std::ostringstream console;
  KitRun run(console);
  std::string text;
  const int result = FctCheckCycles(run, fct, text);
  return {result, text, console.str()};
}

TEST(KitCycles, CyclesAndTheirTexts) {
  Fct two = System();
  Equation(two, 3, Leaf(4));
  Equation(two, 4, Leaf(3));
  Checked c = Check(&two);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "x -> y -> x");
  EXPECT_EQ(c.console, "");

  Fct self = System();
  // The input a has no equation and ends the search there, so only the leaf x leads back to x.
  Equation(self, 3, And(1, 3));
  EXPECT_EQ(Check(&self).text, "x -> x");

  Fct three = System();
  Equation(three, 3, And(1, 4));
  Equation(three, 4, And(2, 5));
  Equation(three, 5, Op(kNot, [] {
             std::vector<TreePtr> s;
             s.push_back(Leaf(3));
             return s;
           }()));
  EXPECT_EQ(Check(&three).text, "x -> y -> z -> x");

  // The OFF tree stands in for a missing ON tree.
  Fct off = System();
  Equation(off, 3, nullptr, Leaf(4));
  Equation(off, 4, Leaf(3));
  EXPECT_EQ(Check(&off).text, "x -> y -> x");
}

TEST(KitCycles, SystemsWithoutCycles) {
  // A null system counts as free of cycles.
  EXPECT_EQ(Check(nullptr).result, 1);

  Fct shared = System();  // x and y both use z, which is searched once
  Equation(shared, 3, And(5, 1));
  Equation(shared, 4, And(5, 3));
  Equation(shared, 5, And(1, 2));
  Checked c = Check(&shared);
  EXPECT_EQ(c.result, 1);
  EXPECT_EQ(c.text, "");
  EXPECT_EQ(c.console, "");
  // The user field of each equation must read 0 after the check, so a further check would start
  // from the same state.
  for (const SingleFctPtr& eq : shared.Eqs) EXPECT_EQ(eq->user, 0);
}

TEST(KitCycles, StructureErrorsAbortTheCheck) {
  Fct top = System();
  // An aborted check returns 0 just as a found cycle does. The empty text and the console message
  // tell the two apart.
  Equation(top, 3, nullptr);
  Checked c = Check(&top);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "");
  EXPECT_EQ(c.console,
            "ERROR : Incorrect Fct structure (variable x) has no  associated equation.\n"
            "  Cycle detection aborted - Results may be incorrect.\n");

  Fct used = System();  // y is used before its empty equation is reached
  // The fault is met through the leaf y in the equation of x, and the message then has no ERROR
  // prefix and no indentation, unlike the case above.
  Equation(used, 3, Leaf(4));
  Equation(used, 4, nullptr);
  c = Check(&used);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.text, "");
  EXPECT_EQ(c.console,
            "Incorrect Fct structure (variable y) has no  associated equation.\n"
            "Cycle detection aborted - Results may be incorrect.\n");

  Fct structured = System();
  auto leaf = std::make_unique<FctTree>();
  leaf->selector = kStructured;
  Equation(structured, 3, std::move(leaf));
  c = Check(&structured);
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.console,
            "Incorrect Fct structure (complex variable identified).\n"
            "Cycle detection aborted - Results may be incorrect.\n");
}

TEST(KitCycles, CycleTextNamesEveryId) {
  Fct fct = System();
  // Inputs and locals are both looked up, and id 9, which neither list has, falls back to XXL_ and
  // the number. The ids are joined as given, so a closed cycle must repeat its first id at the
  // end.
  EXPECT_EQ(FctCycleText(fct, {1, 3, 9}), "a -> x -> XXL_9");
  EXPECT_EQ(FctCycleText(fct, {}), "");
}

}  // namespace cycles_test
}  // namespace drom::fitkit
