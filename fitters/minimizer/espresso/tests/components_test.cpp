// The split of a cube list into independent components.
#include "fitters/minimizer/espresso/components.hpp"

#include <gtest/gtest.h>

#include "fitters/minimizer/unate/tests/unate_test_util.hpp"
#include "mincov_test_util.hpp"

namespace drom::espresso {
namespace components_test {

using testing::CapturedRun;

TEST(SplitComponents, Cases) {
  struct Case {
    const char* name;
    std::vector<std::string> cubes;
    // The expected return value: 0 when the list does not split, otherwise the number of cubes in
    // B, which is why b.length() is compared with it below.
    int result;
    std::vector<int> in_a;  // indexes of the cubes in A, in order
    const char* trace;
  };
  // In the second case cubes 0 and 2 share variable 0 and cubes 1 and 3 share variable 2, so the
  // split is 2 and 2. In the third, cube 2 shares variable 0 with cube 0 and variable 3 with cube
  // 1, which joins all three although cubes 0 and 1 have no variable in common; cube 3 stays
  // alone.
  const Case cases[] = {
      {"all cubes share variables", {"1--", "10-", "-01"}, 0, {}, "COMPONENT_REDUCTION: split into 3 0\n"},
      {"two components",
       {"1---", "--0-", "01--", "--11"},
       2,
       {0, 2},
       "COMPONENT_REDUCTION: split into 2 2\n"},
      {"linked through a later cube",
       {"1---", "---0", "1--1", "--0-"},
       1,
       {0, 2, 1},
       "COMPONENT_REDUCTION: split into 3 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedRun r;
    cube::CubeContext& ctx = r.run.ctx;
    cube::testing::make_space(ctx, static_cast<int>(c.cubes[0].size()), 0);
    cube::Family F = cube::testing::cover_from_text(ctx, c.cubes);
    cube::CubeList list = cube::cube_list_from_cover(ctx, *F);
    cube::CubeList a, b;
    std::ostringstream trace;
    EXPECT_EQ(cube_list_split_components(ctx, list, a, b, true, &trace), c.result);
    EXPECT_EQ(trace.str(), c.trace);
    if (c.result == 0) continue;
    std::vector<int> got;
    // Cubes are matched by address, not content, so this also requires A to refer to the sets
    // stored in F. F must therefore outlive both lists.
    for (int i = 0; i < a.length(); ++i)
      for (int j = 0; j < F->count; ++j)
        if (a.cube(i) == F->set_at(j)) got.push_back(j);
    std::vector<int> sorted_expect = c.in_a;
    std::sort(sorted_expect.begin(), sorted_expect.end());
    EXPECT_EQ(got, sorted_expect) << "A keeps list order";
    EXPECT_EQ(b.length(), c.result);
    EXPECT_EQ(a.length() + b.length(), F->count);
  }
}

}  // namespace components_test
}  // namespace drom::espresso
