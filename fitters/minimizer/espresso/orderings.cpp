// The orders of a cover for the reduce step, and the fixed shuffle.
#include "fitters/minimizer/espresso/orderings.hpp"

#include <algorithm>
#include <vector>

#include "fitters/minimizer/steps/espresso_steps.hpp"

namespace drom::espresso {

using cube::Family;
using cube::Word;

Family sf_sort_for_reduce(cube::CubeContext& ctx, Family T) {
  // The reduce step's shared order with the narrow key (closeness * 128 + min(parts, 127)).
  return cube::sf_sort_for_reduce(ctx, std::move(T), true);
}

void sf_shuffle(cube::SetFamily& T) {
  std::vector<Word> scratch(static_cast<std::size_t>(T.wsize));
  for (int i = T.count - 1; i >= 1; --i) {
    int k = (23 * i + 997) % i;
    std::copy(T.set_at(i), T.set_at(i) + T.wsize, scratch.begin());
    std::copy(T.set_at(k), T.set_at(k) + T.wsize, T.set_at(i));
    std::copy(scratch.begin(), scratch.end(), T.set_at(k));
  }
}

}  // namespace drom::espresso
