#pragma once
// The fitter command file (the run's work file "DR" and its number, see
// compiler/common/work_files.hpp): what the compiler kernel starts after the phases
// (the fitter number, device, program and entry on line 1; the program's arguments on
// line 2), made from the device record's fitter texts and argument entries.
#include <string>
#include <string_view>

#include "compiler/phases/output/device_data.hpp"

namespace drom::output {

// Offsets of the fitter texts in the information block.
inline constexpr std::size_t kInfoFitterProgram = 67;  // char[13]
inline constexpr std::size_t kInfoFitterEntry = 80;    // char[32]
inline constexpr std::size_t kInfoFitterDevice = 132;  // char[20]

// The whole file. `device_name` is the group's device; `source` the design source path
// (na[5]); `shared_dir` the shared-files directory (na[1]). Line 2 stops at the first
// argument entry of type 0 or above 6 and has no line end; the paths on it are quoted
// where they hold a blank (compiler/common/argument_line.hpp).
std::string runfit_text(const OutputDevice& device, std::string_view device_name, std::string_view source,
                        std::string_view shared_dir);

}  // namespace drom::output
