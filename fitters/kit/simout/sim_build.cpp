// The records of the post-fit timing model: for every used macrocell of the fit, the cells
// of its sum of products, polarity XOR, register or pass buffer and output driver.
#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/simout/sim_build_parts.hpp"
#include "fitters/kit/simout/sim_model.hpp"

namespace drom::fitkit {
namespace sim_build {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int ConstantValue(const FctTree* tree) {
  bool inverted = false;
  while (tree->selector == kNot && tree->sons.count() == 1) {
    inverted = !inverted;
    tree = tree->sons.at(1).get();
  }
  return (tree->value != 0) != inverted ? 1 : 0;
}

SimCell NewCell(KitRun& run, int kind, int inputs, const FctTree* tree) {
  SimCell cell;
  cell.kind = kind;
  cell.inputs = inputs;
  cell.tree = tree;
  cell.type = SimCellTypeName(cell, true);
  cell.index = SimInstanceNumber(run, cell.type);
  return cell;
}

const FctTree* KeepNew(SimModel& model, TreePtr tree) {
  std::shared_ptr<const FctTree> kept(std::move(tree));
  model.trees.push_back(kept);
  return kept.get();
}

const FctTree* Keep(KitRun& run, SimModel& model, const FctTree* tree) {
  return KeepNew(model, FctTreeCopy(run, tree));
}

const FctTree* LiteralLeaf(const FctTree* tree, bool& complemented) {
  complemented = false;
  const FctTree* inner = tree;  // the innermost NOT over the leaf, or the leaf
  while (tree->selector == kNot && tree->sons.count() == 1) {
    complemented = !complemented;
    inner = tree;
    tree = tree->sons.at(1).get();
  }
  if (tree->selector != kVarLeaf) return nullptr;
  return complemented ? inner : tree;
}

namespace {

// A literal cell: a buffer for a variable, an inverter for its complement (a doubly
// complemented variable is the variable). The cell's tree is the leaf, or the NOT over it.
void AddLiteral(KitRun& run, const FctTree* tree, List<SimCell>& literals) {
  bool complemented = false;
  if (const FctTree* literal = LiteralLeaf(tree, complemented)) {
    literals.add(NewCell(run, complemented ? kSimInv : kSimBuf, 1, literal));
  } else if (!FctTreeIsConst(tree)) {
    MsgPrint(run, "Warning : a product term of the timing model is not a product of literals\n");
  }
}

}  // namespace

void AddLiterals(KitRun& run, const FctTree* term, List<SimCell>& literals) {
  if (term->selector == kAnd) {
    for (const TreePtr& son : term->sons) AddLiteral(run, son.get(), literals);
  } else {
    AddLiteral(run, term, literals);
  }
}

SimCell NewAndCell(KitRun& run, const FctTree* term) {
  return NewCell(run, kSimAnd, term->selector == kAnd ? std::max(1, term->sons.count()) : 1, term);
}

SimTermGroup NewGroup(KitRun& run, const FctTree* tree, const std::string& signal, bool global_input) {
  SimTermGroup group;
  group.tree = tree;
  group.signal = signal;
  if (FctTreeIsConst(tree)) return group;
  if (!global_input) group.and_cell = NewAndCell(run, tree);
  AddLiterals(run, tree, group.literals);
  return group;
}

}  // namespace sim_build

namespace {

using sim_build::Keep;
using sim_build::KeepNew;
using sim_build::Record;
using sim_build::SameName;
using sim_build::Site;

// Roles of a signal group.
enum class Role { Foldback, Clock, Reset, Preset, Enable };

struct Builder {
  KitRun& run;
  const Fct& fct;
  SimModel& model;
  const std::vector<McSite>& table;
  FitterLists& lists;
  sim_build::DeviceTerms terms{run, fct, table, model};

  const FctTree* DeviceTerm(const FctTree* term) { return terms.Term(term); }

  bool IsGlobalInput(const std::string& name) const {
    return std::any_of(lists.global_inputs.begin(), lists.global_inputs.end(),
                       [&](const std::string& g) { return SameName(g, name); });
  }

  const FctTree* Leaf(int id) { return KeepNew(model, FctTreeNewVar(id)); }

  // The tree of a control or foldback signal, as the fit programs it: its ON tree when that
  // is a product (a product term of the macrocell); otherwise (an OR, which a macrocell of
  // its own computes, or a signal without equation) a leaf of it, complemented for an
  // active-low control (a falling clock edge, a latch open at 0, a phase of -1).
  const FctTree* GroupTree(const std::string& name, Role role, int phase, int clock_kind) {
    if (name.empty()) {
      const bool one = role == Role::Clock || role == Role::Enable;
      return KeepNew(model, FctTreeNewConst(one ? 1 : 0));
    }
    const int id = FctVarIdFromName(fct, name);
    if (const FctTree* on = id != 0 ? FctTreeOfVar(fct, id) : nullptr; on != nullptr && on->selector != kOr)
      return DeviceTerm(Keep(run, model, on));
    const bool plain =
        role == Role::Foldback ||
        (role == Role::Clock ? clock_kind == kClockRECK || clock_kind == kClockL1 : phase == 1);
    return plain ? Leaf(id) : KeepNew(model, FctTreeNewNot(FctTreeNewVar(id)));
  }

  SimTermGroup Group(const std::string& name, Role role, int phase, int clock_kind) {
    return sim_build::NewGroup(run, GroupTree(name, role, phase, clock_kind), name, IsGlobalInput(name));
  }

  const FctTree* EquationOf(const std::string& name) {
    const int id = FctVarIdFromName(fct, name);
    return id != 0 ? FctTreeOfVar(fct, id) : nullptr;
  }

  // The product terms of sum shared out over the record list (the site's own record first).
  void BuildSum(Site& site, Record& own, const FctTree* sum, int id) {
    const McSite& mc = *site.mc;
    if (sum->selector == kOr) {
      const List<const McSite*> more = BlockMcsOfSignal(table, mc);
      std::vector<const McSite*> others;
      for (const McSite* other : more)
        if (other != &mc) others.push_back(other);
      int next = 1;
      const int terms = sum->sons.count();
      std::vector<Record> shared;
      for (auto it = others.rbegin(); it != others.rend(); ++it) {
        const bool has_foldback = (*it)->foldback != "--" && (*it)->foldback != "NA";
        const int take = std::min(has_foldback ? 4 : 5, terms - next + 1);
        Record rec;
        rec.cell.Id = id;
        rec.sum = sum;
        rec.chained = std::next(it) != others.rend();
        rec.cell.or_cell = sim_build::NewCell(run, kSimOr, take + (rec.chained ? 1 : 0), sum);
        AddTerms(rec, sum, next, take);
        next += take;
        shared.push_back(std::move(rec));
      }
      own.chained = !others.empty();
      own.cell.or_cell = sim_build::NewCell(run, kSimOr, terms - next + 1 + (own.chained ? 1 : 0), sum);
      AddTerms(own, sum, next, terms - next + 1);
      for (Record& rec : shared) site.records.push_back(std::move(rec));
    } else if (FctTreeIsConst(sum)) {
      if (sim_build::ConstantValue(sum) == 0) own.cell.or_cell = sim_build::NewCell(run, kSimOr, 1, sum);
    } else {
      AddTerms(own, sum, 0, 1);
      own.cell.or_cell = sim_build::NewCell(run, kSimOr, 1, sum);
    }
    own.sum = sum;
  }

  // Terms first .. first + count - 1 of an OR (first 0: the tree is the one term).
  void AddTerms(Record& rec, const FctTree* sum, int first, int count) {
    for (int k = 0; k < count; ++k) {
      const FctTree* term = DeviceTerm(first == 0 ? sum : sum->sons.at(first + k).get());
      rec.cell.ands.add(sim_build::NewAndCell(run, term));
      List<SimCell> literals;
      sim_build::AddLiterals(run, term, literals);
      rec.cell.terms.add(std::move(literals));
    }
  }

  SimRegister Register(const Gate& gate) {
    const WiringEntry* entry = WiringFindGateEntryByInput(run, fct, gate.data);
    const int kind = entry == nullptr        ? kSimDReg
                     : entry->kind == T_GATE ? kSimTReg
                     : entry->kind == L_GATE ? kSimLatch
                                             : kSimDReg;
    SimRegister reg{sim_build::NewCell(run, kind, 6, nullptr), {}, {}, {}, {}};
    reg.clock = Group(gate.clock, Role::Clock, 0, gate.clockKind);
    reg.reset = Group(gate.reset, Role::Reset, gate.resetPhase, 0);
    reg.preset = Group(gate.preset, Role::Preset, gate.presetPhase, 0);
    reg.enable = Group(gate.enable, Role::Enable, gate.enablePhase, 0);
    return reg;
  }

  // true when the gate is a register or latch (a register the fit made of a JK flip-flop
  // may have no clock: it never loads).
  bool IsStorage(const Gate& gate) const {
    if (!fct.Wiring) return false;
    for (const auto& entry : fct.Wiring->Gates)
      if (entry->gate() == &gate)
        return entry->kind == T_GATE || entry->kind == D_GATE || entry->kind == L_GATE;
    return false;
  }

  const Gate* TristateOf(const std::string& signal) {
    if (!fct.Wiring) return nullptr;
    for (const auto& entry : fct.Wiring->Gates) {
      const Gate* gate = entry->gate();
      // The driver of the signal: a tri-state gate whose data is the signal, or whose
      // high-impedance output is (a fitted output keeps its name at the pin).
      if ((entry->kind == TH_GATE || entry->kind == ITH_GATE) && gate &&
          (SameName(gate->data, signal) || SameName(gate->outZ, signal)))
        return gate;
    }
    return nullptr;
  }

  // The site's pin is an input of the design that nothing of the macrocell drives (no
  // equation, no register or driver behind it), and the site's node is no register loaded
  // from that pin through the fast input latch.
  bool InputOnlyPin(const McSite& mc) {
    const int id = FctVarIdFromName(fct, mc.pin_signal);
    if (id == 0 || !FctIsInput(fct, id) || FctTreeOfVar(fct, id) != nullptr) return false;
    int kind = 0;
    if (WiringFindRegByAlias(fct, mc.pin_signal, kind) != nullptr || TristateOf(mc.pin_signal) != nullptr ||
        WiringFindRegByPin(fct, mc.pin_signal, kind) != nullptr)
      return false;
    if (mc.reg_gate != nullptr && !mc.reg_gate->clock.empty()) {
      const int data = FctVarIdFromName(fct, mc.reg_gate->data);
      if (data != 0 && run.host->FastInlatchIndex(data) > 0) return false;
    }
    return true;
  }

  void BuildSite(const McSite& mc);
};

void Builder::BuildSite(const McSite& mc) {
  Site site;
  site.mc = &mc;
  // A pin the device reserves (JTAG, power down) carries no signal of the design; a node may
  // still be buried in its macrocell.
  site.has_pin = mc.pin_signal != "--" && mc.reserved == 0;
  site.signal = site.has_pin ? mc.pin_signal : mc.node_name;
  Record own;
  if (mc.foldback != "--" && mc.foldback != "NA") {
    own.cell.foldback = Group(mc.foldback, Role::Foldback, 0, 0);
    own.cell.foldback->macrocell = mc.macrocell;
  }
  const bool has_node = mc.node_name != "--";
  // A node placed in the macrocell of an input pin: the pin only reads the outside, the
  // macrocell's logic is the node's. Its register fed straight from that pin (the fast
  // input latch) is the node register record below.
  if (site.has_pin && has_node && InputOnlyPin(mc)) {
    site.has_pin = false;
    site.signal = mc.node_name;
  }
  const FctTree* on = nullptr;
  const Gate* reg_gate = mc.reg_gate;
  if (site.has_pin || has_node) {
    if (site.has_pin && has_node) {
      // The node's register takes its own record; the pin is driven by the register whose
      // alias is the pin name (or straight from the pin signal's equation).
      Record node;
      node.node_register = true;
      node.gate = mc.reg_gate;
      const FctTree* data = mc.reg_gate ? EquationOf(mc.reg_gate->data) : nullptr;
      if (data != nullptr && mc.reg_gate->clock.size() > 0) {
        data = DeviceTerm(Keep(run, model, data));
        node.cell.Id = FctVarIdFromName(fct, mc.reg_gate->data);
        List<SimCell> literals;
        sim_build::AddLiterals(run, data, literals);
        node.cell.terms.add(std::move(literals));
        node.cell.ands.add(sim_build::NewAndCell(run, data));
        node.cell.reg = Register(*mc.reg_gate);
        site.records.push_back(std::move(node));
      }
      int kind = 0;
      reg_gate = WiringFindRegByAlias(fct, mc.pin_signal, kind);
    }
    std::string eq_name =
        reg_gate && (mc.reg_mark == "reg" || (site.has_pin && has_node)) ? reg_gate->data : site.signal;
    // A pin driven by a tri-state driver has no equation of its own: the driver's data holds
    // the logic of the macrocell.
    if (EquationOf(eq_name) == nullptr && reg_gate != nullptr && reg_gate->clock.empty() &&
        !reg_gate->oe.empty())
      eq_name = reg_gate->data;
    own.cell.Id = FctVarIdFromName(fct, eq_name);
    on = EquationOf(eq_name);
  }
  site.equation = on;
  site.driver_gate = reg_gate ? reg_gate : TristateOf(site.signal);
  own.gate = reg_gate;
  if (on != nullptr) {
    const bool xor_listed =
        std::find(lists.xor_list.begin(), lists.xor_list.end(), own.cell.Id) != lists.xor_list.end();
    const FctTree* sum = nullptr;
    const FctTree* second = nullptr;
    if (xor_listed) {
      terms.XorOperands(FctVarName(&fct, own.cell.Id), on, sum, second);
      if (second != nullptr && mc.polarity == -1) terms.InvertXor(FctVarName(&fct, own.cell.Id), sum, second);
    } else {
      sum = Keep(run, model, on);
    }
    if (sum->selector != kOr && !FctTreeIsConst(sum) && run.host->FastInlatchIndex(own.cell.Id) > 0) {
      List<SimCell> literals;
      sim_build::AddLiterals(run, DeviceTerm(sum), literals);
      own.cell.terms.add(std::move(literals));
      own.sum = sum;
    } else {
      BuildSum(site, own, sum, own.cell.Id);
      SimXor x{sim_build::NewCell(run, kSimXor, 2, nullptr), std::nullopt};
      if (second != nullptr && !FctTreeIsConst(second))
        x.second = sim_build::NewGroup(run, DeviceTerm(second), "", false);
      own.cell.xor_group = std::move(x);
    }
    if (reg_gate != nullptr && (!reg_gate->clock.empty() || IsStorage(*reg_gate))) {
      own.cell.reg = Register(*reg_gate);
    } else {
      own.cell.pass = sim_build::NewCell(run, kSimBuf, 1, nullptr);
    }
    const Var* var = FctVarFromName(fct, site.signal);
    const Gate* drv = site.driver_gate;
    const bool buried = var != nullptr && FctVarIsBuried(run, fct, *var);
    if (!buried || (drv != nullptr && !drv->oe.empty())) {
      const bool bidir =
          drv != nullptr && std::any_of(lists.bidirectional_bufs.begin(), lists.bidirectional_bufs.end(),
                                        [&](const std::string& b) { return SameName(b, drv->nameB); });
      SimOutBuf out{sim_build::NewCell(run, bidir ? kSimBibuf : kSimTri, 2, nullptr), {}, {}};
      const FctTree* enable = nullptr;
      if (drv != nullptr && !drv->oe.empty()) {
        const int oe_id = FctVarIdFromName(fct, drv->oe);
        const FctTree* oe_on = oe_id != 0 ? FctTreeOfVar(fct, oe_id) : nullptr;
        // Programmed as the control groups are: a product term, or the signal itself (on a
        // global output-enable line or computed by a macrocell of its own), complemented for
        // an active-low enable.
        if (oe_on == nullptr || oe_on->selector == kOr)
          enable = drv->oePhase == -1 ? KeepNew(model, FctTreeNewNot(FctTreeNewVar(oe_id))) : Leaf(oe_id);
        else
          enable = DeviceTerm(Keep(run, model, oe_on));
      } else {
        enable = KeepNew(model, FctTreeNewConst(1));
      }
      out.driver.tree = enable;
      if (!FctTreeIsConst(enable)) {
        if (!(mc.oe_select >= 11 && mc.oe_select <= 16)) out.oe_and = sim_build::NewAndCell(run, enable);
        sim_build::AddLiterals(run, enable, out.oe_literals);
      }
      own.cell.out = std::move(out);
    }
  }
  site.records.insert(site.records.begin(), std::move(own));
  sim_build::ConnectSite(run, fct, model, site);
  for (Record& rec : site.records) model.macrocells.add(std::move(rec.cell));
}

// Every name of the design the views may write, in lower case: its variables, the signals
// and names of its wiring, and the pin, node and foldback names of the fit.
std::set<std::string> DesignNames(const Fct& fct, const std::vector<McSite>& table) {
  std::set<std::string> names;
  const auto add = [&](const std::string& name) {
    if (name.empty()) return;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.insert(std::move(lower));
  };
  for (const VarList* list : {&fct.In, &fct.Out, &fct.Local})
    for (const VarPtr& var : *list) add(var->name);
  if (fct.Wiring) {
    for (const auto& entry : fct.Wiring->Gates) {
      if (const Gate* g = entry->gate()) {
        for (const std::string* s :
             {&g->clock, &g->reset, &g->preset, &g->enable, &g->oe, &g->data, &g->inJ, &g->inK, &g->extra1,
              &g->extra2, &g->extra3, &g->out, &g->outBar, &g->outZ})
          add(*s);
      } else if (const Buffer* b = entry->buffer()) {
        for (const std::string* s : {&b->in, &b->out, &b->pad, &b->en}) add(*s);
      }
    }
    for (const AliasPair& pair : fct.Wiring->Aliases) {
      add(pair.signal);
      add(pair.alias);
    }
  }
  for (const McSite& mc : table)
    for (const std::string* s : {&mc.pin_signal, &mc.node_name, &mc.foldback})
      if (*s != "--" && *s != "NA") add(*s);
  return names;
}

}  // namespace

SimModel SimModelBuild(KitRun& run, const Fct& fct) {
  SimModel model;
  model.first_signal = run.sim_counters.signal;
  const std::vector<McSite>& table = run.host->McSites();
  model.design_names = DesignNames(fct, table);
  // The numbered names pass over the design's names while this model is built.
  struct Taken {
    SimCounters& counters;
    ~Taken() { counters.taken.clear(); }
  } taken{run.sim_counters};
  run.sim_counters.taken = model.design_names;
  for (std::string* constant : {&model.gnd, &model.vcc}) {
    const std::string base = *constant;
    for (int n = 0; model.design_names.count(*constant) != 0; ++n) *constant = base + "_" + std::to_string(n);
  }
  Builder builder{run, fct, model, table, run.host->Lists()};
  for (const McSite& mc : table) {
    const bool used =
        mc.pin_signal != "--" || mc.node_name != "--" || (mc.foldback != "--" && mc.foldback != "NA");
    if (used) builder.BuildSite(mc);
  }
  model.signal_end = run.sim_counters.signal;
  return model;
}

}  // namespace drom::fitkit
