#include "fitters/cpld/driver/fitter_lists.hpp"

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

void FitterListsFill(CpldRun& run, const fitkit::Fct& fct) {
  fitkit::FitterLists& lists = run.host.Lists();
  // The XOR list as the fuse map programs it: the equations of the list that the system
  // still holds.
  lists.xor_list = fitkit::List<int>();
  for (const int id : run.prep.xor_ids)
    if (fitkit::SingleFctOfVar(fct, id) != nullptr) lists.xor_list.add(id);
  // A foldback that a macrocell feeds back is that macrocell's product term inverted.
  lists.complemented_locals = fitkit::List<int>();
  for (const int id : run.prep.foldback) {
    if (!fitkit::FctIsLocal(fct, id)) continue;
    const std::string name = fitkit::FctVarName(&fct, id);
    for (const fitkit::McSite& site : run.host.McSites()) {
      if (fitkit::StrEqual(site.foldback.c_str(), name.c_str()) != 1) continue;
      lists.complemented_locals.add(id);
      break;
    }
  }
  // The site table ends with the dedicated inputs (no macrocell): the global clock, clear
  // and output-enable pins.
  lists.global_inputs = fitkit::List<std::string>();
  for (const fitkit::McSite& site : run.host.McSites())
    if (site.macrocell == 0 && site.pin_signal != "--") lists.global_inputs.add(site.pin_signal);
}

}  // namespace drom::cpld
