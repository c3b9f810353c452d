#pragma once
// A checker of the placement pass's result, for the tests and the bench: after a pass that
// succeeded it reads the run's state (the site table, the UIM line tables, the pass's block
// lists, the design the pass left) and lists every rule of the device the placement broke:
// - every equation in one block, its chain a run of adjacent macrocells below its head,
//   inside one group of eight, with room for the equation's OR terms;
// - each block its 16 macrocell sites, a macrocell taken by one signal only;
// - at most 40 routed lines a block, each source a candidate of its line and a source that
//   denotes the site holding the routed signal;
// - every signal a block reads (its equations' inputs, through foldbacks and XOR operands,
//   and the pass's own input list of the block) routed to the block or a foldback in it;
// - pins unique, a pin signal only on a site with a pin, reserved pins (JTAG, power-down)
//   holding their reservation only;
// - with pre-assignments in force, every placed signal on the site the user gave it.
// The rules are read from the device, not from the placement's code, so that a fault of the
// placement shows as a violation rather than being repeated here.
#include <string>
#include <vector>

#include "fitters/cpld/driver/fit_stages.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

namespace placement_checker {

// The violations of the pass just run (its UIM entries still numbering blocks from 0), one
// text each; empty when every rule holds.
std::vector<std::string> PlacementViolations(CpldRun& run, const fitkit::Fct& fct);

// A placement stage that runs another and checks the state after each pass that fits.
class CheckedPlacement final : public PlacementStage {
 public:
  explicit CheckedPlacement(PlacementStage& inner) : inner_(inner) {}
  int FitPlace(CpldRun& run, fitkit::Fct& fct) override;
  void CascadeSplit(CpldRun& run, fitkit::Fct& fct, int input_limit) override {
    inner_.CascadeSplit(run, fct, input_limit);
  }
  void NodeAssignDrop(CpldRun& run, const fitkit::Fct& fct) override { inner_.NodeAssignDrop(run, fct); }
  void GlobalOeNodes(CpldRun& run, fitkit::Fct& fct) override { inner_.GlobalOeNodes(run, fct); }
  void RaiseUimBlockIndices(CpldRun& run) override { inner_.RaiseUimBlockIndices(run); }

  int passes = 0;                       // passes run
  int passes_checked = 0;               // passes that fitted and were checked
  std::vector<std::string> violations;  // of every checked pass, each prefixed by its pass

 private:
  PlacementStage& inner_;
};

}  // namespace placement_checker
}  // namespace drom::cpld
