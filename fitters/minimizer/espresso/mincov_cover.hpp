#pragma once
// Minimum covers of covering tables and the family of all minimal coverings.
//
// A covering table is a family whose sets are rows over its sf_size columns; a cover is a
// set of columns meeting every row. minimum_cover runs a greedy strategy (dominance
// removal, essential columns, an independent set of pairwise disjoint rows as a lower bound,
// a weighted branching column) or, with settings.exact_cover_mode, a branch-and-bound search
// over the same reductions that splits the table into independent blocks. The search
// settings come from run.settings (mincov_partition, mincov_trace_depth,
// mincov_depth_limit); its node count and deepest level go to run.mincov_nodes and
// run.mincov_deepest_level.
#include <vector>

#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso {

// Column map: for every column of a reduced table, its column in the table given to
// minimum_cover.
using ColumnMap = std::vector<int>;

// The most columns a covering table may have: the irredundant cover numbers its columns in
// the 16-bit size key of its cubes, so a larger table would have wrapped numbers.
inline constexpr int kMaxCoverColumns = 65535;

// A set of A.sf_size columns meeting every row of A; bound := a lower bound on the size of
// any cover. A is not changed. A row without members: fatal "mincov/minimum_cover: no set
// covering possible"; more than kMaxCoverColumns columns: fatal "mincov/minimum_cover: too
// many columns (more than 65535)".
cube::PartSetBuffer minimum_cover(EspressoRun& run, const cube::SetFamily& A, int& bound);

// The family of all minimal coverings of T (T is not changed); an empty family when T has
// no rows.
cube::Family exact_mincov_all(EspressoRun& run, const cube::SetFamily& T);

// The non-empty pairwise intersections of the sets of A and B, containment-free (reduced in
// blocks of 500); with largest_only, only those of the largest member count.
cube::Family sf_pairwise_intersections(cube::CubeContext& ctx, const cube::SetFamily& A,
                                       const cube::SetFamily& B, bool largest_only);

// The reductions the two strategies share (exposed for the tests).

// Rows containing another row, columns contained in another column (map follows) and
// essential columns (their map entries join select) are removed until nothing changes.
cube::Family mincov_remove_dominance(EspressoRun& run, cube::Family A, cube::Word* select, ColumnMap& map);
// Row numbers of pairwise disjoint rows (a set of A.count members).
cube::PartSetBuffer mincov_independent_set(EspressoRun& run, const cube::SetFamily& A, bool verbose);
// For every row, the set of rows sharing no column with it.
cube::Family mincov_row_conflict_graph(cube::CubeContext& ctx, const cube::SetFamily& A);
// A greedy maximal set of rows that are pairwise joined in the conflict graph G.
cube::PartSetBuffer mincov_greedy_independent_set(const cube::SetFamily& G);
// Removes from A the rows not connected (through shared columns) to row 0 and returns them
// in order as a new family; null when every row is connected or A has no rows.
cube::Family mincov_partition(EspressoRun& run, cube::SetFamily& A);
// The branching column: abs_select_restricted over the union of the rows listed in indep.
int absmin_choose_column(EspressoRun& run, const cube::SetFamily& A, const cube::Word* indep);
// The first column of the largest weighted count restricted to r (rows of m members weigh
// 1024 / (m - 1)); none: fatal "abs_select_restricted: should not have best_var == -1".
int abs_select_restricted(EspressoRun& run, const cube::SetFamily& A, const cube::Word* r);

// New family: copies of the sets of A that do not contain column c.
cube::Family sf_without_bit(cube::CubeContext& ctx, const cube::SetFamily& A, int c);
// New family: copies of the sets of A disjoint from r.
cube::Family sf_disjoint_from(cube::CubeContext& ctx, const cube::SetFamily& A, const cube::Word* r);
// Removes column c from every set of A.
void sf_clear_column(cube::SetFamily& A, int c);

}  // namespace drom::espresso
