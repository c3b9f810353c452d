#pragma once
// Variables of the function system: records, lookups by name and Id (names compared
// ignoring case), new Ids and names, and printing.
#include <iosfwd>
#include <string>
#include <string_view>

#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// A variable of the kind: empty name, Ids and word 0, polarity 1, no range, low = high = -1;
// kinds 1 and 2 get empty element lists.
VarPtr VarNew(int kind);
VarPtr VarCopy(const Var& var);
// Copies of every variable of the list, in order.
VarList VarListCopy(const VarList& vars);
void VarFree(VarPtr& var);

// The variable of that name in In, then Out, then Local; none when no variable bears it.
Var* FctVarFromName(const Fct& fct, std::string_view name);
int FctVarIdFromName(const Fct& fct, std::string_view name);  // 0 when none

// One list (none: empty).
Var* VarFromNameInList(const VarList* list, std::string_view name);
int VarIdFromNameInList(const VarList* list, std::string_view name);
Var* VarFromId(const VarList* list, int id);
// 1-based position of the variable of that Id, searching from the end; 0 when none.
int VarPosOfId(const VarList* list, int id);
// The names are equal; two missing variables are equal, one missing is not.
bool VarNameEqual(const Var* a, const Var* b);

// One more than the largest Id of In, Out and Local (1 for an empty system).
int FctNextVarId(const Fct& fct);
// The name of the variable of that Id, or "XXL_<id>" when no variable has it, the Id is
// negative or there is no Fct.
std::string FctVarName(const Fct* fct, int id);
// A new simple variable, on no list, with Id FctNextVarId and the name "XXL_<n>" for the
// first n from that Id upward that no variable bears.
VarPtr FctNewFreshVar(const Fct& fct);
// base when no variable bears it, else the first of base0, base_1, base_2, ... that none bears.
std::string FctUniqueName(const Fct& fct, std::string_view base);
// Names var FctUniqueName(fct, base + suffix), cut to 255 characters.
void VarSetUniqueName(const Fct& fct, Var& var, std::string_view base, std::string_view suffix);
// n new simple variables named VarGenName(kind, k) for k = start, start + 1, ...,
// skipping names present in existing; their Ids are taken from next_id, which advances.
VarList VarListNewNamed(int n, int& next_id, int kind, int start, const VarList* existing);

// kind 0: the name; kind 1: name[first:last]; kind 2: name[i,j,...].
void VarPrint(std::ostream& stream, const Var& var);

}  // namespace drom::fitkit
