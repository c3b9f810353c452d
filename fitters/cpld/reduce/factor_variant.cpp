// The factoring variants of the optimisation: cheap locals collapsed and the design minimised,
// the kit's factorisation when that is not small enough, and the choice of the design of
// fewer logic cells.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/simplify/cycles.hpp"
#include "fitters/kit/synth/factor_command.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

struct Counted {
  int cells = 0;
  List<int> xors, foldbacks, operands;
};

Counted CountFrom(CpldRun& run, Fct& fct, const List<int>& start_xors) {
  run.prep.xor_ids = start_xors;
  XorListClean(run, fct);
  FoldbackCandidates(run, fct);
  Counted c;
  c.operands = XorOperandList(run, fct);
  c.cells = PartitionListBuild(run, fct, c.operands);
  c.xors = run.prep.xor_ids;
  c.foldbacks = run.prep.foldback;
  return c;
}

int Macrocells(const CpldRun& run) { return run.device.params.macrocell_count; }

}  // namespace

void FctBetter(CpldRun& run, Fct& a, Fct& b) {
  const List<int> start = run.prep.xor_ids;
  const Counted ca = CountFrom(run, a, start);
  Counted cb = CountFrom(run, b, start);
  if (ca.cells < cb.cells) {
    // The partition's lists point into the design counted last: count the winner again.
    CountFrom(run, a, start);
    run.prep.xor_operands = ca.operands;
    return;
  }
  a = std::move(b);
  run.prep.xor_ids = std::move(cb.xors);
  run.prep.foldback = std::move(cb.foldbacks);
  run.prep.xor_operands = std::move(cb.operands);
}

void FactorPass(CpldRun& run, Fct& fct, int level, int flag) {
  const List<int> saved_xors = run.prep.xor_ids;
  FctPtr plain = FctCopy(run.kit, &fct);
  CollapseCheap(run, *plain, 1);
  MinimizeLocalInPlace(run, *plain);
  XorListClean(run, *plain);
  FoldbackExtract(run, *plain);
  if (PartitionListBuild(run, *plain, XorOperandList(run, *plain)) <= Macrocells(run)) {
    fct = std::move(*plain);
    return;
  }
  FactorRequest request;
  request.fct = plain.get();
  request.target = flag;
  request.criterion = level;
  request.mode = 1;
  // One kernel recorded per enumeration: the division mode takes the first kernel of every
  // cover, which keeps the factorisation of large designs short.
  request.limit = 1;
  FctPtr factored = FactorCommand(run.kit, request);
  if (!factored) factored = FctCopy(run.kit, plain.get());
  ControlSubst(run, *factored);
  MinimizeLocalInPlace(run, *factored);
  XorListClean(run, *factored);
  FoldbackExtract(run, *factored);
  run.prep.xor_ids = saved_xors;
  FctBetter(run, *factored, *plain);
  fct = std::move(*factored);
}

void FactorVariant(CpldRun& run, Fct& fct, int level) {
  const List<int> saved_xors = run.prep.xor_ids;
  FctPtr candidate = FctCopy(run.kit, &fct);
  std::string cycle;
  if (FctCheckCycles(run.kit, candidate.get(), cycle) == 1) {
    FactorPass(run, *candidate, level, 1);
  } else {
    FoldbackExtract(run, *candidate);
  }
  run.prep.xor_ids = saved_xors;
  FctPtr fresh = FctCopy(run.kit, &fct);
  FctBetter(run, *candidate, *fresh);
  fct = std::move(*candidate);
  FoldbackExtract(run, fct);
}

}  // namespace drom::cpld
