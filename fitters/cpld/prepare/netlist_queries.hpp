#pragma once
// The fitter's questions about a prepared design that the kit's services do not answer:
// which signals are register controls or register data, which have no pin of their own as
// the control-pin rules see it, the alias targets, and the small counts and rewrites the
// preparation steps share. The kit's own services (FctVarIdByName, FctVarById,
// FctVarIsBuried, WiringFindGateByInput, WiringMergeTristates, FctInvertVar, FctSplitSons)
// live in fitters/kit/fct/fct_services.hpp.
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

// Register, latch and tri-state gates: the kinds whose controls and data the fitter places.
bool IsPlacedGateKind(int kind);

// The control inputs of a gate, in the order the preparation walks them.
enum class Control { Clock, Reset, Set, Enable, OutputEnable };
inline constexpr Control kControls[] = {Control::Clock, Control::Reset, Control::Set, Control::Enable,
                                        Control::OutputEnable};
std::string& ControlName(fitkit::Gate& gate, Control control);
// The phase word of the control; the clock has none (nullptr).
int* ControlPhase(fitkit::Gate& gate, Control control);

// 1 when one of the inputs has the Id.
bool FctVarIsInput(const fitkit::Fct& fct, int id);
// The number of equations whose ON tree has a leaf of the variable.
int FctNbEquationsUsing(const fitkit::Fct& fct, int id);
// The name is no aliased signal itself and is the alias of some pair.
bool WiringIsAliasTarget(const fitkit::Fct& fct, std::string_view name);
// The Id of the alias of the first pair of that signal; 0 when the pair, its alias or the
// alias's variable is missing.
int WiringAliasTargetId(const fitkit::Fct& fct, std::string_view name);
// The signal has an alias pair.
bool HasAliasEntry(const fitkit::Fct& fct, std::string_view name);

// The name is the clock, reset, set, clock enable or output enable of a register, latch or
// tri-state gate.
bool IsControlInput(std::string_view name, const fitkit::Fct& fct);
// A control input whose equation is not an OR of more than one term (false without equation).
bool IsSingleTermControl(const fitkit::Fct& fct, const fitkit::Var& var);
// The name is the data input of a register, latch or tri-state gate.
bool IsRegisterDataInput(std::string_view name, const fitkit::Fct& fct);

// The output named like the gate whose equation is a literal of the gate's output or
// high-impedance output: the signal the design puts on the gate's pin (a ".tt2" names a
// register or driver after its pin); `complement` tells whether the equation is the NOT of
// that literal. None for a gate named otherwise.
const fitkit::Var* GatePinSignal(const fitkit::Fct& fct, const fitkit::Gate& gate, bool& complement);
// A register or latch with an output enable whose pin signal is the complement of what it
// stores (`!y.d = a; y.oe = b` keeps !y): its pin signal, else none. One macrocell takes
// both only when the inversion is pushed into the register (PushGate); otherwise the
// register stays apart from its pin and the pin takes the enable (ComplementPinEnables).
const fitkit::Var* EnabledComplementPin(const fitkit::Fct& fct, const fitkit::WiringEntry& entry);

// "Has no pin of its own" as the control-pin rules ask it: the kit's FctVarIsBuried, except
// for a signal whose alias pair has no alias and that feeds a gate: there the gate's out (or
// outBar without out, never outZ) is looked at, replaced by its alias target when it has
// one, and buried means that variable has an alias pair without alias; a driven name that
// is no variable gives false.
bool FctVarIsBuriedOut(fitkit::KitRun& run, const fitkit::Fct& fct, const fitkit::Var& var);

// Sets the three counts from the lengths of the variable lists.
void FctRecount(fitkit::Fct& fct);

// Rewrites the tree into a flat sum of products over the Fct's variables; an XOR at the top
// keeps its two operands, each rewritten. A tree the kit cannot expand is left as it was.
void FctTreeToSop(fitkit::KitRun& run, fitkit::TreePtr& tree, const fitkit::Fct& fct);

// Product terms a local's equation needs in its macrocells: the OR terms of its tree (1 when
// the tree is no OR). A local has no register controls, so this is all its count.
int LocalTermCount(const fitkit::FctTree* tree);

// Complements every use of the variable: the kit's FctInvertVar through NOT, AND and OR,
// and the leaves under an XOR or XNOR node (which FctInvertVar leaves alone) as NOT leaves.
void InvertVarEverywhere(fitkit::Fct& fct, int id);

// The tree without AND and OR nodes of a single son at its root (the reader writes a
// single product as an OR of one son).
const fitkit::FctTree* Unwrapped(const fitkit::FctTree* tree);
// An OR of more than one term.
bool IsOrOfTerms(const fitkit::FctTree* tree);

// The leaf, or the NOT of a leaf, at the root (through single sons): its variable Id (inverted tells which),
// else 0.
int LiteralVar(const fitkit::FctTree* tree, bool& inverted);

}  // namespace drom::cpld
