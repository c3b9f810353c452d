#pragma once
// The foldback stages of equation splitting. A foldback expander is a node whose single
// product term the device feeds back inverted; these stages turn the surplus of an
// equation into such nodes instead of nodes of five terms:
// - FoldbackConvert makes a whole sum of k cubes one product of their complements (De
//   Morgan), each cube of several literals becoming an expander;
// - OverflowToExpanders keeps the terms that fit but one, and the last term becomes an
//   expander standing for the sum of the rest (BuildExpanderProduct).
// Each stage works on the list from a position and returns the position where the device
// ran out of macrocells, or the list's length when it finished.
#include <cstddef>
#include <string>
#include <vector>

namespace drom::small {

class Design;
class Equation;
class Log;
struct FitterSettings;

// Whether the foldback stages may treat the equation: the foldback_logic name list is
// absent or names it, or the expander list is absent or names it.
bool PassesExpanderFilter(const Equation& e, const FitterSettings& settings);
// Whether either name list exists.
bool HasExpanderLists(const FitterSettings& settings);

// The set UseOffSet(1) chooses, a sum of k cubes, as the product of their complements: a
// single literal inverted, any other cube a new expander node read inverted. `cubes` gets
// the set's cubes (as wide as the design's columns afterwards). False, with no node made,
// for an X part, an empty set, a sum holding a literal and its complement, or when the
// owner's block has fewer than k - s + 1 free macrocells (s: the single literals).
bool ComplementProduct(Design& design, Equation& e, std::vector<std::string>& cubes, std::string& product,
                       Log& log);
// The overflow cubes as one expander node whose inverted product is their sum: each cube a
// factor (a single literal of a pin signal inverted, any other cube an expander node of its
// own), the factors' product a last expander node. That node's column, or -1.
int BuildExpanderProduct(Design& design, const Equation& e, std::vector<std::string> overflow, Log& log);

std::size_t FoldbackConvert(Design& design, const std::vector<Equation*>& list, const FitterSettings& settings,
                            Log& log);
std::size_t OverflowToExpanders(Design& design, const std::vector<Equation*>& list, std::size_t from,
                                const FitterSettings& settings, Log& log);

}  // namespace drom::small
