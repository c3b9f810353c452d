#pragma once
// Writing a PLA in every output type: the Berkeley PLA text (types f, fd, fr, fdr, ...),
// unmerged, equations, kiss and the symbolic constraints.
#include <ostream>
#include <string_view>

#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// Writes pla in the given type to out (equations and unmerged output go to run.out).
void pla_write(EspressoRun& run, std::ostream& out, PlaRecord& pla, int type);
// ".type", ".i"/".o" or ".mv", ".ilb", ".ob", ".label" and "#.phase" lines.
void pla_write_header(EspressoRun& run, std::ostream& out, const PlaRecord& pla, int type);
// One cube line; map[0] for an absent output part, map[1] for a present one.
void pla_write_cube(const cube::CubeStructure& cs, std::ostream& out, const cube::Word* c,
                    std::string_view map);
void pla_write_unmerged(EspressoRun& run, std::ostream& out, PlaRecord& pla);
void pla_write_equations(EspressoRun& run, std::ostream& out, PlaRecord& pla);
void pla_write_kiss(EspressoRun& run, std::ostream& out, PlaRecord& pla);
void pla_write_symbolic_constraints(EspressoRun& run, std::ostream& out, PlaRecord& pla, bool symbolic_form);

}  // namespace drom::espresso
