#pragma once
// The QZV7100 as one placement pass sees it: its 36 cells (macrocells 1-32, then the
// dedicated inputs GCLK, GCLR, OE1, OE2) and four lists that sort the design's signals by
// their placement state. A pass builds one Device, places the preassigned signals
// (PreassignPins) and then the rest (PlaceFloating); a cell only ever gains assignments.
#include <array>
#include <memory>
#include <string>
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

  // The signals of the cascade list over their chains of macrocells, then every floating
  // signal in NextFloating's order, then the inputs left. 0, or 1 when any signal stayed
  // unplaced.
  int PlaceFloating(Design& design, const FitterSettings& settings, Log& log);
  // The floating signal to place next (expanders before the signals that share them, then
  // the largest need); none when the floating list is empty.
  Cluster* NextFloating(const Design& design, Log& log) const;
  // The logic array block for the signal: 1 (A), 2 (B), 0 (no preference) or -1 (the
  // foldback expanders it needs are not left in either).
  int ChooseLab(const Cluster& signal, const Design& design, Log& log) const;
  // A large signal spread downwards from its target macrocell over the cells of the
  // target's block of eight. 0, or 1 when the block does not hold its terms.
  int PlaceCascade(Cluster& signal, Design& design, Log& log);

  // Every cell in scan order (macrocells 1-32, then the dedicated inputs).
  std::vector<std::unique_ptr<Cell>> cells;
  std::vector<Cluster*> fixed_signals;     // given to a cell (also when refused), cascaded
  std::vector<Cluster*> floating_signals;  // no preassigned number
  std::vector<Cluster*> stuck_signals;     // preassignment failed, or no pad left
  std::vector<Cluster*> jammed_signals;    // placement failed
  // After programming: PT1-PT5 of each macrocell (152 fuse characters) and its
  // 16-character configuration.
  std::vector<std::array<std::string, Cell::kTerms>> pt_rows;
  std::vector<std::string> configs;

  // The fuse rows and configuration strings of macrocells 1-32 from their placements:
  // 0, or the first cell's failure (its message in the report).
  int ProgramCells(const Design& design, Log& log);

  // Report sections: the placement census (debug), the table of resources with the
  // usage per logic array block, and the signals left unplaced with their needs (true
  // when those needs add up to more than 80 product terms).
  void Census(const Design& design, Log& log) const;
  void ResourceUsage(const Design& design, Log& log) const;
  bool NoFitSummary(const Design& design, Log& log) const;
  // The macrocells the resource table shows in use: a logic signal at the pin, a feedback,
  // a foldback expander (or product terms lent as one) or a cascade-out.
  int MacrocellsUsed() const;

  Cell& Macrocell(int mc) const { return *cells[static_cast<std::size_t>(mc - 1)]; }

 private:
  int preassign_list(const std::vector<Cluster*>& list, Design& design, Log& log);
  int place_preassigned(Cluster& signal, Cell& cell, Design& design, Log& log);
  int place_signal(Cluster& signal, Design& design, const FitterSettings& settings, Log& log);
  int place_pin(Cluster& signal, Design& design, const FitterSettings& settings, Log& log);
  int place_feedback(Cluster& signal, Design& design, Log& log);
  int place_expander(Cluster& signal, Design& design, Log& log);
  int place_inputs(Design& design, Log& log);
};

}  // namespace drom::small
