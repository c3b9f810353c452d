// ParityCover: the points that lie in an odd number of a list's cubes, as a sum of products.
#include "fitters/small/cube_term.hpp"

namespace drom::small {

CubeList ParityCover(const CubeList& list) {
  if (list.empty()) return {};
  const std::size_t length = list.front().text.size();
  bool parity = false;
  std::vector<CubeList> lists;
  for (const CubeTerm& cube : list) {
    if (DashCount(cube.text) == static_cast<int>(cube.text.size())) {
      parity = !parity;  // the universal cube inverts the sum
      continue;
    }
    CubeList single;
    single.push_back(NewCubeTerm(cube.text));
    lists.push_back(std::move(single));
  }
  // Points in two lists are taken out of both: each point's count drops by two, and in the
  // end the lists are disjoint and hold the points of odd count.
  for (std::size_t i = 1; i < lists.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      CubeList common;
      for (const CubeTerm& a : lists[i]) {
        for (const CubeTerm& b : lists[j]) {
          if (std::optional<std::string> meet = IntersectCubes(a.text, b.text))
            common.push_back(NewCubeTerm(*meet));
        }
      }
      if (common.empty()) continue;
      if (common.size() > 2) common = Minimize(std::move(common));
      for (const std::size_t k : {i, j}) {
        const std::size_t before = lists[k].size();
        lists[k] = Sharp(std::move(lists[k]), common);
        if (lists[k].size() > before) lists[k] = Minimize(std::move(lists[k]));
      }
    }
  }
  CubeList joined;
  for (CubeList& part : lists) joined.splice(joined.end(), part);
  if (!parity) return Minimize(std::move(joined));
  if (joined.empty()) {
    CubeList all;
    all.push_back(NewCubeTerm(std::string(length, '-')));
    return all;
  }
  return Complement(std::move(joined));
}

}  // namespace drom::small
