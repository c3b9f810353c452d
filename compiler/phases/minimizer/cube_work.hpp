#pragma once
// The cube calculus for one minimization of a PLA read from frames: the PLA's cube space,
// its F and D as set families, the OFF-set R as the complement of both, and the minimized
// F handed back to the PLA for the write-back. Everything the calculus allocates belongs
// to this object and goes with it, after every expression.
#include "compiler/phases/minimizer/minimizer_messages.hpp"
#include "compiler/phases/minimizer/pla.hpp"
#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/unate/unate_policy.hpp"

namespace drom::minimizer {

class CubeWork {
 public:
  // The cube space of the PLA and its F and D; every allocation keeps the caller informed,
  // every fatal error of the calculus is a numbered message of the phase.
  CubeWork(const Pla& pla, MinimizerMessages& messages);
  CubeWork(const CubeWork&) = delete;
  CubeWork& operator=(const CubeWork&) = delete;

  cube::CubeContext& context() { return ctx_; }
  const cube::UnatePolicy& unate() const { return unate_; }

  // R := the complement of F and D.
  void complement_off_set();
  // The PLA's F := this F.
  void store(Pla& pla) const;

  cube::Family F;
  cube::Family D;
  cube::Family R;

 private:
  cube::Family family_of(const CubeFamily& cubes);

  cube::CubeContext ctx_;
  cube::UnatePolicy unate_;
};

}  // namespace drom::minimizer
