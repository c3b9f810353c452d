/*
 * Selects D flip-flop data equations too wide for one macrocell and prices the two-operand XOR
 * that could carry one of them. Both halves search the wiring entries: the first for a D_GATE that
 * names the signal as data, the second for the box whose output pin drives it. The netlist is only
 * read. A failed lookup while pricing ends as INT_MAX, which loses any comparison for the lower
 * cost.
 */
#include "fitters/cpld/prepare/data_xor.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

bool IsDflipflopData(const Fct& fct, const std::string& name) {
  if (!fct.Wiring) return false;
  for (const auto& entry : fct.Wiring->Gates) {
    const Gate* gate = entry->gate();
    if (entry->kind == D_GATE && gate != nullptr && StrEqual(gate->data.c_str(), name.c_str())) return true;
  }
  return false;
}

// The XOR box that drives the signal; nullptr when there is none.
const UnknownGate* XorBoxDriving(const Fct& fct, const std::string& name) {
  if (!fct.Wiring) return nullptr;
  for (const auto& entry : fct.Wiring->Gates) {
    const UnknownGate* box = entry->kind == UNKNOWN_GATE ? entry->unknown() : nullptr;
    // Only the first three letters count, in either case, so a box named "xor2" matches as well.
    if (box == nullptr || StrNCmpNoCase(box->nameA.c_str(), "XOR", 3) != 0) continue;
    for (const UnknownGatePin& pin : box->Pins)
      if (pin.isInput == 0 && StrEqual(pin.signal.c_str(), name.c_str())) return box;
  }
  return nullptr;
}

}  // namespace

List<int> WideDataEquations(const Fct& fct, const List<int>& parity_nodes) {
  List<int> wide;
  for (const auto& out : fct.Out) {
    if (!IsDflipflopData(fct, out->name) || WiringIsAliasTarget(fct, out->name) ||
        IsSingleTermControl(fct, *out) ||
        std::find(parity_nodes.begin(), parity_nodes.end(), out->id) != parity_nodes.end())
      continue;
    const FctTree* tree = FctTreeOfVar(fct, out->id);
    // LocalTermCount counts the sons of a top-level OR and gives 1 for anything else, so an
    // equation that is already an XOR at its root is not listed.
    if (tree != nullptr && LocalTermCount(tree) > kMacrocellTerms) wide.add(out->id);
  }
  return wide;
}

int XorOperandTerms(const Fct& fct, int id) {
  const Var* var = FctVarById(fct, id);
  if (var == nullptr) return INT_MAX;
  const UnknownGate* box = XorBoxDriving(fct, var->name);
  if (box == nullptr) {
    // An output's equation became a leaf of the box's output.
    const FctTree* tree = FctTreeOfVar(fct, id);
    // Only a plain leaf is followed, and only one step; an inverted leaf ends as INT_MAX.
    if (tree == nullptr || tree->selector != kVarLeaf) return INT_MAX;
    const Var* leaf = FctVarById(fct, static_cast<int>(tree->value));
    if (leaf != nullptr) box = XorBoxDriving(fct, leaf->name);
  }
  if (box == nullptr) return INT_MAX;
  // Operands of 3 and 2 terms cost 5. A box with one or three inputs gives INT_MAX, whatever its
  // terms add up to.
  int terms = 0, operands = 0;
  for (const UnknownGatePin& pin : box->Pins) {
    if (pin.isInput == 0) continue;
    const FctTree* operand = FctTreeOfVar(fct, FctVarIdByName(fct, pin.signal.c_str()));
    if (operand == nullptr) return INT_MAX;
    terms += LocalTermCount(operand);
    ++operands;
  }
  return operands == 2 ? terms : INT_MAX;
}

}  // namespace drom::cpld
