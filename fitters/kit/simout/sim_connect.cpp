// Connection and timing of the post-fit timing model: every port of a site's cells gets its
// signal (pin and node names, the wiring's register names, the model's constants, "vcc" and
// "gnd" unless the design has those names, new "s_" signals between cells), and every input
// its delay from the host's timing tables.
#include <algorithm>
#include <string>
#include <vector>

#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simout/sim_build_parts.hpp"

namespace drom::fitkit::sim_build {
namespace {

struct Connector {
  KitRun& run;
  const Fct& fct;
  SimModel& model;
  Site& site;
  const FitterLists& lists;

  std::string New() { return SimSignalNew(run); }

  void Declare(const std::string& name) {
    if (name.empty()) return;
    for (const std::string& known : model.declared)
      if (SameName(known, name)) return;
    model.declared.add(name);
  }

  // The logic reads the signal: an equation of the fit has a leaf of it, other than the
  // equation of the variable named except (a pin's own equation pin = feedback).
  bool Reads(const std::string& name, const std::string& except = {}) const {
    const int id = FctVarIdFromName(fct, name);
    if (id == 0) return false;
    const int skipped = except.empty() ? 0 : FctVarIdFromName(fct, except);
    for (const auto& sf : fct.Eqs)
      if (sf->Id != skipped && FctTreeNbOccur(sf->On.get(), id) > 0) return true;
    return false;
  }

  void Assign(const std::string& left, const std::string& right) {
    model.assignments.add(SimPort{kSimPortOutput, left, right, 0, false});
  }

  static void SetPorts(SimCell& cell, const std::string& q, const std::vector<std::string>& inputs) {
    cell.ports = List<SimPort>();
    cell.ports.add(SimPort{kSimPortOutput, SimPortName(cell.kind, kSimPortOutput, 1), q, 0, false});
    for (std::size_t k = 0; k < inputs.size(); ++k)
      cell.ports.add(SimPort{kSimPortInput, SimPortName(cell.kind, kSimPortInput, static_cast<int>(k) + 2),
                             inputs[k], 0, false});
  }

  std::vector<std::string> NewInputs(int count) {
    std::vector<std::string> inputs;
    for (int k = 0; k < count; ++k) inputs.push_back(New());
    return inputs;
  }

  void Literal(SimCell& cell, const std::string& q) {
    const FctTree* leaf = cell.tree->selector == kVarLeaf ? cell.tree : cell.tree->sons.at(1).get();
    const int id = static_cast<int>(leaf->value);
    SetPorts(cell, q, {FctVarName(&fct, id)});
    cell.ports.at(2).complemented_local =
        std::find(lists.complemented_locals.begin(), lists.complemented_locals.end(), id) !=
        lists.complemented_locals.end();
  }

  // An AND cell driving q, its inputs new signals fed by the literal cells.
  void Term(SimCell& and_cell, List<SimCell>& literals, const std::string& q) {
    const std::vector<std::string> inputs = NewInputs(and_cell.inputs);
    SetPorts(and_cell, q, inputs);
    for (int j = 1; j <= literals.count() && j <= static_cast<int>(inputs.size()); ++j)
      Literal(literals.at(j), inputs[static_cast<std::size_t>(j - 1)]);
  }

  // A group driving q: through its AND cell, or (a global input) its first literal alone.
  void Drive(SimTermGroup& group, const std::string& q) {
    if (group.and_cell) {
      Term(*group.and_cell, group.literals, q);
    } else if (!group.literals.empty()) {
      Literal(group.literals.at(1), q);
    }
  }

  // The signal on a register's control port: none_value without a signal, vcc/gnd for a
  // constant, else a new signal the group drives.
  std::string Control(SimTermGroup& group, const std::string& none_value) {
    if (group.signal.empty()) return none_value;
    if (FctTreeIsConst(group.tree)) return ConstantValue(group.tree) != 0 ? model.vcc : model.gnd;
    const std::string signal = New();
    Drive(group, signal);
    return signal;
  }

  void Register(SimRegister& reg, const Gate& gate, const std::string& q) {
    Declare(gate.data);
    // A register without clock never loads: its clock is tied low.
    const std::string clock = reg.clock.signal.empty() ? model.gnd : Control(reg.clock, model.vcc);
    const std::string reset = Control(reg.reset, model.gnd);
    const std::string preset = Control(reg.preset, model.gnd);
    const std::string enable = Control(reg.enable, model.vcc);
    SetPorts(reg.cell, q, {gate.data, clock, reset, preset, enable});
  }

  // The output driver; the signal on its A port.
  std::string Driver(Record& rec) {
    SimOutBuf& out = *rec.cell.out;
    const McSite& mc = *site.mc;
    // A bidirectional driver drives the pin through PAD; its Q carries the value read back
    // from the pad, so Q never shares the pin's net and no assignment copies it to the pin.
    const bool bidirectional = out.driver.kind == kSimBibuf;
    std::string q = site.signal;
    const Gate* drv = site.driver_gate;
    bool replaced = false;
    if (site.has_pin) {
      // Behind an output enable the pin's level is not always the driver's: logic that reads
      // the pin (by its name, or by the signal whose alias the pin is) reads the pin itself,
      // which the views declare inout.
      const bool enabled = drv != nullptr && !drv->oe.empty();
      bool read_back = enabled && !bidirectional && Reads(site.signal);
      if (enabled && fct.Wiring) {
        for (const AliasPair& pair : fct.Wiring->Aliases) {
          if (!SameName(pair.alias, site.signal)) continue;
          // A register's own output holds what it stores (its logic reads it back); the pin
          // behind the enable is a net of its own, which the driver drives. A tri-state gate
          // stores nothing: its output is the pin, and logic that reads it reads the pin.
          if (rec.cell.reg && SameName(pair.signal, drv->out) && !SameName(drv->out, drv->outZ)) break;
          Declare(pair.signal);
          if (!bidirectional && (read_back || Reads(pair.signal, site.signal))) {
            // The driver drives the pin; the signal takes the pin's level.
            read_back = true;
            Assign(pair.signal, site.signal);
            break;
          }
          q = pair.signal;
          replaced = true;
          if (out.driver.kind == kSimTri) Assign(site.signal, q);
          break;
        }
      }
      if (read_back || bidirectional) model.inout_pins.add(site.signal);
      if (!enabled && !bidirectional && Reads(site.signal)) {
        q = New();
        Assign(site.signal, q);
      }
    } else {
      Declare(q);
    }
    if (bidirectional && !replaced) q = New();
    // The register's output, or a new signal for a register that only drives the pin
    // through its high-impedance output (no out name of its own).
    std::string a;
    if (rec.cell.reg && rec.gate != nullptr && !rec.gate->out.empty()) {
      a = rec.gate->out;
      Declare(a);
    } else {
      a = New();
    }
    const FctTree* enable = out.driver.tree;
    const bool global_oe = mc.oe_select >= 11 && mc.oe_select <= 16;
    std::string en;
    // An enable by a product term (PT5 of the macrocell) drives the pin while the term is
    // true, whatever the output-enable code says.
    if (mc.oe_select == 6 || mc.pt_use[4] == 6 || global_oe)
      en = New();
    else if (mc.oe_select == 17)
      en = model.vcc;
    else if (mc.oe_select == 18)
      en = model.gnd;
    else if (FctTreeIsConst(enable))
      en = ConstantValue(enable) != 0 ? model.vcc : model.gnd;
    else
      en = New();
    std::vector<std::string> inputs{a, en};
    SetPorts(out.driver, q, inputs);
    if (out.driver.kind == kSimBibuf)
      out.driver.ports.add(
          SimPort{kSimPortOutput, SimPortName(kSimBibuf, kSimPortOutput, 4), site.signal, 0, false});
    if (en != model.vcc && en != model.gnd) {
      if (out.oe_and)
        Term(*out.oe_and, out.oe_literals, en);
      else if (!out.oe_literals.empty())
        Literal(out.oe_literals.at(1), en);
    }
    return a;
  }

  // The first record: driver, pass buffer, register, XOR; the signal its sum must drive.
  std::string Head(Record& rec) {
    std::string driver_a;
    if (rec.cell.out) driver_a = Driver(rec);
    std::string target;  // the register's data, else the pass buffer's input
    if (rec.cell.pass) {
      std::string q = driver_a;
      if (q.empty()) {
        q = site.signal;
        Declare(q);
      }
      target = New();
      SetPorts(*rec.cell.pass, q, {target});
    }
    if (rec.cell.reg && rec.gate != nullptr) {
      std::string q = driver_a;
      if (q.empty()) {
        q = rec.gate->out.empty() ? New() : rec.gate->out;
        if (q == rec.gate->out) Declare(q);
      }
      Register(*rec.cell.reg, *rec.gate, q);
      target = rec.gate->data;
    }
    if (!rec.cell.xor_group) return target;
    SimXor& x = *rec.cell.xor_group;
    const bool constant = rec.sum != nullptr && FctTreeIsConst(rec.sum);
    const bool one = constant && ConstantValue(rec.sum) != 0;
    const std::string a1 = one ? model.vcc : New();
    // A constant sum takes no inversion of its macrocell: its variable's phase (a variable
    // implemented inverted gives the complement of its equation) is the XOR's second input.
    const Var* var = constant ? FctVarById(fct, rec.cell.Id) : nullptr;
    const bool inverted = constant ? var != nullptr && var->polarity == -1 : site.mc->polarity == -1;
    std::string a2;
    if (x.second)
      a2 = New();
    else
      a2 = inverted ? model.vcc : model.gnd;
    SetPorts(x.cell, target, {a1, a2});
    if (x.second) Drive(*x.second, a2);
    return a1;
  }

  // A record's OR, ANDs and literal cells; the OR drives q. The chained input's signal.
  std::string Sum(Record& rec, const std::string& q) {
    SimMacrocell& cell = rec.cell;
    if (!cell.or_cell) {
      // A fast input latch: the literal alone drives the data.
      if (cell.ands.empty() && !cell.terms.empty() && !cell.terms.at(1).empty())
        Literal(cell.terms.at(1).at(1), q);
      return {};
    }
    const bool constant = rec.sum != nullptr && FctTreeIsConst(rec.sum);
    std::vector<std::string> inputs;
    for (int k = 0; k < cell.or_cell->inputs; ++k) inputs.push_back(constant ? model.gnd : New());
    SetPorts(*cell.or_cell, q, inputs);
    for (int i = 1; i <= cell.ands.count(); ++i)
      Term(cell.ands.at(i), cell.terms.at(i), inputs[static_cast<std::size_t>(i - 1)]);
    return rec.chained ? inputs.back() : std::string();
  }

  void NodeRegister(Record& rec) {
    const Gate& gate = *rec.gate;
    Declare(gate.out);
    Register(*rec.cell.reg, gate, gate.out);
    for (int i = 1; i <= rec.cell.ands.count(); ++i)
      Term(rec.cell.ands.at(i), rec.cell.terms.at(i), gate.data);
  }

  void Connect() {
    Record& first = site.records.front();
    if (first.cell.foldback) Foldback(*first.cell.foldback);
    const std::string head = Head(first);
    std::string chain = Sum(first, head);
    for (std::size_t k = 1; k < site.records.size(); ++k) {
      Record& rec = site.records[k];
      if (rec.cell.foldback) Foldback(*rec.cell.foldback);
      if (rec.node_register) {
        NodeRegister(rec);
      } else {
        chain = Sum(rec, chain.empty() ? New() : chain);
      }
    }
  }

  void Foldback(SimTermGroup& group) {
    Declare(group.signal);
    Drive(group, group.signal);
  }
};

void Time(KitRun& run, SimCell& cell, int mode) { run.host->DevNodeDelays(cell, mode); }

void TimeGroup(KitRun& run, SimTermGroup& group, int literal_mode) {
  if (group.and_cell) Time(run, *group.and_cell, 0);
  for (SimCell& literal : group.literals) Time(run, literal, group.and_cell ? literal_mode : 3);
}

void TimeRecord(KitRun& run, SimMacrocell& cell) {
  if (cell.out) {
    Time(run, cell.out->driver, 0);
    if (cell.out->oe_and) Time(run, *cell.out->oe_and, 0);
    for (SimCell& literal : cell.out->oe_literals) Time(run, literal, 0);
  }
  if (cell.pass) Time(run, *cell.pass, 1);
  if (cell.reg) {
    Time(run, cell.reg->cell, 0);
    for (SimTermGroup* group : {&cell.reg->clock, &cell.reg->reset, &cell.reg->preset, &cell.reg->enable})
      TimeGroup(run, *group, 0);
  }
  if (cell.xor_group) {
    Time(run, cell.xor_group->cell, 0);
    if (cell.xor_group->second) TimeGroup(run, *cell.xor_group->second, 0);
  }
  if (cell.or_cell) Time(run, *cell.or_cell, 0);
  for (SimCell& and_cell : cell.ands) Time(run, and_cell, 0);
  for (List<SimCell>& term : cell.terms)
    for (SimCell& literal : term) Time(run, literal, 0);
  if (cell.foldback) TimeGroup(run, *cell.foldback, 0);
}

}  // namespace

void ConnectSite(KitRun& run, const Fct& fct, SimModel& model, Site& site) {
  Connector{run, fct, model, site, run.host->Lists()}.Connect();
  for (Record& rec : site.records) TimeRecord(run, rec.cell);
}

}  // namespace drom::fitkit::sim_build
