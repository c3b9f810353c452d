#pragma once
// Editing a function system as a netlist: new variables, moves between the input, output
// and local lists with the alias table kept in step, renaming inside equation trees, and
// comparing or searching wiring entries. The netlist reader and the technology mapping
// build on them.
//
// The alias table records the signals attached to device pins; a pair without alias text
// marks a pin signal without pin name. Register outputs are inputs of the system (the logic
// reads them) and register inputs are outputs (the logic drives them). Names are compared
// ignoring case; an absent text (nullptr) and an empty one are the same.
#include <optional>
#include <string>
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Variable classes.
inline constexpr int kClassInput = 0, kClassOutput = 1, kClassLocal = 2;

// A new simple variable (FctNewFreshVar) appended to In, Out or Local by `var_class`, with
// the count; with `with_alias`, the pair (its name, no alias) too. None for another class.
Var* FctAddVar(Fct& fct, int var_class, bool with_alias);

// Appends the pair (signal, alias); the new number of pairs, 0 without wiring.
int AliasAdd(ExtraWiring* wiring, const char* signal, const char* alias);
// The first pair of `signal` gets `alias` (none clears it); nothing when there is no pair.
void AliasSet(ExtraWiring* wiring, const char* signal, const char* alias);
// Removes the first pair of `signal`, keeping the order of the others.
void AliasDel(ExtraWiring* wiring, const char* signal);

// Moves the variable of that Id from `from` to the end of `to`: 1, or 0 when from has none.
int VarListMove(int id, VarList& from, VarList& to);

// Turns the input `name` into a driven variable: into Out when it has no alias pair or the
// wiring uses it, else into Local with its pair deleted. The variable, or none when `name`
// is no input.
Var* FctInputToDriven(Fct& fct, std::string_view name);

// When `name` is no input, has an alias pair and no wiring entry uses it: its variable
// moves from Out to Local and the pair is deleted.
void SignalReleaseOutput(Fct& fct, std::string_view name);

// SignalReleaseOutput for every alias pair, in order.
void FctAliasedOutputsToLocals(Fct& fct);

// The name of the variable of that Id from In (class 0), Out (1) or Local (2); none when
// there is no such variable.
std::optional<std::string> FctVarNameFromId(int id, const Fct& fct, int& var_class);

// True when the variable of that Id has an alias pair (false without wiring).
bool SignalHasAlias(int id, const Fct& fct);

// In the ON tree of every equation, every leaf of old_id becomes a leaf of new_id (through
// '!', '*', '+' and '^' nodes).
void FctTreesReplaceVar(List<SingleFctPtr>& equations, int old_id, int new_id);

// Appends a black-box pin {is_input, port, signal} when `signal` is given.
void UnknownGatePinAdd(List<UnknownGatePin>& pins, const char* signal, const char* port, int is_input);

// Position of the first WIRE_GATE entry, 0 when none or without wiring.
int WiringFirstWire(const ExtraWiring* wiring);

// Structural equality: the same entries as sets, where entries are equal when their kinds,
// the presence of each signal and the phases and clock kinds agree (a black box: the same
// cell name and the same set of port names). Signal names are not compared.
bool WiringEqual(const ExtraWiring* a, const ExtraWiring* b);

// A copy of text, none for none.
std::optional<std::string> StrDupOrNull(const char* text);
// The texts of the list joined without separator; none for an empty or absent list.
std::optional<std::string> StrListConcat(const List<std::string>* list);

}  // namespace drom::fitkit
