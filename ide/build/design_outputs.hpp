#pragma once
// Removing a project's earlier outputs before a compilation: only the files that the
// compiler, the simulator and the fitters write, named "<base>.<extension>" with an
// extension of their table (compared without regard to case), and the temporaries of such
// files that a stopped run left behind. Sources, backups, the files the fitters read and
// any other file of the designer stay.
#include <string>
#include <string_view>
#include <vector>

namespace drom::ide {

// The extensions of the outputs, lower case, without the dot.
const std::vector<std::string_view>& design_output_extensions();

// Deletes the outputs of the project `design_base` (its path without extension) and
// returns the names deleted. Files that cannot be deleted are left without a word.
std::vector<std::string> delete_design_outputs(const std::string& design_base);

}  // namespace drom::ide
