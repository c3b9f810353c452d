#pragma once
// Routing recovery: when a placement pass leaves signals unrouted, signals move between
// pins and macrocells so that the blocks that need them can still select their sources;
// then the part-group balancing and the last step's feedback switch. Blocks are numbered
// from 1 in the arguments; signals are variable Ids as the failure lists hold them.
#include <functional>
#include <string>
#include <string_view>

#include "fitters/cpld/uim/uim_state.hpp"
#include "fitters/kit/core/fitter_data.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// Patience of the first phase, cycles of the second and of the last step per block, and
// the line relocations allowed in one run.
inline constexpr int kRecoverPatience = 10;
inline constexpr int kRecoverPhase2Cycles = 10;
inline constexpr int kLastStepCycles = 11;
inline constexpr int kRelocationBudget = 50;

// The whole recovery, starting from the failed routing; leaves the final routing and the
// routing-failed flag (run.driver.routing_failed) telling the outcome.
void RouteRecover(CpldRun& run, fitkit::Fct& fct, Routing& routing);

// The two phases of local repairs around a cycle (true when it repaired something): the
// first ends when a cycle repairs nothing or after kRecoverPatience cycles in a row that do
// not lower the number of failures; the second, with the cascade-attempt count as its cycle
// counter, makes at most kRecoverPhase2Cycles cycles. Each returns the cycles it made.
using RecoverCycleFn = std::function<bool(Routing&)>;
int RecoverPhase1(CpldRun& run, Routing& routing, const RecoverCycleFn& cycle);
int RecoverPhase2(CpldRun& run, Routing& routing, const RecoverCycleFn& cycle);
int FailureTotal(const Routing& routing);
// Frees every line, rebuilds the block source lists from the placement, matches and
// routes them.
void RoutingRebuild(CpldRun& run, const fitkit::Fct& fct, Routing& routing);
void RoutingSourcesRebuild(CpldRun& run, const fitkit::Fct& fct, Routing& routing);
void RoutingMatchAndRoute(CpldRun& run, const fitkit::Fct& fct, Routing& routing);

// One cycle of local repairs; true when a repair changed the placement (the routing is then
// rebuilt from scratch).
bool RouteRecoverCycle(CpldRun& run, const fitkit::Fct& fct, Routing& routing);
// Tries the failed signals of one block (in the second phase the signals of its last
// over-subscribed group); true at the first repair.
bool BlockRepair(CpldRun& run, const fitkit::Fct& fct, Routing& routing, int block);
// Tries the repairs of one signal in order; true when one changed the placement.
bool SignalRepair(CpldRun& run, const fitkit::Fct& fct, Routing& routing, int id, int block);

// Input repairs.
bool InputMoveToFreePin(CpldRun& run, const fitkit::Fct& fct, Routing& routing, int id);
// The free pin an input could move to, its source name in `source`; none.
fitkit::McSite* InputFindFreePin(CpldRun& run, int id, std::string& source);
bool InputSwapWithInput(CpldRun& run, const fitkit::Fct& fct, Routing& routing, int id, int block);
bool InputSwapPins(CpldRun& run, const fitkit::Fct& fct, int id, int other, int block);

// Macrocell repairs.
bool McMoveToFreeMc(CpldRun& run, const fitkit::Fct& fct, Routing& routing, int id, int block);
// A free macrocell of the block whose pin ("p", pin_kind) or feedback source every block
// using route_id can take; its source name in `source`; none.
fitkit::McSite* McFindFreeMc(CpldRun& run, int block, bool pin_kind, int route_id, std::string& source);
bool McSwapInBlock(CpldRun& run, const fitkit::Fct& fct, Routing& routing, int id, int block);
bool McSwapSignals(CpldRun& run, const fitkit::Fct& fct, int id, int other, int block);

// Every block whose input list holds the Id has a free line for the source.
bool SourceReachable(CpldRun& run, std::string_view source, int id);
// The block (from 1) whose placed-equation list holds the signal's equation; 0.
int VarBlock(CpldRun& run, const fitkit::Fct& fct, int id);
// The Id under which the signal is seen in the block input lists.
int RouteIdOf(CpldRun& run, const fitkit::Fct& fct, int id);
// Product terms of an equation with its control terms.
int EquationTerms(CpldRun& run, const fitkit::Fct& fct, const fitkit::SingleFct& eq);
// Removes the Ids (`other` 0: none) from every block's failure list.
void FailuresDrop(Routing& routing, int id, int other);

// The part-group strategy; true when its final routing pass routes everything.
bool GroupBalance(CpldRun& run, const fitkit::Fct& fct, Routing& routing);
// Moves the occupants of the lines the block's source needs; one attempt of the run's
// budget per call, recursions included. True when the source got a line.
bool LineRelocate(CpldRun& run, const fitkit::Fct& fct, std::string_view source, int block);
// Relocates every source that lost its single line to an earlier source of the pass;
// the routing-failed flag is left set when some source stays without a line.
void LinesRelocate(CpldRun& run, const fitkit::Fct& fct, Routing& routing);

// The last step: outputs switched to their feedback source, then a routing pass that
// reports every signal it still cannot route.
void LastRoutingStep(CpldRun& run, const fitkit::Fct& fct, Routing& routing);
bool FeedbackSwitch(CpldRun& run, const fitkit::Fct& fct, Routing& routing, int id, int block);

}  // namespace drom::cpld
