// Symbolic inputs and outputs rewritten as many-valued variables.
#include "fitters/minimizer/espresso/symbolic_vars.hpp"

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/each_output.hpp"
#include "fitters/minimizer/espresso/offset_budget.hpp"
#include "fitters/minimizer/espresso/pla_read.hpp"
#include "fitters/minimizer/espresso/symbolic_detail.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/sharp.hpp"

namespace drom::espresso {

namespace {

// 2^n parts per group, summed; a group too large for a set is fatal.
int added_parts(EspressoRun& run, const std::vector<SymbolicGroup>& groups) {
  long added = 0;
  for (const auto& g : groups) {
    // Tested before the shift. At 14 entries a group still adds 16384 parts.
    if (g.entries.size() > 14) run.fatal("symbolic group too large (more than 14 entries)");
    added += 1L << g.entries.size();
    // Checked after every group, so the sum can't grow far past the limit before it is refused.
    // Groups of 2 and 3 entries add 4 + 8 = 12 parts.
    if (added + run.ctx.cube.size > kMaxPlaParts) run.fatal("cube size is silly, error in .i/.o or .mv");
  }
  return static_cast<int>(added);
}

// Adds to p the part base + value of every value the entries' inputs allow in p.
void form_bitvector(EspressoRun& run, cube::Word* p, int base, int value, const SymbolicEntry* e,
                    const SymbolicEntry* end) {
  const auto& cs = run.ctx.cube;
  for (; e != end; ++e) {
    const int part = cs.first_part[static_cast<std::size_t>(e->variable)];
    const bool low = cube::set_has_part(p, part);
    const bool high = cube::set_has_part(p, part + 1);
    // A don't-care input allows both values: the recursion finishes the branch with a 0 bit, and
    // this loop carries on with the 1 bit. The first entry is the most significant bit, so a cube
    // with the first input 1 and the second free sets base + 2 and base + 3.
    if (low && high) {
      form_bitvector(run, p, base, value * 2, e + 1, end);
      value = value * 2 + 1;
    } else if (low) {
      value *= 2;
    } else if (high) {
      value = value * 2 + 1;
    } else {
      // With neither part present the cube allows no value for this input, so there is no part to
      // set.
      run.fatal("bad cube in form_bitvector");
    }
  }
  cube::set_insert_part(p, base + value);
}

// Changes the cubes in place; the group's 2^n columns starting at base must already have been
// added.
void form_bitvectors(EspressoRun& run, cube::SetFamily& a, const SymbolicGroup& g, int base) {
  for (int k = 0; k < a.count; ++k)
    form_bitvector(run, a.set_at(k), base, 0, g.entries.data(), g.entries.data() + g.entries.size());
}

// Most pairs of cubes one intersection of the symbolic-output mapping may test (2^14), and
// all of them together (2^18). Each group intersects OFF-set and ON-set selections for
// every combination of its outputs, the covers can grow fourfold with every group, and
// the containment of each result grows with its square: a handful of groups over a large
// OFF-set ran for hours. Such a mapping is refused with a message.
constexpr long long kSymbolicIntersectionBudget = 1LL << 14;
// 262144 pairs, which is sixteen intersections at the single limit of 16384.
constexpr long long kSymbolicPairBudget = 1LL << 18;

// Builds one group's new ON-set in new_f. All members are references, and pairs belongs to the
// caller so that the total runs on from group to group.
struct OutputRecursion {
  EspressoRun& run;
  PlaRecord& pla;
  cube::Family& new_f;
  long long& pairs;  // tested so far by the mapping's intersections

  cube::Family intersect(const cube::SetFamily& x, const cube::SetFamily& y) {
    // Widened before multiplying, so large counts can't overflow int. Both limits are tested
    // before the intersection runs, and reaching a limit exactly is still allowed.
    const long long tested = static_cast<long long>(x.count) * y.count;
    pairs += tested;
    if (tested > kSymbolicIntersectionBudget)
      run.fatal("symbolic-output too large: an intersection would test more than " +
                std::to_string(kSymbolicIntersectionBudget) + " pairs of cubes");
    if (pairs > kSymbolicPairBudget)
      run.fatal("symbolic-output too large: its intersections would test more than " +
                std::to_string(kSymbolicPairBudget) + " pairs of cubes");
    return cube::cover_intersect(run.ctx, x, y);
  }

  // Walks the entries and tries each output as 0 and as 1, narrowing a to the region where the
  // outputs chosen so far have those values. Two entries give four leaves with values 0 to 3, the
  // first entry being the high bit. A null a means no output has been chosen yet.
  void recurse(const cube::SetFamily* a, const SymbolicEntry* e, const SymbolicEntry* end, int base,
               int value) {
    auto& ctx = run.ctx;
    if (e == end) {
      // At a leaf the region restricts the current ON-set. pla.F is only read or duplicated,
      // because the other leaves still need it.
      cube::Family s = a != nullptr ? intersect(*a, *pla.F) : cube::sf_duplicate(ctx, *pla.F);
      // Marks every cube of this leaf with the one column that stands for its combination of
      // outputs.
      for (int k = 0; k < s->count; ++k) cube::set_insert_part(s->set_at(k), base + value);
      cube::sf_append(ctx, new_f, std::move(s));
      return;
    }
    const int part = ctx.cube.first_part[static_cast<std::size_t>(ctx.cube.output_var)] + e->part;
    for (int phase = 0; phase < 2; ++phase) {
      // Phase 0 selects from the OFF-set and phase 1 from the ON-set. s stays owned by this frame
      // while the deeper call uses the plain pointer.
      cube::Family s = sf_select_output(run, phase == 0 ? *pla.R : *pla.F, part);
      if (a != nullptr) s = intersect(*s, *a);
      recurse(s.get(), e + 1, end, base, value * 2 + phase);
    }
  }
};

}  // namespace

// Widens each cover by the groups' columns, fills those from the binary inputs, then removes the
// inputs' own columns. The order matters: form_bitvectors reads the input columns that the
// compression drops.
void map_symbolic_inputs(EspressoRun& run, PlaRecord& pla) {
  auto& ctx = run.ctx;
  const auto& cs = ctx.cube;
  for (const auto& g : pla.symbolic)
    for (const auto& e : g.entries)
      if (e.variable < 0 || e.variable >= cs.num_binary_vars)
        run.fatal(".symbolic requires binary variables");
  if (cs.output_var < 0) run.fatal(".symbolic requires an output variable");
  const int added = added_parts(run, pla.symbolic);
  const int groups = static_cast<int>(pla.symbolic.size());
  const int old_size = cs.size;
  // Describes the widened layout. The columns go in before the outputs, so binary input v still
  // has parts 2v and 2v + 1.
  cube::PartSetBuffer keep = cube::set_new(old_size + added);
  cube::set_make_full(keep.data(), old_size + added);
  for (const auto& g : pla.symbolic)
    for (const auto& e : g.entries) {
      cube::set_remove_part(keep.data(), 2 * e.variable);
      cube::set_remove_part(keep.data(), 2 * e.variable + 1);
    }
  // Counted from the mask instead of the entries, so an input used in two groups is counted once.
  const int deleted = (old_size + added - cube::set_count_bits(keep.data())) / 2;

  // New layout: remaining binary inputs, the other input variables, the groups, the outputs.
  const int num_vars = cs.num_vars - deleted + groups;
  const int num_binary = cs.num_binary_vars - deleted;
  // Example: four binary inputs, an output variable of 3 parts and one group of two inputs give 5
  // - 2 + 1 = 4 variables with sizes 2, 2, 4, 3.
  std::vector<int> sizes(static_cast<std::size_t>(num_vars), 2);
  sizes.back() = cs.part_size.back();
  for (int v = cs.num_binary_vars; v < cs.num_vars - 1; ++v)
    sizes[static_cast<std::size_t>(v - deleted)] = cs.part_size[static_cast<std::size_t>(v)];
  for (int g = 0; g < groups; ++g)
    sizes[static_cast<std::size_t>(cs.num_vars - 1 - deleted + g)] =
        1 << pla.symbolic[static_cast<std::size_t>(g)].entries.size();

  // First added column; it moves on by 2^n after every group so that their ranges stay apart.
  int base = cs.first_part[static_cast<std::size_t>(cs.output_var)];
  for (cube::Family* f : {&pla.F, &pla.D, &pla.R})
    if (*f) *f = cube::sf_add_columns(ctx, std::move(*f), base, added);
  for (const auto& g : pla.symbolic) {
    for (cube::Family* f : {&pla.F, &pla.D, &pla.R})
      if (*f) form_bitvectors(run, **f, g, base);
    base += 1 << g.entries.size();
  }
  for (cube::Family* f : {&pla.F, &pla.D, &pla.R})
    if (*f) *f = cube::sf_compress_columns(ctx, std::move(*f), keep.data());
  // Has to run before the structure is rebuilt, because it looks up the old position of the
  // outputs in run.ctx.
  relabel_symbolic_parts(run, pla, pla.symbolic, keep.data(), old_size - 2 * deleted + added, old_size,
                         added);
  // Last step, since cs refers to the structure that is replaced here.
  cube::cube_structure_init(ctx, num_vars, num_binary, sizes);
}

// Widens the output variable, rebuilds the ON-set once per group, then drops the original output
// parts that the groups replace. The OFF-set is needed throughout the recursion and is emptied
// only at the end.
void map_symbolic_output(EspressoRun& run, PlaRecord& pla) {
  auto& ctx = run.ctx;
  if (ctx.cube.output_var < 0) run.fatal("symbolic-output index out of range");
  // With don't-cares present, F is recomputed as everything outside D and R, so that it no longer
  // overlaps the DC-set.
  if (pla.D && pla.D->count > 0)
    pla.F = complement_or_fatal(run, cube::cube_list_from_two_covers(ctx, *pla.D, *pla.R), "ON-set",
                                "DC-set and OFF-set");
  const auto ov = static_cast<std::size_t>(ctx.cube.output_var);
  for (const auto& g : pla.symbolic_output)
    for (const auto& e : g.entries)
      if (e.part < 0 || e.part >= ctx.cube.part_size[ov]) run.fatal("symbolic-output index out of range");
  const int added = added_parts(run, pla.symbolic_output);
  // The new columns go in front of the existing outputs, so each stored part index moves up with
  // them. This changes pla.symbolic_output itself, and a second run over the same record would
  // shift it again.
  for (auto& g : pla.symbolic_output)
    for (auto& e : g.entries) e.part += added;

  const int old_size = ctx.cube.size;
  std::vector<int> sizes = ctx.cube.part_size;
  sizes[ov] += added;
  cube::cube_structure_init(ctx, ctx.cube.num_vars, ctx.cube.num_binary_vars, sizes);
  int base = ctx.cube.first_part[ov];
  for (cube::Family* f : {&pla.F, &pla.D, &pla.R})
    if (*f) *f = cube::sf_add_columns(ctx, std::move(*f), base, added);

  long long pairs = 0;
  // Each group starts from the ON-set the previous group produced, so the columns already set are
  // carried along and the cover can grow with every round.
  for (const auto& g : pla.symbolic_output) {
    cube::Family new_f = cube::sf_create(ctx, 100, ctx.cube.size);
    OutputRecursion rec{run, pla, new_f, pairs};
    rec.recurse(nullptr, g.entries.data(), g.entries.data() + g.entries.size(), base, 0);
    pla.F = std::move(new_f);
    base += 1 << g.entries.size();
  }

  cube::PartSetBuffer keep = ctx.cube.full_set;
  int removed = 0;
  for (const auto& g : pla.symbolic_output)
    for (const auto& e : g.entries) {
      const int part = ctx.cube.first_part[ov] + e.part;
      // A part named by several entries is counted at its first removal only, which keeps the new
      // output size equal to the columns left.
      if (cube::set_has_part(keep.data(), part)) ++removed;
      cube::set_remove_part(keep.data(), part);
    }
  sizes[ov] -= removed;
  cube::cube_structure_init(ctx, ctx.cube.num_vars, ctx.cube.num_binary_vars, sizes);
  pla.F = cube::sf_compress_columns(ctx, std::move(pla.F), keep.data());
  if (pla.D) pla.D = cube::sf_compress_columns(ctx, std::move(pla.D), keep.data());
  if (ctx.cube.size != pla.F->sf_size) run.fatal("error");

  pla.F = cube::sf_drop_contained(ctx, std::move(pla.F));
  pla.D = cube::sf_drop_contained(ctx, std::move(pla.D));
  // Merging enlarges cubes: 00 and 01 become 0-, which may now contain a cube it didn't before.
  // That is why containment runs again after the loop.
  for (int v = 0; v < ctx.cube.num_vars; ++v) {
    pla.F = cube::sf_merge_equal_outside_var(ctx, std::move(pla.F), v);
    pla.D = cube::sf_merge_equal_outside_var(ctx, std::move(pla.D), v);
  }
  pla.F = cube::sf_drop_contained(ctx, std::move(pla.F));
  pla.D = cube::sf_drop_contained(ctx, std::move(pla.D));
  // The old OFF-set still has the widened columns, so an empty cover of the new width takes its
  // place.
  pla.R = cube::sf_create(ctx, 10, ctx.cube.size);
  // The structure has been rebuilt by now, but the first output part is unaffected, since only the
  // output variable's own size changed.
  relabel_symbolic_parts(run, pla, pla.symbolic_output, keep.data(), ctx.cube.size, old_size, added);
}

}  // namespace drom::espresso
