#pragma once
// The work files of one compiler run: what one phase hands to a later one. Each is named
// by two letters and the run's six-digit number ("DA000042") in the current directory.
// The kernel gives every run a number that no other run in that directory holds and for
// which none of these names exists (compiler/kernel/run_reservation.hpp), so two runs
// never read, replace or remove each other's files, and a user's file that happens to
// bear such a name is never taken for one.
#include <array>
#include <string>
#include <string_view>

namespace drom::common {

enum class WorkFile {
  FirstHandOver,  // DA: preprocessor -> parser
  Intermediate,   // DB: parser -> mapping
  Mapped,         // DM: mapping -> minimizer
  Minimized,      // DC: minimizer -> output
  Fuses,          // DF: the FUSE statements, preprocessor -> output
  Properties,     // DP: DECLARE and PROPERTY statements, parser -> output (fitter PLA file)
  FitterCommand,  // DR: what to start after the phases, output -> kernel
};

inline constexpr std::array<WorkFile, 7> kWorkFiles = {
    WorkFile::FirstHandOver, WorkFile::Intermediate, WorkFile::Mapped,        WorkFile::Minimized,
    WorkFile::Fuses,         WorkFile::Properties,   WorkFile::FitterCommand,
};

// The name of `file` for the run numbered `run_number` (its last six characters).
std::string work_file_name(WorkFile file, std::string_view run_number);

}  // namespace drom::common
