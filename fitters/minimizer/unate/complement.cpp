// The complement of a cube list: decided cases, split and merge.
#include "fitters/minimizer/unate/complement.hpp"

#include <algorithm>

#include "fitters/minimizer/unate/container_index.hpp"
#include "fitters/minimizer/unate/unate_trace.hpp"
#include "platform/interruption.hpp"

namespace drom::cube {

namespace {

// Complements a cube list by recursive splitting. complement_at first tries
// complement_decided_cases; if that returns nullptr, complement_split picks a variable,
// complements both cofactors through complement_at and joins them with compl_merge, unless a
// policy hook takes over a unate list. The split reads the column counts that the decided cases
// leave in ctx.counters, so the two must run back to back. The merge reunites cubes that differ
// only in the split variable and raises others across it, which keeps the result small.
Family family_of_full_set(CubeContext& ctx) {
  Family f = sf_create(ctx, 1, ctx.cube.size);
  set_assign(f->set_at(0), ctx.cube.full_set.data());
  f->count = 1;
  return f;
}

Family complement_at(CubeContext& ctx, const UnatePolicy& policy, CubeList list, int level);

// A decided case, or nullptr when the list must be split. The list's cofactor may
// grow (a column of zeros is moved into it).
Family complement_decided_cases(CubeContext& ctx, const UnatePolicy& policy, CubeList& list, int level) {
  const CubeStructure& cs = ctx.cube;
  int n = list.length();
  // An empty list covers nothing, so its complement is the whole space.
  if (n == 0) return family_of_full_set(ctx);
  if (n == 1) {
    // Parts in the cofactor set count as present in every cube of the list, so they are added
    // before the single cube is complemented.
    set_unite(list.cofactor_set(), list.cofactor_set(), list.cube(0));
    return complement_single_cube(ctx, list.cofactor_set());
  }
  for (int i = 0; i < n; ++i)
    if (cubes_union_is_full(cs, list.cube(i), list.cofactor_set())) return sf_create(ctx, 0, cs.size);
  // A column of zeros: the parts no cube (nor the cofactor) holds. The complement is the
  // complement of the ceiling plus the complement of the rest with those parts cofactored out.
  PartSetBuffer ceiling = cube_new_set(ctx);
  set_assign(ceiling.data(), list.cofactor_set());
  for (int i = 0; i < n; ++i) set_unite(ceiling.data(), ceiling.data(), list.cube(i));
  // All cubes lie inside the ceiling, so everything outside it belongs to the complement. For 11
  // and 10 the ceiling is 1- and the outside is 0-; with the missing part moved into the cofactor
  // the list reads as -1 and -0, whose complement is empty, and the result is 0-.
  if (!set_equals(ceiling.data(), cs.full_set.data())) {
    Family outside = complement_single_cube(ctx, ceiling.data());
    PartSetBuffer missing = cube_new_set(ctx);
    set_subtract(missing.data(), cs.full_set.data(), ceiling.data());
    // This fills the ceiling for the nested call, so the same case cannot come up again there and
    // the recursion moves on.
    set_unite(list.cofactor_set(), list.cofactor_set(), missing.data());
    Family rest = complement_at(ctx, policy, std::move(list), level + 1);
    sf_append(ctx, rest, std::move(outside));
    return rest;
  }
  cube_list_count_columns(ctx, list);
  // Relies on the ceiling test above: each part of the one active variable is in some cube and the
  // other variables are full, so the cubes cover everything.
  if (ctx.counters.vars_active == 1) return sf_create(ctx, 0, cs.size);
  return nullptr;
}

}  // namespace

// De Morgan on one cube: each variable in which c lacks parts gives a cube with just those missing
// parts there and all parts elsewhere. For example, 1-0 gives 0-- and --1. A full cube gives an
// empty family.
Family complement_single_cube(CubeContext& ctx, const Word* c) {
  const CubeStructure& cs = ctx.cube;
  PartSetBuffer missing = cube_new_set(ctx);
  set_subtract(missing.data(), cs.full_set.data(), c);
  // Counted beforehand because the cubes are written straight into the family's storage below,
  // which must already have room for them.
  int cubes = 0;
  for (int v = 0; v < cs.num_vars; ++v)
    if (!sets_disjoint(missing.data(), cs.var_mask_set(v))) ++cubes;
  Family f = sf_create(ctx, cubes, cs.size);
  for (int v = 0; v < cs.num_vars; ++v) {
    const Word* mask = cs.var_mask_set(v);
    if (sets_disjoint(missing.data(), mask)) continue;
    Word* s = f->set_at(f->count++);
    s[0] = 0;
    set_subtract(s, cs.full_set.data(), mask);
    for (int w = cs.first_word[static_cast<std::size_t>(v)]; w <= cs.last_word[static_cast<std::size_t>(v)];
         ++w)
      s[w] |= missing[static_cast<std::size_t>(w)] & mask[w];
  }
  return f;
}

namespace {

Family complement_split(CubeContext& ctx, const UnatePolicy& policy, CubeList list, int level) {
  // These counters are shared, and the nested calls below overwrite them, so they may be read only
  // before the first recursion.
  const CubeCounters& cc = ctx.counters;
  PartSetBuffer cl = cube_new_set(ctx);
  PartSetBuffer cr = cube_new_set(ctx);
  int v;
  // Every active variable is unate here. A hook in the policy then finishes the whole list and no
  // split takes place.
  if (cc.vars_unate == cc.vars_active) {
    if (policy.unate_leaf == UnateComplementLeaf::Hook && policy.unate_complement)
      return policy.unate_complement(ctx, std::move(list));
    v = unate_split_select(ctx, list, cl.data(), cr.data());
  } else {
    v = binate_split_select(ctx, list, cl.data(), cr.data());
    trace_split(policy, TraceTopic::Complement, v, cl.data(), cr.data());
  }
  // The list is not moved into the cofactors because compl_merge may still need it to rebuild the
  // on-set.
  Family left = complement_at(ctx, policy, cube_list_cofactor_var(ctx, list, cl.data(), v), level + 1);
  Family right = complement_at(ctx, policy, cube_list_cofactor_var(ctx, list, cr.data(), v), level + 1);
  bool on_set = false;
  if (policy.lifting == LiftingRule::ChooseByProduct) {
    long l = left->count;
    long r = right->count;
    // Picks the cheaper lifting test: l * r pairs of cubes against each cube compared with the
    // list. With l = r = 10, a list of 4 gives 100 > 80 and uses the on-set; a list of 5 gives 100
    // > 100, which is false, and uses the other half.
    on_set = l * r > (l + r) * list.length();
  }
  return compl_merge(ctx, policy, list, std::move(left), std::move(right), cl.data(), cr.data(), v, on_set);
}

Family complement_at(CubeContext& ctx, const UnatePolicy& policy, CubeList list, int level) {
  // Polled at every level, so that a long recursion can be interrupted.
  platform::poll_interruption();
  trace_list(policy, TraceTopic::Complement, list, "COMPLEMENT", level);
  Family r = complement_decided_cases(ctx, policy, list, level);
  if (!r) r = complement_split(ctx, policy, std::move(list), level);
  trace_cover_short(policy, TraceTopic::Complement, *r, "exit COMPLEMENT", level);
  return r;
}

}  // namespace

Family complement_cover(CubeContext& ctx, const UnatePolicy& policy, CubeList list) {
  return complement_at(ctx, policy, std::move(list), 0);
}

// Walks two null-terminated lists, both sorted by the same masked order. Where cubes agree outside
// the mask, the left one takes in the right one's parts and the right one loses its active flag:
// 0-1 and 1-1 become --1. Unsorted lists would make the walk miss pairs.
void compl_merge_equal_pairs(const SetList& left, const SetList& right, const Word* mask) {
  CompareMasked cmp{mask};
  std::size_t i = 0;
  std::size_t j = 0;
  while (left[i] != nullptr && right[j] != nullptr) {
    int c = cmp(left[i], right[j]);
    if (c < 0) {
      ++i;
    } else if (c > 0) {
      ++j;
    } else {
      set_clear_flag(right[j], kActiveFlag);
      set_unite(left[i], left[i], right[j]);
      // Only the right index moves on, so further right cubes equal to the same left cube are
      // absorbed too.
      ++j;
    }
  }
}

// Extends cubes of one half over the split. Each active cube is tried with its parts of v replaced
// by those of b, the other side's cube; if a cube of the other half contains that copy, the added
// region is known to be in the complement and the parts can be added.
void compl_merge_raise(const CubeStructure& cs, const SetList& a_list, const SetList& b_list, const Word* b,
                       int v) {
  const Word* mask = cs.var_mask_set(v);
  PartSetBuffer raise = set_new(cs.size);
  PartSetBuffer lift = set_new(cs.size);
  set_intersect(raise.data(), b, mask);
  const ContainerIndex containers(cs, b_list);
  for (Word* a : a_list) {
    if (a == nullptr || !set_has_flag(a, kActiveFlag)) continue;
    set_subtract(lift.data(), a, mask);
    set_unite(lift.data(), lift.data(), raise.data());
    if (containers.AnyContains(lift.data())) set_unite(a, a, raise.data());
  }
}

// The same lifting with another proof: a cube may take the parts of b in v if the enlarged cube
// meets no cube of the on-set. Cubes that do meet one stay as they were.
void compl_merge_raise_onset(const CubeStructure& cs, const SetList& a_list, const SetFamily& on_set,
                             const Word* b, int v) {
  const Word* mask = cs.var_mask_set(v);
  PartSetBuffer lift = set_new(cs.size);
  for (Word* a : a_list) {
    if (a == nullptr || !set_has_flag(a, kActiveFlag)) continue;
    set_intersect(lift.data(), b, mask);
    set_unite(lift.data(), a, lift.data());
    bool meets = false;
    for (int i = 0; i < on_set.count && !meets; ++i)
      meets = cube_distance_is_zero(cs, lift.data(), on_set.set_at(i));
    if (!meets) {
      set_assign(a, lift.data());
      // The copy overwrote the cube, so the flag is set again; compl_merge leaves out right cubes
      // without it.
      set_put_flag(a, kActiveFlag);
    }
  }
}

// Consumes both halves. The order matters: restrict each half to its side, sort, join equal pairs,
// lift what is left, then copy the survivors.
Family compl_merge(CubeContext& ctx, const UnatePolicy& policy, const CubeList& list, Family left,
                   Family right, const Word* cl, const Word* cr, int v, bool on_set_lifting) {
  CubeStructure& cs = ctx.cube;
  bool traced = policy.trace.on(TraceTopic::Complement);
  if (traced) {
    trace_text(policy, "compl_merge: left " + std::to_string(left->count) + ", right " +
                           std::to_string(right->count) + "\n");
    trace_text(policy,
               trace_cube_text(policy, cl) + " (cl)\n" + trace_cube_text(policy, cr) + " (cr)\nLeft is\n");
    if (policy.trace.print_cover) policy.trace.print_cover(*left);
    trace_text(policy, "Right is\n");
    if (policy.trace.print_cover) policy.trace.print_cover(*right);
  }
  for (int i = 0; i < left->count; ++i) {
    Word* s = left->set_at(i);
    // The half was computed with v cofactored out, so its cubes can reach over the other side,
    // where they need not hold; the intersection cuts them back.
    set_intersect(s, s, cl);
    set_put_flag(s, kActiveFlag);
  }
  for (int i = 0; i < right->count; ++i) {
    Word* s = right->set_at(i);
    set_intersect(s, s, cr);
    set_put_flag(s, kActiveFlag);
  }
  // Sort both halves so that cubes equal outside v sit at the same rank.
  Word* mask = cs.temp_set(0);
  // The mask sits in a shared scratch set and must stay unchanged until the equal pairs have been
  // joined.
  set_assign(mask, cs.var_mask_set(v));
  // The lists point at the cubes in the two families: sorting moves only pointers, while joins and
  // lifts change the cubes that are copied out below.
  SetList l1 = sf_to_list(ctx, *left);
  SetList r1 = sf_to_list(ctx, *right);
  sort_array(l1.data(), static_cast<std::size_t>(left->count), CompareMasked{mask});
  sort_array(r1.data(), static_cast<std::size_t>(right->count), CompareMasked{mask});
  compl_merge_equal_pairs(l1, r1, mask);
  if (on_set_lifting) {
    Family on = cube_list_to_cover(ctx, list);
    compl_merge_raise_onset(cs, l1, *on, cr, v);
    compl_merge_raise_onset(cs, r1, *on, cl, v);
    sf_release(ctx, std::move(on));
  } else {
    compl_merge_raise(cs, l1, r1, cr, v);
    compl_merge_raise(cs, r1, l1, cl, v);
  }
  // Room for both halves in full, the most that can survive, as the copies below do not grow the
  // family.
  Family result = sf_create(ctx, left->count + right->count, cs.size);
  auto wsize = static_cast<std::size_t>(result->wsize);
  for (int i = 0; i < left->count; ++i) std::copy_n(left->set_at(i), wsize, result->set_at(result->count++));
  // A right cube without the flag already lives on in its left partner, so copying it would only
  // add a redundant cube.
  for (int i = 0; i < right->count; ++i)
    if (set_has_flag(right->set_at(i), kActiveFlag))
      std::copy_n(right->set_at(i), wsize, result->set_at(result->count++));
  if (traced) {
    trace_text(policy, "Result " + std::to_string(result->count) + "\n");
    if (policy.trace.is_verbose() && policy.trace.print_cover) policy.trace.print_cover(*result);
  }
  sf_release(ctx, std::move(left));
  sf_release(ctx, std::move(right));
  return result;
}

}  // namespace drom::cube
