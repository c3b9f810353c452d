#include "fitters/kit/cover/fct_complement.hpp"

#include <optional>
#include <utility>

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

FctPtr FctComplement(KitRun& run, const Fct& fct, cube::CubePolicy policy) {
  const std::optional<CubeList> on = PLAFromFctNoSubstitute(run, fct, 0);
  if (!on) return nullptr;
  const int b = FctCubeInputs(fct);
  const int k = FctCubeOutputs(fct);
  TextCubes complement;
  // Without an output or a local there is nothing to complement.
  if (k > 0)
    complement = ComplementCubeStrings(run, fct, PTermsToCubeStrings(run, *on, b, k), std::move(policy));
  const FctPtr raw = FctFromPTerms(run, fct, CubeStringsToPTerms(run, complement, b, k));
  return FctMinimizeLocal(run, *raw, 1, run.TermCap);
}

}  // namespace drom::fitkit
