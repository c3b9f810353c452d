/*
 * Rewrites a system whose registers, latches and drivers sit in a separate gate table into one
 * where their data and control signals are equations with dotted names, such as x.D, x.C and x.Q.
 * FctWiringToDotted runs the steps in a fixed order: pin buffers go, gate input equations move to
 * the signal at the pin, DotEquation splits them up, and CleanVariables puts the variables into
 * the right lists. An untouched reference copy answers which variables were buried, and the set of
 * newly made Ids keeps the cleaning from asking that about new ones. FctRenameTristateOutputs is a
 * separate last touch that callers run afterwards.
 */
#include "fitters/kit/writers/wiring_to_dotted.hpp"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_moves.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/fct/wiring_rewrites.hpp"

namespace drom::fitkit {
namespace {

// Kept in Var::word: AddControl sets it on a control signal whose tree it has copied, and
// FctWiringToDotted deletes the marked variables after the last equation has been dotted.
constexpr int kMarkedForDeletion = 2;

bool Equal(const std::string& a, const std::string& b) { return StrEqual(a.c_str(), b.c_str()) != 0; }

// The alias texts of the table that name no signal of it (a pin name).
bool IsPinAlias(const ExtraWiring& wiring, const std::string& alias) {
  // An empty alias means the signal has none, so it must not pass for a pin name.
  return !alias.empty() && AliasFind(alias, &wiring) == 0;
}

bool IsAliasText(const ExtraWiring& wiring, const std::string& name) {
  for (const AliasPair& pair : wiring.Aliases) {
    if (Equal(pair.alias, name)) return true;
  }
  return false;
}

// Whether the variable of that Id had no pin of its own before the rewrite. The variables the
// rewrite makes are placed when they are made and never asked about.
bool BuriedInReference(KitRun& run, const Fct& reference, int id) {
  const Var* var = FctVarById(reference, id);
  return var != nullptr && FctVarIsBuried(run, reference, *var);
}

// Removes every equation of id and the variable from whichever list holds it.
void DeleteVarAndEquations(Fct& fct, int id) {
  std::erase_if(fct.Eqs.items(), [id](const SingleFctPtr& sf) { return sf->Id == id; });
  for (VarRole role : {VarRole::In, VarRole::Out, VarRole::Local}) FctDropVar(fct, role, id);
}

// Drops the alias pairs of name and clears the alias texts equal to it.
void ForgetAliases(Fct& fct, const std::string& name) {
  AliasDelete(fct, name);
  // Pairs that carry the name as their alias stay in the table with an empty text, so their
  // signals can still be found by AliasFind.
  if (!fct.Wiring) return;
  for (AliasPair& pair : fct.Wiring->Aliases) {
    if (Equal(pair.alias, name)) pair.alias.clear();
  }
}

bool OccursInEquations(const Fct& fct, int id) {
  for (const auto& sf : fct.Eqs) {
    for (const FctTree* tree : {sf->On.get(), sf->Off.get(), sf->Dc.get()}) {
      if (tree != nullptr && FctTreeNbOccur(tree, id) > 0) return true;
    }
  }
  return false;
}

// Step 3: the pin's buffer equation (pin = feedback) of every alias that names a pin.
void DropPinEquations(Fct& fct) {
  std::vector<int> ids;
  for (const AliasPair& pair : fct.Wiring->Aliases) {
    if (!IsPinAlias(*fct.Wiring, pair.alias)) continue;
    if (const int id = FctVarIdFromName(fct, pair.alias); id != 0) ids.push_back(id);
  }
  // The pin's variable stays: MoveGateInputEquations may give it the gate's data equation next.
  for (const int id : ids)
    std::erase_if(fct.Eqs.items(), [id](const SingleFctPtr& sf) { return sf->Id == id; });
}

// Step 4: a gate input's equation goes to the signal that stands for the gate at its pin.
void MoveGateInputEquations(KitRun& run, Fct& fct) {
  std::vector<std::string> signals;
  for (const AliasPair& pair : fct.Wiring->Aliases) {
    // Signals with an alias stand for something at a pin already; the ones without are the
    // candidates for a gate's input.
    if (pair.alias.empty()) signals.push_back(pair.signal);
  }
  for (const std::string& signal : signals) {
    const Gate* gate = WiringFindGateByInput(run, fct, signal);
    if (gate == nullptr) continue;
    // The output nearest the pin wins: the driver's outZ, then outBar, then out.
    const std::string& output = !gate->outZ.empty()     ? gate->outZ
                                : !gate->outBar.empty() ? gate->outBar
                                                        : gate->out;
    const int pos = AliasFind(output, fct.Wiring.get());
    const std::string alias = pos > 0 ? fct.Wiring->Aliases.at(pos).alias : std::string();
    int target = 0;
    // Without a pin alias the gate's output itself takes the equation and must therefore be an
    // output. With one, the pin's variable takes it: for data d, output q and alias X of q, d = a
    // * b becomes X = a * b.
    if (!IsPinAlias(*fct.Wiring, alias)) {
      target = FctVarIdFromName(fct, output);
      FctMoveVar(fct, target, VarRole::In, VarRole::Out);
    } else {
      target = FctVarIdFromName(fct, alias);
    }
    const Var* source = VarFromNameInList(&fct.Out, signal);
    if (target == 0 || source == nullptr || source->id == target) continue;
    const int source_id = source->id;
    // The target's old equation must go before the source's is renamed, or the variable would end
    // up with two.
    std::erase_if(fct.Eqs.items(), [target](const SingleFctPtr& sf) { return sf->Id == target; });
    if (SingleFct* sf = SingleFctOfVar(fct, source_id)) sf->Id = target;
    // The polarity belongs to the equation and moves with it. This has to be read before
    // FctDropVar removes the source, after which the pointer is no longer valid.
    if (Var* var = FctVarById(fct, target)) var->polarity = source->polarity;
    FctDropVar(fct, VarRole::Out, source_id);
  }
}

// The register, latch or driver that the equation of name feeds, and its entry kind.
Gate* GateOfEquation(const Fct& fct, const std::string& name, int& kind) {
  // A null result means a plain equation, which DotEquation leaves as it is. A name can reach its
  // gate in two ways: as a pin through the alias text, or as a signal of the table through the
  // gate's out or outZ.
  kind = 0;
  const ExtraWiring& wiring = *fct.Wiring;
  Gate* gate = nullptr;
  if (AliasFind(name, &wiring) == 0) {
    if (IsAliasText(wiring, name)) return WiringFindRegByAlias(fct, name, kind);
    return nullptr;
  }
  gate = WiringFindRegByOutput(fct, name);
  if (gate == nullptr) gate = WiringFindGateByOutZ(fct, name);
  // The kind sits on the table entry, not on the gate, so the entry is found again by the gate's
  // address. With a null gate the caller returns before it looks at kind.
  for (const auto& entry : wiring.Gates) {
    if (entry->gate() == gate) kind = entry->kind;
  }
  return gate;
}

// A new variable named name on the outputs, or on the locals when buried; its Id.
int AddDottedVar(Fct& fct, const std::string& name, int polarity, bool buried) {
  auto var = VarNew(kVarSimple);
  var->id = FctNextVarId(fct);
  var->name = name;
  var->polarity = polarity;
  const int id = var->id;
  FctVarList(fct, buried ? VarRole::Local : VarRole::Out).add(std::move(var));
  FctSyncCounts(fct);
  return id;
}

struct Control {
  // Points into the gate copy held by DotEquation, which has to outlive the control.
  const std::string* signal;
  int phase;  // -1: complemented when the signal is an input
  std::string suffix;
};

// Step 5c: one control signal of the gate as an equation of its own.
int AddControl(KitRun& run, Fct& fct, const Control& control, const std::string& name, bool buried) {
  const std::string& signal = *control.signal;
  const int id = AddDottedVar(fct, name + control.suffix, 1, buried);
  auto sf = SingleFctNew();
  sf->Id = id;
  // Three cases: an input becomes a leaf, complemented for phase -1, so an input rst with that
  // phase gives x.AR = !rst. Another variable hands over a copy of its tree, or a leaf when it has
  // no equation. A signal without a variable leaves the new one without an equation.
  if (const Var* input = VarFromNameInList(&fct.In, signal)) {
    sf->On = FctTreeNewVar(input->id);
    if (control.phase == -1) sf->On = FctTreeNewNot(std::move(sf->On));
  } else if (Var* var = FctVarFromName(fct, signal)) {
    const FctTree* tree = FctTreeOfVar(fct, var->id);
    sf->On = tree != nullptr ? FctTreeCopy(run, tree) : FctTreeNewVar(var->id);
    if (tree != nullptr) {
      // Marked and not deleted here, because the caller is walking the equations by position and a
      // removal would shift those still to come. Readers of the old variable are pointed to the
      // new one at once.
      var->word = kMarkedForDeletion;
      FctRedirectVar(fct, var->id, id);
    }
  } else {
    return id;
  }
  fct.Eqs.add(std::move(sf));
  return id;
}

std::string DataSuffix(int kind) {
  switch (kind) {
    case T_GATE:
      return ".T";
    case L_GATE:
      return ".L";
    case TH_GATE:
    case ITH_GATE:
      return ".TH";
    default:
      return ".D";
  }
}

bool OnOpenCollectorList(const FitterLists& lists, const std::string& name) {
  // With no list given, every name counts as open collector; the caller has already checked that
  // the option is on.
  if (!lists.has_open_collector_list) return true;
  for (const std::string& entry : lists.open_collector_list) {
    if (Equal(entry, name)) return true;
  }
  return false;
}

// Step 5 for one equation.
void DotEquation(KitRun& run, Fct& fct, const Fct& reference, int pos, std::set<int>& made) {
  const int eq_id = fct.Eqs.at(pos)->Id;
  const Var* eq_var = FctVarById(fct, eq_id);
  if (eq_var == nullptr) return;
  const std::string name = eq_var->name;
  int kind = 0;
  const Gate* found = GateOfEquation(fct, name, kind);
  if (found == nullptr) return;
  // Taken by value, since the controls below keep pointers to its strings while the system is
  // being changed.
  const Gate gate = *found;
  const bool buried = BuriedInReference(run, reference, eq_id);
  const int data_kind = WiringGateKindOf(fct, gate.data.c_str());

  // The equation keeps its place and its trees and just changes owner: x with a T_GATE as data
  // kind becomes x.T. The old variable x stays behind for CleanVariables to sort out.
  fct.Eqs.at(pos)->Id = AddDottedVar(fct, name + DataSuffix(data_kind), eq_var->polarity, buried);
  made.insert(fct.Eqs.at(pos)->Id);

  const bool latch = kind == L_GATE;
  const FitRunSettings& settings = run.host->RunSettings();
  // These two clock kinds are the inverted ones: a latch with kClockL0 and the input clk gets x.LH
  // = !clk, or x.LE with drom_tool.
  const int clock_phase = gate.clockKind == kClockFECK || gate.clockKind == kClockL0 ? -1 : 1;
  const Control controls[] = {
      {&gate.clock, clock_phase, latch ? (settings.drom_tool ? ".LE" : ".LH") : ".C"},
      {&gate.reset, gate.resetPhase, ".AR"},
      {&gate.preset, gate.presetPhase, ".AP"},
      {&gate.oe, gate.oePhase, ".OE"},
      {&gate.enable, gate.enablePhase, ".CE"},
  };
  // A signal the gate does not have gets no equation. New equations are appended behind the old
  // ones.
  for (const Control& control : controls) {
    if (!control.signal->empty()) made.insert(AddControl(run, fct, control, name, buried));
  }

  const FitterLists& lists = run.host->Lists();
  const bool tristate = kind == TH_GATE || kind == ITH_GATE;
  const bool open_collector = lists.open_collector && !buried && OnOpenCollectorList(lists, name);
  // The variable that other equations read as the gate's output is renamed in place, so their
  // leaves need no change. It becomes x.PIN for a tri-state or open-collector output, else x.Q.
  if (Var* out = FctVarFromName(fct, gate.out); out != nullptr && !gate.out.empty())
    out->name = name + (tristate || open_collector ? ".PIN" : ".Q");
  if (Var* out_z = FctVarFromName(fct, gate.outZ); out_z != nullptr && !gate.outZ.empty())
    out_z->name = name + ".PIN";
}

// Step 7: the variables as the dotted form has them.
void CleanVariables(KitRun& run, Fct& fct, const Fct& reference, const std::set<int>& made) {
  // The passes below drop and move variables, so each walks a snapshot of Ids and names instead of
  // the live list.
  const auto ids_of = [](const VarList& list) {
    std::vector<std::pair<int, std::string>> ids;
    for (const auto& var : list) ids.emplace_back(var->id, var->name);
    return ids;
  };
  const auto has_alias = [&](const std::string& name) { return AliasFind(name, fct.Wiring.get()) != 0; };
  // Variables in made were given their list by AddDottedVar, so they are not judged again here.
  const auto buried = [&](int id) { return made.count(id) == 0 && BuriedInReference(run, reference, id); };

  for (const auto& [id, name] : ids_of(fct.In)) {
    if (!OccursInEquations(fct, id) && has_alias(name)) FctDropVar(fct, VarRole::In, id);
  }
  // The tests are ordered: a buried output goes to the locals even if it has an alias; one still
  // in the alias table goes together with its equations; one without an equation can merely be
  // read, so it becomes an input, or disappears when nothing reads it.
  for (const auto& [id, name] : ids_of(fct.Out)) {
    if (buried(id)) {
      FctMoveVar(fct, id, VarRole::Out, VarRole::Local);
    } else if (has_alias(name)) {
      ForgetAliases(fct, name);
      DeleteVarAndEquations(fct, id);
    } else if (SingleFctOfVar(fct, id) == nullptr) {
      const bool used = OccursInEquations(fct, id);
      FctMoveVar(fct, id, VarRole::Out, VarRole::In);
      if (!used) FctDropVar(fct, VarRole::In, id);
    }
  }
  // Takes a fresh snapshot, so outputs that the pass above turned into inputs are judged here as
  // well. An input that has an equation is really an output and moves there.
  for (const auto& [id, name] : ids_of(fct.In)) {
    if (buried(id)) {
      FctMoveVar(fct, id, VarRole::In, VarRole::Local);
    } else if (has_alias(name)) {
      ForgetAliases(fct, name);
      FctDropVar(fct, VarRole::In, id);
    } else if (SingleFctOfVar(fct, id) != nullptr) {
      FctMoveVar(fct, id, VarRole::In, VarRole::Out);
    }
  }
  for (const auto& [id, name] : ids_of(fct.In)) {
    if (!OccursInEquations(fct, id)) FctDropVar(fct, VarRole::In, id);
  }
  // A node's own variable (its equation went to the node's register) is left with neither
  // equation nor use: it is gone.
  for (const auto& [id, name] : ids_of(fct.Local)) {
    if (SingleFctOfVar(fct, id) == nullptr && !OccursInEquations(fct, id))
      FctDropVar(fct, VarRole::Local, id);
  }
}

}  // namespace

void FctWiringToDotted(KitRun& run, Fct& fct) {
  // Without a gate table there is nothing to dot, and the system stays as it is.
  if (!fct.Wiring) return;
  // Must be taken before the first change: later steps move variables between lists and drop
  // wiring, and the buried test needs the state from before.
  const FctPtr reference = FctCopy(run, &fct);
  WiringRemoveWires(run, fct);
  DropPinEquations(fct);
  MoveGateInputEquations(run, fct);
  std::set<int> made;
  // Fixed before the loop because DotEquation appends control equations; they are finished and
  // must not be visited.
  const int count = fct.Eqs.count();
  for (int pos = 1; pos <= count; ++pos) DotEquation(run, fct, *reference, pos, made);
  // Ids are collected first, since the deletion changes the lists walked here.
  std::vector<int> marked;
  for (const VarList* list : {&fct.Out, &fct.Local}) {
    for (const auto& var : *list) {
      if (var->word == kMarkedForDeletion) marked.push_back(var->id);
    }
  }
  for (const int id : marked) DeleteVarAndEquations(fct, id);
  CleanVariables(run, fct, *reference, made);
  FctSyncCounts(fct);
}

void FctRenameTristateOutputs(Fct& fct) {
  std::vector<std::pair<int, std::string>> renames;
  for (const auto& var : fct.Out) {
    // Cuts the last three characters, so "x.TH" becomes "x".
    if (var->name.find(".TH") != std::string::npos && var->name.size() >= 3)
      renames.emplace_back(var->id, var->name.substr(0, var->name.size() - 3));
  }
  for (const auto& [id, shorter] : renames) {
    for (const auto& var : fct.Out) {
      // Another output that already has the short name gives way, together with its equations, so
      // that the two do not share it. The break is needed because the deletion changes the list
      // this loop is walking.
      if (var->id != id && Equal(var->name, shorter)) {
        DeleteVarAndEquations(fct, var->id);
        break;
      }
    }
    // Looked up again by Id, as the list may have changed since the names were collected.
    if (Var* var = VarFromId(&fct.Out, id)) var->name = shorter;
  }
  FctSyncCounts(fct);
}

}  // namespace drom::fitkit
