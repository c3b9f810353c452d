// How the symbol-driven engine applies a vector's letters to its inputs, and the clock
// letters in the two phases of the clock. What a column's letter does depends on the
// column's symbol and polarity and on the symbol's records, which do not change once they
// are complete: each column's part of it is found once (VRun::apply_plan), and a letter
// then costs a few look-ups.
#include <cstdint>
#include <string>

#include "simulator/core/sim_messages.hpp"
#include "simulator/core/v_model.hpp"
#include "simulator/core/v_queries.hpp"
#include "simulator/core/vector_cycle.hpp"

namespace drom::sim {
namespace {

// VRun::ApplyColumn::flags.
constexpr std::uint16_t kColValid = 1;           // the column names a symbol of the file
constexpr std::uint16_t kColSwap = 2;            // outside a preload vector 0/1 and C/K swap
constexpr std::uint16_t kColPlain = 4;           // the symbol has no pin-type handler
constexpr std::uint16_t kColShows = 8;           // N and * are letters of this symbol (kinds 2, 3)
constexpr std::uint16_t kColDriven = 16;         // 0 and 1 are letters of this symbol (kinds 1, 3)
constexpr std::uint16_t kColPin = 32;            // the symbol has a pin record
constexpr std::uint16_t kColFrame = 64;          // a driven level is the symbol's frame value
constexpr std::uint16_t kColPartnerFrame = 128;  // ... and the I/O partner's
constexpr std::uint16_t kColAlone = 256;         // the symbol has no I/O partner

// Whether a level driven onto the symbol is also its frame value: a symbol with a pin
// record, on a fitted device or of one of the pin kinds whose frame value the input is.
bool drives_frame(const VRun& v, int s) {
  if (!v.st.valid(s) || v.pin_index[static_cast<std::size_t>(s)] < 0) return false;
  if (v.fitted) return true;
  const int kind = v.st.records[static_cast<std::size_t>(s)].pin_kind;
  return kind == 5 || kind == 9 || kind == 10 || (kind >= 12 && kind <= 16) || kind == 18 ||
         (kind >= 22 && kind <= 24);
}

VRun::ApplyColumn plan_column(VRun& v, const OrderColumn& col) {
  SimState& st = v.st;
  VRun::ApplyColumn p;
  p.symbol = col.symbol;
  p.polarity = col.polarity;
  const int s = col.symbol;
  if (!st.valid(s)) return p;
  const auto u = static_cast<std::size_t>(s);
  const SimRecord& r = st.records[u];
  p.flags = kColValid;
  if (!(col.polarity == 1 && r.as_declared)) p.flags |= kColSwap;
  if (r.pin_type <= 0) p.flags |= kColPlain;
  if (r.kind == RecordKind::Macrocell || r.kind == RecordKind::PinFeedback) p.flags |= kColShows;
  if (r.kind == RecordKind::Pin || r.kind == RecordKind::PinFeedback) p.flags |= kColDriven;
  if (v.pin_index[u] >= 0) p.flags |= kColPin;
  if (drives_frame(v, s)) p.flags |= kColFrame;
  p.reg = u < v.register_of.size() ? v.register_of[u] : register_symbol(st, s);
  p.partner = v_io_partner(v, s);
  if (p.partner >= 0 && drives_frame(v, p.partner)) p.flags |= kColPartnerFrame;
  if (p.partner < 0) p.flags |= kColAlone;
  return p;
}

// A letter that the column's symbol does not take: message 21, and the input is X.
[[gnu::noinline]] void reject(VRun& v, const OrderColumn& col) {
  v.st.messages.msg_queue_add(kInvalidTestValue, col.position, QueuedKind::Expected,
                              test_token_text(col.test), v.name(col.symbol));
  pt_input_set_x(v.st, col.symbol);
}

[[gnu::noinline]] void unknown_symbol(VRun& v, const OrderColumn& col) {
  v.st.messages.msg_error_at(kUnknownSymbol, col.position, std::to_string(col.symbol));
}

// Whether a column has the letter P (a preload vector): four columns at a time.
bool has_preload_letter(const OrderColumn* col, const OrderColumn* end) {
  for (; end - col >= 4; col += 4)
    if (col[0].test == kTestPreload || col[1].test == kTestPreload || col[2].test == kTestPreload ||
        col[3].test == kTestPreload)
      return true;
  for (; col != end; ++col)
    if (col->test == kTestPreload) return true;
  return false;
}

// One column's letter, every case: the letters of the loop's short ways below and all others.
[[gnu::noinline]] void apply_column(VRun& v, OrderColumn& col, const VRun::ApplyColumn& p, std::size_t i,
                                    bool preload) {
  SimState& st = v.st;
  const std::uint16_t flags = p.flags;
  if ((flags & kColValid) == 0) {
    unknown_symbol(v, col);
    return;
  }
  const int s = col.symbol;
  const auto u = static_cast<std::size_t>(s);
  std::int16_t letter = col.test;
  // the letters of the outputs, which no polarity changes: the state they show
  if (letter == kTestDetermine || letter == kTestNotTested) {
    if ((flags & kColShows) == 0) reject(v, col);
    st.expected[u] = st.reg_state[static_cast<std::size_t>(p.reg)];
    return;
  }
  if (letter == kTestRandom) col.test = letter = (next_random(st) & 1) != 0 ? kTestOne : kTestZero;
  if (letter == kTestClock || letter == kTestClockHigh)
    v.clock_columns.push_back(static_cast<std::uint32_t>(i));
  if (letter < kTestHigh || letter > kTestDetermine) st.internal_error(kInternalBadTestToken, "module CONVERT");
  // outside a preload vector, a column written active-low or a symbol of inverted polarity
  // swaps 0 with 1 and C with K
  const std::int16_t t = !preload && (flags & kColSwap) != 0 ? polarity_swapped(letter) : letter;
  const bool plain = (flags & kColPlain) != 0;
  switch (t) {
    case kTestHigh:
    case kTestLow:
      st.expected[u] = t == kTestHigh ? kValueHigh : kValueLow;
      if (plain && preload) reject(v, col);
      break;
    case kTestZ:
      st.expected[u] = kValueX;
      break;
    case kTestX: {
      st.expected[u] = kValueX;
      if (!plain) {
        st.stuck[u] = kValueX;
      } else if (preload) {
        st.reg_state[static_cast<std::size_t>(p.reg)] = kValueX;
      } else {
        if (p.partner >= 0) {
          pt_input_set_x(st, p.partner);
          if ((flags & kColPartnerFrame) != 0) st.frame_value[static_cast<std::size_t>(p.partner)] = kValueX;
        }
        pt_input_set_x(st, s);
        if ((flags & kColFrame) != 0) st.frame_value[u] = kValueX;
      }
      break;
    }
    case kTestClock:
    case kTestClockHigh:
    case kTestPreload: {
      const std::uint8_t level = t == kTestClock ? kValueLow : kValueHigh;
      if ((flags & kColPin) == 0)
        reject(v, col);
      else if (!preload && (flags & kColFrame) != 0)
        st.frame_value[u] = level;
      pt_input_update(st, level, s);
      break;
    }
    case kTestZero:
    case kTestOne: {
      const std::uint8_t level = t == kTestOne ? kValueHigh : kValueLow;
      st.expected[u] = level;
      if (!plain) {
        st.stuck[u] = level;
      } else if (preload) {
        st.reg_state[static_cast<std::size_t>(p.reg)] =
            st.device.preload_polarity() == 1 ? level : invert_value(level);
      } else {
        if ((flags & kColDriven) == 0) reject(v, col);
        const bool partner = p.partner >= 0;
        const int target = partner ? p.partner : s;
        // most inputs hold the level the vector before drove: answered from the code byte
        pt_input_update(st, level, target);
        if ((flags & (partner ? kColPartnerFrame : kColFrame)) != 0)
          st.frame_value[static_cast<std::size_t>(target)] = level;
      }
      break;
    }
    default:  // N and * are applied above, and no swap gives them
      st.internal_error(kInternalBadTestToken, "module CONVERT");
  }
}

}  // namespace

void v_apply_vector_inputs(VRun& v, OrderColumns& columns) {
  SimState& st = v.st;
  std::vector<OrderColumn>& cols = columns.columns;
  st.preload_vector = has_preload_letter(cols.data(), cols.data() + cols.size());
  const bool preload = st.preload_vector;
  v.clock_columns.clear();
  if (v.apply_plan.size() != cols.size()) v.apply_plan.assign(cols.size(), VRun::ApplyColumn{});
  // through local pointers: the stores of bytes below would make the compiler read the
  // vectors' bounds again at every column
  OrderColumn* const data = cols.data();
  OrderColumn* const end = data + cols.size();
  VRun::ApplyColumn* p = v.apply_plan.data();
  std::uint8_t* const expected = st.expected.data();
  const std::uint8_t* const reg_state = st.reg_state.data();
  // The two letters of most columns take a short way: * (or N) on a symbol that shows its
  // state, and outside a preload vector 0 or 1 on a plain input without an I/O partner.
  constexpr std::uint16_t kShows = kColValid | kColShows;
  constexpr std::uint16_t kInput = kColValid | kColPlain | kColDriven | kColAlone;
  for (OrderColumn* col = data; col != end; ++col, ++p) {
    if (p->symbol != col->symbol || p->polarity != col->polarity) *p = plan_column(v, *col);
    const std::uint16_t flags = p->flags;
    const std::int16_t letter = col->test;
    const auto u = static_cast<std::size_t>(col->symbol);
    if ((letter == kTestDetermine || letter == kTestNotTested) && (flags & kShows) == kShows) {
      expected[u] = reg_state[static_cast<std::size_t>(p->reg)];
    } else if ((letter == kTestZero || letter == kTestOne) && !preload && (flags & kInput) == kInput) {
      const bool one = (letter == kTestOne) != ((flags & kColSwap) != 0);
      const std::uint8_t level = one ? kValueHigh : kValueLow;
      expected[u] = level;
      // most inputs hold the level the vector before drove: answered from the code byte
      // (pt_input_update of a valid symbol and level)
      const std::uint8_t bits = one ? kInputKnown | kInputDefined | kInputHigh : kInputKnown | kInputDefined;
      if ((st.input_code[u] & (kInputKnown | kInputDefined | kInputHigh)) != bits)
        pt_input_write(st, bits, u);
      if ((flags & kColFrame) != 0) st.frame_value[u] = level;
    } else {
      apply_column(v, *col, *p, static_cast<std::size_t>(col - data), preload);
    }
  }
}

void v_apply_clock_inputs(VRun& v, const OrderColumns& columns, int phase) {
  SimState& st = v.st;
  // only a clock letter (C or K) drives a clock, and the column's polarity only swaps the
  // two: the columns v_apply_vector_inputs found with such a letter, planned there
  for (std::uint32_t i : v.clock_columns) {
    const OrderColumn& col = columns.columns[i];
    const VRun::ApplyColumn& p = v.apply_plan[i];
    if ((p.flags & kColPin) == 0) continue;
    const auto u = static_cast<std::size_t>(col.symbol);
    const bool swap = (p.flags & kColSwap) != 0;
    // C: low, high, low; K: high, low, high (the swapped letter of a swapped column)
    const bool clock = (col.test == kTestClock) != swap;
    if (clock == (phase == kPhaseAfterClock) && (phase == kPhaseClock || phase == kPhaseAfterClock)) {
      st.frame_value[u] = kValueLow;
    } else if (phase == kPhaseClock || phase == kPhaseAfterClock) {
      st.frame_value[u] = kValueHigh;
      if (clock && phase == kPhaseClock) st.prev_frame_value[u] = kValueLow;
    }
  }
}

}  // namespace drom::sim
