#pragma once
// The preparation steps, each on the design of the run, in the order FitPrepare calls them
// (preparation.cpp). Messages go to the kit's console stream; the steps that change the
// logic keep each output's function (a register whose polarity PushGate flips is listed in
// run.prep.pushed_gates).
#include <string>
#include <vector>

#include "fitters/kit/bdd/bdd_chain.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The working lists of the control-pin rules, from ControlConflicts to the end of ControlPins.
struct ControlPinLists {
  fitkit::List<std::string> direct;    // pins used directly
  fitkit::List<std::string> inverted;  // pins used inverted
  fitkit::List<int> removal;           // control equations now read from a pin
};

// More than one twoclock name: a warning, and only the first stays.
void TwoclockKeepFirst(CpldRun& run);
// With logic doubling: T flip-flops on a buried toggle that is no OR become D flip-flops with
// the toggle as clock enable and the complement of their output as data.
void TffToDffCe(CpldRun& run, fitkit::Fct& fct);
// An unpinned copy (or complement) of a register's data takes the data's logic; the data
// becomes a copy (complement) of it.
void RegOutputSwap(CpldRun& run, fitkit::Fct& fct);
// Register data with an equation is substituted into its uses; data straight from an input
// gets an output of its own.
void RegDataLocals(CpldRun& run, fitkit::Fct& fct);

// The controls that may come straight from a pin. The signal names the control; on success
// it may name the pin instead, and result is 1 (direct), -1 (the pin inverted) or 2 (the
// signal has no pin of its own).
bool ControlFromPin(CpldRun& run, fitkit::Fct& fct, ControlPinLists& lists, std::string& signal, int& result);
// Product-term conflicts of set with output enable and of clock with clock enable; false
// after its message when the design cannot fit. Fills the required-global list.
bool ControlConflicts(CpldRun& run, fitkit::Fct& fct, ControlPinLists& lists);
// Every control that can come from a pin does; the equations that only fed them go.
void ControlPins(CpldRun& run, fitkit::Fct& fct, ControlPinLists& lists);
// Control functions that several registers compute alike become one "Com_Ctrl_" local.
void SharedControlTerms(CpldRun& run, fitkit::Fct& fct);
// Control equations that are no OR are substituted into their uses.
void ControlSubst(CpldRun& run, fitkit::Fct& fct);
// Outputs that are the complement of a register's output take the register's pin; the
// register stores the complement and every read of its outputs is complemented. Only the
// signal the design puts on the gate's pin takes it (so that a numbered pin keeps its signal
// and an enabled pin its enable); a gate with an enable and no such signal stays.
// The reset of a register with an enable stays a reset (the set and the enable share one
// product term), so such a register keeps what it stores.
void PushGate(CpldRun& run, fitkit::Fct& fct);
// A register or latch with an enable whose pin shows the complement of what it stores
// (EnabledComplementPin: PushGate left it) stays buried without the enable; its pin signal
// becomes a tri-state driver of that complement with the enable, whose pad the reads of the
// pin read.
void ComplementPinEnables(CpldRun& run, fitkit::Fct& fct);

// Every equation (but a register's control) that is the parity of four variables or more, a
// sum of 2^(k-1) products of k literals, becomes a tree of XOR equations of at most four
// operands each (a sum of three variables' parity and a literal), one macrocell XOR each.
void ParityToXorTree(CpldRun& run, fitkit::Fct& fct);
// An OR equation (no register's control) that the kit finds to be a chain of small locals
// (one node per bit of a comparator) taking fewer macrocells than its sum of products, at
// five products a macrocell; its variable's phase when found.
inline constexpr int kMacrocellTerms = 5;  // product terms of a macrocell without a cascade
struct ChainCandidate {
  int id = 0;
  int polarity = 1;
  int cells = 0;  // the chain's macrocells
  fitkit::Chain chain;
};
using ChainCandidates = std::vector<ChainCandidate>;
ChainCandidates FindChainCandidates(CpldRun& run, const fitkit::Fct& fct);
// The candidate's chain written into the design for its equation (and taken off the list);
// false when the equation has none.
bool WriteChainOf(fitkit::Fct& fct, ChainCandidates& candidates, int id);
// After the phase choice: every candidate whose equation in its chosen phase still takes more
// macrocells than its chain is rebuilt as the chain (the chain of the complement when the
// phase flipped). The list is emptied.
void ChainWideSums(fitkit::Fct& fct, ChainCandidates& candidates);
// An OR equation replaced by its complement (the variable's phase flipped) when the
// complement is the cheaper: not an OR of as many terms or more, no single literal or
// constant, no AND while the variable is a control input. Whether it was replaced.
bool TakeCheaperComplement(CpldRun& run, fitkit::Fct& fct, fitkit::SingleFct& sf, const fitkit::FctTree* complement);
// Local minimisation (split mode outside EDIF input), split equations rebuilt inverted, the
// cheaper polarity of each OR equation, and every local back to phase 1.
void MinimizeAndPhase(CpldRun& run, fitkit::FctPtr& fct);
// The global fold, cascade, foldback, xor and soft-buffer lists as variable Ids.
void OptionListsToIds(CpldRun& run, const fitkit::Fct& fct);
// XOR detection on the candidates; the xor list becomes what was found, and the XOR
// equations of the parity trees.
void XorDetection(CpldRun& run, fitkit::FctPtr& fct);
// The XOR operand list placement takes, from the xor list (unknown Ids leave the list).
fitkit::List<int> XorOperandList(CpldRun& run, const fitkit::Fct& fct);
// Locals of the foldback list that are a literal are complemented, their uses too.
void FoldbackPolarity(CpldRun& run, fitkit::Fct& fct);
// The device's I/O check and the register count; false (403 on too many registers) after
// the message.
bool RegisterBudget(CpldRun& run, const fitkit::Fct& fct);

}  // namespace drom::cpld
