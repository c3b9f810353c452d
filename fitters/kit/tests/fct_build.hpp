/*
 * Fills the caller's Fct piece by piece, or reads a whole one from text. Variables and equations
 * are tied only by the id the caller passes to both, which nothing here checks. Gates and aliases
 * share one wiring record, made on first need.
 */
#pragma once
// Test helpers: build small function systems by hand (variables, equations, gates, aliases).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"

namespace fct_build {

using namespace drom::fitkit;

enum class Role { In, Out, Local };

inline Var& AddVar(Fct& fct, Role role, const std::string& name, int id) {
  auto var = VarNew(kVarSimple);
  var->name = name;
  var->id = id;
  VarList& list = role == Role::In ? fct.In : role == Role::Out ? fct.Out : fct.Local;
  // The counter is kept apart from the list, so both must grow together.
  int& count = role == Role::In ? fct.nIn : role == Role::Out ? fct.nOut : fct.nLocal;
  ++count;
  list.add(std::move(var));
  // Positions count from 1, so the count itself is the position of the newest entry.
  return *list.at(list.count());
}

inline SingleFct& AddEq(Fct& fct, int id, TreePtr on) {
  auto sf = SingleFctNew();
  sf->Id = id;
  sf->On = std::move(on);
  fct.Eqs.add(std::move(sf));
  return *fct.Eqs.at(fct.Eqs.count());
}

inline ExtraWiring& Wiring(Fct& fct) {
  if (!fct.Wiring) fct.Wiring = WiringNew();
  return *fct.Wiring;
}

// The default argument runs anew at each call, so gates are not shared between calls.
inline Gate& AddGate(Fct& fct, int kind, Gate gate = GateNew()) {
  auto entry = WiringEntryNew();
  entry->kind = kind;
  entry->object = std::move(gate);
  Wiring(fct).Gates.add(std::move(entry));
  return *Wiring(fct).Gates.at(Wiring(fct).Gates.count())->gate();
}

inline void AddAlias(Fct& fct, const std::string& signal, const std::string& alias) {
  Wiring(fct).Aliases.add(AliasPair{signal, alias});
}

// A system read from EQN text by the kit's reader (a test failure when it does not read).
inline FctPtr FromEqn(const std::string& text) {
  std::ostringstream console;
  KitRun run(console);
  FctPtr fct;
  // EXPECT, since a fatal ASSERT cannot be used in a function that returns a value; after a
  // failure the caller still gets whatever fct holds.
  EXPECT_EQ(EqnReadSpec(run, text, fct), 1) << console.str();
  return fct;
}

}  // namespace fct_build
