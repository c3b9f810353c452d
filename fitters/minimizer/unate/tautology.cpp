// Tautology and the covering cubes of a cube, by the unate recursive paradigm.
#include "fitters/minimizer/unate/tautology.hpp"

#include "fitters/minimizer/unate/unate_trace.hpp"
#include "platform/interruption.hpp"

namespace drom::cube {

namespace {

// A full ceiling is necessary for a tautology but not sufficient: a part that no cube holds leaves
// the points with that part uncovered.
bool ceiling_is_full(CubeContext& ctx, const CubeList& list) {
  PartSetBuffer ceiling = cube_new_set(ctx);
  set_assign(ceiling.data(), list.cofactor_set());
  for (int i = 0; i < list.length(); ++i) set_unite(ceiling.data(), ceiling.data(), list.cube(i));
  return set_equals(ceiling.data(), ctx.cube.full_set.data());
}

// With no unate variable, a list whose best variable has few zeros is tried as two
// independent components first.
bool component_split_worth_trying(const UnatePolicy& policy, int zeros, int cubes) {
  // The products avoid fractions: with 10 cubes this rule allows at most 3 zeros, the halving rule
  // below at most 4.
  if (policy.component_rule == ComponentSplitRule::BelowTwoFifths) return 5L * zeros < 2L * cubes;
  return zeros < cubes / 2;
}

enum class Answer { False, True, Maybe };

}  // namespace

// Reads the unate flags of the last count, so cube_list_count_columns must have run on this same
// list, and the counts are stale once cubes have been dropped. Cubes constrained in a unate
// variable cannot help where that variable takes a part they all lack, so the tautology question
// rests on the kept ones.
int cube_list_unate_reduction(CubeContext& ctx, CubeList& list) {
  const CubeStructure& cs = ctx.cube;
  PartSetBuffer mask = cube_new_set(ctx);
  for (int v = 0; v < cs.num_vars; ++v)
    if (ctx.counters.is_unate[static_cast<std::size_t>(v)] != 0)
      set_unite(mask.data(), mask.data(), cs.var_mask_set(v));
  PartSetBuffer joined = cube_new_set(ctx);
  std::size_t kept = 0;
  for (int i = 0; i < list.length(); ++i) {
    Word* p = list.cube(i);
    set_unite(joined.data(), list.cofactor_set(), p);
    // kept never passes i, so writing in place does not overwrite a cube still to be read.
    if (set_is_subset(mask.data(), joined.data())) list.cubes[kept++] = p;
  }
  list.cubes.resize(kept);
  // The list ends in a null entry, which the resize has cut off.
  list.cubes.push_back(nullptr);
  return static_cast<int>(kept);
}

namespace {

bool tautology_at(CubeContext& ctx, const UnatePolicy& policy, CubeList list, int level);

// The decided cases (after the unate reductions); Maybe when the list must be split.
Answer tautology_decided(CubeContext& ctx, const UnatePolicy& policy, CubeList& list, int level) {
  const CubeStructure& cs = ctx.cube;
  const CubeCounters& cc = ctx.counters;
  // Tested once, before the loop: the reductions remove cubes and leave the cofactor alone, so no
  // cube can become full later.
  if (some_cube_full(cs, list)) return Answer::True;
  for (;;) {
    // Repeated on each pass, since a removed cube may have been the one that held some part.
    if (!ceiling_is_full(ctx, list)) return Answer::False;
    cube_list_count_columns(ctx, list);
    // A unate list is a tautology only when it has a full cube, which was ruled out above.
    if (cc.vars_unate == cc.vars_active) return Answer::False;
    if (cc.vars_active == 1) return Answer::True;
    if (cc.vars_unate == 0) {
      int zeros = cc.var_zeros[static_cast<std::size_t>(cc.best_var)];
      CubeList a;
      CubeList b;
      if (component_split_worth_trying(policy, zeros, list.length()) &&
          cube_list_split_components(ctx, policy, list, a, b)) {
        // The components constrain disjoint variables: the union covers everything only when
        // one of them does.
        if (tautology_at(ctx, policy, std::move(a), level + 1)) return Answer::True;
        return tautology_at(ctx, policy, std::move(b), level + 1) ? Answer::True : Answer::False;
      }
      return Answer::Maybe;
    }
    int unate = cc.vars_unate;
    int kept = cube_list_unate_reduction(ctx, list);
    if (policy.trace.on(TraceTopic::Tautology))
      trace_text(policy, "UNATE_REDUCTION: " + std::to_string(unate) + " unate variables, reduced to " +
                             std::to_string(kept) + "\n");
  }
}

bool tautology_at(CubeContext& ctx, const UnatePolicy& policy, CubeList list, int level) {
  platform::poll_interruption();
  trace_list(policy, TraceTopic::Tautology, list, "TAUTOLOGY", level);
  Answer answer = tautology_decided(ctx, policy, list, level);
  if (answer == Answer::Maybe) {
    PartSetBuffer cl = cube_new_set(ctx);
    PartSetBuffer cr = cube_new_set(ctx);
    int v = binate_split_select(ctx, list, cl.data(), cr.data());
    trace_split(policy, TraceTopic::Tautology, v, cl.data(), cr.data());
    // The right half is cofactored and solved only if the left one is covered, since one uncovered
    // half settles the answer.
    bool yes = tautology_at(ctx, policy, cube_list_cofactor_var(ctx, list, cl.data(), v), level + 1) &&
               tautology_at(ctx, policy, cube_list_cofactor_var(ctx, list, cr.data(), v), level + 1);
    answer = yes ? Answer::True : Answer::False;
  }
  if (policy.trace.on(TraceTopic::Tautology))
    trace_text(policy, "exit TAUTOLOGY[" + std::to_string(level) +
                           "]: " + (answer == Answer::True ? "TRUE" : "FALSE") + "\n");
  return answer == Answer::True;
}

}  // namespace

bool tautology_check(CubeContext& ctx, const UnatePolicy& policy, CubeList list) {
  return tautology_at(ctx, policy, std::move(list), 0);
}

bool cover_contains_cube(CubeContext& ctx, const UnatePolicy& policy, const CubeList& list, const Word* c) {
  // c is covered exactly when the list, seen within c, covers everything.
  return tautology_check(ctx, policy, cube_list_cofactor(ctx, list, c));
}

Family find_tautology_cover(CubeContext& ctx, CubeList list, const WitnessTemplate& tmpl) {
  const CubeStructure& cs = ctx.cube;
  const CubeCounters& cc = ctx.counters;
  for (int i = 0; i < list.length(); ++i) {
    Word* p = list.cube(i);
    // A full cube that carries the flag does not end the search; its number is taken from the row
    // further down.
    if (!set_has_flag(p, kRedundantFlag) && cubes_union_is_full(cs, p, list.cofactor_set()))
      return sf_create(ctx, 0, tmpl.parts);
  }
  for (;;) {
    cube_list_count_columns(ctx, list);
    // The equality also holds with both counts at 0, so a list without active variables yields its
    // row here and never reaches the split.
    if (cc.vars_unate == cc.vars_active) {
      // A unate subspace is covered only by a cube full in it: one row of the candidates
      // that are not full here.
      Family rows = sf_create(ctx, 1, tmpl.parts);
      Word* row = rows->set_at(0);
      set_assign(row, tmpl.row.data());
      // The key starts at parts and drops by one for each flagged full cube: 5 candidates with 2
      // full here give 3.
      int k = tmpl.parts;
      for (int i = 0; i < list.length(); ++i) {
        Word* b = list.cube(i);
        if (!set_has_flag(b, kRedundantFlag) || !cubes_union_is_full(cs, b, list.cofactor_set())) continue;
        int number = set_size_key(b);
        if (number >= 0 && number < tmpl.parts) set_remove_part(row, number);
        --k;
      }
      set_put_size_key(row, k);
      rows->count = 1;
      return rows;
    }
    if (cc.vars_unate == 0) break;
    // Cubes full in the subspace hold all parts of the unate variables and stay, so none that
    // matters to the row is lost; the next pass counts the remaining list anew.
    cube_list_unate_reduction(ctx, list);
  }
  PartSetBuffer cl = cube_new_set(ctx);
  PartSetBuffer cr = cube_new_set(ctx);
  int v = binate_split_select(ctx, list, cl.data(), cr.data());
  Family right = find_tautology_cover(ctx, cube_list_cofactor_var(ctx, list, cr.data(), v), tmpl);
  Family left = find_tautology_cover(ctx, cube_list_cofactor_var(ctx, list, cl.data(), v), tmpl);
  return sf_union_no_containment(ctx, std::move(left), std::move(right));
}

Family cube_cover_witness(CubeContext& ctx, const CubeList& list, const Word* c,
                          const WitnessTemplate& tmpl) {
  return find_tautology_cover(ctx, cube_list_cofactor(ctx, list, c), tmpl);
}

}  // namespace drom::cube
