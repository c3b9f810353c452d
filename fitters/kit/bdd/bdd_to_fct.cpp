// The walks after a build: the level records (parents and levels of the nodes), and the
// conversion of a graph back into a function system of Shannon expansions.
#include <algorithm>
#include <string>
#include <utility>

#include "fitters/kit/bdd/bdd.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::fitkit {

namespace {

bool IsTerminal(const BddNode* node) { return node->var == 0; }

class LevelWalk {
 public:
  explicit LevelWalk(BddLevelRecs& recs) : recs_(recs) {}

  // Gives the node and everything below it a level record; each edge adds its source to the
  // parents of its target.
  void Visit(BddNode* node) {
    if (node->user != nullptr) return;
    recs_.emplace_back();
    node->user = &recs_.back();
    node->mark = kBddWalked;
    if (IsTerminal(node)) return;
    for (BddNode* son : {node->son1, node->son2}) {
      Visit(son);
      son->user->parents.add(node);
    }
  }

  // 0 without parents, else 1 + the greatest level of a parent.
  int Level(BddNode* node) {
    BddLevelRec& rec = *node->user;
    if (node->mark == kBddLevelled) return rec.level;
    int level = 0;
    for (BddNode* parent : rec.parents) level = std::max(level, Level(parent) + 1);
    rec.level = level;
    node->mark = kBddLevelled;
    return level;
  }

 private:
  BddLevelRecs& recs_;
};

// Shannon expansions of the nodes of one graph into the equations of a new Fct.
class Converter {
 public:
  Converter(KitRun& run, Fct& fct, const Fct& source) : run_(run), fct_(fct), source_(source) {}

  // The tree of a node: a shared node (more than one parent) becomes a local, met again as a
  // leaf of that local.
  TreePtr Tree(BddNode* node) {
    if (IsTerminal(node)) return FctTreeNewConst(1);
    BddLevelRec* rec = node->user;
    if (rec == nullptr || rec->parents.count() <= 1) return Expand(node);
    if (rec->local == 0) {
      rec->local = FctNewSFLocal(fct_);
      node->mark = kBddConverted;
      auto sf = SingleFctNew();
      sf->Id = rec->local;
      sf->On = Expand(node);
      fct_.Eqs.add(std::move(sf));
    }
    return FctTreeNewVar(rec->local);
  }

  // v * T1 + !v * T0, with the products of constant cofactors simplified away.
  TreePtr Expand(BddNode* node) {
    if (node->var > source_.In.count()) {
      MsgPrint(run_, "Don't know one variable ...\n");
      return nullptr;
    }
    const int id = source_.In.at(node->var)->id;
    TreePtr products[2];
    for (int k = 0; k < 2; ++k) {
      BddNode* son = k == 0 ? node->son1 : node->son2;
      const int pol = k == 0 ? node->pol1 : node->pol2;
      TreePtr leaf = FctTreeNewVar(id);
      if (k == 1) leaf = FctTreeNewNot(std::move(leaf));
      if (IsTerminal(son)) {
        if (pol == kBddDirect) products[k] = std::move(leaf);
        continue;
      }
      TreePtr cofactor = Tree(son);
      if (!cofactor) return nullptr;
      if (pol == kBddInverted) cofactor = FctTreeNewNot(std::move(cofactor));
      products[k] = FctTreeNewOp(run_, kAnd, std::move(leaf), std::move(cofactor));
    }
    if (products[0] && products[1])
      return FctTreeNewOp(run_, kOr, std::move(products[0]), std::move(products[1]));
    if (products[0]) return std::move(products[0]);
    if (products[1]) return std::move(products[1]);
    return FctTreeNewConst(0);
  }

 private:
  KitRun& run_;
  Fct& fct_;
  const Fct& source_;
};

}  // namespace

BddLevelRecs BddLevels(const List<BddOutputPtr>& outputs, BddNode* terminal) {
  BddLevelRecs recs;
  LevelWalk walk(recs);
  for (const auto& out : outputs) {
    BddNode* root = out->root;
    if (root == nullptr) continue;
    walk.Visit(root);
    // A root that is a plain input is walked as that input's node, not as a root.
    const bool plain_input = !IsTerminal(root) && out->polarity == kBddDirect && root->son1 == terminal &&
                             root->pol1 == kBddDirect && root->son2 == terminal && root->pol2 == kBddInverted;
    if (!plain_input) root->user->kind = 'O';
  }
  walk.Visit(terminal);
  // Levels follow the parents, so every node is reached from the terminal upward.
  for (const auto& out : outputs) {
    if (out->root != nullptr) walk.Level(out->root);
  }
  walk.Level(terminal);
  return recs;
}

FctPtr BddToFct(KitRun& run, const List<BddOutputPtr>& outputs, const Fct& source) {
  FctPtr fct = FctNew(source.name);
  for (const auto& var : source.In) fct->In.add(VarCopy(*var));
  for (const auto& var : source.Out) fct->Out.add(VarCopy(*var));
  fct->nIn = fct->In.count();
  fct->nOut = fct->Out.count();
  Converter converter(run, *fct, source);
  const int count = std::min(outputs.count(), source.Out.count());
  for (int pos = 1; pos <= count; ++pos) {
    const BddOutput& out = *outputs.at(pos);
    if (out.root == nullptr) continue;
    auto sf = SingleFctNew();
    sf->Id = source.Out.at(pos)->id;
    sf->On = converter.Tree(out.root);
    if (sf->On && out.polarity == kBddInverted) sf->On = FctTreeNewNot(std::move(sf->On));
    fct->Eqs.add(std::move(sf));
  }
  return fct;
}

}  // namespace drom::fitkit
