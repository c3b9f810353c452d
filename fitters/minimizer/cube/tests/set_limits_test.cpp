// The limits of a set (1023 data words) and empty families through every family operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/cube/tests/cube_test_util.hpp"

namespace drom::cube {
namespace set_limits_test {

// Checks that set families refuse sets wider than 1023 data words and that the listed family
// operations accept families with no rows. The first test runs oversized requests in contexts
// whose fatal handler throws Raised, so the code and message can be compared, then builds a set of
// exactly the largest size. The second test moves fresh empty families through one operation after
// another and collects the results for a common check.
struct Raised {
  int code;
  std::string item;
};

// Replaces only the fatal handler of the Espresso policy. The text is copied into a string because
// a view could dangle once the exception has unwound the caller.
CubePolicy throwing_policy() {
  CubePolicy p = espresso_policy();
  p.fatal = [](int code, std::string_view item) { throw Raised{code, std::string(item)}; };
  return p;
}

TEST(SetLimits, FamiliesOfMoreThan1023DataWordsAreFatal) {
  struct Case {
    const char* what;
    std::function<void(CubeContext&)> run;
    const char* item;
  };
  // The largest set has 1023 * 32 = 32736 parts, so one more gives 32737, and adding 40 columns to
  // a full-width family gives 32776.
  const std::vector<Case> cases = {
      {"create", [](CubeContext& ctx) { sf_create(ctx, 0, kMaxSetParts + 1); },
       "set family: a set of 32737 parts needs more than 1023 data words"},
      {"add columns", [](CubeContext& ctx) { sf_add_columns(ctx, sf_create(ctx, 1, kMaxSetParts), 0, 40); },
       "set family: a set of 32776 parts needs more than 1023 data words"},
      {"transpose",
       [](CubeContext& ctx) {
         Family a = sf_create(ctx, kMaxSetParts + 1, 2);
         // The count is raised by hand because transposing turns rows into parts: 32737 rows of 2
         // parts would become 2 rows of 32737 parts.
         a->count = kMaxSetParts + 1;
         sf_transpose(ctx, std::move(a));
       },
       "set family: a set of 32737 parts needs more than 1023 data words"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CubeContext ctx(throwing_policy());
    try {
      c.run(ctx);
      // Reached only if the operation returned; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << "no fatal error";
    } catch (const Raised& r) {
      EXPECT_EQ(r.code, kFatalText);
      EXPECT_EQ(r.item, c.item);
    }
  }
  CubeContext ctx(throwing_policy());
  Family largest = sf_create(ctx, 1, kMaxSetParts);
  // A stored set takes one word more than its data words, here 1024.
  EXPECT_EQ(largest->wsize, kMaxSetWords + 1);
  PartSetBuffer s = set_new(kMaxSetParts);
  set_make_full(s.data(), kMaxSetParts);
  EXPECT_EQ(set_data_words(s.data()), kMaxSetWords);
  EXPECT_EQ(set_count_bits(s.data()), kMaxSetParts);
  // set_new receives no context, so the throwing policy has no part here and the error arrives as
  // CubeFatal.
  EXPECT_THROW(set_new(kMaxSetParts + 1), CubeFatal);
}

TEST(SetLimits, EmptyFamiliesPassThroughEveryOperation) {
  CubeContext ctx;
  std::vector<int> index;
  PartSetBuffer mask = testing::set_from_text("1100");
  std::vector<Family> results;
  results.push_back(sf_drop_contained(ctx, sf_create(ctx, 0, 4)));
  results.push_back(sf_drop_containing(ctx, sf_create(ctx, 0, 4)));
  results.push_back(sf_drop_contained_indexed(ctx, sf_create(ctx, 0, 4), index));
  results.push_back(sf_drop_duplicates(ctx, sf_create(ctx, 0, 4)));
  results.push_back(sf_union_no_containment(ctx, sf_create(ctx, 0, 4), sf_create(ctx, 0, 4)));
  results.push_back(sf_merge_equal_outside_mask(ctx, sf_create(ctx, 0, 4), mask.data()));
  results.push_back(sf_sort_lexical(ctx, sf_create(ctx, 0, 4)));
  results.push_back(sf_sort_by_size(ctx, sf_create(ctx, 0, 4)));
  results.push_back(sf_sort_by_column_weight(ctx, sf_create(ctx, 0, 4)));
  for (const Family& f : results) {
    // An empty result must still keep its width of 4 parts.
    EXPECT_EQ(f->count, 0);
    EXPECT_EQ(f->sf_size, 4);
  }
  // The union of a family with an empty one is the family.
  Family u = sf_union_no_containment(
      ctx, sf_drop_contained(ctx, testing::family_from(ctx, {"1100", "0011"}, 4)), sf_create(ctx, 0, 4));
  // Both rows hold two parts, and the larger word comes first: 0011 is 0xC and 1100 is 0x3, so the
  // input order is reversed.
  EXPECT_EQ(testing::rows_of(*u), (std::vector<std::string>{"0011", "1100"}));
}

}  // namespace set_limits_test
}  // namespace drom::cube
