// Soft buffers: locals the user wants kept as they are. While the design is factored they
// are outputs (and inputs, so that other equations stop at them); afterwards locals again.
#include <optional>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

// Moves each listed local to the outputs and cuts the id list down to those really moved, so that
// SoftBuffersOff later takes back these and not outputs the design already had.
void SoftBuffersOn(CpldRun& run, Fct& fct) {
  PrepLists& prep = run.prep;
  if (!prep.foldback_ids.empty()) {
    // prep.foldback is tested right after this call: requested ids missing from it are dropped,
    // with a warning when their variable and the report exist, and the rest join the soft buffers.
    FoldbackExtract(run, fct);
    List<int> kept;
    std::ostream* report = run.host.Report().stream;
    for (const int id : prep.foldback_ids) {
      if (HasId(prep.foldback, id)) {
        kept.add(id);
        continue;
      }
      const Var* var = FctVarById(fct, id);
      if (var != nullptr && report != nullptr)
        *report << "## Warning : " << var->name << " is not foldback\n";
    }
    prep.foldback_ids = std::move(kept);
    std::optional<List<int>> joined = ListUnion(&prep.soft_buffer_ids, &prep.foldback_ids, PtrEqual);
    prep.soft_buffer_ids = joined ? std::move(*joined) : List<int>();
  }
  List<int> buffers;
  for (const int id : prep.soft_buffer_ids) {
    if (!FctIsLocal(fct, id)) continue;
    VarListMove(id, fct.Local, fct.Out);
    // An input entry is added only when the id has none yet, so this step does not list it twice.
    if (!FctIsInput(fct, id)) fct.In.add(VarCopy(*FctVarById(fct, id)));
    buffers.add(id);
  }
  prep.soft_buffer_ids = std::move(buffers);
  FctRecount(fct);
}

void SoftBuffersOff(CpldRun& run, Fct& fct) {
  PrepLists& prep = run.prep;
  for (const int id : prep.soft_buffer_ids) {
    if (!FctIsOutput(fct, id)) continue;
    VarListMove(id, fct.Out, fct.Local);
    // The input entry has to go as well, or other equations would still stop at a variable that is
    // a local again.
    std::erase_if(fct.In.items(), [id](const VarPtr& var) { return var->id == id; });
  }
  FctRecount(fct);
  if (!prep.foldback_ids.empty()) FoldbackExtract(run, fct);
}

}  // namespace drom::cpld
