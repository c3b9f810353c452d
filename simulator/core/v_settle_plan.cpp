// What engine V's handlers read and write during a settling pass, for skipping the
// settlings that cannot change anything (quiet_settle.hpp).
#include <algorithm>
#include <utility>
#include <vector>

#include "simulator/core/frame_eval.hpp"
#include "simulator/core/v_model.hpp"

namespace drom::sim {

namespace {

// VRun::settle_skips, frame_output and the skippable outputs.
void plan_settle_skips(VRun& v) {
  SimState& st = v.st;
  v.settle_skips = false;
  v.frames_match = v.values_match = false;
  v.frame_output.assign(st.nsym, 0);
  v.combinational_kept.assign(st.nsym, 0);
  v.register_kept.assign(st.nsym, 0);
  bool skips = !v.output_steps.empty();
  for (const VRun::OutputStep& step : v.output_steps) {
    if (v.frame_output[step.symbol] != 0 || step.kind == VRun::kStepGeneral) skips = false;
    v.frame_output[step.symbol] = 1;
  }
  for (int s : v.pass_steps)
    if (v.settle_step[static_cast<std::size_t>(s)].kind == VRun::kStepGeneral) skips = false;
  if (!skips) return;
  std::vector<std::uint8_t> copied(st.nsym, 0);
  std::vector<std::uint8_t> stepped(st.nsym, 0);
  for (int s : v.pass_copies) copied[static_cast<std::size_t>(s)] = 1;
  for (int s : v.pass_steps) stepped[static_cast<std::size_t>(s)] = 1;
  // how many planned handlers feed each input, and how many register plans write each state
  std::vector<int> feeders(st.nsym, 0), writers(st.nsym, 0);
  for (std::size_t s = 0; s < st.nsym; ++s) {
    if (v.handler_plan[s] != VRun::kPlanGeneral && v.store_plan[s].feed >= 0)
      ++feeders[static_cast<std::size_t>(v.store_plan[s].feed)];
    if (v.handler_plan[s] == VRun::kPlanRegister) ++writers[static_cast<std::size_t>(v.d_register[s].state)];
  }
  for (VRun::OutputStep& step : v.output_steps) {
    const int feed = v.store_plan[step.symbol].feed;
    const bool fed_alone = feed < 0 || feeders[static_cast<std::size_t>(feed)] == 1;
    if (step.kind == VRun::kStepRegister && fed_alone && stepped[step.symbol] != 0 &&
        writers[static_cast<std::size_t>(v.d_register[step.symbol].state)] == 1)
      v.register_kept[step.symbol] = 1;
    if (step.settles >= 0) continue;
    step.skippable = (step.kind == VRun::kStepFrame && copied[step.symbol] != 0) ||
                     (step.kind == VRun::kStepCombinational && fed_alone);
    if (step.skippable && step.kind == VRun::kStepCombinational) v.combinational_kept[step.symbol] = 1;
  }
  v.settle_skips = true;
}

}  // namespace

void v_plan_quiet_settles(VRun& v) {
  SimState& st = v.st;
  const auto& outputs = st.form.outputs();
  v.first_read.assign(st.nsym, static_cast<std::uint32_t>(outputs.size()));
  v.written_state.assign(st.nsym, -1);
  v.read_how.assign(st.nsym, 0);
  // read as a value, or only as the clock of edge-clocked registers (its edge, kind 15 or 39)
  std::vector<std::uint8_t> read(st.nsym, 0), edge_clock(st.nsym, 0);
  auto mark = [&](int t, std::uint32_t o) {
    if (!st.valid(t)) return false;
    std::uint32_t& first = v.first_read[static_cast<std::size_t>(t)];
    first = std::min(first, o);
    return true;
  };
  // `how` counts for the frame value of another output than the reader's own
  auto reads = [&](int t, std::uint32_t o, std::uint8_t how = kReadValue) {
    if (!mark(t, o)) return;
    read[static_cast<std::size_t>(t)] = 1;
    if (t != outputs[o].symbol) v.read_how[static_cast<std::size_t>(t)] |= how;
  };
  for (std::uint32_t o = 0; o < outputs.size(); ++o) {
    const int s = outputs[o].symbol;
    if (!st.valid(s)) continue;
    const auto u = static_cast<std::size_t>(s);
    reads(s, o);
    const SimRecord& r = st.records[u];
    if (u >= st.eval_kind.size() || st.eval_kind[u] != kEvalHandler || !r.has_cell_scratch) continue;
    const HandlerScratch& sc = r.cell_scratch;
    // v_eval_pin: the output buffer of a combinational symbol, or the register rules,
    // the bypass and the output buffer
    reads(sc.enable, o);
    reads(sc.enable2, o);
    if (is_combinational_type(r.cell_type) && r.cell_type != vext::kDe) continue;
    // the asynchronous controls count when they are 1 (control_active)
    for (int t : {sc.reset, sc.set, sc.preset, sc.reset2}) reads(t, o, kReadActive);
    for (int t : {sc.data, sc.data2, sc.source, sc.state, st.bypass[u]}) reads(t, o);
    if (r.cell_type == vext::kL || (sc.clock_type != 15 && sc.clock_type != 39)) {
      reads(sc.clock, o);
    } else if (mark(sc.clock, o)) {
      edge_clock[static_cast<std::size_t>(sc.clock)] |= sc.clock_type == 15 ? 1 : 2;
      if (sc.clock != s)
        v.read_how[static_cast<std::size_t>(sc.clock)] |= sc.clock_type == 15 ? kReadRise : kReadFall;
    }
    v.written_state[u] = st.valid(sc.state) ? sc.state : s;
  }
  std::vector<std::uint32_t> symbols, written, clocks;
  std::vector<std::uint8_t> clock_edges;
  // the outputs whose value every pass writes (not those out of use)
  for (const FrameOutput& out : outputs) {
    if (!st.valid(out.symbol)) continue;
    const auto u = static_cast<std::size_t>(out.symbol);
    const bool frame = u < st.eval_kind.size() && st.eval_kind[u] == kEvalFrame;
    const bool handler =
        (u >= st.eval_kind.size() || st.eval_kind[u] == kEvalHandler) && st.records[u].in_use;
    if (frame || handler) written.push_back(static_cast<std::uint32_t>(u));
  }
  std::vector<std::uint8_t> is_written(st.nsym, 0);
  for (std::uint32_t s : written) is_written[s] = 1;
  v.pass_steps_settle = std::all_of(v.pass_steps.begin(), v.pass_steps.end(),
                                    [&](int s) { return is_written[static_cast<std::size_t>(s)] != 0; });
  for (std::size_t s = 0; s < st.nsym; ++s) {
    if (read[s] != 0) symbols.push_back(static_cast<std::uint32_t>(s));
    if (edge_clock[s] != 0) {
      clocks.push_back(static_cast<std::uint32_t>(s));
      clock_edges.push_back(edge_clock[s]);
    }
  }
  v.output_steps.clear();
  bool complete = true;
  for (std::uint32_t o = 0; o < outputs.size(); ++o) {
    const int s = outputs[o].symbol;
    if (!st.valid(s) || static_cast<std::size_t>(s) >= v.settle_step.size()) complete = false;
    if (!complete) break;
    const auto u = static_cast<std::size_t>(s);
    VRun::OutputStep step;
    step.symbol = static_cast<std::uint32_t>(u);
    step.settles = v.settle_step[u].settles;
    step.kind = v.settle_step[u].kind;
    // the register plan writes the state the handler's record names
    if (step.kind == VRun::kStepRegister && v.written_state[u] != v.d_register[u].state) complete = false;
    step.read_before = v.first_read[u] < o;
    step.read_how = step.read_before ? v.read_how[u] : std::uint8_t{0};
    v.output_steps.push_back(step);
  }
  // the slots' outputs follow one another in slot order
  std::uint32_t next = 0;
  const auto& slots = st.form.slots();
  for (std::uint32_t k = 0; complete && k < slots.size(); ++k) {
    if (slots[k].outputs != 0 && slots[k].first_output != next) complete = false;
    for (std::uint32_t o = slots[k].first_output; complete && o < slots[k].first_output + slots[k].outputs;
         ++o)
      v.output_steps[o].slots_to = k + 1;
    next += slots[k].outputs;
  }
  if (next != outputs.size()) complete = false;
  if (!complete) v.output_steps.clear();
  plan_settle_skips(v);
  v.quiet.configure(std::move(symbols), std::move(written), std::move(clocks), std::move(clock_edges));
}

}  // namespace drom::sim
