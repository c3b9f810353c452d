// Product-term sharing and equation splitting. A macrocell has five product terms; an
// equation that needs more first shares the cubes it has in common with other equations
// through one "common" node, then moves its surplus cubes into nodes named after it, each
// of which takes one product term back as its literal.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "fitters/small/cell.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/split_stages.hpp"

namespace drom::small {
namespace {

constexpr int kRounds = 10;

using EquationList = std::vector<Equation*>;

// Each distinct cube of the implemented sets, with the number of equations' cubes equal
// to it; the shared cubes found so far are left out. Only looked up, never walked, so a
// hash table serves: a wide equation has tens of thousands of cubes, every round.
using CubeCounts = std::unordered_map<std::string, int>;
CubeCounts count_cubes(const EquationList& list, const std::vector<std::string>& shared) {
  CubeCounts counts;
  for (Equation* e : list)
    for (const Cover& c : e->ImplementedSet())
      if (std::find(shared.begin(), shared.end(), c.text) == shared.end()) ++counts[c.text];
  return counts;
}

int count_of(const CubeCounts& counts, const std::string& cube) {
  const auto at = counts.find(cube);
  return at == counts.end() ? 0 : at->second;
}

// The product terms left for an equation in its owner's macrocell: one for the X1 half
// (PT1), the others less the control terms, and one fewer for the X2 half, whose
// macrocell gives PT1 to X1 (the room SplitCheck asks for; with the five of a plain
// equation an X2 half of five terms would be found too large in every round and never
// split).
int room(const Design& design, const Equation& e) {
  const Cluster* owner = e.owner;
  if (owner == nullptr) return Cell::kTerms;
  if (owner->x1 != nullptr && e.SameAs(*owner->x1)) return 1;
  const int control = owner->ControlPtNeed(design);
  return &e == owner->x2.get() ? Cell::kTerms - 1 - control : Cell::kTerms - control;
}

class Splitter {
 public:
  Splitter(Design& design, int sub_pass, const FitterSettings& settings, Log& log)
      : design_(design), sub_pass_(sub_pass), settings_(settings), log_(log) {}

  void SplitStep(const EquationList& list, std::vector<std::string> shared) {
    if (static_cast<int>(shared.size()) == Cell::kTerms) return SplitEquations(list, shared);
    if (list.size() == 1) {
      // One equation shares its cubes with none: the search below would end in
      // SplitEquations whenever a cube is left that is not shared yet.
      for (const Cover& c : list.front()->ImplementedSet())
        if (std::find(shared.begin(), shared.end(), c.text) == shared.end())
          return SplitEquations(list, shared);
      return;
    }
    const CubeCounts counts = count_cubes(list, shared);
    if (counts.empty()) return;
    // The equation whose cubes others share most, and its most shared cube.
    Equation* best = nullptr;
    int best_weight = -1;
    for (Equation* e : list) {
      int weight = 0;
      if (!e->on.empty())
        for (const Cover& c : e->ImplementedSet()) weight += count_of(counts, c.text);
      if (weight > best_weight) best = e, best_weight = weight;
    }
    std::string cube;
    int most = 0;
    for (const Cover& c : best->ImplementedSet()) {
      const int n = count_of(counts, c.text);
      if (n > most) cube = c.text, most = n;
    }
    if (most == 0) return;
    EquationList holding;
    for (Equation* e : list)
      if (ListHasText(e->ImplementedSet(), Cover(cube))) holding.push_back(e);
    if (holding.size() == 1) return SplitEquations(list, shared);
    shared.push_back(cube);
    SplitStep(holding, shared);
  }

 private:
  void SplitEquations(const EquationList& list, std::vector<std::string> shared) {
    if (shared.size() >= 2 && (list.size() > 2 || shared.size() > 2)) {
      const int column = design_.MakeNode(shared, "common", 0, false, log_);
      for (Equation* e : list) e->ReplaceCubesByNode(shared, column);
      return;
    }
    // Foldback expanders first where the strategy allows them; the nodes of five terms
    // take what they leave. From sub-pass 2 on no whole equation is turned into a product.
    // A stage that ran out of macrocells hands the rest of the list to the next one; one
    // that finished hands it the whole list, whose equations it measures again (those
    // that fit are left alone, those its name lists passed over are treated).
    const bool lists = HasExpanderLists(settings_);
    const bool foldback = settings_.foldback_logic.value == 1 || lists;
    std::size_t at = 0;
    const auto next = [&](std::size_t stopped) { return at = stopped < list.size() ? stopped : 0; };
    if (sub_pass_ >= 2) {
      if (foldback) next(OverflowToExpanders(design_, list, 0, settings_, log_));
      at = SplitOverflowToNodes(list, at);
    } else {
      if (foldback) next(FoldbackConvert(design_, list, settings_, log_));
      if (lists) next(OverflowToExpanders(design_, list, at, settings_, log_));
      at = SplitOverflowToNodes(list, at);
      if (foldback) at = OverflowToExpanders(design_, list, at < list.size() ? at : 0, settings_, log_);
    }
    if (at < list.size()) log_.write(kDebug, "SplitEquations() fail to finish\n");
  }

  // Moves each equation's surplus into nodes named after it; the position where the
  // device ran out of macrocells, or the list's length.
  std::size_t SplitOverflowToNodes(const EquationList& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i) {
      Equation& e = *list[i];
      if (e.owner != nullptr &&
          e.owner->PtNeed(design_) / Cell::kTerms + design_.MacrocellsNeeded() + 1 >= kMacrocellCount)
        return i;
      for (int excess = static_cast<int>(e.ImplementedSet().size()) - room(design_, e); excess > 0;
           excess = static_cast<int>(e.ImplementedSet().size()) - room(design_, e)) {
        const int n = excess % Cell::kTerms <= 2 ? Cell::kTerms : Cell::kTerms - 1;
        std::vector<std::string> cubes = take(e, n);
        const int column = design_.MakeNode(cubes, e.name, 0, false, log_);
        if (column < 0 || !e.ReplaceCubesByNode(cubes, column)) return i;
      }
    }
    return list.size();
  }

  // n cubes of the implemented set in list order, the literals of nodes split off this
  // equation before last.
  std::vector<std::string> take(const Equation& e, int n) {
    std::vector<std::string> first, later;
    for (const Cover& c : e.ImplementedSet()) {
      const int column = SingleLiteralPos(c);
      const Cluster* node = column >= 0 ? design_.columns[static_cast<std::size_t>(column)].cluster : nullptr;
      const bool own_node = node != nullptr && node->IsNode() && node->partner == e.name;
      (own_node ? later : first).push_back(c.text);
    }
    first.insert(first.end(), later.begin(), later.end());
    first.resize(std::min(first.size(), static_cast<std::size_t>(n)));
    return first;
  }

  Design& design_;
  int sub_pass_;
  const FitterSettings& settings_;
  Log& log_;
};

}  // namespace

void Cluster::SplitCheck(const Design& design, std::vector<Equation*>& list, Log& log) {
  const int control = ControlPtNeed(design);
  if (HasBothHalves()) {
    if (X1Terms() > 1) {
      log.log_printf(kDebug, "  Pin/Node %s X1 needs splitting\n", name.c_str());
      list.push_back(x1.get());
    }
    if (X2Terms() > 4 - control) {
      log.log_printf(kDebug, "  Pin/Node %s X2 needs splitting\n", name.c_str());
      list.push_back(x2.get());
    }
    return;
  }
  const int t = MainTerms('-');
  if (!IsFoldback() && t > Cell::kTerms - control) {
    log.log_printf(kDebug, "  Pin/Node %s (terms %d max_terms %d) needs splitting\n", name.c_str(), t,
                   Cell::kTerms - control);
    list.push_back(main.get());
  } else if (IsFoldback() && t > 1) {
    log.log_printf(channel::kReport,
                   "*** ERROR, %s was preassigned at foldback expander which can only have one term\n",
                   name.c_str());
  }
}

int Design::MakeNode(std::vector<std::string>& cubes, const std::string& owner, int polarity, bool expander,
                     Log& log, const std::vector<std::string>* other) {
  if (cubes.empty()) return -1;
  // A signal whose function went into an XOR half names its nodes after that XOR signal.
  std::string base = owner;
  for (const Cluster* c : xor_collapsed)
    if (c->name == owner) base = c->partner;
  Cluster* node = AddNodeCluster(base, expander, log);
  node->partner = owner;
  const int column = ColumnCount() - 1;
  for (std::string& cube : cubes) cube += '-';
  node->main = std::make_unique<Equation>(node);
  node->main->extension = ext::kNone;
  for (const std::string& cube : cubes) node->main->AddCubeFromRow(cube, polarity == 1 ? '0' : '1');
  if (other != nullptr)
    for (const std::string& cube : *other) node->main->AddCubeFromRow(cube + '-', polarity == 1 ? '1' : '0');
  node->main->EnsureBothSets();
  SortClusters();
  return column;
}

int Design::MacrocellsNeeded() const {
  int n = 0;
  for (const Cluster* c : logic)
    if (c->IsCombinational() || c->MainTerms('-') > 1) ++n;
  for (const Cluster* c : cascade) n += c->PtNeed(*this) / Cell::kTerms;
  return n;
}

int Design::SplitDesignEquations(int sub_pass, const FitterSettings& settings, bool& split_flag,
                                 Log& log) {
  log.write(kDebug, "Performing checks for equation splitting.\n");
  for (int round = 0; round < kRounds; ++round) {
    EquationList list;
    for (Cluster* c : logic) {
      const bool skipped = std::find(cascade.begin(), cascade.end(), c) != cascade.end() ||
                           std::find(xor_collapsed.begin(), xor_collapsed.end(), c) != xor_collapsed.end();
      EquationList own;
      c->SplitCheck(*this, own, log);
      if (!skipped) list.insert(list.end(), own.begin(), own.end());
    }
    if (list.empty()) {
      split_flag = round != 0;
      log.write(kDebug,
                round == 0 ? "\t no equation needs splitting.\n\n" : "\t Equation splitting completed.\n\n");
      return 0;
    }
    split_flag = true;
    log.log_printf(kDebug, "  there are %d splitable equations\n", static_cast<int>(list.size()));
    Splitter(*this, sub_pass, settings, log).SplitStep(list, {});
  }
  log.write(channel::kReport, "Unable to split equations into limited node resources\n");
  return 1;
}

}  // namespace drom::small
