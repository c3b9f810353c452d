/*
 * Looks for a variable that depends on itself by walking the trees of one equation after another.
 * FctCheckCycles starts each walk, FctCheckCycleFrom descends through operators, and
 * SearchVariable steps from a leaf into that variable's equation, so the last two call each other.
 * The path holds the variables above the current leaf, while visited gathers what was reached
 * below. Finished sets are stored in CycleSearch and found again through the equations' user word,
 * which is cleared before and after the check.
 */
#include "fitters/kit/simplify/cycles.hpp"

#include <algorithm>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::fitkit {
namespace {

const char kAborted[] = "Cycle detection aborted - Results may be incorrect.\n";

const FctTree* SearchedTree(const SingleFct& eq) { return eq.On ? eq.On.get() : eq.Off.get(); }

bool Contains(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void AddUnique(std::vector<int>& ids, int id) {
  if (!Contains(ids, id)) ids.push_back(id);
}

std::string NoEquationText(const Fct& fct, int id) {
  return "Incorrect Fct structure (variable " + FctVarName(&fct, id) + ") has no  associated equation.\n";
}

// The search from the equation of a variable leaf.
bool SearchVariable(KitRun& run, Fct& fct, CycleSearch& search, int id, const std::vector<int>& path,
                    std::vector<int>& visited, std::string& text) {
  SingleFct* eq = SingleFctOfVar(fct, id);
  if (eq == nullptr) return false;  // an input
  // A walk may still start at an output's equation, but no leaf leads back into one, so a loop
  // through a pin is not closed here.
  if (search.locals_only && !FctIsLocal(fct, id)) return false;  // a pin's feedback
  const FctTree* tree = SearchedTree(*eq);
  if (tree == nullptr) {
    MsgPrint(run, NoEquationText(fct, id));
    MsgPrint(run, kAborted);
    return true;
  }
  AddUnique(visited, id);
  std::vector<int> longer = path;
  longer.push_back(id);
  // With path {5, 7} and a leaf of 5, longer is {5, 7, 5}, so the text names 5 at both ends.
  if (Contains(path, id)) {
    text = FctCycleText(fct, longer);
    return true;
  }
  if (eq->user != 0) {
    // The user word is 1-based: 3 selects reachable[2]. The stored set replaces a second walk, and
    // a member that is also on the path closes a loop.
    const std::vector<int>& reachable = search.reachable[static_cast<std::size_t>(eq->user - 1)];
    for (int on_path : longer) {
      if (Contains(reachable, on_path)) {
        std::vector<int> both = longer;
        both.insert(both.end(), reachable.begin(), reachable.end());
        text = FctCycleText(fct, both);
        return true;
      }
    }
    for (int reached : reachable) AddUnique(visited, reached);
    return false;
  }
  // A separate set is needed because visited may already hold variables reached through sibling
  // leaves, which do not belong to this equation's cone.
  std::vector<int> below;
  if (FctCheckCycleFrom(run, fct, search, *tree, longer, below, text)) return true;
  for (int reached : below) AddUnique(visited, reached);
  search.reachable.push_back(std::move(below));
  // Read after the push, the size is the new set's 1-based index.
  eq->user = static_cast<int>(search.reachable.size());
  return false;
}

}  // namespace

std::string FctCycleText(const Fct& fct, const std::vector<int>& ids) {
  std::string text;
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i == 0 ? "" : " -> ") + FctVarName(&fct, ids[i]);
  return text;
}

bool FctCheckCycleFrom(KitRun& run, Fct& fct, CycleSearch& search, const FctTree& tree,
                       const std::vector<int>& path, std::vector<int>& visited, std::string& text) {
  if (tree.is_operator()) {
    for (const TreePtr& son : tree.sons) {
      if (son && FctCheckCycleFrom(run, fct, search, *son, path, visited, text)) return true;
    }
    return false;
  }
  switch (tree.selector) {
    case kConst:
    case kTrue:
    case kFalse:
      return false;
    case kVarLeaf:
      return SearchVariable(run, fct, search, static_cast<int>(tree.value), path, visited, text);
    case kStructured:
      MsgPrint(run, "Incorrect Fct structure (complex variable identified).\n");
      MsgPrint(run, kAborted);
      return true;
    default:
      return true;
  }
}

int FctCheckCycles(KitRun& run, Fct* fct, std::string& text, bool locals_only) {
  if (fct == nullptr) return 1;
  for (SingleFctPtr& eq : fct->Eqs) eq->user = 0;
  CycleSearch search;
  search.locals_only = locals_only;
  int result = 1;
  for (SingleFctPtr& eq : fct->Eqs) {
    const FctTree* tree = SearchedTree(*eq);
    if (tree == nullptr) {
      MsgPrint(run, "ERROR : " + NoEquationText(*fct, eq->Id));
      MsgPrint(run, "  Cycle detection aborted - Results may be incorrect.\n");
      result = 0;
      break;
    }
    // Already explored as part of an earlier equation's cone.
    if (eq->user != 0) continue;
    std::vector<int> visited;
    if (FctCheckCycleFrom(run, *fct, search, *tree, {eq->Id}, visited, text)) {
      result = 0;
      // Leaving the loop rather than returning lets the user words be cleared below.
      break;
    }
    search.reachable.push_back(std::move(visited));
    eq->user = static_cast<int>(search.reachable.size());
  }
  for (SingleFctPtr& eq : fct->Eqs) eq->user = 0;
  return result;
}

}  // namespace drom::fitkit
