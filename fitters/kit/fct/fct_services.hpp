#pragma once
// Services of the function system that the fitter and the kit's writers share: lookups in
// the fitter's order (locals first), new "SF" locals and the splitting of a node's sons into
// them, the tree of a variable, the inversion of a variable's leaves, the "has no pin of its
// own" test, and the gate searches and tri-state merge of the extra wiring.
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// The Id of the variable of that name among the locals, then the outputs, then the inputs;
// 0 for none or no name.
int FctVarIdByName(const Fct& fct, const char* name);
// The variable of that Id, searched in the same order; none when no variable has it.
Var* FctVarById(const Fct& fct, int id);

// List callback: the equation defines the variable id.
bool SingleFctIsVar(const SingleFct* sf, int id);

// A new local named "SF<id>" whose Id is FctNextVarId; its Id.
int FctNewSFLocal(Fct& fct);
// From the last son of node to the first: takes the son out, makes it the ON tree of a new
// "SF" local's equation, and puts a leaf of that local in its place.
void FctSplitSons(Fct& fct, FctTree& node);

// A tree the caller owns for the variable id: a copy of its ON tree when id is a local on
// the list of collapsible locals and has one, else a new leaf of id.
TreePtr FctTreeForVar(KitRun& run, const Fct& fct, int id, const List<int>* collapsible);

// In every ON tree, through NOT, AND and OR nodes, each leaf of id becomes its complement: a
// plain leaf gets a NOT, a NOT over the leaf becomes the plain leaf. Other nodes (XOR, XNOR)
// are left alone.
void FctInvertVar(Fct& fct, int id);

// True when the variable has no pin of its own: it is a local; or its alias pair's alias
// names a variable that has an alias pair itself; or its alias pair has no alias and it feeds
// no gate, or the signal the gate it feeds drives (outZ, else out, else outBar) has no pin
// (FctDrivenIsBuried). False without wiring or without an alias pair of the variable.
bool FctVarIsBuried(KitRun& run, const Fct& fct, const Var& var);

// The signal a gate drives has no pin of its own: the signal, or, for a variable whose alias
// pair names another variable, that variable, has an alias pair without alias.
bool FctDrivenIsBuried(const Fct& fct, std::string_view name);

// The register or latch (T, D, L, JK or RS gate) whose out or outBar is the signal, or none.
Gate* WiringFindRegByOutput(const Fct& fct, std::string_view name);

// The first gate entry (not a buffer) whose data, inJ or inK is the signal. On the way,
// entries of kind UNKNOWN_GATE, DMUX_GATE and LMUX_GATE print "UNKNOWN_GATE in NetList\n",
// "DMUX_GATE not supported\n" and "LMUX_GATE not supported\n" and the walk goes on.
WiringEntry* WiringFindGateEntryByInput(KitRun& run, const Fct& fct, std::string_view name);
Gate* WiringFindGateByInput(KitRun& run, const Fct& fct, std::string_view name);

// Merges each TH_GATE entry into the clocked register that drives its data, either through an
// output whose equation is a plain leaf of the register's out (that output's alias pair,
// variable and equation are removed too), or directly (the data has an alias pair and is the
// register's out). The register takes the driver's oe and oePhase and, as outZ, the driver's
// out (or its outZ when it has no out); the alias of the register's out (or outBar) is
// cleared and the driver entry removed. A register that already has an oe, has no clock, or
// has a preset while the driver's oe is not an input is left alone, and so is the driver.
void WiringMergeTristates(Fct& fct);

}  // namespace drom::fitkit
