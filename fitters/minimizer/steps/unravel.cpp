// Unravelling of cubes over the variables from a start variable on.
#include "fitters/minimizer/steps/unravel.hpp"

namespace drom::cube {

int cube_var_part_count(const CubeStructure& cs, const Word* c, int v) {
  int n = 0;
  for (int p = cs.first_part[static_cast<std::size_t>(v)]; p <= cs.last_part[static_cast<std::size_t>(v)];
       ++p)
    if (set_has_part(c, p)) ++n;
  return n;
}

Family unravel_cube(CubeContext& ctx, const Word* c, int start) {
  const CubeStructure& cs = ctx.cube;
  PartSetBuffer base = set_new(cs.size);
  long expansion = 1;
  for (int v = 0; v < cs.num_vars; ++v) {
    int s = cube_var_part_count(cs, c, v);
    if (s < 2 || v < start) {
      set_unite(base.data(), base.data(), cs.var_mask_set(v));
    } else {
      expansion *= s;
      if (expansion > ctx.policy.unravel_limit) ctx.policy.fail(kFatalUnravelLimit, "");
    }
  }
  set_intersect(base.data(), c, base.data());

  const int total = static_cast<int>(expansion);
  Family b = sf_create(ctx, total, cs.size);
  for (int e = 0; e < total; ++e) sf_add_set(ctx, b, base.data());

  long block = expansion;
  for (int v = start; v < cs.num_vars; ++v) {
    int s = cube_var_part_count(cs, c, v);
    if (s < 2) continue;
    long n = block / s;
    long offset = 0;
    for (int p = cs.first_part[static_cast<std::size_t>(v)]; p <= cs.last_part[static_cast<std::size_t>(v)];
         ++p) {
      if (!set_has_part(c, p)) continue;
      for (long e = offset; e < expansion; e += block)
        for (long k = e; k < e + n; ++k) set_insert_part(b->set_at(static_cast<int>(k)), p);
      offset += n;
    }
    block = n;
  }
  return b;
}

Family unravel(CubeContext& ctx, Family cover, int start) {
  Family result = sf_create(ctx, cover->count, ctx.cube.size);
  for (int i = 0; i < cover->count; ++i) sf_append(ctx, result, unravel_cube(ctx, cover->set_at(i), start));
  sf_release(ctx, std::move(cover));
  return result;
}

}  // namespace drom::cube
