// Writing a PLA: the dispatch on the output type, the header and the cube lines.
#include "fitters/minimizer/espresso/pla_write.hpp"

#include "fitters/minimizer/espresso/cover_text.hpp"

namespace drom::espresso {

namespace {

void write_cover(const cube::CubeStructure& cs, std::ostream& out, const cube::SetFamily* f,
                 std::string_view map) {
  // A null cover writes no lines, in step with count_of giving 0, so the ".p" count matches the
  // cubes written.
  if (f == nullptr) return;
  for (int i = 0; i < f->count; ++i) pla_write_cube(cs, out, f->set_at(i), map);
}

int count_of(const cube::Family& f) { return f ? f->count : 0; }

}  // namespace

void pla_write_cube(const cube::CubeStructure& cs, std::ostream& out, const cube::Word* c,
                    std::string_view map) {
  out << cube_to_text(cs, c, map) << '\n';
}

void pla_write_header(EspressoRun& run, std::ostream& out, const PlaRecord& pla, int type) {
  const auto& cs = run.ctx.cube;
  // Type f gets no ".type" line; type 3 gives ".type fd".
  if (type != pla_type::kF) {
    out << ".type ";
    if ((type & pla_type::kF) != 0) out << 'f';
    if ((type & pla_type::kD) != 0) out << 'd';
    if ((type & pla_type::kR) != 0) out << 'r';
    out << '\n';
  }
  // With several multi-valued variables ".i" and ".o" cannot describe the space. Five variables,
  // three of them binary, with sizes 4 and 2 give ".mv 5 3 4 2".
  if (cs.num_mv_vars > 1) {
    out << ".mv " << cs.num_vars << ' ' << cs.num_binary_vars;
    for (int v = cs.num_binary_vars; v < cs.num_vars; ++v)
      out << ' ' << cs.part_size[static_cast<std::size_t>(v)];
    out << '\n';
  } else {
    out << ".i " << cs.num_binary_vars << '\n';
    if (cs.output_var >= 0) out << ".o " << cs.part_size[static_cast<std::size_t>(cs.output_var)] << '\n';
  }
  // An input's name is taken from its second part, the one for value 1, hence label 1 for the
  // first input. That single label decides whether the whole line is written.
  if (pla.has_labels() && !pla.label(1).empty() && cs.num_binary_vars > 0) {
    out << ".ilb";
    for (int v = 0; v < cs.num_binary_vars; ++v)
      out << ' ' << pla.label(cs.first_part[static_cast<std::size_t>(v)] + 1);
    out << '\n';
  }
  if (cs.output_var >= 0) {
    const auto ov = static_cast<std::size_t>(cs.output_var);
    if (pla.has_labels() && !pla.label(cs.first_part[ov]).empty()) {
      out << ".ob";
      for (int i = cs.first_part[ov]; i <= cs.last_part[ov]; ++i) out << ' ' << pla.label(i);
      out << '\n';
    }
  }
  // Stops before the last variable. Labels are written one per part here, unlike the single name
  // of a binary input.
  for (int v = cs.num_binary_vars; v < cs.num_vars - 1; ++v) {
    const auto vi = static_cast<std::size_t>(v);
    if (!pla.has_labels() || pla.label(cs.first_part[vi]).empty()) continue;
    out << ".label var=" << v;
    for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i) out << ' ' << pla.label(i);
    out << '\n';
  }
  if (pla.has_phase() && cs.output_var >= 0) {
    const auto ov = static_cast<std::size_t>(cs.output_var);
    out << "#.phase ";
    // A '0' marks a negative output, whose part is absent from the phase set: three outputs with
    // the middle one negative give "101".
    for (int i = cs.first_part[ov]; i <= cs.last_part[ov]; ++i)
      out << (cube::set_has_part(pla.phase.data(), i) ? '1' : '0');
    out << '\n';
  }
}

// The constraint forms are written first and their bits cleared, so they can be combined with a
// cover type. The single-format tests that follow compare the whole type and match only when no
// other bit is left.
void pla_write(EspressoRun& run, std::ostream& out, PlaRecord& pla, int type) {
  if ((type & pla_type::kConstraints) != 0) {
    pla_write_symbolic_constraints(run, out, pla, false);
    type &= ~pla_type::kConstraints;
    if (type == 0) return;
  }
  if ((type & pla_type::kSymbolicConstraints) != 0) {
    pla_write_symbolic_constraints(run, out, pla, true);
    type &= ~pla_type::kSymbolicConstraints;
    if (type == 0) return;
  }
  // The unmerged and equation forms go to run.out, whatever stream the caller passed; the kiss
  // form uses out.
  if (type == pla_type::kPleasure) return pla_write_unmerged(run, run.out, pla);
  if (type == pla_type::kEqntott) return pla_write_equations(run, run.out, pla);
  if (type == pla_type::kKiss) return pla_write_kiss(run, out, pla);

  const auto& cs = run.ctx.cube;
  pla_write_header(run, out, pla, type);
  // The count precedes the cubes, so it is summed first over the covers selected: 3 cubes in F and
  // 2 in D give ".p 5" for type fd.
  int cubes = 0;
  if ((type & pla_type::kF) != 0) cubes += count_of(pla.F);
  if ((type & pla_type::kD) != 0) cubes += count_of(pla.D);
  if ((type & pla_type::kR) != 0) cubes += count_of(pla.R);
  out << ".p " << cubes << '\n';
  if (type == pla_type::kF) {
    write_cover(cs, out, pla.F.get(), "01");
    out << ".e\n";
    return;
  }
  // With several covers in one listing the output character tells them apart: the reader puts '1'
  // in F, '2' in D and '0' in R, and takes '~' as no entry. Type f needs no such distinction and
  // uses plain 0 and 1.
  if ((type & pla_type::kF) != 0) write_cover(cs, out, pla.F.get(), "~1");
  if ((type & pla_type::kD) != 0) write_cover(cs, out, pla.D.get(), "~2");
  if ((type & pla_type::kR) != 0) write_cover(cs, out, pla.R.get(), "~0");
  out << ".end\n";
}

}  // namespace drom::espresso
