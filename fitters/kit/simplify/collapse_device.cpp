/*
 * Regroups logic into device-cell-sized equations. FctCollapseForDevice prepares a minimised copy
 * and hands it to DeviceCollapse, which ranks equations by depth and visits them from the second
 * level up. For each one it tries to absorb the equations read there, or to push them into all
 * their users, and keeps a re-minimised result only when the estimated cell count allows it. Trees
 * are replaced in place, so levels and user lists are recomputed as the walk proceeds.
 */
#include "fitters/kit/simplify/collapse_device.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/cover/tree_minimize.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simplify/const_propagate.hpp"
#include "fitters/kit/simplify/minimize_local.hpp"
#include "fitters/kit/simplify/resynth_capped.hpp"
#include "fitters/kit/simplify/simplify.hpp"

namespace drom::fitkit {
namespace {

// Trees of fewer variables than this are re-minimised through their whole cover; larger ones
// under a product-term cap.
constexpr int kWholeCoverVariables = 13;
constexpr int kLargestCap = 100;

struct LevelRecord {
  SingleFct* eq;
  int level;
  int id;
};

// An equation that may be absorbed, with the equations that read it when the candidate was
// gathered.
struct Candidate {
  SingleFct* eq;
  List<SingleFct*> users;
};

// Rounds up for a >= 0 and b > 0: 11 terms at 5 per cell give 15 / 5 = 3, and 0 gives 0.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

class DeviceCollapse {
 public:
  DeviceCollapse(KitRun& run, Fct& fct, int terms, int inputs)
      : run_(run), fct_(fct), terms_(terms), inputs_(inputs) {}

  // The second round starts from the trees the first one left, but stay_ carries over, so a
  // candidate that was refused once is not tried again.
  void Run() {
    for (int round = 1; round <= 2; ++round) {
      List<List<SingleFct*>> levels = Levels();
      // Equations on level 1 read no variable of a higher level, so there is nothing below them to
      // absorb.
      int pos = 2;
      while (pos <= levels.count()) {
        for (SingleFct* eq : levels.at(pos)) ProcessEquation(*eq);
        // Equations are removed only between levels, because levels holds raw pointers to them;
        // the list is rebuilt before it is read again.
        FctRemoveUnusedLocals(fct_);
        const int before = levels.count();
        levels = Levels();
        // A level that changed the number of levels is followed by whatever now stands at its
        // position; the number never grows, so the walk ends.
        if (levels.count() >= before) ++pos;
      }
    }
  }

 private:
  // The scarcer resource decides: with 5 terms and 40 inputs per cell, 12 terms over 30 variables
  // cost max(3, 1) = 3.
  int Cost(const FctTree* tree) const {
    return std::max(CeilDiv(FctTreeNbTerms(tree), terms_), CeilDiv(FctTreeNbVars(tree), inputs_));
  }

  // The equations reachable from the outputs, grouped by level, lowest first. An input or a
  // constant counts 0, a variable one more than the largest level in its ON tree.
  List<List<SingleFct*>> Levels() {
    level_of_.clear();
    List<LevelRecord> records;
    for (const auto& out : fct_.Out) VarLevel(out->id, records);
    ListSort(records, 1, [](const LevelRecord& a, const LevelRecord& b) { return a.level - b.level; });
    List<List<SingleFct*>> levels;
    int current = -1;
    for (const LevelRecord& record : records) {
      if (record.level != current || levels.empty()) levels.add(List<SingleFct*>());
      current = record.level;
      levels.at(levels.count()).add(record.eq);
    }
    return levels;
  }

  // Returns the depth of a variable and records its equation on the first visit. The memo in
  // level_of_ keeps an equation shared by several readers to one record.
  int VarLevel(int id, List<LevelRecord>& records) {
    if (const auto it = level_of_.find(id); it != level_of_.end()) return it->second;
    SingleFct* eq = FctIsInput(fct_, id) ? nullptr : SingleFctOfVar(fct_, id);
    level_of_[id] = 0;  // an input, a variable without equation, or a cycle closing here
    if (eq == nullptr) return 0;
    const int level = 1 + TreeLevel(eq->On.get(), records);
    level_of_[id] = level;
    records.add(LevelRecord{eq, level, id});
    return level;
  }

  int TreeLevel(const FctTree* tree, List<LevelRecord>& records) {
    if (tree == nullptr) return 0;
    if (tree->selector == kVarLeaf) return VarLevel(static_cast<int>(tree->value), records);
    int level = 0;
    for (const auto& son : tree->sons) level = std::max(level, TreeLevel(son.get(), records));
    return level;
  }

  // Constants propagated, inversions pushed to the leaves, then the cover minimised (or, for a
  // large tree, resynthesised under a cap that may make it give up: none).
  std::optional<TreePtr> Reminimize(TreePtr tree, int old_cost) {
    // Substitution may have put constants inside the tree, so they are folded before the
    // inversions are moved.
    FctConstPropagate(tree);
    TreePtr pushed = FctTreePropagateInv(run_, tree.get(), 0);
    if (!pushed) return std::nullopt;
    if (FctTreeNbVars(pushed.get()) < kWholeCoverVariables) return FctTreeMinimize(run_, fct_, pushed.get());
    // Allows as many terms as old_cost cells can hold: 5 terms and a cost of 3 give 15. From 100
    // terms per cell on, the cap is 100 whatever the old cost.
    const int cap = terms_ >= kLargestCap ? kLargestCap : terms_ * old_cost;
    return FctTreeResynthCapped(run_, pushed.get(), fct_, cap);
  }

  // Puts c's tree into each of its users; false (nothing changed) when a re-minimisation gave
  // up or the users would need more cells than c and the users need now.
  bool CollapseInto(const SingleFct& c, const List<SingleFct*>& users) {
    // The cost of c counts on the old side only, so the users together may grow by up to that
    // amount.
    int old_cost = Cost(c.On.get());
    for (const SingleFct* user : users) old_cost += Cost(user->On.get());
    std::vector<TreePtr> results;
    int new_cost = 0;
    for (const SingleFct* user : users) {
      // Works on a copy, because a later user may still fail and the trees already handled must
      // then stay as they were.
      TreePtr tree = FctTreeCopy(run_, user->On.get());
      FctTreeSubstVar(run_, tree, c);
      std::optional<TreePtr> result = Reminimize(std::move(tree), old_cost);
      if (!result || !*result) return false;
      new_cost += Cost(result->get());
      results.push_back(std::move(*result));
    }
    if (new_cost > old_cost) return false;
    // Reached only when every user has a result within the cost, so either all users change or
    // none does.
    for (int i = 1; i <= users.count(); ++i)
      users.at(i)->On = std::move(results[static_cast<std::size_t>(i - 1)]);
    return true;
  }

  void CollapseOneByOne(const std::vector<Candidate*>& candidates) {
    for (Candidate* candidate : candidates) {
      if (!CollapseInto(*candidate->eq, candidate->users)) stay_.insert(candidate->eq->Id);
    }
  }

  // Splits the equations e reads into two groups. Independent ones are pushed into all their
  // users; those sharing variables are first merged into e together, since only a joint
  // minimisation can exploit the overlap.
  void ProcessEquation(SingleFct& e) {
    if (!e.On) return;
    List<int> vars;
    FctTreeCollectVars(e.On.get(), vars);
    List<Candidate> candidates;
    for (const int id : vars) {
      if (FctIsInput(fct_, id) || stay_.count(id) > 0) continue;
      SingleFct* eq = SingleFctOfVar(fct_, id);
      // An equation that reads its own variable is skipped, as it cannot be substituted into
      // itself.
      if (eq == nullptr || !eq->On || eq == &e) continue;
      Candidate candidate{eq, {}};
      FctEquationsUsing(fct_, id, &candidate.users);
      candidates.add(std::move(candidate));
    }
    ListSort(candidates, 1,
             [](const Candidate& a, const Candidate& b) { return a.users.count() - b.users.count(); });
    // Filled in sorted order, so supports[i] belongs to the candidate at zero-based index i.
    std::vector<List<int>> supports;
    for (const Candidate& candidate : candidates) {
      supports.emplace_back();
      FctTreeCollectVars(candidate.eq->On.get(), supports.back());
    }
    // These point into candidates, which must not grow or be reordered from here on.
    std::vector<Candidate*> independent, sharing;
    for (std::size_t i = 0; i < supports.size(); ++i) {
      // If e reads a = x*y and b = x*z, both share x. A candidate also counts as sharing when e
      // itself reads one of its variables.
      bool shares = Shares(supports[i], vars);
      for (std::size_t j = 0; j < supports.size() && !shares; ++j)
        shares = j != i && Shares(supports[i], supports[j]);
      (shares ? sharing : independent).push_back(&candidates.items()[i]);
    }
    CollapseOneByOne(independent);
    if (sharing.empty()) return;
    // Copied after the independent pass, so it includes what e has just absorbed.
    TreePtr merged = FctTreeCopy(run_, e.On.get());
    int old_cost = Cost(e.On.get());
    for (const Candidate* candidate : sharing) {
      FctTreeSubstVar(run_, merged, *candidate->eq);
      // Charges e with its part of a candidate's cost, rounded down: a cost of 3 with 2 users adds
      // 1, and a cost of 1 adds 0.
      old_cost += Cost(candidate->eq->On.get()) / std::max(1, candidate->users.count());
    }
    std::optional<TreePtr> result = Reminimize(std::move(merged), old_cost);
    if (result && *result) {
      const FctTree* tree = result->get();
      // A single leaf or a constant is accepted whatever old_cost is.
      if (tree->selector == kVarLeaf || FctTreeIsConst(tree) || Cost(tree) <= old_cost) {
        e.On = std::move(*result);
        return;
      }
    }
    // The merge was refused and e.On is untouched, so each sharing candidate is tried against all
    // its users instead.
    CollapseOneByOne(sharing);
  }

  static bool Shares(const List<int>& a, const List<int>& b) {
    return std::any_of(a.begin(), a.end(),
                       [&](int id) { return std::find(b.begin(), b.end(), id) != b.end(); });
  }

  KitRun& run_;
  Fct& fct_;
  const int terms_;
  const int inputs_;
  std::map<int, int> level_of_;
  // Ids of candidates whose push into their users was refused; ProcessEquation leaves them out
  // from then on.
  std::set<int> stay_;
};

// Called before and after the collapse; the second inversion cancels the first, so the two calls
// belong together.
void InvertNegativeOutputs(Fct& fct) {
  for (const auto& out : fct.Out) {
    if (out->polarity == -1) FctInvertVar(fct, out->id);
  }
}

}  // namespace

FctPtr FctCollapseForDevice(KitRun& run, const Fct& fct, int terms, int inputs) {
  if (terms == 0) terms = kCellTermsDefault;
  if (inputs == 0) inputs = kCellInputsDefault;
  FctPtr copy = FctMinimizeLocal(run, fct, 1, 50);
  // The collapse treats inputs as leaves and never substitutes them, which is how these signals
  // survive it.
  run.host->FctKeepPropertyNodes(*copy, 1);
  InvertNegativeOutputs(*copy);
  DeviceCollapse(run, *copy, terms, inputs).Run();
  InvertNegativeOutputs(*copy);
  // Drops the inputs added for the collapse; nIn has to follow the new list.
  copy->In = VarList();
  for (const auto& var : fct.In) copy->In.add(VarCopy(*var));
  copy->nIn = copy->In.count();
  return copy;
}

}  // namespace drom::fitkit
