// The extra wiring section of an equation specification: gate entries (registers, latches,
// drivers, buffers, black boxes), then the connectors that tie signals to pins.
#include <array>
#include <utility>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/readers/eqn_reader_state.hpp"

namespace drom::fitkit {
namespace {

// UNKNOWN_GATE has no row because EqnReadGates sends that word to its own reader before this table
// is consulted.
constexpr std::array<std::pair<const char*, int>, 11> kGateKinds{{
    {"T_GATE", T_GATE},
    {"D_GATE", D_GATE},
    {"L_GATE", L_GATE},
    {"JK_GATE", JK_GATE},
    {"DMUX_GATE", DMUX_GATE},
    {"LMUX_GATE", LMUX_GATE},
    {"TH_GATE", TH_GATE},
    {"ITH_GATE", ITH_GATE},
    {"RS_GATE", RS_GATE},
    {"WIRE_GATE", WIRE_GATE},
    {"BUF_GATE", BUF_GATE},
}};

// NULL is a legal word here and yields kClockNone without an error. EqnReadClockKind treats a
// negative result as "not found", so no code in this table may be negative.
constexpr std::array<std::pair<const char*, int>, 5> kClockKinds{{
    {"RECK", kClockRECK},
    {"FECK", kClockFECK},
    {"L0", kClockL0},
    {"L1", kClockL1},
    {"NULL", kClockNone},
}};

constexpr std::array<std::pair<const char*, int>, 5> kBufferKinds{{
    {"I_BUF", I_BUF},
    {"O_BUF", O_BUF},
    {"BI_BUF", BI_BUF},
    {"TS_BUF", TS_BUF},
    {"CLK_BUF", CLK_BUF},
}};

// The code of the current word in `table`, or `none` when it is not there.
template <std::size_t N>
int Lookup(const Lexer& lex, const std::array<std::pair<const char*, int>, N>& table, int none) {
  // A delimiter or keyword token gives `none` straight away, so only plain words are compared with
  // the table.
  if (lex.token_type() != lex_token::kWord) return none;
  for (const auto& [word, code] : table) {
    if (StrEqual(lex.token_text().c_str(), word) == 1) return code;
  }
  return none;
}

}  // namespace

// Entered with EXTRA_WIRING as the current token, which is dropped without a check. The gate and
// alias readers write through fct->Wiring, so both objects must exist before this call.
void EqnReader::EqnReadWiring() {
  lex.LexNextToken();  // EXTRA_WIRING
  lex.LexExpect(lex_token::kEqual);
  EqnReadGates();
  if (AtWord("CONNECTORS")) {
    lex.LexNextToken();
    lex.LexExpect(lex_token::kEqual);
    EqnReadAliases();
  }
}

// Entries have no separator between them: each reader takes a fixed run of fields and leaves the
// next entry's kind word current. Both readers consume at least that kind word, so the loop
// advances on every pass.
void EqnReader::EqnReadGates() {
  while (lex.token_type() != lex_token::kEnd && !AtWord("CONNECTORS")) {
    if (AtWord("UNKNOWN_GATE")) {
      EqnReadUnknownGate();
    } else {
      EqnReadGate();
    }
  }
}

// Takes exactly one token whatever its type, which keeps the positional fields aligned. A '*'
// therefore gives an empty name. Stars for neighbouring fields need a space between them, since
// the lexer joins "**" into one token that would fill a single field.
std::string EqnReader::EqnReadName() {
  std::string name = lex.token_type() == lex_token::kWord ? lex.token_text() : std::string();
  lex.LexNextToken();
  return name;
}

// Phase is -1 for an inverted signal, 1 for a plain one and 0 for an absent one: "!rst" gives
// "rst" with -1, "rst" gives 1, and "*" gives an empty name with 0.
std::string EqnReader::EqnReadPhasedName(int& phase) {
  if (lex.token_type() == lex_token::kBang) {
    lex.LexNextToken();
    phase = -1;
    return EqnReadName();
  }
  if (lex.token_type() == lex_token::kStar) {
    lex.LexNextToken();
    phase = 0;
    return "";
  }
  phase = 1;
  return EqnReadName();
}

// An illegal word is still consumed so that the following fields stay in step. The kClockNone
// returned for it is only a filler: LexError has set the error flag, and EqnReadGate then drops
// the entry.
int EqnReader::EqnReadClockKind() {
  const int kind = Lookup(lex, kClockKinds, -1);
  if (kind < 0) lex.LexError("Illegal Clock Type : ", lex.token_text());
  lex.LexNextToken();
  return kind < 0 ? kClockNone : kind;
}

int EqnReader::EqnReadBufferKind() {
  const int kind = Lookup(lex, kBufferKinds, -1);
  if (kind < 0) lex.LexError("Illegal Buffer Type : ", lex.token_text());
  lex.LexNextToken();
  return kind < 0 ? I_BUF : kind;
}

// A gate entry: its kind word, then its record. A buffer's record is
//   nameA nameB buffer-kind in [!]en pad out
// and every other kind's
//   nameA nameB clock clock-kind [!]reset [!]preset [!]enable [!]oe data [!]inJ [!]inK
//   extra1 extra2 extra3 out outBar outZ
// where '*' stands for an absent signal.
void EqnReader::EqnReadGate() {
  // The reads below must stay in record order, since a field is known only by its position: 7
  // fields follow BUF_GATE and 17 follow any other kind. In "D_GATE a b ck RECK * * * * d", the
  // four stars set reset, preset, enable and oe to phase 0, and d becomes data.
  auto entry = std::make_unique<WiringEntry>();
  entry->kind = Lookup(lex, kGateKinds, kNoGate);
  lex.LexNextToken();
  if (entry->kind == BUF_GATE) {
    Buffer b;
    b.nameA = EqnReadName();
    b.nameB = EqnReadName();
    b.bufKind = EqnReadBufferKind();
    b.in = EqnReadName();
    b.en = EqnReadPhasedName(b.enPhase);
    b.pad = EqnReadName();
    b.out = EqnReadName();
    entry->object = std::move(b);
  } else {
    Gate g;
    g.nameA = EqnReadName();
    g.nameB = EqnReadName();
    g.clock = EqnReadName();
    g.clockKind = EqnReadClockKind();
    g.reset = EqnReadPhasedName(g.resetPhase);
    g.preset = EqnReadPhasedName(g.presetPhase);
    g.enable = EqnReadPhasedName(g.enablePhase);
    g.oe = EqnReadPhasedName(g.oePhase);
    g.data = EqnReadName();
    g.inJ = EqnReadPhasedName(g.inJPhase);
    g.inK = EqnReadPhasedName(g.inKPhase);
    g.extra1 = EqnReadName();
    g.extra2 = EqnReadName();
    g.extra3 = EqnReadName();
    g.out = EqnReadName();
    g.outBar = EqnReadName();
    g.outZ = EqnReadName();
    entry->object = std::move(g);
  }
  // The error flag stays set until LexStart, so after one error this entry and the later ones are
  // parsed for further messages but not stored.
  if (!lex.error_flag()) fct->Wiring->Gates.add(std::move(entry));
}

void EqnReader::EqnReadUnknownGate() {
  auto entry = std::make_unique<WiringEntry>();
  entry->kind = UNKNOWN_GATE;
  lex.LexNextToken();
  UnknownGate u;
  u.nameA = EqnReadName();
  u.nameB = EqnReadName();
  while (AtWord("I") || AtWord("O")) {
    UnknownGatePin pin;
    // The direction has to be taken before the lexer moves on to the port name.
    pin.isInput = AtWord("I") ? 1 : 0;
    lex.LexNextToken();
    pin.port = EqnReadName();
    pin.signal = EqnReadName();
    u.Pins.add(std::move(pin));
  }
  entry->object = std::move(u);
  if (!lex.error_flag()) fct->Wiring->Gates.add(std::move(entry));
}

// Connectors run to the end of the input, so nothing can follow them in a specification.
void EqnReader::EqnReadAliases() {
  while (lex.token_type() != lex_token::kEnd) {
    AliasPair pair;
    pair.signal = EqnReadName();
    pair.alias = EqnReadName();
    fct->Wiring->Aliases.add(std::move(pair));
  }
}

}  // namespace drom::fitkit
