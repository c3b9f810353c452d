#pragma once
// What the fitting driver calls of the placement pass and of the outputs. The driver sees
// them only through these interfaces, so its escalation runs (and is tested) apart from
// them; a run without them set uses the stand-ins of unbuilt_stages.cpp.
#include <optional>
#include <string>

#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

class PlacementStage {
 public:
  virtual ~PlacementStage() = default;
  // One placement pass over the prepared design: a pass_state value (driver_state.hpp); a
  // failure sets the error number (302, 402, 501, 503, 504).
  virtual int FitPlace(CpldRun& run, fitkit::Fct& fct) = 0;
  // Cascade splitting with the given input limit, on the current design.
  virtual void CascadeSplit(CpldRun& run, fitkit::Fct& fct, int input_limit) = 0;
  // Drops the user's node assignments, keeping the pin assignments.
  virtual void NodeAssignDrop(CpldRun& run, const fitkit::Fct& fct) = 0;
  // The global output-enable nodes of the prepared design (part of preparation).
  virtual void GlobalOeNodes(CpldRun& run, fitkit::Fct& fct) = 0;
  // After the passes: the UIM line table's block indices become 1-based.
  virtual void RaiseUimBlockIndices(CpldRun& run) = 0;
};

class OutputStage {
 public:
  virtual ~OutputStage() = default;
  // The report: opened by the fit command, its strategy section at the start of preparation,
  // written after the passes. ReportOpen is false when the report cannot be created (the
  // run then fails with the error number it set).
  virtual bool ReportOpen(CpldRun& run, const std::string& base) = 0;
  virtual void ReportStrategy(CpldRun& run, const std::string& stem) = 0;
  virtual void ReportWrite(CpldRun& run, const fitkit::Fct& fct) = 0;
  // The fuse map: false when it failed.
  virtual bool FuseMap(CpldRun& run, const fitkit::Fct& fct) = 0;
  // The JEDEC file and the pin files (".pin" list form, ".io" block form) of the output base
  // path, as texts: the stages never write them. The driver writes every output of a run as
  // one set (driver/output_set.hpp), each under a temporary name renamed into place only when
  // the whole set was made, and removes the earlier outputs of the base when the run fails;
  // a stage that wrote its own file would leave it behind when a later output fails and pass
  // an old run's files for this run's result. No JEDEC text: it cannot be made (error 507).
  virtual std::optional<std::string> JedecText(CpldRun& run, const std::string& base) = 0;
  virtual std::string PinChipText(CpldRun& run, const std::string& base) = 0;
  virtual std::string PinBlockText(CpldRun& run, const std::string& base) = 0;
};

// The stand-ins for a run whose stages are not set: placement and outputs not yet built.
PlacementStage& UnbuiltPlacement();
OutputStage& UnbuiltOutputs();

// The run's stages, or the stand-ins where the run has none.
PlacementStage& StagePlacement(CpldRun& run);
OutputStage& StageOutputs(CpldRun& run);

}  // namespace drom::cpld
