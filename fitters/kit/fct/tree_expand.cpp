/*
 * Turns an expression tree into a list of cubes by recursion: a node's cover is built from its
 * sons' covers, with variables mapped to positions through the given order. An empty list stands
 * for false, a list holding the universal cube for true. OR concatenates, AND multiplies and NOT
 * complements, while the style decides where growth is checked against the cap or reduced. The
 * first failure records its outcome, and an empty optional then travels up to the root, where the
 * result is put together.
 */
#include "fitters/kit/fct/tree_expand.hpp"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/cover/cover.hpp"
#include "fitters/kit/cover/cover_bits.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "platform/interruption.hpp"

namespace drom::fitkit {
namespace {

// The texts of the leaves an expansion cannot (or can only just) take. The plain conversion
// and the capped ones word them differently; the results are the same.
struct LeafTexts {
  const char* complex;
  const char* true_found;
  const char* false_found;
  const char* unknown_id;
  const char* structured;
};

// Both tables are filled by position and the fields share one type, so a text out of the field
// order would still compile and print for the wrong leaf.
constexpr LeafTexts kPlainTexts{
    "In FctTreeToLPTerm (Complex constant).\n"
    "Result of the command will be incorrect - delete it.\n"
    "Replace complex variables by 0/1 and run the command again.\n",
    "In FctTreeToLPTerm (TRUE found).\nResult of the command will be correct.\n",
    "In FctTreeToLPTerm (FALSE found).\nResult of the command will be correct.\n",
    "In FctTreeToLPTerm (Id is neither OUT nor IN nor LOCAL).\n"
    "Result of the command will be incorrect - delete it.\n",
    "In FctTreeToLPTerm (SIDF found).\n"
    "Result of the command will be incorrect - delete it.\n"
    "Replace structured variables by simple ones and run the command again.\n",
};

constexpr LeafTexts kCappedTexts{
    "ERROR in FctTreeToLPTerm (Complex constant)\n"
    "  Result of the command will be incorrect - delete it\n"
    "  Replace complex variables by 0/1 and run the command again\n",
    "Warning in FctTreeToLPTerm (TRUE found)\nResult of the command will be correct\n",
    "Warning in FctTreeToLPTerm (FALSE found)\n  Result of the command will be correct\n",
    "ERROR in FctTreeToLPTerm (Id is neither OUT nor IN nor LOCAL)\n"
    "  Result of the command will be incorrect - delete it\n",
    "ERROR in FctTreeToLPTerm (SIDF found)\n"
    "  Result of the command will be incorrect - delete it\n"
    " Replace structured variables by simple ones and run the command again\n",
};

// Covers whose support has at most this many variables are always worth reducing during
// re-synthesis: the minimiser is cheap on them.
constexpr int kSmallSupport = 12;

// One object serves one Run: outcome_ starts as Cover and nothing sets it back after a failure.
// Positions are stored 1-based, as PTermSetPos expects them.
class Expander {
 public:
  Expander(KitRun& run, const VarOrder& order, ExpandStyle style, int cap)
      : run_(run), style_(style), cap_(cap), n_(static_cast<int>(order.size())), w_(PTermWords(n_)) {
    // A variable that appears twice takes its last position.
    for (int p = 1; p <= n_; ++p) positions_[order[static_cast<std::size_t>(p - 1)]] = p;
  }

  Expansion Run(const FctTree* tree) {
    std::optional<DomList> cover = Expand(tree);
    Expansion result;
    result.outcome = outcome_;
    if (cover && outcome_ == ExpandOutcome::Cover) result.cover = std::move(*cover);
    return result;
  }

 private:
  const LeafTexts& Texts() const { return style_ == ExpandStyle::Plain ? kPlainTexts : kCappedTexts; }

  // Lets a failing branch print, record and return in one expression. Callers that receive an
  // empty optional hand it on without calling this again, so Run reports the first failure.
  std::optional<DomList> Fail(ExpandOutcome outcome, const char* text = nullptr) {
    if (text != nullptr) MsgPrint(run_, text);
    outcome_ = outcome;
    return std::nullopt;
  }

  DomList Universal() const {
    DomList cover;
    cover.add(PTermNewFull(w_));
    return cover;
  }

  // The comparison is strict: with a cap of 100, a cover of 100 cubes is still accepted and one of
  // 101 is past it.
  bool PastCap(const DomList& cover) const { return style_ != ExpandStyle::Plain && cover.count() > cap_; }

  int Support(const DomList& cover) const { return VectorPopCount(PTermListSupport(&cover, w_), w_); }

  // Re-synthesis reduces a running cover that is small, or small in variables, and gives up
  // when it still passes the cap.
  std::optional<DomList> ResynthReduce(DomList cover) {
    // With a cap of 100, 150 cubes over 10 variables are minimised and may survive, while 150 over
    // 20 variables skip the minimiser and give up below. Exactly 100 cubes over 20 variables pass
    // through unreduced.
    if (cover.count() < cap_ || Support(cover) <= kSmallSupport)
      cover = CoverMinimize(std::move(cover), nullptr, n_, 254);
    if (cover.count() > cap_) return Fail(ExpandOutcome::GaveUp);
    return cover;
  }

  std::optional<DomList> Expand(const FctTree* tree) {
    platform::poll_interruption();
    if (tree == nullptr) return Fail(ExpandOutcome::Failed);  // an absent tree has no cover
    switch (tree->selector) {
      case kNot:
        return ExpandNot(tree);
      case kAnd:
        return ExpandAnd(tree);
      case kOr:
        return ExpandOr(tree);
      case kConst:
        if (tree->value == 0) return DomList{};
        if (tree->value == 1) return Universal();
        return Fail(ExpandOutcome::Failed, Texts().complex);
      case kTrue:
        MsgPrint(run_, Texts().true_found);
        return Universal();
      case kFalse:
        MsgPrint(run_, Texts().false_found);
        return DomList{};
      case kVarLeaf: {
        const auto found = positions_.find(static_cast<int>(tree->value));
        if (found == positions_.end()) return Fail(ExpandOutcome::Failed, Texts().unknown_id);
        // The universal cube with one position narrowed: for the order 7, 3 the leaf 3 becomes
        // "-1".
        DomList cover = Universal();
        PTermSetPos(cover.at(1), found->second, '1');
        return cover;
      }
      case kStructured:
        return Fail(ExpandOutcome::Failed, Texts().structured);
      default:
        return Fail(ExpandOutcome::Failed, "Illegal Selector in FctTree\n");
    }
  }

  std::optional<DomList> ExpandNot(const FctTree* tree) {
    if (tree->sons.empty()) return Universal();
    std::optional<DomList> son = Expand(tree->sons.at(1).get());
    if (!son) return std::nullopt;
    if (son->empty()) return Universal();
    if (style_ == ExpandStyle::Plain) return PTermListComplement(&*son, w_);
    // De Morgan, one cube at a time, so that a complement too large is given up early.
    DomList result = Universal();
    // Each step multiplies by one cube's complement: for "10-" that is "0--" and "-1-". A
    // universal cube has no literal, so its complement is empty and the result becomes false.
    for (const PTerm& cube : *son) {
      const DomList complement = PTermComplement(cube, w_);
      result = PTermListProduct(&result, &complement, w_);
      if (PastCap(result)) return Fail(ExpandOutcome::GaveUp);
    }
    return result;
  }

  std::optional<DomList> ExpandAnd(const FctTree* tree) {
    if (tree->sons.empty()) return Universal();
    std::optional<DomList> running = Expand(tree->sons.at(1).get());
    // Stops once the product is false, so later sons are not expanded and their leaf messages do
    // not appear. An empty optional from ResynthReduce also ends the loop and is returned as it
    // is.
    for (int i = 2; running && !running->empty() && i <= tree->sons.count(); ++i) {
      std::optional<DomList> son = Expand(tree->sons.at(i).get());
      if (!son) return std::nullopt;
      DomList product = PTermListProduct(&*running, &*son, w_);
      if (style_ == ExpandStyle::Resynth) {
        running = ResynthReduce(std::move(product));
        continue;
      }
      if (PastCap(product)) return Fail(ExpandOutcome::GaveUp);
      // Minimises only a product that outgrew its factors: 5 by 5 cubes can give 25, above 2 * (5
      // + 5) = 20, while 4 by 4 gives at most 16, which is not above 16.
      if (product.count() > 2 * (running->count() + son->count()))
        product = CoverMinimize(std::move(product), nullptr, n_, 254);
      running = std::move(product);
    }
    return running;
  }

  std::optional<DomList> ExpandOr(const FctTree* tree) {
    DomList running;
    for (const auto& node : tree->sons) {
      std::optional<DomList> son = Expand(node.get());
      if (!son) return std::nullopt;
      for (PTerm& cube : *son) running.add(std::move(cube));
      // Plain and Capped simply pile up the cubes: repeated ones stay and the cap is not consulted
      // here.
      if (style_ != ExpandStyle::Resynth) continue;
      // The cap is tested before any reduction, unlike in ExpandAnd, where ResynthReduce may still
      // bring a product back under it.
      if (PastCap(running)) return Fail(ExpandOutcome::GaveUp);
      std::optional<DomList> reduced = ResynthReduce(std::move(running));
      if (!reduced) return std::nullopt;
      running = std::move(*reduced);
    }
    return running;
  }

  KitRun& run_;
  ExpandStyle style_;
  int cap_;
  // Must stay declared before w_: members are initialised in declaration order and w_ is computed
  // from n_.
  int n_;
  int w_;
  std::unordered_map<int, int> positions_;
  ExpandOutcome outcome_ = ExpandOutcome::Cover;
};

}  // namespace

Expansion FctTreeExpand(KitRun& run, const FctTree* tree, const VarOrder& order, ExpandStyle style, int cap) {
  return Expander(run, order, style, cap).Run(tree);
}

}  // namespace drom::fitkit
