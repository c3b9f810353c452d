// The Espresso-II expansion of one cube: essential parts, feasibly covered cubes chosen by
// their lowering sets, the most frequent part, and a minimum cover of the blocking matrix.
#include "fitters/minimizer/steps/expand_lowering.hpp"

#include <vector>

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/steps/mincov.hpp"
#include "fitters/minimizer/steps/unravel.hpp"

namespace drom::cube {

namespace {

bool is_active(const Word* p) { return set_has_flag(p, kActiveFlag); }

// Call it only on an active cube: the count falls unconditionally, and a second call for the same
// cube would end the loops that run on active_count too early.
void deactivate(SetFamily& f, Word* p) {
  set_clear_flag(p, kActiveFlag);
  --f.active_count;
}

}  // namespace

// The OFF-set is held by reference and its flags and active_count change during the expansions, so
// one OFF-set cannot serve two expanders at the same time. init_lower is copied.
LoweringExpander::LoweringExpander(MinState& st, SetFamily& block, const Word* init_lower)
    : st_(st), ctx_(st.ctx), cs_(st.ctx.cube), block_(block) {
  raise_ = set_new(cs_.size);
  freeset_ = set_new(cs_.size);
  init_lower_ = set_new(cs_.size);
  super_cube_ = set_new(cs_.size);
  overexpanded_ = set_new(cs_.size);
  scratch_ = set_new(cs_.size);
  if (init_lower != nullptr) set_assign(init_lower_.data(), init_lower);
}

void LoweringExpander::mark_active(SetFamily* cover) {
  for (int i = 0; i < block_.count; ++i) set_put_flag(block_.set_at(i), kActiveFlag);
  block_.active_count = block_.count;
  if (cover == nullptr) return;
  // Starts from the full count and goes down by one for each cube left out, so it matches the
  // flags at the end.
  cover->active_count = cover->count;
  for (int i = 0; i < cover->count; ++i) {
    Word* p = cover->set_at(i);
    if (set_has_flag(p, kPrimeFlag) || set_has_flag(p, kCoveredFlag)) {
      set_clear_flag(p, kActiveFlag);
      --cover->active_count;
    } else {
      set_put_flag(p, kActiveFlag);
    }
  }
}

void LoweringExpander::update_active(SetFamily* cover) {
  Word* o = scratch_.data();
  // The reach of the cube: the parts it has plus those it may still get. FREESET only loses parts,
  // and what it loses is raised or given up, so a cube dropped here cannot matter again for this
  // expansion.
  set_unite(o, raise_.data(), freeset_.data());
  for (int i = 0; i < block_.count; ++i) {
    Word* p = block_.set_at(i);
    if (is_active(p) && !cube_distance_is_zero(cs_, p, o)) deactivate(block_, p);
  }
  if (cover == nullptr) return;
  for (int i = 0; i < cover->count; ++i) {
    Word* p = cover->set_at(i);
    if (is_active(p) && !set_is_subset(p, o)) deactivate(*cover, p);
  }
}

void LoweringExpander::essential_parts(SetFamily* cover) {
  PartSetBuffer xlower = set_new(cs_.size);
  for (int i = 0; i < block_.count; ++i) {
    Word* p = block_.set_at(i);
    if (!is_active(p)) continue;
    const int d = cube_distance_up_to_two(cs_, p, raise_.data());
    if (d == 0) st_.fatal_text(kFatalOnOffOverlap, "ON-set and OFF-set are not orthogonal");
    if (d == 1) {
      // Suppose RAISE holds the 0 part of a binary variable, p the 1 part, and they meet in all
      // other variables. Raising the 1 part would make them meet, so it is collected for lowering
      // and p is done with.
      cube_force_lower(cs_, xlower.data(), p, raise_.data());
      deactivate(block_, p);
    }
  }
  // With nothing lowered the reach is unchanged, and the scan over both matrices can be skipped.
  if (!set_is_empty(xlower.data())) {
    set_subtract(freeset_.data(), freeset_.data(), xlower.data());
    update_active(cover);
  }
  if (st_.rules.tracing(step_trace::kExpand1))
    st_.trace(step_trace::kExpand1, "ESSEN_PARTS:\tRAISE=" + st_.cube_text(raise_.data()) +
                                        " FREESET=" + st_.cube_text(freeset_.data()) + "\n");
}

// Does not look for cover cubes that now lie inside RAISE; select_feasible does that right after
// its call.
void LoweringExpander::essential_raising() {
  PartSetBuffer x = set_new(cs_.size);
  for (int i = 0; i < block_.count; ++i)
    if (is_active(block_.set_at(i))) set_unite(x.data(), x.data(), block_.set_at(i));
  set_subtract(x.data(), freeset_.data(), x.data());
  set_unite(raise_.data(), raise_.data(), x.data());
  set_subtract(freeset_.data(), freeset_.data(), x.data());
  if (st_.rules.tracing(step_trace::kExpand1))
    st_.trace(step_trace::kExpand1, "ESSEN_RAISING:\tRAISE=" + st_.cube_text(raise_.data()) +
                                        " FREESET=" + st_.cube_text(freeset_.data()) + "\n");
}

bool LoweringExpander::is_feasible(const Word* c, Word* new_lower) {
  PartSetBuffer r = set_new(cs_.size);
  set_unite(r.data(), raise_.data(), c);
  // The set is rebuilt from nothing on every call. When the result is false the scan stopped early
  // and new_lower is incomplete, so callers must not use it.
  set_make_empty(new_lower, cs_.size);
  for (int i = 0; i < block_.count; ++i) {
    const Word* p = block_.set_at(i);
    if (!is_active(p)) continue;
    const int d = cube_distance_up_to_two(cs_, p, r.data());
    if (d == 0) return false;
    if (d == 1) cube_force_lower(cs_, new_lower, p, r.data());
  }
  return true;
}

int LoweringExpander::most_frequent(const SetFamily* cover) {
  std::vector<int> counts(static_cast<std::size_t>(32 * set_data_words(freeset_.data())), 0);
  if (cover != nullptr)
    for (int i = 0; i < cover->count; ++i)
      if (is_active(cover->set_at(i))) set_add_bit_counts(cover->set_at(i), counts.data(), 1);
  int best = -1;
  // Starting below zero lets a free part with count 0 win. A null cover therefore gives the lowest
  // free part, and -1 comes back only for an empty FREESET.
  int best_count = -1;
  for (int part = 0; part < cs_.size; ++part)
    if (set_has_part(freeset_.data(), part) && counts[static_cast<std::size_t>(part)] > best_count) {
      best = part;
      best_count = counts[static_cast<std::size_t>(part)];
    }
  if (st_.rules.tracing(step_trace::kExpand1))
    st_.trace(step_trace::kExpand1, "MOST_FREQUENT:\tbest=" + std::to_string(best) +
                                        " FREESET=" + st_.cube_text(freeset_.data()) + "\n");
  return best;
}

// Covers whole cubes of the cover as long as one fits. Each round raises what is free of conflict,
// counts the cubes now inside RAISE, keeps the feasible rest and raises the best of them. That one
// is found covered in the next round, so the list shrinks until it is empty.
void LoweringExpander::select_feasible(SetFamily& cover, int& covered) {
  std::vector<Word*> feas;
  for (int i = 0; i < cover.count; ++i)
    if (is_active(cover.set_at(i))) feas.push_back(cover.set_at(i));
  std::vector<PartSetBuffer> lower(feas.size(), set_new(cs_.size));
  std::size_t numfeas = feas.size();
  for (;;) {
    essential_raising();
    const std::size_t lastfeas = numfeas;
    numfeas = 0;
    for (std::size_t i = 0; i < lastfeas; ++i) {
      Word* p = feas[i];
      // essential_parts at the end of the previous round may have put this cube out of reach.
      if (!is_active(p)) continue;
      if (set_is_subset(p, raise_.data())) {
        ++covered;
        set_unite(super_cube_.data(), super_cube_.data(), p);
        deactivate(cover, p);
        // Feasible cubes are packed to the front, with lower[k] belonging to feas[k]. Since
        // numfeas does not exceed i, no candidate still to be read is overwritten, and the slot of
        // an infeasible one is used again by the next.
        set_put_flag(p, kCoveredFlag);
      } else if (is_feasible(p, lower[numfeas].data())) {
        feas[numfeas++] = p;
      }
    }
    st_.trace(step_trace::kExpand1, "SELECT_FEASIBLE: started with " + std::to_string(lastfeas) +
                                        " pfcc, ended with " + std::to_string(numfeas) + " fcc\n");
    if (numfeas == 0) return;
    // The candidate whose lowering set leaves most candidates coverable; then the one that
    // raises fewest new parts; then the earliest.
    std::size_t best = 0;
    int best_count = 0;
    int best_size = 9999;
    for (std::size_t i = 0; i < numfeas; ++i) {
      const int size = set_count_common_bits(feas[i], freeset_.data());
      int count = 0;
      // Counts the candidates that survive the choice of i, itself included. If the lowering set
      // of the first of three candidates touches only the second, the first scores 2.
      for (std::size_t j = 0; j < numfeas; ++j)
        if (sets_disjoint(lower[i].data(), feas[j])) ++count;
      if (count > best_count || (count == best_count && size < best_size)) {
        best = i;
        best_count = count;
        best_size = size;
      }
    }
    set_unite(raise_.data(), raise_.data(), feas[best]);
    set_subtract(freeset_.data(), freeset_.data(), raise_.data());
    if (st_.rules.tracing(step_trace::kExpand1))
      st_.trace(step_trace::kExpand1, "FEASIBLE:  \tRAISE=" + st_.cube_text(raise_.data()) +
                                          " FREESET=" + st_.cube_text(freeset_.data()) + "\n");
    // Raising the chosen cube may leave OFF-set cubes at distance one; their parts are lowered
    // before the next round tests feasibility.
    essential_parts(&cover);
  }
}

Family LoweringExpander::lowering_rows(long& estimate) {
  Family rows = sf_create(ctx_, block_.active_count, cs_.size);
  PartSetBuffer row = set_new(cs_.size);
  estimate = 0;
  for (int i = 0; i < block_.count; ++i) {
    const Word* p = block_.set_at(i);
    if (!is_active(p)) continue;
    // cube_force_lower adds to the set it is given, so the row has to be emptied for each blocking
    // cube.
    set_make_empty(row.data(), cs_.size);
    cube_force_lower(cs_, row.data(), p, raise_.data());
    sf_add_set(ctx_, rows, row.data());
    // A row with two parts in one non-binary variable and five in another stands for 10 unravelled
    // rows.
    long product = 1;
    for (int v = cs_.num_binary_vars; v < cs_.num_vars; ++v) {
      const int n = cube_var_part_count(cs_, row.data(), v);
      if (n > 1) product *= n;
    }
    // Stops adding once the limit is passed, as the callers need no exact figure beyond it. The
    // rows are still completed, because all_primes_of_cube uses them whatever the estimate.
    if (estimate <= st_.rules.expand_mincov_limit) estimate += product;
  }
  return rows;
}

// The covering of the lowering rows may lower a free part that no active blocking cube
// needs lowered once the other parts are raised: rows can name parts that are lowered
// already, and a cover that takes a free part for them lowers it for nothing. Each free
// part the cover lowered is raised when no active blocking cube then meets the cube, so
// that the expanded cube is prime.
void LoweringExpander::raise_lowered_parts(const Word* lowered) {
  PartSetBuffer trial = set_new(cs_.size);
  for (int part = 0; part < cs_.size; ++part) {
    if (!set_has_part(lowered, part) || !set_has_part(freeset_.data(), part)) continue;
    // The trial starts from RAISE as it stands, including parts raised earlier in this loop. If a
    // blocking cube is kept apart by parts a and b alone, a goes up, and then b is found blocked
    // and stays low.
    set_assign(trial.data(), raise_.data());
    set_insert_part(trial.data(), part);
    bool blocked = false;
    for (int i = 0; i < block_.count && !blocked; ++i) {
      const Word* p = block_.set_at(i);
      blocked = is_active(p) && cube_distance_is_zero(cs_, p, trial.data());
    }
    if (!blocked) set_insert_part(raise_.data(), part);
  }
}

// Either settles all free parts or, when the table is too large, raises a single one.
// expand_one_cube repeats it until no blocking cube is active.
void LoweringExpander::final_mincov() {
  long estimate = 0;
  Family rows = lowering_rows(estimate);
  if (estimate > st_.rules.expand_mincov_limit) {
    // Too large for a minimum cover: raise the lowest free part and go on.
    sf_release(ctx_, std::move(rows));
    most_frequent(nullptr);
    const int part = most_frequent(nullptr);
    if (part < 0) {
      block_.active_count = 0;  // nothing left to raise: RAISE already misses every blocking cube
      return;
    }
    set_insert_part(raise_.data(), part);
    set_subtract(freeset_.data(), freeset_.data(), raise_.data());
    // The new part may have brought blocking cubes to distance one; this lowers their parts and
    // takes them out, which also makes the table smaller for the next call.
    essential_parts(nullptr);
    return;
  }
  rows = unravel(ctx_, std::move(rows), cs_.num_binary_vars);
  int bound = 0;
  // A covering routine supplied by the rules takes precedence over the built-in one.
  PartSetBuffer xlower =
      st_.rules.minimum_cover ? st_.rules.minimum_cover(*rows, bound) : minimum_cover(ctx_, *rows, bound);
  sf_release(ctx_, std::move(rows));
  PartSetBuffer up = set_new(cs_.size);
  set_subtract(up.data(), freeset_.data(), xlower.data());
  set_unite(raise_.data(), raise_.data(), up.data());
  // Has to come after the other free parts are raised and before FREESET is emptied, because it
  // tests against the first and picks its candidates from the second.
  raise_lowered_parts(xlower.data());
  set_make_empty(freeset_.data(), cs_.size);
  // Ends the loop in expand_one_cube. The cubes keep their kActiveFlag until mark_active sets up
  // the next expansion.
  block_.active_count = 0;
  if (st_.rules.tracing(step_trace::kExpand1))
    st_.trace(step_trace::kExpand1, "MINCOV:    \tRAISE=" + st_.cube_text(raise_.data()) +
                                        " FREESET=" + st_.cube_text(freeset_.data()) + "\n");
}

// Apart from its flag c is left unchanged; the expanded cube is in RAISE and the caller copies it.
// The order is forced parts, whole cubes of the cover, parts shared with the cover, and last a
// minimum cover of what still blocks.
int LoweringExpander::expand_one_cube(SetFamily& cover, Word* c) {
  st_.trace(step_trace::kExpand1, "\nEXPAND1:    \t" + st_.cube_text(c) + "\n");
  // Must precede mark_active, which keeps primes out of the covering matrix; otherwise c would be
  // counted as covered by itself.
  set_put_flag(c, kPrimeFlag);
  mark_active(&cover);
  int covered = 0;
  set_assign(super_cube_.data(), c);
  set_assign(raise_.data(), c);
  set_subtract(freeset_.data(), cs_.full_set.data(), raise_.data());
  if (!set_is_empty(init_lower_.data())) {
    set_subtract(freeset_.data(), freeset_.data(), init_lower_.data());
    update_active(&cover);
  }
  essential_parts(&cover);
  // Taken before the first free choice, so it holds every part that was not ruled out from the
  // start. expand_cover_lowering compares the result with it.
  set_unite(overexpanded_.data(), raise_.data(), freeset_.data());
  if (cover.active_count > 0) {
    select_feasible(cover, covered);
    // None of the cover cubes still active can be covered whole any more; they merely guide which
    // part goes up next. Each turn takes one part out of FREESET, so the loop ends.
    while (cover.active_count > 0) {
      const int part = most_frequent(&cover);
      if (part < 0) break;
      set_insert_part(raise_.data(), part);
      set_remove_part(freeset_.data(), part);
      essential_parts(&cover);
    }
  }
  while (block_.active_count > 0) final_mincov();
  // No blocking cube is active any more, so the parts still free can all go up; leaving them out
  // would give a cube that is not prime.
  set_unite(raise_.data(), raise_.data(), freeset_.data());
  return covered;
}

Family LoweringExpander::all_primes_of_cube() {
  if (block_.active_count == 0) {
    // Nothing blocks the free parts any more: the only prime is RAISE with all of them
    // (RAISE alone would not be prime when parts are still free).
    Family P = sf_create(ctx_, 1, cs_.size);
    Word* p = sf_add_set(ctx_, P, raise_.data());
    set_unite(p, p, freeset_.data());
    set_put_flag(p, kPrimeFlag);
    return P;
  }
  long estimate = 0;
  Family rows = lowering_rows(estimate);
  // A row that contains another is met by any cover of the smaller one, so dropping it changes
  // none of the minimal covers.
  rows = sf_drop_containing(ctx_, unravel(ctx_, std::move(rows), cs_.num_binary_vars));
  if (!st_.rules.all_minimal_covers) st_.fatal_text(kFatalText, "expand_to_all_primes: no covering routine");
  Family P = st_.rules.all_minimal_covers(*rows);
  sf_release(ctx_, std::move(rows));
  for (int i = 0; i < P->count; ++i) {
    Word* r = P->set_at(i);
    // Each minimal cover names the parts to lower, and its complement within FREESET is raised.
    // With free parts a, b, c and rows {a, b} and {b, c} the covers are {b} and {a, c}, which give
    // the primes RAISE with a and c, and RAISE with b.
    set_subtract(r, freeset_.data(), r);
    set_unite(r, r, raise_.data());
    set_put_flag(r, kPrimeFlag);
  }
  return P;
}

}  // namespace drom::cube
