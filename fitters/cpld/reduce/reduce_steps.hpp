#pragma once
// The steps of the logic-cell reduction, each on the design of the run. The foldback list,
// the xor list and the user foldback and soft-buffer lists are run.prep's; a step that needs
// a new design (a minimised or factored copy) moves it into the Fct it was given.
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The user foldbacks with an equation, deepest logic first; the others leave the list (with
// a report warning when they name a variable).
void FoldbackListOrder(CpldRun& run, const fitkit::Fct& fct);
// Control inputs of registers that are outputs and no OR: a product term moves to a new
// foldback local that the output and its users read; anything else is substituted.
void ControlProductLocals(CpldRun& run, fitkit::Fct& fct);
// The foldback list made again, every foldback collapsed into the sums and products that read
// it plainly, and the foldbacks nothing reads any more removed.
void FoldbackExtract(CpldRun& run, fitkit::Fct& fct);
// The foldback list made again from the locals that are (or can be made) one product term.
void FoldbackCandidates(CpldRun& run, fitkit::Fct& fct);
// The equation is one product term, a literal or an inversion (true), or an OR of literals,
// which is then complemented into an AND with every use of its variable complemented (true);
// anything else false.
bool FoldbackForm(CpldRun& run, fitkit::Fct& fct, fitkit::SingleFct& eq);
// The shape FoldbackForm looks at: 0 none, 1 one product term (or a literal or an
// inversion), 2 an OR of literals.
int FoldbackShape(const fitkit::FctTree* tree);
// Soft buffers (with the user foldbacks) become outputs, so that the rewrites keep them, and
// go back to the locals.
void SoftBuffersOn(CpldRun& run, fitkit::Fct& fct);
void SoftBuffersOff(CpldRun& run, fitkit::Fct& fct);
// One factoring variant of the design at the level (1 area, 0 speed), the better of it and
// the design as it was.
void FactorVariant(CpldRun& run, fitkit::Fct& fct, int level);
// Cheap locals collapsed and the design minimised, then, when that is not small enough, the
// kit's factorisation; the better of the two.
void FactorPass(CpldRun& run, fitkit::Fct& fct, int level, int flag);
// The design of fewer logic cells (a strictly smaller count for a, else b) moves into a; the
// foldback and xor lists are the winner's.
void FctBetter(CpldRun& run, fitkit::Fct& a, fitkit::Fct& b);
// Equations that are no plain two-operand XOR, and XOR operands read widely elsewhere, leave
// the xor list.
void XorListClean(CpldRun& run, const fitkit::Fct& fct);
// Locals cheap to copy into their users are substituted and removed, and outputs that are a
// constant substituted, except where an XOR equation is concerned.
void CollapseCheap(CpldRun& run, fitkit::Fct& fct, int threshold);
// Register controls that are an OR of literals read the inversion of a new foldback.
void ControlOrToFoldback(CpldRun& run, fitkit::Fct& fct);
// Sums of more than five product terms are divided by a kernel around a foldback divisor.
void SumFactor(CpldRun& run, fitkit::Fct& fct);
// Sums are rewritten around foldbacks until the logic cells fit; the new count.
int SumFoldbackSplit(CpldRun& run, fitkit::Fct& fct, int logic_cells);
// One equation of SumFoldbackSplit with the target number of terms; the macrocells saved.
int SplitEquation(CpldRun& run, fitkit::Fct& fct, fitkit::SingleFct& eq, int target);
// Splits the OR at `or_owner` (the equation's tree or its sum operand's) into cascaded locals
// until it has at most `target` sons; false (after an internal-error message) when the
// splitting did not end within the design's size.
bool SumCascadeSplit(CpldRun& run, fitkit::Fct& fct, int or_owner, int target, int input_limit);
// Every product term of more than `input_limit` literals reads product-term nodes (new
// locals of one product each, made from the literals the wide products share and read by
// every wider product that holds all of them) in place of part of its literals, until it
// reads at most the limit; true when any changed.
bool WideProductSplit(fitkit::Fct& fct, int input_limit);
// The most literals a product term of the design reads (0 without products).
int WidestProduct(const fitkit::Fct& fct);

// Small helpers of the steps.
void DropFromList(fitkit::List<int>& list, int id);
// The node under the ANDs and ORs of a single son at the root.
fitkit::FctTree* UnwrappedNode(fitkit::FctTree* tree);
// A leaf of a variable or a NOT over one.
bool IsLiteral(const fitkit::FctTree* tree);
// The complement of a literal or constant (a NOT taken off or put on).
fitkit::TreePtr ComplementLiteral(fitkit::TreePtr tree);
// A new "FB_<id>" local whose equation is the tree; it joins the foldback list. Its Id.
int NewFoldbackLocal(CpldRun& run, fitkit::Fct& fct, fitkit::TreePtr tree);
// A new local under the kit's generated name whose equation is the tree. Its Id.
int NewPlainLocal(fitkit::Fct& fct, fitkit::TreePtr tree);
// The design minimised equation by equation (the kit's local minimisation), in place.
void MinimizeLocalInPlace(CpldRun& run, fitkit::Fct& fct);
// The equation whose OR the sum rewrites act on: the equation itself, or, for an equation of
// the xor list, its operand that is a local sum; none when there is none.
fitkit::SingleFct* SumOwner(CpldRun& run, const fitkit::Fct& fct, fitkit::SingleFct& eq);

}  // namespace drom::cpld
