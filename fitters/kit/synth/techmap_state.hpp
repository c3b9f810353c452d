#pragma once
// The working state of one technology-mapping run and the signal operations its steps share
// (inversions, tied pins, complemented register outputs, wires). Internal to the mapping.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/synth/techmap.hpp"

namespace drom::fitkit::techmap {

// A control pin of a gate (or of a cell): its signal and phase.
// Whether a gate's signal is present.
inline bool Has(const std::string& s) { return !s.empty(); }

class Mapper {
 public:
  Mapper(KitRun& run, Fct& fct, const CellLibrary& library, UnmappedList& unmapped);

  // Steps of the run (techmap_command.cpp).
  void SimplifyControls(WiringEntry& entry);
  void CleanAliases();
  void PrintRebuilt();

  // Gates (techmap_gates.cpp): true when the gate ends mapped.
  bool MapGate(WiringEntry& entry);
  int Pass(WiringEntry& entry);
  bool Adapt(WiringEntry& entry, const LibPrimitive& cell);
  void ChangeControls(Gate& gate, const LibPrimitive& cell);
  void FoldEnable(WiringEntry& entry, Gate& gate, const LibPrimitive& cell);
  std::string FedBack(Gate& gate, const LibPrimitive& cell);
  const LibPrimitive* AcceptableDFlipFlop(const Gate& gate) const;

  // Buffers (techmap_buffers.cpp): false when the entry joins the unmapped list; `removed`
  // is set when the entry left the wiring.
  bool MapBuffer(int pos, bool& removed);

  // Signal operations (techmap_signals.cpp).
  Var& NewVar(int var_class);         // with an alias pair without text
  int IdOf(const std::string& name);  // the variable of a signal (a new input when none)
  TreePtr Leaf(const std::string& name) { return FctTreeLeaf(IdOf(name)); }
  TreePtr Level(const std::string& name, int phase);   // the signal, negated for phase -1
  void Define(const std::string& name, TreePtr tree);  // name := tree (made driven when an input)
  std::string NewOutput(TreePtr tree);                 // a new output with alias holding tree
  void Release(std::string& signal, int& phase);
  void Release(std::string& signal);
  std::string Inverted(const std::string& name);
  std::string Constant(int value);
  void BringToPhase(std::string& signal, int& phase, int target, int absent_level);
  void Complement(std::string& register_output);
  void Wire(const std::string& to, const std::string& from);
  bool IsConstantOutput(const std::string& name, int value) const;
  bool Inactive(const std::string& signal, int phase) const;

  KitRun& run;
  Fct& fct;
  const CellLibrary& library;
  UnmappedList& unmapped;
  std::map<int, std::vector<const LibCell*>> kinds;  // the usable cells of each kind
  List<std::string> rebuilt;

 private:
  static TreePtr FctTreeLeaf(int id);
  std::vector<std::pair<std::string, std::string>> inverters_;
  std::string zero_;
};

bool SameName(const std::string& a, const std::string& b);
// Every field of two gates equal (signals, phases, clock kind).
bool WiringEntriesSame(const Gate& a, const Gate& b);

}  // namespace drom::fitkit::techmap
