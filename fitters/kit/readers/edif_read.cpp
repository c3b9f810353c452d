// The EDIF read command: parse, load the cell library, bind, then give the pin signals their
// alias pairs and names, clean up, check that every signal beyond the top ports has a pin, and
// give registers that share a data signal a copy each.
#include <string>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/lib/cell_reader.hpp"
#include "fitters/kit/readers/edif_bind.hpp"
#include "fitters/kit/readers/edif_reader.hpp"
#include "fitters/kit/simplify/collapse_cheap.hpp"
#include "fitters/kit/simplify/unused_cycles.hpp"

namespace drom::fitkit {

const EdifBus* EdifFindBus(const KitRun& run, const std::string& base) {
  for (const EdifBus& bus : run.EdifBuses) {
    if (StrEqual(bus.base.c_str(), base.c_str()) == 1) return &bus;
  }
  return nullptr;
}

void EdifRegisterBus(KitRun& run, const std::string& range) {
  // base[a:b] or base(a:b)
  const char close = range.empty() ? '\0' : range.back();
  const char open = close == ']' ? '[' : close == ')' ? '(' : '\0';
  const std::size_t at = open != '\0' ? range.rfind(open) : std::string::npos;
  if (at == std::string::npos || at == 0) return;
  const std::string inside = range.substr(at + 1, range.size() - at - 2);
  const std::size_t colon = inside.find(':');
  if (colon == std::string::npos) return;
  const std::string first = inside.substr(0, colon), last = inside.substr(colon + 1);
  auto number = [](const std::string& text) -> long {
    if (text.empty() || text.size() > 9) return -1;
    for (const char c : text) {
      if (c < '0' || c > '9') return -1;
    }
    return std::stol(text);
  };
  const long a = number(first), b = number(last);
  if (a < 0 || b < 0 || a <= b || a - b + 1 > kEdifArrayMax) return;
  const std::string base = range.substr(0, at);
  if (EdifFindBus(run, base) != nullptr) return;
  run.EdifBuses.add(EdifBus{static_cast<int>(a - b + 1), base});
}

void PortFromArray(KitRun& run, const EdifProperty& property) {
  if (StrEqual(property.name.c_str(), "PortFromArray") == 1) EdifRegisterBus(run, property.value);
}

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

// The pin signal of each entry takes the name of the first output that copies it.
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
    const int copy = FctFindCopyOf(fct, id);
    if (copy == 0 || !FctIsOutput(fct, copy)) continue;
    const std::string name = FctVarName(&fct, copy);
    if (AliasFind(name, wiring) == 0) AliasSet(wiring, pin.c_str(), name.c_str());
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
  SharedDataInputs(run, *made);
  fct = std::move(made);
  return 1;
}

}  // namespace drom::fitkit
