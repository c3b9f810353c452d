#pragma once
// The results of a run that a chip programmer or a simulation takes: the download files
// (JEDEC or programming object, ASCII-hex, HL) and the absolute and signal files. A run
// of the phase that fails leaves none of those it was asked for, neither what it wrote
// itself nor an older file of the same name, which would pass for this run's result.
// Reports (listing, documentation, PLA and netlist files) stay: they show what went wrong.
#include <string>
#include <vector>

#include "compiler/phases/output/output_driver.hpp"

namespace drom::output {

// The result files the run asks of this group, by the names their writers give them; a
// design name that no file may bear names none.
std::vector<std::string> group_result_files(const OutputRun& run, const GroupContext& group);

}  // namespace drom::output
