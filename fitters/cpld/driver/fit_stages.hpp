#pragma once
// What the fitting driver calls of the placement pass and of the outputs. The driver sees
// them only through these interfaces, so its escalation runs (and is tested) apart from
// them; a run without them set uses the stand-ins of unbuilt_stages.cpp.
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
  virtual void NodeAssignDrop(CpldRun& run) = 0;
  // The global output-enable nodes of the prepared design (part of preparation).
  virtual void GlobalOeNodes(CpldRun& run, fitkit::Fct& fct) = 0;
  // After the passes: the UIM line table's block indices become 1-based.
  virtual void RaiseUimBlockIndices(CpldRun& run) = 0;
};

class OutputStage {
 public:
  virtual ~OutputStage() = default;
  // The report: opened by the fit command, its strategy section at the start of preparation,
  // written after the passes.
  virtual void ReportOpen(CpldRun& run, const std::string& base) = 0;
  virtual void ReportStrategy(CpldRun& run, const std::string& stem) = 0;
  virtual void ReportWrite(CpldRun& run, const fitkit::Fct& fct) = 0;
  // The fuse map (false: it failed) and the JEDEC file (false: not written).
  virtual bool FuseMap(CpldRun& run, const fitkit::Fct& fct) = 0;
  virtual bool JedWrite(CpldRun& run, const std::string& base) = 0;
  // The pin files ".pin" and ".io".
  virtual void PinFileWriteChip(CpldRun& run, const std::string& base) = 0;
  virtual void PinFileWriteBlock(CpldRun& run, const std::string& base) = 0;
};

// The stand-ins for a run whose stages are not set: placement and outputs not yet built.
PlacementStage& UnbuiltPlacement();
OutputStage& UnbuiltOutputs();

}  // namespace drom::cpld
