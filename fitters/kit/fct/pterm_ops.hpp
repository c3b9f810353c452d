#pragma once
// Operations on product terms and cubes (see pterm.hpp for the encoding). Terms are sized
// in words: w words hold the positions, and every vector carries one spare word. The
// comparisons and intersections run word-parallel over the w words, so the positions beyond
// the last variable take part: a term made universal keeps '-' there, one made zero keeps
// '0', and terms that are compared must agree there.
//
// Positions are 0-based except where an operation says 1-based (PTermSetPos,
// PTermFilterByOutput), as the callers count them.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/pterm.hpp"

namespace drom::fitkit {

// Allocation: w + 1 words each of A and B, zeroed (all '0'), all '-' or all '0'.
void PTermInit(PTerm& pt, int w);
PTerm PTermNew(int w);
void PTermInitFull(PTerm& pt, int w);
PTerm PTermNewFull(int w);
void PTermInitZero(PTerm& pt, int w);
PTerm PTermNewZero(int w);
// A cube: universal input part of w1 words, all-'0' output part of w2 words.
Cube PTermPairNew(int w1, int w2);

// Sets the first n positions from a text of '-', '0', '1', '?' or '~' (both void). Another
// character prints an error and leaves its position unchanged.
void PTermBuild(KitRun& run, PTerm& pt, std::string_view text, int n);
void PTermPairBuild(KitRun& run, Cube& cube, std::string_view text1, std::string_view text2, int n1, int n2);
// Every position of the w words to c ('-', '0', '1' or '?'); 1. Another c prints an error
// line on standard output and gives 0.
int PTermInitWithValue(PTerm& pt, char c, int w);
// Sets the 1-based position pos to '-', '0' or '1' (another character changes nothing).
void PTermSetPos(PTerm& pt, int pos, char c);

// The 2-bit code A * 2 + B of position i: '0' 0, '-' 1, '?' 2, '1' 3.
int PTermGetCode(const PTerm& pt, int i);
// The character of position i ('?' for void).
char PTermGetChar(const PTerm& pt, int i);
// lit = 2 * position + polarity: polarity 0 asks for '1' at the position, 1 for '0'.
bool PTermHasLiteral(const PTerm& pt, int lit);

// The first n positions as '0', '1', '-' and '~' (void). With report set, each void
// position prints "Function PTermToString : Error in PTerm Value\n". The text is as long as
// the term: nothing is cut.
std::string PTermToString(KitRun& run, const PTerm& pt, int n, bool report);
// Writes the first n positions to stream (void positions as '~', without the report).
void PTermPrint(std::ostream& stream, const PTerm& pt, int n);

bool PTermEqual(const PTerm& a, const PTerm& b, int w);
// a covers b: every position of b allows only values that a allows.
bool PTermContains(const PTerm& a, const PTerm& b, int w);
// Some assignment satisfies both (no position of the intersection is void).
bool PTermIntersects(const PTerm& a, const PTerm& b, int w);
// No term of l1 intersects a term of l2; nullptr or empty lists give true.
bool PTermListDisjoint(const DomList* l1, const DomList* l2, int w);

// The intersection, or nothing when some position becomes void.
std::optional<PTerm> PTermAnd(const PTerm& a, const PTerm& b, int w);
void PTermAndInto(const PTerm& a, const PTerm& b, PTerm& out, int w);
void PTermAndInPlace(PTerm& a, const PTerm& b, int w);
// The non-void intersections of every pair (l1 outer, l2 inner), duplicates left out.
DomList PTermListProduct(const DomList* l1, const DomList* l2, int w);
// Single-literal terms whose OR is the complement of pt: one per literal of pt, in
// position order, holding the opposite value.
DomList PTermComplement(const PTerm& pt, int w);
// The complement of the OR of a list: the product of the terms' complements, starting from
// the universal term.
DomList PTermListComplement(const DomList* list, int w);

// Positions holding '0' or '1' over the w words.
int PTermNbLiterals(const PTerm& pt, int w);
// Every position of the w words is '-' or void.
bool PTermIsAllDontCare(const PTerm& pt, int w);

PTerm PTermCopyWords(const PTerm& pt, int w);
Cube PTermPairCopy(const Cube& cube);

// Copies of the cubes whose output part holds c at the 1-based position pos.
CubeList PTermFilterByOutput(const CubeList* cubes, int pos, char c);
// Into mask (w words): the positions holding '1' (c '1'), '0' (c '0') or a literal (c '?').
void PTermMaskOf(const PTerm& pt, VarSet& mask, int w, char c);
// The union over the list of the literal positions: the variables a cover depends on.
VarSet PTermListSupport(const DomList* list, int w);

// List search callback: 1 when the two terms of w words are equal.
int PTermEqualCallback(const PTerm& element, const PTerm& key, int w);

}  // namespace drom::fitkit
