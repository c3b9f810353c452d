// The other output forms: unmerged, equations, kiss and the symbolic constraints.
#include <vector>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/pla_labels.hpp"
#include "fitters/minimizer/espresso/pla_write.hpp"

namespace drom::espresso {

namespace {

// ".label" and every part's label, lines broken with a backslash before column 76.
void write_labels(const cube::CubeStructure& cs, std::ostream& out, const PlaRecord& pla) {
  // Both label writers need pla_default_labels to have run first, because they print whatever
  // pla.label(i) holds. The count starts at 6, the length of ".label".
  out << ".label";
  std::size_t column = 6;
  for (int i = 0; i < cs.size; ++i) {
    const std::string& label = pla.label(i);
    // The separating space is not part of the test. At column 70 a 5-character label gives 75 and
    // stays, ending the line at 76 characters; a 6-character label moves to the next line. A label
    // that opens a continuation line gets no leading space.
    if (column + label.size() >= 76) {
      out << " \\\n";
      column = 0;
    } else {
      out << ' ';
      ++column;
    }
    out << label;
    column += label.size();
  }
}

// "\n.group" and the parts of every input variable in parentheses.
void write_groups(const cube::CubeStructure& cs, std::ostream& out, const PlaRecord& pla) {
  out << "\n.group";
  std::size_t column = 6;
  for (int v = 0; v < cs.num_vars; ++v) {
    if (v == cs.output_var) continue;
    const auto vi = static_cast<std::size_t>(v);
    out << " (";
    column += 2;
    for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i) {
      const std::string& label = pla.label(i);
      // Same limit as in write_labels. The space depends on the part number and not on the
      // position in the group: only part 0 goes without one, so two binary variables print as "
      // (l0 l1) ( l2 l3)".
      if (column + label.size() > 75) {
        out << " \\\n";
        column = 0;
      } else if (i != 0) {
        out << ' ';
        ++column;
      }
      out << label;
      column += label.size();
    }
    out << ')';
    ++column;
  }
  out << '\n';
}

// Writes one character per part instead of one per variable, with the output parts after a space.
// A binary variable holding only its second part gives "~1" and one holding both gives "11".
void write_cube_unmerged(const cube::CubeStructure& cs, std::ostream& out, const PlaRecord& pla,
                         const cube::Word* c) {
  std::string text;
  for (int v = 0; v < cs.num_vars; ++v) {
    if (v == cs.output_var) continue;
    const auto vi = static_cast<std::size_t>(v);
    // The map is indexed by presence, and for multiple-valued inputs it is inverted: '1' marks an
    // absent part. A three-part variable holding only its first part prints "~11".
    const char* map = v < cs.num_binary_vars ? "~1" : "1~";
    for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i)
      text.push_back(map[cube::set_has_part(c, i) ? 1 : 0]);
  }
  text.push_back(' ');
  if (cs.output_var >= 0) {
    const auto ov = static_cast<std::size_t>(cs.output_var);
    for (int i = cs.first_part[ov]; i <= cs.last_part[ov]; ++i) {
      // Without a phase record every output counts as positive. A part that is present prints '1'
      // in positive phase and '0' in negative phase; an absent part is '~' either way.
      const bool positive = !pla.has_phase() || cube::set_has_part(pla.phase.data(), i);
      text.push_back((positive ? "~1" : "~0")[cube::set_has_part(c, i) ? 1 : 0]);
    }
  }
  out << text << '\n';
}

}  // namespace

void pla_write_unmerged(EspressoRun& run, std::ostream& out, PlaRecord& pla) {
  const auto& cs = run.ctx.cube;
  out << ".option unmerged\n";
  // Fills in missing labels, so it has to come before the two writers below; this is also why pla
  // is not const.
  pla_default_labels(run, pla);
  write_labels(cs, out, pla);
  write_groups(cs, out, pla);
  // A null F is written as an empty cover with ".p 0". D and R are not written in this form.
  const int count = pla.F ? pla.F->count : 0;
  out << ".p " << count << '\n';
  for (int i = 0; i < count; ++i) write_cube_unmerged(cs, out, pla, pla.F->set_at(i));
  out << ".end\n";
}

void pla_write_equations(EspressoRun& run, std::ostream& out, PlaRecord& pla) {
  const auto& cs = run.ctx.cube;
  if (cs.output_var < 0) run.fatal("Cannot have no-output function for EQNTOTT output mode");
  // The output variable is itself counted as multiple-valued, so exactly one such variable means
  // that all the inputs are binary. The literal loop below relies on that, as it visits binary
  // variables only.
  if (cs.num_mv_vars != 1) run.fatal("Must have binary-valued function for EQNTOTT output mode");
  pla_default_labels(run, pla);
  const auto ov = static_cast<std::size_t>(cs.output_var);
  for (int o = cs.first_part[ov]; o <= cs.last_part[ov]; ++o) {
    const std::string& name = pla.label(o);
    out << name << " = ";
    std::size_t column = name.size() + 3;
    bool first_cube = true;
    for (int k = 0; pla.F && k < pla.F->count; ++k) {
      const cube::Word* p = pla.F->set_at(k);
      if (!cube::set_has_part(p, o)) continue;
      out << (first_cube ? "(" : " | (");
      // Adds the length of the text just written: 1 for "(" and 4 for " | (".
      column += first_cube ? 1 : 4;
      first_cube = false;
      bool first_literal = true;
      for (int v = 0; v < cs.num_binary_vars; ++v) {
        const int part = cs.first_part[static_cast<std::size_t>(v)];
        const bool low = cube::set_has_part(p, part);
        const bool high = cube::set_has_part(p, part + 1);
        // Both parts present means the cube does not depend on this input, so no literal is
        // written. With a=1, b=0 and c free the product becomes "(a&!b)".
        if (low && high) continue;
        const std::string& literal = pla.label(part + 1);
        // The width must count the same '&' and '!' that are printed below, or the column drifts.
        // A second literal "!ab" is 4 wide: two letters, '&' and '!'.
        const std::size_t width = literal.size() + (first_literal ? 0 : 1) + (low ? 1 : 0);
        // Lines break only in front of a literal, and the '&' then opens the new line. At column
        // 68 a width of 4 reaches 72 and stays, while a width of 5 wraps and leaves the column at
        // 9.
        if (column + width > 72) {
          out << "\n    ";
          column = 4;
        }
        if (!first_literal) out << '&';
        if (low) out << '!';
        out << literal;
        column += width;
        first_literal = false;
      }
      out << ')';
      ++column;
    }
    out << ";\n\n";
  }
}

void pla_write_kiss(EspressoRun& run, std::ostream& out, PlaRecord& pla) {
  const auto& cs = run.ctx.cube;
  pla_default_labels(run, pla);
  auto write = [&](const cube::SetFamily* f, std::string_view map) {
    // Either cover may be null, in which case it contributes no rows.
    for (int k = 0; f != nullptr && k < f->count; ++k) {
      const cube::Word* p = f->set_at(k);
      std::string text = cube_to_text(cs, p, map);
      // Keep the binary inputs of the plain cube text; symbolic variables by their label.
      text.resize(static_cast<std::size_t>(cs.num_binary_vars));
      for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
        const auto vi = static_cast<std::size_t>(v);
        text.push_back(' ');
        // The output is printed part by part and skips the single-part check below, since a cube
        // may belong to several outputs.
        if (v == cs.output_var) {
          for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i)
            text.push_back(map[cube::set_has_part(p, i) ? 1 : 0]);
          continue;
        }
        int found = -1;
        for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i) {
          if (!cube::set_has_part(p, i)) continue;
          // A row can name one symbolic value per variable, so even a variable with all its parts
          // present is fatal here. No part at all prints "~".
          if (found >= 0) run.fatal("more than 1 part in a symbolic variable\n");
          found = i;
        }
        text += found < 0 ? std::string("~") : pla.label(found);
      }
      out << text << '\n';
    }
  };
  // Both covers share one format; only the character for a present output part differs, '1' for F
  // rows and '2' for D rows.
  write(pla.F.get(), "~1");
  write(pla.D.get(), "~2");
}

void pla_write_symbolic_constraints(EspressoRun& run, std::ostream& out, PlaRecord& pla, bool symbolic_form) {
  auto& ctx = run.ctx;
  const auto& cs = ctx.cube;
  // One multiple-valued variable can be the output alone, so at least two are required before
  // there is a symbolic input to report. Otherwise nothing is written.
  if (cs.num_mv_vars < 2 || !pla.F) return;
  pla_default_labels(run, pla);
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
    if (v == cs.output_var) continue;
    const auto vi = static_cast<std::size_t>(v);
    const int size = cs.last_part[vi] - cs.first_part[vi] + 1;
    std::vector<int> columns;
    for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i) columns.push_back(i);
    // Projects a copy of F onto this variable's parts, so part i of a row stands for part
    // first_part + i of the cube. The duplicate keeps pla.F itself unchanged.
    cube::Family rows = cube::sf_permute_columns(ctx, cube::sf_duplicate(ctx, *pla.F), columns);
    // Rows naming one value or all values constrain nothing; equal rows are counted.
    int unconstrained = 0;
    // These pointers refer to cubes inside rows, which must stay alive and unmodified until the
    // printing below is done.
    std::vector<const cube::Word*> kept;
    std::vector<int> weight;
    for (int k = 0; k < rows->count; ++k) {
      const cube::Word* row = rows->set_at(k);
      const int bits = cube::set_count_bits(row);
      // With four values, {}, {2} and {0,1,2,3} are only counted, while {1,3} is kept as a
      // constraint.
      if (bits <= 1 || bits == size) {
        ++unconstrained;
        continue;
      }
      std::size_t j = 0;
      while (j < kept.size() && !cube::set_equals(kept[j], row)) ++j;
      if (j == kept.size()) {
        kept.push_back(row);
        weight.push_back(0);
      }
      // weight runs parallel to kept. The rows {0,1}, {2}, {0,1} end as one kept row of weight 2,
      // with unconstrained at 1.
      ++weight[j];
    }
    if (symbolic_form) {
      out << "# Symbolic constraints for variable " << v << " (Symbolic form)\n";
      for (std::size_t j = 0; j < kept.size(); ++j) {
        out << "#   w=" << weight[j] << ": (";
        // Row parts are numbered from 0 within the variable, so first_part is added back to find
        // the label. The numeric form prints the local number directly.
        for (int i = 0; i < size; ++i)
          if (cube::set_has_part(kept[j], i)) out << ' ' << pla.label(cs.first_part[vi] + i);
        out << " )\n";
      }
    } else {
      out << "# Symbolic constraints for variable " << v << " (Numeric form)\n";
      out << "# unconstrained weight = " << unconstrained << '\n';
      out << "num_codes=" << cs.part_size[vi] << '\n';
      for (std::size_t j = 0; j < kept.size(); ++j) {
        out << "weight=" << weight[j] << ": ";
        for (int i = 0; i < size; ++i)
          if (cube::set_has_part(kept[j], i)) out << ' ' << i;
        out << '\n';
      }
    }
  }
}

}  // namespace drom::espresso
