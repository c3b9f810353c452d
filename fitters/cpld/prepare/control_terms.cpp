// Control functions: those several registers compute alike are computed once in a shared
// "Com_Ctrl_" local, and the control equations that are no OR are substituted into their
// uses.
#include <algorithm>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/bdd/equiv.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// One group of control signals of one kind that compute the same function.
struct ControlGroup {
  // Groups are kept per kind: a reset and a set with equal functions land in different groups,
  // because Join skips groups of another kind.
  Control kind;
  std::vector<int> members;  // variable Ids, the first one's equation is the group's
};

// The equation of a control signal that may be shared: no input, no literal, and no single
// term (output enables are shared even as single terms when a global OE list is given).
const SingleFct* ShareableControl(CpldRun& run, const Fct& fct, const std::string& signal, Control kind) {
  // Id 0 means the name is empty or unknown. The returned equation stays owned by the netlist, so
  // it must not be held across a change to the equations.
  const int id = FctVarIdByName(fct, signal.c_str());
  if (id == 0 || FctIsInput(fct, id)) return nullptr;
  const Var* var = FctVarById(fct, id);
  // With a global OE list, a single-term enable such as a & b passes this filter, but a bare or
  // inverted literal is still refused by the LiteralVar test below.
  const bool oe_kept = kind == Control::OutputEnable && !run.RunSettings().global_oe.empty();
  if (var == nullptr || (!oe_kept && IsSingleTermControl(fct, *var))) return nullptr;
  const SingleFct* sf = SingleFctOfVar(fct, id);
  bool inverted = false;
  if (sf == nullptr || !sf->On || LiteralVar(sf->On.get(), inverted) != 0) return nullptr;
  return sf;
}

// Sorting makes two equations comparable whatever order their leaves are collected in.
std::vector<int> SortedVars(const FctTree* tree) {
  List<int> ids;
  FctTreeCollectVars(tree, ids);
  std::vector<int> sorted(ids.begin(), ids.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// The variable lists are compared first, so the equivalence check runs only on candidates that
// read the same signals. Two equal functions where one mentions an extra redundant variable
// therefore count as different.
bool SameFunction(CpldRun& run, const Fct& fct, const SingleFct& a, const SingleFct& b) {
  return SortedVars(a.On.get()) == SortedVars(b.On.get()) &&
         FctTreesEquivalent(run.kit, fct, a.On.get(), b.On.get()) != 0;
}

// The caller has already shown that a and b compute the same function, so only a is tested against
// the first member of each group. If gates carry equal controls with Ids 10, 11 and 12, the pair
// 10, 11 opens a group, and the pair 11, 12 later matches it through 10 and adds just 12.
void Join(CpldRun& run, const Fct& fct, std::vector<ControlGroup>& groups, Control kind, const SingleFct& a,
          const SingleFct& b) {
  for (ControlGroup& group : groups) {
    if (group.kind != kind) continue;
    if (!SameFunction(run, fct, *SingleFctOfVar(fct, group.members.front()), a)) continue;
    for (const int id : {a.Id, b.Id}) {
      if (std::find(group.members.begin(), group.members.end(), id) == group.members.end())
        group.members.push_back(id);
    }
    return;
  }
  ControlGroup group{kind, {a.Id}};
  if (b.Id != a.Id) group.members.push_back(b.Id);
  groups.push_back(std::move(group));
}

bool OnXorList(CpldRun& run, const std::string& name) {
  for (const std::string& x : run.RunSettings().xor_synthesis.signals) {
    if (StrEqual(x.c_str(), name.c_str()) != 0) return true;
  }
  return false;
}

// Gates keep naming their old control signals; each member's equation merely becomes a leaf of the
// new local. The function must be copied before the loop below, which overwrites the first
// member's equation too.
void MakeShared(CpldRun& run, Fct& fct, const ControlGroup& group) {
  auto var = VarNew(kVarSimple);
  var->id = FctNextVarId(fct);
  var->name = "Com_Ctrl_" + std::to_string(var->id);
  const int shared = var->id;
  const std::string shared_name = var->name;
  auto sf = SingleFctNew();
  sf->Id = shared;
  sf->On = FctTreeCopy(run.kit, SingleFctOfVar(fct, group.members.front())->On.get());
  // The Id and name were saved above because var is empty after this move. The recount keeps
  // nLocal in step with the list.
  fct.Local.add(std::move(var));
  FctRecount(fct);

  auto& xor_names = run.RunSettings().xor_synthesis.signals.items();
  bool last_on_xor = false;
  for (auto& eq : fct.Eqs) {
    if (std::find(group.members.begin(), group.members.end(), eq->Id) == group.members.end()) continue;
    eq->On = FctTreeNewVar(shared);
    const std::string name = FctVarName(&fct, eq->Id);
    // The list is consulted before the name is erased from it, otherwise the answer would be false
    // for each member. The flag keeps the answer for the last member in equation order, and that
    // one decides whether the shared local joins the list.
    last_on_xor = OnXorList(run, name);
    std::erase_if(xor_names, [&](const std::string& x) { return StrEqual(x.c_str(), name.c_str()) != 0; });
  }
  // The new equation is added only after the loop, so the list does not grow while it is being
  // walked.
  fct.Eqs.add(std::move(sf));
  if (last_on_xor) xor_names.push_back(shared_name);
}

}  // namespace

// Works in two passes: first the groups are collected, then the locals are made. MakeShared turns
// member equations into literals, which ShareableControl refuses, so creating locals during the
// search would hide later matches.
void SharedControlTerms(CpldRun& run, Fct& fct) {
  if (!fct.Wiring) return;
  std::vector<ControlGroup> groups;
  auto& gates = fct.Wiring->Gates;
  for (int g = 1; g <= gates.count(); ++g) {
    Gate* gate = gates.at(g)->gate();
    if (gate == nullptr || !IsPlacedGateKind(gates.at(g)->kind)) continue;
    for (const Control kind : kControls) {
      const SingleFct* a = ShareableControl(run, fct, ControlName(*gate, kind), kind);
      if (a == nullptr) continue;
      for (int later = g + 1; later <= gates.count(); ++later) {
        Gate* other = gates.at(later)->gate();
        if (other == nullptr || !IsPlacedGateKind(gates.at(later)->kind)) continue;
        const SingleFct* b = ShareableControl(run, fct, ControlName(*other, kind), kind);
        if (b == nullptr || b->Id == a->Id || !SameFunction(run, fct, *a, *b)) continue;
        Join(run, fct, groups, kind, *a, *b);
        // One match is enough here: when the outer loop reaches the matching gate, it searches
        // onward from there, and Join chains the results into one group.
        break;
      }
    }
  }
  for (const Control kind : kControls) {
    for (const ControlGroup& group : groups) {
      if (group.kind == kind) MakeShared(run, fct, group);
    }
  }
}

// Signals without an equation are skipped, and so is a real OR of two or more terms, which stays a
// signal of its own. Unlike the sharing step, this one visits gates of every kind, not just the
// placed ones.
void ControlSubst(CpldRun& run, Fct& fct) {
  if (!fct.Wiring) return;
  for (auto& entry : fct.Wiring->Gates) {
    Gate* gate = entry->gate();
    if (gate == nullptr) continue;
    for (const Control control :
         {Control::Clock, Control::OutputEnable, Control::Reset, Control::Set, Control::Enable}) {
      const std::string& signal = ControlName(*gate, control);
      const int id = signal.empty() ? 0 : FctVarIdByName(fct, signal.c_str());
      const SingleFct* sf = id != 0 ? SingleFctOfVar(fct, id) : nullptr;
      if (sf != nullptr && sf->On && !IsOrOfTerms(sf->On.get())) FctSubstVar(run.kit, fct, *sf);
    }
  }
}

}  // namespace drom::cpld
