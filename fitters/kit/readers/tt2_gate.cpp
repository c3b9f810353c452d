// Register groups of the ".tt2" reader: the dotted names of one base (Q.D, Q.CLK, Q.OE ...)
// become one gate of the extra wiring, and the base becomes the output fed back from it.
#include <array>
#include <utility>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/readers/tt2_reader_state.hpp"

namespace drom::fitkit {
namespace {

struct ExtCode {
  const char* ext;
  int code;
};

constexpr std::array kExtCodes{
    ExtCode{".AP", 1},   ExtCode{".AR", 2},  ExtCode{".CE", 3},  ExtCode{".CLK", 4}, ExtCode{".C", 4},
    ExtCode{".CP", 5},   ExtCode{".D", 6},   ExtCode{".FB", 7},  ExtCode{".FC", 8},  ExtCode{".J", 9},
    ExtCode{".K", 10},   ExtCode{".LD", 11}, ExtCode{".LE", 12}, ExtCode{".LH", 13}, ExtCode{".OE", 14},
    ExtCode{".PIN", 15}, ExtCode{".PR", 16}, ExtCode{".Q", 17},  ExtCode{".R", 18},  ExtCode{".RE", 19},
    ExtCode{".REG", 20}, ExtCode{".S", 21},  ExtCode{".SP", 22}, ExtCode{".SR", 23}, ExtCode{".T", 24},
    ExtCode{".L", 25},   ExtCode{".G", 25},
};

bool IsInput(const Fct& fct, const std::string& name) { return VarFromNameInList(&fct.In, name) != nullptr; }
bool IsOutput(const Fct& fct, const std::string& name) {
  return VarFromNameInList(&fct.Out, name) != nullptr;
}

// The member's new name: its dots as '_', and while a variable already bears it one more '_'
// before the text after the last '_' (Q_D becomes Q__D).
std::string MemberName(const Fct& fct, const std::string& dotted) {
  std::string name = tt2::Undotted(dotted);
  while (FctVarFromName(fct, name) != nullptr) {
    const std::size_t last = name.rfind('_');
    name.insert(last == std::string::npos ? name.size() : last, "_");
  }
  return name;
}

}  // namespace

int Tt2DotExtCode(KitRun& run, std::string_view extension) {
  std::string upper(extension);
  StrUpper(upper);
  for (const ExtCode& e : kExtCodes) {
    if (upper == e.ext) return e.code;
  }
  MsgPrint(run, "Warning - " + upper + " extension unknown\n");
  return 0;
}

bool Tt2Reader::Tt2BuildGate(const std::string& base, const std::vector<DottedName>& members) {
  Fct& fct = *fct_;
  auto entry = WiringEntryNew();
  Gate gate = GateNew();
  gate.nameB = base;
  int kind = kNoGate;
  const auto set_kind = [&kind](int k, bool if_none) {
    if (!if_none || kind == kNoGate) kind = k;
  };

  // The members whose column may carry the mark of a complemented left-hand side (the
  // inputs of the stored value), with the field each took.
  std::vector<std::pair<const DottedName*, const std::string*>> equations;
  for (const DottedName& m : members) {
    const int code = Tt2DotExtCode(run, m.ext);
    const std::string name = MemberName(fct, m.name);
    if (Var* var = VarFromId(tt2::ListOf(fct, m.id), m.id)) var->name = name;
    std::string* field = nullptr;
    bool signal_in = true;  // a field the gate reads (not out or outZ)
    switch (code) {
      case 1:
        field = &gate.preset;
        break;
      case 2:
        field = &gate.reset;
        break;
      case 3:
        field = &gate.enable;
        break;
      case 4:
      case 5:
        field = &gate.clock;
        break;
      case 6:
        field = &gate.data;
        set_kind(D_GATE, true);
        break;
      case 7:
        field = &gate.out;
        signal_in = false;
        break;
      case 9:
        field = &gate.inJ;
        set_kind(JK_GATE, false);
        break;
      case 10:
        field = &gate.inK;
        set_kind(JK_GATE, false);
        break;
      case 8:
      case 11:
        MsgPrint(run, "Warning - " + m.ext + " extension unknown\n");
        break;
      case 12:
        field = &gate.clock;
        gate.clockKind = settings.drom_tool ? kClockL1 : kClockL0;
        set_kind(L_GATE, false);
        break;
      case 13:
        field = &gate.clock;
        gate.clockKind = kClockL1;
        set_kind(L_GATE, false);
        break;
      case 14:
        field = &gate.oe;
        break;
      case 15:
        field = &gate.outZ;
        signal_in = false;
        break;
      case 16:
      case 22:
        MsgPrint(run, "Warning -  PRESET " + m.name + " will be used as asynchronous PRESET\n");
        field = &gate.preset;
        break;
      case 17:
        field = &gate.out;
        signal_in = false;
        set_kind(D_GATE, false);
        break;
      case 18:
        field = &gate.inJ;
        set_kind(RS_GATE, false);
        break;
      case 19:
      case 23:
        MsgPrint(run, "Warning -  RESET " + m.name + " will be used as asynchronous RESET\n");
        field = &gate.reset;
        break;
      case 20:
        field = &gate.data;
        set_kind(D_GATE, true);
        break;
      case 21:
        field = &gate.inK;
        set_kind(RS_GATE, false);
        break;
      case 24:
        field = &gate.data;
        set_kind(T_GATE, false);
        break;
      case 25:
        field = &gate.data;
        set_kind(L_GATE, true);
        break;
      default:
        break;
    }
    if (field == nullptr) continue;
    *field = name;
    if (field == &gate.data || field == &gate.inJ || field == &gate.inK) equations.emplace_back(&m, field);
    if (!signal_in || IsOutput(fct, name)) tt2::EnsureAlias(fct, name);
  }
  if (kind == kNoGate &&
      (!gate.clock.empty() || !gate.reset.empty() || !gate.preset.empty() || !gate.enable.empty()))
    kind = D_GATE;

  const auto fail = [this](const std::string& text) {
    MsgPrint(run, text);
    return false;
  };
  if ((kind == T_GATE || kind == D_GATE) && gate.clock.empty())
    return fail("Error - Node " + base + " is registered and there is no .CLK in .olb\n");
  if ((kind == T_GATE || kind == D_GATE) && gate.data.empty())
    return fail("Error - Node " + base + " is registered and there is no .D or .T in .olb\n");
  if (kind == L_GATE && gate.clock.empty())
    return fail("Error - Node " + base + " is latched and there is no .LE or .LH in .olb\n");
  if (kind == JK_GATE && gate.inK.empty())
    return fail("Error - Node " + base + " is on a JK flip flop and there is no .K in .olb\n");
  if (kind == JK_GATE && gate.inJ.empty())
    return fail("Error - Node " + base + " is on a JK flip flop and there is no .J in .olb\n");
  if (kind == RS_GATE && gate.inK.empty())
    return fail("Error - Node " + base + " is on a RS flip flop and there is no .S in .olb\n");
  if (kind == RS_GATE && gate.inJ.empty())
    return fail("Error - Node " + base + " is on a RS flip flop and there is no .R in .olb\n");

  // A register or latch whose equation's left-hand side is complemented (!q.d = a, the
  // column q.D marked '-') stores that side as written, !q: its reset clears !q, its set sets
  // it, a T input toggles it, and its data input is the equation as written. Its outputs are
  // read complemented (DeclarationPass), so that the pin and every user see q. The column
  // that decides is the data of a D or T register or a latch, J of a JK register and S of an
  // RS register, as the language's simulator takes them; a mark on K or R changes nothing.
  // Either way the marks are taken here, so that no equation is complemented for them.
  const std::string* decides = kind == JK_GATE ? &gate.inJ : kind == RS_GATE ? &gate.inK : &gate.data;
  bool stores_complement = false;
  for (const auto& [member, field] : equations) {
    PinNodeDecl* d = FindDecl(member->name);
    if (d == nullptr || d->polarity != 2) continue;
    d->polarity = 1;
    stores_complement = stores_complement || field == decides;
  }

  for (const std::string* out : {&gate.out, &gate.outZ}) {
    if (!out->empty() && !IsInput(fct, *out))
      return fail("Error -  Dot extension " + *out + " can not be output\n");
  }
  if (!gate.outZ.empty() && gate.oe.empty() && gate.out.empty()) std::swap(gate.out, gate.outZ);
  if (kind == kNoGate && !gate.oe.empty() && gate.data.empty()) {
    Var* base_out = VarFromNameInList(&fct.Out, base);
    if (base_out == nullptr) return fail("Error -  no output assciated with the node or pin " + base + "\n");
    Var& data = tt2::NewFreshVar(fct, fct.Out);
    if (SingleFct* sf = SingleFctOfVar(fct, base_out->id)) sf->Id = data.id;
    gate.data = data.name;
    tt2::EnsureAlias(fct, data.name);
  }

  if (FindDecl(base) == nullptr) return fail("Syntax error ...\n");

  if (gate.out.empty() && gate.outZ.empty()) {
    Var& feedback = tt2::NewFreshVar(fct, fct.In);
    (gate.oe.empty() ? gate.out : gate.outZ) = feedback.name;
    tt2::EnsureAlias(fct, feedback.name);
  }

  // The base becomes the output fed back from the gate.
  int base_id = 0;
  if (Var* input = VarFromNameInList(&fct.In, base)) {
    base_id = input->id;
    if (Var* output = VarFromNameInList(&fct.Out, base)) {
      const int old_id = output->id;
      tt2::TakeVar(fct, base_id);
      output->id = base_id;
      if (SingleFct* sf = SingleFctOfVar(fct, old_id)) sf->Id = base_id;
      tt2::RedirectLeaves(fct, old_id, base_id);
    } else {
      tt2::MoveVar(fct, base_id, fct.Out);
    }
  } else if (Var* output = VarFromNameInList(&fct.Out, base)) {
    base_id = output->id;
  } else {
    Var& var = tt2::NewFreshVar(fct, fct.Out);
    var.name = base;
    base_id = var.id;
  }
  const std::string& feedback = gate.outZ.empty() ? gate.out : gate.outZ;
  const int feedback_id = VarIdFromNameInList(&fct.In, feedback);
  SingleFct* sf = SingleFctOfVar(fct, base_id);
  if (sf == nullptr) {
    fct.Eqs.add(SingleFctNew());
    sf = fct.Eqs.at(fct.Eqs.count()).get();
    sf->Id = base_id;
  }
  sf->On = FctTreeNewVar(feedback_id);
  tt2::EnsureAlias(fct, feedback);
  tt2::FindAlias(fct, feedback)->alias = base;

  if (!gate.clock.empty() && gate.clockKind == kClockNone) gate.clockKind = kClockRECK;
  gate.resetPhase = gate.reset.empty() ? 0 : 1;
  gate.presetPhase = gate.preset.empty() ? 0 : 1;
  gate.enablePhase = gate.enable.empty() ? 0 : 1;
  gate.inJPhase = gate.inJ.empty() ? 0 : 1;
  gate.inKPhase = gate.inK.empty() ? 0 : 1;
  gate.oePhase = gate.oe.empty() ? 0 : 1;

  if (kind == kNoGate) {
    if (gate.data.empty()) {
      Var& data = tt2::NewFreshVar(fct, fct.In);
      gate.data = data.name;
      tt2::EnsureAlias(fct, data.name);
    }
    kind = gate.oe.empty() ? WIRE_GATE : TH_GATE;
    if (gate.out.empty()) gate.out = gate.outZ;
  }
  if (!gate.out.empty() && !gate.outZ.empty() && gate.oe.empty() && gate.out != gate.outZ) {
    const int z_id = VarIdFromNameInList(&fct.In, gate.outZ);
    const int out_id = FctVarIdFromName(fct, gate.out);
    tt2::RedirectLeaves(fct, z_id, out_id);
    tt2::TakeVar(fct, z_id);
    if (AliasPair* z = tt2::FindAlias(fct, gate.outZ)) {
      const std::string alias = z->alias;
      tt2::RemoveAlias(fct, gate.outZ);
      if (!alias.empty()) {
        tt2::EnsureAlias(fct, gate.out);
        tt2::FindAlias(fct, gate.out)->alias = alias;
      }
    }
    gate.outZ.clear();
  }

  if (kind == WIRE_GATE) {
    const int out_id = FctVarIdFromName(fct, gate.out);
    tt2::MoveVar(fct, out_id, WiringUsesSignal(fct, gate.out) ? fct.Out : fct.Local);
    auto eq = SingleFctNew();
    eq->Id = out_id;
    eq->On = FctTreeNewVar(FctVarIdFromName(fct, gate.data));
    fct.Eqs.add(std::move(eq));
    if (Var* data = VarFromNameInList(&fct.Out, gate.data);
        data != nullptr && !WiringUsesSignal(fct, gate.data)) {
      tt2::RemoveAlias(fct, gate.data);
      tt2::MoveVar(fct, data->id, fct.Local);
    }
    if (!WiringUsesSignal(fct, gate.out)) tt2::RemoveAlias(fct, gate.out);
    return true;
  }
  if (stores_complement &&
      (kind == D_GATE || kind == T_GATE || kind == L_GATE || kind == JK_GATE || kind == RS_GATE))
    stored_complements_.push_back(base);
  entry->kind = kind;
  entry->object = std::move(gate);
  fct.Wiring->Gates.add(std::move(entry));
  return true;
}

}  // namespace drom::fitkit
