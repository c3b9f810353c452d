/*
 * Answers whether a cell has a given port or pin. Netlist cells are searched by name number in the
 * ports of their view, library cells by pin text in whichever alternative their body holds. Both
 * searches stop at the first match and change nothing.
 */
#include "fitters/kit/readers/edif_ports.hpp"

#include <variant>

#include "fitters/kit/core/str.hpp"

namespace drom::fitkit {
namespace {

bool Named(const std::string& name, const std::string& pin) {
  // A pin the library cell does not name is an empty string; without the first test an empty pin
  // name would match it.
  return !name.empty() && StrEqual(name.c_str(), pin.c_str()) == 1;
}

bool ReadsPin(const FctTree* tree, const std::string& pin) {
  if (tree == nullptr) return false;
  if (tree->selector == kVarLeaf && tree->var && Named(tree->var->name, pin)) return true;
  for (const TreePtr& son : tree->sons)
    if (ReadsPin(son.get(), pin)) return true;
  return false;
}

}  // namespace

bool EdifCellHasPort(const EdifCell& cell, int port) {
  if (!cell.view) return false;
  for (const EdifPort& p : cell.view->ports)
    if (p.name == port) return true;
  return false;
}

bool LibCellHasPin(const LibCell& cell, const std::string& pin) {
  if (const auto* gate = std::get_if<LibGate>(&cell.body))
    return Named(gate->output, pin) || ReadsPin(gate->function.get(), pin);
  if (const auto* p = std::get_if<LibPrimitive>(&cell.body)) {
    for (const std::string* name : {&p->clock, &p->reset, &p->set, &p->enable, &p->oe, &p->data, &p->j, &p->k,
                                    &p->a, &p->b, &p->select, &p->out, &p->out_bar, &p->out_z})
      if (Named(*name, pin)) return true;
    return false;
  }
  if (const auto* b = std::get_if<LibBuffer>(&cell.body))
    return Named(b->in, pin) || Named(b->out, pin) || Named(b->pad, pin) || Named(b->en, pin);
  // The three alternatives above are ruled out by now; std::get throws std::bad_variant_access if
  // the body holds anything but a LibUgate.
  const auto& ugate = std::get<LibUgate>(cell.body);
  for (const List<std::string>* names : {&ugate.inputs, &ugate.outputs})
    for (const std::string& name : *names)
      if (Named(name, pin)) return true;
  return false;
}

}  // namespace drom::fitkit
