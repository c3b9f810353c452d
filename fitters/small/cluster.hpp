#pragma once
// A signal of the design: an input, an output pin or a buried node, with its register type,
// its pin or node number and up to eight equations (main, clock, clock enable, reset,
// preset, output enable and the two halves of an XOR). The design builds the clusters from
// the PLA's columns (AddEquationRow) and writes them back as PLA columns (OutputEquations);
// the placement passes ask them for their class and their term counts.
#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "fitters/small/equation.hpp"

namespace drom::small {

class Design;
class Log;
class PlaBase;
struct FitterSettings;

// Which set of its main equation a signal's macrocell implements.
namespace implemented {
inline constexpr int kOn = 0;
inline constexpr int kOff = 1;
inline constexpr int kNoMain = 2;
inline constexpr int kError = 3;
}  // namespace implemented

class Cluster {
 public:
  Cluster(std::string name, int reg_type, int number, int polarity_mark, int kind);
  // A copy of every field but the equations: the copy starts with its eight slots empty.
  Cluster(const Cluster& other);
  Cluster& operator=(const Cluster&) = delete;
  ~Cluster();

  // The eight equation slots in field order: main, clock, clock enable, reset, preset,
  // output enable, x1, x2.
  static constexpr int kSlotCount = 8;
  std::array<std::unique_ptr<Equation>*, kSlotCount> Slots();
  std::array<const Equation*, kSlotCount> Slots() const;
  // The five control slots in the order clock, clock enable, reset, preset, output enable.
  std::array<const Equation*, 5> Controls() const;

  bool IsPinSignal() const { return kind == 0; }
  // The node mark: set on nodes, among them every node the design creates.
  bool IsNode() const { return kind == 1; }
  // Used as a foldback expander: an expander column, or a node at a foldback node (45-76).
  bool IsFoldback() const;
  bool IsBuriedNode() const { return IsNode() && !IsFoldback(); }
  // Every equation empty; an output enable that is constant 0 counts as empty.
  bool IsInputOnly() const;
  bool IsCombinational() const { return reg_type == 0 || reg_type == 1; }
  // A combinational node of one term (in the set it implements) whose sharers, if any,
  // fit one logic array block: it may be placed as a foldback expander.
  bool IsExpanderCandidate(const Design& design) const;
  bool IsLatch() const { return reg_type == 6 || reg_type == 7; }
  bool IsPinWithFeedback() const { return feedback_column != -1 && IsPinSignal() && !IsInputOnly(); }
  bool HasBothHalves() const { return x1 != nullptr && x2 != nullptr; }
  // INT_MAX: a pin signal; 0: no number yet; n: the signal is at n.
  bool Matches(int n) const;

  // implemented::kOn, kOff, kNoMain or kError (a foldback signal of several terms, with a
  // report line when a log is given).
  int ImplementedSet(Log* log = nullptr) const;
  // '1' the main equation's ON terms, '0' its OFF terms, '-' the implemented set's.
  int MainTerms(char which) const;
  int X1Terms() const { return x1 ? static_cast<int>(x1->on.size()) : 0; }
  int X2Terms() const { return x2 ? static_cast<int>(x2->on.size()) : 0; }
  // Main (or each half without it) plus each non-empty control equation.
  int EquationCount() const;
  // The value all equations agree on in an input column: '-', '0', '1' or 'x'.
  char ColumnValue(int column) const;
  // The pin shows the complement of the signal: the '-' polarity mark of a pin signal.
  bool ActiveLowPin() const { return IsPinSignal() && polarity_mark == 1; }
  // A register holds its equation's left-hand side as written: `!q.d = f` (or `!q.t`,
  // `!q.l`) makes it hold !q (main_mark), `q.d = f` q. Its reset clears what it holds, its
  // preset sets it and its T input toggles it. The macrocell's pin shows the register
  // output, which must be what the pin shows: the signal, complemented by an active-low pin
  // (`PIN n = !q`); a node's register, which no pin shows, holds the signal. So the
  // register holds the complement of its left-hand side when exactly one of the equation's
  // mark and the pin's is there: a D register or a latch takes the complement of its input,
  // a T register keeps its T input (the complement toggles as the left-hand side does), and
  // reset and preset change places (Design::SwapPresetReset).
  bool HoldsComplement() const;
  // The register output is the complement of the signal (the register of an active-low
  // pin): every reader of the signal, its ".Q" column, reads the output inverted (and every
  // reader of its pin, as of any active-low pin, the pin's level: ClusterInputInfo).
  bool ReadsComplement() const { return !IsCombinational() && ActiveLowPin(); }
  // Whether the macrocell computes the complement of the given set of its main equation
  // (the OFF set when off_set). Combinational logic: the OFF set, the inversion and an
  // active-low pin each flip it. A register: the OFF set and an inversion beyond the input
  // column's mark (a T register folded from "!Q XOR f", a node's sets exchanged by
  // ApplyInversion) each flip it, and so does HoldsComplement but for a T register.
  bool ComplementsSet(bool off_set) const;
  // ComplementsSet of the implemented set.
  bool ComputesComplement() const { return ComplementsSet(ImplementedSet() == implemented::kOff); }

  // Reads output column `column` of the PLA into the slot its extension chooses and sets
  // the register type the extension implies. 0, 1 for conflicting register types, 2 for an
  // extension the device cannot take or a column read twice.
  int AddEquationRow(const PlaBase& pla, int column, Log& log, bool silent);
  // Every equation grows by n don't-care columns. 0, or 2 after a failure.
  int Stretch(int n, Log& log);
  // Every equation drops the column.
  void DeleteColumn(int column);
  // The equations written as output columns of the fitted PLA, in order: both halves
  // (when both hold terms and the signal is combinational or has no main equation), else
  // the main equation when it holds terms; then clock, reset, preset, output enable and
  // clock enable when they hold terms.
  std::vector<const Equation*> OutputEquations() const;

  // Control terms against the dedicated pins (GCLK, GCLR, the output enables): whether
  // the control needs a product term of the macrocell or a dedicated pin can drive it.
  bool HasReset() const { return reset != nullptr && !reset->IsEmpty(); }
  bool HasPreset() const { return preset != nullptr && !preset->IsEmpty(); }
  bool HasOe() const { return output_enable != nullptr && !output_enable->IsEmpty(); }
  bool HasCe() const { return reg_type != 0 && clock_enable != nullptr && !clock_enable->IsEmpty(); }
  bool NeedsClkPt(const Design& design) const;
  bool NeedsCePt() const;
  bool NeedsResetPt(const Design& design) const;
  bool NeedsPresetPt() const;
  bool NeedsOePt(const Design& design) const;
  bool ResetIsGclrPlusOne(const Design& design) const;
  // Product terms of the control functions: reset, clock or clock enable, preset or
  // output enable.
  int ControlPtNeed(const Design& design) const;
  // Product terms the signal needs in its macrocell.
  int PtNeed(const Design& design) const;
  // The equation is one cube holding one literal of this signal's own register output
  // (a column of this signal with no extension, .Q or .FB; with any extension when asked).
  bool IsOwnRegisterLiteral(const Equation& e, const Design& design, bool any_extension) const;

  // XOR synthesis: DecideXor splits the main equation into two halves when that saves
  // macrocells (or when the signal is listed), FoldXorToT turns "own Q XOR f" into a T
  // register with T = f, OrderXorHalves puts the half that suits PT1 first.
  // The memo, when given, keeps the run's splits from pass to pass.
  void DecideXor(const Design& design, const FitterSettings& settings, XorSplitMemo* memo = nullptr);
  void FoldXorToT(const Design& design);
  void OrderXorHalves();

  // Whether this combinational node may be substituted into the signals that use it: 1
  // when the product-term weight of the users grows by at most `threshold` macrocells.
  int CollapseGain(const Design& design, const std::vector<Cluster*>& users, int threshold, Log& log) const;
  // Substitutes the node into every equation of this signal; 1 at the first failure.
  int CollapseInto(const Design& design, const Cluster& node, Log& log);
  // Adds to the list the equations that do not fit the macrocell: an X1 half of more than
  // one term, an X2 half or a main equation beyond the terms the control functions leave.
  // A foldback signal of several terms is reported, not listed.
  void SplitCheck(const Design& design, std::vector<Equation*>& list, Log& log);
  // The logic array block (1 LAB A, 2 LAB B, 0 none) of its number, or, unplaced, of the
  // signal a foldback expander belongs with, or of its first sharer.
  int LabOfSignal(const Design& design) const;
  // Beyond five product terms, with foldback logic on and the signal not listed for
  // cascades: a group of its cubes factored through one shared foldback expander. The
  // expander node, or none.
  Cluster* FoldbackSplit(Design& design, Cluster* preferred, const FitterSettings& settings, Log& log);
  // Adds to the list the control equations of more than one term, which a control product
  // term cannot hold (a reset that is GCLR plus one term excepted).
  void PatchCheck(const Design& design, std::vector<Equation*>& list, Log& log);
  // The GCLK pin can drive one signal's clock or clock enable for the whole design. The
  // claim (first choice, alternative) is shared by every signal: this signal's clock and
  // clock enable narrow it. 0, or 1 with a report line when the claim excludes both.
  struct ClockClaim {
    const Cluster* first = nullptr;
    const Cluster* alternative = nullptr;
  };
  int GlobalClockClaim(const Design& design, ClockClaim& claim, Log& log) const;
  // With a clock enable that is a single literal of the GCLK signal: clock and clock
  // enable change places (each slot keeps its extension).
  void SwapClkCe(const Design& design, const Cluster& gclk_signal, Log& log);
  // The report lines of the signal's equations ("!" when the device implements the
  // complement; an XOR as two "_EQn" halves) and of its global control use.
  void PrintEquations(Design& design, int& eq_counter, Log& log) const;
  void PrintGlobalUse(const Design& design, Log& log) const;
  // In the set the equation is implemented in, each literal of a foldback expander in the
  // polarity the device does not feed back becomes the expander's own term (a cube that
  // then contradicts itself leaves the sum). 0, or 1 when an expander has no single term.
  int ReplaceInvertedExpanders(const Design& design, Equation& e, Log& log) const;
  // A node whose main equation carries the '-' mark is stored complemented.
  void ApplyInversion();

  std::string name;
  int reg_type = 0;
  int preassigned = 0;
  int number = 0;
  int cascade_mc = 0;
  int polarity_mark = 0;
  int inverted = 0;
  // The '-' mark of the register's input column as read (`!q.d = ...`), or of its XOR
  // halves taken together: the left-hand side the register holds (HoldsComplement). Later
  // steps change `inverted`, not this.
  bool main_mark = false;
  // The main equation's sets are exchanged by the expander list: it holds the complement
  // of the signal its column reads until the outputs exchange them back.
  bool expander_complemented = false;
  int kind = 0;  // 0 pin signal, 1 node
  int fanout = 0;
  int pin_column = -1;
  int feedback_column = -1;
  int expander_column = -1;
  int fast = 0;
  std::unique_ptr<Equation> main;  // "In1" in messages
  std::unique_ptr<Equation> clock;
  std::unique_ptr<Equation> clock_enable;
  std::unique_ptr<Equation> reset;
  std::unique_ptr<Equation> preset;
  std::unique_ptr<Equation> output_enable;
  std::unique_ptr<Equation> x1;
  std::unique_ptr<Equation> x2;
  std::vector<Cluster*> sharers;  // signals that share this one as an expander
  std::string partner;            // the signal this expander belongs with
};

// Whether the signal is in the list.
inline bool contains(const std::vector<Cluster*>& list, const Cluster* s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace drom::small
