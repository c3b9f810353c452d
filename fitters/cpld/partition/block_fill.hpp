#pragma once
// Filling the logic blocks one at a time from the partition's remaining list (run.part): the
// plain greedy filler, the pin-aware filler of pre-assigned designs with its block scan, the
// sort keys both use, the pin and macrocell counts of a block, and the block checks that put
// every pre-assigned equation in the block of its pin before the rest is spread.
//
// A block takes an equation only while every limit holds: the block-input limit of the UIM
// (run.driver.block_input_limit), 16 macrocells, the multi-macrocell limit, the macrocells
// the foldback nodes and spare foldback terms leave, the block's usable pins, and chains of
// macrocells that the block's two groups of eight can hold.
#include <string>
#include <string_view>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// What one equation costs a block: its product terms (control terms included), macrocells,
// and the macrocells of its chain whose foldback term stays free. Its inputs are added to
// the set given to EquationMeasureOf.
struct EquationMeasure {
  int terms = 0;
  int mcs = 0;
  int spare = 0;
};
EquationMeasure EquationMeasureOf(CpldRun& run, const fitkit::Fct& fct, const fitkit::SingleFct& eq,
                                  fitkit::List<int>& inputs);
// The equation's variable is not buried, or is the register of a fast input-latch pair.
bool EquationNeedsPin(CpldRun& run, const fitkit::Fct& fct, const fitkit::SingleFct& eq);
// The name under which the equation's variable is seen at a pin.
std::string EquationPinName(CpldRun& run, const fitkit::Fct& fct, const fitkit::SingleFct& eq);

// The chains of macrocells (lengths; single macrocells are ignored) can share out among a
// block's two groups of eight, which no chain crosses.
bool ChainsFitGroups(const std::vector<int>& chains);

// Multi-macrocell equations a block may take: 6 in the 44- and 68-pin PLCC packages, else 8.
int PartitionMultiLimit(CpldRun& run);
// Empties every block's equation and foldback lists (one of each per block).
void PartitionBlocksClear(CpldRun& run);
// After a fill: in the 44-pin PLCC, a block holding 6 multi-macrocell equations lowers the
// limit to 5 for the later blocks and, when it is not the first block, trades its lists with
// the first block's.
void PartitionPlcc44Rule(CpldRun& run, int block, int multi);
// Past this many retries a partition loop stops with an internal error (the block-input
// limit only rises, so a loop never needs more).
inline constexpr int kPartitionMaxTries = 100;
// The internal-error line of a partition loop that does not end.
void PartitionLoopError(CpldRun& run, std::string_view where);

// Fills every block with the pin-aware filler (fan-in order) from the remaining list; while
// equations are left over and the block-input limit is below 40, raises the limit by one and
// fills again from the blocks and remaining list as they were on entry. False when
// equations are left at the limit.
bool PartitionSpreadAssigned(CpldRun& run, const fitkit::Fct& fct);

// The plain filler of block `block` (1-based).
void BlockFill(CpldRun& run, const fitkit::Fct& fct, int block);
// Key of each remaining equation: its number of inputs; then the list is sorted, largest first.
void PartitionKeyFanIn(CpldRun& run, const fitkit::Fct& fct);
// Key: the inputs an equation shares with the block's input set; then sorted, largest first.
void PartitionKeyShared(CpldRun& run, const fitkit::Fct& fct, const fitkit::List<int>& block_inputs);
// Usable pins of the block's macrocells in the current package (JTAG and power-down pins
// left out when those functions are on).
int BlockPinCount(CpldRun& run, int block);

// What the equations already in a block take.
struct BlockState {
  fitkit::List<int> inputs;
  int used = 0;             // macrocells
  int multi = 0;            // equations of more than one macrocell
  int capacity = 0;         // macrocells left after foldback nodes and chains
  int doubling = 0;         // buried doubling candidates sharing a pinned macrocell
  int pinned = 0;           // equations whose variable is not buried
  std::vector<int> chains;  // macrocells of each equation that takes more than one
};
BlockState BlockStateScan(CpldRun& run, const fitkit::Fct& fct, int block);
// The pin-aware filler of block `block`.
void BlockFillAssigned(CpldRun& run, const fitkit::Fct& fct, int block);
// Usable pins of the block less those pre-assigned to inputs of the design.
int BlockFreePins(CpldRun& run, const fitkit::Fct& fct, int block);
// The site number's macrocell is in the block and has a pin (for a buried node: a pin that no
// pre-assignment takes).
bool AssignmentInBlock(CpldRun& run, int number, int block);
// The name's pre-assignment names a macrocell whose pin no pre-assignment takes.
bool AssignedNodeUsesPin(CpldRun& run, std::string_view name);
// Macrocells of the deferred equations pre-assigned to the block.
int BlockAssignedDoublingMcs(CpldRun& run, const fitkit::Fct& fct, int block);
// The equation a pre-assigned name stands for: a register's data-input equation when the name
// is a register's alias or output, else the name's own equation; none when neither exists.
fitkit::SingleFct* AssignedEquation(CpldRun& run, const fitkit::Fct& fct, std::string_view name);
// Compare function of the pre-assignment list: 1 when the entry has the name (ignoring case).
int AssignmentByName(const fitkit::UserPin& entry, std::string_view name);
// Places the pre-assigned equations in the blocks of their sites, then spreads the rest of
// the remaining list; false (with a report line for the block's broken limit) when a block
// cannot hold its pre-assigned equations or the rest cannot be spread.
bool BlockCheck(CpldRun& run, const fitkit::Fct& fct);

}  // namespace drom::cpld
