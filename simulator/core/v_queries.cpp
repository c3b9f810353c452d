// Symbol queries and multiplexer decoders of the symbol-driven engine.
#include "simulator/core/v_queries.hpp"

#include <algorithm>
#include <cctype>

#include "simulator/core/abs_reader.hpp"

namespace drom::sim {
namespace {

// Finds, for a symbol, the sibling symbols that control it, matching on name and extension code,
// and writes their indices into a HandlerScratch. The binding functions near the end look for a
// multiplexer sibling first and decode its frame; without one they fall back to a search by
// extension. The shared state is the VRun: besides answering, the searches that settle on a
// control signal can hand out pin-record indices and pin numbers, so a lookup may change what
// later lookups see. An index of -1 stands for no symbol throughout.
const AbsFrame* frame_of(const VRun& v, int s) {
  const int slot = v.cell_index[static_cast<std::size_t>(s)];
  return slot < 0 ? nullptr : v.st.file.frames.in_slot(static_cast<std::size_t>(slot));
}

// Searches a window one position wide, so the result equals b just when that bit is set.
bool bit_set(std::span<const std::uint16_t> plane, std::size_t b) {
  return next_set_bit(b, b + 1, plane) == static_cast<int>(b);
}

// An index already given is kept, so repeated calls for one symbol use up a single number.
void give_pin_index(VRun& v, int s) {
  if (v.st.valid(s) && v.pin_index[static_cast<std::size_t>(s)] < 0)
    v.pin_index[static_cast<std::size_t>(s)] = v.next_pin++;
}

// The symbols whose extension code is `code`, in symbol order (the searches stop at the
// state's symbol count, as their loops over all symbols did). The codes and names are fixed
// when the run is made.
const std::vector<int>& symbols_of_ext(const VRun& v, int code) {
  static const std::vector<int> kNone;
  // The lists are built on the first call, through a const reference, so that the const queries
  // can share them.
  auto& run = const_cast<VRun&>(v);
  auto& lists = run.symbols_by_ext;
  if (lists.empty()) {
    // Starting at 0 leaves at least one list even without symbols, so the emptiness test above
    // fails from then on and the reserved lists are not filled twice.
    int top = 0;
    for (int t : v.ext_type) top = std::max(top, t);
    lists.resize(static_cast<std::size_t>(top) + 1);
    for (std::size_t t = 0; t < v.ext_type.size(); ++t) {
      if (v.ext_type[t] >= 0) lists[static_cast<std::size_t>(v.ext_type[t])].push_back(static_cast<int>(t));
      const int u = static_cast<int>(t);
      if (v_iequal(v.name(u), "_CLOCK")) run.reserved_clock.push_back(u);
      if (v_iequal(v.name(u), "_COE")) run.reserved_coe.push_back(u);
    }
  }
  // With 28 as the highest code there are 29 lists, and asking for 43 gives the empty list instead
  // of reading past the end.
  return code >= 0 && static_cast<std::size_t>(code) < lists.size() ? lists[static_cast<std::size_t>(code)]
                                                                    : kNone;
}

}  // namespace

// The length test comes first because std::equal is given no end for b; the casts are needed
// because tolower is undefined for negative char values.
bool v_iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// v_alloc_sim_state gives a pin symbol a pin-side scratch when its nonzero code is listed here but
// is not one of the cell types: 37 qualifies, 28 does not.
bool v_has_handler(int type) {
  switch (type) {
    case 0:
    case 1:
    case 8:
    case 10:
    case 12:
    case 13:
    case 21:
    case 22:
    case 23:
    case 24:
    case 27:
    case 28:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 48:
    case 51:
    case 52:
    case 53:
      return true;
    default:
      return false;
  }
}

int v_find_feedback_node(VRun& v, int s, int code) {
  for (int t : symbols_of_ext(v, code)) {
    // The list is in ascending order, so no later entry can be within the symbol count either.
    if (static_cast<std::size_t>(t) >= v.st.nsym) break;
    if (t != s && v.name(t) == v.name(s)) return t;
  }
  // the clocks default to "_CLOCK", the common enable to "_COE" (listed with the codes)
  const std::vector<int>* reserved = nullptr;
  // Reached only when no sibling matched; codes other than these three have no default and give
  // -1.
  if (code == vext::kCk || code == vext::kIoCk) reserved = &v.reserved_clock;
  if (code == vext::kCommonOe) reserved = &v.reserved_coe;
  if (reserved == nullptr) return -1;
  for (int u : *reserved) {
    const auto t = static_cast<std::size_t>(u);
    if (t >= v.st.nsym) break;
    if (!v.rhsv(u)) continue;
    give_pin_index(v, u);
    // Only a record without a kind becomes a pin; one already classified stays as it is.
    if (v.st.records[t].kind == RecordKind::None) v.st.records[t].kind = RecordKind::Pin;
    return u;
  }
  return -1;
}

// Unlike v_find_feedback_node, this can return s itself and has no reserved default.
int v_find_node_symbol_by_type(const VRun& v, int s, int code) {
  if (v.cell_index[static_cast<std::size_t>(s)] < 0) return -1;
  for (int u : symbols_of_ext(v, code)) {
    if (static_cast<std::size_t>(u) >= v.st.nsym) break;
    if (v.cell_index[static_cast<std::size_t>(u)] >= 0 && v.lhsv(u) && v.name(u) == v.name(s)) return u;
  }
  return -1;
}

// Only the asking symbol needs a pin-record index; the symbol found must still have a
// macrocell-record index.
int v_find_pin_symbol_by_type(const VRun& v, int s, int code) {
  if (v.pin_index[static_cast<std::size_t>(s)] < 0) return -1;
  for (std::size_t t = 0; t < v.st.nsym; ++t) {
    const int u = static_cast<int>(t);
    if (v.cell_index[t] >= 0 && v.lhsv(u) && v.ext_type[t] == code && v.name(u) == v.name(s)) return u;
  }
  return -1;
}

// The first match decides: if it is symbol 0 the answer is -1 and the search goes no further.
int v_io_partner(const VRun& v, int s) {
  if (v.cell_index[static_cast<std::size_t>(s)] < 0) return -1;
  for (std::size_t t = 0; t < v.st.nsym; ++t)
    if (v.pin_index[t] >= 0 && v.ext_type[t] == vext::kIo && v.name(static_cast<int>(t)) == v.name(s))
      return static_cast<int>(t) > 0 ? static_cast<int>(t) : -1;
  return -1;
}

// Tests the record's cell type, not the extension code, so the records must be filled in before
// this is called.
int v_find_same_node_symbol(const VRun& v, int s) {
  for (std::size_t t = 0; t < v.st.nsym; ++t) {
    const int u = static_cast<int>(t);
    if (v.cell_index[t] >= 0 && v.lhsv(u) && v.st.records[t].cell_type >= 0 &&
        v_has_handler(v.st.records[t].cell_type) && v.name(u) == v.name(s))
      return u;
  }
  return -1;
}

// Without a match the symbol keeps the index it had.
void v_select_pin_record(VRun& v, int s, int code) {
  for (std::size_t t = 0; t < v.st.nsym; ++t) {
    const int u = static_cast<int>(t);
    if (v.lhsv(u) && v.ext_type[t] == code && v.name(u) == v.name(s)) {
      v.cell_index[static_cast<std::size_t>(s)] = v.cell_index[t];
      return;
    }
  }
}

MuxSource v_decode_mux(VRun& v, int mux, MuxRole role) {
  MuxSource out;
  const AbsFrame* frame = v.st.valid(mux) ? frame_of(v, mux) : nullptr;
  // Source -1 and kind 0 tell the caller that nothing was decoded.
  if (frame == nullptr || frame->rows() == 0) return out;
  const auto care = frame->plane(0, 1);
  // The lowest symbol in the first row's care plane is the source; further literals are not looked
  // at.
  out.source = next_set_bit(0, v.st.nsym, care);
  if (out.source < 0) return out;
  const auto src = static_cast<std::size_t>(out.source);
  const bool as_is = bit_set(frame->plane(0, 2), src);
  const std::string& name = v.name(out.source);
  switch (role) {
    case MuxRole::Clock:
      out.kind = as_is ? 15 : 39;
      // A pin number that is already set is left alone; only 0 is replaced.
      if (v.pin[src] == 0) v.pin[src] = 1;
      give_pin_index(v, out.source);
      break;
    case MuxRole::LatchEnable:
      out.kind = as_is ? 29 : 30;
      if (v.pin[src] == 0) v.pin[src] = 3;
      give_pin_index(v, out.source);
      break;
    case MuxRole::OutputEnable:
      out.kind = name == "_GND" ? 40 : name == "_VCC" ? 41 : vext::kCommonOe;
      if (v.pin[src] == 0) v.pin[src] = 2;
      give_pin_index(v, out.source);
      break;
    case MuxRole::Reset:
    case MuxRole::Preset:
      // A constant keeps its source but gets kind 40 or 41, so jk_async_control, which compares
      // the kind with the wanted code, binds no signal for it.
      out.kind = name == "_GND" ? 40 : name == "_VCC" ? 41 : role == MuxRole::Reset ? vext::kAr : vext::kAp;
      break;
  }
  return out;
}

void v_resolve_clock(VRun& v, int& clock, int& kind) {
  if (!v.st.valid(clock)) return;
  const auto u = static_cast<std::size_t>(clock);
  if (v.rhsv(clock)) {
    // An inverted input clocks with kind 39, but "_CLOCK" gets 15 whatever its flag.
    kind = ((v.flags[u] & kAbsInverted) != 0 && v.name(clock) != "_CLOCK") ? 39 : 15;
    if (v.pin[u] == 0) v.pin[u] = 1;
    return;
  }
  // A driven node: its frame must be one term of one literal.
  const AbsFrame* frame = frame_of(v, clock);
  if (frame == nullptr) return;
  int source = -1;
  bool as_is = true;
  for (std::size_t row = 0; row < frame->rows(); ++row) {
    const auto care = frame->plane(row, 1);
    for (int b = next_set_bit(0, v.st.nsym, care); b >= 0;
         b = next_set_bit(static_cast<std::size_t>(b) + 1, v.st.nsym, care)) {
      // A second literal in any row ends the search before clock or kind is written, so the node
      // itself stays the clock: a & b is left alone, while a lone complemented a gives a with kind
      // 39.
      if (source >= 0) return;
      source = b;
      as_is = bit_set(frame->plane(row, 2), static_cast<std::size_t>(b));
    }
  }
  if (source < 0) return;
  clock = source;
  kind = as_is ? 15 : 39;
  const auto su = static_cast<std::size_t>(source);
  if (v.pin[su] == 0) v.pin[su] = 1;
  give_pin_index(v, source);
}

void v_bind_output_enables(VRun& v, int mux_owner, int asker, HandlerScratch& sc) {
  const int mux = v_find_node_symbol_by_type(v, mux_owner, vext::kOeMux);
  if (mux >= 0) {
    const MuxSource m = v_decode_mux(v, mux, MuxRole::OutputEnable);
    // At most one of the pair is set here: a constant goes to enable, a signal to enable2. An
    // undecoded multiplexer leaves both at -1, with no fall back to the siblings.
    sc.enable = m.kind == vext::kCommonOe ? -1 : m.source;
    sc.enable2 = m.kind == vext::kCommonOe ? m.source : -1;
    return;
  }
  sc.enable = v_find_feedback_node(v, asker, vext::kOe);
  sc.enable2 = v_find_feedback_node(v, asker, vext::kCommonOe);
}

void v_bind_clock(VRun& v, int s, int clock_code, int mux_code, bool pin_side_mux, bool flag,
                  HandlerScratch& sc) {
  // A negative mux_code skips the multiplexer search altogether.
  const int mux = mux_code < 0   ? -1
                  : pin_side_mux ? v_find_pin_symbol_by_type(v, s, mux_code)
                                 : v_find_node_symbol_by_type(v, s, mux_code);
  if (mux >= 0) {
    const MuxSource m = v_decode_mux(v, mux, MuxRole::Clock);
    sc.clock = m.source;
    sc.clock_type = m.kind;
  } else {
    sc.clock = v_find_feedback_node(v, s, clock_code);
    // Kind 15 stands unless v_resolve_clock changes it.
    sc.clock_type = 15;
    if (sc.clock > 0) v_resolve_clock(v, sc.clock, sc.clock_type);
  }
  // Done after resolving, so the flag lands on the literal that replaced a driven node, not on the
  // node.
  if (flag && sc.clock > 0) v.st.clock_pin[static_cast<std::size_t>(sc.clock)] = 1;
}

void v_bind_latch_enable(VRun& v, int s, bool pin_side_mux, int fallback, HandlerScratch& sc) {
  const int mux = pin_side_mux ? v_find_pin_symbol_by_type(v, s, vext::kLeMux)
                               : v_find_node_symbol_by_type(v, s, vext::kLeMux);
  if (mux >= 0) {
    const MuxSource m = v_decode_mux(v, mux, MuxRole::LatchEnable);
    sc.clock = m.source;
    sc.clock_type = m.kind;
    return;
  }
  // The "le" node opens the latch while its own equation is 1, as a "ck" node clocks on
  // its equation's rising edge: its inverted flag is the one it shares with the output of
  // its name (an active-low pin), which inverts that output's data and never its enable.
  sc.clock = v_find_feedback_node(v, s, vext::kLe);
  if (sc.clock >= 0) {
    sc.clock_type = 29;
    return;
  }
  // Only the kIoCk fallback is resolved to its literal; with kCk, as init_cell_handler passes, the
  // symbol found is used directly with kind 15.
  sc.clock = v_find_feedback_node(v, s, fallback);
  sc.clock_type = 15;
  if (fallback == vext::kIoCk && sc.clock > 0) v_resolve_clock(v, sc.clock, sc.clock_type);
}

}  // namespace drom::sim
