// The EDIF read command: parse, load the cell library, bind, read the pad buffers as wires,
// then give the pin signals their alias pairs and names, clean up, check that every signal
// beyond the top ports has a pin, and give registers that share a data signal a copy each.
#include <string>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_moves.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/lib/cell_reader.hpp"
#include "fitters/kit/readers/edif_bind.hpp"
#include "fitters/kit/readers/edif_reader.hpp"
#include "fitters/kit/readers/pin_file_reader.hpp"
#include "fitters/kit/simplify/collapse_cheap.hpp"
#include "fitters/kit/simplify/unused_cycles.hpp"

namespace drom::fitkit {

namespace {

bool IsInputVar(const Fct& fct, const std::string& name) {
  return VarFromNameInList(&fct.In, name) != nullptr;
}
bool IsOutputVar(const Fct& fct, const std::string& name) {
  return VarFromNameInList(&fct.Out, name) != nullptr;
}

struct PinSignals {
  std::vector<const std::string*> inputs, outputs;
};

PinSignals PinsOf(const WiringEntry& entry) {
  PinSignals pins;
  if (const Gate* g = entry.gate()) {
    pins.inputs = {&g->clock, &g->reset, &g->preset, &g->enable, &g->oe, &g->data, &g->inJ, &g->inK};
    pins.outputs = {&g->out, &g->outBar, &g->outZ};
  } else if (const Buffer* b = entry.buffer()) {
    pins.inputs = {&b->en, &b->in};
    pins.outputs = {&b->out};
    // The pad is the buffer's input when the buffer takes a pin into the design.
    (b->bufKind == I_BUF || b->bufKind == CLK_BUF ? pins.inputs : pins.outputs).push_back(&b->pad);
  }
  return pins;
}

// The input, output and clock pad buffers that a synthesiser puts on the ports of a design
// for a device whose pins have such cells. On the QZV71xx the ports are the pins themselves
// and the fitter gives every port its pin, so each such buffer is read as the wire it is: the
// signal it drives (an input of the system, as the binding makes an instance's output pin)
// gets the signal that drives it (an output with its equation) as its equation, and both
// become locals, which the clean-ups that follow collapse. The registers and logic it
// connects then meet the port directly, and a register that drives an output port through an
// output buffer takes that port's name as its pin. A buffer that lacks either signal, or
// whose signals have other shapes, stays a wiring entry.
bool PadBufferToWire(Fct& fct, const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  const Var* source = VarFromNameInList(&fct.Out, from);
  const Var* sink = VarFromNameInList(&fct.In, to);
  if (source == nullptr || sink == nullptr || FctTreeOfVar(fct, source->id) == nullptr) return false;
  const int source_id = source->id, sink_id = sink->id;
  FctMoveVar(fct, source_id, VarRole::Out, VarRole::Local);
  FctMoveVar(fct, sink_id, VarRole::In, VarRole::Local);
  SingleFctPtr sf = SingleFctNew();
  sf->Id = sink_id;
  sf->On = FctTreeNewVar(source_id);
  fct.Eqs.add(std::move(sf));
  return true;
}

void PadBuffersToWires(Fct& fct) {
  auto& gates = fct.Wiring->Gates.items();
  for (std::size_t i = 0; i < gates.size();) {
    const Buffer* b = gates[i]->buffer();
    bool wire = false;
    if (b != nullptr && b->bufKind == O_BUF) {
      wire = PadBufferToWire(fct, b->in, b->pad);
    } else if (b != nullptr && (b->bufKind == I_BUF || b->bufKind == CLK_BUF)) {
      wire = PadBufferToWire(fct, b->pad, b->out);
    }
    if (wire) {
      gates.erase(gates.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// Every input pin signal that is an output, and every output pin signal, gets a pair. An
// output pin whose signal is no input ends the command.
void PinAliases(KitRun& run, Fct& fct) {
  ExtraWiring* wiring = fct.Wiring.get();
  for (const auto& entry : wiring->Gates) {
    const PinSignals pins = PinsOf(*entry);
    for (const std::string* s : pins.inputs) {
      if (!s->empty() && IsOutputVar(fct, *s) && AliasFind(*s, wiring) == 0)
        AliasAdd(wiring, s->c_str(), nullptr);
    }
    for (const std::string* s : pins.outputs) {
      if (s->empty()) continue;
      if (AliasFind(*s, wiring) == 0) AliasAdd(wiring, s->c_str(), nullptr);
      if (!IsInputVar(fct, *s)) {
        MsgPrint(run, "## Parsing edif error ...\n");
        KitAbort(run, kit_error::kEdifPinSignal);
      }
    }
  }
}

// The first output without an alias pair of its own (a port of the design) whose equation is
// a plain copy of the signal `id`; 0 when none. Copies with a pair are pin signals of other
// entries (a register's data reading a tri-state's output): they are passed over, so the
// order of the netlist's instances does not decide whether the port names the pin.
int PortCopyOf(const Fct& fct, int id) {
  for (const auto& sf : fct.Eqs) {
    if (!sf->On || sf->On->selector != kVarLeaf || sf->On->value != id || !FctIsOutput(fct, sf->Id)) continue;
    if (AliasFind(FctVarName(&fct, sf->Id), fct.Wiring.get()) == 0) return sf->Id;
  }
  return 0;
}

// The pin signal of each entry takes the name of the first port that copies it.
void PinNames(Fct& fct) {
  ExtraWiring* wiring = fct.Wiring.get();
  for (const auto& entry : wiring->Gates) {
    std::string pin;
    if (const Buffer* b = entry->buffer()) {
      pin = b->pad;
    } else if (const Gate* g = entry->gate()) {
      pin = !g->outZ.empty() ? g->outZ : !g->outBar.empty() ? g->outBar : g->out;
    }
    if (pin.empty()) continue;
    const int id = FctVarIdFromName(fct, pin);
    if (id == 0) continue;
    const int copy = PortCopyOf(fct, id);
    if (copy != 0) AliasSet(wiring, pin.c_str(), FctVarName(&fct, copy).c_str());
  }
}

// A later entry that reads the data signal of an earlier one gets a copy of its own.
void SharedDataInputs(KitRun& run, Fct& fct) {
  std::vector<std::string> seen;
  for (const auto& entry : fct.Wiring->Gates) {
    std::string* data = entry->gate() != nullptr     ? &entry->gate()->data
                        : entry->buffer() != nullptr ? &entry->buffer()->in
                                                     : nullptr;
    if (data == nullptr || data->empty()) continue;
    bool shared = false;
    for (const std::string& s : seen) shared = shared || StrEqual(s.c_str(), data->c_str()) == 1;
    if (!shared) {
      seen.push_back(*data);
      continue;
    }
    const FctTree* tree = FctTreeOfVar(fct, FctVarIdFromName(fct, *data));
    Var* var = FctAddVar(fct, kClassOutput, true);
    SingleFctPtr sf = SingleFctNew();
    sf->Id = var->id;
    sf->On = tree != nullptr ? FctTreeCopy(run, tree) : FctTreeNewVar(FctVarIdFromName(fct, *data));
    fct.Eqs.add(std::move(sf));
    *data = var->name;
  }
}

}  // namespace

int EdifReadCommand(KitRun& run, std::string text, const std::string& library, FctPtr& fct) {
  fct.reset();
  EdifRoot root;
  if (EdifParse(run, std::move(text), root) == 0) return 0;
  CellLibrary* lib = nullptr;
  if (LibInterfReadLib(run, library, library.c_str(), "stdcell", &lib) == 0 || lib == nullptr) return 0;

  FctPtr made = FctNew(EdifName(root, root.name));
  int ports = 0;
  if (EdifBind(run, root, *lib, *made, ports) == 0) return 0;
  PadBuffersToWires(*made);
  PinAliases(run, *made);
  FctRemoveUnusedCycles(run, *made);
  FctCollapseCheapLocals(run, *made, 1);
  PinNames(*made);
  if (ports - made->nIn - made->nOut + made->Wiring->Aliases.count() != 0) {
    MsgPrint(run, "ERROR : Parsing fail ...\n");
    return 0;
  }
  for (const auto& entry : made->Wiring->Gates) {
    Buffer* b = entry->buffer();
    if (b == nullptr || b->bufKind != BI_BUF) continue;
    if (b->pad.empty()) b->pad = FctAddVar(*made, kClassInput, true)->name;
    if (b->out.empty()) b->out = FctAddVar(*made, kClassInput, true)->name;
  }
  // The pins of an earlier fit of this design, when there is one, become the user's pin
  // assignments.
  PinFileReadIfPresent(run);
  SharedDataInputs(run, *made);
  fct = std::move(made);
  return 1;
}

}  // namespace drom::fitkit
