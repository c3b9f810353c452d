// Sums rewritten around foldbacks: a sum of t terms gives some of its terms to foldbacks so
// that it ends with a multiple of five (a whole number of macrocells), and a short sum of a
// local or a register control becomes a product of foldbacks.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/cover/tree_minimize.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

TreePtr NewNode(char selector) {
  TreePtr node = FctTreeNew();
  node->selector = selector;
  return node;
}

bool IsLiteralTerm(const FctTree* tree) { return IsLiteral(tree) || FctTreeIsConst(tree); }

// The terms of a sum of products (one term when the tree is no OR).
List<TreePtr> TermsOf(TreePtr tree) {
  List<TreePtr> terms;
  FctTree* node = UnwrappedNode(tree.get());
  if (node != nullptr && node->selector == kOr) {
    for (auto& son : node->sons) terms.add(std::move(son));
  } else {
    terms.add(std::move(tree));
  }
  return terms;
}

// Counts the terms that would each need a foldback of their own; literals and constants are
// complemented in place instead.
int NonLiteralTerms(const List<TreePtr>& terms) {
  int n = 0;
  for (const auto& term : terms) n += IsLiteralTerm(term.get()) ? 0 : 1;
  return n;
}

bool IsLocalOrControl(const Fct& fct, int id) {
  const Var* var = FctVarById(fct, id);
  return FctIsLocal(fct, id) || (var != nullptr && IsControlInput(var->name, fct));
}

// The product of foldbacks of v's sum; v's equation is rewritten.
void ProductOfFoldbacks(CpldRun& run, Fct& fct, int v, List<TreePtr> sum) {
  // The OR is built from copies because the sum's own terms are still needed when the complement
  // turns out dearer.
  TreePtr whole = NewNode(kOr);
  for (const auto& term : sum) whole->sons.add(FctTreeCopy(run.kit, term.get()));
  TreePtr complement = FctTreeMinimize(run.kit, fct, FctTreeNewNot(std::move(whole)).get());
  FctTreeToSop(run.kit, complement, fct);
  List<TreePtr> comp_terms = TermsOf(std::move(complement));
  // The complement wins ties and may even cost one foldback more: against 2 non-literal terms in
  // the sum, 3 in the complement are accepted and 4 are not.
  const bool chosen_complement = NonLiteralTerms(comp_terms) <= NonLiteralTerms(sum) + 1;
  List<TreePtr> chosen = chosen_complement ? std::move(comp_terms) : std::move(sum);
  int literals = 0;
  TreePtr product = NewNode(kAnd);
  for (auto& term : chosen) {
    if (IsLiteralTerm(term.get())) {
      ++literals;
      product->sons.add(ComplementLiteral(std::move(term)));
    } else {
      product->sons.add(FctTreeNewNot(FctTreeNewVar(NewFoldbackLocal(run, fct, std::move(term)))));
    }
  }
  const bool local = FctIsLocal(fct, v);
  SingleFct* eq = SingleFctOfVar(fct, v);
  // The product ANDs the complements of the chosen terms, so it is the inverse of what was chosen.
  // Built from the complement it is v's function itself. Built from the sum it is the inverse, so
  // a local has its uses inverted, and another variable reads a foldback through a NOT.
  if (chosen_complement) {
    eq->On = std::move(product);
  } else if (local) {
    eq->On = std::move(product);
    InvertVarEverywhere(fct, v);
  } else {
    const int fb = NewFoldbackLocal(run, fct, std::move(product));
    eq = SingleFctOfVar(fct, v);
    eq->On = FctTreeNewNot(FctTreeNewVar(fb));
  }
  const FctTree* tree = Unwrapped(eq->On.get());
  const int operands = tree->selector == kAnd ? tree->sons.count() : 1;
  // A v that is not local joins the foldbacks only when its product consists of literals alone.
  if (!HasId(run.prep.foldback, v) && (local || operands == literals)) run.prep.foldback.add(v);
}

}  // namespace

// Returns how many macrocells the caller takes off its count, 0 when the equation is kept. The
// tree in eq.On is moved apart on the way, so each later path must give v a new one.
int SplitEquation(CpldRun& run, Fct& fct, SingleFct& eq, int target) {
  const int v = eq.Id;
  const FctTree* root = Unwrapped(eq.On.get());
  if (root == nullptr) return 0;
  if (root->selector == kNot) {
    if (!FctIsLocal(fct, v) || HasId(run.prep.foldback, v)) return 0;
    run.prep.foldback.add(v);
    return 1;
  }
  FctTreeToSop(run.kit, eq.On, fct);
  TreePtr original = FctTreeCopy(run.kit, eq.On.get());
  List<TreePtr> terms = TermsOf(std::move(eq.On));
  List<TreePtr> aside, rest;
  for (auto& term : terms) {
    if (IsLiteralTerm(term.get())) {
      aside.add(ComplementLiteral(std::move(term)));
    } else {
      rest.add(std::move(term));
    }
  }
  const int k = aside.count();
  if (rest.empty()) {
    TreePtr product = NewNode(kAnd);
    for (auto& item : aside) product->sons.add(std::move(item));
    // At five terms a macrocell, 7 literals take (7 + 4) / 5 = 2. A local turned into a foldback
    // saves both; otherwise the equation still needs one macrocell, and only 1 is saved.
    const int saving = (k + 4) / 5;
    if (FctIsLocal(fct, v)) {
      SingleFctOfVar(fct, v)->On = std::move(product);
      InvertVarEverywhere(fct, v);
      if (!HasId(run.prep.foldback, v)) run.prep.foldback.add(v);
      return saving;
    }
    const int fb = NewFoldbackLocal(run, fct, std::move(product));
    SingleFctOfVar(fct, v)->On = FctTreeNewNot(FctTreeNewVar(fb));
    return saving - 1;
  }
  // Without surplus literals, target terms are folded into one inverted product, leaving t -
  // target + 1 terms. For t = 7 and target 3, four terms stay and the product adds one, which
  // makes 5.
  if (k + rest.count() > target) {
    int first = 1;
    // Literals are already in aside and use up the target first; only the shortfall is filled with
    // terms that need a new foldback.
    while (aside.count() < target && first <= rest.count()) {
      aside.add(FctTreeNewNot(FctTreeNewVar(NewFoldbackLocal(run, fct, std::move(rest.at(first))))));
      ++first;
    }
    TreePtr product = NewNode(kAnd);
    for (auto& item : aside) product->sons.add(std::move(item));
    TreePtr sum = NewNode(kOr);
    for (int pos = first; pos <= rest.count(); ++pos) sum->sons.add(std::move(rest.at(pos)));
    sum->sons.add(FctTreeNewNot(FctTreeNewVar(NewFoldbackLocal(run, fct, std::move(product)))));
    SingleFctOfVar(fct, v)->On = std::move(sum);
    return 1;
  }
  // Short: the sum stays as it was, or becomes a product of foldbacks.
  if (IsLocalOrControl(fct, v)) {
    ProductOfFoldbacks(run, fct, v, TermsOf(std::move(original)));
    return 1;
  }
  SingleFctOfVar(fct, v)->On = std::move(original);
  return 0;
}

int SumFoldbackSplit(CpldRun& run, Fct& fct, int logic_cells) {
  const int m = run.device.params.macrocell_count;
  for (auto& eq : fct.Eqs) eq->user = 0;
  int c = logic_cells;
  if (c > m) {
    const List<SingleFct*> work = run.part.remaining;
    // Remainder 1 sets the fewest terms aside (2) and remainder 0 the most (6), so the splits that
    // need fewer foldbacks are tried first.
    for (const int r : {1, 2, 3, 4, 0}) {
      for (SingleFct* eq : work) {
        if (!eq->On || FctTreeNbOccur(eq->On.get(), eq->Id) > 0 || HasId(run.prep.xor_ids, eq->Id)) continue;
        List<int> inputs;
        const int t = EquationPtCount(run, fct, *eq, eq->Id, inputs);
        // Sums of up to five terms already fit one macrocell and are tried only for locals and
        // control inputs.
        if (t % 5 != r || (t <= 5 && !IsLocalOrControl(fct, eq->Id))) continue;
        c -= SplitEquation(run, fct, *eq, r == 0 ? 6 : r + 1);
        if (c <= m || run.prep.foldback.count() >= m) break;
      }
      if (c <= m) break;
    }
  }
  FoldbackExtract(run, fct);
  return c;
}

}  // namespace drom::cpld
