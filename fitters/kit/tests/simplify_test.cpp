// Simplification and collapse of function systems: trivial equations, merges of equal small
// equations, unused locals, protected variables, cheap locals, cycles made only of locals, and
// the property that every pass keeps each output's function over the inputs (checked
// exhaustively on random systems).
#include "fitters/kit/simplify/simplify.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/kit_host.hpp"
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/simplify/collapse_cheap.hpp"
#include "fitters/kit/simplify/collapse_device.hpp"
#include "fitters/kit/simplify/unused_cycles.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "fitters/kit/tests/fct_random.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "fitters/kit/tests/tree_text.hpp"

namespace simplify_test {

using namespace drom::fitkit;
using namespace tree_text;
using fct_build::AddEq;
using fct_build::AddGate;
using fct_build::AddVar;
using fct_build::Role;

// Inputs a, b, c, d, e have the Ids 1 to 5 (so they print as their names).
FctPtr WithInputs(int count = 5) {
  FctPtr fct = FctNew();
  for (int id = 1; id <= count; ++id)
    AddVar(*fct, Role::In, std::string(1, static_cast<char>('a' + id - 1)), id);
  return fct;
}

// A tree as Text shows it, with every leaf shown by its variable's name.
std::string Named(const Fct& fct, const FctTree* tree) {
  if (tree == nullptr || !tree->is_operator()) {
    return tree != nullptr && tree->selector == kVarLeaf ? FctVarName(&fct, static_cast<int>(tree->value))
                                                         : Text(tree);
  }
  if (tree->selector == kNot) return "!" + Named(fct, tree->sons.at(1).get());
  std::string text = "(";
  for (int i = 1; i <= tree->sons.count(); ++i)
    text += (i > 1 ? std::string(1, tree->selector) : "") + Named(fct, tree->sons.at(i).get());
  return text + ")";
}

// Builds a system over the inputs a to e, one variable and its equation per call; each role's
// variables and the equations follow the order of the calls.
struct Sys {
  FctPtr fct = WithInputs();
  Sys& Out(const std::string& name, int id, TreePtr on) { return Add(Role::Out, name, id, std::move(on)); }
  Sys& Local(const std::string& name, int id, TreePtr on) {
    return Add(Role::Local, name, id, std::move(on));
  }
  Sys& Add(Role role, const std::string& name, int id, TreePtr on) {
    AddVar(*fct, role, name, id);
    AddEq(*fct, id, std::move(on));
    return *this;
  }
  FctPtr Done() { return std::move(fct); }
};

std::string Equations(const Fct& fct) {
  std::string text;
  for (const auto& sf : fct.Eqs) {
    if (!text.empty()) text += " ";
    text += FctVarName(&fct, sf->Id) + "=" + Named(fct, sf->On.get());
  }
  return text;
}

std::string Names(const VarList& list) {
  std::string text;
  for (const auto& var : list) text += (text.empty() ? "" : ",") + var->name;
  return text;
}

// A test name made of the letters and digits of a case's name.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.name; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return name;
}

// ---- FctSimplify on small systems ----

struct SimplifyCase {
  const char* name;
  FctPtr (*build)();
  std::vector<int> protected_ids;
  const char* equations;  // after simplification, in Eqs order
  const char* locals;
};

// Ids: inputs 1-5 (a-e); outputs from 10; locals from 20.
const SimplifyCase kSimplifyCases[] = {
    {"output equal to a local takes its tree",
     [] { return Sys().Out("y", 10, Leaf(20)).Local("x", 20, Op('*', Leaf(1), Leaf(2))).Done(); },
     {},
     "y=(a*b)",
     ""},
    {"NOT of a local takes the inverted tree",
     [] {
       return Sys()
           .Local("x", 20, Op('*', Leaf(1), Leaf(2)))
           .Out("y", 10, Not(Leaf(20)))
           .Out("z", 11, Op('+', Leaf(20), Leaf(3)))
           .Done();
     },
     {},
     "y=(!a+!b) z=(!y+c)",
     ""},
    {"a protected local stays and the local equal to it goes",
     [] {
       return Sys()
           .Local("y", 20, Leaf(21))
           .Local("x", 21, Op('*', Leaf(1), Leaf(2)))
           .Out("o", 10, Op('*', Leaf(20), Leaf(3)))
           .Done();
     },
     {21},
     "x=(a*b) o=(x*c)",
     "x"},
    {"both protected: nothing goes",
     [] {
       return Sys()
           .Local("y", 20, Leaf(21))
           .Local("x", 21, Op('*', Leaf(1), Leaf(2)))
           .Out("o", 10, Op('*', Leaf(20), Leaf(3)))
           .Done();
     },
     {20, 21},
     "y=x x=(a*b) o=(y*c)",
     "y,x"},
    {"a local equal to an input is replaced by it",
     [] { return Sys().Local("x", 20, Not(Leaf(1))).Out("o", 10, Op('+', Leaf(20), Leaf(2))).Done(); },
     {},
     "o=(!a+b)",
     ""},
    {"a protected local equal to an input stays",
     [] { return Sys().Local("x", 20, Not(Leaf(1))).Out("o", 10, Op('+', Leaf(20), Leaf(2))).Done(); },
     {20},
     "x=!a o=(x+b)",
     "x"},
    {"constants fold into the users",
     [] {
       return Sys()
           .Local("x", 20, Not(Const(1)))
           .Out("o", 10, Op('+', Leaf(20), Leaf(2)))
           .Out("p", 11, Op('*', Not(Leaf(20)), Leaf(3)))
           .Done();
     },
     {},
     "o=b p=c",
     ""},
    {"equal locals of 3 variables merge",
     [] {
       return Sys()
           .Local("x", 20, Op('*', Leaf(1), Leaf(2), Leaf(3)))
           .Local("w", 21, Op('*', Leaf(1), Leaf(2), Leaf(3)))
           .Out("o", 10, Op('+', Leaf(20), Leaf(4)))
           .Out("p", 11, Op('*', Leaf(21), Leaf(5)))
           .Done();
     },
     {},
     "x=(a*b*c) o=(x+d) p=(x*e)",
     "x"},
    {"equal locals of 4 variables stay apart",
     [] {
       return Sys()
           .Local("x", 20, Op('*', Leaf(1), Leaf(2), Leaf(3), Leaf(4)))
           .Local("w", 21, Op('*', Leaf(1), Leaf(2), Leaf(3), Leaf(4)))
           .Out("o", 10, Op('+', Leaf(20), Leaf(4)))
           .Out("p", 11, Op('*', Leaf(21), Leaf(5)))
           .Done();
     },
     {},
     "x=(a*b*c*d) w=(a*b*c*d) o=(x+d) p=(w*e)",
     "x,w"},
    {"a protected later local keeps its name in the merge",
     [] {
       return Sys()
           .Local("x", 20, Op('+', Leaf(1), Leaf(2)))
           .Local("w", 21, Op('+', Leaf(1), Leaf(2)))
           .Out("o", 10, Op('+', Leaf(20), Leaf(4)))
           .Out("p", 11, Op('*', Leaf(21), Leaf(5)))
           .Done();
     },
     {21},
     "w=(a+b) o=(w+d) p=(w*e)",
     "w"},
    {"an output equal to a local's tree absorbs the local",
     [] {
       return Sys()
           .Local("x", 20, Op('+', Leaf(1), Leaf(2)))
           .Out("o", 10, Op('+', Leaf(1), Leaf(2)))
           .Out("p", 11, Op('*', Leaf(20), Leaf(5)))
           .Done();
     },
     {},
     "o=(a+b) p=(o*e)",
     ""},
    {"two protected outputs with equal trees both stay",
     [] {
       return Sys().Out("o", 10, Op('+', Leaf(1), Leaf(2))).Out("p", 11, Op('+', Leaf(1), Leaf(2))).Done();
     },
     {10, 11},
     "o=(a+b) p=(a+b)",
     ""},
    {"a local that nothing uses goes",
     [] {
       return Sys()
           .Local("x", 20, Op('*', Leaf(1), Leaf(2)))
           .Local("w", 21, Op('*', Leaf(20), Leaf(3)))
           .Out("o", 10, Op('^', Leaf(1), Leaf(2)))
           .Done();
     },
     {},
     "o=(a^b)",
     ""},
};

class KitSimplifyCase : public testing::TestWithParam<SimplifyCase> {};

TEST_P(KitSimplifyCase, Result) {
  const SimplifyCase& c = GetParam();
  std::ostringstream console;
  KitRun run(console);
  if (!c.protected_ids.empty()) {
    run.ProtectedVars.emplace();
    for (const int id : c.protected_ids) run.ProtectedVars->add(id);
  }
  FctPtr fct = c.build();
  const std::string before = Equations(*fct);
  FctPtr result = FctSimplify(run, *fct);
  EXPECT_EQ(Equations(*result), c.equations);
  EXPECT_EQ(Names(result->Local), c.locals);
  EXPECT_EQ(result->nLocal, result->Local.count());
  EXPECT_EQ(Equations(*fct), before) << "the argument changed";
  for (const int id : c.protected_ids) EXPECT_NE(FctVarById(*result, id), nullptr) << "protected Id " << id;
  EXPECT_TRUE(fct_truth::SameOutputFunctions(*fct, *result));
  EXPECT_EQ(console.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, KitSimplifyCase, testing::ValuesIn(kSimplifyCases), CaseName<SimplifyCase>);

TEST(KitSimplify, ArgumentKeepsItsEquationsButItsLocalCountIsSet) {
  FctPtr fct = WithInputs();
  AddVar(*fct, Role::Out, "y", 10);
  AddVar(*fct, Role::Local, "x", 20);
  AddEq(*fct, 10, Leaf(20));
  AddEq(*fct, 20, Op('*', Leaf(1), Leaf(2)));
  fct->nLocal = 7;
  KitRun run;
  FctPtr result = FctSimplify(run, *fct);
  EXPECT_EQ(fct->nLocal, 1);
  EXPECT_EQ(fct->Eqs.count(), 2);
  EXPECT_EQ(result->nLocal, 0);
}

TEST(KitSimplify, RemovedLocalsAreRenamedInTheWiring) {
  FctPtr fct = WithInputs();
  AddVar(*fct, Role::Out, "y", 10);
  AddVar(*fct, Role::Local, "x", 20);
  AddVar(*fct, Role::Local, "w", 21);
  AddEq(*fct, 10, Leaf(20));
  AddEq(*fct, 20, Op('*', Leaf(1), Leaf(2)));
  AddEq(*fct, 21, Op('*', Leaf(1), Leaf(2)));
  Gate gate = GateNew();
  gate.data = "x";
  gate.clock = "w";
  AddGate(*fct, D_GATE, gate);
  KitRun run;
  FctPtr result = FctSimplify(run, *fct);
  // y took x's tree and x's wiring name; w merged into y (an equal tree of 2 variables).
  EXPECT_EQ(Equations(*result), "y=(a*b)");
  const Gate* g = result->Wiring->Gates.at(1)->gate();
  EXPECT_EQ(g->data, "y");
  EXPECT_EQ(g->clock, "y");
}

// Equal locals l_i = a*b*c, each used by an output o_i = l_i * d: below the limit they merge
// into one local, from kMergeEquationLimit equations on they are not compared.
TEST(KitSimplify, MergeIsSkippedFromAThousandEquations) {
  for (const int pairs : {kMergeEquationLimit / 2 - 1, kMergeEquationLimit / 2}) {
    SCOPED_TRACE(pairs);
    FctPtr fct = WithInputs();
    for (int i = 0; i < pairs; ++i) {
      const int local = 100 + 2 * i;
      const int out = local + 1;
      AddVar(*fct, Role::Local, "l" + std::to_string(i), local);
      AddVar(*fct, Role::Out, "o" + std::to_string(i), out);
      AddEq(*fct, local, Op('*', Leaf(1), Leaf(2), Leaf(3)));
      AddEq(*fct, out, Op('*', Leaf(local), Leaf(4)));
    }
    KitRun run;
    FctPtr result = FctSimplify(run, *fct);
    EXPECT_EQ(result->Eqs.count(), 2 * pairs < kMergeEquationLimit ? pairs + 1 : 2 * pairs);
    EXPECT_EQ(result->Local.count(), 2 * pairs < kMergeEquationLimit ? 1 : pairs);
  }
}

TEST(KitSimplify, TrivialEquationsAreTakenShallowestFirst) {
  // o = x (depth of x's tree 1) is examined after p = q (depth 0), whatever the Eqs order.
  FctPtr fct = WithInputs();
  AddVar(*fct, Role::Out, "o", 10);
  AddVar(*fct, Role::Out, "p", 11);
  AddVar(*fct, Role::Local, "x", 20);
  AddVar(*fct, Role::Local, "q", 21);
  AddEq(*fct, 10, Leaf(20));
  AddEq(*fct, 20, Op('+', Leaf(21), Leaf(3)));
  AddEq(*fct, 11, Leaf(21));
  AddEq(*fct, 21, Leaf(1));
  KitRun run;
  FctRemoveTrivialEquations(run, *fct);
  EXPECT_EQ(Equations(*fct), "p=a o=(a+c)");
  EXPECT_EQ(fct->nLocal, 0);
}

TEST(KitSimplify, AnEquationEqualToATreeThatCannotBeInvertedStays) {
  FctPtr fct = Sys().Out("y", 10, Not(Leaf(20))).Local("x", 20, Op('*', Leaf(1), Const(2))).Done();
  std::ostringstream console;
  KitRun run(console);
  FctRemoveTrivialEquations(run, *fct);
  EXPECT_EQ(Equations(*fct), "y=!x x=(a*2)");
  EXPECT_NE(console.str(), "");  // the complex constant is reported
}

// ---- FctCollapseCheapLocals ----

struct CollapseCase {
  const char* name;
  int threshold;
  FctPtr (*build)();
  const char* equations;
  int kind;  // the kind word afterwards (it starts at 5)
};

FctPtr SharedLocal() {
  // x = a * b, used twice: u = 2, l = 2, so u * (l - 1) - l = 0.
  auto fct = WithInputs();
  AddVar(*fct, Role::Out, "o", 10);
  AddVar(*fct, Role::Out, "p", 11);
  AddVar(*fct, Role::Local, "x", 20);
  AddEq(*fct, 20, Op('*', Leaf(1), Leaf(2)));
  AddEq(*fct, 10, Op('+', Leaf(20), Leaf(3)));
  AddEq(*fct, 11, Op('+', Leaf(20), Leaf(4)));
  return fct;
}

const CollapseCase kCollapseCases[] = {
    {"a local used once goes", 0,
     [] {
       return Sys()
           .Local("x", 20, Op('*', Leaf(1), Leaf(2), Leaf(3)))
           .Out("o", 10, Op('+', Leaf(20), Leaf(4)))
           .Done();
     },
     "o=((a*b*c)+d)", 0},
    {"a one-leaf local used three times goes", 0,
     [] {
       return Sys()
           .Local("x", 20, Not(Leaf(1)))
           .Out("o", 10, Op('+', Leaf(20), Op('*', Leaf(20), Leaf(2)), Leaf(20)))
           .Done();
     },
     "o=(!a+(!a*b)+!a)", 0},
    {"threshold 0 keeps a local of cost 0", 0, SharedLocal, "x=(a*b) o=(x+c) p=(x+d)", 5},
    {"threshold 1 takes it", 1, SharedLocal, "o=((a*b)+c) p=((a*b)+d)", 0},
    {"an output that is a constant is put into its users and stays", 0,
     [] { return Sys().Out("o", 10, Not(Const(0))).Out("p", 11, Op('*', Leaf(10), Leaf(2))).Done(); },
     "o=!0 p=(!0*b)", 0},
    {"chains of locals collapse in order", 0,
     [] {
       auto fct = WithInputs();
       AddVar(*fct, Role::Out, "o", 10);
       AddVar(*fct, Role::Local, "x", 20);
       AddVar(*fct, Role::Local, "w", 21);
       AddEq(*fct, 21, Op('+', Leaf(1), Leaf(2)));
       AddEq(*fct, 20, Op('*', Leaf(21), Leaf(3)));
       AddEq(*fct, 10, Op('^', Leaf(20), Leaf(4)));
       return fct;
     },
     "o=(((a+b)*c)^d)", 0},
};

class KitCollapseCase : public testing::TestWithParam<CollapseCase> {};

TEST_P(KitCollapseCase, Result) {
  const CollapseCase& c = GetParam();
  KitRun run;
  FctPtr fct = c.build();
  fct->kind = 5;
  FctPtr before = FctCopy(run, fct.get());
  EXPECT_EQ(FctCollapseCheapLocals(run, *fct, c.threshold), 1);
  EXPECT_EQ(Equations(*fct), c.equations);
  EXPECT_EQ(fct->kind, c.kind);
  EXPECT_EQ(fct->nLocal, fct->Local.count());
  EXPECT_TRUE(fct_truth::SameOutputFunctions(*before, *fct));
}

INSTANTIATE_TEST_SUITE_P(Cases, KitCollapseCase, testing::ValuesIn(kCollapseCases), CaseName<CollapseCase>);

// ---- FctRemoveUnusedCycles ----

// Locals x -> w -> x form a cycle; o uses an input only. With a loop through an output, the
// loop y -> v -> y has the output y on it. With a reader, the output r reads the local x.
FctPtr WithCycles(bool through_output, bool read = false) {
  auto fct = WithInputs();
  AddVar(*fct, Role::Out, "o", 10);
  AddVar(*fct, Role::Local, "x", 20);
  AddVar(*fct, Role::Local, "w", 21);
  AddEq(*fct, 10, Op('*', Leaf(1), Leaf(2)));
  AddEq(*fct, 20, Op('+', Leaf(21), Leaf(1)));
  AddEq(*fct, 21, Op('*', Leaf(20), Leaf(2)));
  if (through_output) {
    AddVar(*fct, Role::Out, "y", 11);
    AddVar(*fct, Role::Local, "v", 22);
    AddEq(*fct, 11, Leaf(22));
    AddEq(*fct, 22, Not(Leaf(11)));
  }
  if (read) {
    AddVar(*fct, Role::Out, "r", 12);
    AddEq(*fct, 12, Leaf(20));
  }
  return fct;
}

TEST(KitCollapse, UnusedCyclesOfLocalsAreRemovedOnceTheWiringIsPrepared) {
  struct Row {
    const char* name;
    bool wiring;
    bool through_output;
    bool read;
    WiringPreparation prepare;
    const char* equations;
    const char* console;
  };
  const std::string removed = "Info -  The following Local unused cycle is deleted :\n x -> w -> x\n";
  const Row rows[] = {
      {"no wiring lists: nothing", false, false, false, WiringListsExist, "o=(a*b) x=(w+a) w=(x*b)", ""},
      {"wiring lists: the cycle goes", true, false, false, WiringListsExist, "o=(a*b)", removed.c_str()},
      {"a failing preparation: nothing", true, false, false, [](KitRun&, Fct&) { return 0; },
       "o=(a*b) x=(w+a) w=(x*b)", ""},
      {"a preparation that makes the lists", false, false, false,
       [](KitRun&, Fct& fct) {
         fct.Wiring = WiringNew();
         return 1;
       },
       "o=(a*b)", removed.c_str()},
      // The cycle found first goes; the next runs through an output and stops the removal.
      {"a cycle through an output stays", true, true, false, WiringListsExist, "o=(a*b) y=v v=!y",
       removed.c_str()},
      // A cycle of locals that an output reads is a loop of the design: removing it would leave
      // r reading a variable that no longer exists.
      {"a cycle of locals that an output reads stays", true, false, true, WiringListsExist,
       "o=(a*b) x=(w+a) w=(x*b) r=x", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FctPtr fct = WithCycles(row.through_output, row.read);
    if (row.wiring) fct->Wiring = WiringNew();
    std::ostringstream console;
    KitRun run(console);
    FctRemoveUnusedCycles(run, *fct, row.prepare);
    EXPECT_EQ(Equations(*fct), row.equations);
    EXPECT_EQ(console.str(), row.console);
    EXPECT_EQ(fct->nLocal, fct->Local.count());
  }
}

// ---- FctCollapseForDevice ----

// A host that keeps the local named "keep" as a signal, as the fitter's property lists do.
class KeepingHost : public KitHost {
 public:
  void FctKeepPropertyNodes(Fct& fct, int flag) override {
    flags.push_back(flag);
    if (Var* var = VarFromNameInList(&fct.Local, "keep")) fct.In.add(VarCopy(*var));
    fct.nIn = fct.In.count();
  }
  std::vector<int> flags;
};

// A netlist of small gates: o = x + c, x = keep * d, keep = a * b, p = !keep.
FctPtr SmallGates() {
  auto fct = WithInputs();
  AddVar(*fct, Role::Out, "o", 10);
  AddVar(*fct, Role::Out, "p", 11);
  AddVar(*fct, Role::Local, "x", 20);
  AddVar(*fct, Role::Local, "keep", 21);
  AddEq(*fct, 10, Op('+', Leaf(20), Leaf(3)));
  AddEq(*fct, 11, Not(Leaf(21)));
  AddEq(*fct, 20, Op('*', Leaf(21), Leaf(4)));
  AddEq(*fct, 21, Op('*', Leaf(1), Leaf(2)));
  return fct;
}

TEST(KitCollapse, ForDeviceMergesSmallGatesAndKeepsWhatTheHostKeeps) {
  struct Row {
    const char* name;
    bool keep;
    const char* locals;
  };
  const Row rows[] = {
      {"everything merges into the outputs", false, ""},
      {"the kept local stays a signal", true, "keep"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::ostringstream console;
    KitRun run(console);
    KeepingHost host;
    if (row.keep) run.host = &host;
    FctPtr fct = SmallGates();
    const std::string before = Equations(*fct);
    FctPtr result = FctCollapseForDevice(run, *fct, 0, 0);
    EXPECT_EQ(Equations(*fct), before) << "the argument changed";
    EXPECT_EQ(Names(result->Local), row.locals);
    EXPECT_EQ(Names(result->In), "a,b,c,d,e");
    EXPECT_EQ(result->nIn, 5);
    EXPECT_TRUE(fct_truth::SameOutputFunctions(*fct, *result)) << Equations(*result);
    if (row.keep) {
      EXPECT_EQ(host.flags, std::vector<int>{1});
    }
  }
}

// ---- Every pass keeps every output's function ----

using Pass = void (*)(KitRun&, FctPtr&);

struct PassCase {
  const char* name;
  Pass pass;
  bool protect;     // protect a random third of the locals
  bool keeps_them;  // and check that none of them is removed
  bool with_xor = true;
};

void Simplify(KitRun& run, FctPtr& fct) { fct = FctSimplify(run, *fct); }
// The two steps that never remove a protected variable (the removal of unused locals may).
void TrivialAndMerge(KitRun& run, FctPtr& fct) {
  FctRemoveTrivialEquations(run, *fct);
  while (FctMergeEqualTrees(run, *fct)) {
  }
}
void CollapseForDevice(KitRun& run, FctPtr& fct) { fct = FctCollapseForDevice(run, *fct, 0, 0); }
// Cells of 2 product terms and 3 inputs: most merges cost more and are refused.
void CollapseForSmallCells(KitRun& run, FctPtr& fct) { fct = FctCollapseForDevice(run, *fct, 2, 3); }
void CollapseCheap0(KitRun& run, FctPtr& fct) { FctCollapseCheapLocals(run, *fct, 0); }
void CollapseCheap1(KitRun& run, FctPtr& fct) { FctCollapseCheapLocals(run, *fct, 1); }

const PassCase kPasses[] = {
    {"Simplify", Simplify, false, false},
    {"SimplifyProtected", Simplify, true, false},
    {"TrivialAndMergeProtected", TrivialAndMerge, true, true},
    {"CollapseCheapThreshold0", CollapseCheap0, false, false},
    {"CollapseCheapThreshold1", CollapseCheap1, false, false},
    {"CollapseForDevice", CollapseForDevice, false, false, false},
    {"CollapseForSmallCells", CollapseForSmallCells, false, false, false},
};

class KitSimplifyKeepsFunctions : public testing::TestWithParam<PassCase> {};

TEST_P(KitSimplifyKeepsFunctions, OnRandomSystems) {
  const PassCase& c = GetParam();
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    fct_random::RandomSystem random(seed, c.with_xor);
    FctPtr original = random.Make(10);
    std::ostringstream console;
    KitRun run(console);
    if (c.protect) {
      run.ProtectedVars.emplace();
      for (const auto& var : original->Local) {
        if (random.Pick(0, 2) == 0) run.ProtectedVars->add(var->id);
      }
    }
    FctPtr fct = FctCopy(run, original.get());
    c.pass(run, fct);
    ASSERT_TRUE(fct_truth::SameOutputFunctions(*original, *fct))
        << Equations(*original) << "\n=> " << Equations(*fct);
    if (c.keeps_them) {
      for (const int id : run.ProtectedVars->items()) ASSERT_NE(FctVarById(*fct, id), nullptr) << id;
    }
    EXPECT_EQ(console.str(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, KitSimplifyKeepsFunctions, testing::ValuesIn(kPasses),
                         [](const testing::TestParamInfo<PassCase>& info) {
                           return std::string(info.param.name);
                         });

// The check itself: a changed output, a leaf left without its equation and a lost output are
// each reported.
TEST(KitSimplify, FunctionCheckReportsMutations) {
  struct Row {
    const char* name;
    void (*mutate)(Fct&);
    const char* message;
  };
  const Row rows[] = {
      {"an output inverted", [](Fct& fct) { fct.Eqs.at(2)->On = Not(std::move(fct.Eqs.at(2)->On)); },
       "output o differs"},
      {"a leaf without equation", [](Fct& fct) { fct.Eqs.items().erase(fct.Eqs.items().begin()); },
       "that is no input and has no equation"},
      {"an output lost", [](Fct& fct) { fct.Out.items().pop_back(); }, "output p is gone"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FctPtr fct = SharedLocal();
    KitRun run;
    FctPtr mutated = FctCopy(run, fct.get());
    ASSERT_TRUE(fct_truth::SameOutputFunctions(*fct, *mutated));
    row.mutate(*mutated);
    const testing::AssertionResult result = fct_truth::SameOutputFunctions(*fct, *mutated);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find(row.message), std::string::npos) << result.message();
  }
}

// The check matches inputs by name, so a renumbered system compares; an input it cannot
// match, a cycle and an operator without sons are each reported.
TEST(KitSimplify, FunctionCheckMatchesInputsByName) {
  struct Row {
    const char* name;
    void (*change)(Fct&);
    const char* message;  // empty: the outputs are the same
  };
  const Row rows[] = {
      {"renumbered inputs in another order, o by its OFF set",
       [](Fct& fct) {
         fct = Fct{};
         for (const char* name : {"e", "d", "c", "b", "a"})
           AddVar(fct, Role::In, name, 10 * (name[0] - 'a' + 1));
         AddVar(fct, Role::Out, "p", 8);
         AddVar(fct, Role::Out, "o", 7);
         AddVar(fct, Role::Local, "x", 9);
         AddEq(fct, 8, Op('+', Leaf(9), Leaf(40)));
         AddEq(fct, 7, nullptr).Off = Op('*', Not(Leaf(9)), Not(Leaf(30)));
         AddEq(fct, 9, Op('*', Leaf(20), Leaf(10)));
       },
       ""},
      {"an input the original has not", [](Fct& fct) { fct.In.at(1)->name = "z"; }, "input z has no value"},
      {"a cycle", [](Fct& fct) { fct.Eqs.at(1)->On = Leaf(10); }, "cycle through Id"},
      {"an operator without sons", [](Fct& fct) { fct.Eqs.at(1)->On = Op('*'); }, "operator without sons"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FctPtr fct = SharedLocal();
    KitRun run;
    FctPtr changed = FctCopy(run, fct.get());
    row.change(*changed);
    const testing::AssertionResult result = fct_truth::SameOutputFunctions(*fct, *changed);
    EXPECT_EQ(static_cast<bool>(result), *row.message == '\0') << result.message();
    EXPECT_NE(std::string(result.message()).find(row.message), std::string::npos) << result.message();
  }
}

}  // namespace simplify_test
