/*
 * Converts cubes between the kit's product terms, plain text and the minimizer's part sets. On the
 * way in, the cube space is set up from the function system, the terms are written as text, and
 * the text is read into a family; on the way back, a family becomes text and then terms. The setup
 * must run before either family conversion, because both take their layout from the context. The
 * position counts used for the text must match that setup, since text that is too long or too
 * short is accepted without a message.
 */
#include "fitters/kit/cover/cube_strings.hpp"

#include <cstddef>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/minimizer/cube/cube_space.hpp"
#include "fitters/minimizer/cube/part_set.hpp"
#include "fitters/minimizer/cube/set_family.hpp"

namespace drom::fitkit {

namespace {

// Family capacity of a new cover of text cubes; sf_add_set grows it.
constexpr int kCoverCapacity = 10;

// Parts of two-valued variable v: 2v (value 0) and 2v + 1 (value 1).
int ZeroPart(int v) { return 2 * v; }
// This numbering relies on the two-valued variables coming first in the cube space: variable 3
// owns parts 6 and 7.
int OnePart(int v) { return 2 * v + 1; }

// Sets the parts of two-valued variable v for one input character; false when the character
// is none of the accepted ones.
bool PutInput(cube::Word* set, int v, char c) {
  // Parts are only added, so the set must be empty beforehand. A '?' is accepted without adding
  // one, which leaves the variable with no value and the cube empty.
  switch (c) {
    case '-':
    case '2':
      cube::set_insert_part(set, ZeroPart(v));
      cube::set_insert_part(set, OnePart(v));
      return true;
    case '0':
      cube::set_insert_part(set, ZeroPart(v));
      return true;
    case '1':
      cube::set_insert_part(set, OnePart(v));
      return true;
    case '?':
      return true;
    default:
      return false;
  }
}

// Sets output part j (first part `first`) for one output character; false when the character
// is none of the accepted ones.
bool PutOutput(cube::Word* set, int first, int j, char c) {
  // Absent outputs need no action because the caller has already emptied the set. A '-' is
  // therefore read just like a '0'.
  switch (c) {
    case '1':
    case '4':
      cube::set_insert_part(set, first + j);
      return true;
    case '-':
    case '0':
    case '2':
    case '3':
    case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

int FctCubeInputs(const Fct& fct) { return fct.In.count() + fct.Local.count() + fct.Out.count(); }

int FctCubeOutputs(const Fct& fct) { return fct.Local.count() + fct.Out.count(); }

// With 3 inputs, 1 local and 2 outputs, b is 6 and the output variable has 3 parts: the sizes are
// six 2s and a 3, 15 parts in all, with the output parts starting at 12.
void FctCubeSetup(cube::CubeContext& ctx, const Fct& fct) {
  const int b = FctCubeInputs(fct);
  std::vector<int> part_size(static_cast<std::size_t>(b) + 1, 2);
  part_size.back() = FctCubeOutputs(fct);
  cube::cube_structure_init(ctx, b + 1, b, part_size);
}

TextCubes PTermsToCubeStrings(KitRun& run, const CubeList& cubes, int b, int k) {
  TextCubes texts;
  texts.reserve(static_cast<std::size_t>(cubes.count()));
  for (const Cube& cube : cubes)
    texts.push_back({PTermToString(run, cube.in, b, false), PTermToString(run, cube.out, k, false)});
  return texts;
}

cube::Family CubeStringsToCover(KitRun& run, cube::CubeContext& ctx, const TextCubes& cubes) {
  const cube::CubeStructure& cs = ctx.cube;
  const int b = cs.num_binary_vars;
  // Without an output variable this is the end of the set, so the output loop below runs zero
  // times.
  const int first_output =
      cs.output_var >= 0 ? cs.first_part[static_cast<std::size_t>(cs.output_var)] : cs.size;
  cube::Family cover = cube::sf_create_unpooled(ctx, kCoverCapacity, cs.size);
  cube::PartSetBuffer set = cube::set_new(cs.size);
  for (const TextCube& text : cubes) {
    // One buffer serves all the cubes, so parts left from the previous one must go first.
    cube::set_make_empty(set.data(), cs.size);
    // Characters past b are ignored. Variables past the end of a short text get no part at all,
    // which is not the same as '-'.
    for (int v = 0; v < b && static_cast<std::size_t>(v) < text.in.size(); ++v) {
      if (!PutInput(set.data(), v, text.in[static_cast<std::size_t>(v)]))
        MsgPrint(run, "## Error in transformation cube to input string\n");
    }
    const int k = cs.size - first_output;
    for (int j = 0; j < k && static_cast<std::size_t>(j) < text.out.size(); ++j) {
      if (!PutOutput(set.data(), first_output, j, text.out[static_cast<std::size_t>(j)]))
        MsgPrint(run, "## Error in transformation cube to output string\n");
    }
    cube::sf_add_set(ctx, cover, set.data());
  }
  return cover;
}

TextCubes CoverToCubeStrings(const cube::CubeContext& ctx, const cube::SetFamily& cover) {
  const cube::CubeStructure& cs = ctx.cube;
  const int b = cs.num_binary_vars;
  const int first_output =
      cs.output_var >= 0 ? cs.first_part[static_cast<std::size_t>(cs.output_var)] : cs.size;
  TextCubes texts;
  texts.reserve(static_cast<std::size_t>(cover.count));
  for (int i = 0; i < cover.count; ++i) {
    const cube::Word* set = cover.set_at(i);
    TextCube text;
    text.in.reserve(static_cast<std::size_t>(b));
    for (int v = 0; v < b; ++v) {
      const bool zero = cube::set_has_part(set, ZeroPart(v));
      const bool one = cube::set_has_part(set, OnePart(v));
      // Both parts and no part both give '-', so a variable read from '?' does not come back as
      // '?'. Only a single part gives a digit.
      text.in += zero == one ? '-' : zero ? '0' : '1';
    }
    for (int p = first_output; p < cs.size; ++p) text.out += cube::set_has_part(set, p) ? '1' : '0';
    texts.push_back(std::move(text));
  }
  return texts;
}

CubeList CubeStringsToPTerms(KitRun& run, const TextCubes& cubes, int b, int k) {
  CubeList list;
  for (const TextCube& text : cubes) {
    // The pair is sized from b and k, not from the length of the text, so they must be the counts
    // the text was written with.
    Cube cube = PTermPairNew(PTermWords(b), PTermWords(k));
    PTermPairBuild(run, cube, text.in, text.out, b, k);
    list.add(std::move(cube));
  }
  return list;
}

}  // namespace drom::fitkit
