#pragma once
// Moving variables between the input, output and local lists of a function system, dropping
// them, pointing the leaves of one variable at another, and dropping alias pairs: the steps
// the wiring rewrites are made of. Every operation keeps nIn, nOut and nLocal equal to the
// lengths of the lists.
#include <string_view>

#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

enum class VarRole { In, Out, Local };

VarList& FctVarList(Fct& fct, VarRole role);
// Sets nIn, nOut and nLocal to the list lengths.
void FctSyncCounts(Fct& fct);

// Takes the variable of that Id out of the list; none when the list has none.
VarPtr FctTakeVar(Fct& fct, VarRole from, int id);
// Moves the variable of that Id from one list to the end of another; false when it is not
// on the first.
bool FctMoveVar(Fct& fct, int id, VarRole from, VarRole to);
// Removes the variable from the list (with nothing else); false when it is not there.
bool FctDropVar(Fct& fct, VarRole from, int id);

// Every leaf of from_id in the ON, OFF and don't-care trees of every equation becomes a leaf
// of to_id.
void FctRedirectVar(Fct& fct, int from_id, int to_id);

// Removes every alias pair whose signal is name (ignoring case); the number removed.
int AliasDelete(Fct& fct, std::string_view name);

}  // namespace drom::fitkit
