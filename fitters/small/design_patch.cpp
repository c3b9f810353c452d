// Patching control functions: a clock, clock enable, reset, preset or output enable has
// one product term in the macrocell, so a control function of several terms is computed
// by a node and the control reads the node's literal. Control functions with the same
// terms share one node.
#include <algorithm>

#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/split_stages.hpp"

namespace drom::small {
namespace {}  // namespace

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
    // A node that computes the function already serves; otherwise, in the second
    // node-making mode with room for it, a foldback-expander product whose inverted term
    // is the sum, else a new node named after the owner.
    int column = -1;
    bool expander_group = false;
    for (const auto& c : clusters) {
      if (!c->IsNode() || c->main == nullptr || !c->main->SameAs(e) || c->main->on.size() != e.on.size())
        continue;
      expander_group = c->expander_column != -1;
      column = expander_group ? c->expander_column : c->feedback_column;
      if (column == -1) column = FindColumn(*c);
      if (column != -1) break;
    }
    if (column == -1 && node_mode == 1 && FreeMacrocells(0) > static_cast<int>(cubes.size())) {
      column = BuildExpanderProduct(*this, e, cubes, log);
      expander_group = column != -1;
    }
    if (column == -1) column = MakeNode(cubes, e.owner != nullptr ? e.owner->name : e.name, 0, false, log);
    if (column == -1) continue;
    std::vector<std::string> patch = CoverTexts(e.on);
    for (std::string& cube : patch) cube.resize(static_cast<std::size_t>(ColumnCount()), '-');
    // An expander serves the signals of one logic array block: the first with a block
    // fixes it.
    int group_lab = 0;
    for (std::size_t j = i; j < list.size(); ++j) {
      if (done[j]) continue;
      if (expander_group) {
        const Cluster* owner = list[j]->owner != nullptr ? FindLogic(list[j]->owner->name) : nullptr;
        const int lab = owner != nullptr ? owner->LabOfSignal(*this) : 0;
        if (lab != 0 && group_lab != 0 && lab != group_lab) continue;
        if (group_lab == 0) group_lab = lab;
      }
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
