// Debug dumps of cube lists and covers.
#include "fitters/minimizer/espresso/debug_dumps.hpp"

#include <cstdio>

#include "fitters/minimizer/espresso/cover_text.hpp"

namespace drom::espresso {

namespace {

// Writes cube lists and covers to run.out for debugging. The list dumps share one header line with
// the name, recursion level and cube count, and add their cubes only when verbose_debug is set.
// Cubes go through cube_to_string, which relies on the cube structure of the run's context.
void header_line(EspressoRun& run, std::string_view name, int level, int count) {
  run.out << name << '[' << level << "]: ord(T)=" << count << '\n';
}

std::string numbered(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%4d. ", n);
  return buffer;
}

}  // namespace

void debug_print_cube_list(EspressoRun& run, const cube::CubeList& list, std::string_view name, int level) {
  const auto& cs = run.ctx.cube;
  // A blank line sets off each dump at level 0, the top of a recursion.
  if (run.settings.verbose_debug && level == 0) run.out << '\n';
  header_line(run, name, level, list.length());
  if (!run.settings.verbose_debug) return;
  run.out << "cofactor=" << cube_to_string(cs, list.cofactor_set()) << '\n';
  cube::PartSetBuffer joined = cube::set_new(cs.size);
  for (int i = 0; i < list.length(); ++i) {
    // Each cube is shown united with the cofactor: cube 0110 under cofactor 1000 prints from 1110.
    // The union goes to a scratch set, so the list is unchanged.
    cube::set_unite(joined.data(), list.cube(i), list.cofactor_set());
    run.out << numbered(i + 1) << cube_to_string(cs, joined.data()) << '\n';
  }
}

void debug_print_cube_list_short(EspressoRun& run, const cube::SetFamily& a, std::string_view name,
                                 int level) {
  const auto& cs = run.ctx.cube;
  if (run.settings.verbose_debug && level == 0) run.out << '\n';
  header_line(run, name, level, a.count);
  if (!run.settings.verbose_debug) return;
  for (int i = 0; i < a.count; ++i) run.out << numbered(i + 1) << cube_to_string(cs, a.set_at(i)) << '\n';
}

void debug_print_cover(EspressoRun& run, const cube::SetFamily& a) {
  // Covers are printed as bare cube lines, whatever verbose_debug says.
  for (int i = 0; i < a.count; ++i) run.out << cube_to_string(run.ctx.cube, a.set_at(i)) << '\n';
}

void debug_print_cube_list_header(EspressoRun& run, const cube::SetFamily& a, std::string_view name,
                                  int level) {
  header_line(run, name, level, a.count);
  if (run.settings.verbose_debug) run.out << cube::sf_debug_text(a);
}

}  // namespace drom::espresso
