// ContainerIndex against the pass over the list it replaces: the same answer for every
// query, on lists whose cubes fall into few groups of full variables (indexed) and many
// (scanned), with one and several words of binary variables, a multiple-valued variable and
// queries holding empty or full variables.
#include "fitters/minimizer/unate/container_index.hpp"

#include <gtest/gtest.h>

#include "fitters/minimizer/unate/tests/unate_test_util.hpp"

namespace drom::cube {
namespace container_index_test {

using testing::CubeRandom;
using testing::make_space;

// Whether some cube of the list contains s, by looking at every one.
bool contained_somewhere(const SetList& list, const Word* s) {
  for (const Word* c : list)
    if (c != nullptr && set_is_subset(s, c)) return true;
  return false;
}

struct Case {
  const char* name;
  int binary;
  int mv_parts;
  int cubes;
  int patterns;  // distinct sets of full variables among the cubes; 0 any
};

TEST(ContainerIndex, AnswersAsThePassOverTheList) {
  const Case cases[] = {
      {"one pattern", 12, 0, 300, 1}, {"few patterns, outputs", 10, 3, 200, 4},
      {"two words", 40, 2, 150, 3},   {"many patterns", 9, 2, 120, 0},
      {"short list", 6, 0, 20, 1},
  };
  CubeRandom random(7100);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CubeContext ctx;
    make_space(ctx, k.binary, k.mv_parts);
    const CubeStructure& cs = ctx.cube;
    // Each pattern: the variables its cubes hold in full.
    std::vector<std::vector<bool>> patterns;
    for (int p = 0; p < k.patterns; ++p) {
      std::vector<bool> full(static_cast<std::size_t>(k.binary));
      for (int v = 0; v < k.binary; ++v) full[static_cast<std::size_t>(v)] = random.below(100) < 30;
      patterns.push_back(full);
    }
    Family f = sf_create(ctx, k.cubes, cs.size);
    for (int i = 0; i < k.cubes; ++i) {
      PartSetBuffer c = random.cube(ctx, 30);
      if (!patterns.empty()) {
        const auto& full = patterns[static_cast<std::size_t>(random.below(k.patterns))];
        for (int v = 0; v < k.binary; ++v) {
          set_remove_part(c.data(), 2 * v);
          set_remove_part(c.data(), 2 * v + 1);
          if (full[static_cast<std::size_t>(v)]) {
            set_insert_part(c.data(), 2 * v);
            set_insert_part(c.data(), 2 * v + 1);
          } else {
            set_insert_part(c.data(), 2 * v + random.below(2));
          }
        }
      }
      sf_add_set(ctx, f, c.data());
    }
    const SetList list = sf_to_list(ctx, *f);
    const ContainerIndex index(cs, list);
    int found = 0;
    for (int q = 0; q < 600; ++q) {
      PartSetBuffer s = set_new(cs.size);
      if (q % 2 == 0) {
        // A cube of the list with some of its full variables narrowed (inside it), or widened
        // (mostly not inside anything).
        set_assign(s.data(), list[static_cast<std::size_t>(random.below(k.cubes))]);
        for (int v = 0; v < k.binary; ++v) {
          if (random.below(100) < 20) set_remove_part(s.data(), 2 * v + random.below(2));
          if (q % 6 == 0 && random.below(100) < 5) set_insert_part(s.data(), 2 * v + random.below(2));
        }
      } else {
        s = random.cube(ctx, 10 * (q % 5));
      }
      if (q % 50 == 1) set_remove_part(s.data(), 0), set_remove_part(s.data(), 1);  // an empty variable
      const bool expected = contained_somewhere(list, s.data());
      found += expected ? 1 : 0;
      ASSERT_EQ(index.AnyContains(s.data()), expected) << "query " << q;
    }
    EXPECT_GT(found, 0);
  }
}

}  // namespace container_index_test
}  // namespace drom::cube
