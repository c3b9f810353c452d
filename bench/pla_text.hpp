#pragma once
// A reader of the Berkeley PLA text format, as far as the two-level benchmark files need it,
// and the set-up of their F, D and R in a cube space of the logic minimizer (n binary inputs,
// then one output variable with a part per output).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/unate/unate_policy.hpp"

namespace drom::bench {

// Which sets the cube lines give; the rest is computed.
enum class PlaType { F, FD, FR, FDR };

struct PlaLine {
  std::string inputs;   // one of '0', '1', '-', '~' per input ('2' is read as '-')
  std::string outputs;  // one of '1', '0', '-', '~' per output ('4' -> '1', '3' -> '0', '2' -> '-')
};

struct PlaText {
  int inputs = 0;
  int outputs = 0;
  PlaType type = PlaType::FD;
  std::vector<PlaLine> lines;
};

struct PlaReadResult {
  std::optional<PlaText> pla;
  std::string error;  // "line N: what" when pla is empty
};

// Parses the text of a PLA file. Recognised: .i, .o, .p (ignored), .type f|fd|fr|fdr,
// .e/.end (end of the cubes); every other dot line is skipped. '#' starts a comment. A cube is
// .i input characters then .o output characters; blanks, tabs and '|' separate them, and a cube
// may continue on the next line.
PlaReadResult read_pla_text(std::string_view text);

// F, D and R of a PLA in the cube space of ctx (built by build_cube_space).
struct PlaSets {
  cube::Family F;
  cube::Family D;
  cube::Family R;  // null when the type does not give it (fd, f): the minimization computes it
};

// Builds ctx.cube for the PLA: inputs binary variables, then an output variable of `outputs` parts.
void build_cube_space(cube::CubeContext& ctx, const PlaText& pla);

// The families of the cube lines. Type fr also computes D := complement of F + R; type f leaves
// D empty. A cube with an empty input variable ('~') is void and dropped.
PlaSets build_sets(cube::CubeContext& ctx, const cube::UnatePolicy& unate, const PlaText& pla);

}  // namespace drom::bench
