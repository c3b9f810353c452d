// Init handlers: each family's controls (clock, enables, set, reset, data) found through
// the device's connection list and the product-term frames of the control cells.
#include <string>
#include <tuple>

#include "simulator/core/engine_utils.hpp"
#include "simulator/core/pin_handlers.hpp"

namespace drom::sim {
namespace {

// The first symbol read by the first row of the frame in the slot named by the control
// symbol's cell key, with its polarity bit; false when there is no such frame.
bool frame_first_read(const SimState& st, int control, int& read, bool& polarity) {
  if (!st.valid(control)) return false;
  const int key = st.records[static_cast<std::size_t>(control)].cell_key;
  if (key < 0) return false;
  const AbsFrame* frame = st.file.frames.in_slot(static_cast<std::size_t>(key));
  if (frame == nullptr || frame->rows() == 0) return false;
  const auto care = frame->plane(0, 1);
  const int s = next_set_bit(0, frame->header.nvars, care);
  if (!st.valid(s)) return false;
  read = s;
  const auto pol = frame->plane(0, 2);
  const std::size_t w = static_cast<std::size_t>(s) / 16 + 1;
  polarity = w < pol.size() && ((pol[w] >> (s % 16)) & 1U) != 0;
  return true;
}

// The clock (types 15/39) or latch enable (29/30) that a control frame names.
int frame_control_pin(const SimState& st, int symbol, int control, int rising, int falling, int& type) {
  int read = -1;
  bool polarity = false;
  if (!frame_first_read(st, control, read, polarity)) return -1;
  type = polarity ? rising : falling;
  return st.queries.find_node_by_port(symbol, static_cast<std::uint16_t>(type),
                                      st.file.symbols[static_cast<std::size_t>(read)].pin);
}

int node(const SimState& st, int symbol, std::uint16_t kind) {
  const int s = st.queries.find_feedback_node(symbol, kind);
  return st.valid(s) ? s : -1;
}

void find_enables(SimState& st, int symbol, HandlerScratch& sc) {
  sc.enable = node(st, symbol, 2);
  const int frame_enable = find_node_symbol_by_type(st, symbol, 43);
  if (sc.enable < 0 && frame_enable >= 0) sc.enable = frame_enable;
  sc.enable2 = node(st, symbol, 17);
  if (st.options.quirk_p && sc.enable2 < 0) sc.enable2 = node(st, symbol, 15);
  sc.enable3 = node(st, symbol, 20);
}

void find_clock(SimState& st, int symbol, int type, HandlerScratch& sc) {
  sc.clock = -1;
  if (latch_type(type)) {
    const int frame = find_node_symbol_by_type(st, symbol, 42);
    if (frame >= 0) sc.clock = frame_control_pin(st, symbol, frame, 29, 30, sc.clock_type);
    if (sc.clock < 0) {
      sc.clock = node(st, symbol, 29), sc.clock_type = 29;
      if (sc.clock < 0) sc.clock = node(st, symbol, 30), sc.clock_type = 30;
      if (sc.clock < 0) sc.clock = node(st, symbol, 15), sc.clock_type = 29;
    }
  } else {
    const int frame = st.options.quirk_q ? -1 : find_node_symbol_by_type(st, symbol, 42);
    if (frame >= 0) sc.clock = frame_control_pin(st, symbol, frame, 15, 39, sc.clock_type);
    if (sc.clock < 0) {
      sc.clock = node(st, symbol, 15);
      sc.clock_type = 15;
      if (sc.clock >= 0) {
        const CellRecord* c = st.queries.cell_of(static_cast<std::size_t>(sc.clock));
        if (c != nullptr && c->polarity == 6) sc.clock_type = 39;
      }
    }
  }
  if (st.valid(sc.clock))
    st.clock_pin[static_cast<std::size_t>(sc.clock)] = 1;
  else
    sc.clock = -1;
}

void find_controls(SimState& st, int symbol, int type, HandlerScratch& sc) {
  sc.reset = node(st, symbol, 7);
  sc.set = node(st, symbol, 5);
  if (type == 8 && !st.pin14_sr_flag) {
    // kind 18 is not used by this SR register; its second enable comes from kind 17
    sc.enable2 = node(st, symbol, 17);
  } else if (type == 8) {
    if (sc.set < 0)
      sc.set = node(st, symbol, 18);
    else if (sc.reset < 0)
      sc.reset = node(st, symbol, 18);
  } else if (sc.set < 0) {
    sc.set = node(st, symbol, 18);
  }
  if (type == 10) {
    // a JK register's reset and set may come from product-term frames of kinds 62 and 63
    for (auto [cell_kind, port, slot] : {std::tuple{62, 7, &sc.reset}, std::tuple{63, 5, &sc.set}}) {
      const int frame = find_node_symbol_by_type(st, symbol, cell_kind);
      if (frame < 0) continue;
      int read = -1;
      bool polarity = false;
      *slot = -1;
      if (!frame_first_read(st, frame, read, polarity)) continue;
      const int kind = st.records[static_cast<std::size_t>(read)].pin_kind;
      if (kind == 2 || kind == 3) continue;  // a constant pin: none
      const int found = st.queries.find_node_by_port(symbol, static_cast<std::uint16_t>(port),
                                                     st.file.symbols[static_cast<std::size_t>(read)].pin);
      *slot = st.valid(found) ? found : -1;
    }
  }
  sc.preset = node(st, symbol, 3);
  sc.reset2 = node(st, symbol, 6);
  if (type != 23) {
    sc.control = node(st, symbol, 26);
    if (sc.control < 0) sc.control = node(st, symbol, 47);
    if (sc.control < 0) sc.control = node(st, symbol, 32);
  }
}

}  // namespace

void init_combinational(SimState& st, int symbol, HandlerScratch& sc) {
  const int type = st.records[static_cast<std::size_t>(symbol)].cell_type;
  if (type != 0 && type != 13 && type != 48 && st.records[static_cast<std::size_t>(symbol)].pin_type != 0)
    st.internal_error(kInternalInitCombType, "");
  sc.data = symbol;
  sc.state = symbol;
  find_enables(st, symbol, sc);
}

void init_register(SimState& st, int symbol, int type, HandlerScratch& sc) {
  if (!handler_in_use(type)) st.internal_error(kInternalInitRegType, handler_tag(type));
  sc.data = symbol;
  sc.state = symbol;
  if (type == 51 || type == 52 || type == 53) {
    sc.data = find_same_node_symbol(st, symbol);
    if (sc.data < 0) st.messages.msg_fatal(kFeedbackOfUndefinedOutput, st.name_of(symbol));
  }
  if (type == 8 || type == 10) {
    // the second data input (R, K): the twin symbol of the same cell of another type
    sc.data2 = find_node_symbol_by_type(st, symbol, type);
  }
  find_enables(st, symbol, sc);
  find_controls(st, symbol, type, sc);
  find_clock(st, symbol, type, sc);
  if (type == 46) {
    sc.lower.clear();
    const std::string& name = st.file.symbols[static_cast<std::size_t>(symbol)].name;
    // the lower bits of a counter: the counter bits of the same base name and a lower number
    const long own = trailing_number(name);
    const std::string base = strip_trailing_number(name);
    for (std::size_t t = 0; t < st.nsym; ++t) {
      if (st.records[t].pin_type != 46 || static_cast<int>(t) == symbol) continue;
      const std::string& other = st.file.symbols[t].name;
      const long number = trailing_number(other);
      if (own >= 0 && number >= 0 && number < own && strip_trailing_number(other) == base)
        sc.lower.push_back(static_cast<int>(t));
    }
  }
  plan_register(st, symbol, type, sc);
}

void init_feedback(SimState& st, int symbol, int type, HandlerScratch& sc) {
  sc.source = find_same_node_symbol(st, symbol);
  if (sc.source < 0) st.messages.msg_fatal(kFeedbackOfUndefinedOutput, st.name_of(symbol));
  sc.state = symbol;
  sc.data = sc.source;
  if (type == 37) {
    select_pin_record(st, sc.source, 0);
    sc.enable = node(st, sc.source, 2);
    sc.enable2 = node(st, sc.source, 17);
    sc.enable3 = node(st, sc.source, 20);
    SimRecord& r = st.records[static_cast<std::size_t>(symbol)];
    r.kind = RecordKind::PinFeedback;
    r.pending = true;
    st.pending.set(static_cast<std::size_t>(symbol));
  } else if (type != 38) {
    find_controls(st, symbol, type, sc);
    find_clock(st, symbol, type, sc);
    plan_register(st, symbol, type, sc);
  }
}

}  // namespace drom::sim
