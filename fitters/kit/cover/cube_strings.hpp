#pragma once
// The bridge between the kit's product terms and the minimizer's cube space: a function
// system's variables become b two-valued variables (outputs, inputs, locals: the order of
// PLAFromFctNoSubstitute) followed by one output variable with a part per output and local.
// Cubes travel between the two as text cubes, one character per position.
//
// Text cube characters read into a minimizer cube: input '-' or '2' (both parts), '0' (part
// 0), '1' (part 1), '?' (no part); output '1' or '4' (part present), '-', '0', '2', '3' or '~'
// (part absent). Characters written back: input '0', '1' or '-'; output '0' or '1'.
#include <string>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/fct/pterm.hpp"
#include "fitters/minimizer/cube/cube_context.hpp"

namespace drom::fitkit {

struct TextCube {
  std::string in;   // one character per two-valued variable
  std::string out;  // one character per output and local
};
using TextCubes = std::vector<TextCube>;

// Sizes of the cube space of a function system: b = inputs + locals + outputs, and the parts
// of the output variable (locals + outputs).
int FctCubeInputs(const Fct& fct);
int FctCubeOutputs(const Fct& fct);

// Sets up ctx's cube space for the system: b two-valued variables and one output variable of
// nLocal + nOut parts, every other field derived as the minimizer's own setup derives it.
void FctCubeSetup(cube::CubeContext& ctx, const Fct& fct);

// Each cube of the list as a text cube over b input and k output positions.
TextCubes PTermsToCubeStrings(KitRun& run, const CubeList& cubes, int b, int k);

// A family of the cube space's size, made with a new record (the pool's records stay
// waiting), with capacity 10 and one set per text cube, appended by sf_add_set. A character
// outside the accepted ones prints "## Error in transformation cube to input string\n" (or
// "... output string\n") on the console stream and is skipped: its variable or part gets no
// part.
cube::Family CubeStringsToCover(KitRun& run, cube::CubeContext& ctx, const TextCubes& cubes);

// Every set of the cover as a text cube.
TextCubes CoverToCubeStrings(const cube::CubeContext& ctx, const cube::SetFamily& cover);

// Each text cube as a product-term pair over b input and k output positions.
CubeList CubeStringsToPTerms(KitRun& run, const TextCubes& cubes, int b, int k);

}  // namespace drom::fitkit
