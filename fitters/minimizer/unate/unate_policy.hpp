#pragma once
// The choices in which the logic minimizer's recursive cube routines differ from those of
// the Espresso-style minimizer. Both run the same code; each passes its own settings.
#include <functional>
#include <string>
#include <string_view>

#include "fitters/minimizer/cube/set_family.hpp"

namespace drom::cube {

struct CubeList;

// What the complement does with a list whose active variables are all unate.
enum class UnateComplementLeaf {
  // Split on the unate variable with the most zeros (unate_split_select) and recurse.
  Split,
  // Hand the list to UnatePolicy::unate_complement (the complement as minimal hitting sets).
  Hook,
};

// How compl_merge raises the cubes of one half.
enum class LiftingRule {
  // Always against the other half's complement.
  Plain,
  // Against the ON-set when |L| * |R| > (|L| + |R|) * cubes of the list, else plain.
  ChooseByProduct,
};

// When the tautology test tries to split a list with no unate variable into components.
enum class ComponentSplitRule {
  // When the zeros of the best variable are below 0.4 times the number of cubes.
  BelowTwoFifths,
  // When the zeros of the best variable are below half the number of cubes (integer division).
  BelowHalf,
};

// Which cube seeds a component.
enum class ComponentSeed {
  LargestCube,  // the cube with the most parts after joining the cofactor (first on ties)
  FirstCube,
};

// How cube_sharp_cover combines the partial results c # t.
enum class SharpMerge {
  // A stack of (family, level), merged pairwise like the carries of a binary counter.
  BinaryCounter,
  // Halves of the subtracted cover, recursively.
  RecursiveHalves,
};

// Debug printing of the recursive routines (the Espresso minimizer's debug bits COMPL, TAUT
// and SHARP). Every member may be empty: nothing is printed then. The routines keep their
// own recursion levels and call the printers at entry, at the decisions and at exit.
enum class TraceTopic {
  Complement,  // complement_cover, simplified_complement, simplify_cover, their splits and merges
  Tautology,   // tautology_check and its splits
  Sharp,       // cube_sharp_cover by recursive halves
};

struct UnateTrace {
  // Whether a topic is traced now (read at every call, so settings may change between runs).
  std::function<bool(TraceTopic)> enabled;
  // The verbose variant of the traces (more detail: cubes of splits, merge results).
  std::function<bool()> verbose;
  // A cube list with a title and level ("%s[%d]: ord(T)=%d" and, verbose, the cubes).
  std::function<void(const CubeList&, std::string_view name, int level)> print_list;
  // A cover with a title and level, the short form.
  std::function<void(const SetFamily&, std::string_view name, int level)> print_list_short;
  // A cover, one cube per line.
  std::function<void(const SetFamily&)> print_cover;
  // Finished text, printed as is and flushed.
  std::function<void(std::string_view text)> print_text;
  // A cube as text for the split and merge traces; empty: set_to_text.
  std::function<std::string(const Word*)> cube_text;

  bool on(TraceTopic t) const { return enabled && enabled(t); }
  bool is_verbose() const { return verbose && verbose(); }
};

struct UnatePolicy {
  UnateComplementLeaf unate_leaf = UnateComplementLeaf::Split;
  // Used with UnateComplementLeaf::Hook: the complement of a unate list (the list is consumed).
  // When it is empty, unate lists are split as with UnateComplementLeaf::Split.
  std::function<Family(CubeContext&, CubeList)> unate_complement;
  LiftingRule lifting = LiftingRule::Plain;
  ComponentSplitRule component_rule = ComponentSplitRule::BelowTwoFifths;
  ComponentSeed component_seed = ComponentSeed::LargestCube;
  SharpMerge sharp_merge = SharpMerge::BinaryCounter;
  // The smallest cube containing a complement splits lists into components first.
  bool sccc_component_split = false;
  // Debug printing (none by default).
  UnateTrace trace;
};

// The compiler's logic minimizer.
inline UnatePolicy logic_minimizer_unate_policy() { return UnatePolicy{}; }

// The Espresso-style minimizer; unate_complement is its unate complement.
inline UnatePolicy espresso_unate_policy(std::function<Family(CubeContext&, CubeList)> unate_complement) {
  UnatePolicy p;
  p.unate_leaf = UnateComplementLeaf::Hook;
  p.unate_complement = std::move(unate_complement);
  p.lifting = LiftingRule::ChooseByProduct;
  p.component_rule = ComponentSplitRule::BelowHalf;
  p.component_seed = ComponentSeed::FirstCube;
  p.sharp_merge = SharpMerge::RecursiveHalves;
  p.sccc_component_split = true;
  return p;
}

}  // namespace drom::cube
