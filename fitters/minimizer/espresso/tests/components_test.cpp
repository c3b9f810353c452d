// The split of a cube list into independent components.
#include "fitters/minimizer/espresso/components.hpp"

#include <gtest/gtest.h>

#include "mincov_test_util.hpp"

namespace drom::espresso {
namespace {

using testing::CapturedRun;

cube::PartSetBuffer input_cube(const cube::CubeStructure& cs, const std::string& text) {
  cube::PartSetBuffer c = cube::set_new(cs.size);
  for (int v = 0; v < cs.num_vars; ++v) {
    if (text[static_cast<std::size_t>(v)] != '1') cube::set_insert_part(c.data(), 2 * v);
    if (text[static_cast<std::size_t>(v)] != '0') cube::set_insert_part(c.data(), 2 * v + 1);
  }
  return c;
}

TEST(SplitComponents, Cases) {
  struct Case {
    const char* name;
    std::vector<std::string> cubes;
    int result;
    std::vector<int> in_a;  // indexes of the cubes in A, in order
    const char* trace;
  };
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
    const int n = static_cast<int>(c.cubes[0].size());
    std::vector<int> sizes(static_cast<std::size_t>(n), 2);
    cube::cube_structure_init(ctx, n, n, sizes);
    cube::Family F = cube::sf_create(ctx, 4, ctx.cube.size);
    for (const auto& t : c.cubes) cube::sf_add_set(ctx, F, input_cube(ctx.cube, t).data());
    cube::CubeList list = cube::cube_list_from_cover(ctx, *F);
    cube::CubeList a, b;
    std::ostringstream trace;
    EXPECT_EQ(cube_list_split_components(ctx, list, a, b, true, &trace), c.result);
    EXPECT_EQ(trace.str(), c.trace);
    if (c.result == 0) continue;
    std::vector<int> got;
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

}  // namespace
}  // namespace drom::espresso
