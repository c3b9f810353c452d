#pragma once
// The device model of the symbol-driven engine (libkvaxa.so). It shares the simulation
// state, the frame evaluation and the vector-cycle helpers with the device-record engine,
// but learns every register, its type and its controls from the extensions of the
// design's own symbols ("d", "ck", "ar", ...): a control of a register is the symbol of
// the same name that carries the control's extension, with the reserved signals "_CLOCK"
// and "_COE" as defaults.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/core/quiet_settle.hpp"
#include "simulator/core/si_design.hpp"
#include "simulator/core/sim_state.hpp"

namespace drom::sim {

class VFast;

// Messages and internal errors of this engine that the other engine does not give.
enum VEngineMessage : int {
  kVNoJedecPins = 33,            // note: "jedec vectors cannot be created with undefined pin numbers"
  kVUndefinedRegisterType = 34,  // note: "possible undefined register type: "
  kVFeedbackWithoutOutput = 32,  // fatal: "feedback usage of undefined output: "
  kVInternalWrongCell = 1003,
};

// Extension codes used by name in the engine.
namespace vext {
inline constexpr int kD = 1, kOe = 2, kSp = 3, kAp = 5, kSr = 6, kAr = 7, kS = 8, kR = 9, kJ = 10, kK = 11,
                     kCk = 15, kCommonOe = 17, kDe = 22, kT = 27, kL = 28, kLe = 29, kCe = 31, kObs = 32,
                     kByp = 19, kDq = 23, kLq = 24, kDfb = 34, kLfb = 35, kTfb = 36, kIo = 37, kInt = 38,
                     kCkMux = 42, kOeMux = 43, kLeMux = 44, kIod = 51, kIol = 52, kIot = 53, kIoAr = 54,
                     kIoAp = 55, kIoSr = 56, kIoSp = 57, kIoCk = 58, kArMux = 62, kApMux = 63;
}

// The type code of an extension (case-insensitive); 0 for an empty or unknown one.
int ext_type_code(std::string_view ext);
// False for the register types (1, 8, 9, 10, 11, 27, 28).
inline bool is_combinational_type(int type) {
  return !(type == 1 || type == 8 || type == 9 || type == 10 || type == 11 || type == 27 || type == 28);
}
// Slot count of the frame table: one more than the symbols marked as having a frame, and
// never less than one more than the highest slot a frame of the file names. The marks
// alone do not size the table: a file whose marks undercount would lose frames.
std::uint16_t v_frame_slot_count(const AbsFile& file);

// Run values and the symbols' own record indices of one run of the engine.
struct VRun {
  VRun(SimState& state, bool fitted_device);
  SimState& st;
  bool fitted = false;
  int next_pin = 0;  // next free pin-record index
  bool clocked = false;
  // Per symbol: pin-record and macrocell-record index (-1 none), pin number and flags,
  // copied from the file and completed by the set-up.
  std::vector<int> pin_index, cell_index;
  std::vector<std::uint16_t> pin;
  std::vector<std::uint8_t> flags;
  std::vector<int> ext_type;
  // Set once the records are complete (v_alloc_sim_state), read at every evaluation: an
  // enable that a fitted device reads by its name ("_gnd" 2, "_vcc" 3, else 0), and the
  // kind of pin a symbol drives (-1 none), which decides what its disabled output feeds back.
  std::vector<std::uint8_t> enable_by_name;
  std::vector<int> driven_pin_kind;
  // What v_store_pin_value does with a symbol's value, fixed once the records are complete:
  // whether it inverts a combinational (0) or stored (1) value, which product-term input
  // the result feeds (-1 none), by which rule of the driven pin, and whether it is fed
  // as it is (else inverted).
  struct StorePlan {
    bool invert[2] = {false, false};
    int feed = -1;
    std::uint8_t rule = 0;  // kFeedLevel, kFeedOutput, kFeedCombinational, kFeedX
    bool keep = true;
  };
  static constexpr std::uint8_t kFeedLevel = 0, kFeedOutput = 1, kFeedCombinational = 2, kFeedX = 3;
  std::vector<StorePlan> store_plan;
  // How the settling evaluates a symbol's handler, fixed once the records are complete:
  // by v_eval_pin (kPlanGeneral), or, without its general rules, as a combinational output
  // without enables (kPlanCombinational: its frame value through the polarity) or as a D
  // register without enables on a rising clock edge with at most an asynchronous reset
  // (kPlanRegister: the symbols it reads in `d_register`).
  static constexpr std::uint8_t kPlanGeneral = 0, kPlanCombinational = 1, kPlanRegister = 2;
  std::vector<std::uint8_t> handler_plan;
  // The step a settling takes for each symbol, from its evaluation kind and handler plan:
  // the frame value copied (a symbol without a handler), or the plan's handler; and the
  // pending feedback variable a settled step marks settled (-1 none). The pending set and
  // the feedback variables do not change once the records are complete.
  static constexpr std::uint8_t kStepFrame = 0, kStepCombinational = 1, kStepRegister = 2, kStepGeneral = 3;
  struct SettleStep {
    int settles = -1;
    std::uint8_t kind = kStepGeneral;
  };
  std::vector<SettleStep> settle_step;
  struct DRegister {
    int state = -1, reset = -1, clock = -1, data = -1;  // reset and data -1 when absent
    bool invert_data = false;                           // the stored level is the data inverted
  };
  std::vector<DRegister> d_register;
  // register_symbol of each symbol, which the test letters of a vector load or read.
  std::vector<int> register_of;
  // The handler pass over the symbols in use, in two lists: the symbols without a handler
  // whose step only copies the frame value (no pending feedback variable to settle), and
  // the others in symbol order. No step of the pass reads another symbol's value, so the
  // copies need no place among the others.
  std::vector<int> pass_copies, pass_steps;
  // Every symbol of pass_steps is a frame output whose step each settling pass takes.
  bool pass_steps_settle = false;
  // The last handler pass skipped its steps (a settling would have changed nothing).
  bool pass_quiet = false;
  // For skipping settlings that cannot change anything (quiet_settle.hpp), fixed once the
  // records are complete: per symbol, the first frame-output position whose handler reads
  // its frame value or unsettled flag (none: the output count), how the handlers of other
  // outputs read its frame value (frame_eval.hpp), and the register state a
  // handler writes (-1 none); the last quiet settling.
  std::vector<std::uint32_t> first_read;
  std::vector<std::uint8_t> read_how;  // kReadValue, kReadActive, kReadRise, kReadFall
  std::vector<int> written_state;
  QuietSettle quiet;
  std::uint64_t register_edges = 0;  // clock edges the edge-clocked registers have seen
  // The positions of the vector's columns with a clock letter (v_apply_vector_inputs).
  std::vector<std::uint32_t> clock_columns;
  // How v_apply_vector_inputs applies each column's letters, from the column's symbol and
  // polarity and the records, which do not change once complete (v_apply.cpp); made again
  // for a column whose symbol or polarity is not the one it was made for.
  struct ApplyColumn {
    std::int16_t symbol = -1;
    std::uint8_t polarity = 0xff;  // the symbol and polarity it was made for (0xff: not made)
    std::uint16_t flags = 0;
    int reg = -1;      // the register symbol the letters load or show
    int partner = -1;  // the I/O partner a driven level goes to (-1 none)
  };
  std::vector<ApplyColumn> apply_plan;
  // Per extension code, the symbols of that code in symbol order, for the searches of a
  // symbol of the same name by its extension (v_queries.cpp; made at the first search).
  std::vector<std::vector<int>> symbols_by_ext;
  // The symbols named "_CLOCK" and "_COE" (in any case), in symbol order; made with it.
  std::vector<int> reserved_clock, reserved_coe;
  // The settling's step of each frame output, in output order (v_plan_quiet_settles): the
  // output's symbol, the step of that symbol (settle_step), and how the handlers of earlier
  // outputs read its frame value and unsettled flag (read_how when first_read is before the
  // output, else 0: no earlier handler reads it). Empty when some output names no symbol.
  // `slots_to`: the slots before it (up to this index) are evaluated, when marked, before
  // the output's visit, as a pass over the slots does.
  struct OutputStep {
    std::uint32_t symbol = 0;
    int settles = -1;
    std::uint32_t slots_to = 0;
    std::uint8_t kind = kStepGeneral;
    std::uint8_t read_how = 0;
    bool read_before = false;
    bool skippable = false;  // see `frames_match`
  };
  std::vector<OutputStep> output_steps;
  // Visits a settling may leave out. `frames_match`: since the last pass of this engine's
  // settling loop nothing but that loop wrote a frame output's frame value or unsettled
  // flag, so every output whose slot is not marked has the frame value and flag of its
  // rows. `values_match`: since the values were last cleared, a whole handler pass ran, so
  // a frame output's value is its frame value, and a combinational plan's value, output
  // buffer and fed input are those of its frame value. With both, the visit of a
  // `skippable` output (a frame output copied by the handler pass, or a combinational plan
  // whose fed input no other plan feeds; no pending variable to settle) whose slot is not
  // evaluated in the pass and whose rows leave it settled writes nothing and changes
  // nothing: it is left out. `settle_skips` is false when some step of the settling or the
  // pass is the general handler (which may write any of these), or two outputs share a
  // symbol; `frame_output` marks the outputs' symbols.
  // Both hold after every pass of the settling loop (for the outputs it left out, as
  // they held before). `combinational_kept` marks the symbols of the skippable
  // combinational plans, whose steps the handler pass leaves out while values_match holds.
  bool settle_skips = false;
  bool frames_match = false, values_match = false;
  std::vector<std::uint8_t> frame_output, combinational_kept;
  // The register plans that are frame outputs and steps of the handler pass, whose fed
  // input no other plan feeds and whose state no other plan writes: while values_match
  // holds, their value, output buffer and fed input are those of their state.
  std::vector<std::uint8_t> register_kept;
  // The compiled fast path of the common case (v_fast.hpp), made at the first vector: 0
  // off, 1 on, 2 on and checked vector by vector against the general cycle (the tests).
  // After the run: the vectors it ran, and in the checking mode the vectors whose end
  // state differed, the first described.
  std::uint8_t fast_mode = 0;
  std::shared_ptr<VFast> fast;
  std::uint64_t fast_vectors = 0, fast_mismatches = 0;
  std::string fast_first_mismatch;

  const std::string& name(int s) const { return st.file.symbols[static_cast<std::size_t>(s)].name; }
  bool rhsv(int s) const { return (flags[static_cast<std::size_t>(s)] & kAbsUsedAsInput) != 0; }
  bool lhsv(int s) const { return (flags[static_cast<std::size_t>(s)] & kAbsInUse) != 0; }
};

// Symbols that are neither read nor defined become inputs with a pin-record index; the
// reserved signals "_CLOCK" and "_COE" get pin numbers 1 and 2; an input that is no output
// loses its declared inversion (its terms read its signal).
void v_prepare_symbols(VRun& v);
// Simulation records, scratch bindings, feedback variables, shown symbols, initial values.
void v_alloc_sim_state(VRun& v);
void v_set_initial_values(VRun& v);
void v_reset_device_state(VRun& v);
// VRun::first_read, read_how and written_state, and what the quiet settlings compare.
void v_plan_quiet_settles(VRun& v);
// Note 34 for a name that has a clock but no register extension.
void v_check_register_types(VRun& v);

// The handler of one symbol (or its frame value); the unsettled flag.
std::uint32_t v_eval_pin(VRun& v, int symbol, int phase);
// The input-side handlers (input registers, feedbacks, I/O-cell registers).
void v_init_pin_type(VRun& v, int symbol, int type, HandlerScratch& sc);
std::uint32_t v_eval_pin_type(VRun& v, int symbol, int phase);
// The input-side handlers of every symbol; the input registers only when asked.
void v_eval_typed_pins(VRun& v, int phase, bool with_input_registers = true);
// The output buffer: Z while the enable is 0, X for an unknown enable or value.
std::uint8_t v_output_buffer(const VRun& v, std::uint8_t value, int enable, int common);
// Polarity, the output buffer and the feedback variable's product-term input of a stored
// value; the symbol's value.
std::uint8_t v_store_pin_value(VRun& v, int symbol, bool stored, std::uint8_t value,
                               const HandlerScratch& sc);
// "0" or "1" when an ORDER column of the symbol's name drives it, else X.
std::uint8_t v_resolve_floating(const VRun& v, int symbol);
// One test vector of this engine.
void v_simulate_vector(VRun& v, OrderColumns& columns);
void v_apply_vector_inputs(VRun& v, OrderColumns& columns);
void v_apply_clock_inputs(VRun& v, const OrderColumns& columns, int phase);

// The reader's view of the design: ORDER names resolve by extension.
class VDesign final : public SiDesign {
 public:
  explicit VDesign(const VRun& v) : v_(v) {}
  int symbol_count() const override { return static_cast<int>(v_.st.file.nsym()); }
  int find_column_symbol(std::string_view name) const override;
  std::int16_t symbol_pin(int symbol) const override;
  bool symbol_inverted(int symbol) const override;
  std::string header_text(int index) const override { return header_text_at(v_.st.file.header_text, index); }

 private:
  const VRun& v_;
};

}  // namespace drom::sim
