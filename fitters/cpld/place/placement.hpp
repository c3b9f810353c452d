#pragma once
// One placement pass: every equation of the prepared design gets a macrocell or a chain of
// macrocells inside the block the partition gave it, every input a pin, and the blocks are
// routed. Modes of SiteSearch: 1 an output on a pin, 5 buried, 24 beside an output.
#include <string>

#include "fitters/kit/core/fitter_data.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

inline constexpr int kModePinned = 1;
inline constexpr int kModeBuried = 5;
inline constexpr int kModeBesideOutput = 24;

// One pass: a pass_state value (driver_state.hpp); a failure sets the error number. The
// design may be replaced (logic-cell reduction); the XOR operand list is run.prep's.
int FitPlace(CpldRun& run, fitkit::Fct& fct);

// Places the partitioned equations block by block; true when all were placed.
bool BlockPlace(CpldRun& run, fitkit::Fct& fct);
// Places one equation in block `block`; true on success.
bool EquationPlace(CpldRun& run, fitkit::Fct& fct, int var_id, int block);
// The sites (head first) able to take a sum of `terms` product terms, or an empty list.
// `macrocell` 0 when the equation has no pre-assigned macrocell; `pin_signal_id` the
// variable whose name the head's pin will carry.
fitkit::List<fitkit::McSite*> SiteSearch(CpldRun& run, const fitkit::Fct& fct, int block, int terms, int mode,
                                         int macrocell, int pin_signal_id);
bool DeferredPlace(CpldRun& run, fitkit::Fct& fct);
bool DoublingPlace(CpldRun& run, fitkit::Fct& fct, fitkit::SingleFct& eq);
// Gives every foldback the partition assigned to the block a foldback term.
void FoldbackPlaceBlock(CpldRun& run, const fitkit::Fct& fct, int block);
// Every foldback that an equation placed in the block reads has a foldback term of that
// block; false (with a report line and the placement-failed flag) when one has none.
bool FoldbackReadsCheck(CpldRun& run, const fitkit::Fct& fct, int block);
// Places the inputs (lists by the number of blocks that use them, list k-1 for k blocks)
// and routes the blocks, recovering when the routing fails.
void InputPlaceAndRoute(CpldRun& run, fitkit::Fct& fct, fitkit::List<fitkit::List<int>>& by_block_count);
// The site for an input and its UIM source name; none when no site can take it.
fitkit::McSite* InputSiteChoose(CpldRun& run, const fitkit::Fct& fct, int var_id, std::string& source);

}  // namespace drom::cpld
