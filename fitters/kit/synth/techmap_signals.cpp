// Signal operations of the technology mapping: new helper variables, inversions (each signal
// inverted once per run), pins tied to constants, register outputs moved behind an inverter,
// and wires. New variables carry an alias pair without text: they connect logic and wiring.
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/synth/techmap_state.hpp"

namespace drom::fitkit::techmap {

bool SameName(const std::string& a, const std::string& b) { return StrEqual(a.c_str(), b.c_str()) == 1; }

Mapper::Mapper(KitRun& r, Fct& f, const CellLibrary& lib, UnmappedList& u)
    : run(r), fct(f), library(lib), unmapped(u) {
  for (const auto& cell : library.cells) {
    if (cell->dont_use == 0) kinds[cell->kind].push_back(cell.get());
  }
}

TreePtr Mapper::FctTreeLeaf(int id) { return FctTreeNewVar(id); }

Var& Mapper::NewVar(int var_class) { return *FctAddVar(fct, var_class, true); }

int Mapper::IdOf(const std::string& name) {
  if (const int id = FctVarIdFromName(fct, name); id != 0) return id;
  // A signal the wiring names but no variable bears: it becomes an input of its own.
  Var& var = NewVar(kClassInput);
  var.name = name;
  return var.id;
}

TreePtr Mapper::Level(const std::string& name, int phase) {
  TreePtr leaf = Leaf(name);
  return phase == -1 ? FctTreeNewNot(std::move(leaf)) : std::move(leaf);
}

void Mapper::Define(const std::string& name, TreePtr tree) {
  const int id = IdOf(name);
  if (FctIsInput(fct, id)) FctInputToDriven(fct, name);
  auto sf = SingleFctNew();
  sf->Id = id;
  sf->On = std::move(tree);
  fct.Eqs.add(std::move(sf));
}

std::string Mapper::NewOutput(TreePtr tree) {
  Var& var = NewVar(kClassOutput);
  const std::string name = var.name;
  Define(name, std::move(tree));
  return name;
}

void Mapper::Release(std::string& signal) {
  if (signal.empty()) return;
  const std::string name = signal;
  signal.clear();
  SignalReleaseOutput(fct, name);
}

void Mapper::Release(std::string& signal, int& phase) {
  Release(signal);
  phase = 0;
}

std::string Mapper::Inverted(const std::string& name) {
  for (const auto& [signal, inverted] : inverters_) {
    if (SameName(signal, name)) return inverted;
  }
  const std::string inverted = NewOutput(FctTreeNewNot(Leaf(name)));
  inverters_.emplace_back(name, inverted);
  return inverted;
}

std::string Mapper::Constant(int value) {
  if (value == 0) {
    if (zero_.empty()) zero_ = NewOutput(FctTreeNewConst(0));
    return zero_;
  }
  return NewOutput(FctTreeNewConst(1));
}

// A present signal at the other phase is replaced by its inversion; an absent one is tied to
// `absent_level` (the pin's inactive level, or the active one for a clock enable).
void Mapper::BringToPhase(std::string& signal, int& phase, int target, int absent_level) {
  if (signal.empty()) {
    signal = Constant(target == -1 ? 1 - absent_level : absent_level);
    phase = target;
    return;
  }
  if (phase == target) return;
  signal = Inverted(signal);
  phase = target;
}

// The register drives a new input y instead; the old output x becomes x := NOT y.
void Mapper::Complement(std::string& register_output) {
  const std::string old = register_output;
  register_output = NewVar(kClassInput).name;
  Define(old, FctTreeNewNot(Leaf(register_output)));
}

void Mapper::Wire(const std::string& to, const std::string& from) { Define(to, Leaf(from)); }

bool Mapper::IsConstantOutput(const std::string& name, int value) const {
  if (name.empty()) return false;
  const int id = FctVarIdFromName(fct, name);
  if (id == 0 || !FctIsOutput(fct, id)) return false;
  const FctTree* tree = FctTreeOfVar(fct, id);
  if (tree == nullptr) return false;
  if (tree->selector == kConst) return tree->value == value;
  return (tree->selector == kTrue && value == 1) || (tree->selector == kFalse && value == 0);
}

bool Mapper::Inactive(const std::string& signal, int phase) const {
  return (phase == 1 && IsConstantOutput(signal, 0)) || (phase == -1 && IsConstantOutput(signal, 1));
}

}  // namespace drom::fitkit::techmap
