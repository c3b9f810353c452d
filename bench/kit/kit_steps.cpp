/*
 * Runs a script of kit commands in order on one KitRun and prints a tab-separated line per step:
 * its word, result, seconds and the leaf count of the current system. The steps share that run, so
 * each works on what the earlier ones left. The word xor_fold is carried out here by rewriting the
 * current system in place; every other command goes to KitScriptCommand.
 */
#include "bench/kit/kit_steps.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/run_start.hpp"
#include "fitters/kit/driver/kit_script.hpp"
#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::fitkit {

namespace {

// Gives a borrowed pointer, or null when the lookup fails or the entity holds another type.
// KitSteps asks again after each step, because a command may have replaced the system.
Fct* CurrentFct(KitRun& run) {
  int type = 0;
  int slot = 0;
  EntityObject* object = nullptr;
  if (EntityReadFromSymbName(run, nullptr, kEntityFct, type, object, slot, false) == 0) return nullptr;
  FctPtr* fct = std::get_if<FctPtr>(object);
  return fct != nullptr ? fct->get() : nullptr;
}

// Moves the variable id from one list of the system to another.
void MoveVar(VarList& from, VarList& to, int id) {
  auto& items = from.items();
  const auto it = std::find_if(items.begin(), items.end(), [&](const VarPtr& var) { return var->id == id; });
  // An id that is not in the list is left alone, so an output feeding two boxes is moved once and
  // the second call does nothing.
  if (it == items.end()) return;
  to.add(std::move(*it));
  // Erasing comes after the move and relies on the two lists being different, since adding to the
  // same one could invalidate the iterator.
  items.erase(it);
}

// Each XOR box O = I_1 xor I_2 of the extra wiring back as an equation: O, an input while
// the box computes it, becomes a local, and so do the two outputs that fed the box; the
// boxes and the aliases of their outputs leave the wiring.
int XorFold(KitRun& run) {
  Fct* fct = CurrentFct(run);
  if (fct == nullptr) return 0;
  // No wiring means nothing to fold, which counts as success; only a missing system gives 0.
  if (!fct->Wiring) return 1;
  auto& gates = fct->Wiring->Gates.items();
  std::vector<std::string> outputs;
  for (const auto& entry : gates) {
    const UnknownGate* box = entry->unknown();
    if (entry->kind != UNKNOWN_GATE || box == nullptr || box->nameA != "XOR" || box->Pins.count() != 3)
      continue;
    const int i1 = FctVarIdFromName(*fct, box->Pins.at(1).signal);
    const int i2 = FctVarIdFromName(*fct, box->Pins.at(2).signal);
    const int o = FctVarIdFromName(*fct, box->Pins.at(3).signal);
    MoveVar(fct->In, fct->Local, o);
    MoveVar(fct->Out, fct->Local, i1);
    MoveVar(fct->Out, fct->Local, i2);
    SingleFctPtr eq = SingleFctNew();
    // A box with pins a, b, y becomes the equation y = a ^ b, stored under the id of y.
    eq->Id = o;
    eq->On = FctTreeNewVarOp(run, '^', i1, i2);
    fct->Eqs.add(std::move(eq));
    // The name is copied because the box that owns it is erased before the aliases are filtered.
    outputs.push_back(box->Pins.at(3).signal);
  }
  const auto is_box = [](const std::unique_ptr<WiringEntry>& entry) {
    return entry->kind == UNKNOWN_GATE && entry->unknown() != nullptr && entry->unknown()->nameA == "XOR";
  };
  // Erasing waits until the loop is over, as it would invalidate the loop's iterators.
  gates.erase(std::remove_if(gates.begin(), gates.end(), is_box), gates.end());
  auto& aliases = fct->Wiring->Aliases.items();
  aliases.erase(std::remove_if(aliases.begin(), aliases.end(),
                               [&](const AliasPair& pair) {
                                 return std::find(outputs.begin(), outputs.end(), pair.signal) !=
                                        outputs.end();
                               }),
                aliases.end());
  // MoveVar changes only the lists, so the separately stored counts must be brought up to date
  // here.
  fct->nIn = fct->In.count();
  fct->nOut = fct->Out.count();
  fct->nLocal = fct->Local.count();
  return 1;
}

// The result is a view into the given line: "\txor_fold \r" gives "xor_fold", and a blank line
// gives an empty view.
std::string_view Word(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  return line.substr(0, line.find_first_of(" \t\r"));
}

}  // namespace

// The kit's messages go to standard error, which keeps standard output for the step lines. A
// failed step does not end the loop.
int KitSteps(std::string_view script_text) {
  KitRun run(std::cerr);
  KitRunStart(run);
  KitScript script(run);
  while (!script_text.empty()) {
    const std::size_t end = script_text.find_first_of(";\n");
    const std::string_view line = script_text.substr(0, end);
    // The last piece has no separator; without this case npos + 1 would wrap to 0 and the same
    // text would run forever.
    script_text = end == std::string_view::npos ? std::string_view() : script_text.substr(end + 1);
    const std::string_view word = Word(line);
    if (word.empty()) continue;
    const auto start = std::chrono::steady_clock::now();
    int ok = 0;
    if (word == "xor_fold") {
      ok = XorFold(run);
      // xor_fold bypasses KitScriptCommand, so its failure is recorded here, without replacing an
      // earlier nonzero status.
      if (ok == 0 && script.status == 0) script.status = 1;
    } else {
      ok = KitScriptCommand(script, line);
    }
    // Taken before the leaves are counted, so that the count is not part of the step's time.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const Fct* fct = CurrentFct(run);
    const std::string literals = fct != nullptr ? std::to_string(FctNbLeaves(*fct)) : "-";
    std::printf("step\t%.*s\t%d\t%.6f\t%s\n", static_cast<int>(word.size()), word.data(), ok, elapsed.count(),
                literals.c_str());
    // Flushed per step, so the finished lines survive if a later command crashes.
    std::fflush(stdout);
  }
  return script.status;
}

}  // namespace drom::fitkit
