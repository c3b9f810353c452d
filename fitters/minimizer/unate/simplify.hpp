#pragma once
// Simplification of a cube list by the unate recursive paradigm: a cover of the same
// function that is never larger than the list, alone or together with a cover of the
// complement.
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::cube {

struct SimplifiedComplement {
  Family cover;       // equivalent to the list, not more cubes than the list has
  Family complement;  // a cover of the complement of the list
};

// Both covers at once (the list is consumed). Decided cases: no cube ({} and {full});
// one cube (the cube joined with the cofactor, and its complement); a full row ({full}, {});
// a column of zeros (factored out, the rest simplified, the ceiling's complement appended);
// one active variable ({full}, {}); a unate list (its cubes without contained ones, and the
// unate complement: policy.unate_complement when set, else complement_cover of the list).
// Otherwise the list is split (binate_split_select), both halves are solved and merged by
// compl_merge without on-set lifting; a merged cover larger than the list is replaced by
// the list's own cubes.
SimplifiedComplement simplified_complement(CubeContext& ctx, const UnatePolicy& policy, CubeList list);

// The cover alone, by the same cases (the list is consumed). Never more cubes than the list.
Family simplify_cover(CubeContext& ctx, const UnatePolicy& policy, CubeList list);

}  // namespace drom::cube
