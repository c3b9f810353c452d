#pragma once
// Whether some cube of a list contains a given cube, answered by look-ups instead of a pass
// over the list. The merge of a complement's halves asks this for every cube of one half
// against the other; a parity's halves share nothing, so the pass over the whole half found
// nothing each time and the merge grew with the square of the halves.
//
// The cubes are grouped by the binary variables in which they are full. Within a group a
// cube contains s only when s equals it in every other binary variable (each of those holds
// one part of the cube), so the group is searched by those parts; the few cubes found are
// then tested in full (multiple-valued variables included). The answer is that of the pass
// over the list: same cubes, same test.
#include <cstdint>
#include <utility>
#include <vector>

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/cube/cube_space.hpp"

namespace drom::cube {

class ContainerIndex {
 public:
  // The cubes of the null-terminated list; they must stay unchanged while the index is used.
  ContainerIndex(const CubeStructure& cs, const SetList& list);
  // Some cube c of the list has set_is_subset(s, c).
  bool AnyContains(const Word* s) const;

 private:
  struct Group {
    std::vector<Word> full;  // per data word, the parts of the binary variables held in full
    std::vector<std::pair<std::uint64_t, const Word*>> cubes;  // by the key of their other parts
  };
  bool scan(const Word* s) const;
  std::uint64_t key(const Word* s, const std::vector<Word>& full) const;

  const SetList& list_;
  std::vector<Word> binary_;  // the binary variables' parts, per data word (word 0 unused)
  std::vector<Group> groups_;
  bool indexed_ = false;
};

}  // namespace drom::cube
