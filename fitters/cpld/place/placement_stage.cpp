// The placement pass as the fitting driver calls it.
#include "fitters/cpld/place/placement_stage.hpp"

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/place/placement.hpp"
#include "fitters/cpld/reduce/logic_reduce.hpp"

namespace drom::cpld {

namespace {

class Placement final : public PlacementStage {
 public:
  int FitPlace(CpldRun& run, fitkit::Fct& fct) override { return drom::cpld::FitPlace(run, fct); }
  void CascadeSplit(CpldRun& run, fitkit::Fct& fct, int input_limit) override {
    CascadeSplitAll(run, fct, input_limit);
  }
  void NodeAssignDrop(CpldRun& run, const fitkit::Fct& fct) override { drom::cpld::NodeAssignDrop(run, fct); }
  void GlobalOeNodes(CpldRun& run, fitkit::Fct& fct) override { drom::cpld::GlobalOeNodes(run, fct); }
  // The routing numbers blocks from 0 in the line table; the fuse map and the report read
  // them from 1.
  void RaiseUimBlockIndices(CpldRun& run) override {
    for (auto& block : run.uim.lines)
      for (auto& entry : block)
        if (entry != nullptr) ++entry->block;
  }
};

}  // namespace

PlacementStage& CpldPlacement() {
  static Placement placement;
  return placement;
}

}  // namespace drom::cpld
