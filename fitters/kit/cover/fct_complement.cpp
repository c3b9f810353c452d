#include "fitters/kit/cover/fct_complement.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/cover/cube_strings.hpp"
#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/minimizer/cube/cube_policy.hpp"
#include "fitters/kit/simplify/minimize_local.hpp"
#include "fitters/kit/simplify/unused_cycles.hpp"
#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/unate_complement.hpp"
#include "fitters/minimizer/unate/cofactor_complement.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"
#include "fitters/minimizer/unate/unate_policy.hpp"

namespace drom::fitkit {

namespace {

// The complement of the text cubes' cover in the system's cube space; none when a family of
// the computation would need room for more than `limit` sets (0: no limit). The families
// built so far are freed on the way out.
std::optional<TextCubes> ComplementCubeStrings(KitRun& run, const Fct& fct, const TextCubes& cubes,
                                               cube::CubePolicy policy, long limit) {
  policy.family_limit = limit;
  cube::CubeContext ctx(std::move(policy));
  const cube::UnatePolicy unate = cube::espresso_unate_policy(espresso::unate_list_complement);
  FctCubeSetup(ctx, fct);
  try {
    cube::Family cover = CubeStringsToCover(run, ctx, cubes);
    cube::Family complement = cube::complement_cover(ctx, unate, cube::cube_list_from_cover(ctx, *cover));
    return CoverToCubeStrings(ctx, *complement);
  } catch (const cube::FamilyLimitExceeded&) {
    return std::nullopt;
  }
}

// The complement of output part j alone by cofactoring on its cubes' inputs (the minimizer
// library's cofactoring complement), as cubes of part j; none when its cubes use more than
// 64 inputs or the complement passes `limit` cubes on the way. Its work is bounded too: the
// cofactors built may hold 64 times the part's cubes and the limit together (a split per
// level of at most 64). An equation of a few columns and many cubes whose complement is
// small, which the minimizer's complement gives up on, is taken this way.
std::optional<TextCubes> CofactorPartComplement(const TextCubes& cubes, std::size_t j, int k, long limit) {
  std::vector<std::string> inputs;
  for (const TextCube& text : cubes) {
    if (j >= text.out.size() || (text.out[j] != '1' && text.out[j] != '4')) continue;
    // '?' is an input with no part: the cube is empty. '2' is the '-' of the minimizer.
    if (text.in.find('?') != std::string::npos) continue;
    inputs.push_back(text.in);
    std::replace(inputs.back().begin(), inputs.back().end(), '2', '-');
  }
  // Without a cube, the minimizer's complement decides (it never gives such a part up).
  if (inputs.empty()) return std::nullopt;
  const long work = 64 * (static_cast<long>(inputs.size()) + limit);
  const std::optional<std::vector<std::string>> complement =
      cube::complement_texts_by_cofactors(inputs, cube::CofactorComplementLimits{limit, work});
  if (!complement) return std::nullopt;
  TextCubes part;
  part.reserve(complement->size());
  for (const std::string& in : *complement) {
    part.push_back({in, std::string(static_cast<std::size_t>(k), '0')});
    part.back().out[j] = '1';
  }
  return part;
}

// The Id of the equation variable of each output part: the outputs, then the locals.
std::vector<int> OutputPartIds(const Fct& fct) {
  std::vector<int> ids;
  for (const VarList* list : {&fct.Out, &fct.Local})
    for (const auto& var : *list) ids.push_back(var->id);
  return ids;
}

// The cubes of output part j alone, plus one cube that covers every other part: their
// complement holds exactly the complement of part j.
TextCubes OnePartCubes(const TextCubes& cubes, std::size_t j, int b, int k) {
  TextCubes one;
  for (const TextCube& text : cubes) {
    if (j >= text.out.size() || (text.out[j] != '1' && text.out[j] != '4')) continue;
    one.push_back({text.in, std::string(static_cast<std::size_t>(k), '0')});
    one.back().out[j] = '1';
  }
  if (k > 1) {
    one.push_back({std::string(static_cast<std::size_t>(b), '-'), std::string(static_cast<std::size_t>(k), '1')});
    one.back().out[j] = '0';
  }
  return one;
}

// The family limit of an equation's complement: twice its bound (a merge reserves room for
// both halves before equal cubes meet) plus 64 (the room of small covers as they grow).
long PartLimit(int bound) { return 2 * static_cast<long>(std::clamp(bound, 0, 1 << 30)) + 64; }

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
  const TextCubes texts = PTermsToCubeStrings(run, *on, b, k);
  const std::vector<int> ids = OutputPartIds(fct);
  // The whole system at once, as long as no family passes the sum of the equations' limits.
  long whole_limit = 0;
  if (bound)
    for (const int id : ids) whole_limit += PartLimit(bound(id));
  std::optional<TextCubes> complement = TextCubes{};
  // Without an output or a local there is nothing to complement.
  if (k > 0) complement = ComplementCubeStrings(run, fct, texts, policy, whole_limit);
  // Past it, each equation alone within its own limit; one that passes it is given up.
  std::vector<int> given_up;
  if (!complement) {
    complement = TextCubes{};
    for (std::size_t j = 0; j < ids.size(); ++j) {
      const long limit = PartLimit(bound(ids[j]));
      std::optional<TextCubes> part = ComplementCubeStrings(run, fct, OnePartCubes(texts, j, b, k), policy, limit);
      // What the minimizer's complement gives up on, cofactoring may still take within the limit.
      if (!part) part = CofactorPartComplement(texts, j, k, limit);
      if (part)
        complement->insert(complement->end(), part->begin(), part->end());
      else
        given_up.push_back(ids[j]);
    }
  }
  const FctPtr raw = FctFromPTerms(run, fct, CubeStringsToPTerms(run, *complement, b, k));
  if (!bound) return FctMinimizeLocal(run, *raw, 1, run.TermCap);
  // The Ids are taken before minimisation, which may add split locals (always minimised).
  std::vector<int> kept = given_up;
  for (const auto& sf : raw->Eqs)
    if (RawCubeCount(sf->On.get()) > bound(sf->Id)) kept.push_back(sf->Id);
  FctPtr result = FctMinimizeLocal(
      run, *raw, 1, run.TermCap, [&kept](int id) { return std::find(kept.begin(), kept.end(), id) != kept.end(); });
  for (const int id : given_up)
    if (SingleFct* sf = SingleFctOfVar(*result, id)) sf->On.reset();
  return result;
}

}  // namespace drom::fitkit
