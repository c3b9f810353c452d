#pragma once
// Conversions between expression trees and product terms: a tree to its sum of products over
// an ordered list of variables, a product term (or a list of them) back to an AND (OR) tree,
// a whole function system to a cube list (PLA) and back, and the combination of the ON, OFF and
// don't-care cubes that PLA input gives per output.
//
// Conversions never end the command: a tree they cannot expand prints its reason and gives
// no cover, and the caller decides what to do.
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/fct/pterm.hpp"

namespace drom::fitkit {

// The variable Ids of an order: position p (1-based) of a term is the variable order[p - 1].
using VarOrder = std::vector<int>;
// The Ids of up to three variable lists, one after the other.
VarOrder VarOrderOf(const VarList* l1, const VarList* l2 = nullptr, const VarList* l3 = nullptr);

// The sum of products of the tree over the order (w = PTermWords of its length). A NOT
// complements its son's terms, an AND multiplies its sons' terms (reducing a product that grows
// past twice its factors with CoverMinimize, flags 254), an OR concatenates them; the constant
// 0 and FALSE give no term, 1 and TRUE the universal term (TRUE and FALSE with a note that the
// result is right); a leaf gives the universal term with its variable's position (the last
// position of its Id) at '1'. A complex constant, a variable not in the order, a structured
// leaf or another selector prints why and gives no cover (for the whole tree).
std::optional<DomList> FctTreeToLPTerm(KitRun& run, const FctTree* tree, const VarOrder& order);
std::optional<DomList> FctTreeToLPTerm(KitRun& run, const FctTree* tree, const VarList* vars);
// The same over the concatenation of three variable lists.
std::optional<DomList> FctTreeToLPTermOf(KitRun& run, const FctTree* tree, const VarList* l1,
                                         const VarList* l2, const VarList* l3);

// The AND tree of one term over the order: the constant 1 when every position is '-',
// otherwise a leaf per '1', a NOT over a leaf per '0', in position order, and a lone son in
// place of its AND. A void position prints "Function FctTreeFromPTerm : Error in PTerm Value\n"
// and adds no son.
TreePtr FctTreeFromPTerm(KitRun& run, const PTerm& pt, const VarOrder& order);
TreePtr FctTreeFromPTerm(KitRun& run, const PTerm& pt, const VarList* vars);
// No or no terms: the constant 0; one term: its AND tree; more: an OR of their AND trees.
TreePtr FctTreeFromPTermList(KitRun& run, const DomList* list, const VarOrder& order);
TreePtr FctTreeFromPTermList(KitRun& run, const DomList* list, const VarList* vars);

// The cube list of the ON (set 0), OFF (1) or don't-care (2) trees of all equations. Input part
// over outputs, inputs and locals; output part over outputs then locals. Terms with equal
// input parts share one cube; the equation's output position is '-' for set 2 and '1'
// otherwise. An equation of a variable that is neither an output nor a local prints
// "In PLAFromFctNoSubstitute (SingleFct Id is neither OUT nor LOCAL).\n" and gives no list; so
// does a tree that cannot be expanded.
std::optional<CubeList> PLAFromFctNoSubstitute(KitRun& run, const Fct& fct, int set);

// Appends to Eqs one equation per output and per local (in that order): its ON tree is the OR
// of the AND trees (over outputs, inputs, locals) of the cubes holding '1' at its output
// position, its DC tree the same for '-'; a tree without sons is the constant 0.
void FctSetEqsFromPLA(KitRun& run, const CubeList* cubes, Fct& fct);

// Combination statuses.
inline constexpr int kPlaOnDcIntersect = 1;   // warning
inline constexpr int kPlaOffDcIntersect = 2;  // warning
inline constexpr int kPlaOnOffError = 100;    // the input is refused
inline constexpr int kPlaOffDcError = 101;
inline constexpr int kPlaOnDcError = 102;

// Combines per output i (1-based) the cubes of a PLA according to the type character types[i - 1]:
// '0' ON cubes; '1' OFF cubes (the ON set is their complement); '2' ON and DC; '3' ON and OFF
// (the ON set is the complement of the OFF cubes when no ON cube is given); '4' OFF and DC (the
// ON set is the complement of their union); '5' ON, OFF and DC. Input parts have n_in positions,
// output parts n_out. The kept cubes are merged into one list: a cube whose input part is
// already there gets the character at i, others are appended with an all-'0' output part. Sets
// status to 0, or a warning when a type 2 or 4 finds its sets intersecting; gives no list, with
// status 100, 101 or 102, when type 3 or 5 finds two sets intersecting. Another type character
// (or none) keeps no cube for its output.
std::optional<CubeList> PLACombineSets(KitRun& run, const CubeList* cubes, int n_in, int n_out,
                                       std::string_view types, int& status);

// The text of a combination status (nothing for 0 or another value).
void PLASetMessage(std::ostream& stream, int status);

}  // namespace drom::fitkit
