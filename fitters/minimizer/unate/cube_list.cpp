// Cube lists: building, cofactoring, conversion back to a cover.
#include "fitters/minimizer/unate/cube_list.hpp"

#include <new>

namespace drom::cube {

namespace {

// A list with an empty cofactor and room for `cubes` pointers (plus the ending nullptr).
CubeList list_with_room(CubeContext& ctx, int cubes) {
  CubeList list;
  list.cofactor = cube_new_set(ctx);
  // The extra entry is for the nullptr that finish appends, so a list of 0 cubes still reserves 1
  // entry. Reserving everything here keeps the later pushes from reallocating, which leaves this
  // try block as the one place where the pointer array can run out of memory.
  const std::size_t entries = static_cast<std::size_t>(cubes) + 1;
  try {
    ctx.policy.on_alloc();
    list.cubes.reserve(entries);
  } catch (const std::bad_alloc&) {
    ctx.policy.fail_out_of_memory("cube list", entries * sizeof(Word*));
  }
  return list;
}

void push_family(CubeList& list, SetFamily& a) {
  // Only the address of each cube is stored. A change made to a cube through the list, such as
  // setting a flag, is therefore seen by the family and by every other list that points to it.
  for (int i = 0; i < a.count; ++i) list.cubes.push_back(a.set_at(i));
}

void push_list(CubeList& list, const CubeList& from) {
  for (int i = 0; i < from.length(); ++i) list.cubes.push_back(from.cube(i));
}

// Must follow the last push: readers stop at the nullptr, so a cube pushed after it would be
// ignored.
void finish(CubeList& list) { list.cubes.push_back(nullptr); }

}  // namespace

PartSetBuffer cube_new_set(CubeContext& ctx) {
  try {
    ctx.policy.on_alloc();
    return set_new(ctx.cube.size);
  } catch (const std::bad_alloc&) {
    // This call must not return, since there is no set to hand back on this path.
    ctx.policy.fail_out_of_memory("cube set",
                                  static_cast<std::size_t>(set_word_size(ctx.cube.size)) * sizeof(Word));
  }
}

PartSetBuffer cube_full_copy(CubeContext& ctx) {
  PartSetBuffer s = cube_new_set(ctx);
  set_assign(s.data(), ctx.cube.full_set.data());
  return s;
}

CubeList cube_list_from_cover(CubeContext& ctx, SetFamily& a) {
  CubeList list = list_with_room(ctx, a.count);
  push_family(list, a);
  finish(list);
  return list;
}

CubeList cube_list_from_two_covers(CubeContext& ctx, SetFamily& a, SetFamily& b) {
  CubeList list = list_with_room(ctx, a.count + b.count);
  push_family(list, a);
  push_family(list, b);
  finish(list);
  return list;
}

CubeList cube_list_from_three_covers(CubeContext& ctx, SetFamily& a, SetFamily& b, SetFamily& c) {
  CubeList list = list_with_room(ctx, a.count + b.count + c.count);
  push_family(list, a);
  push_family(list, b);
  push_family(list, c);
  finish(list);
  return list;
}

CubeList cube_list_concat(CubeContext& ctx, const CubeList& a, const CubeList& b) {
  CubeList list = list_with_room(ctx, a.length() + b.length());
  // Only a's cofactor is carried over, and b's cubes are read relative to it from here on. The two
  // lists need equal cofactors if b's cubes are to keep their meaning.
  set_assign(list.cofactor_set(), a.cofactor_set());
  push_list(list, a);
  push_list(list, b);
  finish(list);
  return list;
}

CubeList cube_list_select_flagged(CubeContext& ctx, const CubeList& a, const CubeList& b, Word flag,
                                  bool keep_when_set) {
  // Room for all of a, because the number of cubes passing the flag test is not known before the
  // loop.
  CubeList list = list_with_room(ctx, a.length() + b.length());
  set_assign(list.cofactor_set(), a.cofactor_set());
  for (int i = 0; i < a.length(); ++i)
    if (set_has_flag(a.cube(i), flag) == keep_when_set) list.cubes.push_back(a.cube(i));
  push_list(list, b);
  finish(list);
  return list;
}

Family cube_list_to_cover(CubeContext& ctx, const CubeList& list) {
  Family f = sf_create(ctx, list.length(), ctx.cube.size);
  for (int i = 0; i < list.length(); ++i) {
    Word* s = f->set_at(i);
    // Word 0 is the header, not parts. It starts from zero so that nothing left in the new
    // family's storage ends up among the cube's flags.
    s[0] = 0;
    set_unite(s, list.cofactor_set(), list.cube(i));
  }
  f->count = list.length();
  return f;
}

CubeList cube_list_cofactor(CubeContext& ctx, const CubeList& list, const Word* c) {
  const CubeStructure& cs = ctx.cube;
  // The new array is as long as the old one: every cube may stay.
  CubeList out = list_with_room(ctx, list.length());
  // The parts c lacks join the cofactor. If c holds only part 0 of a variable with parts 0 and 1,
  // part 1 is added, and a cube holding just part 0 then counts as full in that variable.
  set_subtract(out.cofactor_set(), cs.full_set.data(), c);
  set_unite(out.cofactor_set(), out.cofactor_set(), list.cofactor_set());
  for (int i = 0; i < list.length(); ++i) {
    Word* p = list.cube(i);
    // The comparison is by address, so a second cube with the same parts as c stays in the list.
    // Joined with the new cofactor it is full, which some_cube_full then detects.
    if (p != c && cube_distance_is_zero(cs, p, c)) out.cubes.push_back(p);
  }
  finish(out);
  return out;
}

CubeList cube_list_cofactor_var(CubeContext& ctx, const CubeList& list, const Word* c, int v) {
  const CubeStructure& cs = ctx.cube;
  CubeList out = list_with_room(ctx, list.length());
  set_subtract(out.cofactor_set(), cs.full_set.data(), c);
  set_unite(out.cofactor_set(), out.cofactor_set(), list.cofactor_set());
  const Word* mask = cs.var_mask_set(v);
  for (int i = 0; i < list.length(); ++i) {
    Word* p = list.cube(i);
    if (p == c) continue;
    // Only the words of v are tested, because c is full in every other variable and cannot exclude
    // a cube there. The break matters when v spans several words: without it a cube meeting c in
    // two of them would be pushed twice, overrunning the reserved room.
    for (int w = cs.first_word[static_cast<std::size_t>(v)]; w <= cs.last_word[static_cast<std::size_t>(v)];
         ++w) {
      if ((p[w] & c[w] & mask[w]) != 0) {
        out.cubes.push_back(p);
        break;
      }
    }
  }
  finish(out);
  return out;
}

Word* cube_list_largest_cube(CubeContext& ctx, const CubeList& list) {
  PartSetBuffer joined = cube_new_set(ctx);
  Word* best = nullptr;
  // Starting at -1 lets even a cube with no parts be picked, so only an empty list reaches the
  // failure below. The strict comparison keeps the first of equals: sizes 5, 7, 7 give the second
  // cube.
  int best_size = -1;
  for (int i = 0; i < list.length(); ++i) {
    set_unite(joined.data(), list.cofactor_set(), list.cube(i));
    int size = set_count_bits(joined.data());
    if (size > best_size) {
      best_size = size;
      best = list.cube(i);
    }
  }
  if (best == nullptr) ctx.policy.fail(kFatalNoLargestCube, "cube_list_largest_cube");
  return best;
}

bool cube_list_split_components(CubeContext& ctx, const UnatePolicy& policy, const CubeList& list,
                                CubeList& a, CubeList& b) {
  const CubeStructure& cs = ctx.cube;
  int n = list.length();
  // Returns before a seed is chosen, since an empty list has no cube to start from.
  if (n == 0) return false;
  // The marks live in the shared cubes, so leftovers from an earlier split must go first. The
  // marks set below remain after the return.
  for (int i = 0; i < n; ++i) set_clear_flag(list.cube(i), kCoveredFlag);
  Word* first =
      policy.component_seed == ComponentSeed::LargestCube ? cube_list_largest_cube(ctx, list) : list.cube(0);
  // The seed is kept joined with the cofactor: the intersection of (cube or cofactor) over
  // the component, so its non-full variables are those any member constrains.
  PartSetBuffer seed = cube_new_set(ctx);
  PartSetBuffer joined = cube_new_set(ctx);
  set_unite(seed.data(), list.cofactor_set(), first);
  set_put_flag(first, kCoveredFlag);
  int taken = 1;
  // Passes repeat until one adds nothing, because a cube rejected early may touch a cube that
  // joins later. With cubes constraining x, then y and z, then x and y, the seed x takes the third
  // cube in the first pass and the second cube in the next.
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 0; i < n; ++i) {
      Word* p = list.cube(i);
      if (set_has_flag(p, kCoveredFlag)) continue;
      set_unite(joined.data(), list.cofactor_set(), p);
      if (!cubes_share_variable(cs, joined.data(), seed.data())) continue;
      set_intersect(seed.data(), seed.data(), joined.data());
      set_put_flag(p, kCoveredFlag);
      ++taken;
      changed = true;
    }
  }
  if (taken == n) return false;
  a = list_with_room(ctx, taken);
  b = list_with_room(ctx, n - taken);
  set_assign(a.cofactor_set(), list.cofactor_set());
  set_assign(b.cofactor_set(), list.cofactor_set());
  for (int i = 0; i < n; ++i)
    (set_has_flag(list.cube(i), kCoveredFlag) ? a : b).cubes.push_back(list.cube(i));
  finish(a);
  finish(b);
  return true;
}

bool some_cube_full(const CubeStructure& cs, const CubeList& list) {
  // Joining with the cofactor matters: a cube that is not full by itself counts when the cofactor
  // supplies its missing parts. An empty list gives false.
  for (int i = 0; i < list.length(); ++i)
    if (cubes_union_is_full(cs, list.cube(i), list.cofactor_set())) return true;
  return false;
}

}  // namespace drom::cube
