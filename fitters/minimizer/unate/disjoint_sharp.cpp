// The sharp of covers and the disjoint sharp products.
#include <algorithm>
#include <utility>

#include "fitters/minimizer/unate/sharp.hpp"

namespace drom::cube {

namespace {

Family disjoint_family_of_one(CubeContext& ctx, const Word* c) {
  Family f = sf_create(ctx, 1, ctx.cube.size);
  // The extra word is the header, so the copy carries c's flags too. The minimum keeps the copy
  // within one set of the new family.
  std::copy_n(c, std::min(set_data_words(c) + 1, f->wsize), f->set_at(0));
  f->count = 1;
  return f;
}

}  // namespace

Family cover_sharp(CubeContext& ctx, const UnatePolicy& policy, const SetFamily& a, const SetFamily& b) {
  Family result = sf_create(ctx, 0, ctx.cube.size);
  for (int i = 0; i < a.count; ++i)
    result = sf_union_no_containment(ctx, std::move(result), cube_sharp_cover(ctx, policy, a.set_at(i), b));
  return result;
}

Family cube_disjoint_sharp_cube(CubeContext& ctx, const Word* a, const Word* b) {
  const CubeStructure& cs = ctx.cube;
  // If a and b do not meet, removing b takes nothing away and a is the whole answer.
  if (!cube_distance_is_zero(cs, a, b)) return disjoint_family_of_one(ctx, a);
  PartSetBuffer diff = cube_new_set(ctx);
  PartSetBuffer both = cube_new_set(ctx);
  PartSetBuffer done = cube_new_set(ctx);  // the running mask of the variables already split off
  set_subtract(diff.data(), a, b);
  set_intersect(both.data(), a, b);
  // Each variable where a reaches beyond b yields one cube, so this count is the exact size of the
  // family. When a lies inside b it is 0 and the result is empty.
  int cubes = 0;
  for (int v = 0; v < cs.num_vars; ++v)
    if (!sets_disjoint(diff.data(), cs.var_mask_set(v))) ++cubes;
  Family f = sf_create(ctx, cubes, cs.size);
  int k = set_data_words(cs.full_set.data());
  for (int v = 0; v < cs.num_vars; ++v) {
    const Word* mask = cs.var_mask_set(v);
    if (sets_disjoint(diff.data(), mask)) continue;
    // Variable v takes the parts a has and b lacks; the variables before it the parts both
    // have (so the cubes are disjoint); the variables after it all of a.
    Word* s = f->set_at(f->count++);
    s[0] = static_cast<Word>(k);
    // With two binary variables, a = 11 11 and b = 10 10, diff is 01 01 and both is 10 10. The
    // cubes are 01 11 and then 10 01, which are disjoint and together with 10 10 make up a.
    for (int w = 1; w <= k; ++w)
      s[w] = (diff[static_cast<std::size_t>(w)] & mask[w]) |
             (both[static_cast<std::size_t>(w)] & done[static_cast<std::size_t>(w)]) |
             (a[w] & ~(done[static_cast<std::size_t>(w)] | mask[w]));
    set_unite(done.data(), done.data(), mask);
  }
  return f;
}

Family cover_disjoint_sharp_cube(CubeContext& ctx, const SetFamily& t, const Word* c) {
  Family result = sf_create(ctx, t.count, ctx.cube.size);
  // Each piece stays inside the cube of t it came from, so a disjoint t gives pieces that are
  // disjoint too.
  for (int i = 0; i < t.count; ++i)
    result = sf_union_no_containment(ctx, std::move(result), cube_disjoint_sharp_cube(ctx, t.set_at(i), c));
  return result;
}

Family cube_disjoint_sharp_cover(CubeContext& ctx, const Word* c, const SetFamily& t) {
  // Starts from c alone and cuts every cube of t out of what remains. An empty t returns c
  // unchanged, and once y is empty the later rounds add nothing.
  Family y = disjoint_family_of_one(ctx, c);
  for (int i = 0; i < t.count; ++i) {
    Family next = cover_disjoint_sharp_cube(ctx, *y, t.set_at(i));
    sf_release(ctx, std::move(y));
    y = std::move(next);
  }
  return y;
}

Family cover_disjoint_sharp(CubeContext& ctx, const SetFamily& a, const SetFamily& b) {
  Family result = sf_create(ctx, 0, ctx.cube.size);
  // Pieces from one cube of a are disjoint from each other, but pieces from two overlapping cubes
  // of a may overlap.
  for (int i = 0; i < a.count; ++i)
    result = sf_union_no_containment(ctx, std::move(result), cube_disjoint_sharp_cover(ctx, a.set_at(i), b));
  return result;
}

Family cover_make_disjoint(CubeContext& ctx, const SetFamily& a) {
  Family r = sf_create(ctx, 0, ctx.cube.size);
  for (int i = 0; i < a.count; ++i) {
    // Everything already in r is removed from the cube before its pieces are appended, which keeps
    // r disjoint after each round. The first cube enters whole, and a repeated cube contributes
    // nothing.
    Family part = cube_disjoint_sharp_cover(ctx, a.set_at(i), *r);
    sf_append(ctx, r, std::move(part));
  }
  return r;
}

}  // namespace drom::cube
