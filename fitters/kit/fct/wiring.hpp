#pragma once
// The extra wiring of a function system: what is not boolean logic (registers, latches,
// tri-state drivers, buffers, black boxes) and the aliases that tie signals to pins.
// Signal names are texts; an empty text is "no signal".
#include <memory>
#include <string>
#include <variant>

#include "fitters/kit/core/list.hpp"

namespace drom::fitkit {

// GateKind codes (the EQN keywords in comments); 0: a kind word that is none of these.
enum GateKind : int {
  kNoGate = 0,
  T_GATE = 2,
  D_GATE = 3,
  L_GATE = 4,
  JK_GATE = 5,
  DMUX_GATE = 6,
  LMUX_GATE = 7,
  TH_GATE = 8,
  ITH_GATE = 9,
  UNKNOWN_GATE = 10,
  RS_GATE = 11,
  WIRE_GATE = 12,
  BUF_GATE = 13,
};

// Clock kinds of a Gate.
inline constexpr int kClockNone = 0, kClockRECK = 1, kClockFECK = 2, kClockL0 = 3, kClockL1 = 4;
// Buffer kinds.
inline constexpr int I_BUF = 1, O_BUF = 2, BI_BUF = 3, TS_BUF = 4, CLK_BUF = 5;

// A register, latch, tri-state driver or other gate: the 24 words in their order. A phase
// is 1 (the signal as named), -1 (inverted) or 0 (no signal).
struct Gate {
  std::string nameA;  // cell (model) name, not a signal
  std::string nameB;  // instance name, not a signal
  std::string clock;
  int clockKind = kClockNone;
  std::string reset;
  int resetPhase = -1;
  std::string preset;
  int presetPhase = -1;
  std::string enable;
  int enablePhase = -1;
  std::string oe;
  int oePhase = -1;
  std::string data;
  std::string inJ;  // or R of an RS register
  int inJPhase = 0;
  std::string inK;  // or S of an RS register
  int inKPhase = 0;
  std::string extra1, extra2, extra3;
  std::string out;
  std::string outBar;
  std::string outZ;
  int word = 0;  // not read from EQN, not copied
};

struct Buffer {
  std::string nameA, nameB;  // names, not signals
  int bufKind = I_BUF;
  std::string in;   // signal into the buffer
  std::string out;  // output signal of the buffer
  std::string pad;  // the pin-side signal
  std::string en;
  int enPhase = -1;
  int word = 0;
};

struct UnknownGatePin {
  int isInput = 0;  // 1 for "I", 0 for "O"
  std::string port;
  std::string signal;
  int word = 0;
};

// A black box.
struct UnknownGate {
  int word = 0;
  std::string nameA, nameB;
  List<UnknownGatePin> Pins;
};

struct WiringEntry {
  int kind = kNoGate;  // a GateKind
  // BUF_GATE carries a Buffer, UNKNOWN_GATE an UnknownGate, every other kind a Gate.
  std::variant<Gate, Buffer, UnknownGate> object;

  Gate* gate() { return std::get_if<Gate>(&object); }
  const Gate* gate() const { return std::get_if<Gate>(&object); }
  Buffer* buffer() { return std::get_if<Buffer>(&object); }
  const Buffer* buffer() const { return std::get_if<Buffer>(&object); }
  UnknownGate* unknown() { return std::get_if<UnknownGate>(&object); }
  const UnknownGate* unknown() const { return std::get_if<UnknownGate>(&object); }
};

// A signal and its pin alias; no alias (empty) marks a signal without a pin.
struct AliasPair {
  std::string signal;
  std::string alias;
};

struct ExtraWiring {
  List<std::unique_ptr<WiringEntry>> Gates;
  List<AliasPair> Aliases;
  List<std::string> Pins;  // created empty; neither copied nor filled by the kit
};

}  // namespace drom::fitkit
