#pragma once
// The QZV7100 as one placement pass sees it: its 36 cells (macrocells 1-32, then the
// dedicated inputs GCLK, GCLR, OE1, OE2) and four lists that sort the design's signals by
// their placement state. A pass builds one Device, places the preassigned signals
// (PreassignPins) and then the rest (PlaceFloating); a cell only ever gains assignments.
#include <memory>
#include <vector>

#include "fitters/small/cell.hpp"

namespace drom::small {

class Cluster;
class Design;
class Log;
struct FitterSettings;

class Device {
 public:
  explicit Device(const Design& design);

  // The first cell (in scan order) that owns the pin or node number; with only_free, only
  // when that resource of the cell holds no signal. None otherwise.
  Cell* FindCell(int number, bool only_free) const;
  // The cell's Assign; the signal joins the fixed list whatever the result.
  int AssignAndRecord(Cluster& signal, Cell& cell, const Design& design, int forced, Log& log);

  // The preassigned signals of the input-pin list, then (after the control-equation
  // patching, which needs the inputs in place) those of the logic list. Signals without a
  // number go to the floating list. 0, or 1 when any preassignment failed.
  int PreassignPins(Design& design, int& node_mode, bool& repeat, Log& log);

  // Every cell in scan order (macrocells 1-32, then the dedicated inputs).
  std::vector<std::unique_ptr<Cell>> cells;
  std::vector<Cluster*> fixed_signals;     // given to a cell (also when refused), cascaded
  std::vector<Cluster*> floating_signals;  // no preassigned number
  std::vector<Cluster*> stuck_signals;     // preassignment failed, or no pad left
  std::vector<Cluster*> jammed_signals;    // placement failed

  Cell& Macrocell(int mc) const { return *cells[static_cast<std::size_t>(mc - 1)]; }

 private:
  int preassign_list(const std::vector<Cluster*>& list, Design& design, Log& log);
  int place_preassigned(Cluster& signal, Cell& cell, Design& design, Log& log);
};

}  // namespace drom::small
