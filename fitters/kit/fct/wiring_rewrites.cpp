#include "fitters/kit/fct/wiring_rewrites.hpp"

#include <string>
#include <utility>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/var_moves.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::fitkit {
namespace {

// A gate with every word 0.
Gate ZeroGate() {
  Gate gate;
  gate.resetPhase = gate.presetPhase = gate.enablePhase = gate.oePhase = 0;
  return gate;
}

// Takes the equations of id out of the system (the variable stays).
void DropEquations(Fct& fct, int id) {
  std::erase_if(fct.Eqs.items(), [id](const SingleFctPtr& sf) { return sf->Id == id; });
}

// Dissolves the wire at position i of the gate list (0-based).
void RemoveWire(KitRun& run, Fct& fct, std::size_t i) {
  const Gate wire = *fct.Wiring->Gates.items()[i]->gate();
  std::string pin = FctPinName(run, fct, wire.out);
  fct.Wiring->Gates.items().erase(fct.Wiring->Gates.items().begin() + static_cast<std::ptrdiff_t>(i));
  int p = FctVarIdByName(fct, pin.c_str());
  if (p == 0) {
    pin = wire.out;
    p = FctVarIdByName(fct, pin.c_str());
  }
  const Var* data = FctVarFromName(fct, wire.data);
  const Var* out = VarFromNameInList(&fct.In, wire.out);
  if (p != 0 && data != nullptr && data->id != p) {
    DropEquations(fct, p);
    if (SingleFct* sf = SingleFctOfVar(fct, data->id)) sf->Id = p;
  }
  Var* target = FctVarById(fct, p);
  if (target != nullptr && data != nullptr) target->polarity = data->polarity;
  if (out != nullptr) {
    const int out_id = out->id;
    if (!StrEqual(wire.out.c_str(), pin.c_str())) {
      if (p != 0) FctRedirectVar(fct, out_id, p);
      FctDropVar(fct, VarRole::In, out_id);
    } else {
      FctMoveVar(fct, out_id, VarRole::In, VarRole::Local);
      if (target != nullptr && target->polarity == -1) {
        target->polarity = 1;
        FctInvertVar(fct, p);
      }
    }
  }
  AliasDelete(fct, wire.out);
  AliasDelete(fct, wire.data);
  if (data != nullptr && data->id != p) FctDropVar(fct, VarRole::Out, data->id);
}

}  // namespace

void WiringBuffersToTristates(KitRun& run, Fct& fct) {
  if (!fct.Wiring) return;
  FitterLists& lists = run.host->Lists();
  lists.bidirectional_bufs = List<std::string>();
  for (auto& entry : fct.Wiring->Gates) {
    const Buffer* buffer = entry->kind == BUF_GATE ? entry->buffer() : nullptr;
    if (buffer == nullptr || (buffer->bufKind != BI_BUF && buffer->bufKind != TS_BUF)) continue;
    const Buffer old = *buffer;
    Gate gate = ZeroGate();
    gate.nameB = old.nameB;
    gate.data = old.in;
    // A tri-state pad buffer of a netlist has no output of its own: the pin it drives is its
    // pad, which then becomes the tri-state gate's output.
    gate.out = old.bufKind == TS_BUF && old.out.empty() ? old.pad : old.out;
    gate.oe = old.en;
    gate.oePhase = old.enPhase;
    entry->kind = TH_GATE;
    entry->object = std::move(gate);
    if (old.bufKind != BI_BUF) continue;
    lists.bidirectional_bufs.add(old.nameB);
    if (const Var* pad = VarFromNameInList(&fct.In, old.pad)) {
      const int pad_id = pad->id;
      const int out_id = FctVarIdFromName(fct, old.out);
      FctDropVar(fct, VarRole::In, pad_id);
      if (out_id != 0) FctRedirectVar(fct, pad_id, out_id);
    }
    // The pad and the output are one signal now, the pin: the output takes the name the pad
    // bore at its pin (a netlist's port), unless it has a pin name of its own.
    const int pad_pair = AliasFind(old.pad, fct.Wiring.get());
    const std::string pin = pad_pair != 0 ? fct.Wiring->Aliases.at(pad_pair).alias : std::string();
    AliasDelete(fct, old.pad);
    if (!pin.empty() && !old.out.empty()) {
      const int out_pair = AliasFind(old.out, fct.Wiring.get());
      if (out_pair == 0) {
        AliasAdd(fct.Wiring.get(), old.out.c_str(), pin.c_str());
      } else if (fct.Wiring->Aliases.at(out_pair).alias.empty()) {
        fct.Wiring->Aliases.at(out_pair).alias = pin;
      }
    }
  }
}

void WiringRemoveWires(KitRun& run, Fct& fct) {
  if (!fct.Wiring) return;
  auto& gates = fct.Wiring->Gates.items();
  for (std::size_t i = 0; i < gates.size();) {
    if (gates[i]->kind != WIRE_GATE || gates[i]->gate() == nullptr) {
      ++i;
      continue;
    }
    RemoveWire(run, fct, i);
  }
  FctSyncCounts(fct);
}

}  // namespace drom::fitkit
