// The cube space and the distance family of operations.
#include "fitters/minimizer/cube/cube_space.hpp"

#include <cstdlib>
#include <new>

#include "fitters/minimizer/cube/cube_context.hpp"

namespace drom::cube {

namespace {

// Lays out the variables of a cube as bit ranges in a set and answers questions about pairs of
// cubes on that layout. cube_structure_init must run first, since the other functions read its
// masks and word ranges. Binary variables come first with two bits each and are handled 16 to a
// word, with this constant picking the low bit of each pair; the remaining variables are checked
// one at a time through their masks. Distance, lowering and consensus rest on the same test,
// whether two cubes have a common part in a variable.
constexpr Word kPairLowBits = 0x55555555u;

// For a binary word x = a & b, the low bit of every pair whose two parts are both absent.
inline Word empty_pairs(Word x) { return ~(x | (x >> 1)); }

// Low bits of the binary variables of word w (inmask on inword, all pairs below it).
inline Word binary_pairs_of_word(const CubeStructure& cs, int w) {
  // The last binary word can also hold parts of the first multi-valued variable, so inmask keeps
  // those bits out of the pair tests.
  return w == cs.inword ? cs.inmask : kPairLowBits;
}

bool mv_var_meets(const CubeStructure& cs, int v, const Word* a, const Word* b) {
  const Word* mask = cs.var_mask_set(v);
  for (int w = cs.first_word[v]; w <= cs.last_word[v]; ++w)
    if ((a[w] & b[w] & mask[w]) != 0) return true;
  return false;
}

bool var_is_full(const CubeStructure& cs, int v, const Word* a) {
  const Word* mask = cs.var_mask_set(v);
  for (int w = cs.first_word[v]; w <= cs.last_word[v]; ++w)
    if ((mask[w] & ~a[w]) != 0) return false;
  return true;
}

// Number of disjoint variables, counting stops once it reaches `stop`.
int distance_counted(const CubeStructure& cs, const Word* a, const Word* b, int stop) {
  int count = 0;
  for (int w = 1; w <= cs.inword; ++w) {
    // For a = 01 and b = 10 the intersection is 00, so the pair's low bit stays set and adds one;
    // for 11 and 10 a part remains and nothing is added.
    count += word_count_bits(empty_pairs(a[w] & b[w]) & binary_pairs_of_word(cs, w));
    // One word can add several conflicts at once, so the result is capped at stop rather than
    // returned as counted.
    if (count >= stop) return stop;
  }
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
    if (!mv_var_meets(cs, v, a, b) && ++count >= stop) return stop;
  }
  return count;
}

}  // namespace

void cube_structure_init(CubeContext& ctx, int num_vars, int num_binary_vars,
                         std::span<const int> part_size) {
  if (num_binary_vars < 0 || num_binary_vars > num_vars ||
      part_size.size() != static_cast<std::size_t>(num_vars))
    ctx.policy.fail(kFatalText, "cube size is silly, error in .i/.o or .mv");
  // The sum is taken and checked before anything is built, so the int arithmetic below works on a
  // size within kMaxSetParts. A negative part size counts by its magnitude.
  long total = 0;
  for (int v = 0; v < num_vars; ++v)
    total += v < num_binary_vars ? 2 : std::labs(static_cast<long>(part_size[static_cast<std::size_t>(v)]));
  if (total > kMaxSetParts) ctx.policy.fail(kFatalText, "cube size is silly, error in .i/.o or .mv");

  // The structure is filled in a local object and moved into ctx at the end, so a failed
  // allocation leaves the previous cube space in place.
  CubeStructure cs;
  try {
    ctx.policy.on_alloc();
    cs.num_vars = num_vars;
    cs.num_binary_vars = num_binary_vars;
    cs.num_mv_vars = num_vars - num_binary_vars;
    cs.output_var = cs.num_mv_vars > 0 ? num_vars - 1 : -1;
    auto nv = static_cast<std::size_t>(num_vars);
    cs.part_size.assign(part_size.begin(), part_size.end());
    cs.first_part.resize(nv);
    cs.last_part.resize(nv);
    cs.first_word.resize(nv);
    cs.last_word.resize(nv);
    cs.is_mv.resize(nv);
    int size = 0;
    for (std::size_t v = 0; v < nv; ++v) {
      bool binary = static_cast<int>(v) < num_binary_vars;
      if (binary) cs.part_size[v] = 2;
      cs.is_mv[v] = binary ? 0 : 1;
      cs.first_part[v] = size;
      // Word 0 of a set is its header, so parts start in word 1. A variable of 5 parts that begins
      // at part 30 ends at part 34 and spans words 1 to 2.
      cs.first_word[v] = size / 32 + 1;
      size += std::abs(cs.part_size[v]);
      cs.last_part[v] = size - 1;
      cs.last_word[v] = (size - 1) / 32 + 1;
    }
    cs.size = size;
    cs.binary_mask = set_new(size);
    cs.mv_mask = set_new(size);
    cs.var_mask.assign(nv, set_new(size));
    for (std::size_t v = 0; v < nv; ++v) {
      Word* mask = cs.var_mask[v].data();
      for (int p = cs.first_part[v]; p <= cs.last_part[v]; ++p) set_insert_part(mask, p);
      Word* group = cs.is_mv[v] != 0 ? cs.mv_mask.data() : cs.binary_mask.data();
      set_unite(group, group, mask);
    }
    for (auto& t : cs.temp) t = set_new(size);
    cs.full_set = set_new(size);
    set_make_full(cs.full_set.data(), size);
    cs.empty_set = set_new(size);
    // With no binary variable inword is -1, and the loops that run from word 1 to inword are
    // skipped.
    cs.inword = num_binary_vars > 0 ? cs.last_word[static_cast<std::size_t>(num_binary_vars - 1)] : -1;
    // Three binary variables fill bits 0 to 5 (0x3F), which leaves 0x15 as the low bits of their
    // pairs.
    cs.inmask = cs.inword >= 0 ? cs.binary_mask[static_cast<std::size_t>(cs.inword)] & kPairLowBits : 0;

    CubeCounters counters;
    counters.part_zeros.assign(static_cast<std::size_t>(size), 0);
    counters.var_zeros.assign(nv, 0);
    counters.parts_active.assign(nv, 0);
    counters.is_unate.assign(nv, 0);
    ctx.counters = std::move(counters);
  } catch (const std::bad_alloc&) {
    // The sets of the cube space: a mask per variable, the two group masks, the scratch sets,
    // the full and the empty set.
    const std::size_t sets = static_cast<std::size_t>(num_vars) + 14;
    ctx.policy.fail_out_of_memory(
        "cube structure",
        sets * static_cast<std::size_t>(set_word_size(static_cast<int>(total))) * sizeof(Word));
  }
  ctx.cube = std::move(cs);
}

void cube_structure_free(CubeContext& ctx) {
  ctx.cube = CubeStructure{};
  ctx.counters = CubeCounters{};
}

bool cubes_union_is_full(const CubeStructure& cs, const Word* a, const Word* b) {
  const Word* full = cs.full_set.data();
  for (int w = set_data_words(full); w > 0; --w)
    if ((a[w] | b[w]) != full[w]) return false;
  return true;
}

bool cube_distance_is_zero(const CubeStructure& cs, const Word* a, const Word* b) {
  return distance_counted(cs, a, b, 1) == 0;
}

int cube_distance_up_to_two(const CubeStructure& cs, const Word* a, const Word* b) {
  return distance_counted(cs, a, b, 2);
}

int cube_distance(const CubeStructure& cs, const Word* a, const Word* b) {
  // The limit lies one above the number of variables and cannot be reached, so the count is never
  // cut short.
  return distance_counted(cs, a, b, cs.num_vars + 1);
}

void cube_force_lower(const CubeStructure& cs, Word* r, const Word* a, const Word* b) {
  for (int w = 1; w <= cs.inword; ++w) {
    Word x = empty_pairs(a[w] & b[w]) & binary_pairs_of_word(cs, w);
    // x holds only low bits; adding the shifted copy covers both parts of each conflicting pair.
    // With a = 01 and b = 10, r gains 01, the part a holds. Bits already in r stay, so results can
    // be accumulated over several calls.
    if (x != 0) r[w] |= (x | (x << 1)) & a[w];
  }
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
    if (mv_var_meets(cs, v, a, b)) continue;
    const Word* mask = cs.var_mask_set(v);
    for (int w = cs.first_word[v]; w <= cs.last_word[v]; ++w) r[w] |= a[w] & mask[w];
  }
}

bool cube_consensus(const CubeStructure& cs, Word* r, const Word* a, const Word* b) {
  // The distance has to be taken before r is written, because r may share storage with an operand.
  int distance = distance_counted(cs, a, b, 2);
  // r may be a or b: work on copies of the operands.
  std::vector<Word> ca(a, a + set_data_words(a) + 1);
  std::vector<Word> cb(b, b + set_data_words(a) + 1);
  a = ca.data();
  b = cb.data();
  set_intersect(r, a, b);
  // Every variable in which the cubes do not meet takes the parts of both.
  for (int w = 1; w <= cs.inword; ++w) {
    Word x = empty_pairs(a[w] & b[w]) & binary_pairs_of_word(cs, w);
    // The intersection left these pairs empty, so they are refilled from both cubes: 01 and 10
    // give 11.
    if (x != 0) r[w] |= (x | (x << 1)) & (a[w] | b[w]);
  }
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
    if (mv_var_meets(cs, v, a, b)) continue;
    const Word* mask = cs.var_mask_set(v);
    for (int w = cs.first_word[v]; w <= cs.last_word[v]; ++w) r[w] |= (a[w] | b[w]) & mask[w];
  }
  // r has been filled in either case; for two or more conflicts only the return value tells the
  // caller that it is no consensus.
  return distance < 2;
}

bool cubes_share_variable(const CubeStructure& cs, const Word* a, const Word* b) {
  for (int w = 1; w <= cs.inword; ++w) {
    // Low bit of a pair set when the variable is not full in the cube.
    Word not_full_a = ~(a[w] & (a[w] >> 1));
    Word not_full_b = ~(b[w] & (b[w] >> 1));
    // A pair of 11 clears its low bit in the not-full word, while 01, 10 and 00 leave it set. The
    // AND therefore finds a variable that both cubes restrict.
    if ((not_full_a & not_full_b & binary_pairs_of_word(cs, w)) != 0) return true;
  }
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v)
    if (!var_is_full(cs, v, a) && !var_is_full(cs, v, b)) return true;
  return false;
}

bool cubes_share_variable(const CubeStructure& cs, const Word* a, const Word* b, const Word* c) {
  for (int w = 1; w <= cs.inword; ++w) {
    // Parts present in c are treated as present in both cubes, so a variable that c completes no
    // longer counts as restricted: 01 with c = 10 becomes 11.
    Word x = a[w] | c[w];
    Word y = b[w] | c[w];
    if ((~(x & (x >> 1)) & ~(y & (y >> 1)) & binary_pairs_of_word(cs, w)) != 0) return true;
  }
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
    const Word* mask = cs.var_mask_set(v);
    // The variable may span several words, so it is full only if no word lacks a part; the verdict
    // has to wait until the last one is read.
    bool a_full = true;
    bool b_full = true;
    for (int w = cs.first_word[v]; w <= cs.last_word[v]; ++w) {
      if ((mask[w] & ~(a[w] | c[w])) != 0) a_full = false;
      if ((mask[w] & ~(b[w] | c[w])) != 0) b_full = false;
    }
    if (!a_full && !b_full) return true;
  }
  return false;
}

int cube_single_conflict_var(const CubeStructure& cs, const Word* c) {
  // The result is -1 both when no variable is restricted and when more than one is, so a caller
  // cannot tell these two cases apart.
  int found = -1;
  // Binary variables a word (16 variables) at a time.
  for (int w = 1; w <= cs.inword; ++w) {
    Word not_full = ~(c[w] & (c[w] >> 1)) & binary_pairs_of_word(cs, w);
    if (not_full == 0) continue;
    // Clearing the lowest set bit leaves something only if this word holds a second restricted
    // variable.
    if (found >= 0 || (not_full & (not_full - 1)) != 0) return -1;
    // Pairs are two bits wide and a word holds 16 of them: bit 6 of word 2 gives 16 + 3, variable
    // 19.
    found = 16 * (w - 1) + lowest_bit_index(not_full) / 2;
  }
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
    if (var_is_full(cs, v, c)) continue;
    if (found >= 0) return -1;
    found = v;
  }
  return found;
}

}  // namespace drom::cube
