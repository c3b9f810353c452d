// Set-up of the symbol-driven engine: the type of every symbol from its extension, the
// controls of every register from the sibling symbols of its name, and the initial values.
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "simulator/core/frame_eval.hpp"
#include "simulator/core/v_model.hpp"
#include "simulator/core/v_queries.hpp"
#include "simulator/core/vector_cycle.hpp"

namespace drom::sim {
namespace {

constexpr std::array<std::pair<std::string_view, int>, 43> kExtTable{{
    {"d", 1},      {"l", 28},     {"j", 10},     {"k", 11},     {"s", 8},      {"r", 9},     {"t", 27},
    {"dq", 23},    {"lq", 24},    {"le", 29},    {"lemux", 44}, {"ap", 5},     {"ar", 7},    {"sp", 3},
    {"sr", 6},     {"ck", 15},    {"oe", 2},     {"ca", 13},    {"pr", 16},    {"ce", 31},   {"imux", 48},
    {"armux", 62}, {"obs", 32},   {"byp", 19},   {"dfb", 34},   {"lfb", 35},   {"tfb", 36},  {"io", 37},
    {"int", 38},   {"ckmux", 42}, {"oemux", 43}, {"tec", 45},   {"apmux", 63}, {"t1", 49},   {"t2", 50},
    {"iod", 51},   {"iol", 52},   {"iot", 53},   {"iock", 58},  {"ioar", 54},  {"ioap", 55}, {"iosr", 56},
    {"iosp", 57},
}};

// Cell types that the output-side handlers evaluate.
bool cell_handled(int type) {
  switch (type) {
    case 0:
    case 1:
    case 8:
    case 10:
    case 12:
    case 13:
    case 22:
    case 27:
    case 28:
    case 48:
      return true;
    default:
      return false;
  }
}

// The four register controls of a primitive: asynchronous reset and preset, synchronous
// reset and preset, each the sibling with that extension.
void bind_register_controls(VRun& v, int s, HandlerScratch& sc) {
  sc.reset = v_find_feedback_node(v, s, vext::kAr);
  sc.set = v_find_feedback_node(v, s, vext::kAp);
  sc.reset2 = v_find_feedback_node(v, s, vext::kSr);
  sc.preset = v_find_feedback_node(v, s, vext::kSp);
}

// An asynchronous control of a jk register: from its multiplexer when that selects a
// signal, else the sibling of the extension when the register has one of its own.
int jk_async_control(VRun& v, int s, int mux_code, int code, MuxRole role) {
  const int mux = v_find_node_symbol_by_type(v, s, mux_code);
  if (mux >= 0) {
    const MuxSource m = v_decode_mux(v, mux, role);
    return m.kind == code ? m.source : -1;
  }
  return v_find_node_symbol_by_type(v, s, code) >= 0 ? v_find_feedback_node(v, s, code) : -1;
}

void init_cell_handler(VRun& v, int s, int type, HandlerScratch& sc) {
  sc = HandlerScratch{};
  sc.data = s;
  sc.state = s;
  if (type == 12) return;  // flip-flop mode: nothing to bind
  v_bind_output_enables(v, s, s, sc);
  sc.control = v_find_feedback_node(v, s, vext::kObs);
  if (type == 0 || type == 13 || type == 48) return;
  bind_register_controls(v, s, sc);
  switch (type) {
    case vext::kDe:
      sc.source = v_find_node_symbol_by_type(v, s, vext::kCe);
      v_bind_clock(v, s, vext::kCk, vext::kCkMux, false, true, sc);
      break;
    case vext::kL:
      v_bind_latch_enable(v, s, false, vext::kCk, sc);
      break;
    case vext::kJ:
    case vext::kS: {
      const int other = v_find_node_symbol_by_type(v, s, type == vext::kJ ? vext::kK : vext::kR);
      if (other < 0) v.st.internal_error(type == vext::kJ ? kInternalJkInputs : kInternalSrInputs, v.name(s));
      sc.data2 = other;
      if (type == vext::kJ) {
        sc.reset = jk_async_control(v, s, vext::kArMux, vext::kAr, MuxRole::Reset);
        sc.set = jk_async_control(v, s, vext::kApMux, vext::kAp, MuxRole::Preset);
      } else {
        sc.enable2 = v_find_feedback_node(v, s, vext::kCommonOe);
      }
      v_bind_clock(v, s, vext::kCk, vext::kCkMux, false, true, sc);
      break;
    }
    default:
      v_bind_clock(v, s, vext::kCk, vext::kCkMux, false, true, sc);
  }
}

}  // namespace

int ext_type_code(std::string_view ext) {
  if (ext.empty()) return 0;
  for (const auto& [text, code] : kExtTable)
    if (v_iequal(text, ext)) return code;
  return 0;
}

std::uint16_t v_frame_slot_count(const AbsFile& file) {
  std::size_t count = 1;
  for (const AbsSymbol& s : file.symbols)
    if (s.frame_mark != 0) ++count;
  // The highest slot a frame names: the frames follow the symbol table, each a 12-byte
  // header and its rows; an end mark ends them. A cut-short file stops the scan here and
  // is reported by the frame reader.
  const std::string_view bytes = file.frame_bytes;
  std::size_t at = 0;
  const std::size_t width = file.nsym() == 0 ? 0 : common::frame_words(file.nsym());
  while (common::kFrameHeaderSize <= bytes.size() - at) {
    const common::FrameHeader h = common::decode_frame_header(bytes.substr(at, common::kFrameHeaderSize));
    at += common::kFrameHeaderSize;
    if ((h.flags & (common::kFrameEndOfFile | common::kFrameEndOfGroup)) != 0) break;
    if ((h.flags & kAbsFieldFrame) == 0) count = std::max<std::size_t>(count, std::size_t{h.ordinal} + 1);
    const std::size_t words = std::size_t{h.rows} * 3 * width;
    if (words > (bytes.size() - at) / 2) break;
    at += 2 * words;
  }
  return static_cast<std::uint16_t>(std::min<std::size_t>(count, 0xFFFF));
}

VRun::VRun(SimState& state, bool fitted_device) : st(state), fitted(fitted_device) {
  const std::size_t n = st.file.nsym();
  next_pin = static_cast<int>(n);
  for (const AbsSymbol& s : st.file.symbols) {
    pin_index.push_back(s.pin_index);
    cell_index.push_back(s.cell_index);
    pin.push_back(s.pin);
    flags.push_back(s.flags);
    ext_type.push_back(ext_type_code(s.ext));
  }
}

void v_prepare_symbols(VRun& v) {
  for (std::size_t s = 0; s < v.flags.size(); ++s) {
    if ((v.flags[s] & (kAbsUsedAsInput | kAbsInUse)) == 0) {
      v.flags[s] = static_cast<std::uint8_t>(v.flags[s] | kAbsUsedAsInput);
      v.pin_index[s] = v.next_pin++;
    }
    const std::string& name = v.st.file.symbols[s].name;
    if (name == "_CLOCK") v.pin[s] = 1;
    if (name == "_COE") v.pin[s] = 2;
    if (v.pin[s] == 0 && (v.cell_index[s] < 0 || v.rhsv(static_cast<int>(s))) && v.pin_index[s] < 0)
      v.pin_index[s] = v.next_pin++;
    // An input that is no output has an input side whether or not its pin is numbered (a
    // fitted device's file gives numbered pins no pin record): its column drives it.
    if (v.cell_index[s] < 0 && v.rhsv(static_cast<int>(s)) && v.pin_index[s] < 0)
      v.pin_index[s] = v.next_pin++;
    // An input that is no output loses its declared inversion: the design's terms read
    // it as its signal, so the letters of an active-low column (the inverse of the pin's
    // level) are driven as they stand, the signal's levels, as an output's are shown.
    if (v.cell_index[s] < 0) v.flags[s] = static_cast<std::uint8_t>(v.flags[s] & ~kAbsInverted);
  }
}

void v_alloc_sim_state(VRun& v) {
  alloc_sim_state(v.st);  // sizes every array; the device-record records stay empty
  SimState& st = v.st;
  std::fill(st.bypass.begin(), st.bypass.end(), -1);
  std::fill(st.clock_pin.begin(), st.clock_pin.end(), std::uint8_t{0});
  st.pending.clear();
  for (std::size_t s = 0; s < st.nsym; ++s) {
    SimRecord& r = st.records[s];
    r = SimRecord{};
    const int u = static_cast<int>(s);
    const int t = v.ext_type[s];
    if (v.pin_index[s] >= 0) {
      r.kind = RecordKind::Pin;
      r.pin_type = t;
      r.number = v.pin[s];
      r.as_declared = true;
      r.enable_polarity = true;
      r.has_pin_scratch = t != 0 && v_has_handler(t) && !cell_handled(t);
      if (v.rhsv(u) && !v.lhsv(u)) continue;
      if (v.cell_index[s] >= 0) {
        r.kind = RecordKind::PinFeedback;
        r.pending = true;
        st.pending.set(s);
      }
    }
    if (v.cell_index[s] >= 0) {
      if (r.kind != RecordKind::PinFeedback) r.kind = RecordKind::Macrocell;
      int type = t;
      if (type == vext::kD && v_find_node_symbol_by_type(v, u, vext::kCe) >= 0) type = vext::kDe;
      r.cell_type = type;
      r.number = v.pin[s];
      r.cell_key = v.cell_index[s];
      const bool lpol = (v.flags[s] & kAbsAsDeclared) != 0, dpol = (v.flags[s] & kAbsInverted) != 0;
      if (lpol != dpol) {
        r.as_declared = false;
        r.enable_polarity = is_combinational_type(type) && !dpol;
      } else {
        r.as_declared = true;
        r.enable_polarity = true;
      }
      r.in_use = v.lhsv(u);
      if (st.file.symbols[s].ext == "byp")
        for (std::size_t o = 0; o < st.nsym; ++o)
          if (o != s && st.file.symbols[o].name == st.file.symbols[s].name && v.ext_type[o] == vext::kD)
            st.bypass[o] = u;
      r.has_cell_scratch = cell_handled(type) && r.in_use;
    }
  }
  // Two passes: the pin-record indices and pin numbers that the first hands out (to the
  // reserved signals and to multiplexer sources) are in place for every handler of the second.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t s = 0; s < st.nsym; ++s) {
      SimRecord& r = st.records[s];
      const int u = static_cast<int>(s);
      if (v.rhsv(u) && v.pin_index[s] >= 0 && r.pin_type > 0) {
        if (r.has_pin_scratch) v_init_pin_type(v, u, r.pin_type, r.pin_scratch);
      } else if (r.has_cell_scratch) {
        init_cell_handler(v, u, r.cell_type, r.cell_scratch);
      }
    }
  mark_all_terms(st);  // the pending set is complete
  st.same_node.assign(st.nsym, -2);
  // Feedback variable: the last plain read symbol of the register's name.
  for (std::size_t s = 0; s < st.nsym; ++s) {
    st.feedback[s] = 0;
    if (!st.records[s].has_cell_scratch || !v.lhsv(static_cast<int>(s))) continue;
    int found = static_cast<int>(s);
    for (std::size_t t = 2; t < st.nsym; ++t)
      if (v.rhsv(static_cast<int>(t)) && v.ext_type[t] == 0 &&
          st.file.symbols[t].name == st.file.symbols[s].name)
        found = static_cast<int>(t);
    st.feedback[s] = found;
  }
  // A column of a plain name shows the register or output of that name.
  for (std::size_t s = 0; s < st.nsym; ++s) {
    st.shown[s] = static_cast<int>(s);
    st.mirror[s] = -1;
    if (st.records[s].has_cell_scratch) continue;
    for (std::size_t t = 0; t < st.nsym; ++t)
      if (t != s && st.records[t].has_cell_scratch && v.ext_type[t] != vext::kK &&
          v.ext_type[t] != vext::kR && st.file.symbols[t].name == st.file.symbols[s].name) {
        st.shown[s] = static_cast<int>(t);
        break;
      }
  }
  st.stuck.assign(st.nsym, kValueX);
  v.clocked = false;
  for (std::size_t s = 0; s < st.nsym; ++s) {
    switch (v.ext_type[s]) {
      case 1:
      case 8:
      case 9:
      case 10:
      case 11:
      case 22:
      case 23:
      case 24:
      case 27:
      case 28:
      case 34:
      case 35:
      case 36:
      case 49:
      case 50:
      case 51:
      case 52:
      case 53:
        if (v.fitted) v.clocked = true;
        break;
      default:
        break;
    }
  }
  if (!v.fitted) v.clocked = st.device.clocked();
  build_sweep_lists(st);
  v.enable_by_name.assign(st.nsym, 0);
  v.driven_pin_kind.assign(st.nsym, -1);
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const SimRecord& r = st.records[s];
    if (v.pin_index[s] >= 0 && v.fitted && v.name(static_cast<int>(s)) == "_gnd")
      v.enable_by_name[s] = kValueLow;
    if (v.pin_index[s] >= 0 && v.fitted && v.name(static_cast<int>(s)) == "_vcc")
      v.enable_by_name[s] = kValueHigh;
    if (v.pin_index[s] < 0) continue;
    if (!v.fitted && v.pin[s] != 0 && r.pin_kind >= 0)
      v.driven_pin_kind[s] = r.pin_kind;
    else
      v.driven_pin_kind[s] =
          (r.cell_type == 0 || r.cell_type == 37 || r.cell_type == 51 || r.cell_type == 52) ? 7 : 11;
  }
  v.store_plan.assign(st.nsym, VRun::StorePlan{});
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const SimRecord& r = st.records[s];
    VRun::StorePlan& plan = v.store_plan[s];
    const std::uint8_t pol = st.dev.register_polarity;
    for (int stored = 0; stored < 2; ++stored) {
      if (st.dev.fitter == 10 && r.cell_type == 27 && !r.as_declared)
        plan.invert[stored] = true;
      else if (!r.as_declared)
        plan.invert[stored] = !(stored != 0 && pol == 1);
      else
        plan.invert[stored] = stored != 0 && pol == 2;
    }
    const int f = st.feedback[s];
    if (f != 0 && st.valid(f)) plan.feed = f;
    const int kind = v.driven_pin_kind[s];
    if (kind == 7 || kind == 16)
      plan.rule = VRun::kFeedOutput;
    else if ((kind == 11 || kind == 23) && r.cell_type == 0)
      plan.rule = VRun::kFeedCombinational;
    else if ((kind == 11 || kind == 23) && r.cell_type == 13)
      plan.rule = VRun::kFeedX;
    // The equations that read the output's name read its signal's value: the level the
    // output drives (what `adjusted` is), complemented for an active-low pin or node. A
    // complemented equation (`!y.d = a`, `!w = a & b`) changes what drives the pin, not what
    // its readers read, whatever the two polarities (the record's enable-polarity flag
    // would feed the complement where the equation is complemented).
    if (v.cell_index[s] >= 0)
      plan.keep = (v.flags[s] & kAbsInverted) == 0;
    else
      plan.keep = r.enable_polarity || (r.cell_type == vext::kInt && st.dev.buffer_feedback_polarity == 1);
  }
  v.handler_plan.assign(st.nsym, VRun::kPlanGeneral);
  v.d_register.assign(st.nsym, VRun::DRegister{});
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const SimRecord& r = st.records[s];
    if (s >= st.eval_kind.size() || st.eval_kind[s] != kEvalHandler || !r.in_use || !r.has_cell_scratch)
      continue;
    const HandlerScratch& sc = r.cell_scratch;
    if (st.valid(sc.enable) || st.valid(sc.enable2)) continue;
    if (is_combinational_type(r.cell_type) && r.cell_type != vext::kDe) {
      v.handler_plan[s] = VRun::kPlanCombinational;
    } else if (r.cell_type == vext::kD && st.valid(sc.clock) && sc.clock_type == 15 && !st.valid(sc.set) &&
               !st.valid(sc.preset) && !st.valid(sc.reset2) && !st.valid(st.bypass[s])) {
      VRun::DRegister& d = v.d_register[s];
      d.state = st.valid(sc.state) ? sc.state : static_cast<int>(s);
      d.reset = st.valid(sc.reset) ? sc.reset : -1;
      d.clock = sc.clock;
      d.data = st.valid(sc.data) ? sc.data : -1;
      // pin_value_polarity: the device's register polarity against the symbol's own
      const std::uint8_t pol = st.dev.register_polarity;
      d.invert_data = (!r.as_declared && pol == 1) || (r.as_declared && pol == 2);
      v.handler_plan[s] = VRun::kPlanRegister;
    }
  }
  v.settle_step.assign(st.nsym, VRun::SettleStep{});
  for (std::size_t s = 0; s < st.nsym; ++s) {
    VRun::SettleStep& step = v.settle_step[s];
    if (s < st.eval_kind.size() && st.eval_kind[s] == kEvalFrame)
      step.kind = VRun::kStepFrame;
    else if (v.handler_plan[s] == VRun::kPlanCombinational)
      step.kind = VRun::kStepCombinational;
    else if (v.handler_plan[s] == VRun::kPlanRegister)
      step.kind = VRun::kStepRegister;
    const int f = st.feedback[s];
    if (st.valid(f) && st.pending.test(static_cast<std::size_t>(f))) step.settles = f;
  }
  v.register_of.resize(st.nsym);
  for (std::size_t s = 0; s < st.nsym; ++s) v.register_of[s] = register_symbol(st, static_cast<int>(s));
  v.pass_copies.clear();
  v.pass_steps.clear();
  for (int s : st.in_use_symbols) {
    const auto u = static_cast<std::size_t>(s);
    const int f = st.feedback[u];
    const bool settles = st.valid(f) && st.pending.test(static_cast<std::size_t>(f));
    (st.eval_kind[u] == kEvalFrame && !settles ? v.pass_copies : v.pass_steps).push_back(s);
  }
  v_plan_quiet_settles(v);
  v_set_initial_values(v);
  v_check_register_types(v);
}

void v_set_initial_values(VRun& v) {
  SimState& st = v.st;
  const std::uint8_t power = st.device.power_on();
  const std::uint8_t a = power == 1 ? kValueLow : power == 2 ? kValueHigh : kValueX;
  for (std::size_t s = 0; s < st.nsym; ++s) {
    std::uint8_t reg = a;
    if (st.device.register_polarity() == 2 && !st.records[s].as_declared) reg = invert_value(a);
    st.reg_state[s] = reg;
    st.prev_reg_state[s] = a;
  }
  if (v.clocked)
    for (std::size_t s = 0; s < st.nsym; ++s) v_eval_pin(v, static_cast<int>(s), kPhaseInitial);
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const SimRecord& r = st.records[s];
    st.input_reg_state[s] = (r.pin_type == 23 || r.pin_type == 24) ? a : std::uint8_t{kValueX};
    st.clocked_initial[s] =
        (r.has_cell_scratch && !is_combinational_type(r.cell_type)) || r.cell_type == 22 ? a : 0;
  }
}

void v_reset_device_state(VRun& v) {
  SimState& st = v.st;
  clear_inputs(st);
  v_set_initial_values(v);
  for (auto* a : {&st.value, &st.frame_value}) std::fill(a->begin(), a->end(), std::uint8_t{0});
}

void v_check_register_types(VRun& v) {
  static constexpr std::array<std::string_view, 5> kClocks{"ck", "ce", "ckmux", "iock", "lemux"};
  static constexpr std::array<std::string_view, 17> kRegisters{
      "d", "t", "l", "dq", "lq", "j", "k", "s", "r", "t1", "t2", "dfb", "tfb", "lfb", "iod", "iot", "iol"};
  const auto& syms = v.st.file.symbols;
  for (std::size_t i = 2; i < syms.size();) {
    std::size_t j = i;
    bool clock = false, reg = false;
    for (; j < syms.size() && syms[j].name == syms[i].name; ++j) {
      for (auto e : kClocks) clock = clock || v_iequal(e, syms[j].ext);
      for (auto e : kRegisters) reg = reg || v_iequal(e, syms[j].ext);
    }
    if (clock && !reg) v.st.messages.msg_warning_now(kVUndefinedRegisterType, syms[i].name);
    i = j;
  }
}

int VDesign::find_column_symbol(std::string_view name) const {
  const SimState& st = v_.st;
  int first = -1;
  for (std::size_t s = 0; s < st.file.nsym(); ++s) {
    if (st.file.symbols[s].name != name) continue;
    const int u = static_cast<int>(s);
    if (first < 0) first = u;
    const int t = v_.ext_type[s];
    if (v_.rhsv(u) && v_.pin_index[s] >= 0 && t != 0 && t != vext::kIo) return u;
    if (v_.lhsv(u) && v_.cell_index[s] >= 0 && cell_handled(t) && t != 9 && t != 11) return u;
  }
  return first;
}

std::int16_t VDesign::symbol_pin(int symbol) const {
  return v_.st.valid(symbol) ? static_cast<std::int16_t>(v_.pin[static_cast<std::size_t>(symbol)]) : 0;
}

bool VDesign::symbol_inverted(int symbol) const {
  return v_.st.valid(symbol) && (v_.flags[static_cast<std::size_t>(symbol)] & kAbsInverted) != 0;
}

}  // namespace drom::sim
