/*
 * Creates, copies, finds, names and prints variables. Lookups over the whole system go through the
 * one-list lookups, taking In, Out and Local in that order, and return raw pointers to variables
 * the lists still own. New Ids and names are derived from what the lists hold at that moment, so a
 * new variable must be added to a list before the next one is requested.
 */
#include "fitters/kit/fct/var_ops.hpp"

#include <algorithm>
#include <ostream>

#include "fitters/kit/core/str.hpp"

namespace drom::fitkit {
namespace {

constexpr std::size_t kNameCut = 255;

bool FctBearsName(const Fct& fct, std::string_view name) { return FctVarFromName(fct, name) != nullptr; }

}  // namespace

VarPtr VarNew(int kind) {
  auto var = std::make_unique<Var>();
  var->kind = kind;
  if (kind == kVarRange || kind == kVarIndexList) {
    var->element_texts = List<std::string>{};
    var->elements = List<long>{};
  }
  return var;
}

VarPtr VarCopy(const Var& var) {
  // The values are matched to Var's members by position, so their order must follow the struct.
  auto copy = std::make_unique<Var>(Var{var.kind, var.name, var.word, var.id, var.polarity, var.element_texts,
                                        var.elements, var.has_range, var.range, var.low, var.high});
  // The range words mean nothing without has_range, so the copy gets zeros.
  if (copy->has_range != 1) copy->range = {};
  return copy;
}

VarList VarListCopy(const VarList& vars) {
  VarList copy(vars.capacity());
  for (const auto& var : vars) copy.add(VarCopy(*var));
  return copy;
}

void VarFree(VarPtr& var) { var.reset(); }

Var* FctVarFromName(const Fct& fct, std::string_view name) {
  for (const VarList* list : {&fct.In, &fct.Out, &fct.Local}) {
    if (Var* var = VarFromNameInList(list, name)) return var;
  }
  return nullptr;
}

int FctVarIdFromName(const Fct& fct, std::string_view name) {
  const Var* var = FctVarFromName(fct, name);
  return var != nullptr ? var->id : 0;
}

Var* VarFromNameInList(const VarList* list, std::string_view name) {
  if (list == nullptr) return nullptr;
  const std::string key(name);
  for (const auto& var : *list) {
    if (StrEqual(var->name.c_str(), key.c_str())) return var.get();
  }
  return nullptr;
}

int VarIdFromNameInList(const VarList* list, std::string_view name) {
  const Var* var = VarFromNameInList(list, name);
  return var != nullptr ? var->id : 0;
}

Var* VarFromId(const VarList* list, int id) {
  const int pos = VarPosOfId(list, id);
  return pos > 0 ? list->at(pos).get() : nullptr;
}

int VarPosOfId(const VarList* list, int id) {
  if (list == nullptr) return 0;
  // Should an Id occur twice, the last one wins here, whereas the name lookup returns the first
  // match.
  for (int pos = list->count(); pos >= 1; --pos) {
    if (list->at(pos)->id == id) return pos;
  }
  return 0;
}

bool VarNameEqual(const Var* a, const Var* b) {
  // With at least one pointer null, a == b holds only when both are.
  if (a == nullptr || b == nullptr) return a == b;
  return StrEqual(a->name.c_str(), b->name.c_str()) == 1;
}

// Gaps are not reused: Ids 1, 2 and 7 give 8. Variables on no list are not counted.
int FctNextVarId(const Fct& fct) {
  int largest = 0;
  for (const VarList* list : {&fct.In, &fct.Out, &fct.Local}) {
    for (const auto& var : *list) largest = std::max(largest, var->id);
  }
  return largest + 1;
}

std::string FctVarName(const Fct* fct, int id) {
  if (fct != nullptr && id >= 0) {
    for (const VarList* list : {&fct->In, &fct->Out, &fct->Local}) {
      if (const Var* var = VarFromId(list, id)) return var->name;
    }
  }
  return VarGenName(2, id);
}

VarPtr FctNewFreshVar(const Fct& fct) {
  auto var = VarNew(kVarSimple);
  var->id = FctNextVarId(fct);
  // The number in the name can run ahead of the Id: with 7 the largest Id and XXL_8 already borne,
  // the variable gets Id 8 and the name XXL_9.
  for (int n = var->id;; ++n) {
    std::string name = VarGenName(2, n);
    if (!FctBearsName(fct, name)) {
      var->name = std::move(name);
      return var;
    }
  }
}

std::string FctUniqueName(const Fct& fct, std::string_view base) {
  if (!FctBearsName(fct, base)) return std::string(base);
  // For base "a" the candidates run a, a0, a_1, a_2; the form without underscore is tried once.
  std::string name = std::string(base) + "0";
  for (long n = 1; FctBearsName(fct, name); ++n) name = std::string(base) + "_" + std::to_string(n);
  return name;
}

void VarSetUniqueName(const Fct& fct, Var& var, std::string_view base, std::string_view suffix) {
  std::string name = FctUniqueName(fct, std::string(base) + std::string(suffix));
  if (name.size() > kNameCut) name.resize(kNameCut);
  var.name = std::move(name);
}

VarList VarListNewNamed(int n, int& next_id, int kind, int start, const VarList* existing) {
  VarList vars;
  for (int k = start; vars.count() < n; ++k) {
    std::string name = VarGenName(kind, k);
    // A skipped name uses up no Id: with n = 2, start = 1 and the name for 1 present, the names
    // for 2 and 3 get next_id and next_id + 1. An empty generated name is accepted without a
    // lookup.
    if (!name.empty() && VarFromNameInList(existing, name) != nullptr) continue;
    auto var = VarNew(kVarSimple);
    var->name = std::move(name);
    var->id = next_id++;
    vars.add(std::move(var));
  }
  return vars;
}

void VarPrint(std::ostream& stream, const Var& var) {
  stream << var.name;
  if (var.kind != kVarRange && var.kind != kVarIndexList) return;
  const auto element = [&](int pos) {
    // Elements not yet filled in print as 0, so a range without numbers ends in [0:0].
    return var.elements && pos <= var.elements->count() ? var.elements->at(pos) : 0L;
  };
  if (var.kind == kVarRange) {
    stream << '[' << element(1) << ':' << element(2) << ']';
    return;
  }
  stream << '[';
  const int count = var.elements ? var.elements->count() : 0;
  for (int pos = 1; pos <= count; ++pos) stream << (pos > 1 ? "," : "") << element(pos);
  stream << ']';
}

}  // namespace drom::fitkit
