// The ".tt2" read: header and rows, then the function system built from the cubes, the
// output phases, the XOR pairs and pin feedbacks among the dotted names, the register
// groups, the declaration pass and the removal of unused local cycles.
#include <algorithm>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/readers/tt2_reader_state.hpp"
#include "fitters/kit/simplify/unused_cycles.hpp"

namespace drom::fitkit {

namespace tt2 {

// Searches In, Out and Local in that order and returns the first list that holds the id, or null
// when none does.
VarList* ListOf(Fct& fct, int id) {
  for (VarList* list : {&fct.In, &fct.Out, &fct.Local}) {
    if (VarFromId(list, id) != nullptr) return list;
  }
  return nullptr;
}

// The three counters mirror the list sizes, so they have to be set again whenever a list has
// gained or lost a variable.
void SetCounts(Fct& fct) {
  fct.nIn = fct.In.count();
  fct.nOut = fct.Out.count();
  fct.nLocal = fct.Local.count();
}

// Hands the variable over to the caller, or null for an id in none of the lists. The equations are
// left alone: leaves that read the id must be redirected separately.
VarPtr TakeVar(Fct& fct, int id) {
  VarList* list = ListOf(fct, id);
  if (list == nullptr) return nullptr;
  auto& items = list->items();
  const auto it = std::find_if(items.begin(), items.end(), [id](const VarPtr& v) { return v->id == id; });
  VarPtr var = std::move(*it);
  items.erase(it);
  SetCounts(fct);
  return var;
}

// The variable goes to the end of the target list with its id unchanged, so equations and leaves
// that name it stay valid. The counts are set again here because TakeVar sets them before the
// variable is added back.
void MoveVar(Fct& fct, int id, VarList& to) {
  if (VarPtr var = TakeVar(fct, id)) to.add(std::move(var));
  SetCounts(fct);
}

void RedirectLeaves(Fct& fct, int from, int to) {
  for (SingleFctPtr& eq : fct.Eqs) {
    for (TreePtr* tree : {&eq->On, &eq->Off, &eq->Dc}) FctTreeReplaceVar(tree->get(), from, to, kVarLeaf);
  }
}

namespace {

void ComplementLeavesOf(TreePtr& node, int id) {
  if (!node) return;
  // The NOT case has to be tested before the recursion: !x becomes x, where descending into the
  // NOT would give !(!x).
  if (node->selector == kNot && node->sons.count() == 1 && node->sons.at(1)->selector == kVarLeaf &&
      node->sons.at(1)->value == id) {
    node = std::move(node->sons.at(1));
  } else if (node->selector == kVarLeaf && node->value == id) {
    node = FctTreeNewNot(std::move(node));
  } else {
    for (TreePtr& son : node->sons) ComplementLeavesOf(son, id);
  }
}

}  // namespace

void ComplementLeaves(Fct& fct, int id) {
  for (SingleFctPtr& eq : fct.Eqs) {
    for (TreePtr* tree : {&eq->On, &eq->Off, &eq->Dc}) ComplementLeavesOf(*tree, id);
  }
}

AliasPair* FindAlias(Fct& fct, const std::string& signal) {
  if (!fct.Wiring) return nullptr;
  for (AliasPair& pair : fct.Wiring->Aliases) {
    if (StrEqual(pair.signal.c_str(), signal.c_str()) == 1) return &pair;
  }
  return nullptr;
}

// Creates the wiring when there is none yet; a signal that already has a pair keeps it, so
// repeated calls add no duplicates.
void EnsureAlias(Fct& fct, const std::string& signal) {
  if (!fct.Wiring) fct.Wiring = WiringNew();
  if (FindAlias(fct, signal) == nullptr) fct.Wiring->Aliases.add({signal, ""});
}

void RemoveAlias(Fct& fct, const std::string& signal) {
  if (!fct.Wiring) return;
  auto& items = fct.Wiring->Aliases.items();
  items.erase(
      std::remove_if(items.begin(), items.end(),
                     [&](const AliasPair& p) { return StrEqual(p.signal.c_str(), signal.c_str()) == 1; }),
      items.end());
}

// Replaces each dot, not just the last one: "a.b.X1" becomes "a_b_X1".
std::string Undotted(std::string name) {
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

Var& NewFreshVar(Fct& fct, VarList& list) {
  list.add(FctNewFreshVar(fct));
  SetCounts(fct);
  // Lists count from 1, so at(count) is the variable just added; the list owns it and the caller
  // gets a reference.
  return *list.at(list.count());
}

}  // namespace tt2

namespace {

// Names collected from In, then Out, that hold a dot.
std::vector<DottedName> CollectDotted(const Fct& fct) {
  std::vector<DottedName> names;
  for (const VarList* list : {&fct.In, &fct.Out}) {
    for (const VarPtr& var : *list) {
      // The split is at the last dot and the extension keeps it: "a.b.C" gives base "a.b" and
      // extension ".C".
      const std::size_t dot = var->name.rfind('.');
      if (dot == std::string::npos) continue;
      names.push_back({var->id, var->name, var->name.substr(0, dot), var->name.substr(dot)});
    }
  }
  return names;
}

// Two entries with the same base and the same extension are not siblings, which also keeps an
// entry from matching a copy of itself.
bool IsSibling(const DottedName& a, const DottedName& b) {
  return &a != &b && a.base == b.base && a.ext != b.ext;
}

// Changes the variable alone. The DottedName entries hold copies of the old name, so the callers
// drop the entry after renaming.
void RenameVar(Fct& fct, int id, const std::string& name) {
  if (Var* var = VarFromId(tt2::ListOf(fct, id), id)) var->name = name;
}

}  // namespace

Tt2Reader::Tt2Reader(KitRun& r, std::string input) : run(r), settings(r.host->RunSettings()), lex(r) {
  lex.LexSetStreams(std::move(input), *run.console);
  // The keywords must be in place before the first token is pulled, since the constructor ends
  // with that token already current.
  Tt2SetKeywords(lex);
  lex.LexStart();
  lex.LexNextToken();
}

int Tt2Reader::Read(FctPtr& result) {
  result.reset();
  // The steps run in this order and stop at the first failure; the result was emptied beforehand,
  // so a failed read leaves it null.
  if (!ReadHeader() || !ReadRows() || !BuildFct()) return 0;
  result = std::move(fct_);
  return 1;
}

bool Tt2Reader::BuildFct() {
  fct_ = FctNew();
  Fct& fct = *fct_;
  // Both counts are dereferenced unchecked, so this step relies on the header having set them.
  const int n_in = static_cast<int>(*n_in_);
  const int n_out = static_cast<int>(*n_out_);
  const auto named = [](const std::vector<std::string>& names, const std::vector<int>& ids) {
    VarList vars;
    for (std::size_t i = 0; i < names.size(); ++i) {
      VarPtr var = VarNew(kVarSimple);
      var->name = names[i];
      var->id = ids[i];
      vars.add(std::move(var));
    }
    return vars;
  };
  fct.In = ilb_ ? named(*ilb_, ilb_ids_) : VarListNewNamed(n_in, next_id_, 0, 1, nullptr);
  fct.Out = ob_ ? named(*ob_, ob_ids_) : VarListNewNamed(n_out, next_id_, 1, 1, nullptr);
  tt2::SetCounts(fct);

  int status = 0;
  std::optional<CubeList> combined = PLACombineSets(run, &cubes_, n_in + n_out, n_out, types_, status);
  // The status is passed on before the result is tested, so its message comes ahead of the
  // conversion error.
  PLASetMessage(*run.console, status);
  if (!combined) {
    lex.LexError("Unable to convert to the default .type", "");
    return false;
  }
  std::vector<tt2::ParityRows> parities;
  // Parity rows are taken before the equations are built from the cubes; their trees then replace
  // the On trees of those outputs. The output index counts from 0, the Out list from 1.
  if (settings.parity_rows_as_xor) parities = tt2::TakeParityRows(*combined, n_in + n_out, n_out);
  FctSetEqsFromPLA(run, &*combined, fct);
  if (!parities.empty()) {
    const VarOrder order = VarOrderOf(&fct.Out, &fct.In, &fct.Local);
    for (const tt2::ParityRows& parity : parities) {
      if (SingleFct* sf = SingleFctOfVar(fct, fct.Out.at(parity.output + 1)->id))
        sf->On = tt2::ParityTree(parity, order);
    }
  }
  // Character i - 1 belongs to output i, and '0' wraps its On tree in a NOT: with "101" only the
  // second output is inverted. This follows the parity trees, which would otherwise overwrite the
  // NOT.
  if (phase_text_) {
    for (int i = 1; i <= n_out; ++i) {
      if ((*phase_text_)[static_cast<std::size_t>(i - 1)] != '0') continue;
      if (SingleFct* sf = SingleFctOfVar(fct, fct.Out.at(i)->id)) sf->On = FctTreeNewNot(std::move(sf->On));
    }
  }
  // An input that reads the same pin as a ".PIN" input leaves the system; its rows read the
  // ".PIN" input.
  for (const auto& [column, pin_column] : same_pin_) {
    // Leaves are redirected before the variable goes, or they would name an id that no list holds.
    tt2::RedirectLeaves(fct, ilb_ids_[column], ilb_ids_[pin_column]);
    tt2::TakeVar(fct, ilb_ids_[column]);
  }
  if (!DottedNames() || !DeclarationPass()) return false;
  FctRemoveUnusedCycles(run, fct);
  tt2::SetCounts(fct);
  return true;
}

// Turns each pair base.X1 and base.X2 into two local nodes and an output whose equation is their
// XOR. An entry without its mate gets a warning and lives on as a plain name, "a.X1" as "a_X1".
void Tt2Reader::XorPairs(std::vector<DottedName>& names) {
  Fct& fct = *fct_;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const DottedName me = names[i];
    if (me.ext != ".X1" && me.ext != ".X2") continue;
    const char* wanted = me.ext == ".X1" ? ".X2" : ".X1";
    std::size_t mate = names.size();
    for (std::size_t j = 0; j < names.size() && mate == names.size(); ++j) {
      if (IsSibling(names[j], names[i]) && (names[j].ext == ".X1" || names[j].ext == ".X2")) mate = j;
    }
    if (mate == names.size() || names[mate].ext != wanted) {
      MsgPrint(run, "Warning - XOR " + me.name + " with bad number of entry not created\n");
      RenameVar(fct, me.id, tt2::Undotted(me.name));
      // The decrement makes the loop visit the entry that slides into this place; at i = 0 the
      // unsigned index wraps and ++i brings it back to 0.
      names.erase(names.begin() + static_cast<long>(i--));
      continue;
    }
    const DottedName other = names[mate];
    // With further siblings, such as q.C beside q.X1 and q.X2, the XOR becomes q.D and joins that
    // group; without them it is q itself.
    bool more_siblings = false;
    for (const DottedName& n : names) {
      more_siblings = more_siblings || (n.base == me.base && n.ext != me.ext && n.ext != other.ext);
    }
    for (const DottedName& n : {me, other}) {
      RenameVar(fct, n.id, tt2::Undotted(n.name));
      tt2::MoveVar(fct, n.id, fct.Local);
    }
    // The larger index is erased first so that the smaller one still points at its entry.
    names.erase(names.begin() + static_cast<long>(std::max(i, mate)));
    names.erase(names.begin() + static_cast<long>(std::min(i, mate)));
    const std::string out_name = more_siblings ? me.base + ".D" : me.base;
    int out_id = 0;
    // An input that already has this name becomes the output and keeps its id, so the leaves that
    // read it now read the XOR.
    if (Var* input = VarFromNameInList(&fct.In, out_name)) {
      out_id = input->id;
      tt2::MoveVar(fct, out_id, fct.Out);
    } else {
      Var& var = tt2::NewFreshVar(fct, fct.Out);
      var.name = out_name;
      out_id = var.id;
    }
    auto eq = SingleFctNew();
    eq->Id = out_id;
    // The operands are ordered by extension, whichever of the two was met first.
    const int x1 = me.ext == ".X1" ? me.id : other.id;
    const int x2 = me.ext == ".X1" ? other.id : me.id;
    eq->On = FctTreeNewVarOp(run, kXor, x1, x2);
    fct.Eqs.add(std::move(eq));
    if (more_siblings) names.push_back({out_id, out_name, me.base, ".D"});
    // The index wraps to 0 at the next ++i. The restarts end because each pair removes two entries
    // and adds at most one, a ".D".
    i = static_cast<std::size_t>(-1);  // the list changed: start over
  }
}

// Merges a ".PIN" name into its base signal unless a sibling has a clock, latch or output enable
// extension from the list below; in that case the entry stays for the gate step.
void Tt2Reader::PinFeedbacks(std::vector<DottedName>& names) {
  Fct& fct = *fct_;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const DottedName me = names[i];
    if (me.ext != ".PIN") continue;
    bool clocked = false;
    for (const DottedName& n : names) {
      if (!IsSibling(n, me)) continue;
      for (const char* ext : {".C", ".CLK", ".LE", ".LH", ".OE"}) clocked = clocked || n.ext == ext;
    }
    if (clocked) continue;
    // If the base exists as another variable, readers of "a.PIN" are sent to "a" and the ".PIN"
    // variable is removed; otherwise it simply takes the name "a".
    if (Var* target = FctVarFromName(fct, me.base); target != nullptr && target->id != me.id) {
      tt2::RedirectLeaves(fct, me.id, target->id);
      tt2::TakeVar(fct, me.id);
    } else {
      RenameVar(fct, me.id, me.base);
    }
    names.erase(names.begin() + static_cast<long>(i--));
  }
}

bool Tt2Reader::DottedNames() {
  Fct& fct = *fct_;
  std::vector<DottedName> names = CollectDotted(fct);
  // The XOR pairs come first because they can add ".D" entries, which the grouping below must see.
  XorPairs(names);
  PinFeedbacks(names);
  if (!fct.Wiring) fct.Wiring = WiringNew();
  while (!names.empty()) {
    const DottedName last = names.back();
    // An extension without a code makes the name an ordinary one with underscores. Either branch
    // removes at least the last entry, so the loop ends.
    if (Tt2DotExtCode(run, last.ext) == 0) {
      RenameVar(fct, last.id, tt2::Undotted(last.name));
      names.pop_back();
      continue;
    }
    std::vector<DottedName> group;
    // Gathers the entries of this base, the last one included, in list order. After an erase j
    // stays put, because the next entry has moved into its place.
    for (std::size_t j = 0; j < names.size();) {
      if (names[j].base == last.base) {
        group.push_back(names[j]);
        names.erase(names.begin() + static_cast<long>(j));
      } else {
        ++j;
      }
    }
    if (!Tt2BuildGate(last.base, group)) return false;
  }
  return true;
}

int Tt2Read(KitRun& run, std::string input, FctPtr& fct) {
  Tt2Reader reader(run, std::move(input));
  return reader.Read(fct);
}

}  // namespace drom::fitkit
