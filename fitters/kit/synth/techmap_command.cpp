// The technology-mapping command and the run over the wiring: control simplification, each
// entry mapped in turn, alias clean-up, the rebuilt list, and loops cut.
#include <sstream>
#include <utility>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/lib/cell_reader.hpp"
#include "fitters/kit/simplify/simplify.hpp"
#include "fitters/kit/simplify/unused_cycles.hpp"
#include "fitters/kit/synth/techmap_state.hpp"

namespace drom::fitkit {
namespace techmap {
namespace {

// When the pin's signal is an output defined as NOT of an input without alias pair, the pin
// reads that input: true (the caller flips the phase or the clock edge). The output becomes
// a local when nothing else of the wiring reads it.
bool AbsorbInverter(Fct& fct, std::string& signal) {
  if (!Has(signal)) return false;
  const int id = FctVarIdFromName(fct, signal);
  if (id == 0 || !FctIsOutput(fct, id)) return false;
  const FctTree* tree = FctTreeOfVar(fct, id);
  if (tree == nullptr || tree->selector != kNot || tree->sons.count() != 1) return false;
  const FctTree* leaf = tree->sons.at(1).get();
  if (leaf->selector != kVarLeaf || !FctIsInput(fct, static_cast<int>(leaf->value))) return false;
  const Var* input = VarFromId(&fct.In, static_cast<int>(leaf->value));
  if (input == nullptr || AliasFind(input->name, fct.Wiring.get()) != 0) return false;
  const std::string inverter = signal;
  signal = input->name;
  // The inverter's output that only this pin read is no signal of its own any more.
  SignalReleaseOutput(fct, inverter);
  return true;
}

void AbsorbPhase(Fct& fct, std::string& signal, int& phase) {
  if (AbsorbInverter(fct, signal)) phase = -phase;
}

}  // namespace

void Mapper::SimplifyControls(WiringEntry& entry) {
  Gate& g = *entry.gate();
  if (AbsorbInverter(fct, g.clock)) {
    static constexpr int kSwapped[] = {kClockNone, kClockFECK, kClockRECK, kClockL1, kClockL0};
    if (g.clockKind >= kClockNone && g.clockKind <= kClockL1) g.clockKind = kSwapped[g.clockKind];
  }
  for (auto [signal, phase] : {std::pair{&g.preset, &g.presetPhase}, std::pair{&g.reset, &g.resetPhase}}) {
    if (Has(*signal) && Inactive(*signal, *phase)) Release(*signal, *phase);
    AbsorbPhase(fct, *signal, *phase);
  }
  if (Has(g.enable) && Inactive(g.enable, -g.enablePhase)) Release(g.enable, g.enablePhase);
  AbsorbPhase(fct, g.enable, g.enablePhase);
  // An output enable that is never active stays, as every tri-state driver's: its pin drives
  // nothing (what reads the pin reads the level from outside), which no copy of the data
  // can stand for.
  AbsorbPhase(fct, g.oe, g.oePhase);
}

// An alias keeps its text only when that text names an output whose equation is a plain leaf
// of the pair's signal.
void Mapper::CleanAliases() {
  for (AliasPair& pair : fct.Wiring->Aliases) {
    if (!Has(pair.alias)) continue;
    const Var* output = VarFromNameInList(&fct.Out, pair.alias);
    const FctTree* tree = output != nullptr ? FctTreeOfVar(fct, output->id) : nullptr;
    const int signal = FctVarIdFromName(fct, pair.signal);
    if (tree == nullptr || tree->selector != kVarLeaf || tree->value != signal || signal == 0)
      pair.alias.clear();
  }
}

void Mapper::PrintRebuilt() {
  if (rebuilt.count() == 1) {
    MsgPrint(run, "The following gate has been rebuilt from primitives: " + rebuilt.at(1) + "\n");
  } else if (rebuilt.count() > 1) {
    MsgPrint(run, "The following gates have been rebuilt from primitives:\n" +
                      StrJoinLimited(&rebuilt, ",", "", 80) + "\n");
  }
}

}  // namespace techmap

int TechMapInstances(KitRun& run, Fct& fct, const CellLibrary& library, UnmappedList& unmapped) {
  if (fct.text && StrEqual(fct.text->c_str(), library.name.c_str()) == 1) return 1;
  // An empty gate list is still a wiring: a design without registers has its loops cut too,
  // so that the latch search can find the latches written as loops.
  if (!fct.Wiring) return 1;
  techmap::Mapper mapper(run, fct, library, unmapped);
  auto& gates = fct.Wiring->Gates;
  for (int pos = 1; pos <= gates.count(); ++pos) {
    WiringEntry& entry = *gates.at(pos);
    if (entry.kind == UNKNOWN_GATE) {
      unmapped.push_back(&entry);
    } else if (entry.kind == WIRE_GATE) {
      continue;
    } else if (entry.kind == BUF_GATE) {
      bool removed = false;
      if (!mapper.MapBuffer(pos, removed)) unmapped.push_back(&entry);
      if (removed) --pos;
    } else if (entry.gate() != nullptr) {
      mapper.SimplifyControls(entry);
      if (!mapper.MapGate(entry)) unmapped.push_back(&entry);
    }
  }
  mapper.CleanAliases();
  mapper.PrintRebuilt();
  // The cut of the loops prepares the removal of unused cycles, whose message is not shown.
  std::ostringstream quiet;
  std::ostream* console = run.console;
  run.console = &quiet;
  FctRemoveUnusedCycles(run, fct, [](KitRun&, Fct& f) { return FctCutCombLoops(f); });
  run.console = console;
  return 1;
}

int TechMapCommand(KitRun& run, const ParamList* params) {
  const std::optional<std::string> s = ParamGet(params, "s");
  int type = 0, slot = 0;
  EntityObject* object = nullptr;
  if (EntityGet(run, s ? s->c_str() : nullptr, kEntityFct, type, object, slot) == 0) return 0;
  FctPtr* source = std::get_if<FctPtr>(object);
  if (source == nullptr || !*source) return 0;
  const std::optional<std::string> tech = ParamGet(params, "tech");
  if (!tech || tech->empty()) {
    MsgPrint(run, "Error -  Library file name or symbolic name is not defined\n");
    return 0;
  }
  const std::string lib_name = "//" + *tech;
  CellLibrary* library = nullptr;
  int lib_type = 0, lib_slot = 0;
  EntityObject* lib_object = nullptr;
  if (EntityReadFromSymbName(run, lib_name.c_str(), kEntityLib, lib_type, lib_object, lib_slot, false) == 1) {
    if (auto* stored = std::get_if<CellLibraryPtr>(lib_object)) library = stored->get();
  }
  if (library == nullptr) {
    MsgPrint(run, "Reading library ...\n");
    if (LibInterfReadLib(run, *tech, lib_name.c_str(), "stdcell", &library) == 0 || library == nullptr)
      return 0;
  }
  // The design as read is replaced by the mapped one, and each simplification's input goes
  // with it: each is simplified from its own trees, so that a design of many products (a
  // wide sum read from a ".tt2") is held once, not four times over, while it is mapped.
  FctPtr copy = FctSimplifyTaking(run, std::move(*source));
  if (!copy) return 0;
  UnmappedList unmapped;
  TechMapInstances(run, *copy, *library, unmapped);
  TechMapUnmapped(run, *copy, unmapped, *library);
  FctPtr result = FctSimplifyTaking(run, std::move(copy));
  if (!result) return 0;
  EntitySet(run, slot, s.value_or(""), s.value_or(""), kEntityFct, std::move(result));
  return 1;
}

}  // namespace drom::fitkit
