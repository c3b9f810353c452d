#pragma once
// What a run of the waveform editor hands to a kernel, worked out without a window: the
// input checks, the run number, the record's fields and the refusal of texts the record
// cannot hold.
//
// The record's program-directory field carries the shared directory, where the kernels
// find "declare.def" and the fitters. The run number names the kernels' hand-over files
// in the design's directory, so it is made from the process id and a count of the
// process's runs: two programs running in one directory never share a name.
#include <cstdint>
#include <string>

#include "platform/gui/run_record_fill.hpp"

namespace drom::wavoria {

enum class WaveRun { Simulate, Compile };

inline gui::RunKind run_kind(WaveRun run) {
  return run == WaveRun::Compile ? gui::RunKind::IndepCompile : gui::RunKind::IndepSimulate;
}

// CheckRunInputs: the first failing input as the message shown, empty when all hold.
std::string check_wave_run_inputs(const std::string& library, const std::string& design);

// A run number unique among the runs of all programs alive on this machine.
std::int32_t next_run_number();

struct WaveRunInputs {
  WaveRun run = WaveRun::Simulate;
  std::uint32_t status_window = 0;
  std::uint32_t list_box = 0;
  std::string shared_dir;   // ends with '/'
  std::string program_dir;  // ends with '/'
  std::string library;
  std::string design;  // simulation: the design path without extension; compile: the source file
};

gui::RunFields wave_run_fields(const WaveRunInputs& inputs);

// A text field longer than the record holds (255 characters): the message that refuses
// the run; empty when every field fits.
std::string record_text_too_long(const gui::RunFields& fields);

// The design source of a compile run for a document's path without extension: the
// existing file of extension ".pld" in any case, else the name in lower case.
std::string design_source(const std::string& proj_file);

}  // namespace drom::wavoria
