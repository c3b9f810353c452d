#pragma once
// Families of equal-size sets: covers, OFF-sets, covering tables.
//
// Storage and pointers: set i of a family starts at data.data() + i * wsize. Lists of cubes
// (SetList, containment.hpp) and the recursive algorithms hold Word* into a family's data;
// those pointers stay valid as long as the family is alive and is not grown. A family's
// storage moves only when it grows (sf_add_set on a full family, sf_append, and the
// in-place column growth of sf_add_columns does not move it). Under GrowthRule::ByOne
// and AppendRule::InPlaceOrJoin growth also replaces the record itself.
//
// Ownership: a Family is a unique pointer; operations that consume a family take it by
// value (std::move it in), operations that may replace it take Family&. sf_release hands
// a record back to the context's pool (its data is freed); sf_create takes pooled records
// before it makes new ones. Every allocation calls the policy's keep_alive; a failed
// allocation is the fatal error kFatalOutOfMemory.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fitters/minimizer/cube/part_set.hpp"

namespace drom::cube {

struct CubeContext;

struct SetFamily {
  int wsize = 2;           // words per set, header included: set_word_size(sf_size)
  int sf_size = 0;         // parts per set
  int capacity = 0;        // sets allocated in data
  int count = 0;           // sets in use
  int active_count = 0;    // sets carrying kActiveFlag, as the steps that change the flag maintain it
  std::vector<Word> data;  // capacity * wsize words

  Word* set_at(int i) { return data.data() + static_cast<std::size_t>(i) * wsize; }
  const Word* set_at(int i) const { return data.data() + static_cast<std::size_t>(i) * wsize; }
};

using Family = std::unique_ptr<SetFamily>;

// New family of the given capacity, data zero-filled, count = active_count = 0.
Family sf_create(CubeContext& ctx, int capacity, int sf_size);
// The same with a new record, leaving the pool's records waiting (the synthesis kit's
// cover of text cubes is made this way).
Family sf_create_unpooled(CubeContext& ctx, int capacity, int sf_size);
// Frees the data and puts the record on the pool (null does nothing).
void sf_release(CubeContext& ctx, Family family);
// Frees every pooled record.
void sf_release_pool(CubeContext& ctx);
// Number of records waiting in the pool (for tests and statistics).
std::size_t sf_pool_size(const CubeContext& ctx);

// Copies wsize, sf_size, count, active_count and the sets in use; dst's capacity must
// suffice (fatal otherwise) and is not changed.
void sf_copy_into(SetFamily& dst, const SetFamily& src);
Family sf_duplicate(CubeContext& ctx, const SetFamily& a);
// New family of capacity and count a.count + b.count: a's sets then b's; a and b unchanged.
// Different sf_size: fatal kFatalText "sf_join: sf_size mismatch".
Family sf_join(CubeContext& ctx, const SetFamily& a, const SetFamily& b);
// a := a followed by b's sets (sizing by the policy's AppendRule); b is released.
// Different sf_size: fatal kFatalText "sf_append: sf_size mismatch".
void sf_append(CubeContext& ctx, Family& a, Family b);
// Copies words 0..k of s (s's own k) into set number count and counts it; grows a full
// family by the policy's GrowthRule (a may be replaced). active_count is not changed.
// Returns the new set inside the family.
Word* sf_add_set(CubeContext& ctx, Family& a, const Word* s);
// Set i of a family.
inline Word* sf_set_at(SetFamily& a, int i) { return a.set_at(i); }
// count shrinks by 1, then the last set (header included) is copied over set i. Order is
// not kept: a caller walking the family re-examines index i after a removal.
void sf_remove_set_at(SetFamily& a, int i);
// kActiveFlag on every set; active_count := count.
void sf_mark_all_active(SetFamily& a);
// Moves the sets with kActiveFlag to the front in their order; active_count unchanged.
void sf_drop_inactive(SetFamily& a);

// Column operations. Those returning a new family give every new set a fresh header
// (flags and size key 0) and release their input.
std::vector<int> sf_column_counts(const SetFamily& a);
// Every set p with at least one data word adds 1024 / (set_count_bits(p) - 1) to counts[i]
// for each member i of p and r (a set of one member adds nothing: its weight is skipped).
std::vector<int> sf_column_counts_restricted(const SetFamily& a, const Word* r);
// n > 0 deletes n columns from at; n < 0 inserts -n empty columns before at.
Family sf_shift_columns(CubeContext& ctx, Family a, int at, int n);
Family sf_delete_columns(CubeContext& ctx, Family a, int first, int last);
// In place (same family, only sf_size grows) when at == sf_size and the new columns still
// fit the data words; otherwise sf_shift_columns(a, at, -n).
Family sf_add_columns(CubeContext& ctx, Family a, int at, int n);
// For every set i of src having part scol, part dcol is added to set i of dst.
void sf_copy_column(SetFamily& dst, int dcol, const SetFamily& src, int scol);
// Columns of a that are members of c, in ascending order, to columns 0, 1, 2, ...
Family sf_compress_columns(CubeContext& ctx, Family a, const Word* c);
// sf_size sets of count parts: part j of set i = part i of a's set j.
Family sf_transpose(CubeContext& ctx, Family a);
// n parts per set: part j = part perm[j] of the old set.
Family sf_permute_columns(CubeContext& ctx, Family a, std::span<const int> perm);

// "A[%d] = %s\n" per set.
std::string sf_debug_text(const SetFamily& a);
// "%d %d\n" (count, sf_size), then each set by set_write_hex.
std::string sf_write_hex(const SetFamily& a);

}  // namespace drom::cube
