// Sharp products and the intersection of two covers.
#include "fitters/minimizer/unate/sharp.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <utility>
#include <vector>

namespace drom::cube {

namespace {

Family family_of_one(CubeContext& ctx, const Word* c) {
  Family f = sf_create(ctx, 1, ctx.cube.size);
  std::copy_n(c, set_data_words(c) + 1, f->set_at(0));
  f->count = 1;
  return f;
}

Family intersect_and_release(CubeContext& ctx, Family x, Family y) {
  Family r = cover_intersect(ctx, *x, *y);
  sf_release(ctx, std::move(x));
  sf_release(ctx, std::move(y));
  return r;
}

// Solves the inclusive range first..last, which must not be empty, by c # (x or y) = (c # x) and
// (c # y): five cubes split into 0..2 and 3..4, and so on down to single cubes.
Family sharp_recursive(CubeContext& ctx, const UnatePolicy& policy, const Word* c, const SetFamily& t,
                       int first, int last, int level) {
  if (first == last) return cube_sharp_cube(ctx, c, t.set_at(first));
  int middle = (first + last) / 2;
  Family left = sharp_recursive(ctx, policy, c, t, first, middle, level + 1);
  Family right = sharp_recursive(ctx, policy, c, t, middle + 1, last, level + 1);
  // Read now because the intersection below releases both families.
  int left_count = left->count;
  int right_count = right->count;
  Family r = intersect_and_release(ctx, std::move(left), std::move(right));
  if (level < 4 && policy.trace.on(TraceTopic::Sharp) && policy.trace.print_text) {
    // The minimizer's clock always reads 0, so the time is always 0.00 sec.
    char line[96];
    std::snprintf(line, sizeof line, "# SHARP[%d]: %4d = %4d x %4d, time = %s\n", level, r->count, left_count,
                  right_count, "0.00 sec");
    policy.trace.print_text(line);
  }
  return r;
}

// Levels rise from the bottom of the stack to the top, and two equal neighbours merge into one a
// level lower. For t.count = 3 the levels start at 2: c and the first product merge to 1, the
// second stays at 2, and the third, being last, merges with it to 1 and then with the bottom entry
// to 0.
Family sharp_binary_counter(CubeContext& ctx, const Word* c, const SetFamily& t) {
  struct Entry {
    Family family;
    int level;
  };
  int top_level = std::bit_width(static_cast<unsigned>(t.count));
  std::vector<Entry> stack;
  stack.push_back({family_of_one(ctx, c), top_level});
  for (int i = 0; i < t.count; ++i) {
    stack.push_back({cube_sharp_cube(ctx, c, t.set_at(i)), top_level});
    bool last = i == t.count - 1;
    // The last product forces merging regardless of level, so a single family remains; the size
    // test comes first and guards the indexing.
    while (stack.size() >= 2 && (last || stack[stack.size() - 1].level == stack[stack.size() - 2].level)) {
      Entry y = std::move(stack.back());
      stack.pop_back();
      Entry x = std::move(stack.back());
      stack.pop_back();
      int level = std::min(x.level, y.level) - 1;
      stack.push_back({intersect_and_release(ctx, std::move(x.family), std::move(y.family)), level});
    }
  }
  return std::move(stack.front().family);
}

}  // namespace

// The cubes may overlap: a = 11 11 and b = 01 01 give d = 10 10 and the cubes 10 11 and 11 10,
// which share 10 10. When b contains a, d is empty and so is the family.
Family cube_sharp_cube(CubeContext& ctx, const Word* a, const Word* b) {
  const CubeStructure& cs = ctx.cube;
  if (!cube_distance_is_zero(cs, a, b)) return family_of_one(ctx, a);
  PartSetBuffer d = cube_new_set(ctx);
  set_subtract(d.data(), a, b);
  int cubes = 0;
  for (int v = 0; v < cs.num_vars; ++v)
    if (!sets_disjoint(d.data(), cs.var_mask_set(v))) ++cubes;
  Family f = sf_create(ctx, cubes, cs.size);
  for (int v = 0; v < cs.num_vars; ++v) {
    const Word* mask = cs.var_mask_set(v);
    if (sets_disjoint(d.data(), mask)) continue;
    Word* s = f->set_at(f->count++);
    s[0] = 0;
    set_subtract(s, a, mask);
    // A variable may span several words or share a word with its neighbours, so the mask confines
    // the change to v.
    for (int w = cs.first_word[static_cast<std::size_t>(v)]; w <= cs.last_word[static_cast<std::size_t>(v)];
         ++w)
      s[w] |= d[static_cast<std::size_t>(w)] & mask[w];
  }
  return f;
}

Family cube_sharp_cover(CubeContext& ctx, const UnatePolicy& policy, const Word* c, const SetFamily& t) {
  // The halves need at least one cube: the range 0..-1 would never reach first == last.
  if (t.count == 0) return family_of_one(ctx, c);
  if (policy.sharp_merge == SharpMerge::RecursiveHalves)
    return sharp_recursive(ctx, policy, c, t, 0, t.count - 1, 0);
  return sharp_binary_counter(ctx, c, t);
}

Family cover_intersect(CubeContext& ctx, const SetFamily& a, const SetFamily& b) {
  const CubeStructure& cs = ctx.cube;
  Family saved;
  Family block = sf_create(ctx, kIntersectBlock, cs.size);
  auto flush = [&]() {
    Family reduced = sf_drop_contained(ctx, std::move(block));
    saved = saved ? sf_union_no_containment(ctx, std::move(saved), std::move(reduced)) : std::move(reduced);
  };
  for (int i = 0; i < a.count; ++i) {
    const Word* x = a.set_at(i);
    for (int j = 0; j < b.count; ++j) {
      const Word* y = b.set_at(j);
      if (!cube_distance_is_zero(cs, x, y)) continue;
      Word* s = block->set_at(block->count++);
      s[0] = 0;
      set_intersect(s, x, y);
      if (block->count == kIntersectBlock) {
        flush();
        block = sf_create(ctx, kIntersectBlock, cs.size);
      }
    }
  }
  // Runs even when the block is empty, so the result is a family and not null when no pair meets.
  // With 600 meeting pairs, 500 go in the first flush and 100 here.
  flush();
  return saved;
}

}  // namespace drom::cube
