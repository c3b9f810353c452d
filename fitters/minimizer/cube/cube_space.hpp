#pragma once
// The cube space: which variables exist, where their parts sit in a cube, and the masks
// and scratch sets derived from that. Binary variables come first; for the Espresso
// program the last variable is the output variable.
#include <array>
#include <span>
#include <vector>

#include "fitters/minimizer/cube/part_set.hpp"

namespace drom::cube {

struct CubeContext;

struct CubeStructure {
  int size = 0;  // total number of parts
  int num_vars = 0;
  int num_binary_vars = 0;
  std::vector<int> part_size;   // per variable; binary 2; a negative size counts by its magnitude
  std::vector<int> first_part;  // per variable
  std::vector<int> last_part;
  std::vector<int> first_word;  // word index (1-based: word 0 is the header) of the first part
  std::vector<int> last_word;
  PartSetBuffer binary_mask;            // parts of all binary variables
  PartSetBuffer mv_mask;                // parts of all other variables
  std::vector<PartSetBuffer> var_mask;  // per variable
  std::array<PartSetBuffer, 10> temp;   // scratch sets (temp[0] is the mask of compare_masked users)
  PartSetBuffer full_set;
  PartSetBuffer empty_set;
  int inword = -1;         // last_word of the last binary variable, -1 without binary variables
  Word inmask = 0;         // binary_mask word inword and 0x55555555
  std::vector<int> is_mv;  // 0 binary (or a paired input: not sparse), 1 otherwise
  // Espresso program only (the logic minimizer keeps no such fields; they are harmless).
  int num_mv_vars = 0;  // num_vars - num_binary_vars
  int output_var = -1;  // num_vars - 1 when num_mv_vars > 0

  bool built() const { return !full_set.empty(); }
  Word* temp_set(int i) { return temp[static_cast<std::size_t>(i)].data(); }
  Word* var_mask_set(int v) { return var_mask[static_cast<std::size_t>(v)].data(); }
  const Word* var_mask_set(int v) const { return var_mask[static_cast<std::size_t>(v)].data(); }
};

// Column counters of a cube list (filled by the list routines' column count).
struct CubeCounters {
  std::vector<int> part_zeros;    // per part
  std::vector<int> var_zeros;     // per variable
  std::vector<int> parts_active;  // per variable
  std::vector<int> is_unate;      // per variable, 0 or 1
  int vars_active = 0;
  int vars_unate = 0;
  int best_var = -1;
};

// Builds ctx.cube (and sizes ctx.counters) from the variable counts and the part sizes of
// every variable (part_size.size() must be num_vars; entries of binary variables are
// ignored and become 2). num_binary_vars below 0 or above num_vars, or a part_size of the
// wrong length: fatal kFatalText "cube size is silly, error in .i/.o or .mv".
void cube_structure_init(CubeContext& ctx, int num_vars, int num_binary_vars, std::span<const int> part_size);
// Drops everything cube_structure_init built.
void cube_structure_free(CubeContext& ctx);

// Cube distance and friends (binary variables two bits at a time through inmask).
// a or b equals the full set in every data word.
bool cubes_union_is_full(const CubeStructure& cs, const Word* a, const Word* b);
bool cube_distance_is_zero(const CubeStructure& cs, const Word* a, const Word* b);
// Number of variables in which a and b share no part, counting stops at 2.
int cube_distance_up_to_two(const CubeStructure& cs, const Word* a, const Word* b);
// Number of variables in which a and b share no part.
int cube_distance(const CubeStructure& cs, const Word* a, const Word* b);
// r := r or the parts of a in every variable where a and b are disjoint.
void cube_force_lower(const CubeStructure& cs, Word* r, const Word* a, const Word* b);
// Consensus: r := a and b in every variable where they meet, a or b in every other variable
// (r is always written; r may be a or b). True when the distance is at most 1 (r is then the
// consensus cube), false for two or more (r is then the union in the disjoint variables).
bool cube_consensus(const CubeStructure& cs, Word* r, const Word* a, const Word* b);
// Some variable is not full in both a and b.
bool cubes_share_variable(const CubeStructure& cs, const Word* a, const Word* b);
// Some variable is not full in (a or c) and also not full in (b or c).
bool cubes_share_variable(const CubeStructure& cs, const Word* a, const Word* b, const Word* c);
// The only variable in which c is not full; -1 when c is full in every variable or not full
// in two or more.
int cube_single_conflict_var(const CubeStructure& cs, const Word* c);

// Cost of a cover. The Espresso program fills all six fields; the logic minimizer reports
// cubes, in, out and primes.
struct CoverCost {
  int cubes = 0;
  int in = 0;      // input literals: var_zeros summed over the binary variables
  int out = 0;     // cubes * output parts - var_zeros of the output variable (0 without one)
  int mv = 0;      // other variables: cubes * parts - var_zeros when is_mv, else var_zeros
  int total = 0;   // in + out + mv
  int primes = 0;  // cubes carrying kPrimeFlag
};

}  // namespace drom::cube
