/*
 * Checks the family container: growth, reuse of records, changes to sets and columns, fatal errors
 * and text output. A family is a record with one word array that holds capacity times wsize words,
 * and a released record waits in a pool of the context until the next family takes it. How a full
 * family grows depends on the context's policy, so several tests run under a chosen policy and
 * look at the record's address to tell growth in place from replacement. Operations that may
 * replace the record return the family or take it by reference.
 */
#include "fitters/minimizer/cube/set_family.hpp"

#include <gtest/gtest.h>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/cube/tests/cube_test_util.hpp"

namespace drom::cube {
namespace set_family_test {

using testing::family_from;
using testing::rows_of;
using testing::set_from_text;

TEST(SetFamily, CreateZeroFillsAndSizesSets) {
  CubeContext ctx;
  // The sets are 2, 2 and 3 words long, header included.
  for (int parts : {0, 32, 33}) {
    Family f = sf_create(ctx, 3, parts);
    EXPECT_EQ(f->wsize, set_word_size(parts));
    EXPECT_EQ(f->capacity, 3);
    EXPECT_EQ(f->count, 0);
    EXPECT_EQ(f->data.size(), static_cast<std::size_t>(3 * f->wsize));
    for (Word w : f->data) EXPECT_EQ(w, 0u);
    // The next round takes this record from the pool, so the zero fill is also checked on a reused
    // one.
    sf_release(ctx, std::move(f));
  }
}

TEST(SetFamily, EspressoGrowth) {
  CubeContext ctx(espresso_policy());
  int allocations = 0;
  // The hook runs once for each allocation, which makes it a counter.
  ctx.policy.keep_alive = [&] { ++allocations; };
  Family f = sf_create(ctx, 0, 4);
  EXPECT_EQ(allocations, 2);  // record and data
  SetFamily* record = f.get();
  PartSetBuffer s = set_from_text("0101");
  std::vector<int> capacities;
  for (int i = 0; i < 7; ++i) {
    sf_add_set(ctx, f, s.data());
    capacities.push_back(f->capacity);
  }
  // A full family of capacity c grows to c + c / 2 + 1, so 0, 1, 2, 4 and 7 follow each other; the
  // extra 1 lets it leave 0.
  EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 7, 7, 7}));
  EXPECT_EQ(f.get(), record);  // grown in place
  EXPECT_EQ(f->count, 7);
  EXPECT_EQ(f->active_count, 0);
  // Two for the creation and one for each of the four growth steps; a growth step does not
  // allocate a new record.
  EXPECT_EQ(allocations, 2 + 4);
  // 19 sets in all, more than 17, so a third further step to 26 is needed.
  for (int i = 0; i < 12; ++i) sf_add_set(ctx, f, s.data());
  EXPECT_EQ(f->capacity, 26);  // 7 -> 11 -> 17 -> 26
}

TEST(SetFamily, LogicMinimizerGrowsByOneSet) {
  int allocations = 0;
  CubeContext ctx(logic_minimizer_policy([&] { ++allocations; }, nullptr));
  Family f = sf_create(ctx, 0, 4);
  PartSetBuffer s = set_from_text("1001");
  for (int i = 1; i <= 10; ++i) {
    sf_add_set(ctx, f, s.data());
    // No spare room is kept under this policy: capacity and count stay equal.
    EXPECT_EQ(f->capacity, i);
    EXPECT_EQ(f->count, i);
    EXPECT_EQ(sf_pool_size(ctx), 1u);  // the old record waits for the next family
  }
  EXPECT_EQ(rows_of(*f), std::vector<std::string>(10, "1001"));
  EXPECT_GE(allocations, 10);
}

TEST(SetFamily, AddSetCopiesASetOfTheFamilyItself) {
  CubeContext ctx;
  Family f = family_from(ctx, {"1100"}, 4);
  // The family must be full here, or the next add would not move the storage.
  ASSERT_EQ(f->capacity, 1);
  sf_add_set(ctx, f, f->set_at(0));  // storage moves while the source lives in it
  EXPECT_EQ(rows_of(*f), (std::vector<std::string>{"1100", "1100"}));
}

TEST(SetFamily, PoolRecordsAreReusedFirst) {
  CubeContext ctx;
  Family a = sf_create(ctx, 2, 8);
  SetFamily* record = a.get();
  sf_release(ctx, std::move(a));
  EXPECT_EQ(sf_pool_size(ctx), 1u);
  // The same record comes back for a larger family, so its word size and capacity must be set
  // anew.
  Family b = sf_create(ctx, 5, 40);
  EXPECT_EQ(b.get(), record);
  EXPECT_EQ(b->wsize, 3);
  EXPECT_EQ(b->capacity, 5);
  EXPECT_EQ(sf_pool_size(ctx), 0u);
  sf_release(ctx, std::move(b));
  sf_release_pool(ctx);
  EXPECT_EQ(sf_pool_size(ctx), 0u);
}

TEST(SetFamily, RemoveMovesTheLastSetIntoTheGap) {
  CubeContext ctx;
  Family f = family_from(ctx, {"100", "010", "001"}, 3);
  // Removal does not keep the order. The set that fills the gap is at the same index, so a loop
  // that removes while it counts up has to look there again.
  sf_remove_set_at(*f, 0);
  EXPECT_EQ(rows_of(*f), (std::vector<std::string>{"001", "010"}));
  sf_remove_set_at(*f, 1);  // the last set: copied onto itself
  EXPECT_EQ(rows_of(*f), (std::vector<std::string>{"001"}));
}

TEST(SetFamily, ActiveFlags) {
  CubeContext ctx;
  Family f = family_from(ctx, {"100", "010", "001", "111"}, 3);
  sf_mark_all_active(*f);
  EXPECT_EQ(f->active_count, 4);
  set_clear_flag(f->set_at(0), kActiveFlag);
  set_clear_flag(f->set_at(2), kActiveFlag);
  // The survivors keep their order and close up to the front, unlike with sf_remove_set_at.
  sf_drop_inactive(*f);
  EXPECT_EQ(rows_of(*f), (std::vector<std::string>{"010", "111"}));
  EXPECT_EQ(f->active_count, 4);  // left to the caller
  EXPECT_TRUE(set_has_flag(f->set_at(0), kActiveFlag));
}

TEST(SetFamily, JoinAppendAndDuplicate) {
  // Join, append and duplicate must give the same rows and capacities under both policies.
  for (auto policy : {espresso_policy(), logic_minimizer_policy(nullptr, nullptr)}) {
    CubeContext ctx(policy);
    Family a = family_from(ctx, {"10", "01"}, 2);
    Family b = family_from(ctx, {"11"}, 2);
    Family j = sf_join(ctx, *a, *b);
    // Room for exactly the 2 + 1 sets.
    EXPECT_EQ(j->capacity, 3);
    EXPECT_EQ(rows_of(*j), (std::vector<std::string>{"10", "01", "11"}));
    Family d = sf_duplicate(ctx, *j);
    EXPECT_EQ(rows_of(*d), rows_of(*j));
    EXPECT_EQ(d->capacity, 3);
    sf_append(ctx, a, std::move(b));
    EXPECT_EQ(rows_of(*a), (std::vector<std::string>{"10", "01", "11"}));
    EXPECT_EQ(a->capacity, 3);
  }
}

TEST(SetFamily, LogicMinimizerAppendsInPlaceWhenRoomSuffices) {
  CubeContext ctx(logic_minimizer_policy(nullptr, nullptr));
  // Capacity 5 has room for the 1 + 2 sets, so neither the record nor the capacity may change.
  Family a = sf_create(ctx, 5, 2);
  sf_add_set(ctx, a, set_from_text("10").data());
  SetFamily* record = a.get();
  Family b = family_from(ctx, {"01", "11"}, 2);
  sf_append(ctx, a, std::move(b));
  EXPECT_EQ(a.get(), record);
  EXPECT_EQ(a->capacity, 5);
  EXPECT_EQ(rows_of(*a), (std::vector<std::string>{"10", "01", "11"}));
}

TEST(SetFamily, SizeMismatchIsFatalThroughTheHook) {
  CubeContext ctx;
  int seen_code = 0;
  std::string seen_item;
  ctx.policy.fatal = [&](int code, std::string_view item) {
    seen_code = code;
    seen_item = item;
    // Throwing keeps control from going back into the library after a fatal error.
    throw std::runtime_error("unwound");
  };
  Family a = sf_create(ctx, 1, 2);
  Family b = sf_create(ctx, 1, 3);
  EXPECT_THROW(sf_join(ctx, *a, *b), std::runtime_error);
  EXPECT_EQ(seen_code, kFatalText);
  EXPECT_EQ(seen_item, "sf_join: sf_size mismatch");
  EXPECT_THROW(sf_append(ctx, a, std::move(b)), std::runtime_error);
  EXPECT_EQ(seen_item, "sf_append: sf_size mismatch");
  // Without a hook the library still never returns from a fatal error.
  CubeContext bare;
  Family c = sf_create(bare, 1, 2);
  Family d = sf_create(bare, 1, 3);
  EXPECT_THROW(sf_join(bare, *c, *d), CubeFatal);
}

TEST(SetFamily, AddColumnsInPlaceOrByShift) {
  CubeContext ctx;
  Family f = family_from(ctx, {std::string(30, '1')}, 30);
  SetFamily* record = f.get();
  // 30 + 2 parts still fit in one data word, so the record stays and the new columns are zero.
  f = sf_add_columns(ctx, std::move(f), 30, 2);
  EXPECT_EQ(f.get(), record);
  EXPECT_EQ(f->sf_size, 32);
  EXPECT_EQ(rows_of(*f), (std::vector<std::string>{std::string(30, '1') + "00"}));
  Family g = family_from(ctx, {std::string(30, '1')}, 30);
  // 33 parts need a second data word, so the sets become 3 words long and have to be laid out
  // again.
  g = sf_add_columns(ctx, std::move(g), 30, 3);
  EXPECT_EQ(g->sf_size, 33);
  EXPECT_EQ(g->wsize, 3);
  EXPECT_EQ(rows_of(*g), (std::vector<std::string>{std::string(30, '1') + "000"}));
}

TEST(SetFamily, ColumnShifts) {
  CubeContext ctx;
  // A positive n deletes n columns starting at at; a negative one inserts that many zero columns
  // before it. With 1 and 2 the columns 1 and 2 go from 11001011, leaving 101011; with 2 and -2
  // two zeros come after the leading 11.
  struct Case {
    int at, n;
    std::string out;
  } cases[] = {{1, 2, "101011"}, {0, 1, "1001011"}, {2, -2, "1100001011"}, {7, -1, "110010101"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    Family f = family_from(ctx, {"11001011"}, 8);
    set_put_flag(f->set_at(0), kPrimeFlag);
    f = sf_shift_columns(ctx, std::move(f), c.at, c.n);
    EXPECT_EQ(f->sf_size, static_cast<int>(c.out.size()));
    EXPECT_EQ(rows_of(*f), std::vector<std::string>{c.out});
    EXPECT_FALSE(set_has_flag(f->set_at(0), kPrimeFlag));  // fresh header
  }
  Family f = family_from(ctx, {"11001011"}, 8);
  // The two numbers are the first and last column to delete, both included: columns 2, 3 and 4 go
  // and five stay.
  f = sf_delete_columns(ctx, std::move(f), 2, 4);
  EXPECT_EQ(rows_of(*f), std::vector<std::string>{"11011"});
}

TEST(SetFamily, CompressTransposePermuteAndCopyColumn) {
  CubeContext ctx;
  Family f = family_from(ctx, {"1100", "0110"}, 4);
  // Only columns 1 and 3 are kept, in order. Both rows become 10, and the equal rows are not
  // merged.
  f = sf_compress_columns(ctx, std::move(f), set_from_text("0101").data());
  EXPECT_EQ(rows_of(*f), (std::vector<std::string>{"10", "10"}));
  Family t = family_from(ctx, {"1100", "0110", "0001"}, 4);
  // Column i becomes set i, so three sets of 4 parts turn into four sets of 3.
  t = sf_transpose(ctx, std::move(t));
  EXPECT_EQ(rows_of(*t), (std::vector<std::string>{"100", "110", "010", "001"}));
  Family p = family_from(ctx, {"1100"}, 4);
  // New column i is taken from old column perm[i]. An old column may be used more than once, and
  // the result may be wider than the source.
  int perm[] = {3, 0, 0, 2, 1};
  p = sf_permute_columns(ctx, std::move(p), perm);
  EXPECT_EQ(rows_of(*p), std::vector<std::string>{"01101"});
  Family dst = family_from(ctx, {"000", "100"}, 3);
  Family src = family_from(ctx, {"01", "00"}, 2);
  // Column 1 of src, which reads 1 then 0, replaces column 2 of dst row by row.
  sf_copy_column(*dst, 2, *src, 1);
  EXPECT_EQ(rows_of(*dst), (std::vector<std::string>{"001", "100"}));
}

TEST(SetFamily, ColumnCounts) {
  CubeContext ctx;
  // 0111 is weighted by its own three members, 1024 / 2 = 512, although the restriction keeps two
  // of them. Column 1 gets 1024 + 512 = 1536, and column 3 is outside the restriction and stays 0.
  Family f = family_from(ctx, {"1100", "0111", "0100"}, 4);
  EXPECT_EQ(sf_column_counts(*f), (std::vector<int>{1, 3, 1, 1}));
  // weights 1024 / (bits - 1): 1024 for the first, 512 for the second; one-member set adds nothing.
  EXPECT_EQ(sf_column_counts_restricted(*f, set_from_text("1110").data()),
            (std::vector<int>{1024, 1536, 512, 0}));
}

TEST(SetFamily, TextForms) {
  CubeContext ctx;
  Family f = family_from(ctx, {"101", "010"}, 3);
  EXPECT_EQ(sf_debug_text(*f), "A[0] = [0,2]\nA[1] = [1]\n");
  // The first line gives the number of sets and their size. In a set's line the word count comes
  // before the data: 101 holds parts 0 and 2, which is 5.
  EXPECT_EQ(sf_write_hex(*f), "2 3\n1 5 \n1 2 \n");
}

}  // namespace set_family_test
}  // namespace drom::cube
