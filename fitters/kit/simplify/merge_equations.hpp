#pragma once
// Clean-up after equations were split into new locals: equations with the same function are
// merged (the later one becomes a leaf of the earlier one), and locals that only rename another
// variable disappear, their leaves renamed.
#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// In every ON tree, each leaf of `from` becomes a leaf of `to`.
void FctRenameVar(int from, int to, Fct& fct);

// Every ON tree is expanded over the order outputs, inputs, locals (FctTreeToLPTerm). For each
// equation j whose variable is not an output and whose ON tree is not a leaf of a local or an
// output, each later equation k whose cover has the same cubes (in any order) gets a leaf of
// j's variable as ON tree. True when some equation changed.
bool FctMergeEqualEquations(KitRun& run, Fct& fct);

// Each equation whose variable is not an output and whose ON tree is a single leaf of a local or
// an output: its variable's leaves are renamed to that leaf's variable in every equation, the
// equation is deleted (the others keep their order) and its variable leaves the local list,
// where the last local takes its place.
void FctDropAliasLocals(Fct& fct);

}  // namespace drom::fitkit
