// Equivalent outputs.
#include "fitters/minimizer/espresso/equivalent_outputs.hpp"

#include <cstdio>
#include <vector>

#include "fitters/minimizer/espresso/each_output.hpp"
#include "fitters/minimizer/espresso/pla_labels.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/tautology.hpp"

namespace drom::espresso {
namespace {

// The list is built once from the covering family and reused for each cube tested. The first
// uncovered cube ends the search, and an empty cubes family counts as covered.
bool all_covered_by(EspressoRun& run, cube::SetFamily& by, cube::SetFamily& cubes) {
  cube::CubeList list = cube::cube_list_from_cover(run.ctx, by);
  for (int i = 0; i < cubes.count; ++i)
    if (!cube::cover_contains_cube(run.ctx, run.min.unate, list, cubes.set_at(i))) return false;
  return true;
}

}  // namespace

bool covers_equivalent(EspressoRun& run, cube::SetFamily& A, cube::SetFamily& B) {
  // Containment one way would also accept a smaller function, so both directions are needed. The
  // second is tested only if the first holds.
  return all_covered_by(run, A, B) && all_covered_by(run, B, A);
}

void find_equivalent_outputs(EspressoRun& run, PlaRecord& pla) {
  // Labels have to exist before the loop below, which indexes them for the printed names.
  pla_default_labels(run, pla);
  const cube::CubeStructure& cs = run.ctx.cube;
  const int base = cs.first_part[static_cast<std::size_t>(cs.output_var)];
  const int outputs = cs.part_size[static_cast<std::size_t>(cs.output_var)];
  std::vector<cube::Family> on(static_cast<std::size_t>(outputs)), off(static_cast<std::size_t>(outputs));
  for (int i = 0; i < outputs; ++i) {
    const auto k = static_cast<std::size_t>(i);
    off[k] = sf_select_output(run, *pla.R, base + i);
    // The ON-set is derived as the complement of the OFF-set, so don't-care points count as ON and
    // neither pla.F nor pla.D is consulted. An output with an empty OFF-set is therefore compared
    // as constant one.
    on[k] = cube::complement_cover(run.ctx, run.min.unate, cube::cube_list_from_cover(run.ctx, *off[k]));
  }
  bool found = false;
  char line[512];
  for (int i = 0; i < outputs; ++i)
    for (int j = i + 1; j < outputs; ++j) {
      // Starting j after i visits each pair once: three outputs give 0-1, 0-2 and 1-2.
      const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
      const char* format = nullptr;
      // The first matching test picks the format, so a pair yields at most one line, and plain
      // equality is reported in preference to a complement.
      if (covers_equivalent(run, *on[a], *on[b]))
        format = "# Outputs %d and %d (%s and %s) are equivalent\n";
      else if (covers_equivalent(run, *on[a], *off[b]))
        format = "# Outputs %d and NOT %d (%s and %s) are equivalent\n";
      else if (covers_equivalent(run, *off[a], *on[b]))
        format = "# Outputs NOT %d and %d (%s and %s) are equivalent\n";
      else if (covers_equivalent(run, *off[a], *off[b]))
        format = "# Outputs NOT %d and NOT %d (%s and %s) are equivalent\n";
      if (format == nullptr) continue;
      // The message shows output indices, but labels are kept by part number: with base 8, outputs
      // 0 and 2 use labels 8 and 10.
      std::snprintf(line, sizeof line, format, i, j, pla.labels[static_cast<std::size_t>(base + i)].c_str(),
                    pla.labels[static_cast<std::size_t>(base + j)].c_str());
      run.out << line;
      found = true;
    }
  if (!found) run.out << "# No outputs are equivalent\n";
  // Each output's covers are compared with those of the others, so they are kept until all pairs
  // are done.
  for (auto& f : on) cube::sf_release(run.ctx, std::move(f));
  for (auto& f : off) cube::sf_release(run.ctx, std::move(f));
}

}  // namespace drom::espresso
