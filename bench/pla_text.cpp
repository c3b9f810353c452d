/*
 * Turns PLA text into lines of normalized characters and those lines into cube families.
 * read_pla_text checks counts and characters and stops at the first error, so a PlaText it returns
 * has positive counts and lines of exactly the declared width. build_cube_space must then set up
 * the context before build_sets, which takes the set size from it. Inputs take the first parts of
 * a cube, two each, and the outputs follow with one each.
 */
#include "bench/pla_text.hpp"

#include <charconv>

#include "fitters/minimizer/cube/part_set.hpp"
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::bench {

namespace {

// The carriage return counts as a blank, so files with CRLF line ends read the same.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '|'; }

// The words are views into the line and hold only as long as the caller's text does. None of them
// is empty.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be a number: "12x" stops before its end and fails, "-3" parses but is
// negative, and a value too large for int sets the error code.
bool parse_count(std::string_view word, int& value) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size() && value >= 0;
}

// Returns the normalized character, or 0 for one that is not allowed, which the reader reports as
// an error.
char input_char(char c) {
  switch (c) {
    case '0':
    case '1':
    case '-':
    case '~':
      return c;
    case '2':
      return '-';
    default:
      return 0;
  }
}

// Takes 3 and 4 as well, which input_char rejects, so the reader must know which side of the cube
// it is on.
char output_char(char c) {
  switch (c) {
    case '0':
    case '1':
    case '-':
    case '~':
      return c;
    case '4':
      return '1';
    case '3':
      return '0';
    case '2':
      return '-';
    default:
      return 0;
  }
}

std::string at_line(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

PlaReadResult read_pla_text(std::string_view text) {
  PlaText pla;
  bool have_i = false;
  bool have_o = false;
  std::string pending;  // characters of a cube not yet complete
  int line_no = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> words = words_of(line);
    if (words.empty()) continue;
    if (words[0][0] == '.') {
      // A cube may run over several lines, but no dot line may interrupt it, not even .e.
      if (!pending.empty()) return {std::nullopt, at_line(line_no, "keyword inside a cube")};
      const std::string_view key = words[0];
      if (key == ".e" || key == ".end") break;
      if (key == ".i" || key == ".o") {
        int value = 0;
        if (words.size() < 2 || !parse_count(words[1], value) || value == 0)
          return {std::nullopt, at_line(line_no, "bad count after " + std::string(key))};
        // The counts fix the width of the stored lines, so they cannot change once a cube is
        // complete.
        if (!pla.lines.empty())
          return {std::nullopt, at_line(line_no, std::string(key) + " after the first cube")};
        (key == ".i" ? pla.inputs : pla.outputs) = value;
        (key == ".i" ? have_i : have_o) = true;
      } else if (key == ".type") {
        // A .type without a word gives an empty view, which matches no type and is reported as
        // unsupported.
        const std::string_view t = words.size() < 2 ? std::string_view() : words[1];
        if (t == "f")
          pla.type = PlaType::F;
        else if (t == "fd")
          pla.type = PlaType::FD;
        else if (t == "fr")
          pla.type = PlaType::FR;
        else if (t == "fdr")
          pla.type = PlaType::FDR;
        else
          return {std::nullopt, at_line(line_no, "unsupported .type '" + std::string(t) + "'")};
      }
      continue;  // .p, .ilb, .ob, .phase and the rest
    }
    if (!have_i || !have_o) return {std::nullopt, at_line(line_no, "cube before .i and .o")};
    const std::size_t width = static_cast<std::size_t>(pla.inputs) + static_cast<std::size_t>(pla.outputs);
    for (std::string_view w : words) {
      for (char c : w) {
        // Position alone separates inputs from outputs; the blanks play no part. With .i 3 and .o
        // 2, "10 -11" gives inputs "10-" and outputs "11".
        const bool in_inputs = pending.size() < static_cast<std::size_t>(pla.inputs);
        const char k = in_inputs ? input_char(c) : output_char(c);
        if (k == 0)
          return {std::nullopt, at_line(line_no, std::string("bad character '") + c + "' in the " +
                                                     (in_inputs ? "inputs" : "outputs"))};
        pending.push_back(k);
        if (pending.size() == width) {
          pla.lines.push_back({pending.substr(0, static_cast<std::size_t>(pla.inputs)),
                               pending.substr(static_cast<std::size_t>(pla.inputs))});
          pending.clear();
        }
      }
    }
  }
  // Reached at the end of the text or after .e, when characters of a last cube may still be
  // waiting.
  if (!pending.empty()) return {std::nullopt, at_line(line_no, "incomplete cube at the end")};
  if (!have_i || !have_o) return {std::nullopt, "no .i or .o"};
  return {std::move(pla), {}};
}

// For 3 inputs and 2 outputs the sizes are 2, 2, 2, 2: four variables, the first three binary,
// with input parts 0 to 5 and output parts 6 and 7.
void build_cube_space(cube::CubeContext& ctx, const PlaText& pla) {
  std::vector<int> sizes(static_cast<std::size_t>(pla.inputs), 2);
  sizes.push_back(pla.outputs);
  cube::cube_structure_init(ctx, pla.inputs + 1, pla.inputs, sizes);
}

PlaSets build_sets(cube::CubeContext& ctx, const cube::UnatePolicy& unate, const PlaText& pla) {
  const int size = ctx.cube.size;
  const int out0 = 2 * pla.inputs;
  const bool reads_d = pla.type == PlaType::FD || pla.type == PlaType::FDR;
  const bool reads_r = pla.type == PlaType::FR || pla.type == PlaType::FDR;
  PlaSets sets;
  sets.F = cube::sf_create(ctx, 0, size);
  sets.D = cube::sf_create(ctx, 0, size);
  cube::Family R = cube::sf_create(ctx, 0, size);
  cube::PartSetBuffer base = cube::set_new(size);
  cube::PartSetBuffer set = cube::set_new(size);
  for (const PlaLine& line : pla.lines) {
    // The buffer is shared by all lines, so the parts of the previous one must go first.
    cube::set_make_empty(base.data(), size);
    bool void_cube = false;
    for (int v = 0; v < pla.inputs; ++v) {
      const char c = line.inputs[static_cast<std::size_t>(v)];
      // Part 2v allows the value 0 and part 2v+1 the value 1; '-' sets both. Inputs "01" set parts
      // 0 and 3.
      if (c == '0' || c == '-') cube::set_insert_part(base.data(), 2 * v);
      if (c == '1' || c == '-') cube::set_insert_part(base.data(), 2 * v + 1);
      if (c == '~') void_cube = true;
    }
    if (void_cube) continue;
    // One cube per set the line adds to, each with its own output parts.
    const auto add = [&](char wanted, cube::Family& family) {
      // Starting again from the input parts removes the output parts left by the previous call.
      cube::set_assign(set.data(), base.data());
      bool any = false;
      for (int k = 0; k < pla.outputs; ++k) {
        if (line.outputs[static_cast<std::size_t>(k)] != wanted) continue;
        cube::set_insert_part(set.data(), out0 + k);
        any = true;
      }
      // A line without the wanted character adds nothing, as a cube with no output part would be
      // void. Outputs "1-0" of type fdr give one cube each to F, D and R.
      if (any) cube::sf_add_set(ctx, family, set.data());
    };
    add('1', sets.F);
    if (reads_d) add('-', sets.D);
    if (reads_r) add('0', R);
  }
  if (reads_r) {
    if (pla.type == PlaType::FR) {
      cube::sf_release(ctx, std::move(sets.D));
      // The complement reads R, so it comes before R is moved into the sets.
      sets.D = cube::complement_cover(ctx, unate, cube::cube_list_from_two_covers(ctx, *sets.F, *R));
    }
    sets.R = std::move(R);
  } else {
    // sets.R stays null here, which tells run_level to compute the OFF-set itself.
    cube::sf_release(ctx, std::move(R));
  }
  return sets;
}

}  // namespace drom::bench
