#pragma once
// The symbol queries of the symbol-driven engine: the controls of a primitive are the
// sibling symbols of its name that carry the control's extension; multiplexer symbols
// ("ckmux", "oemux", ...) name their source in the first row of their frame.
#include <string_view>

#include "simulator/core/v_model.hpp"

namespace drom::sim {

// Names compared ignoring letter case (extensions and the reserved signals).
bool v_iequal(std::string_view a, std::string_view b);
// Types with a handler row of this engine (cell or pin side).
bool v_has_handler(int type);

// The first other symbol of the same name whose extension has the code; the clocks (15,
// 58) default to "_CLOCK" and the common enable (17) to "_COE".
int v_find_feedback_node(VRun& v, int s, int code);
// The first lhsv symbol of the same name with a macrocell-record index and the code; -1
// when the asking symbol has no macrocell-record index.
int v_find_node_symbol_by_type(const VRun& v, int s, int code);
// As above, for an asking symbol with a pin-record index.
int v_find_pin_symbol_by_type(const VRun& v, int s, int code);
// The "io" partner of a symbol with a macrocell-record index; -1 none.
int v_io_partner(const VRun& v, int s);
// The output a feedback belongs to: the first symbol of the same name with a
// macrocell-record index, lhsv and a handler for its cell type; -1 none.
int v_find_same_node_symbol(const VRun& v, int s);
// The symbol takes the macrocell-record index of the first lhsv symbol of its name whose
// extension has the code.
void v_select_pin_record(VRun& v, int s, int code);

// A multiplexer's decoded source and its kind.
struct MuxSource {
  int source = -1;
  int kind = 0;
};
enum class MuxRole { Clock, LatchEnable, OutputEnable, Reset, Preset };
MuxSource v_decode_mux(VRun& v, int mux, MuxRole role);

// A clock found by extension: a driven node that is one literal becomes that literal,
// rising as it is and falling complemented.
void v_resolve_clock(VRun& v, int& clock, int& kind);

// Binding helpers shared by the init handlers.
// The output-enable pair of `asker` (an "oemux" sibling of `mux_owner`, else "oe" and the
// common enable).
void v_bind_output_enables(VRun& v, int mux_owner, int asker, HandlerScratch& sc);
// The clock: an "ckmux" sibling, else the extension's symbol (resolved), with the
// clock-pin flag set when asked.
void v_bind_clock(VRun& v, int s, int clock_code, int mux, bool pin_side_mux, bool flag, HandlerScratch& sc);
// The latch enable: an "lemux" sibling (open while the literal it selects is 1), else "le"
// (29: open while its equation is 1), else the fallback clock code with kind 15.
void v_bind_latch_enable(VRun& v, int s, bool pin_side_mux, int fallback, HandlerScratch& sc);

}  // namespace drom::sim
