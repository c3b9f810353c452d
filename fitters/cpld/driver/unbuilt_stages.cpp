// Stand-ins for the placement pass and the outputs while they are not built: placement
// fails every pass (placement failed, error 504), the outputs write nothing.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/driver/driver_state.hpp"
#include "fitters/cpld/driver/fit_stages.hpp"

namespace drom::cpld {

namespace {

class Placement final : public PlacementStage {
 public:
  int FitPlace(CpldRun& run, fitkit::Fct& /*fct*/) override {
    run.error_number() = fit_error::kPlacement;
    return pass_state::kPlacementFailed;
  }
  void CascadeSplit(CpldRun& /*run*/, fitkit::Fct& /*fct*/, int /*input_limit*/) override {}
  void NodeAssignDrop(CpldRun& /*run*/, const fitkit::Fct& /*fct*/) override {}
  void GlobalOeNodes(CpldRun& /*run*/, fitkit::Fct& /*fct*/) override {}
  void RaiseUimBlockIndices(CpldRun& /*run*/) override {}
};

class Outputs final : public OutputStage {
 public:
  bool ReportOpen(CpldRun& /*run*/, const std::string& /*base*/) override { return true; }
  void ReportStrategy(CpldRun& /*run*/, const std::string& /*stem*/) override {}
  void ReportWrite(CpldRun& /*run*/, const fitkit::Fct& /*fct*/) override {}
  bool FuseMap(CpldRun& /*run*/, const fitkit::Fct& /*fct*/) override { return false; }
  std::optional<std::string> JedecText(CpldRun& /*run*/, const std::string& /*base*/) override {
    return std::nullopt;
  }
  std::string PinChipText(CpldRun& /*run*/, const std::string& /*base*/) override { return {}; }
  std::string PinBlockText(CpldRun& /*run*/, const std::string& /*base*/) override { return {}; }
};

}  // namespace

PlacementStage& UnbuiltPlacement() {
  static Placement placement;
  return placement;
}

OutputStage& UnbuiltOutputs() {
  static Outputs outputs;
  return outputs;
}

PlacementStage& StagePlacement(CpldRun& run) {
  return run.placement != nullptr ? *run.placement : UnbuiltPlacement();
}

OutputStage& StageOutputs(CpldRun& run) { return run.outputs != nullptr ? *run.outputs : UnbuiltOutputs(); }

}  // namespace drom::cpld
