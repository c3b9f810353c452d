/*
 * Turns the type code of a symbol's pin or macrocell record into one of three handler families and
 * carries a symbol's value to its pin level. Setup runs in a fixed order: build_sim_records fills
 * the records and the control scratches, find_feedback_variables reads those records, and
 * build_store_rules condenses both into per-symbol rules. During evaluation, eval_pin and
 * eval_pin_type dispatch to the families, while store_pin_value applies polarity, output enables
 * and the feedback input. The symbol queries at the end serve the init handlers, which use them to
 * find partner symbols on the same pin.
 */
#include "simulator/core/pin_handlers.hpp"

#include <array>

namespace drom::sim {
namespace {

struct HandlerRow {
  std::uint32_t scratch = 0;  // 0: the row is not in use
  const char* tag = "";
};

// Codes not listed keep scratch 0 and so count as not in use. The table is built at compile time,
// so an index at or past kHandlerRows does not compile: a row for code 54 needs kHandlerRows of at
// least 55.
constexpr std::array<HandlerRow, kHandlerRows> make_table() {
  std::array<HandlerRow, kHandlerRows> t{};
  t[0] = {20, ""};
  t[1] = {56, "df"};
  t[8] = {48, "sr"};
  t[10] = {48, "jk"};
  t[13] = {20, ""};
  t[21] = {56, "dt"};
  t[22] = {56, "de"};
  t[23] = {56, "di"};
  t[24] = {52, "dl"};
  t[27] = {52, "tf"};
  t[28] = {52, "lt"};
  t[34] = {56, "dfb"};
  t[35] = {52, "lfb"};
  t[36] = {52, "tfb"};
  t[37] = {20, "io"};
  t[38] = {20, "int"};
  t[46] = {36, "cnt2"};
  t[48] = {20, ""};
  t[51] = {48, "iod"};
  t[52] = {48, "iol"};
  t[53] = {48, "iot"};
  return t;
}
constexpr std::array<HandlerRow, kHandlerRows> kHandlers = make_table();

bool combinational_type(int type) { return type == 0 || type == 13 || type == 48; }
bool feedback_type(int type) { return type >= 34 && type <= 38; }


// Any code that is neither combinational nor feedback goes to the register family, even one
// without a table row, so callers first check that the code has a handler.
void run_init(SimState& st, int s, int type, HandlerScratch& sc) {
  if (combinational_type(type))
    init_combinational(st, s, sc);
  else if (feedback_type(type))
    init_feedback(st, s, type, sc);
  else
    init_register(st, s, type, sc);
}

std::uint8_t run_eval(SimState& st, int s, int type, int phase, const HandlerScratch& sc) {
  if (combinational_type(type)) return eval_combinational(st, s, phase, sc);
  if (feedback_type(type)) return eval_feedback(st, s, type, phase, sc);
  return eval_register(st, s, type, phase, sc);
}

}  // namespace

// The range test comes first, so a negative or too large code gives false instead of indexing
// outside the table.
bool handler_in_use(int type) {
  return type >= 0 && type < kHandlerRows && kHandlers[static_cast<std::size_t>(type)].scratch > 0;
}

std::string_view handler_tag(int type) {
  return handler_in_use(type) ? kHandlers[static_cast<std::size_t>(type)].tag : "";
}

void build_sim_records(SimState& st) {
  const auto& pins = st.device.pins();
  const auto& cells = st.device.cells();
  bool has_pin14 = false, has_cell57 = false;
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const AbsSymbol& sym = st.file.symbols[s];
    SimRecord& r = st.records[s];
    // The record is reset before anything is read, so nothing from an earlier build survives in
    // it, the scratches included.
    r = SimRecord{};
    r.in_use = sym.in_use();
    const SymbolLink link = s < st.links.size() ? st.links[s] : SymbolLink{};
    if (link.pin_record >= 0 && static_cast<std::size_t>(link.pin_record) < pins.size()) {
      const PinRecord& pin = pins[static_cast<std::size_t>(link.pin_record)];
      if (pin.type >= kHandlerRows) st.internal_error(kInternalTypeCode, sym.name);
      r.pin_type = pin.type;
      r.pin_kind = pin.kind;
      r.number = pin.number;
      r.cell_key = pin.cell_key;
      r.kind = RecordKind::Pin;
      r.has_pin_scratch = pin.type > 0 && handler_in_use(pin.type);  // 0: a plain pin
      if (pin.kind == 14) has_pin14 = true;
      // A symbol that is only read as an input keeps its pin data and stops here: it gets no cell
      // data, no feedback kind and no bypass entry.
      if ((sym.flags & kAbsUsedAsInput) != 0 && !sym.in_use()) continue;
      // These four pin kinds mark a feedback input. find_feedback_variables tests for the same
      // set, so the two lists must stay equal.
      if (pin.kind == 7 || pin.kind == 11 || pin.kind == 16 || pin.kind == 23) {
        r.kind = RecordKind::PinFeedback;
        r.pending = true;
        st.pending.set(s);
      }
    }
    if (link.cell_record >= 0 && static_cast<std::size_t>(link.cell_record) < cells.size()) {
      const CellRecord& cell = cells[static_cast<std::size_t>(link.cell_record)];
      if (cell.type >= kHandlerRows) st.internal_error(kInternalTypeCode, sym.name);
      // A symbol with both records stays a PinFeedback, but its number and cell key are taken from
      // the cell record from here on.
      if (r.kind != RecordKind::PinFeedback) r.kind = RecordKind::Macrocell;
      r.cell_type = cell.type;
      r.number = cell.number;
      r.cell_key = cell.cell_key;
      if (cell.type == 5 || cell.type == 7) has_cell57 = true;
      // With polarity taken from the flags, only a type 27 cell without the as-declared flag gets
      // a false enable_polarity. Otherwise the cell's own codes decide: polarity code 3 is as
      // declared, code 0 is inverted.
      if (st.options.polarity_from_flags) {
        r.as_declared = (sym.flags & kAbsAsDeclared) != 0;
        r.enable_polarity = !(cell.type == 27 && (sym.flags & kAbsAsDeclared) == 0);
      } else {
        r.as_declared = as_declared_polarity_code(cell.polarity);
        r.enable_polarity = cell.enable_polarity == 0;
      }
      r.has_cell_scratch = handler_in_use(cell.type);
    }
    // A symbol with this extension becomes the bypass of every other symbol that has the same name
    // and no extension.
    if (sym.ext == "byp") {
      for (std::size_t t = 0; t < st.nsym; ++t)
        if (t != s && st.file.symbols[t].ext.empty() && st.file.symbols[t].name == sym.name)
          st.bypass[t] = static_cast<int>(s);
    }
  }
  // This must be set before the init rounds, because the set and reset search of a type 8 register
  // depends on it.
  st.pin14_sr_flag = has_pin14 && has_cell57;
  // An init can change what other symbols look up: type 37 points its source symbol's link at
  // another cell record. The second round lets symbols initialised before such a change search
  // again. Init handlers must therefore be repeatable, which is why the counter init clears its
  // list of lower bits before filling it.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t s = 0; s < st.nsym; ++s) {
      SimRecord& r = st.records[s];
      if (r.has_pin_scratch)
        run_init(st, static_cast<int>(s), r.pin_type, r.pin_scratch);
      else if (r.has_cell_scratch)
        run_init(st, static_cast<int>(s), r.cell_type, r.cell_scratch);
    }
  }
}

void find_feedback_variables(SimState& st) {
  const auto& cells = st.device.cells();
  for (std::size_t s = 0; s < st.nsym; ++s) {
    // 0 stands for no feedback variable, and build_store_rules skips such symbols.
    st.feedback[s] = 0;
    const int c = s < st.links.size() ? st.links[s].cell_record : -1;
    if (!st.records[s].in_use || c < 0 || static_cast<std::size_t>(c) >= cells.size()) continue;
    if (cells[static_cast<std::size_t>(c)].shared_node == 0) continue;
    // The symbol is its own feedback variable unless a plain feedback pin of the same name is read
    // as an input. The loop does not stop at a match, so the last one wins.
    int found = static_cast<int>(s);
    for (std::size_t t = 0; t < st.nsym; ++t) {
      const SimRecord& r = st.records[t];
      const int k = r.pin_kind;
      if (st.file.symbols[t].name == st.file.symbols[s].name &&
          (st.file.symbols[t].flags & kAbsUsedAsInput) != 0 && (k == 7 || k == 11 || k == 16 || k == 23) &&
          r.pin_type == 0)
        found = static_cast<int>(t);
    }
    st.feedback[s] = found;
  }
}

// The evaluation kind picks one of three paths: nothing at all, the record's handler, or the frame
// value taken straight over. Symbols beyond the end of eval_kind are treated as having a handler.
std::uint8_t eval_pin(SimState& st, int symbol, int phase) {
  if (!st.valid(symbol)) return 0;
  const auto s = static_cast<std::size_t>(symbol);
  const std::uint8_t kind = s < st.eval_kind.size() ? st.eval_kind[s] : kEvalHandler;
  if (kind == kEvalNone) return 0;
  // Saved before the handler runs, since the handler may overwrite the value that the last test
  // compares with.
  const std::uint8_t before = st.value[s];
  std::uint8_t open;
  SimRecord* r = kind == kEvalHandler ? &st.records[s] : nullptr;
  if (r != nullptr && !r->in_use) return 0;
  if (r != nullptr && r->has_cell_scratch) {
    open = run_eval(st, symbol, r->cell_type, phase, r->cell_scratch);
  } else {
    st.value[s] = st.frame_value[s];
    open = st.unsettled[s];
  }
  // A pin symbol that no equation defines shows the value of the symbol driving it.
  const int m = s < st.mirror.size() ? st.mirror[s] : -1;
  if (st.valid(m)) {
    st.value[static_cast<std::size_t>(m)] = st.value[s];
    st.buffer_value[static_cast<std::size_t>(m)] = st.buffer_value[s];
  }
  // An unsettled flag is dropped when the value is known and did not change: high before and high
  // after returns 0. An X stays unsettled even when it was X before.
  if (open != 0 && st.value[s] == before && st.value[s] != kValueX) return 0;
  return open;
}

// Unlike eval_pin, this passes the handler's flag on unfiltered and copies nothing to a mirror
// symbol.
std::uint8_t eval_pin_type(SimState& st, int symbol, int phase) {
  if (!st.valid(symbol)) return 0;
  SimRecord& r = st.records[static_cast<std::size_t>(symbol)];
  if (!r.has_pin_scratch) return 0;
  return run_eval(st, symbol, r.pin_type, phase, r.pin_scratch);
}

// ---- shared rules ---------------------------------------------------------------------------

std::uint8_t pin_value_polarity(const SimState& st, int symbol, int data) {
  const std::uint8_t d = frame_level(st, data);
  if (!st.valid(symbol)) return d;
  const bool declared = st.records[static_cast<std::size_t>(symbol)].as_declared;
  const std::uint8_t pol = st.dev.register_polarity;
  // Register polarity 1 inverts data of symbols not as declared, and 2 inverts data of those as
  // declared. With polarity 2, a low for an as-declared symbol is returned as high.
  return ((!declared && pol == 1) || (declared && pol == 2)) ? invert_value(d) : d;
}

namespace {

// Before the records are complete the cell of an enable is looked up at once.
bool enable_inverted_now(const SimState& st, int e) {
  // The caller must pass a valid symbol, as the link is indexed unchecked. An enable without a
  // cell record counts as not inverted.
  const int c = st.links[static_cast<std::size_t>(e)].cell_record;
  return c >= 0 && static_cast<std::size_t>(c) < st.device.cells().size() &&
         !as_declared_polarity_code(st.device.cells()[static_cast<std::size_t>(c)].polarity);
}

}  // namespace

// Needs finished records, initialised scratches and the feedback variables. Each rule keeps a
// pointer to a scratch inside its record, so the rules must be built again whenever the records
// are rebuilt or moved.
void build_store_rules(SimState& st) {
  st.enable_rule.assign(st.nsym, SimState::kEnableLevel);
  for (std::size_t e = 0; e < st.nsym; ++e) {
    const int kind = st.records[e].pin_kind;
    // Kinds 2 and 3 are tested first because they give a constant level, which no inversion may
    // alter.
    st.enable_rule[e] = kind == 2                                                  ? SimState::kEnableLow
                        : kind == 3                                                ? SimState::kEnableHigh
                        : e < st.enable_inverted.size() && st.enable_inverted[e] != 0 ? SimState::kEnableInverted
                                                                                   : SimState::kEnableLevel;
  }
  st.store_rules.assign(st.nsym, SimState::StoreRule{});
  const std::uint8_t pol = st.dev.register_polarity;
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const SimRecord& r = st.records[s];
    SimState::StoreRule& rule = st.store_rules[s];
    // the scratch the init handlers filled (build_sim_records)
    rule.own = r.has_pin_scratch ? &r.pin_scratch : r.has_cell_scratch ? &r.cell_scratch : nullptr;
    // Data that passes both pin_value_polarity and this rule is inverted once in total if not as
    // declared, and not at all or twice if as declared, for polarities 0, 1 and 2. With polarity
    // 2, an as-declared symbol is inverted on the way in and again here. Changing one rule alone
    // breaks that balance.
    rule.invert_stored = r.as_declared ? pol == 2 : (pol == 0 || pol == 2);
    rule.invert_combinational = !r.as_declared;
    if (rule.own != nullptr) {
      const HandlerScratch& sc = *rule.own;
      const bool e1 = st.valid(sc.enable), e2 = st.valid(sc.enable2), e3 = st.valid(sc.enable3);
      // Only a pin without enables, or with just the first one, is resolved in advance. Other
      // combinations leave the rule's output and enable fields at their defaults.
      if (!e1 && !e2 && !e3) {
        rule.output = SimState::kOutputAlways;
      } else if (e1 && !e2 && !e3) {
        rule.output = SimState::kOutputEnable;
        rule.enable = sc.enable;
        rule.enable_read = st.enable_rule[static_cast<std::size_t>(sc.enable)];
      }
    }
    const int f = st.feedback[s];
    if (f == 0 || !st.valid(f)) continue;
    rule.feed = f;
    // The feedback variable's own pin kind decides; this symbol's kind stands in when the variable
    // has none.
    const int kind = st.records[static_cast<std::size_t>(f)].pin_kind >= 0 ? st.records[static_cast<std::size_t>(f)].pin_kind
                                                                          : r.pin_kind;
    if (kind == 7 || kind == 16)
      rule.feed_rule = SimState::kFeedOutput;
    else if ((kind == 11 || kind == 23) && r.cell_type < 0)
      rule.feed_rule = SimState::kFeedCombinational;
    else if ((kind == 11 || kind == 23) && r.cell_type == 13)
      rule.feed_rule = SimState::kFeedX;
    else
      rule.feed_rule = SimState::kFeedLevel;
    // False means the level is inverted before it reaches the feedback input. Type 38 also keeps
    // it when the device's buffer feedback polarity is 1.
    rule.keep = r.cell_type == 38 ? r.enable_polarity || st.dev.buffer_feedback_polarity == 1 : r.enable_polarity;
  }
}

namespace {

// An output enable's level read by its rule (SimState::enable_rule).
std::uint8_t enable_by_rule(const SimState& st, int e, std::uint8_t rule) {
  if (rule == SimState::kEnableLow) return kValueLow;
  if (rule == SimState::kEnableHigh) return kValueHigh;
  const std::uint8_t v = frame_level(st, e);
  return rule == SimState::kEnableInverted ? invert_value(v) : v;
}

// The pin's level through its buffer: the value when enabled, Z when disabled, else X.
std::uint8_t through_buffer(std::uint8_t value, std::uint8_t enabled) {
  if (enabled == kValueHigh) return value;
  if (enabled == kValueLow) return kValueZ;
  return kValueX;
}

}  // namespace

// The third enable takes precedence and is combined with the first; without it the first decides
// alone, and the second counts only when it is the sole one.
std::uint8_t output_buffer(SimState& st, std::uint8_t value, int enable, int enable2, int enable3) {
  const bool e1 = st.valid(enable), e2 = st.valid(enable2), e3 = st.valid(enable3);
  if (!e1 && !e2 && !e3) return value;
  auto enable_value = [&](int e) -> std::uint8_t {
    if (!st.valid(e)) return kValueX;
    if (static_cast<std::size_t>(e) < st.enable_rule.size())
      return enable_by_rule(st, e, st.enable_rule[static_cast<std::size_t>(e)]);
    // before the records are complete
    const SimRecord& r = st.records[static_cast<std::size_t>(e)];
    if (r.pin_kind == 2) return kValueLow;
    if (r.pin_kind == 3) return kValueHigh;
    std::uint8_t v = frame_level(st, e);
    if (static_cast<std::size_t>(e) < st.enable_inverted.size() ? st.enable_inverted[static_cast<std::size_t>(e)] != 0
                                                                 : enable_inverted_now(st, e))
      v = invert_value(v);
    return v;
  };
  std::uint8_t en;
  if (e3) {
    const std::uint8_t t = frame_level(st, enable3);
    const std::uint8_t e = enable_value(enable);
    // A low on either side decides even if the other is X. In modes 2 and 3 a high third enable
    // inverts to low, so the pin goes to Z whatever the first enable is.
    auto and3 = [](std::uint8_t a, std::uint8_t b) -> std::uint8_t {
      if (a == kValueLow || b == kValueLow) return kValueLow;
      if (a == kValueHigh && b == kValueHigh) return kValueHigh;
      return kValueX;
    };
    const std::uint8_t mode = st.dev.enable_mode;
    if (mode == 2)
      en = and3(invert_value(t), invert_value(e));
    else if (mode == 3)
      en = and3(invert_value(t), e);
    else {
      st.messages.msg_error_now(kInternalEnableMode, "");
      en = kValueHigh;
    }
  } else if (e1) {
    en = enable_value(enable);
  } else {
    // The second enable is read from the expected levels, not from the frames. Mode 4 takes it as
    // it stands; in other modes a low enables the output.
    std::uint8_t v = as_level(st.expected[static_cast<std::size_t>(enable2)]);
    en = st.dev.enable_mode == 4 ? v : invert_value(v);
  }
  return through_buffer(value, en);
}

// The resulting pin level is returned and not written to st.value. A negative value means there is
// nothing to store: it returns 0 and leaves the buffer value and the feedback input alone.
std::uint8_t store_pin_value(SimState& st, int symbol, bool stored, int value,
                             const HandlerScratch& controls) {
  if (value < 0 || !st.valid(symbol)) return 0;
  const auto s = static_cast<std::size_t>(symbol);
  // a state not set up by alloc_sim_state (the rules are there for every symbol once built)
  if (st.store_rules.empty()) build_store_rules(st);
  const SimState::StoreRule& rule = st.store_rules[s];
  auto v = static_cast<std::uint8_t>(value);
  // The buffer value is the level before polarity and enables.
  st.buffer_value[s] = v;
  std::uint8_t out;
  // The comparison is by address: the prepared rule holds only for the record's own scratch, and
  // any other controls object takes the general path, even with equal contents.
  if (&controls == rule.own) {
    if (stored ? rule.invert_stored : rule.invert_combinational) v = invert_value(v);
    if (rule.output == SimState::kOutputAlways) {
      out = v;
    } else if (rule.output == SimState::kOutputEnable) {
      // output_buffer with its one enable, read by the enable's rule
      out = through_buffer(v, enable_by_rule(st, rule.enable, rule.enable_read));
    } else {
      out = output_buffer(st, v, controls.enable, controls.enable2, controls.enable3);
    }
  } else {
    const std::uint8_t pol = st.dev.register_polarity;
    // The same polarity rule as invert_stored and invert_combinational in build_store_rules, so
    // the two places must change together.
    const bool invert = st.records[s].as_declared ? (stored && pol == 2) : (!stored || pol == 0 || pol == 2);
    if (invert) v = invert_value(v);
    out = output_buffer(st, v, controls.enable, controls.enable2, controls.enable3);
  }
  if (rule.feed < 0) return out;
  const auto fu = static_cast<std::size_t>(rule.feed);
  std::uint8_t fed;
  switch (rule.feed_rule) {
    case SimState::kFeedOutput:
      if (out != kValueZ) {
        fed = as_level(out);
      } else {
        // a disabled output feeds back only when no column drives the pin
        if (as_level(st.expected[s]) != kValueX || as_level(st.expected[fu]) != kValueX) return out;
        fed = stored ? kValueHigh : kValueX;
      }
      break;
    case SimState::kFeedCombinational:
      if (out != kValueZ) {
        fed = as_level(out);
      } else {
        // a disabled output feeds back only when its column tests for Z
        const bool z_test =
            st.columns != nullptr && s < st.columns->columns.size() && st.columns->columns[s].test == kTestZ;
        if (!z_test) return out;
        fed = stored ? kValueHigh : kValueX;
      }
      break;
    case SimState::kFeedX:
      fed = kValueX;
      break;
    default:
      // Taken after polarity but before the output buffer, so a disabled output still feeds its
      // level back.
      fed = as_level(v);
      break;
  }
  // The early returns above skip this call, which leaves the feedback input at its previous level.
  pt_input_update(st, rule.keep ? fed : invert_value(fed), rule.feed);
  return out;
}

// ---- symbol queries -------------------------------------------------------------------------

int find_same_node_symbol(const SimState& st, int symbol) {
  if (!st.valid(symbol)) return -1;
  const auto s = static_cast<std::size_t>(symbol);
  const int key = st.records[s].cell_key;
  for (std::size_t t = 0; t < st.nsym; ++t) {
    if (t == s || !st.records[t].in_use || st.file.symbols[t].pin != st.file.symbols[s].pin) continue;
    const CellRecord* c = st.queries.cell_of(t);
    if (c != nullptr && c->shared_node != 0 && c->cell_key == key) return static_cast<int>(t);
  }
  return -1;
}

int same_node_symbol(SimState& st, int symbol) {
  if (!st.valid(symbol)) return -1;
  if (static_cast<std::size_t>(symbol) >= st.same_node.size()) return find_same_node_symbol(st, symbol);
  int& found = st.same_node[static_cast<std::size_t>(symbol)];
  // -2 marks a symbol not asked yet, while -1 is a remembered "none". found refers to the cache
  // entry, so the assignment fills it.
  if (found == -2) found = find_same_node_symbol(st, symbol);
  return found;
}

// Returns the first other in-use symbol on the same pin whose cell has the wanted type. The cell
// key must differ from the symbol's own, except on architecture kind 3, where the key is not
// compared.
int find_node_symbol_by_type(const SimState& st, int symbol, int type) {
  if (!st.valid(symbol)) return -1;
  const auto s = static_cast<std::size_t>(symbol);
  for (std::size_t t = 0; t < st.nsym; ++t) {
    if (t == s || !st.records[t].in_use || st.file.symbols[t].pin != st.file.symbols[s].pin) continue;
    const CellRecord* c = st.queries.cell_of(t);
    if (c != nullptr && c->type == type &&
        (st.device.arch_kind() == 3 || c->cell_key != st.records[s].cell_key))
      return static_cast<int>(t);
  }
  return -1;
}

// Compares the pin type instead of the cell type and also accepts symbols not in use, but the
// asking symbol must itself have a cell.
int find_pin_symbol_by_type(const SimState& st, int symbol, int type) {
  if (!st.valid(symbol) || st.queries.cell_of(static_cast<std::size_t>(symbol)) == nullptr) return -1;
  const auto s = static_cast<std::size_t>(symbol);
  for (std::size_t t = 0; t < st.nsym; ++t) {
    if (t == s || st.file.symbols[t].pin != st.file.symbols[s].pin) continue;
    if (st.records[t].pin_type == type) return static_cast<int>(t);
  }
  return -1;
}

// Moves the symbol's link to the cell record with the same key and number but the wanted type.
// Without such a record the link stays as it was. The symbol's SimRecord is not refreshed, so its
// cell_type keeps the earlier code.
void select_pin_record(SimState& st, int symbol, int type) {
  if (!st.valid(symbol)) return;
  const CellRecord* c = st.queries.cell_of(static_cast<std::size_t>(symbol));
  if (c == nullptr) return;
  const auto& cells = st.device.cells();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].cell_key == c->cell_key && cells[i].number == c->number && cells[i].type == type) {
      st.links[static_cast<std::size_t>(symbol)].cell_record = static_cast<int>(i);
      return;
    }
  }
}

}  // namespace drom::sim
