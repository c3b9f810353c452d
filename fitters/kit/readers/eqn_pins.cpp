// The pins of an equation specification's extra wiring, in the shape every other reader
// gives them: a signal with an alias pair is a pin signal of a gate (named at a pin by the
// pair's alias, none when it has no pin); a variable without a pair is a pin of its own.
//
// An EQN file declares a register's output in INORDER (the logic reads it) and its inputs in
// OUTORDER (the logic drives them). Read literally, a gate output without a pair would be an
// input pin of that name as well as the register's pin, and a gate input without a pair an
// output pin that a register also takes in: the register would be placed twice, its feedback
// read from a pin that nothing drives, or its data and a pin would be one signal. Here each
// such signal is split in two, each part with one meaning:
// - a gate output (out, outBar, outZ) without a pair that is an input, or an output without an
//   equation (declared in OUTORDER, the gate being what drives it): the gate drives a new
//   input, which every equation and gate that read the name now read (the register, read
//   back from its macrocell); the name becomes an output that copies it, and the new input's
//   pair names that output as its pin. The design's name is then the register's pin, once;
// - a gate input (clock, reset, preset, enable, oe, data, J, K, A, B, select) that is an
//   output with an equation and without a pair: the gates read a new output that copies it,
//   with a pair and no pin of its own. The name stays the output pin it was declared as.
// A bidirectional buffer (BUF_GATE BI_BUF: in, en, pad, out) is a pin: its pad is the pin, in
// drives it while en is on, and out is the level there, which the logic reads. Each of its
// signals is given the shape the netlist reader gives it:
// - out, without a pair, declared as an input (the logic reads it) or as an output without an
//   equation, or not declared: an input with a pair without pin, the buffer's own signal;
// - the pad, without a pair (declared or not): the pin of its name, split as a gate output is;
//   with a pair whose alias names no variable (its connector pair names the pin): an input
//   whose pair names the pin, which becomes an output copying it;
// - in and en: as a gate's inputs.
// An absent pad or out is a new input with a pair without pin. Other buffers and black boxes
// are left as read.
#include <string>
#include <vector>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_moves.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"

namespace drom::fitkit {
namespace {

bool HasPair(const Fct& fct, const std::string& name) { return AliasFind(name, fct.Wiring.get()) != 0; }

bool IsBidirectional(const WiringEntry& entry) {
  return entry.kind == BUF_GATE && entry.buffer() != nullptr && entry.buffer()->bufKind == BI_BUF;
}

// The input `name`: the variable it names, moved to In when it is an output without an
// equation, or a new input of that name when it names none; none when it names a local or an
// output with an equation.
Var* InputNamed(Fct& fct, const std::string& name) {
  if (Var* in = VarFromNameInList(&fct.In, name)) return in;
  if (const Var* out = VarFromNameInList(&fct.Out, name)) {
    if (FctTreeOfVar(fct, out->id) != nullptr) return nullptr;
    VarListMove(out->id, fct.Out, fct.In);
    FctSyncCounts(fct);
    return VarFromNameInList(&fct.In, name);
  }
  if (FctVarFromName(fct, name) != nullptr) return nullptr;
  Var* added = FctAddVar(fct, kClassInput, false);
  added->name = name;
  return added;
}

// A gate output declared as an input, or as an output without an equation (the gate is what
// drives it), without a pair.
bool IsUnpairedGateOutput(const Fct& fct, const std::string& name) {
  if (name.empty() || HasPair(fct, name)) return false;
  if (VarFromNameInList(&fct.In, name) != nullptr) return true;
  const Var* out = VarFromNameInList(&fct.Out, name);
  return out != nullptr && FctTreeOfVar(fct, out->id) == nullptr;
}

// The unpaired gate outputs of the wiring, each once.
std::vector<std::string> UnpairedGateOutputs(const Fct& fct) {
  std::vector<std::string> names;
  for (const auto& entry : fct.Wiring->Gates) {
    const Gate* gate = entry->gate();
    if (gate == nullptr) continue;
    for (const std::string* out : {&gate->out, &gate->outBar, &gate->outZ}) {
      if (!IsUnpairedGateOutput(fct, *out)) continue;
      bool seen = false;
      for (const std::string& name : names) seen = seen || StrEqual(name.c_str(), out->c_str()) == 1;
      if (!seen) names.push_back(*out);
    }
  }
  return names;
}

// The gate inputs of the wiring that are outputs with an equation and without a pair.
std::vector<std::string> UnpairedGateInputs(const Fct& fct) {
  std::vector<std::string> names;
  const auto take = [&](const std::string& in) {
    const Var* var = in.empty() ? nullptr : VarFromNameInList(&fct.Out, in);
    if (var == nullptr || HasPair(fct, in) || FctTreeOfVar(fct, var->id) == nullptr) return;
    bool seen = false;
    for (const std::string& name : names) seen = seen || StrEqual(name.c_str(), in.c_str()) == 1;
    if (!seen) names.push_back(in);
  };
  for (const auto& entry : fct.Wiring->Gates) {
    if (IsBidirectional(*entry)) {
      take(entry->buffer()->in);
      take(entry->buffer()->en);
    }
    const Gate* gate = entry->gate();
    if (gate == nullptr) continue;
    for (const std::string* in :
         {&gate->clock, &gate->reset, &gate->preset, &gate->enable, &gate->oe, &gate->data, &gate->inJ,
          &gate->inK, &gate->extra1, &gate->extra2, &gate->extra3})
      take(*in);
  }
  return names;
}

// The gate output `name` drives a new input that takes over its Id; `name` becomes an output
// copying it, the new input's pin.
void SplitGateOutput(Fct& fct, const std::string& name) {
  if (const Var* declared_out = VarFromNameInList(&fct.Out, name))
    VarListMove(declared_out->id, fct.Out, fct.In);
  Var* pin = VarFromNameInList(&fct.In, name);
  const int driven_id = pin->id;
  const int pin_id = FctNextVarId(fct);
  Var* driven = FctAddVar(fct, kClassInput, false);
  const std::string driven_name = driven->name;
  // The new input keeps the Id every equation reads; the name moves to the output.
  driven->id = driven_id;
  pin->id = pin_id;
  VarListMove(pin_id, fct.In, fct.Out);
  FctSyncCounts(fct);
  WiringRenameSignal(fct, name, driven_name, false);
  AliasAdd(fct.Wiring.get(), driven_name.c_str(), name.c_str());
  SingleFctPtr copy = SingleFctNew();
  copy->Id = pin_id;
  copy->On = FctTreeNewVar(driven_id);
  fct.Eqs.add(std::move(copy));
}

// The gates read a new output copying the output `name`, a pin signal without pin.
void SplitGateInput(Fct& fct, const std::string& name) {
  const int id = VarFromNameInList(&fct.Out, name)->id;
  Var* copy_var = FctAddVar(fct, kClassOutput, true);
  const std::string copy_name = copy_var->name;
  SingleFctPtr copy = SingleFctNew();
  copy->Id = copy_var->id;
  copy->On = FctTreeNewVar(id);
  fct.Eqs.add(std::move(copy));
  WiringRenameSignal(fct, name, copy_name, false);
}

// The signals of a bidirectional buffer in the netlist reader's shape (see above).
void BidirectionalPins(Fct& fct, Buffer& buffer) {
  if (buffer.out.empty()) buffer.out = FctAddVar(fct, kClassInput, true)->name;
  if (buffer.pad.empty()) buffer.pad = FctAddVar(fct, kClassInput, true)->name;
  if (!HasPair(fct, buffer.out) && InputNamed(fct, buffer.out) != nullptr)
    AliasAdd(fct.Wiring.get(), buffer.out.c_str(), nullptr);
  const int pair = AliasFind(buffer.pad, fct.Wiring.get());
  if (pair == 0) {
    // Copied: the split renames the pad in the buffer.
    const std::string pad = buffer.pad;
    if (InputNamed(fct, pad) != nullptr) SplitGateOutput(fct, pad);
    return;
  }
  const std::string pin = fct.Wiring->Aliases.at(pair).alias;
  const Var* pad = pin.empty() ? nullptr : InputNamed(fct, buffer.pad);
  if (pad == nullptr || FctVarFromName(fct, pin) != nullptr) return;
  const int pad_id = pad->id;
  Var* shown = FctAddVar(fct, kClassOutput, false);
  shown->name = pin;
  SingleFctPtr copy = SingleFctNew();
  copy->Id = shown->id;
  copy->On = FctTreeNewVar(pad_id);
  fct.Eqs.add(std::move(copy));
}

}  // namespace

void EqnPinSignals(Fct& fct) {
  if (!fct.Wiring) return;
  for (auto& entry : fct.Wiring->Gates)
    if (IsBidirectional(*entry)) BidirectionalPins(fct, *entry->buffer());
  for (const std::string& name : UnpairedGateOutputs(fct)) SplitGateOutput(fct, name);
  for (const std::string& name : UnpairedGateInputs(fct)) SplitGateInput(fct, name);
}

}  // namespace drom::fitkit
