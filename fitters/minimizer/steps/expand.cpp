// Expand: every cube grown to a prime against the OFF-set, covering as many other cubes as
// it can on the way.
#include <vector>

#include "fitters/minimizer/steps/espresso_steps.hpp"
#include "fitters/minimizer/steps/expand_lowering.hpp"
#include "fitters/minimizer/steps/mincov.hpp"
#include "fitters/minimizer/steps/unravel.hpp"
#include "platform/interruption.hpp"

namespace drom::cube {

namespace {

// Above this estimate of the unravelled blocking matrix the final raising falls back to
// the most frequent part.
constexpr long kMincovSizeLimit = 1000;

// The state of one expand_cover call.
struct ExpandState {
  MinState& st;
  const CubeStructure& cs;
  SetFamily& block;  // the OFF-set
  SetFamily& cover;  // the cover being expanded
  // Points at the cube of the cover under expansion, not at a copy: every raising changes that
  // cube in place.
  Word* raise = nullptr;
  // Parts neither raised nor lowered yet; the expansion of a cube goes on until none are left.
  PartSetBuffer freeset;
  PartSetBuffer lower;
  // What the first pass forced low; compared with lower at the end to see whether later choices
  // lowered anything more.
  PartSetBuffer first_lower;
  int covered = 0;
  bool first_pass = true;
  bool feasible_covering = true;
  bool gasp;
  bool nonsparse;

  ExpandState(MinState& s, SetFamily& b, SetFamily& c, bool g, bool n)
      : st(s), cs(s.ctx.cube), block(b), cover(c), gasp(g), nonsparse(n) {
    freeset = set_new(cs.size);
    lower = set_new(cs.size);
    first_lower = set_new(cs.size);
  }

  bool cover_has_active() const {
    for (int i = 0; i < cover.count; ++i)
      if (set_has_flag(cover.set_at(i), kActiveFlag)) return true;
    return false;
  }

  // Restarts both matrices for one cube. Cubes covered by an earlier expansion stay out, so they
  // do not count a second time, and primes stay out because there is nothing to gain from covering
  // them here.
  void mark_active() {
    for (int i = 0; i < block.count; ++i) set_put_flag(block.set_at(i), kActiveFlag);
    for (int i = 0; i < cover.count; ++i) {
      Word* p = cover.set_at(i);
      if (set_has_flag(p, kCoveredFlag) || set_has_flag(p, kPrimeFlag))
        set_clear_flag(p, kActiveFlag);
      else
        set_put_flag(p, kActiveFlag);
    }
  }

  // The set t, raised parts plus free parts, is the furthest the cube can still grow. An OFF-set
  // cube that misses t in some variable cannot block any more, and a cover cube that sticks out of
  // t cannot be covered any more.
  void update_active() {
    PartSetBuffer t = set_new(cs.size);
    set_unite(t.data(), raise, freeset.data());
    for (int i = 0; i < block.count; ++i) {
      Word* b = block.set_at(i);
      if (set_has_flag(b, kActiveFlag) && !cube_distance_is_zero(cs, b, t.data()))
        set_clear_flag(b, kActiveFlag);
    }
    for (int i = 0; i < cover.count; ++i) {
      Word* p = cover.set_at(i);
      if (set_has_flag(p, kActiveFlag) && !set_is_subset(p, t.data())) set_clear_flag(p, kActiveFlag);
    }
  }

  void mark_covered() {
    for (int i = 0; i < cover.count; ++i) {
      Word* p = cover.set_at(i);
      if (set_has_flag(p, kActiveFlag) && set_is_subset(p, raise)) {
        ++covered;
        set_clear_flag(p, kActiveFlag);
        set_put_flag(p, kCoveredFlag);
      }
    }
  }

  // A free part that no active OFF-set cube holds can be raised without bringing the cube closer
  // to any of them. With free parts 2 and 5 and active OFF-set cubes holding 5 and 7, x becomes 2,
  // which moves from freeset to raise.
  void essential_raising() {
    PartSetBuffer x = set_new(cs.size);
    for (int i = 0; i < block.count; ++i)
      if (set_has_flag(block.set_at(i), kActiveFlag)) set_unite(x.data(), x.data(), block.set_at(i));
    set_subtract(x.data(), freeset.data(), x.data());
    set_unite(raise, raise, x.data());
    set_subtract(freeset.data(), freeset.data(), x.data());
    // Without new parts no further cube can be covered, except on the first pass, where cover
    // cubes may already lie inside the starting cube.
    if (!set_is_empty(x.data()) || first_pass) mark_covered();
  }

  void essential_parts() {
    PartSetBuffer x = set_new(cs.size);
    for (int i = 0; i < block.count; ++i) {
      Word* b = block.set_at(i);
      if (!set_has_flag(b, kActiveFlag)) continue;
      // Distance one means a single variable keeps b and the cube apart, so the parts of b there
      // have to stay low. Once they are lowered b cannot be met, and it leaves the blocking
      // matrix. raise does not change in this loop, so the order of the OFF-set cubes does not
      // matter.
      int d = cube_distance_up_to_two(cs, b, raise);
      if (d == 0) st.fatal_text(kFatalOnOffOverlap, "ON-set and OFF-set are not orthogonal");
      if (d == 1) {
        cube_force_lower(cs, x.data(), b, raise);
        set_clear_flag(b, kActiveFlag);
      }
    }
    const bool lowered = !set_is_empty(x.data());
    set_unite(lower.data(), lower.data(), x.data());
    set_subtract(freeset.data(), freeset.data(), x.data());
    if (first_pass) set_assign(first_lower.data(), x.data());
    // Under nonsparse the free parts start out reduced, so the first pass has to drop unreachable
    // cubes even if it lowers nothing.
    if (lowered || (first_pass && nonsparse)) update_active();
    if (lowered || first_pass) essential_raising();
  }

  // Looking at the active OFF-set cubes is enough: the inactive ones are already out of reach of
  // raise plus freeset, and an active f lies within that reach.
  bool is_feasible(const Word* f) const {
    PartSetBuffer r = set_new(cs.size);
    set_unite(r.data(), raise, f);
    for (int i = 0; i < block.count; ++i) {
      const Word* b = block.set_at(i);
      if (set_has_flag(b, kActiveFlag) && cube_distance_is_zero(cs, b, r.data())) return false;
    }
    return true;
  }

  // Picks the feasible cube that contains the most feasible cubes, itself included, then the one
  // with fewer parts, then the earliest. If A contains B and C stands apart, the counts are 2, 1
  // and 1 and A is taken. Null when nothing is feasible.
  const Word* select_feasible() const {
    std::vector<const Word*> candidates;
    for (int i = 0; i < cover.count; ++i) {
      const Word* f = cover.set_at(i);
      if (set_has_flag(f, kActiveFlag) && is_feasible(f)) candidates.push_back(f);
    }
    const Word* best = nullptr;
    int best_count = -1;
    int best_parts = 0;
    for (const Word* f : candidates) {
      int count = 0;
      for (const Word* g : candidates)
        if (set_is_subset(g, f)) ++count;
      int parts = set_count_bits(f);
      if (count > best_count || (count == best_count && parts < best_parts)) {
        best = f;
        best_count = count;
        best_parts = parts;
      }
    }
    return best;
  }

  // The free part held by most active cubes of the cover (first on ties).
  int most_frequent() const {
    std::vector<int> counts(static_cast<std::size_t>(32 * set_data_words(freeset.data())), 0);
    for (int i = 0; i < cover.count; ++i)
      if (set_has_flag(cover.set_at(i), kActiveFlag)) set_add_bit_counts(cover.set_at(i), counts.data(), 1);
    int best = -1;
    for (int p = 0; p < cs.size; ++p)
      if (set_has_part(freeset.data(), p) &&
          (best < 0 || counts[static_cast<std::size_t>(p)] > counts[static_cast<std::size_t>(best)]))
        best = p;
    return best;
  }

  void raise_most_frequent() {
    int p = most_frequent();
    // The part stays in freeset here; expand_one_cube takes it out afterwards by subtracting
    // raise.
    if (p >= 0) set_insert_part(raise, p);
  }

  // Settles all remaining free parts at once. Each row lists the parts of one active OFF-set cube
  // that keep it apart from the cube; a smallest set of parts meeting every row is lowered and the
  // rest is raised. For rows {a, b} and {b, c} that set is {b}, so a and c go up.
  void mincov() {
    CubeContext& ctx = st.ctx;
    Family rows = sf_create(ctx, block.count, cs.size);
    PartSetBuffer row = set_new(cs.size);
    long estimate = 0;
    bool too_large = false;
    for (int i = 0; i < block.count && !too_large; ++i) {
      const Word* b = block.set_at(i);
      if (!set_has_flag(b, kActiveFlag)) continue;
      set_make_empty(row.data(), cs.size);
      cube_force_lower(cs, row.data(), b, raise);
      sf_add_set(ctx, rows, row.data());
      // Unravelling multiplies a row by its part counts in the non-binary variables: three parts
      // in one and four in another count as 12 rows. Counts of 0 or 1 leave the product alone.
      long product = 1;
      for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
        int n = cube_var_part_count(cs, row.data(), v);
        if (n > 1) product *= n;
      }
      estimate += product;
      too_large = estimate > kMincovSizeLimit;
    }
    // The loop stopped early, so rows is incomplete and cannot be used. No cover cube is active at
    // this point, hence all counts are zero and the first free part is raised.
    if (too_large) {
      sf_release(ctx, std::move(rows));
      raise_most_frequent();
      return;
    }
    rows = unravel(ctx, std::move(rows), cs.num_binary_vars);
    const Word* full = cs.full_set.data();
    // Complementing turns containment round: dropping contained complements drops the rows that
    // contain another row. Of {a} and {a, b} the second goes, since whatever meets {a} meets it
    // too. The second complement restores the rows.
    for (int i = 0; i < rows->count; ++i) set_subtract(rows->set_at(i), full, rows->set_at(i));
    rows = sf_drop_contained(ctx, std::move(rows));
    for (int i = 0; i < rows->count; ++i) set_subtract(rows->set_at(i), full, rows->set_at(i));
    int bound = 0;
    PartSetBuffer xlower = minimum_cover(ctx, *rows, bound);
    sf_release(ctx, std::move(rows));
    set_unite(lower.data(), lower.data(), xlower.data());
    PartSetBuffer up = set_new(cs.size);
    set_subtract(up.data(), freeset.data(), xlower.data());
    set_unite(raise, raise, up.data());
    set_make_empty(freeset.data(), cs.size);
  }

  void expand_one_cube(Word* c) {
    raise = c;
    set_make_empty(lower.data(), cs.size);
    set_make_empty(first_lower.data(), cs.size);
    if (nonsparse) set_assign(lower.data(), cs.mv_mask.data());
    PartSetBuffer taken = set_new(cs.size);
    set_unite(taken.data(), c, lower.data());
    set_subtract(freeset.data(), cs.full_set.data(), taken.data());
    // Set before mark_active, so that the cube is not a row of its own covering matrix and does
    // not count itself as covered.
    set_put_flag(c, kPrimeFlag);
    mark_active();
    covered = 0;
    first_pass = true;
    feasible_covering = true;
    while (!set_is_empty(freeset.data())) {
      essential_parts();
      if (set_is_empty(freeset.data())) break;
      const Word* f = feasible_covering ? select_feasible() : nullptr;
      if (f != nullptr) {
        set_unite(raise, raise, f);
      } else {
        // Stays off for the rest of this cube: raise only grows, so a cover cube that cannot be
        // covered now cannot be covered later either.
        feasible_covering = false;
        // With gasp a cube that covered nothing is dropped by expand_cover, so finishing it would
        // be wasted work.
        if (gasp && covered == 0) break;
        if (cover_has_active())
          raise_most_frequent();
        else
          mincov();
      }
      set_subtract(freeset.data(), freeset.data(), raise);
      mark_covered();
      first_pass = false;
    }
    // When lower still equals first_lower, nothing was lowered by a later choice and the cube
    // remains a candidate for the essential primes.
    if (covered == 0 && !set_equals(lower.data(), first_lower.data())) set_put_flag(c, kNonessentialFlag);
    if (covered > 0) set_put_flag(c, kRelEssentialFlag);
  }
};

}  // namespace

void expand_cover(MinState& st, Family& F, SetFamily& R, bool gasp, bool nonsparse) {
  if (st.rules.expand == ExpandRule::Espresso) {
    expand_cover_lowering(st, F, R, nonsparse);
    return;
  }
  CubeContext& ctx = st.ctx;
  if (st.rules.shuffle)
    st.rules.shuffle(*F);
  else
    F = sf_sort_by_column_weight(ctx, std::move(F), compare_size_ascending);
  for (int i = 0; i < F->count; ++i)
    set_clear_flag(F->set_at(i), kNonessentialFlag | kCoveredFlag | kRelEssentialFlag);
  // Built after the sort, because it keeps a reference to the family that F holds now.
  ExpandState ex(st, R, *F, gasp, nonsparse);
  for (int i = 0; i < F->count; ++i) {
    Word* c = F->set_at(i);
    if (set_has_flag(c, kPrimeFlag)) continue;
    // With gasp a covered cube is still expanded, since what it covers itself decides whether it
    // stays.
    if (!gasp && set_has_flag(c, kCoveredFlag)) continue;
    platform::poll_interruption();
    ex.expand_one_cube(c);
  }
  // kActiveFlag served as the row mark during the expansions and now takes on the meaning of keep.
  // With gasp, cubes that came in as primes were skipped and have no kRelEssentialFlag, so they
  // leave F as well.
  for (int i = 0; i < F->count; ++i) {
    Word* c = F->set_at(i);
    bool keep = gasp ? set_has_flag(c, kRelEssentialFlag) : !set_has_flag(c, kCoveredFlag);
    if (keep)
      set_put_flag(c, kActiveFlag);
    else
      set_clear_flag(c, kActiveFlag);
  }
  sf_drop_inactive(*F);
}

}  // namespace drom::cube
