// Minimum covers: the greedy strategy and the branch-and-bound search of exact mode.
#include "fitters/minimizer/espresso/mincov_cover.hpp"

#include <cstdio>
#include <string>

namespace drom::espresso {

using cube::Family;
using cube::PartSetBuffer;
using cube::SetFamily;
using cube::Word;

namespace {

// The run's clock always reads 0.
constexpr const char* kElapsed = "0.00 sec";
// Levels at or above this one belong to the searches of independent blocks: no traces and no
// depth limit there.
constexpr int kBlockLevel = 100;

template <class... Args>
std::string text_of(const char* format, Args... args) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

ColumnMap identity_map(int n) {
  ColumnMap map(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) map[static_cast<std::size_t>(i)] = i;
  return map;
}

// The branch-and-bound search over one table: the number of columns of the table given to
// minimum_cover, the run, and the settings read once.
class AbsminSearch {
 public:
  AbsminSearch(EspressoRun& run, int columns) : run_(run), columns_(columns) {}

  void search(Family A, PartSetBuffer select, PartSetBuffer& best, ColumnMap map, int level);

 private:
  bool mincov_on() const { return run_.settings.debugging(debug::kMincov); }
  void print_new_best(const PartSetBuffer& best, int level) {
    run_.out << text_of("# new best solution of %d at level %d\n# %s\n# ", cube::set_count_bits(best.data()),
                        level, cube::set_to_text(best.data()).c_str());
    run_.out << cube::set_write_hex(best.data());
    run_.out.flush();
  }
  PartSetBuffer all_columns() const {
    PartSetBuffer s = cube::set_new(columns_);
    cube::set_make_full(s.data(), columns_);
    return s;
  }

  EspressoRun& run_;
  int columns_;
};

void AbsminSearch::search(Family A, PartSetBuffer select, PartSetBuffer& best, ColumnMap map, int level) {
  cube::CubeContext& ctx = run_.ctx;
  std::ostream& out = run_.out;
  for (;; ++level) {
    if (level + 1 < kBlockLevel && level > run_.mincov_deepest_level) run_.mincov_deepest_level = level;
    ++run_.mincov_nodes;
    const bool traced = mincov_on() && level < run_.settings.mincov_trace_depth;
    if (traced)
      out << text_of("# ABSMIN[%2d]: %3dx%3d %3d", level, A->count, A->sf_size,
                     cube::set_count_bits(select.data()));

    A = mincov_remove_dominance(run_, std::move(A), select.data(), map);
    PartSetBuffer indep = mincov_independent_set(run_, *A, run_.settings.debugging(debug::kMincov1));
    const int chosen = cube::set_count_bits(select.data());
    const int lower = cube::set_count_bits(indep.data()) + chosen;
    const int best_size = cube::set_count_bits(best.data());
    if (traced)
      out << text_of(" %3dx%3d %3d best=%3d bnd=%3d %12s ", A->count, A->sf_size, chosen, best_size, lower,
                     kElapsed);

    if (lower >= best_size) {
      if (traced) {
        out << " bounded\n";
        out.flush();
      }
      break;
    }
    if (A->count == 0) {
      best = select;
      if (traced) {
        out << " NEW BEST\n";
        out.flush();
      }
      if (mincov_on() && level < kBlockLevel) print_new_best(best, level);
      break;
    }
    if (run_.settings.mincov_partition) {
      Family P = mincov_partition(run_, *A);
      if (P) {
        if (traced) {
          out << text_of("comp %d %d\n", A->count, P->count);
          out.flush();
        }
        PartSetBuffer best1 = all_columns();
        search(std::move(P), cube::set_new(columns_), best1, map, kBlockLevel);
        PartSetBuffer best2 = all_columns();
        search(std::move(A), cube::set_new(columns_), best2, std::move(map), kBlockLevel);
        cube::set_unite(select.data(), select.data(), best1.data());
        cube::set_unite(select.data(), select.data(), best2.data());
        if (cube::set_count_bits(select.data()) < best_size) {
          best = select;
          if (mincov_on() && level < kBlockLevel) print_new_best(best, level);
        }
        return;
      }
    }
    if (level + 1 < kBlockLevel + 1 && level > run_.settings.mincov_depth_limit) {
      if (mincov_on()) {
        out << text_of("Optimality lost at level %d\n", run_.settings.mincov_depth_limit);
        out.flush();
      }
      break;
    }
    const int c = absmin_choose_column(run_, *A, indep.data());
    if (traced) {
      out << text_of("pick=%d\n", map[static_cast<std::size_t>(c)]);
      out.flush();
    }
    // Branch 1: column c is chosen, the rows it covers go.
    PartSetBuffer with_c = select;
    cube::set_insert_part(with_c.data(), map[static_cast<std::size_t>(c)]);
    search(sf_without_bit(ctx, *A, c), std::move(with_c), best, map, level + 1);
    // Branch 2: column c is left out.
    sf_clear_column(*A, c);
  }
  cube::sf_release(ctx, std::move(A));
}

// The greedy choice can take a column that later choices make unnecessary. Such a column
// is dropped, so that the cover is minimal: expand lowers exactly the parts the cover
// names, and a cube that lowered one part too many would not be prime.
void drop_redundant_columns(const SetFamily& A, Word* select) {
  for (int c = 0; c < A.sf_size; ++c) {
    if (!cube::set_has_part(select, c)) continue;
    cube::set_remove_part(select, c);
    bool needed = false;
    for (int i = 0; i < A.count && !needed; ++i) needed = cube::sets_disjoint(A.set_at(i), select);
    if (needed) cube::set_insert_part(select, c);
  }
}

}  // namespace

PartSetBuffer minimum_cover(EspressoRun& run, const SetFamily& A, int& bound) {
  cube::CubeContext& ctx = run.ctx;
  std::ostream& out = run.out;
  const bool mincov_on = run.settings.debugging(debug::kMincov);
  bound = 0;
  if (A.count == 0) return cube::set_new(A.sf_size);
  for (int i = 0; i < A.count; ++i)
    if (cube::set_is_empty(A.set_at(i))) run.fatal("mincov/minimum_cover: no set covering possible");
  // Column numbers of the irredundant cover's tables come from 16-bit size keys: a wider
  // table would hold wrapped numbers, so it is refused rather than solved wrongly.
  if (A.sf_size > kMaxCoverColumns) run.fatal("mincov/minimum_cover: too many columns (more than 65535)");

  Family B = cube::sf_duplicate(ctx, A);
  PartSetBuffer select = cube::set_new(A.sf_size);
  ColumnMap map = identity_map(A.sf_size);
  PartSetBuffer result;

  if (run.settings.exact_cover_mode) {
    const int n = A.sf_size;
    run.mincov_nodes = 0;
    run.mincov_deepest_level = 0;
    PartSetBuffer best = cube::set_new(n);
    cube::set_make_full(best.data(), n);
    AbsminSearch(run, n).search(std::move(B), std::move(select), best, std::move(map), 0);
    bound = cube::set_count_bits(best.data());
    result = std::move(best);
  } else {
    bool first = true;
    while (B->count > 0) {
      if (mincov_on)
        out << text_of("# MINCOV: %dx%d %d", B->count, B->sf_size, cube::set_count_bits(select.data()));
      B = mincov_remove_dominance(run, std::move(B), select.data(), map);
      if (first) bound = cube::set_count_bits(select.data());
      if (mincov_on) out << text_of(" %dx%d %d\n", B->count, B->sf_size, cube::set_count_bits(select.data()));
      if (B->count > 0) {
        PartSetBuffer indep = mincov_independent_set(run, *B, run.settings.debugging(debug::kMincov1));
        if (first) bound += cube::set_count_bits(indep.data());
        const int c = absmin_choose_column(run, *B, indep.data());
        cube::set_insert_part(select.data(), map[static_cast<std::size_t>(c)]);
        for (int i = 0; i < B->count;) {
          if (cube::set_has_part(B->set_at(i), c))
            cube::sf_remove_set_at(*B, i);  // the row moved into place i is examined next
          else
            ++i;
        }
      }
      first = false;
    }
    cube::sf_release(ctx, std::move(B));
    result = std::move(select);
    drop_redundant_columns(A, result.data());
  }

  if (mincov_on)
    out << text_of("# MINCOV: sophisticated strategy yields %d with bound of %d\n",
                   cube::set_count_bits(result.data()), bound);
  for (int i = 0; i < A.count; ++i)
    if (cube::sets_disjoint(A.set_at(i), result.data()))
      run.fatal("mincov/minimum_cover: some set not covered!");
  // The run's clock reads 0: the covering adds no time to its statistics category.
  if (run.settings.write_prime_files) run.stats.rows[kStatMincov].time_ms += 0;
  return result;
}

}  // namespace drom::espresso
