#pragma once
// One of the device's 36 resources: a macrocell (its pin, its buried feedback node, its
// foldback expander node, its cascade-out and its five product terms) or a dedicated input
// pin. The placer asks a cell whether a signal fits and records placements with the
// configuration each one needs; programming the fuses from these fields comes later.
//
// Product terms: PT1 drives the foldback expander (inverted) or one XOR side, PT2 the other
// XOR side or a single-term output, PT3 the reset, PT4 the clock or clock enable, PT5 the
// preset or the output enable; the rest feed the OR sum.
#include <array>
#include <string>
#include <string_view>

#include "fitters/small/geometry.hpp"

namespace drom::small {

class Cluster;
class Design;
class Equation;
class Log;

// How a macrocell's output path, feedback path, cascade-out and expander are set up (the
// report prints the names).
enum class ConfigCode {
  kNone = 0, kOr, kOrNot, kOrD, kOrDNot, kOrT, kOrTNot, kOrXPt2, kOrXPt2D, kPt2, kPt2Not, kPt2D, kPt2DNot,
  kPt2T, kPt2TNot, kPt1XPt2, kPt1XPt2D, kVssD, kVddD, kPt2XQ, kPt2XQNot, kVss, kVdd, kPt1Not, kPt1DNot,
  kOrXQ, kOrXQNot, kQdelayed, kQdelayedNot, kQD, kQDNot, kOrL, kOrLNot, kOrXPt2L, kPt2L, kPt2LNot,
  kPt1XPt2L, kVssL, kVddL, kPt1LNot, kVssT, kVddT,
};
inline constexpr int kConfigCodeCount = 42;
std::string_view ConfigName(ConfigCode code);
// Output codes that leave the foldback expander unusable once the cascade-out is the OR sum.
bool BlocksExpander(ConfigCode code);

// Resource and product-term states.
namespace use {
inline constexpr int kFree = 0;
inline constexpr int kTaken = 1;  // a product term: promised
inline constexpr int kProgrammed = 2;
inline constexpr int kUnavailable = 3;
}  // namespace use

namespace pin_kind {
inline constexpr int kDedicated = 0;
inline constexpr int kInput = 1;
inline constexpr int kOutput = 2;
inline constexpr int kFreeMacrocell = 3;
}  // namespace pin_kind

// The indices of a cell's five product terms, PT1 to PT5.
inline constexpr int kPt1 = 0, kPt2 = 1, kPt3 = 2, kPt4 = 3, kPt5 = 4;

class Cell {
 public:
  static constexpr int kMacrocell = 3;
  static constexpr int kDedicatedInput = 0;
  static constexpr int kTerms = 5;

  // kMacrocell: macrocell index + 1 (index 0-31); kDedicatedInput: the input at pin index.
  // Pin numbers come from the design's geometry (PLCC44 or TQFP44).
  Cell(int kind, int index, const Design& design);

  bool Owns(int number) const {
    return number != 0 && (number == pin || number == expander_node || number == feedback_node);
  }
  bool PinFree() const { return pin_use == use::kFree && pin_cluster == nullptr; }
  bool FbFree() const { return fb_use == use::kFree && feedback_cluster == nullptr; }
  bool ExpFree() const { return exp_use == use::kFree && expander_cluster == nullptr; }
  // The node's macrocell lies in the LAB of this cell's pin (a pin without a macrocell
  // counts as LAB A).
  bool SameLab(int node) const;
  // A signal with a preassigned number: whether that number is a free resource of this
  // cell (a logic signal never goes to a dedicated input pin; that is reported).
  bool AcceptsPreassigned(const Cluster& signal, Log& log) const;

  // Whether the signal fits (1) or not (0): at the forced number when it is one of this
  // cell's, else at the resource its class asks for (pin, expander node, feedback node).
  // FitsPtBudget may exchange the signal's XOR halves so that X1 is the register output.
  int CanFit(Cluster& signal, const Design& design, int forced, Log& log) const;
  int CanFitNodePin(Cluster& signal, const Design& design, Log& log) const;
  int CanFitNodeFB(Cluster& signal, const Design& design, Log& log) const;
  int FitsPtBudget(Cluster& signal, const Design& design, Log& log) const;
  // Places the signal (at the forced number, or where its class goes, with a report line):
  // 0 placed, 1 failed.
  int Assign(Cluster& signal, const Design& design, int forced, Log& log);
  int AssignNodePin(Cluster& signal, const Design& design, Log& log);
  int AssignNodeFB(Cluster& signal, const Design& design, Log& log);
  // Whether a single-term combinational signal can be this cell's foldback expander.
  int CanFitNodeExp(const Cluster& signal, const Design& design, Log& log) const;
  // Places the signal at the foldback expander node (PT1 promised, read inverted): 0, or 1.
  int AssignNodeExp(Cluster& signal, Log& log);
  // The signal's logic takes this macrocell's cascade-out and its product terms: 0, or 1.
  int AssignCascade(const Cluster& signal, const Design& design, Log& log);
  // A registered D node of one ON term may use the OR sum while a combinational output at
  // the pin takes PT2: 1, or 0.
  int CanShareOrSum(const Cluster& signal) const;
  // The configuration the signal needs here, the cell updated for it; kNone (the cell as it
  // was) when it cannot be configured.
  ConfigCode ChooseConfig(const Cluster& signal, const Design& design, Log& log);
  // A registered signal takes the flip-flop and promises the control terms it needs.
  void MarkControlPts(const Cluster& signal, const Design& design);
  void LockExpander();

  // Programming: product-term rows (152 fuse characters each, '1' intact) that no term
  // was written to become all '0' (PT2 stays when a registered signal's constant-1 main
  // rides on it, and a row given a term without literals stays all '1', always true);
  // the 16-character configuration string of the macrocell.
  void BlankUnusedRows(std::array<std::string, kTerms>& rows) const;
  std::string ConfigPattern() const;
  // The product term an equation's next term takes (0-4 for PT1-PT5), -1 when none is left.
  int PickPt(const Cluster& signal, const Equation& equation, const Design& design) const;
  // Writes the equation's terms into the rows (the set a control equation or the signal
  // implements): 0, or 1 with its report line.
  int ProgramEquation(const Cluster& signal, const Equation& equation, std::array<std::string, kTerms>& rows,
                      const Design& design, Log& log);
  // The fuse column of the literal c at the design's input column; -1 (with its report
  // line) when the device has none for it.
  int LiteralFuse(int column, char c, const Design& design, Log& log, bool xor_half = false) const;
  // Programs the macrocell's signals into its rows and sets the control settings from
  // their control equations: 0, 1 (a term or a control that cannot be programmed) or 2
  // (an XOR half out of product terms).
  int ProgramCell(const Design& design, std::array<std::string, kTerms>& rows, Log& log);
  int ProgramXor(const Cluster& signal, std::array<std::string, kTerms>& rows, const Design& design, Log& log);

  int pin_kind = pin_kind::kFreeMacrocell;
  const Cluster* pin_cluster = nullptr;
  const Cluster* feedback_cluster = nullptr;
  const Cluster* expander_cluster = nullptr;
  const Cluster* cascade_cluster = nullptr;
  int mc = 0;
  int pin = 0;
  int feedback_node = 0;
  int expander_node = 0;
  int free_pts = kTerms;
  ConfigCode output_cfg = ConfigCode::kNone;
  ConfigCode feedback_cfg = ConfigCode::kNone;
  ConfigCode cascade_cfg = ConfigCode::kVss;
  ConfigCode expander_cfg = ConfigCode::kVss;
  int pin_use = use::kFree;
  int fb_use = use::kFree;
  int cascade_out_use = use::kFree;
  int exp_use = use::kFree;
  std::array<int, kTerms> pt_state{};  // PT1-PT5
  int or_sum_use = use::kFree;
  int logic_use = use::kFree;
  int ff_use = use::kFree;
  int expander_state = 1;
  std::array<int, kTerms> pt_to_sum{};
  std::array<bool, kTerms> pt_always_true{};  // a term without literals was written there
  int reset_cfg = 0;
  int preset_cfg = 0;
  int clock_cfg = 9;
  int ce_cfg = 1;
  int oe_cfg = 0;
  int slew = 0;

 private:
  // The product terms the signals at the pin, the cascade-out and the feedback node need.
  int NeighbourPts(const Design& design) const;
  ConfigCode choose(const Cluster& s, const Design& design, Log& log);
  ConfigCode registered_single(const Cluster& s, bool inv, bool constant, bool pt1, bool pt2);
  ConfigCode choose_xor(const Cluster& s, const Design& design, int need);
  const Geometry* geometry_;
};

}  // namespace drom::small
