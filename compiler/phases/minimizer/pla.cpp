/*
 * Converts between product-term lines and cubes, with the cube space laid out by pla_setup. The
 * reader gathers a line's inputs into one cube, copies it for the ON, OFF and don't-care sets, and
 * appends the copies that gained an output part to F, R or D. The writer turns a cube back into
 * the same column order. Both locate a variable's bits through first_part, so the space must be
 * set up before either runs.
 */
#include "compiler/phases/minimizer/pla.hpp"

#include <algorithm>
#include <cstdlib>

namespace drom::minimizer {

bool Cube::empty() const {
  return std::all_of(words_.begin(), words_.end(), [](std::uint32_t w) { return w == 0; });
}

std::size_t CubeSpace::size() const { return first_part(num_vars); }

// With three binary variables and an output of three parts, first_part(2) is 4, first_part(3) is 6
// and size(), which asks for the variable past the last, is 9.
std::size_t CubeSpace::first_part(int variable) const {
  // The binary variables come first, two parts each.
  const int binary = std::clamp(variable, 0, num_binary_vars);
  std::size_t parts = 2 * static_cast<std::size_t>(binary);
  for (int v = binary; v < variable && v < static_cast<int>(part_size.size()); ++v)
    parts += static_cast<std::size_t>(std::abs(part_size[static_cast<std::size_t>(v)]));
  return parts;
}

void pla_setup(Pla& pla, int nvars) {
  pla.space.num_binary_vars = nvars;
  pla.space.num_vars = nvars + 1;
  pla.space.part_size.assign(static_cast<std::size_t>(nvars), 2);
  pla.space.part_size.push_back(nvars);
  pla.built = true;
}

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '|'; }

// Reads one character of a line; the end of the view reads as the terminating NUL.
char char_at(std::string_view line, std::size_t i) { return i < line.size() ? line[i] : '\0'; }

}  // namespace

void pla_read_cube_line(Pla& pla, LineReader& reader, std::string_view line, MinimizerMessages& messages) {
  const CubeSpace& space = pla.space;
  const std::size_t parts = space.size();
  Cube input(parts);
  std::size_t i = 0;

  // A line end inside a part: only the first one of a PLA is fatal (the reader of the
  // PLA file form allows terms spanning lines once that has been reported).
  const auto line_end = [&](int code) {
    if (!reader.line_end_seen) messages.fatal(code);
    reader.line_end_seen = true;
    ++reader.line;
    ++i;
  };

  // Only a value character advances v; separators move i alone. A line that ends early reads as
  // NUL, which no branch accepts, so it is fatal instead of leaving variables unset. The inputs
  // "1-0" set part 1, parts 2 and 3, and part 4.
  for (int v = 0; v < space.num_binary_vars;) {
    const char c = char_at(line, i);
    const std::size_t part = space.first_part(v);
    if (c == '-' || c == '2') {
      input.set(part);
      input.set(part + 1);
    } else if (c == '0') {
      input.set(part);
    } else if (c == '1') {
      input.set(part + 1);
    } else if (is_separator(c)) {
      ++i;
      continue;
    } else if (c == '\n') {
      line_end(kInternalLineEndInInput);
      continue;
    } else {
      messages.fatal(kInternalBadCharacter);
    }
    ++i;
    ++v;
  }

  // The last variable is the output and is read separately. In the layout of pla_setup it directly
  // follows the binary ones, so this loop does not run.
  const int last = space.num_vars - 1;
  for (int v = space.num_binary_vars; v < last; ++v) {
    const int size = space.part_size[static_cast<std::size_t>(v)];
    if (size < 0) messages.fatal(kInternalNegativePartSize);
    const std::size_t first = space.first_part(v);
    for (int k = 0; k < size;) {
      const char c = char_at(line, i);
      if (c == '0' || c == '1') {
        if (c == '1') input.set(first + static_cast<std::size_t>(k));
        ++k;
        ++i;
      } else if (is_separator(c)) {
        ++i;
      } else if (c == '\n') {
        line_end(kInternalLineEndInMultiValued);
      } else {
        messages.fatal(kInternalBadCharacter);
      }
    }
  }

  // The output variable: each part goes to the ON, OFF or don't-care cube.
  Cube on = input;
  Cube off = input;
  Cube dc = input;
  bool any_on = false, any_off = false, any_dc = false;
  // The type decides which characters count. Under FD the outputs "1-0" give F a cube with output
  // part 0 and D one with part 1, while the 0 is consumed without effect.
  const bool wants_f = pla.type != PlaType::DR;
  const bool wants_d = pla.type == PlaType::FD || pla.type == PlaType::DR;
  const bool wants_r = pla.type == PlaType::FR || pla.type == PlaType::DR;
  if (last >= space.num_binary_vars && last >= 0) {
    const int size = std::abs(space.part_size[static_cast<std::size_t>(last)]);
    const std::size_t first = space.first_part(last);
    for (int k = 0; k < size;) {
      const char c = char_at(line, i);
      const std::size_t part = first + static_cast<std::size_t>(k);
      if (is_separator(c)) {
        ++i;
        continue;
      }
      if (c == '\n') {
        line_end(kInternalLineEndInOutput);
        continue;
      }
      if (c == '1' || c == '4') {
        // The comma keeps the flag under the same condition as the set.
        if (wants_f) on.set(part), any_on = true;
      } else if (c == '0' || c == '3') {
        if (wants_r) off.set(part), any_off = true;
      } else if (c == '-' || c == '2') {
        if (wants_d) dc.set(part), any_dc = true;
      } else if (c != '~') {
        // A '~' takes up its output position but puts the part in no set.
        messages.fatal(kInternalBadCharacter);
      }
      ++i;
      ++k;
    }
  }
  // A cube without an output part is dropped, so under FD a line whose outputs are all 0 adds
  // nothing. Reading stops at the last output, before the '\n' that row_to_line appends.
  if (any_on) pla.F.push_back(on);
  if (any_dc) pla.D.push_back(dc);
  if (any_off) pla.R.push_back(off);
}

std::string cube_to_text(const CubeSpace& space, const Cube& cube, std::string_view characters) {
  // Indexed by the two part bits, literal 0 counting 1 and literal 1 counting 2: both set give
  // '-', neither gives '?'.
  static constexpr char kBinary[] = "?01-";
  std::string text;
  for (int v = 0; v < space.num_binary_vars; ++v) {
    const std::size_t part = space.first_part(v);
    text += kBinary[(cube.test(part) ? 1 : 0) + (cube.test(part + 1) ? 2 : 0)];
  }
  const auto part_text = [&](int v) {
    const std::size_t first = space.first_part(v);
    const int size = std::abs(space.part_size[static_cast<std::size_t>(v)]);
    text += ' ';
    for (int k = 0; k < size; ++k) text += characters[cube.test(first + static_cast<std::size_t>(k)) ? 1 : 0];
  };
  // For n frame variables the text is n characters, one blank and n outputs; text_to_row relies on
  // that and reads output k at n + 1 + k.
  const int last = space.num_vars - 1;
  for (int v = space.num_binary_vars; v < last; ++v) part_text(v);
  if (last >= space.num_binary_vars && last >= 0) part_text(last);
  return text;
}

}  // namespace drom::minimizer
