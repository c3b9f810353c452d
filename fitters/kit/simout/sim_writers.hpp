#pragma once
// The four simulation views of the post-fit timing model (sim_model.hpp), each a pure
// function returning the whole text of its file; SimOutputsWrite writes them. Dates come
// from the run's clock (run.clock). The views read the model, never change it (the Verilog
// view works on its own copy where it upper-cases port names). The EDIF view numbers its
// nets and the Verilog view its assignment buffers from the run's counters
// (run.sim_counters). mode is 1 (library cells, delays in the SDF file) or 2 (delays and
// primitives in the model itself).
#include <string>
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/simout/sim_model.hpp"

namespace drom::fitkit {

// The SDF timing file (".sdo"): one CELL per model cell, instance names as in the other
// views, setup and hold times of the speed grade from run.host.
std::string SimSdfText(KitRun& run, const Fct& fct, const SimModel& model);

// The VHDL model (".vho") in mode 1 or 2.
std::string SimVhdlText(KitRun& run, const Fct& fct, const SimModel& model, int mode);

// The EDIF netlist (".edn").
std::string SimEdifText(KitRun& run, const Fct& fct, const SimModel& model);

// The Verilog model (".vo") in mode 1 or 2; design is the design path without extension
// (mode 1 names design + ".sdo" for back-annotation).
std::string SimVerilogText(KitRun& run, const Fct& fct, const SimModel& model, int mode,
                           std::string_view design);

}  // namespace drom::fitkit
