#pragma once
// Minimum cover of a covering table: a weighted greedy cover, improved by greedy covers
// seeded from a set of pairwise disjoint rows (whose size is also the lower bound), each
// made irredundant. Weights are integers scaled by 65536: an active row r adds 65536 / |r|
// to each of its columns.
//
// A table is a family whose sets are rows over its sf_size columns; rows carry kActiveFlag
// (not yet covered) and kPrimeFlag (member of the current disjoint-row set).
#include <vector>

#include "fitters/minimizer/cube/cube_context.hpp"

namespace drom::cube {

using ColumnWeights = std::vector<long>;

// Chosen columns of the table (a set of table.sf_size parts); lower_bound := the size of
// the first disjoint-row set (0 for an empty table). A row without columns: fatal 1011; a
// row the result misses: fatal 1012.
PartSetBuffer minimum_cover(CubeContext& ctx, SetFamily& table, int& lower_bound);

// Per column, the shares 65536 / |r| of the active rows r holding it.
ColumnWeights mincov_column_weights(const SetFamily& table);
// Per column, the shares 65536 / |r and s| of the active rows r that meet s.
ColumnWeights mincov_column_weights_restricted(const SetFamily& table, const Word* s);
// The first column of the largest weight (among s, or all columns when s is null) goes
// into columns; each active row holding it becomes inactive and takes its share off the
// weights; with s, a covered row carrying kPrimeFlag also takes its columns out of s.
// No column of positive weight: fatal 1013.
int mincov_pick_heaviest_column(CubeContext& ctx, SetFamily& table, ColumnWeights& weights, Word* columns,
                                Word* s);
// Disjointness graph of the active rows (numbered among the active rows in storage order):
// set i holds the nodes whose rows share no column with row i.
Family mincov_row_conflict_graph(CubeContext& ctx, const SetFamily& table);
// A set of pairwise joined nodes of the graph, chosen greedily by degree.
PartSetBuffer mincov_greedy_independent_set(const SetFamily& graph);
// One greedy round: with new_set, rows := an independent set of the disjointness graph of
// the active rows; the active rows numbered in rows get kPrimeFlag, the others lose it; then
// columns are picked until every marked row is covered (full or restricted weights).
void mincov_greedy_cover(CubeContext& ctx, SetFamily& table, Word* columns, PartSetBuffer& rows, bool new_set,
                         bool full_weights);
// Drops chosen columns that no row needs, refilling rows left uncovered.
void mincov_drop_redundant_columns(CubeContext& ctx, SetFamily& table, Word* columns);

}  // namespace drom::cube
