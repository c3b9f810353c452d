// The sort keys of the remaining list: an equation's fan-in, or the inputs it shares with the
// block being filled. The kit's ListSort orders the list, largest key first; equal keys keep
// the order that sort gives them, on which the placement order relies.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/partition/block_fill.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/kit/core/list_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

int CompareKeys(const SingleFct* a, const SingleFct* b) { return IntCompare(a->user, b->user); }

void SortByKey(CpldRun& run) { ListSort(run.part.remaining, 0, CompareKeys); }

}  // namespace

void PartitionKeyFanIn(CpldRun& run, const Fct& fct) {
  for (SingleFct* eq : run.part.remaining) {
    List<int> inputs;
    EquationPtCount(run, fct, *eq, eq->Id, inputs);
    eq->user = inputs.count();
  }
  SortByKey(run);
}

void PartitionKeyShared(CpldRun& run, const Fct& fct, const List<int>& block_inputs) {
  for (SingleFct* eq : run.part.remaining) {
    List<int> own;
    EquationPtCount(run, fct, *eq, eq->Id, own);
    List<int> joined = block_inputs;
    EquationPtCount(run, fct, *eq, eq->Id, joined);
    eq->user = own.count() + block_inputs.count() - joined.count();
  }
  SortByKey(run);
}

}  // namespace drom::cpld
