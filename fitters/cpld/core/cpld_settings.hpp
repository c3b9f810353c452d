#pragma once
// The fit command's settings that the synthesis kit does not hold. The strategy switches and
// signal lists that a design's PROPERTY lines also set (device name, preassignment mode,
// logic doubling, optimize, push-gate, cascade, XOR synthesis, fast input latches, the
// output and power flags, the global OE, fold, soft-buffer and twoclock lists, the speed
// grade) live in the kit's FitRunSettings (KitHost::RunSettings()); the simulation output
// selectors in its FitOutputSettings; the pin pre-assignment list is the kit's UserPinList.
#include <string>

#include "fitters/kit/core/list.hpp"

namespace drom::cpld {

struct CpldSettings {
  std::string command_text;  // the command string, for the head of the report
  std::string output_base;   // the output or input name without its extension
  std::string input_path;    // the design file read: no output of the run replaces or removes it
  // The pin file of an earlier fit that the run reads its pin assignments from (the pinfile
  // option, whatever the input format), empty when none: no outcome removes it.
  std::string pin_file_path;
  // The pin file was there to be read: the report names it as the run's preassign file.
  bool pin_file_read = false;
  // The design file was opened and read. A run that never read its design touches no file:
  // it writes no report and leaves every output of an earlier run in place.
  bool design_read = false;
  bool edif_input = false;
  bool debug = false;
  bool latch_synthesis = false;
  std::string ues;  // the user signature text
  // The QZV7140 build's JEDEC and test-vector file names (jedec_file, vector_file).
  std::string jedec_file, vector_file;
  // Variable Ids of the nodes the foldback, global fold and soft-buffer lists keep.
  fitkit::List<int> kept_nodes;
};

}  // namespace drom::cpld
