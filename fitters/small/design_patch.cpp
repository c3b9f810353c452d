// Patching control functions: a clock, clock enable, reset, preset or output enable has
// one product term in the macrocell, so a control function of several terms is computed
// by a node and the control reads the node's literal. Control functions with the same
// terms share one node.
#include <algorithm>

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

constexpr unsigned kDebug = channel::kDebugOnly | channel::kReport;

}  // namespace

void Cluster::PatchCheck(const Design& design, std::vector<Equation*>& list, Log& log) {
  for (Equation* e : {clock.get(), clock_enable.get(), reset.get(), preset.get(), output_enable.get()}) {
    if (e == nullptr || e->on.size() <= 1) continue;
    if (e == reset.get() && ResetIsGclrPlusOne(design)) continue;
    log.log_printf(channel::kReport, "%s%s equation needs patching.\n", name.c_str(),
                   std::string(e->ExtensionSuffix()).c_str());
    list.push_back(e);
  }
}

int Design::PatchControlEquations(int& node_mode, bool& repeat, Log& log) {
  log.write(kDebug, "Check for control equations that need patching.\n");
  std::vector<Equation*> list;
  for (Cluster* c : logic) c->PatchCheck(*this, list, log);
  if (list.empty()) {
    log.write(kDebug, "  no control equations needed patching \n");
    return 0;
  }
  log.log_printf(channel::kReport, "%d control equations need patching\n", static_cast<int>(list.size()));
  std::vector<bool> done(list.size(), false);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (done[i]) continue;
    Equation& e = *list[i];
    std::vector<std::string> cubes = CoverTexts(e.on);
    // A node that computes the function already serves; otherwise a new one named after the
    // owner. (A foldback-expander product for the second mode is not built: both modes make
    // a node.)
    int column = -1;
    for (const auto& c : clusters) {
      if (!c->IsNode() || c->main == nullptr || !c->main->SameAs(e) || c->main->on.size() != e.on.size())
        continue;
      column = c->expander_column != -1 ? c->expander_column : c->feedback_column;
      if (column == -1) column = FindColumn(*c);
      if (column != -1) break;
    }
    if (column == -1) column = MakeNode(cubes, e.owner != nullptr ? e.owner->name : e.name, 0, false, log);
    if (column == -1) continue;
    std::vector<std::string> patch = CoverTexts(columns[static_cast<std::size_t>(column)].cluster->main->on);
    for (std::size_t j = i; j < list.size(); ++j) {
      if (done[j]) continue;
      if (list[j]->ReplaceCubesByNode(patch, column)) done[j] = true;
    }
  }
  log.write(channel::kReport, "\n");
  (void)CountColumnUse();
  repeat = true;
  node_mode = node_mode == 0 ? 1 : 0;
  return 0;
}

}  // namespace drom::small
