#pragma once
// A cell library: the gates a netlist may be built from. Combinational gates with their
// boolean function, predefined sequential and tri-state primitives, input/output buffers
// and black-box user gates, each with its area, its pins and their phases, and per-pin
// timing parameters (stored in file order; the kit does not read them). A loaded library
// lives in the entity table (type 3); the netlist reader binds cells of "aprim.lib" and the
// technology mapping maps onto "quarn.std".
//
// Pin names are texts, an empty text being "no pin"; every name comparison ignores case.
// The records own what they hold; a parameter list that several pins share (PIN *) is held
// once through a shared pointer, so it is released once.
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct_tree.hpp"

namespace drom::fitkit {

// Cell kinds; the codes 2 to 13 are the gate kinds of the extra wiring.
enum LibCellKind : int {
  kLibGate = 1,
  kLibTG = 2,
  kLibDG = 3,
  kLibLG = 4,
  kLibJKG = 5,
  kLibDMUXG = 6,
  kLibLMUXG = 7,
  kLibTHG = 8,
  kLibITHG = 9,
  kLibUgate = 10,
  kLibRSG = 11,
  kLibBuf = 13,
  kLibRSL = 14,
};

// Library formats; only kStdcell is ever filled.
inline constexpr int kLibStdcell = 1, kLibPal = 2, kLibMach = 5;

// Pin phases of timing lines.
inline constexpr int kPinInv = 0, kPinNonInv = 1, kPinUnknown = 2;

// Expression node types as parsed.
inline constexpr int kLibExprNot = 0, kLibExprOne = 1, kLibExprVar = 2, kLibExprAnd = 3, kLibExprOr = 4,
                     kLibExprZero = 9;
inline constexpr std::size_t kLibExprTextMax = 151;
inline constexpr std::size_t kLibNameMax = 255;

// Timing parameters: 6 per pin of gates and buffers, 8 per pin of primitives and user gates.
using LibParams = std::shared_ptr<List<double>>;

struct LibPinTiming {
  std::string name;  // the input pin
  int phase = kPinNonInv;
  LibParams params;
};

// The pin lines of a gate or of one related output. With `shared` set (PIN *), every pin
// holds the first pin's parameter list.
struct LibPinList {
  List<LibPinTiming> pins;
  bool shared = false;
};

struct LibRelatedOutput {
  std::string output;
  double max_fanout = 0;
  LibPinList pins;
};

struct LibExpr {
  std::string text;  // variable name, "!", "*", "+", "CONST0" or "CONST1"
  int type = kLibExprVar;
  List<std::unique_ptr<LibExpr>> children;
};
using LibExprPtr = std::unique_ptr<LibExpr>;

// A combinational gate. Its function is an expression tree with '!', '*', '+' nodes,
// constants as 'C' leaves and inputs as 'I' leaves whose `var` holds the pin name (value 0):
// a library function names pins, not variables of a system.
struct LibGate {
  std::string name;
  std::string output;
  double area = 0;
  double max_fanout = 0;
  LibExprPtr expression;
  LibPinList pins;  // empty for a constant gate
  TreePtr function;
};

// Flip-flops, latches and tri-state gates (kinds 2 to 9, 11, 14). A phase is 1, -1 for a
// pin written with '!', and 0 for an absent pin.
struct LibPrimitive {
  std::string name;
  double area = 0;
  std::string clock;
  int clock_kind = 0;  // 1 RECK, 2 FECK, 3 L0, 4 L1
  std::string reset;
  int reset_phase = 0;
  std::string set;
  int set_phase = 0;
  std::string enable;  // clock enable
  int enable_phase = 0;
  std::string oe;
  int oe_phase = 0;
  std::string data;  // T, D or latch input; the input of a tri-state gate
  std::string j;
  int j_phase = 0;
  std::string k;
  int k_phase = 0;
  std::string a, b, select;  // DMUXG, LMUXG
  std::string out, out_bar, out_z;
  List<LibRelatedOutput> related;  // 8 parameters per pin
};

struct LibBuffer {
  int buffer_kind = 1;  // 1 I_BUF, 2 O_BUF, 3 BI_BUF, 4 TS_BUF, 5 CLK_BUF
  double area = 0;
  std::string name;
  std::string in, out, pad, en;
  int en_phase = 0;
  List<LibRelatedOutput> related;  // 6 parameters per pin
};

// A black box, optionally an adder (0 none, 1 "adder1", 2 "adder2").
struct LibUgate {
  std::string name;
  double area = 0;
  int adder = 0;
  List<std::string> inputs;
  List<std::string> outputs;
  List<LibRelatedOutput> related;  // 8 parameters per pin
};

struct LibCell {
  int kind = kLibGate;  // a LibCellKind
  int dont_touch = 0;
  int dont_use = 0;  // the mapping never chooses a cell whose value is not 0
  std::variant<LibGate, LibPrimitive, LibBuffer, LibUgate> body;
};
using LibCellPtr = std::unique_ptr<LibCell>;

struct LibHeader {
  std::optional<std::string> comment;
};

struct CellLibrary {
  int kind = kLibStdcell;
  std::string name;  // the path the file was opened under
  List<LibCellPtr> cells;
  LibHeader header;
};
using CellLibraryPtr = std::unique_ptr<CellLibrary>;

// The name of a cell: its body's name, for every kind.
const std::string& LibCellName(const LibCell& cell);

}  // namespace drom::fitkit
