// The option lists as variable Ids, XOR detection on the design, and the XOR operand list
// that placement takes.
#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/place/xor_form.hpp"
#include "fitters/cpld/prepare/data_xor.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/simplify/simplify.hpp"
#include "fitters/kit/synth/xor_detect.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

List<int> IdsOf(CpldRun& run, const Fct& fct, const List<std::string>& names) {
  List<int> ids;
  for (const std::string& name : names) {
    const int id = FctVarIdByName(fct, name.c_str());
    if (id == 0) {
      MsgPrint(run.kit, "## The variable name " + name + " does not exist in the circuit.\n");
    } else {
      ids.add(id);
    }
  }
  return ids;
}

bool IsTflipflopData(const Fct& fct, const std::string& name) {
  if (!fct.Wiring) return false;
  for (const auto& entry : fct.Wiring->Gates) {
    const Gate* gate = entry->gate();
    if (entry->kind == T_GATE && gate != nullptr && StrEqual(gate->data.c_str(), name.c_str())) return true;
  }
  return false;
}

// With every equation a candidate: the outputs but T flip-flop data, alias targets and
// single-term controls; the locals that need more than 5 product terms or exactly 2.
// The variables of the parity trees are XOR equations already.
List<int> XorCandidates(const Fct& fct, const List<int>& parity_nodes) {
  List<int> candidates;
  const auto in_parity = [&](int id) {
    return std::find(parity_nodes.begin(), parity_nodes.end(), id) != parity_nodes.end();
  };
  for (const auto& out : fct.Out) {
    if (IsTflipflopData(fct, out->name) || WiringIsAliasTarget(fct, out->name) ||
        IsSingleTermControl(fct, *out) || in_parity(out->id))
      continue;
    candidates.add(out->id);
  }
  for (const auto& local : fct.Local) {
    const int terms = LocalTermCount(FctTreeOfVar(fct, local->id));
    if ((terms > 5 || terms == 2) && !in_parity(local->id)) candidates.add(local->id);
  }
  return candidates;
}

// The XOR boxes the detection left become equations of their output, which becomes a local.
void XorBoxesToLocals(CpldRun& run, Fct& fct) {
  auto& gates = fct.Wiring->Gates.items();
  for (std::size_t i = 0; i < gates.size();) {
    const UnknownGate* box = gates[i]->kind == UNKNOWN_GATE ? gates[i]->unknown() : nullptr;
    std::string a, b, out;
    if (box != nullptr && box->word == 1 && StrNCmpNoCase(box->nameA.c_str(), "XOR", 3) == 0) {
      for (const UnknownGatePin& pin : box->Pins) (pin.isInput == 0 ? out : (a.empty() ? a : b)) = pin.signal;
    }
    const int a_id = FctVarIdByName(fct, a.c_str()), b_id = FctVarIdByName(fct, b.c_str());
    const int out_id = FctVarIdByName(fct, out.c_str());
    if (a_id == 0 || b_id == 0 || out_id == 0 || SingleFctOfVar(fct, out_id) != nullptr) {
      ++i;
      continue;
    }
    auto sf = SingleFctNew();
    sf->Id = out_id;
    sf->On = FctTreeNewVarOp(run.kit, kXor, a_id, b_id);
    fct.Eqs.add(std::move(sf));
    for (VarList* list : {&fct.In, &fct.Out}) VarListMove(out_id, *list, fct.Local);
    // The output's pin name now reads the local.
    if (const int pos = AliasFind(out, fct.Wiring.get()); pos != 0) {
      const std::string alias = fct.Wiring->Aliases.at(pos).alias;
      AliasDel(fct.Wiring.get(), out.c_str());
      const int alias_id = FctVarIdByName(fct, alias.c_str());
      if (alias_id != 0) {
        if (const SingleFct* copy = SingleFctOfVar(fct, out_id)) FctSubstVar(run.kit, fct, *copy);
      }
    }
    FctRecount(fct);
    gates.erase(gates.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

void OptionListsToIds(CpldRun& run, const Fct& fct) {
  FitRunSettings& settings = run.RunSettings();
  PrepLists& prep = run.prep;
  prep.global_fold_ids = IdsOf(run, fct, settings.global_fold);
  prep.cascade_ids = IdsOf(run, fct, settings.cascade_logic.signals);
  prep.foldback_ids = IdsOf(run, fct, settings.foldback_logic.signals);
  prep.xor_ids = IdsOf(run, fct, settings.xor_synthesis.signals);
  prep.soft_buffer_ids = IdsOf(run, fct, settings.soft_buffer);
}

namespace {

// The run's protected variables widened for a scope, then put back.
class ScopedProtection {
 public:
  ScopedProtection(KitRun& kit, const List<int>& more) : kit_(kit), saved_(kit.ProtectedVars) {
    List<int> ids = saved_.value_or(List<int>());
    for (const int id : more)
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.add(id);
    kit.ProtectedVars = std::move(ids);
  }
  ~ScopedProtection() { kit_.ProtectedVars = std::move(saved_); }
  ScopedProtection(const ScopedProtection&) = delete;
  ScopedProtection& operator=(const ScopedProtection&) = delete;

 private:
  KitRun& kit_;
  std::optional<List<int>> saved_;
};

// The locals the simplification after the detection must keep. It takes an equation v = !L
// of a local L by moving L's tree into v inverted, and drops L. The detection writes such
// equations for the operands it finds (the operand G of s = a ^ !x is a new output !x), and
// an inverted sum is a product of sums, which no macrocell programs: a ripple adder's
// s = a ^ !x with x = b ^ c, c a node, came back as s = a ^ y with y = (b + !c) * (c + !b),
// and x, an XOR of the xor list, went from it. A local read so whose tree is a sum is kept,
// and v is read as !L instead.
List<int> InvertedSumsRead(const Fct& fct) {
  List<int> kept;
  for (const auto& sf : fct.Eqs) {
    bool inverted = false;
    const int leaf = LiteralVar(sf->On.get(), inverted);
    if (leaf == 0 || !inverted || !FctIsLocal(fct, leaf)) continue;
    const FctTree* tree = FctTreeOfVar(fct, leaf);
    if (tree != nullptr && IsOrOfTerms(tree)) kept.add(leaf);
  }
  return kept;
}

// The detection's gates become equations of locals that the XOR operand list takes.
void FinishXors(CpldRun& run, FctPtr& fct, const List<int>& outputs) {
  if (run.prep.xor_ids.empty() || !fct->Wiring) return;
  // The detection's new outputs (each XOR's two operands) have no pin: they are nodes, and
  // with a node's alias pair they become locals below, which the XOR operand list takes.
  for (const auto& out : fct->Out) {
    if (std::find(outputs.begin(), outputs.end(), out->id) == outputs.end() &&
        !HasAliasEntry(*fct, out->name))
      AliasAdd(fct->Wiring.get(), out->name.c_str(), nullptr);
  }
  XorBoxesToLocals(run, *fct);
  FctAliasedOutputsToLocals(*fct);
  {
    ScopedProtection keep(run.kit, InvertedSumsRead(*fct));
    fct = FctSimplify(run.kit, *fct);
  }
  FctRecount(*fct);
}

List<int> OutputIds(const Fct& fct) {
  List<int> outputs;
  for (const auto& out : fct.Out) outputs.add(out->id);
  return outputs;
}

// The kit's console held on another stream for a scope.
class ConsoleSwap {
 public:
  ConsoleSwap(KitRun& kit, std::ostream& other) : kit_(kit), saved_(kit.console) { kit.console = &other; }
  ~ConsoleSwap() { kit_.console = saved_; }
  ConsoleSwap(const ConsoleSwap&) = delete;
  ConsoleSwap& operator=(const ConsoleSwap&) = delete;

 private:
  KitRun& kit_;
  std::ostream* saved_;
};

// Runs the detection on a copy of the design for the candidates; the copy replaces the design
// and the xor list holds the variables rewritten.
void DetectOn(CpldRun& run, FctPtr& fct, const List<int>& candidates) {
  run.kit.XorCandidates = candidates;
  FctPtr copy = FctCopy(run.kit, fct.get());
  XorDetect(run.kit, copy);
  FctRecount(*copy);
  fct = std::move(copy);
  run.prep.xor_ids = run.kit.XorCandidates ? *run.kit.XorCandidates : List<int>();
}

// Without XOR synthesis asked for, the data equations of D flip-flops that need more product
// terms than a macrocell offers are still tried on the XOR gate: a counter's bit, its own
// output XOR the carry, is a sum of about as many products as the bit's number, and two
// operands of one product each on the gate. The detection runs first on a trial copy with
// its lines held back; a rewrite is kept only where the two operands take fewer product terms
// than the sum did, and then the detection runs for those equations alone (or the trial is
// taken when it kept them all), so a design without such equations is left as it was.
void DetectDataXors(CpldRun& run, FctPtr& fct) {
  const List<int> candidates = WideDataEquations(*fct, run.prep.parity_nodes);
  if (candidates.empty()) return;
  const List<int> outputs = OutputIds(*fct);
  FctPtr trial = FctCopy(run.kit, fct.get());
  std::ostringstream held;
  {
    ConsoleSwap quiet(run.kit, held);
    DetectOn(run, trial, candidates);
  }
  const List<int> rewritten = run.prep.xor_ids;
  List<int> kept;
  for (const int id : rewritten)
    if (XorOperandTerms(*trial, id) < LocalTermCount(FctTreeOfVar(*fct, id))) kept.add(id);
  if (kept.empty()) {
    run.prep.xor_ids = List<int>();
    run.kit.XorCandidates = List<int>();
    return;
  }
  MsgPrint(run.kit, "Xor Detection ...\n");
  if (kept.count() == rewritten.count()) {
    MsgPrint(run.kit, held.str());
    fct = std::move(trial);
  } else {
    DetectOn(run, fct, kept);
  }
  FinishXors(run, fct, outputs);
}

void DetectXors(CpldRun& run, FctPtr& fct) {
  const bool xor_all = run.RunSettings().xor_synthesis.on;
  if (!xor_all && run.prep.xor_ids.empty()) {
    if (!run.RunSettings().xor_synthesis_off) DetectDataXors(run, fct);
    return;
  }
  if (xor_all && run.prep.xor_ids.empty()) {
    run.prep.xor_ids = XorCandidates(*fct, run.prep.parity_nodes);
    if (run.prep.xor_ids.empty()) return;
  }
  MsgPrint(run.kit, "Xor Detection ...\n");
  const List<int> outputs = OutputIds(*fct);
  DetectOn(run, fct, run.prep.xor_ids);
  FinishXors(run, fct, outputs);
}

}  // namespace

void XorDetection(CpldRun& run, FctPtr& fct) {
  const List<int>& parity = run.prep.parity_nodes;
  std::erase_if(run.prep.xor_ids.items(),
                [&](int id) { return std::find(parity.begin(), parity.end(), id) != parity.end(); });
  DetectXors(run, fct);
  for (const int id : run.prep.parity_xors)
    if (SingleFctOfVar(*fct, id) != nullptr &&
        std::find(run.prep.xor_ids.begin(), run.prep.xor_ids.end(), id) == run.prep.xor_ids.end())
      run.prep.xor_ids.add(id);
}

List<int> XorOperandList(CpldRun& run, const Fct& fct) {
  List<int> collected;
  std::erase_if(run.prep.xor_ids.items(), [&](int id) { return SingleFctOfVar(fct, id) == nullptr; });
  for (const int id : run.prep.xor_ids) FctTreeCollectVars(FctTreeOfVar(fct, id), collected);
  List<int> operands;
  const auto on_xor_list = [&](int v) {
    return std::find(run.prep.xor_ids.begin(), run.prep.xor_ids.end(), v) != run.prep.xor_ids.end();
  };
  for (const int v : collected) {
    // An XOR equation has a macrocell of its own and is read back as a literal.
    if (!FctIsLocal(fct, v) || on_xor_list(v)) continue;
    const int all = FctNbOccur(fct, v);
    int in_xor = 0;
    for (const int id : run.prep.xor_ids) in_xor += FctTreeNbOccur(FctTreeOfVar(fct, id), v);
    if (all > 2 && in_xor < all) continue;
    operands.add(v);
  }
  // An equation whose operands, taken into its macrocell, leave no way to give the XOR its
  // polarity (xor_form.hpp) keeps an operand out: b when it is an OR or a is no OR, else a.
  // A macrocell of its own feeds that operand back as a literal, which always complements.
  for (const int id : run.prep.xor_ids) {
    const SingleFct* eq = SingleFctOfVar(fct, id);
    if (eq == nullptr) continue;
    const XorForm form = XorFormOf(run, fct, *eq, operands);
    if (!form.shaped || form.fits) continue;
    const auto listed = [&](int v) {
      return std::find(operands.begin(), operands.end(), v) != operands.end();
    };
    const bool b_listed = listed(form.b), a_listed = listed(form.a);
    const bool drop_b =
        b_listed && (IsOrOfTerms(form.b_tree.tree) || !a_listed || !IsOrOfTerms(form.a_tree.tree));
    std::erase(operands.items(), drop_b ? form.b : form.a);
  }
  return operands;
}

}  // namespace drom::cpld
