// The placement of a block's partitioned equations (pinned ones first, each group by product
// terms, largest first; Global_OE drivers before all), and of the block's foldbacks on the
// foldback terms left free. An equation that reads a foldback must find it in its own block.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/placement.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"

namespace drom::cpld {

using fitkit::Fct;
using fitkit::List;
using fitkit::McSite;
using fitkit::SingleFct;

namespace {

// ListSort puts the largest key first, so this ascending-looking difference yields a descending
// order. The keys are product-term counts, small enough that the subtraction cannot overflow.
int ByKey(const SingleFct* a, const SingleFct* b) { return a->user - b->user; }

// The block's equations in placement order.
List<SingleFct*> BlockOrder(CpldRun& run, const Fct& fct, int block) {
  List<SingleFct*> pinned, buried;
  for (SingleFct* eq : run.part.block_eqs[static_cast<std::size_t>(block - 1)]) {
    List<int> scratch;
    // Overwrites the sort key the partition left in the user word; from here on it holds product
    // terms, not inputs. The collected inputs are not needed.
    eq->user = EquationPtCount(run, fct, *eq, eq->Id, scratch);
    const fitkit::Var* var = fitkit::FctVarById(fct, eq->Id);
    // An equation whose variable is not found counts as pinned.
    const bool is_buried = var != nullptr && fitkit::FctVarIsBuried(run.kit, fct, *var);
    (is_buried ? buried : pinned).add(eq);
  }
  fitkit::ListSort(pinned, 0, ByKey);
  fitkit::ListSort(buried, 0, ByKey);
  for (SingleFct* eq : buried) pinned.add(eq);

  // The drivers of the Global_OE signals come first; names whose signal is gone leave the list.
  List<SingleFct*> front;
  // An id is kept when its signal still has a driving equation, even if that driver sits in
  // another block. The list serves every block, so dropping it here would lose it for the later
  // ones.
  List<int> kept;
  for (const int oe : run.prep.global_oe_ids) {
    const SingleFct* driver =
        fitkit::FctVarById(fct, oe) != nullptr ? EquationOfSignal(run, fct, oe) : nullptr;
    if (driver == nullptr) continue;
    kept.add(oe);
    for (int pos = 1; pos <= pinned.count(); ++pos) {
      if (pinned.at(pos) != driver) continue;
      front.add(pinned.at(pos));
      // Positions count from 1 and the vector from 0, hence pos - 1. Moving the driver out keeps
      // it from being placed twice; the break follows because the erase shifts the later entries.
      pinned.items().erase(pinned.items().begin() + (pos - 1));
      break;
    }
  }
  run.prep.global_oe_ids = std::move(kept);
  for (SingleFct* eq : pinned) front.add(eq);
  return front;
}

}  // namespace

bool BlockPlace(CpldRun& run, Fct& fct) {
  const int blocks = static_cast<int>(run.part.block_eqs.size());
  for (int block = 1; block <= blocks; ++block) {
    // A refused equation marks the run as failed but does not stop the loop, so the other
    // equations and blocks are still tried.
    for (const SingleFct* eq : BlockOrder(run, fct, block))
      if (!EquationPlace(run, fct, eq->Id, block)) run.driver.placement_failed = true;
    // Under logic doubling DeferredPlace makes these two calls itself, after the deferred
    // equations have added their own foldbacks to the blocks.
    if (!run.RunSettings().logic_doubling) {
      FoldbackPlaceBlock(run, fct, block);
      FoldbackReadsCheck(run, fct, block);
    }
  }
  // The flag is not cleared here, so a failure recorded before the call also gives false.
  return !run.driver.placement_failed;
}

void FoldbackPlaceBlock(CpldRun& run, const Fct& fct, int block) {
  if (block < 1 || block > static_cast<int>(run.part.block_foldbacks.size())) return;
  std::vector<McSite>& sites = Sites(run);
  const int first = BlockFirstSite(run, block);
  // Both ends are inclusive: a first site of 16 with 16 macrocells per block gives 31.
  const int last = first + McsPerBlock(run) - 1;
  const List<int>& in_block = run.part.block_foldbacks[static_cast<std::size_t>(block - 1)];
  for (const int foldback : run.prep.foldback) {
    if (!HasId(in_block, foldback)) continue;
    const std::string name = VarNameOf(fct, foldback);
    bool placed = false;
    for (int k = last; k >= first && !placed; --k) {
      McSite& site = sites[static_cast<std::size_t>(k)];
      // A site marked "NA", whose five terms are all used by doubled logic, is not free either.
      if (!IsNone(site.foldback)) continue;
      site.foldback = name;
      placed = true;
    }
    if (!placed) {
      FitReport(run,
                "ERROR: can not place a foldback  " + name + " in block " + std::to_string(block) + "\n");
      run.driver.placement_failed = true;
    }
  }
}

// Run it after FoldbackPlaceBlock, since it looks for the names written there. It goes by the
// equations actually placed, not by the partition's list.
bool FoldbackReadsCheck(CpldRun& run, const Fct& fct, int block) {
  if (block < 1 || block > static_cast<int>(run.place.block_placed.size())) return true;
  std::vector<McSite>& sites = Sites(run);
  const int first = BlockFirstSite(run, block);
  const int last = first + McsPerBlock(run) - 1;
  bool all = true;
  for (const int var_id : run.place.block_placed[static_cast<std::size_t>(block - 1)]) {
    const SingleFct* eq = fitkit::SingleFctOfVar(fct, var_id);
    if (eq == nullptr) continue;
    for (const int foldback : EquationFoldbacks(run, fct, *eq)) {
      const std::string name = VarNameOf(fct, foldback);
      bool found = false;
      for (int k = first; k <= last && !found; ++k)
        found = sites[static_cast<std::size_t>(k)].foldback == name;
      if (found) continue;
      FitReport(run, "ERROR: foldback " + name + " read by " + VarNameOf(fct, var_id) + " is not in block " +
                         std::to_string(block) + "\n");
      run.driver.placement_failed = true;
      all = false;
    }
  }
  return all;
}

}  // namespace drom::cpld
