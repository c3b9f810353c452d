/*
 * Carries a PLA into the cube calculus and its result back. The constructor sets up the cube space
 * and then loads F and D, complement_off_set derives R from those two, and store replaces the
 * PLA's F with the current one.
 */
#include "compiler/phases/minimizer/cube_work.hpp"

#include <string_view>

#include "fitters/minimizer/cube/part_set.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::minimizer {

// The callbacks hold `messages` by reference, so it must outlive this object.
CubeWork::CubeWork(const Pla& pla, MinimizerMessages& messages)
    : ctx_(cube::logic_minimizer_policy(
          [&messages] { messages.keep_alive(); },
          [&messages](int code, std::string_view item) {
            // Texts without a number of their own are program errors of this phase.
            messages.fatal(code == cube::kFatalText ? kProgramError : code, item);
          })),
      unate_(cube::logic_minimizer_unate_policy()) {
  std::vector<int> sizes(pla.space.part_size.begin(), pla.space.part_size.end());
  // A part size may be negative in the PLA; the cube space is built from its absolute value.
  for (int& s : sizes) s = s < 0 ? -s : s;
  // Has to run before family_of, which takes the set size from the context.
  cube::cube_structure_init(ctx_, pla.space.num_vars, pla.space.num_binary_vars, sizes);
  F = family_of(pla.F);
  D = family_of(pla.D);
}

cube::Family CubeWork::family_of(const CubeFamily& cubes) {
  const int size = ctx_.cube.size;
  cube::Family family = cube::sf_create(ctx_, static_cast<int>(cubes.size()), size);
  cube::PartSetBuffer set = cube::set_new(size);
  for (const Cube& c : cubes) {
    // One buffer serves all cubes, so it is emptied before the next one is copied in.
    cube::set_make_empty(set.data(), size);
    for (int part = 0; part < size; ++part)
      if (c.test(static_cast<std::size_t>(part))) cube::set_insert_part(set.data(), part);
    cube::sf_add_set(ctx_, family, set.data());
  }
  return family;
}

// R does not follow later changes of F or D; call this again if they change.
void CubeWork::complement_off_set() {
  R = cube::complement_cover(ctx_, unate_, cube::cube_list_from_two_covers(ctx_, *F, *D));
}

void CubeWork::store(Pla& pla) const {
  const int size = ctx_.cube.size;
  pla.F.clear();
  for (int i = 0; i < F->count; ++i) {
    const cube::Word* set = F->set_at(i);
    Cube c(static_cast<std::size_t>(size));
    for (int part = 0; part < size; ++part)
      if (cube::set_has_part(set, part)) c.set(static_cast<std::size_t>(part));
    pla.F.push_back(std::move(c));
  }
}

}  // namespace drom::minimizer
