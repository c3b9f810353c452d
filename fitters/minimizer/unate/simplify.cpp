// Simplification of a cube list, alone or together with its complement.
#include "fitters/minimizer/unate/simplify.hpp"

#include <utility>

#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/unate_trace.hpp"
#include "platform/interruption.hpp"

namespace drom::cube {

namespace {

Family family_of(CubeContext& ctx, const Word* c) {
  Family f = sf_create(ctx, 1, ctx.cube.size);
  set_assign(f->set_at(0), c);
  f->count = 1;
  return f;
}

Family empty_family(CubeContext& ctx) { return sf_create(ctx, 0, ctx.cube.size); }

// The union of the cofactor and every cube of the list.
PartSetBuffer list_ceiling(CubeContext& ctx, const CubeList& list) {
  PartSetBuffer ceiling = cube_new_set(ctx);
  set_assign(ceiling.data(), list.cofactor_set());
  for (int i = 0; i < list.length(); ++i) set_unite(ceiling.data(), ceiling.data(), list.cube(i));
  return ceiling;
}

void intersect_all(SetFamily& a, const Word* c) {
  for (int i = 0; i < a.count; ++i) set_intersect(a.set_at(i), a.set_at(i), c);
}

// The complement of a unate list: the policy's unate complement, or the recursive one.
Family unate_list_complement(CubeContext& ctx, const UnatePolicy& policy, CubeList list) {
  if (policy.unate_complement) return policy.unate_complement(ctx, std::move(list));
  return complement_cover(ctx, policy, std::move(list));
}

SimplifiedComplement simpcomp(CubeContext& ctx, const UnatePolicy& policy, CubeList list, int level);

// A decided case of the simplified complement; false when the list must be split.
bool simpcomp_decided(CubeContext& ctx, const UnatePolicy& policy, CubeList& list, int level,
                      SimplifiedComplement& out) {
  const CubeStructure& cs = ctx.cube;
  int n = list.length();
  if (n == 0) {
    out = {empty_family(ctx), family_of(ctx, cs.full_set.data())};
    return true;
  }
  if (n == 1) {
    // The cube proper is its row joined with the cofactor; the list is consumed here, so its
    // cofactor set serves as scratch.
    set_unite(list.cofactor_set(), list.cofactor_set(), list.cube(0));
    out = {family_of(ctx, list.cofactor_set()), complement_single_cube(ctx, list.cofactor_set())};
    return true;
  }
  if (some_cube_full(cs, list)) {
    out = {family_of(ctx, cs.full_set.data()), empty_family(ctx)};
    return true;
  }
  PartSetBuffer ceiling = list_ceiling(ctx, list);
  if (!set_equals(ceiling.data(), cs.full_set.data())) {
    // A column of zeros: solve inside the ceiling, then add the complement of the ceiling.
    PartSetBuffer missing = cube_new_set(ctx);
    set_subtract(missing.data(), cs.full_set.data(), ceiling.data());
    // Marking the missing parts as present in the cofactor makes the ceiling full, so the nested
    // call does not take this branch again. With a three-part variable whose rows hold 110 and
    // 010, the ceiling is 110, 001 is added, and the rows act as 111 and 011.
    set_unite(list.cofactor_set(), list.cofactor_set(), missing.data());
    out = simpcomp(ctx, policy, std::move(list), level + 1);
    // Takes the added parts out of the cover again. The complement needs no such cut: everything
    // outside the ceiling belongs to it, so the ceiling's own complement is appended.
    intersect_all(*out.cover, ceiling.data());
    sf_append(ctx, out.complement, complement_single_cube(ctx, ceiling.data()));
    return true;
  }
  cube_list_count_columns(ctx, list);
  const CubeCounters& cc = ctx.counters;
  // Needs the full ceiling established above: the cubes then hold each part of the one active
  // variable between them, so the list covers the whole space.
  if (cc.vars_active == 1) {
    out = {family_of(ctx, cs.full_set.data()), empty_family(ctx)};
    return true;
  }
  if (cc.vars_unate == cc.vars_active) {
    Family cover = sf_drop_contained(ctx, cube_list_to_cover(ctx, list));
    out = {std::move(cover), unate_list_complement(ctx, policy, std::move(list))};
    return true;
  }
  // The list has not been moved from on this path, as the caller still splits it and merges
  // against it.
  return false;
}

// Merges cover and complement separately, over the same cl, cr and v. The list must outlive both
// recursive calls, because the merges and the size check read it again; the halves are therefore
// cofactors made from it and not the list itself.
SimplifiedComplement simpcomp(CubeContext& ctx, const UnatePolicy& policy, CubeList list, int level) {
  platform::poll_interruption();
  trace_list(policy, TraceTopic::Complement, list, "SIMPCOMP", level);
  SimplifiedComplement out;
  if (!simpcomp_decided(ctx, policy, list, level, out)) {
    PartSetBuffer cl = cube_new_set(ctx);
    PartSetBuffer cr = cube_new_set(ctx);
    int v = binate_split_select(ctx, list, cl.data(), cr.data());
    trace_split(policy, TraceTopic::Complement, v, cl.data(), cr.data());
    SimplifiedComplement left =
        simpcomp(ctx, policy, cube_list_cofactor_var(ctx, list, cl.data(), v), level + 1);
    SimplifiedComplement right =
        simpcomp(ctx, policy, cube_list_cofactor_var(ctx, list, cr.data(), v), level + 1);
    out.cover = compl_merge(ctx, policy, list, std::move(left.cover), std::move(right.cover), cl.data(),
                            cr.data(), v, false);
    out.complement = compl_merge(ctx, policy, list, std::move(left.complement), std::move(right.complement),
                                 cl.data(), cr.data(), v, false);
    // Merging can leave more cubes than the list had, so 7 merged cubes for a list of 5 are
    // dropped for the list's own 5. The check runs at each split and so bounds the final cover;
    // the complement's size is not checked.
    if (out.cover->count > list.length()) {
      sf_release(ctx, std::move(out.cover));
      out.cover = cube_list_to_cover(ctx, list);
    }
  }
  trace_cover_short(policy, TraceTopic::Complement, *out.cover, "exit SIMPCOMP (new)", level + 1);
  trace_cover_short(policy, TraceTopic::Complement, *out.complement, "exit SIMPCOMP (compl)", level + 1);
  return out;
}

Family simplify(CubeContext& ctx, const UnatePolicy& policy, CubeList list, int level);

// A decided case of the simplification, or nullptr when the list must be split.
Family simplify_decided(CubeContext& ctx, const UnatePolicy& policy, CubeList& list, int level) {
  const CubeStructure& cs = ctx.cube;
  int n = list.length();
  // An empty family is a decided answer and not null; simplify takes null alone as the sign to
  // split.
  if (n == 0) return empty_family(ctx);
  if (n == 1) {
    set_unite(list.cofactor_set(), list.cofactor_set(), list.cube(0));
    return family_of(ctx, list.cofactor_set());
  }
  if (some_cube_full(cs, list)) return family_of(ctx, cs.full_set.data());
  PartSetBuffer ceiling = list_ceiling(ctx, list);
  if (!set_equals(ceiling.data(), cs.full_set.data())) {
    PartSetBuffer missing = cube_new_set(ctx);
    // As in simpcomp_decided, filling the missing parts into the cofactor gives the nested call a
    // full ceiling; its cover is then cut back to the ceiling.
    set_subtract(missing.data(), cs.full_set.data(), ceiling.data());
    set_unite(list.cofactor_set(), list.cofactor_set(), missing.data());
    Family r = simplify(ctx, policy, std::move(list), level + 1);
    intersect_all(*r, ceiling.data());
    return r;
  }
  cube_list_count_columns(ctx, list);
  const CubeCounters& cc = ctx.counters;
  if (cc.vars_active == 1) return family_of(ctx, cs.full_set.data());
  // A unate list is answered with its own cubes less the contained ones, so the count cannot grow.
  if (cc.vars_unate == cc.vars_active) return sf_drop_contained(ctx, cube_list_to_cover(ctx, list));
  return nullptr;
}

// Takes the same path as simpcomp without the complement. The list is moved away only when
// simplify_decided returns a family, so after null it is still whole for the split, the merge and
// the fallback.
Family simplify(CubeContext& ctx, const UnatePolicy& policy, CubeList list, int level) {
  platform::poll_interruption();
  trace_list(policy, TraceTopic::Complement, list, "SIMPLIFY", level);
  Family r = simplify_decided(ctx, policy, list, level);
  if (!r) {
    PartSetBuffer cl = cube_new_set(ctx);
    PartSetBuffer cr = cube_new_set(ctx);
    int v = binate_split_select(ctx, list, cl.data(), cr.data());
    trace_split(policy, TraceTopic::Complement, v, cl.data(), cr.data());
    Family left = simplify(ctx, policy, cube_list_cofactor_var(ctx, list, cl.data(), v), level + 1);
    Family right = simplify(ctx, policy, cube_list_cofactor_var(ctx, list, cr.data(), v), level + 1);
    r = compl_merge(ctx, policy, list, std::move(left), std::move(right), cl.data(), cr.data(), v, false);
    // Falls back to the list's cubes when the merge has grown past them; an equal count keeps the
    // merged cover.
    if (r->count > list.length()) {
      sf_release(ctx, std::move(r));
      r = cube_list_to_cover(ctx, list);
    }
  }
  trace_cover_short(policy, TraceTopic::Complement, *r, "exit SIMPLIFY", level + 1);
  return r;
}

}  // namespace

// Starts the recursion at level 0; the level counts depth for the traces and does not decide any
// case.
SimplifiedComplement simplified_complement(CubeContext& ctx, const UnatePolicy& policy, CubeList list) {
  return simpcomp(ctx, policy, std::move(list), 0);
}

Family simplify_cover(CubeContext& ctx, const UnatePolicy& policy, CubeList list) {
  return simplify(ctx, policy, std::move(list), 0);
}

}  // namespace drom::cube
