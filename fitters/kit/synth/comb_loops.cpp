// Cutting combinational loops: a depth-first walk from every output through the equations
// finds the variables that close a loop; each is cut by a wire gate, so the logic is loop-free
// and the loop goes through the wiring.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/synth/techmap.hpp"

namespace drom::fitkit {
namespace {

void LeavesOf(const FctTree* tree, std::vector<int>& ids) {
  if (tree == nullptr) return;
  if (tree->selector == kVarLeaf) ids.push_back(static_cast<int>(tree->value));
  for (const auto& son : tree->sons) LeavesOf(son.get(), ids);
}

// The variables met again while on the current path, in the order found.
std::vector<int> LoopVariables(const Fct& fct) {
  std::map<int, const SingleFct*> equation;
  for (const auto& sf : fct.Eqs) equation.emplace(sf->Id, sf.get());
  enum State { kNew, kOnPath, kDone };
  std::map<int, State> state;
  std::vector<int> loops;
  struct Frame {
    int id;
    std::vector<int> next;
    std::size_t at = 0;
  };
  for (const auto& out : fct.Out) {
    if (state[out->id] != kNew || equation.count(out->id) == 0) continue;
    std::vector<Frame> path;
    const auto enter = [&](int id) {
      Frame frame{id, {}};
      LeavesOf(equation[id]->On.get(), frame.next);
      state[id] = kOnPath;
      path.push_back(std::move(frame));
    };
    enter(out->id);
    while (!path.empty()) {
      Frame& top = path.back();
      if (top.at == top.next.size()) {
        state[top.id] = kDone;
        path.pop_back();
        continue;
      }
      const int id = top.next[top.at++];
      if (equation.count(id) == 0) continue;
      if (state[id] == kOnPath) {
        loops.push_back(id);
      } else if (state[id] == kNew) {
        enter(id);
      }
    }
  }
  return loops;
}

}  // namespace

int FctCutCombLoops(Fct& fct) {
  if (!fct.Wiring) fct.Wiring = WiringNew();
  std::set<int> cut;
  for (const int id : LoopVariables(fct)) {
    if (!cut.insert(id).second) continue;
    int var_class = 0;
    const std::optional<std::string> found = FctVarNameFromId(id, fct, var_class);
    if (!found) continue;
    const std::string x = *found;
    SingleFct* sf = SingleFctOfVar(fct, id);
    // The equation moves to a new output X_OO_OO_.
    Var& driver = *FctAddVar(fct, kClassOutput, false);
    VarSetUniqueName(fct, driver, x, "_OO_OO_");
    AliasAdd(fct.Wiring.get(), driver.name.c_str(), nullptr);
    sf->Id = driver.id;
    std::string read = x;
    if (var_class == kClassLocal || AliasFind(x, fct.Wiring.get()) != 0) {
      VarListMove(id, var_class == kClassLocal ? fct.Local : fct.Out, fct.In);
      if (AliasFind(x, fct.Wiring.get()) == 0) AliasAdd(fct.Wiring.get(), x.c_str(), nullptr);
    } else {
      // A new input X_II_II_ takes X's Id, so every use reads it; X gets a new Id and X := it.
      Var& input = *FctAddVar(fct, kClassInput, false);
      VarSetUniqueName(fct, input, x, "_II_II_");
      Var* old = FctVarFromName(fct, x);
      const int fresh = input.id;
      input.id = id;
      old->id = fresh;
      AliasAdd(fct.Wiring.get(), input.name.c_str(), x.c_str());
      auto wire = SingleFctNew();
      wire->Id = fresh;
      wire->On = FctTreeNewVar(id);
      fct.Eqs.add(std::move(wire));
      read = input.name;
    }
    auto entry = WiringEntryNew();
    entry->kind = WIRE_GATE;
    Gate gate = GateNew();
    gate.data = driver.name;
    gate.out = read;
    gate.nameB = x;
    entry->object = std::move(gate);
    fct.Wiring->Gates.add(std::move(entry));
  }
  fct.nIn = fct.In.count();
  fct.nOut = fct.Out.count();
  fct.nLocal = fct.Local.count();
  return 1;
}

}  // namespace drom::fitkit
