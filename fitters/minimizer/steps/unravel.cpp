// Unravelling of cubes over a range of variables.
#include "fitters/minimizer/steps/unravel.hpp"

#include <limits>

namespace drom::cube {

namespace {

// Replaces a cube with several parts in some variables by one cube for each combination of those
// parts. unravel_cube_count works out the number and enforces the limit first, so that the family
// can be sized before unravel_cube_into fills it; mask_outside supplies the variables that must
// stay as they are. unravel_range counts all cubes before it builds the first, while unravel
// counts and builds one cube at a time.
PartSetBuffer mask_outside(const CubeStructure& cs, int first, int last) {
  PartSetBuffer fixed = set_new(cs.size);
  for (int v = 0; v < cs.num_vars; ++v)
    if (v < first || v > last) set_unite(fixed.data(), fixed.data(), cs.var_mask_set(v));
  return fixed;
}

}  // namespace

int cube_var_part_count(const CubeStructure& cs, const Word* c, int v) {
  int n = 0;
  for (int p = cs.first_part[static_cast<std::size_t>(v)]; p <= cs.last_part[static_cast<std::size_t>(v)];
       ++p)
    if (set_has_part(c, p)) ++n;
  return n;
}

long unravel_cube_count(CubeContext& ctx, const Word* c, int first, int last, const UnravelFault& fault) {
  long n = 1;
  for (int v = first; v <= last; ++v) {
    int d = cube_var_part_count(ctx.cube, c, v);
    // A variable with one part or none is not split and counts as a factor of 1; multiplying by 0
    // would lose a cube that the expansion keeps.
    if (d < 2) continue;
    n *= d;
    // Tested after each factor and not once at the end, where the product could already have
    // overflowed.
    if (n > ctx.policy.unravel_limit) ctx.policy.fail(fault.code, fault.item);
  }
  return n;
}

void unravel_cube_into(CubeContext& ctx, const Word* c, int first, int last, const Word* fixed_mask,
                       Family& B) {
  const CubeStructure& cs = ctx.cube;
  PartSetBuffer base = set_new(cs.size);
  set_assign(base.data(), fixed_mask);
  long total = 1;
  for (int v = first; v <= last; ++v) {
    int d = cube_var_part_count(cs, c, v);
    if (d < 2)
      set_unite(base.data(), base.data(), cs.var_mask_set(v));
    else
      total *= d;
  }
  // From here base has the cube's own parts in the variables that stay and no part in the split
  // ones, which the loops below fill in.
  set_intersect(base.data(), c, base.data());
  base[0] &= kWordCountMask;  // a fresh header
  // B may already hold the cubes of earlier calls, so the new ones are addressed from here.
  const int start = B->count;
  for (long e = 0; e < total; ++e) sf_add_set(ctx, B, base.data());

  // Each split variable divides the blocks left by the one before. With 2 and then 3 parts, total
  // is 6: the first variable gives its parts to cubes 0-2 and 3-5, then block is 3 and the second
  // gives its parts to cubes 0 and 3, 1 and 4, 2 and 5.
  long block = total;
  for (int v = first; v <= last; ++v) {
    int d = cube_var_part_count(cs, c, v);
    if (d < 2) continue;
    long n = block / d;
    long offset = 0;
    for (int p = cs.first_part[static_cast<std::size_t>(v)]; p <= cs.last_part[static_cast<std::size_t>(v)];
         ++p) {
      if (!set_has_part(c, p)) continue;
      for (long e = offset; e < total; e += block)
        for (long k = e; k < e + n; ++k) set_insert_part(B->set_at(start + static_cast<int>(k)), p);
      offset += n;
    }
    block = n;
  }
}

Family unravel_range(CubeContext& ctx, Family F, int first, int last, const UnravelFault& fault) {
  PartSetBuffer fixed = mask_outside(ctx.cube, first, last);
  long total = 0;
  for (int i = 0; i < F->count; ++i) total += unravel_cube_count(ctx, F->set_at(i), first, last, fault);
  // Every cube is within the limit, but the sum must still fit one family.
  if (total > std::numeric_limits<int>::max()) ctx.policy.fail(fault.code, fault.item);
  Family B = sf_create(ctx, static_cast<int>(total), ctx.cube.size);
  for (int i = 0; i < F->count; ++i) unravel_cube_into(ctx, F->set_at(i), first, last, fixed.data(), B);
  sf_release(ctx, std::move(F));
  return B;
}

Family unravel_cube(CubeContext& ctx, const Word* c, int start) {
  const int last = ctx.cube.num_vars - 1;
  long total = unravel_cube_count(ctx, c, start, last);
  PartSetBuffer fixed = mask_outside(ctx.cube, start, last);
  Family b = sf_create(ctx, static_cast<int>(total), ctx.cube.size);
  unravel_cube_into(ctx, c, start, last, fixed.data(), b);
  return b;
}

Family unravel(CubeContext& ctx, Family cover, int start) {
  // Sized as if no cube were split; the appends may take it beyond that.
  Family result = sf_create(ctx, cover->count, ctx.cube.size);
  for (int i = 0; i < cover->count; ++i) sf_append(ctx, result, unravel_cube(ctx, cover->set_at(i), start));
  sf_release(ctx, std::move(cover));
  return result;
}

}  // namespace drom::cube
