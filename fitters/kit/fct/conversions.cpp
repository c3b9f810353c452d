/*
 * Converts between expression trees, lists of product terms and multiple-output cubes. A VarOrder
 * ties them together: character i of a term speaks of the variable whose Id is order[i], so a
 * cover must be read back with the order it was made with. PLAFromFctNoSubstitute and
 * FctSetEqsFromPLA therefore build the same order (outputs, inputs, locals) and number the output
 * part alike (outputs, then locals). Cubes with equal input parts are merged into one through an
 * index that is filled together with the result.
 */
#include "fitters/kit/fct/conversions.hpp"

#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/cover/cover.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/fct/tree_expand.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::fitkit {
namespace {

// The input parts of the cubes holding c at output position i (0-based).
DomList InputsWith(const CubeList* cubes, int i, char c) {
  DomList terms;
  if (cubes == nullptr) return terms;
  for (const Cube& cube : *cubes)
    if (PTermGetChar(cube.out, i) == c) terms.add(cube.in);
  return terms;
}

// The width w is in words, not in variables.
bool Intersect(const DomList& a, const DomList& b, int w) { return !PTermListDisjoint(&a, &b, w); }

// The cubes of a result by their input part (the words of A and B): a result never holds two
// cubes with the same input part, so a look-up finds the cube a search in order would.
using CubeIndex = std::unordered_map<std::string, int>;

// Both word arrays add the same fixed number of bytes, so two different terms cannot run together
// into one key. Each array must hold at least w_in words.
std::string InputKey(const PTerm& term, int w_in) {
  std::string key;
  for (const std::vector<Word>* words : {&term.A, &term.B})
    key.append(reinterpret_cast<const char*>(words->data()), sizeof(Word) * static_cast<std::size_t>(w_in));
  return key;
}

// Puts c at output position i (1-based) of each term's cube: the cube with an equal input part,
// or a new cube with an all-'0' output part.
void Merge(CubeList& result, CubeIndex& index, const DomList& terms, int i, char c, int w_in, int w_out) {
  for (const PTerm& term : terms) {
    // The index stores 1-based positions, which stay valid while the result grows. count() + 1 is
    // the place the new cube takes in the next step, so nothing else may add to the result without
    // the index.
    const auto [at, added] = index.try_emplace(InputKey(term, w_in), result.count() + 1);
    if (added) result.add(Cube{PTermCopyWords(term, w_in), PTermNewZero(w_out)});
    // A later mark replaces an earlier one at the same position, so the order of Merge calls
    // decides which mark wins.
    PTermSetPos(result.at(at->second).out, i, c);
  }
}

}  // namespace

// Null lists are skipped. A variable that stands in two lists gets two positions.
VarOrder VarOrderOf(const VarList* l1, const VarList* l2, const VarList* l3) {
  VarOrder order;
  for (const VarList* list : {l1, l2, l3}) {
    if (list == nullptr) continue;
    for (const auto& var : *list) order.push_back(var->id);
  }
  return order;
}

std::optional<DomList> FctTreeToLPTerm(KitRun& run, const FctTree* tree, const VarOrder& order) {
  Expansion expansion = FctTreeExpand(run, tree, order, ExpandStyle::Plain, 0);
  if (expansion.outcome != ExpandOutcome::Cover) return std::nullopt;
  return std::move(expansion.cover);
}

std::optional<DomList> FctTreeToLPTerm(KitRun& run, const FctTree* tree, const VarList* vars) {
  return FctTreeToLPTerm(run, tree, VarOrderOf(vars));
}

std::optional<DomList> FctTreeToLPTermOf(KitRun& run, const FctTree* tree, const VarList* l1,
                                         const VarList* l2, const VarList* l3) {
  return FctTreeToLPTerm(run, tree, VarOrderOf(l1, l2, l3));
}

// Over the order {5, 7, 9}, "1-0" becomes the AND of variable 5 and NOT variable 9, while "-1-"
// becomes the bare leaf 7.
TreePtr FctTreeFromPTerm(KitRun& run, const PTerm& pt, const VarOrder& order) {
  const int n = static_cast<int>(order.size());
  bool all_dont_care = true;
  for (int i = 0; i < n; ++i) all_dont_care = all_dont_care && PTermGetChar(pt, i) == '-';
  // A term without literals covers everything; this also holds for an empty order. Without this
  // exit it would end as an AND with no sons.
  if (all_dont_care) return FctTreeNewConst(1);

  TreePtr node = FctTreeNew();
  node->selector = kAnd;
  node->sons.items().reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int id = order[static_cast<std::size_t>(i)];
    switch (PTermGetChar(pt, i)) {
      case '1':
        node->sons.add(FctTreeNewVar(id));
        break;
      case '0':
        node->sons.add(FctTreeNewNot(FctTreeNewVar(id)));
        break;
      case '-':
        break;
      default:
        MsgPrint(run, "Function FctTreeFromPTerm : Error in PTerm Value\n");
        break;
    }
  }
  if (node->sons.count() == 1) return std::move(node->sons.at(1));
  return node;
}

TreePtr FctTreeFromPTerm(KitRun& run, const PTerm& pt, const VarList* vars) {
  return FctTreeFromPTerm(run, pt, VarOrderOf(vars));
}

// The empty cover is the constant 0, and a single term comes back without an OR around it.
TreePtr FctTreeFromPTermList(KitRun& run, const DomList* list, const VarOrder& order) {
  if (list == nullptr || list->empty()) return FctTreeNewConst(0);
  if (list->count() == 1) return FctTreeFromPTerm(run, list->at(1), order);
  TreePtr node = FctTreeNew();
  node->selector = kOr;
  for (const PTerm& pt : *list) node->sons.add(FctTreeFromPTerm(run, pt, order));
  return node;
}

TreePtr FctTreeFromPTermList(KitRun& run, const DomList* list, const VarList* vars) {
  return FctTreeFromPTermList(run, list, VarOrderOf(vars));
}

// Set 0 takes the ON trees, 1 the OFF trees and 2 the DC trees. OFF terms are marked '1' as well,
// so the result alone does not tell which of the two sets it holds. Locals are not replaced by
// their equations: they appear both as inputs and as outputs.
std::optional<CubeList> PLAFromFctNoSubstitute(KitRun& run, const Fct& fct, int set) {
  const VarOrder order = VarOrderOf(&fct.Out, &fct.In, &fct.Local);
  const int w_in = PTermWords(static_cast<int>(order.size()));
  const int w_out = PTermWords(fct.Out.count() + fct.Local.count());
  const char mark = set == 2 ? '-' : '1';
  CubeList cubes;
  CubeIndex index;
  for (const auto& sf : fct.Eqs) {
    int position = VarPosOfId(&fct.Out, sf->Id);
    // Position 0 means not found, as positions count from 1. Locals follow the outputs: with 3
    // outputs, the second local is at position 5.
    if (position == 0) {
      const int local = VarPosOfId(&fct.Local, sf->Id);
      if (local == 0) {
        MsgPrint(run, "In PLAFromFctNoSubstitute (SingleFct Id is neither OUT nor LOCAL).\n");
        return std::nullopt;
      }
      position = fct.Out.count() + local;
    }
    const FctTree* tree = set == 0 ? sf->On.get() : set == 1 ? sf->Off.get() : sf->Dc.get();
    if (tree == nullptr) continue;  // an equation without that set adds no term
    std::optional<DomList> terms = FctTreeToLPTerm(run, tree, order);
    // One tree that cannot be expanded discards the cubes of all equations, not just its own.
    if (!terms) return std::nullopt;
    // Equations that share a term share its cube: "1-" in the first two of two outputs gives one
    // cube with the output part "11".
    Merge(cubes, index, *terms, position, mark, w_in, w_out);
  }
  return cubes;
}

void FctSetEqsFromPLA(KitRun& run, const CubeList* cubes, Fct& fct) {
  const VarOrder order = VarOrderOf(&fct.Out, &fct.In, &fct.Local);
  // New equations are appended after those the system already has, so output position i (0-based)
  // belongs to equation first + i.
  const int first = fct.Eqs.count() + 1;
  for (const VarList* list : {&fct.Out, &fct.Local}) {
    for (const auto& var : *list) {
      auto sf = SingleFctNew();
      sf->Id = var->id;
      sf->On = FctTreeNew();
      sf->On->selector = kOr;
      sf->Dc = FctTreeNew();
      sf->Dc->selector = kOr;
      fct.Eqs.add(std::move(sf));
    }
  }
  const int outputs = fct.Eqs.count() - first + 1;
  if (cubes != nullptr) {
    // The sums' sons are counted first, so that each sum grows once.
    std::vector<std::size_t> on_count(static_cast<std::size_t>(outputs)), dc_count(on_count);
    for (const Cube& cube : *cubes) {
      for (int i = 0; i < outputs; ++i) {
        const char c = PTermGetChar(cube.out, i);
        if (c == '1') ++on_count[static_cast<std::size_t>(i)];
        if (c == '-') ++dc_count[static_cast<std::size_t>(i)];
      }
    }
    for (int i = 0; i < outputs; ++i) {
      SingleFct& sf = *fct.Eqs.at(first + i);
      sf.On->sons.items().reserve(on_count[static_cast<std::size_t>(i)]);
      sf.Dc->sons.items().reserve(dc_count[static_cast<std::size_t>(i)]);
    }
    // A product is built once: the last output that takes it gets the tree itself, the
    // others a copy.
    std::vector<int> takers;
    for (const Cube& cube : *cubes) {
      takers.clear();
      for (int i = 0; i < outputs; ++i) {
        const char c = PTermGetChar(cube.out, i);
        if (c == '1' || c == '-') takers.push_back(i);
      }
      if (takers.empty()) continue;
      TreePtr product = FctTreeFromPTerm(run, cube.in, order);
      for (const int i : takers) {
        SingleFct& sf = *fct.Eqs.at(first + i);
        // The takers are in ascending order, so the tree is moved away only after the last copy
        // has been made from it.
        TreePtr son = i == takers.back() ? std::move(product) : FctTreeCopy(run, product.get());
        (PTermGetChar(cube.out, i) == '1' ? sf.On : sf.Dc)->sons.add(std::move(son));
      }
    }
  }
  // A sum that received no product becomes the constant 0. A sum with one product stays an OR with
  // one son, unlike in FctTreeFromPTermList.
  for (int pos = first; pos <= fct.Eqs.count(); ++pos) {
    SingleFct& sf = *fct.Eqs.at(pos);
    for (TreePtr* tree : {&sf.On, &sf.Dc})
      if ((*tree)->sons.empty()) *tree = FctTreeNewConst(0);
  }
}

// Each output is handled by its own type character, which says which of its sets are used and how
// the ON set is found. A warning leaves its status and the result is still returned; an error
// returns none. The status is shared by all outputs, so a later warning replaces an earlier one.
std::optional<CubeList> PLACombineSets(KitRun& run, const CubeList* cubes, int n_in, int n_out,
                                       std::string_view types, int& status) {
  const int w_in = PTermWords(n_in);
  const int w_out = PTermWords(n_out);
  const DomList none;
  status = 0;
  CubeList result;
  CubeIndex index;
  for (int i = 1; i <= n_out; ++i) {
    // An output beyond the end of types gets a blank, which matches no case, so it adds no cubes.
    const char type =
        static_cast<std::size_t>(i) <= types.size() ? types[static_cast<std::size_t>(i - 1)] : ' ';
    DomList on = InputsWith(cubes, i - 1, '1');
    DomList off = InputsWith(cubes, i - 1, '0');
    DomList dc = InputsWith(cubes, i - 1, '-');
    DomList keep_on, keep_off, keep_dc;
    switch (type) {
      case '0':
        keep_on = std::move(on);
        break;
      case '1':
        keep_on = CoverComplementOfUnion(run, off, none, n_in);
        break;
      case '2':
        if (Intersect(on, dc, w_in)) status = kPlaOnDcIntersect;
        keep_on = std::move(on);
        keep_dc = std::move(dc);
        break;
      case '3':
        // The OFF set serves as a check when there is an ON set, and as the source of the ON set
        // when there is none. With both empty the output adds no cubes.
        if (Intersect(on, off, w_in)) {
          status = kPlaOnOffError;
          return std::nullopt;
        }
        if (!on.empty())
          keep_on = std::move(on);
        else if (!off.empty())
          keep_on = CoverComplementOfUnion(run, off, none, n_in);
        break;
      case '4':
        if (Intersect(off, dc, w_in)) status = kPlaOffDcIntersect;
        // With OFF "00" and DC "11" over two inputs, the ON set covers 01 and 10. The complement
        // must be taken before dc is moved away.
        keep_on = CoverComplementOfUnion(run, off, dc, n_in);
        keep_dc = std::move(dc);
        break;
      case '5':
        if (Intersect(off, dc, w_in))
          status = kPlaOffDcError;
        else if (Intersect(on, off, w_in))
          status = kPlaOnOffError;
        else if (Intersect(on, dc, w_in))
          status = kPlaOnDcError;
        // The status may still hold a warning from an earlier output, so a test for non-zero would
        // reject a good one. This relies on the warnings having lower values than the errors.
        if (status >= kPlaOnOffError) return std::nullopt;
        keep_on = std::move(on);
        keep_off = std::move(off);
        keep_dc = std::move(dc);
        break;
      default:
        break;
    }
    Merge(result, index, keep_on, i, '1', w_in, w_out);
    Merge(result, index, keep_off, i, '0', w_in, w_out);
    // DC comes last, so an input part that is in both ON and DC of a type '2' output ends as '-'.
    Merge(result, index, keep_dc, i, '-', w_in, w_out);
  }
  return result;
}

// Any other status, 0 included, writes nothing.
void PLASetMessage(std::ostream& stream, int status) {
  switch (status) {
    case kPlaOnDcIntersect:
      stream << "Warning: ON-SET and DC-SET intersect\n";
      break;
    case kPlaOffDcIntersect:
      stream << "Warning: OFF-SET and DC-SET intersect\n";
      break;
    case kPlaOnOffError:
      stream << "Error: ON-SET and OFF-SET intersect\n";
      break;
    case kPlaOffDcError:
      stream << "Error: OFF-SET and DC-SET intersect\n";
      break;
    case kPlaOnDcError:
      stream << "Error: ON-SET and DC-SET intersect\n";
      break;
    default:
      break;
  }
}

}  // namespace drom::fitkit
