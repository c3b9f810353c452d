// Fast input latches: an input whose only reader is a buried register's data goes straight
// into that register at the input's own pin. The pairs are built at the start of each pass,
// either for every input that qualifies or for the inputs the user named.
#include "fitters/cpld/globals/fast_inlatch.hpp"

#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

using Pair = struct FastInlatchPair;

// The buried data-input variable of a register or latch gate, or none.
const Var* BuriedRegisterData(CpldRun& run, const Fct& fct, const WiringEntry& entry) {
  const Gate* gate = entry.gate();
  if (gate == nullptr || (entry.kind != T_GATE && entry.kind != D_GATE && entry.kind != L_GATE))
    return nullptr;
  const Var* data = gate->data.empty() ? nullptr : FctVarFromName(fct, gate->data);
  return data != nullptr && FctVarIsBuried(run.kit, fct, *data) ? data : nullptr;
}

// The input of an equation that is a plain leaf of an input variable; 0 otherwise.
int PlainInputLeaf(const Fct& fct, int id) {
  const FctTree* tree = FctTreeOfVar(fct, id);
  if (tree == nullptr || tree->selector != kVarLeaf) return 0;
  const int input = static_cast<int>(tree->value);
  return FctIsInput(fct, input) ? input : 0;
}

enum class NodeMatch { Agrees, Differs, DedicatedInput };

// When the input has a pin pre-assignment, the register must sit in that pin's macrocell:
// its pin name gets the buried node of the macrocell when it has no pre-assignment.
NodeMatch RegisterNodeMatch(CpldRun& run, const Fct& fct, const Var& input, const Var& data) {
  const UserPin* assigned = PreassignmentOf(run, input.name);
  if (assigned == nullptr) return NodeMatch::Agrees;
  const int macrocell = McOfNumber(run, assigned->pin);
  if (macrocell <= 0) return NodeMatch::DedicatedInput;
  const int node = run.device.buried_node_base + macrocell;
  const std::string reg_name = FctPinName(run.kit, fct, data.name);
  if (const UserPin* reg = PreassignmentOf(run, reg_name))
    return reg->pin == node ? NodeMatch::Agrees : NodeMatch::Differs;
  run.kit.UserPinList.add({reg_name, node, 0});
  return NodeMatch::Agrees;
}

bool InputPaired(CpldRun& run, int input) { return FastInlatchRegOfInput(run, input) != 0; }

}  // namespace

std::optional<Pair> FastInlatchPair(CpldRun& run, Fct& fct, int input_id) {
  const Var* input = FctVarById(fct, input_id);
  if (input == nullptr || fct.Wiring == nullptr) return std::nullopt;
  for (const auto& entry : fct.Wiring->Gates) {
    const Var* data = BuriedRegisterData(run, fct, *entry);
    if (data == nullptr) continue;
    const FctTree* tree = FctTreeOfVar(fct, data->id);
    if (tree == nullptr || tree->selector != kVarLeaf || tree->value != input_id) continue;
    switch (RegisterNodeMatch(run, fct, *input, *data)) {
      case NodeMatch::Agrees:
        return Pair{input_id, data->id};
      case NodeMatch::DedicatedInput:
        // A dedicated input has no macrocell whose register it could feed.
        return std::nullopt;
      case NodeMatch::Differs:
        FitReport(run, "Input " + input->name + " can not be fast in latch\n");
        break;
    }
  }
  return std::nullopt;
}

void FastInlatchAuto(CpldRun& run, Fct& fct) {
  run.place.fast_inlatch = List<Pair>();
  if (fct.Wiring == nullptr) return;
  for (const auto& entry : fct.Wiring->Gates) {
    const Var* data = BuriedRegisterData(run, fct, *entry);
    if (data == nullptr) continue;
    const int input_id = PlainInputLeaf(fct, data->id);
    const Var* input = input_id == 0 ? nullptr : FctVarById(fct, input_id);
    if (input == nullptr || AliasFind(input->name, fct.Wiring.get()) != 0 || InputPaired(run, input_id))
      continue;
    if (RegisterNodeMatch(run, fct, *input, *data) != NodeMatch::Agrees) continue;
    run.place.fast_inlatch.add(Pair{input_id, data->id});
  }
}

void FastInlatchFromList(CpldRun& run, Fct& fct) {
  run.place.fast_inlatch = List<Pair>();
  for (const std::string& name : run.RunSettings().fast_inlatch.signals) {
    const int id = FctVarIdByName(fct, name.c_str());
    if (id == 0) continue;
    if (std::optional<Pair> pair = FastInlatchPair(run, fct, id)) run.place.fast_inlatch.add(*pair);
  }
}

int FastInlatchIndex(CpldRun& run, int reg_id) {
  const List<Pair>& pairs = run.place.fast_inlatch;
  for (int pos = 1; pos <= pairs.count(); ++pos)
    if (pairs.at(pos).reg == reg_id) return pos;
  return 0;
}

int FastInlatchRegOfInput(CpldRun& run, int input_id) {
  for (const Pair& pair : run.place.fast_inlatch)
    if (pair.input == input_id) return pair.reg;
  return 0;
}

int CpldHost::FastInlatchIndex(int id) { return cpld::FastInlatchIndex(run_, id); }

}  // namespace drom::cpld
