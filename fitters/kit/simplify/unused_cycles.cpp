#include "fitters/kit/simplify/unused_cycles.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/simplify/cycles.hpp"

namespace drom::fitkit {
namespace {

const std::string kSeparator = " -> ";

// The Ids of the cycle text's names among the locals; false when a name is not a local.
bool LocalsOfCycle(const Fct& fct, const std::string& text, std::vector<int>& ids) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(kSeparator, start);
    const std::string name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const int id = VarIdFromNameInList(&fct.Local, name);
    if (id == 0) return false;
    ids.push_back(id);
    if (end == std::string::npos) return true;
    start = end + kSeparator.size();
  }
}

// True when something outside the cycle reads one of its locals: an equation of another
// variable (in any of its trees) or a wiring entry. Such a cycle is used, not dead logic.
bool CycleIsRead(const Fct& fct, const std::vector<int>& ids) {
  const auto member = [&ids](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  for (const int id : ids) {
    for (const SingleFctPtr& sf : fct.Eqs) {
      if (member(sf->Id)) continue;
      for (const TreePtr* tree : {&sf->On, &sf->Off, &sf->Dc})
        if (FctTreeNbOccur(tree->get(), id) != 0) return true;
    }
    if (const Var* var = FctVarById(fct, id); var != nullptr && WiringUsesSignal(fct, var->name)) return true;
  }
  return false;
}

void RemoveLocal(Fct& fct, int id) {
  while (const SingleFct* sf = SingleFctOfVar(fct, id)) FctRemoveSingleFct(fct, sf);
  if (const int pos = VarPosOfId(&fct.Local, id); pos > 0) {
    fct.Local.items().erase(fct.Local.items().begin() + (pos - 1));
    fct.nLocal = fct.Local.count();
  }
}

}  // namespace

int WiringListsExist(KitRun& /*run*/, Fct& fct) { return fct.Wiring ? 1 : 0; }

void FctRemoveUnusedCycles(KitRun& run, Fct& fct, const WiringPreparation& prepare) {
  if (!prepare || prepare(run, fct) == 0) return;
  while (true) {
    std::string text;
    if (FctCheckCycles(run, &fct, text) == 1) return;
    std::vector<int> ids;
    if (!LocalsOfCycle(fct, text, ids) || CycleIsRead(fct, ids)) return;
    MsgPrint(run, "Info -  The following Local unused cycle is deleted :\n");
    MsgPrint(run, " " + text + "\n");
    const int before = fct.Eqs.count() + fct.Local.count();
    for (const int id : ids) RemoveLocal(fct, id);
    // Names that find other locals than the cycle's would remove nothing and find the same
    // cycle again.
    if (fct.Eqs.count() + fct.Local.count() == before) return;
  }
}

}  // namespace drom::fitkit
