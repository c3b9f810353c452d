#pragma once
// The design of one placement pass: every signal of the input PLA as a Cluster with its
// equations, the table of input columns the equations' cubes refer to (each column carries
// one signal with an extension: its pin, its register feedback, its foldback expander), and
// the working lists of the logic steps. Built from the run's PlaFile (BuildClusters),
// changed by the design rule checks, the logic steps and the placer, and written back as
// the fitted PLA (BuildOutputPla).
//
// Invariant, checked by CheckInvariants after every step: every cube of every equation has
// one character per input column, and every column index a cluster holds names a column
// that carries that cluster.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fitters/small/cluster.hpp"
#include "fitters/small/geometry.hpp"
#include "fitters/small/name_list.hpp"
#include "fitters/small/pla_file.hpp"

namespace drom::small {

class Log;
struct FitterSettings;

// X1 XOR X2 as ON and OFF sums of products of the halves' ON and OFF sets; false when
// they would take more than 2^17 cubes.
bool JoinedHalves(const Equation& x1, const Equation& x2, std::vector<std::string>& on,
                  std::vector<std::string>& off);

struct ClusterInputInfo {
  Cluster* cluster = nullptr;
  int extension = 0;
  // A literal of the column reads the device's level inverted, so that every reader takes
  // the signal: the register output (".Q") of a register whose output is its signal's
  // complement (Cluster::ReadsComplement), and the pin column (a plain name or ".PIN") of
  // a signal on an active-low pin, whose pin shows the signal's complement.
  bool ReadsComplement() const;
};

class Design {
 public:
  // A design of the given PLA (none for a design assembled by hand).
  explicit Design(const PlaFile* source_pla = nullptr) : source(source_pla) {}
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;
  ~Design();

  // The clusters of the PLA's "#$ PINS" and "#$ NODES" names, their equations from the
  // output columns and the input columns; 0, 2 when the PLA cannot be a design, or the
  // number of input columns that could not be decoded.
  int BuildClusters(Log& log, bool silent);
  // A new cluster for a name record (kind 0 pin, 1 node), appended; none for an empty or
  // duplicate name (with its message). With `names`, the clusters by folded name
  // (FoldedName), the duplicate is looked up there and the new cluster added to it.
  Cluster* CreateCluster(const NameRecord& record, int kind, Log& log,
                         std::unordered_map<std::string, Cluster*>* names = nullptr);
  // The clusters by their names folded to upper case, the form names compare in.
  std::unordered_map<std::string, Cluster*> ClustersByName() const;
  static std::string FoldedName(std::string_view name);
  // Rebuilds the input-pin, logic and feedback lists from the cluster list; 1 when the
  // design has no cluster.
  int SortClusters();

  Cluster& AddCluster(std::unique_ptr<Cluster> cluster);
  // Appends a column entry as it stands (no equation is widened).
  void AppendColumn(Cluster* cluster, int extension) {
    columns.push_back(ClusterInputInfo{cluster, extension});
  }
  // A new input column for the cluster, kind 1 its expander column (no extension), kind 0
  // its feedback column (".FB"); every equation is widened by one column. 0, or 1.
  int AddColumn(Cluster& cluster, int kind, Log& log);
  // "<base>_<n>" for the first n from 0 that no cluster has (base cut to 31 characters).
  std::string UniqueName(std::string_view base) const;
  // A new combinational node named UniqueName(base), with a column of its own (its
  // expander column when `expander`, else its feedback column).
  Cluster* AddNodeCluster(std::string_view base, bool expander, Log& log);
  // Removes the cluster, its input columns (later columns move down and every equation
  // drops them) and every reference to it.
  void RemoveCluster(Cluster& cluster);
  // As RemoveCluster for each of the clusters, in one pass over the design.
  void RemoveClusters(const std::vector<Cluster*>& gone);
  // Removes the signals that no column of the source PLA names (the sleep pin stays).
  void RemoveUnusedSignals(std::string_view sleep_pin, Log& log);

  // The strategies of single signals: with sleep on, the sleep pin (POWER_DOWN when
  // unnamed) as an input at the power-down pin unless the design has it; with
  // dedicated_input off, the inputs at dedicated pins lose their numbers; the fast mark
  // of the logic signals output_fast names (or of all when it is on).
  void ApplySignalStrategies(FitterSettings& settings);
  // Before placement: the sharers of every foldback expander and single-term node are the
  // logic signals that read it, so that the placer keeps an expander in the logic array
  // block of its readers (the device feeds an expander back only inside its block).
  void RecordSharers();
  // The block a signal is bound to before placement: its number's (preassigned or placed),
  // its cascade chain's; 0 while the placer may still choose.
  int SettledLab(const Cluster& signal) const;
  // An expander whose readers are settled in both blocks gets a copy for the readers in
  // LAB B (a report line each); the sharers are recorded again. The number of copies.
  int SeparateExpandersByBlock(Log& log);
  // The block the signal must take so that it reaches every placed expander it reads and,
  // for an expander, every placed signal that reads it: 1 or 2, 0 for either, -1 when the
  // two blocks are asked for.
  int ExpanderLab(const Cluster& signal) const;
  // Removes (with a report line) the combinational nodes no other signal reads, unless
  // signals share them as an expander or they are on the cascade list.
  void RemoveUnusedNodes(Log& log);

  int ColumnCount() const { return static_cast<int>(columns.size()); }
  // The first column that carries the signal; -1 when none.
  int FindColumn(const Cluster& cluster) const;
  // The same with the report line "*** ERROR *** no input column for %s." when none.
  int ColumnOf(const Cluster& cluster, Log& log) const;
  // The first column whose signal's main equation equals the equation; -1 when none.
  int FindColumnOfEquation(const Equation& equation) const;
  // Names compare without regard to case.
  Cluster* FindByName(std::string_view name) const;
  Cluster* FindByNumber(int number) const;
  int NumberOf(std::string_view name) const;
  Cluster* FindLogic(std::string_view name) const;
  int LongestName() const;

  // The fitted PLA: one input per column, the logic clusters' equations as outputs, the
  // pin and node records of the clusters; kept as output_pla. The report line names it.
  PlaFile& BuildOutputPla(const std::string& name, Log& log);

  // Design rule checks: the device can hold the design and every signal uses only what
  // the QZV7100 supports. 0 passed, 1 failed; design_error is set when no pass can fit.
  int DRC(const FitterSettings& settings, Log& log);
  int CheckPinCounts(const FitterSettings& settings, Log& log);
  int DRC_regs(const FitterSettings& settings, Log& log);
  int CheckRegisteredFeedback(Log& log);
  // The control functions against the dedicated pins: 0, 1 (this pass fails) or 2 (the
  // design cannot fit).
  int DRC_control_signals(Log& log);

  // Logic steps. ApplyExpanders complements the listed expander nodes, ApplyInversions the
  // nodes marked '-'. CollapseNodes substitutes combinational nodes into their users while
  // that does not raise the weight by more than the sub-pass allows (1 in sub-passes 1
  // and 2, -1 in sub-pass 3); 0, or 1 when a substitution failed or the step did not
  // settle within its bound.
  void ApplyExpanders(const FitterSettings& settings);
  void ApplyInversions();
  int CollapseNodes(int sub_pass, const FitterSettings& settings, Log& log);
  // XOR candidates: logic clusters (named in the xor_synthesis list when it has names) whose
  // main equation is a two-term XOR pair (either pattern when the source PLA is of type
  // fr). SynthesizeXor builds each candidate's halves from the two signals its pair
  // combines, absorbing a single-use node into a half where it can.
  void FindXorCandidates(const FitterSettings& settings, Log& log);
  void SynthesizeXor(const FitterSettings& settings, Log& log);
  // Gives each signal too large for one macrocell a chain of neighbouring macrocells
  // inside one block of eight (the cascade list; cascade_mc the chain's last macrocell).
  // A signal that even eight macrocells cannot hold gets no chain. cascade_flag becomes
  // whether the cascade list holds signals; a skipped step leaves it as it was.
  void CascadeLogic(int sub_pass, const FitterSettings& settings, bool& cascade_flag, Log& log);

  // A new combinational node of the cubes (they go to its OFF set for polarity 1, else to
  // its ON set; the other set is their complement, or the cubes of `other` when given: a
  // caller that knows both sets spares the complement) named after the owner, with a column
  // of its own (its expander column when `expander`); the cubes are widened by that
  // column. The node's column, or -1 for no cubes.
  int MakeNode(std::vector<std::string>& cubes, const std::string& owner, int polarity, bool expander,
               Log& log, const std::vector<std::string>* other = nullptr);
  // Macrocells left for foldback expanders: mode 0 the larger of the two blocks', 1 LAB
  // A's, 2 LAB B's.
  int FreeMacrocells(int mode) const;
  // Factors cube groups of the logic clusters through shared foldback expanders until none
  // is left (bounded by the design's clusters and terms; an internal-error line and 1
  // when the bound is reached). 0 otherwise.
  int FoldbackLogic(const FitterSettings& settings, Log& log);
  // A partial signal of a cascade chain, kept in the split list: with_control, a copy of
  // the signal (at the chain's target) with its control equations and the terms as its
  // main equation, or as X2 beside its X1 for an XOR signal; else a numberless node of the
  // signal's name holding the terms. The terms go to the set the signal implements. None
  // for no terms.
  Cluster* MakeCascadeCluster(const Cluster& signal, const std::vector<std::string>& terms,
                              bool with_control);
  // Whether the signal's sum ends a cascade chain: it is on the cascade list, or it is the
  // share of such a signal that the chain's target macrocell holds (its copy in the split
  // list, of the same name). That macrocell's OR sum takes the cascade from the macrocell
  // below, so the signal's logic must be that sum, never a product term alone.
  bool EndsCascade(const Cluster& signal) const;
  // Whether the listed signals, with the unplaced expanders that belong with them, fit one
  // logic array block: at most 16 macrocells (terms / 5 + 1 each) and every placed one in
  // the same block.
  bool FitsInOneLab(const std::vector<Cluster*>& list) const;
  // Macrocells the logic clusters take at least.
  int MacrocellsNeeded() const;
  // Rebuilds main equations with more product terms than a macrocell holds as a small
  // function of a few of their inputs and one node (design_decompose.cpp); the nodes made.
  // With past_device_only, only equations of more inputs than a truth table takes and more
  // product terms than the device holds, and the nodes made for them.
  int DecomposeWideEquations(Log& log, bool past_device_only = false);
  // Up to ten rounds of product-term sharing ("common" nodes) and splitting (nodes named
  // after the equation) until every equation fits its macrocell. 0, or 1 when the rounds
  // run out. split_flag: whether equations were split.
  int SplitDesignEquations(int sub_pass, const FitterSettings& settings, bool& split_flag, Log& log);

  // After placement: every foldback expander read in the polarity the device does not
  // feed back is replaced by its product term, in the logic signals and then in the
  // partial signals of cascade chains. 0, or 1 at the first that cannot be replaced.
  int CheckEquations(Log& log);

  // Chooses the input signals of the four dedicated input pins (GCLK, GCLR, the two output
  // enables): the control inputs the logic uses most, then the names the dedicated_input
  // strategy lists, then the inputs used most; each chosen signal gets the pin's number.
  void AssignDedicatedInputs(const FitterSettings& settings, Log& log);
  // swap_clk_ce: the signal every register can agree on for GCLK becomes the clock of the
  // registers whose clock enable it is. 0, or 1 when the registers cannot agree.
  int SwapClockEnable(Log& log);
  // XOR halves read from the PLA (".X1" and ".X2" columns, no main equation) made to give
  // what the macrocell computes, since its XOR gate has no inversion after it: the halves'
  // '-' marks are the equation's (`!y.d = f $ g`, the register's main_mark), and X2 takes
  // the complement where the macrocell must give the complement of the halves' XOR. A T
  // register's halves are joined into its T input, whose XOR gate takes the register
  // output. False when they are too large to join.
  static bool GiveHalvesTheMacrocellsFunction(Cluster& c);
  // swap_preset_reset: a register that holds the complement of its equation's left-hand
  // side (Cluster::HoldsComplement) is preset by what resets that side and reset by what
  // presets it. Each equation keeps its extension.
  void SwapPresetReset(Log& log);
  // For each input column, the logic clusters whose equations use it; also stored as the
  // fan-out of the column's signal.
  std::vector<int> CountColumnUse();

  // Control equations of several terms become one node's literal; equations with the
  // same terms share the node. node_mode belongs to the run (it flips at every patching
  // and is never reset between passes); repeat is set when something was patched. 0.
  int PatchControlEquations(int& node_mode, bool& repeat, Log& log);

  // The report's "programmed logic" section: a heading with the device name, then every
  // logic signal not written yet and not XOR-collapsed, each followed by an empty line
  // (the nodes a signal reads come right after it). With a name, that signal only and no
  // heading. eq_counter numbers the XOR halves' names for the whole run.
  void PrintProgrammedLogic(std::string_view device_name, int& eq_counter, Log& log);
  void PrintProgrammedLogicOf(const std::string& name, int& eq_counter, Log& log);
  // The next PrintProgrammedLogic writes every logic signal again.
  void ClearLogicMarks() { printed_.clear(); }
  // Which control functions of each logic signal take a product term or a global pin.
  void PrintFinalControlAssignment(Log& log) const;

  // The invariant's breaches as text lines; empty when it holds.
  std::vector<std::string> CheckInvariants() const;

  // The signal at a pin or node number other than the given one, or none.
  bool OtherAtPin(int number, const Cluster* signal) const;

  const PlaFile* source = nullptr;
  const Geometry* geometry = &GeometryOf(0);  // the package's pin numbers
  std::unique_ptr<PlaFile> output_pla;
  std::vector<std::unique_ptr<Cluster>> clusters;  // pins, then nodes, then added ones
  std::vector<Cluster*> input_pins;
  std::vector<Cluster*> logic;
  std::vector<Cluster*> feedback;
  std::vector<Cluster*> xor_candidates;
  std::vector<Cluster*> xor_collapsed;
  std::vector<Cluster*> cascade;
  std::vector<std::unique_ptr<Cluster>> split;  // partial signals of cascade placement
  std::vector<ClusterInputInfo> columns;
  NameList removed_names;
  bool design_error = false;  // no further pass can fit the design

 private:
  // Every equation of every cluster (and partial signal).
  template <typename F>
  void for_each_cluster(F f) {
    for (auto& c : clusters) f(*c);
    for (auto& c : split) f(*c);
  }
  void erase_column(int column);
  void print_logic(const Cluster& c, int& eq_counter, Log& log);
  std::vector<const Cluster*> printed_;  // logic signals the report has written
};

}  // namespace drom::small
