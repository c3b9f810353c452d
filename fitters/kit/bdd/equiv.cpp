#include "fitters/kit/bdd/equiv.hpp"

#include <algorithm>
#include <climits>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/bdd/bdd.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simplify/collapse_cheap.hpp"

namespace drom::fitkit {

namespace {

// The node limit of each cone's graphs.
constexpr int kConeNodeLimit = 1000000;

bool Present(const std::string& signal) { return !signal.empty(); }

// Two wiring entries of the same shape: the same kind and the same signals present (and, for
// a black box, the same cell and ports); the signal names themselves are not compared.
bool SameEntry(const std::unique_ptr<WiringEntry>& x, const std::unique_ptr<WiringEntry>& y) {
  if (x->kind != y->kind) return false;
  if (const UnknownGate* a = x->unknown()) {
    const UnknownGate* b = y->unknown();
    if (b == nullptr || StrEqual(a->nameA.c_str(), b->nameA.c_str()) == 0) return false;
    auto same_port = [](const UnknownGatePin& p, const UnknownGatePin& q) {
      return StrEqual(p.port.c_str(), q.port.c_str()) != 0;
    };
    return ListSameElts(&a->Pins, &b->Pins, same_port) != 0;
  }
  if (const Buffer* a = x->buffer()) {
    const Buffer* b = y->buffer();
    return b != nullptr && a->bufKind == b->bufKind && Present(a->in) == Present(b->in) &&
           Present(a->out) == Present(b->out) && Present(a->pad) == Present(b->pad) &&
           Present(a->en) == Present(b->en) && a->enPhase == b->enPhase;
  }
  const Gate* a = x->gate();
  const Gate* b = y->gate();
  if (a == nullptr || b == nullptr) return a == b;
  const std::string Gate::*signals[] = {
      &Gate::clock, &Gate::reset,  &Gate::preset, &Gate::enable, &Gate::oe,  &Gate::data,   &Gate::inJ,
      &Gate::inK,   &Gate::extra1, &Gate::extra2, &Gate::extra3, &Gate::out, &Gate::outBar, &Gate::outZ};
  for (const auto field : signals) {
    if (Present(a->*field) != Present(b->*field)) return false;
  }
  return a->clockKind == b->clockKind && a->resetPhase == b->resetPhase && a->presetPhase == b->presetPhase &&
         a->enablePhase == b->enablePhase && a->oePhase == b->oePhase;
}

int GateCount(const ExtraWiring* wiring) { return wiring == nullptr ? 0 : wiring->Gates.count(); }

// Missing wirings equal wirings without gate entries; otherwise the same number of entries
// and the same entries in any order.
bool SameWiring(const ExtraWiring* a, const ExtraWiring* b) {
  if (GateCount(a) == 0 || GateCount(b) == 0) return GateCount(a) == GateCount(b);
  if (a->Gates.count() != b->Gates.count()) return false;
  return ListSameElts(&a->Gates, &b->Gates, SameEntry) != 0;
}

bool HasWireGate(const Fct& fct) {
  if (!fct.Wiring) return false;
  return std::any_of(fct.Wiring->Gates.begin(), fct.Wiring->Gates.end(),
                     [](const auto& entry) { return entry->kind == WIRE_GATE; });
}

// The same variables by name, ignoring case, in any order.
bool SameNames(const VarList& a, const VarList& b) {
  if (a.count() != b.count()) return false;
  auto all_in = [](const VarList& from, const VarList& to) {
    return std::all_of(from.begin(), from.end(),
                       [&](const VarPtr& var) { return VarFromNameInList(&to, var->name) != nullptr; });
  };
  return all_in(a, b) && all_in(b, a);
}

// Puts list into the order of the names of order; variables order does not name stay last.
void ReorderByNames(VarList& list, const VarList& order) {
  std::vector<VarPtr> rest = std::move(list.items());
  list.items().clear();
  for (const VarPtr& want : order) {
    const auto found = std::find_if(rest.begin(), rest.end(), [&](const VarPtr& var) {
      return var && StrEqual(var->name.c_str(), want->name.c_str()) != 0;
    });
    if (found != rest.end()) list.items().push_back(std::move(*found));
  }
  for (VarPtr& var : rest) {
    if (var) list.items().push_back(std::move(var));
  }
}

class ConeWalk {
 public:
  ConeWalk(KitRun& run, const Fct& source, Fct& cone) : run_(run), source_(source), cone_(cone) {}

  void Take(const Var& out) {
    collected_.add(out.id);
    cone_.Out.add(VarCopy(out));
    ++cone_.nOut;
    CopyEquation(out.id);
  }

  void Walk(const FctTree* tree) {
    if (tree == nullptr) return;
    if (tree->selector == kNot || tree->selector == kAnd || tree->selector == kOr) {
      for (const auto& son : tree->sons) Walk(son.get());
      return;
    }
    if (tree->selector != kVarLeaf) return;
    const int id = static_cast<int>(tree->value);
    if (FctIsInput(source_, id) || std::find(collected_.begin(), collected_.end(), id) != collected_.end())
      return;
    const Var* var = VarFromId(&source_.Local, id);
    if (var == nullptr) var = VarFromId(&source_.Out, id);
    if (var == nullptr) return;
    collected_.add(id);
    cone_.Local.add(VarCopy(*var));
    ++cone_.nLocal;
    Walk(CopyEquation(id));
  }

 private:
  const FctTree* CopyEquation(int id) {
    const SingleFct* sf = SingleFctOfVar(source_, id);
    if (sf == nullptr) return nullptr;
    cone_.Eqs.add(SingleFctCopy(run_, *sf));
    return sf->On.get();
  }

  KitRun& run_;
  const Fct& source_;
  Fct& cone_;
  List<int> collected_;
};

int SaturatedSum(int a, int b) {
  return static_cast<int>(std::min<long long>(static_cast<long long>(a) + b, INT_MAX));
}

class WeightWalk {
 public:
  WeightWalk(KitRun& run, Fct& fct) : run_(run), fct_(fct) {}

  // The depth of each equation below the outputs (its longest path); a depth beyond the
  // number of equations can only come from a cycle, which stops the walk.
  void Levels(const FctTree* tree, int level) {
    if (tree == nullptr) return;
    if (tree->selector != kVarLeaf) {
      for (const auto& son : tree->sons) Levels(son.get(), level);
      return;
    }
    const int id = static_cast<int>(tree->value);
    if (FctIsInput(fct_, id)) return;
    if (!FctIsLocal(fct_, id) && !FctIsOutput(fct_, id)) {
      std::cerr << "** Unknown variable in PropagateWeight\n";
      KitAbort(run_, 0);
    }
    SingleFct* sf = SingleFctOfVar(fct_, id);
    if (sf == nullptr || sf->user >= level || level > fct_.Eqs.count()) return;
    sf->user = level;
    Levels(sf->On.get(), level + 1);
  }

  // Adds share to every input leaf's weight and to the level word of every other leaf's
  // equation.
  void Spread(const FctTree* tree, int share) {
    if (tree == nullptr) return;
    if (tree->selector != kVarLeaf) {
      for (const auto& son : tree->sons) Spread(son.get(), share);
      return;
    }
    const int id = static_cast<int>(tree->value);
    if (Var* input = VarFromId(&fct_.In, id)) {
      input->range[3] = SaturatedSum(input->range[3], share);
    } else if (SingleFct* sf = SingleFctOfVar(fct_, id)) {
      sf->user = SaturatedSum(sf->user, share);
    }
  }

 private:
  KitRun& run_;
  Fct& fct_;
};

}  // namespace

FctPtr FctConeOfOutputs(KitRun& run, const Fct& fct, int p, int q, int group) {
  FctPtr cone = FctNew(fct.name);
  for (const auto& var : fct.In) cone->In.add(VarCopy(*var));
  cone->nIn = cone->In.count();
  ConeWalk walk(run, fct, *cone);
  List<int> chosen;
  chosen.add(p);
  if (group != 1 && q >= 1 && q <= fct.Out.count()) chosen.add(q);
  for (int pos : chosen) walk.Take(*fct.Out.at(pos));
  for (int pos : chosen) {
    if (const SingleFct* sf = SingleFctOfVar(fct, fct.Out.at(pos)->id)) walk.Walk(sf->On.get());
  }
  return cone;
}

void PropagateWeight(KitRun& run, Fct& fct) {
  for (auto& var : fct.In) var->range[3] = 0;
  for (auto& sf : fct.Eqs) sf->user = 0;
  WeightWalk walk(run, fct);
  for (const auto& out : fct.Out) {
    if (const SingleFct* sf = SingleFctOfVar(fct, out->id)) walk.Levels(sf->On.get(), 1);
  }
  auto& eqs = fct.Eqs.items();
  std::stable_sort(eqs.begin(), eqs.end(),
                   [](const SingleFctPtr& x, const SingleFctPtr& y) { return x->user < y->user; });
  for (auto& sf : eqs) sf->user = 0;
  for (auto& sf : eqs) walk.Spread(sf->On.get(), SaturatedSum(sf->user, 1));
  auto& inputs = fct.In.items();
  std::stable_sort(inputs.begin(), inputs.end(),
                   [](const VarPtr& x, const VarPtr& y) { return x->range[3] > y->range[3]; });
}

EquivResult EquivFct(KitRun& run, Fct& a, Fct& b, int group) {
  const bool verbose = run.EquivVerbose != 0;
  auto say = [&](const std::string& text) {
    if (verbose) MsgPrint(run, text);
  };
  say("Verifying equivalence ...\n");
  if (!SameNames(a.In, b.In)) {
    say("Non equivalent systems (input lists differ).\n");
    return EquivResult::NotEquivalent;
  }
  if (!SameNames(a.Out, b.Out)) {
    say("Non equivalent systems (output lists differ).\n");
    return EquivResult::NotEquivalent;
  }
  if (HasWireGate(a) || HasWireGate(b)) say("Loop(s) exist(s) in function, EquivFct may be incorrect !\n");
  if (!SameWiring(a.Wiring.get(), b.Wiring.get())) {
    say("Non equivalent systems (extra wirings differ).\n");
    return EquivResult::NotEquivalent;
  }
  FctCollapseCheapLocals(run, a, 0);
  FctCollapseCheapLocals(run, b, 0);
  ReorderByNames(a.Out, b.Out);

  // A group below 1 would never advance. A group holds at most two outputs (the first and
  // the one after it), so a step past 2 would leave outputs between the groups unchecked
  // and report them equivalent: groups are capped at 2.
  const int g = std::clamp(group, 1, 2);
  List<std::string> differ;
  bool unchecked = false;
  for (int c = 0; c < a.Out.count(); c += g) {
    const std::string first = a.Out.at(c + 1)->name;
    std::optional<std::string> second;
    if (g != 1 && c + 2 <= a.Out.count()) second = a.Out.at(c + 2)->name;
    FctPtr cone_a = FctConeOfOutputs(run, a, c + 1, c + 2, g);
    FctPtr cone_b = FctConeOfOutputs(run, b, c + 1, c + 2, g);
    PropagateWeight(run, *cone_b);
    ReorderByNames(cone_a->In, cone_b->In);
    BddGraph graph_a = BddBuildForEquiv(run, *cone_a, kConeNodeLimit);
    if (graph_a.status > 0) {
      BddGraph graph_b = BddBuildForEquiv(run, *cone_b, kConeNodeLimit);
      if (graph_b.status > 0) {
        for (std::string& name : BddDiffOutputs(graph_a.outputs, graph_b.outputs, first, second))
          differ.add(std::move(name));
        continue;
      }
    }
    say("-> Can't verify functions " + first + ".\n");
    if (second) say(", " + *second + ".\n");
    say("\n");
    unchecked = true;
  }
  // An output that could not be checked may differ: without a difference found elsewhere the
  // systems are not proven equal, and saying "equivalent" would pass off a guess as a proof.
  if (differ.empty()) {
    if (!unchecked) return EquivResult::Equivalent;
    say("Equivalence not proven (some functions can't be checked).\n");
    return EquivResult::NotProven;
  }
  say("Non equivalent systems !!!\n");
  say("The following functions are not equivalent :\n");
  for (const std::string& name : differ) say(name + " \n");
  say("\n");
  return EquivResult::NotEquivalent;
}

}  // namespace drom::fitkit
