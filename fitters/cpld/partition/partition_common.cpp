// What the partition's fillers share: an equation's cost, the block lists, the package's
// multi-macrocell limit and its 44-pin rule, the groups of eight that chains keep to, and the
// end of a loop that does not end.
#include <string>
#include <utility>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/partition/block_fill.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

bool PackageIs(CpldRun& run, const char* package) {
  return StrEqual(run.RunSettings().device_name.c_str(), package) == 1;
}

constexpr int kChainGroup = 8;  // macrocells of a group (a block holds two)

}  // namespace

EquationMeasure EquationMeasureOf(CpldRun& run, const Fct& fct, const SingleFct& eq, List<int>& inputs) {
  EquationMeasure measure;
  measure.terms = EquationPtCount(run, fct, eq, eq.Id, inputs);
  measure.mcs = McsForTerms(measure.terms);
  measure.spare = ClusterFreeFoldbacks(run, fct, measure.mcs, measure.terms, eq.Id);
  return measure;
}

bool EquationNeedsPin(CpldRun& run, const Fct& fct, const SingleFct& eq) {
  const Var* var = FctVarById(fct, eq.Id);
  if (var == nullptr) return false;
  return !FctVarIsBuried(run.kit, fct, *var) || FastInlatchIndex(run, eq.Id) != 0;
}

std::string EquationPinName(CpldRun& run, const Fct& fct, const SingleFct& eq) {
  const Var* var = FctVarById(fct, eq.Id);
  return var == nullptr ? std::string() : FctPinName(run.kit, fct, var->name);
}

int PartitionMultiLimit(CpldRun& run) { return PackageIs(run, "PLCC44") || PackageIs(run, "PLCC68") ? 6 : 8; }

void PartitionBlocksClear(CpldRun& run) {
  const auto blocks = static_cast<std::size_t>(run.device.params.block_count);
  run.part.block_eqs.assign(blocks, {});
  run.part.block_foldbacks.assign(blocks, {});
}

void PartitionPlcc44Rule(CpldRun& run, int block, int multi) {
  if (multi != 6 || !PackageIs(run, "PLCC44")) return;
  PartitionState& part = run.part;
  part.multi_limit = 5;
  if (block == 1) return;
  // The foldback nodes go with the equations that read them.
  std::swap(part.block_eqs[0], part.block_eqs[static_cast<std::size_t>(block - 1)]);
  std::swap(part.block_foldbacks[0], part.block_foldbacks[static_cast<std::size_t>(block - 1)]);
}

void BlockFoldbackAdd(CpldRun& run, List<int>& ids, int block, bool add) {
  List<int>& counted = run.part.block_foldbacks[static_cast<std::size_t>(block - 1)];
  auto& items = ids.items();
  std::erase_if(items, [&](int id) { return ListSearch(&counted, id, PtrEqual) != 0; });
  if (add) ListAppend(counted, &ids);
}

// A chain never crosses into the next group of eight macrocells (the site search follows a
// head only down to its group's first macrocell), so a block's chains must share out among
// its two groups. Single macrocells fill any gap; the block's macrocell total counts them.
bool ChainsFitGroups(const std::vector<int>& chains) {
  std::vector<int> multi;
  int total = 0;
  for (const int length : chains) {
    if (length < 2) continue;
    if (length > kChainGroup) return false;
    multi.push_back(length);
    total += length;
  }
  if (total > 2 * kChainGroup) return false;
  // Chains of two or more within sixteen macrocells: at most eight of them, so every way of
  // giving them to the first group is tried.
  const unsigned ways = 1u << multi.size();
  for (unsigned way = 0; way < ways; ++way) {
    int first = 0;
    for (std::size_t k = 0; k < multi.size(); ++k)
      if ((way >> k & 1u) != 0) first += multi[k];
    if (first <= kChainGroup && total - first <= kChainGroup) return true;
  }
  return false;
}

void PartitionLoopError(CpldRun& run, std::string_view where) {
  FitLogBoth(run, "\n ## ERROR : Internal error, the " + std::string(where) + " retries do not end \n");
}

}  // namespace drom::cpld
