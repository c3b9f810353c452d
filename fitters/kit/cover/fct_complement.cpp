#include "fitters/kit/cover/fct_complement.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "fitters/kit/cover/cube_strings.hpp"
#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simplify/minimize_local.hpp"
#include "fitters/kit/simplify/unused_cycles.hpp"
#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/unate_complement.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"
#include "fitters/minimizer/unate/unate_policy.hpp"

namespace drom::fitkit {

namespace {

// The complement of the text cubes' cover in the system's cube space.
TextCubes ComplementCubeStrings(KitRun& run, const Fct& fct, const TextCubes& cubes,
                                cube::CubePolicy policy) {
  cube::CubeContext ctx(std::move(policy));
  const cube::UnatePolicy unate = cube::espresso_unate_policy(espresso::unate_list_complement);
  FctCubeSetup(ctx, fct);
  cube::Family cover = CubeStringsToCover(run, ctx, cubes);
  cube::Family complement = cube::complement_cover(ctx, unate, cube::cube_list_from_cover(ctx, *cover));
  return CoverToCubeStrings(ctx, *complement);
}

// The cubes of an equation built from a cover: the sons of an OR, none for a constant, else one.
int RawCubeCount(const FctTree* tree) {
  while (tree != nullptr && (tree->selector == kAnd || tree->selector == kOr) && tree->sons.count() == 1)
    tree = tree->sons.at(1).get();
  if (tree == nullptr || tree->selector == kConst) return 0;
  return tree->selector == kOr ? tree->sons.count() : 1;
}

}  // namespace

FctPtr FctFromPTerms(KitRun& run, const Fct& fct, const CubeList& cubes) {
  FctPtr result = FctNew();
  result->nIn = fct.nIn;
  result->nOut = fct.nOut;
  result->nLocal = fct.nLocal;
  result->In = VarListCopy(fct.In);
  result->Out = VarListCopy(fct.Out);
  result->Local = VarListCopy(fct.Local);
  FctSetEqsFromPLA(run, &cubes, *result);
  FctRemoveUnusedCycles(run, *result);
  return result;
}

FctPtr FctComplement(KitRun& run, const Fct& fct, cube::CubePolicy policy, const ComplementBound& bound) {
  const std::optional<CubeList> on = PLAFromFctNoSubstitute(run, fct, 0);
  if (!on) return nullptr;
  const int b = FctCubeInputs(fct);
  const int k = FctCubeOutputs(fct);
  TextCubes complement;
  // Without an output or a local there is nothing to complement.
  if (k > 0)
    complement = ComplementCubeStrings(run, fct, PTermsToCubeStrings(run, *on, b, k), std::move(policy));
  const FctPtr raw = FctFromPTerms(run, fct, CubeStringsToPTerms(run, complement, b, k));
  if (!bound) return FctMinimizeLocal(run, *raw, 1, run.TermCap);
  // The Ids are taken before minimisation, which may add split locals (always minimised).
  std::vector<int> kept;
  for (const auto& sf : raw->Eqs)
    if (RawCubeCount(sf->On.get()) > bound(sf->Id)) kept.push_back(sf->Id);
  return FctMinimizeLocal(run, *raw, 1, run.TermCap,
                          [&kept](int id) { return std::find(kept.begin(), kept.end(), id) != kept.end(); });
}

}  // namespace drom::fitkit
