// The placement passes of a fitting run. Each pass builds the design anew from the input
// PLA, prepares its logic for the device (design rule checks, dedicated inputs, node
// collapsing, XOR synthesis, foldback expanders, cascade chains, splitting), places the
// preassigned and then the floating signals and programs the macrocells. A pass that fails
// is followed by its sub-passes (after splitting, after cascades), by repeats when control
// equations were patched, and by the next algorithm, which varies the preassignments and
// the XOR synthesis.
#include <sstream>

#include "fitters/small/fitter_run.hpp"
#include "fitters/small/jedec_file.hpp"
#include "fitters/small/output_covers.hpp"
#include "fitters/small/strategy.hpp"
#include "fitters/small/text_helpers.hpp"
#include "platform/interruption.hpp"

namespace drom::small {
namespace {

constexpr int kPassFailed = 1;

// Some signal other than the sleep pin has a number of its own.
bool has_preassignments(const Design& design, const FitterSettings& s) {
  for (const auto& c : design.clusters)
    if (c->number != 0 && (s.sleep_pin.empty() || StrCaseCmp(c->name, s.sleep_pin) != 0)) return true;
  return false;
}

// Every number but the sleep pin's is cleared, so that the placer chooses them all.
void drop_preassignments(Design& design, const FitterSettings& s) {
  for (const auto& c : design.clusters) {
    if (!s.sleep_pin.empty() && StrCaseCmp(c->name, s.sleep_pin) == 0) continue;
    c->number = 0;
    c->preassigned = 0;
  }
}

int toggled(int value) { return value == 1 ? 0 : 1; }

// The design steps that shape the logic for the device, in their order. 0, or 1 when a
// step fails this pass.
int prepare_logic(FitterRun& run, Design& d) {
  FitterSettings& s = run.settings;
  FitState& f = run.fit;
  Log& log = run.log;
  d.ApplySignalStrategies(s);
  if (s.swap_clk_ce == 1 && d.SwapClockEnable(log) != 0) return kPassFailed;
  if (s.swap_preset_reset == 1) d.SwapPresetReset(log);
  if (d.DRC(s, log) != 0) return kPassFailed;
  d.AssignDedicatedInputs(s, log);
  d.ApplyExpanders(s);
  d.ApplyInversions();
  (void)d.CountColumnUse();
  d.RemoveUnusedNodes(log);
  if (s.optimize != optimize::kOff) {
    if (d.CollapseNodes(f.sub_pass, s, log) != 0) return kPassFailed;
    // A trial of the rebuilt form that rebuilds nothing would only repeat the fit it is
    // measured against.
    if (d.DecomposeWideEquations(log, !f.decompose) == 0 && f.trial && f.decompose) return kPassFailed;
    for (Cluster* c : d.logic) c->DecideXor(d, s, &f.xor_splits);
    if (d.FoldbackLogic(s, log) != 0) {
      f.too_wide = true;
      return kPassFailed;
    }
    for (Cluster* c : d.logic) c->OrderXorHalves();
    d.FindXorCandidates(s, log);
    d.SynthesizeXor(s, log);
    d.CascadeLogic(f.sub_pass, s, f.cascade_flag, log);
    if (d.SplitDesignEquations(f.sub_pass, s, f.split_flag, log) != 0) {
      f.too_wide = true;
      return kPassFailed;
    }
    (void)d.CountColumnUse();
    d.RemoveUnusedNodes(log);
  }
  return 0;
}

// The placement and the programming of the prepared design. 0, or 1 with the no-fit
// summary in the report.
int place_and_program(FitterRun& run, Design& d, Device& device) {
  FitState& f = run.fit;
  Log& log = run.log;
  const auto no_fit = [&] {
    if (log.debug()) d.PrintProgrammedLogic(run.settings.device_name, f.eq_counter, log);
    if (device.NoFitSummary(d, log)) f.design_error = true;
    return kPassFailed;
  };
  d.RecordSharers();
  (void)d.SeparateExpandersByBlock(log);
  if (device.PreassignPins(d, f.node_mode, f.repeat, log) != 0) return no_fit();
  if (device.PlaceFloating(d, run.settings, log) != 0) return no_fit();
  if (d.CheckEquations(log) != 0) return no_fit();
  if (device.ProgramCells(d, log) != 0) return no_fit();
  if (log.debug()) device.Census(d, log);
  return 0;
}

}  // namespace

void PrintPassHeader(FitterRun& run, const std::string& text) {
  FitState& f = run.fit;
  if (!f.preassignments) {
    f.header_text = "NONE";
  } else if (text != f.header_text) {
    f.header_text = text;
    f.algorithm_counter = 1;
  }
  const std::string line = format_text(" Fitter_Pass %d,  Preassign = %-6s,  Algorithm = %d\n",
                                       f.pass_counter, f.header_text.c_str(), f.algorithm_counter);
  if (!run.settings.silent) run.log.write(channel::kConsole, line);
  const std::string rule(70, '-');
  run.log.write(channel::kReport, "\n" + rule + "\n" + line + rule + "\n");
  ++f.pass_counter;
  ++f.algorithm_counter;
}

int RunFitterPass(FitterRun& run, int algorithm) {
  FitterSettings& s = run.settings;
  FitState& f = run.fit;
  Log& log = run.log;
  const int xor_value = s.xor_synthesis.value;
  platform::poll_interruption();
  f.device.reset();
  f.design = std::make_unique<Design>(&run.input_pla);
  Design& d = *f.design;
  d.geometry = &GeometryOf(s.package);
  f.repeat = false;
  if (d.BuildClusters(log, s.silent) != 0) {
    f.design_error = true;
    return kPassFailed;
  }
  d.ApplySignalStrategies(s);
  d.RemoveUnusedSignals(s.sleep_pin, log);
  f.preassignments = has_preassignments(d, s);

  switch (algorithm) {
    case 1:
    case 2:
    case 6:
    case 7:
      PrintPassHeader(run, "IGNORE");
      drop_preassignments(d, s);
      break;
    case 4:
    case 5:
      PrintPassHeader(run, "KEEP");
      break;
    default:
      return kPassFailed;
  }
  if (algorithm != 1 && algorithm != 4) {
    ResetStrategyForPass(s);
    ApplyDefaults(s);
    s.xor_synthesis.value = xor_value;
  }

  f.device = std::make_unique<Device>(d);
  if (!s.test_vector_only) {
    const int prepared = prepare_logic(run, d);
    if (d.design_error) f.design_error = true;
    if (prepared != 0) return prepared;
    if (place_and_program(run, d, *f.device) != 0) return kPassFailed;
  }
  // The JEDEC file, with the test vectors, ends a pass that placed every signal (a trial's
  // only once the run keeps it). A file that cannot be written ends the run: no later pass
  // could write it either.
  if (f.trial) return 0;
  if (!WriteJedecFile(run, *f.device)) {
    f.output_error = true;
    return kPassFailed;
  }
  return 0;
}

namespace {

// The pass of an algorithm, then its repeats and sub-passes while they can still help.
// Whether the run is over (a fit, or a failure no later pass can mend); result the last
// pass's.
bool run_algorithm(FitterRun& run, int algorithm, int& result) {
  FitState& f = run.fit;
  const auto pass = [&](int sub_pass) {
    f.sub_pass = sub_pass;
    result = RunFitterPass(run, algorithm);
    f.numbers_dropped = result == 0 && (algorithm == 6 || algorithm == 7);
    return result == 0 || f.design_error || f.output_error;
  };
  if (pass(1)) return true;
  if (f.repeat && pass(1)) return true;
  if (f.split_flag) {
    if (pass(2)) return true;
    if (f.repeat && pass(2)) return true;
  }
  return f.cascade_flag && pass(3);
}

int run_algorithms(FitterRun& run) {
  FitterSettings& s = run.settings;
  FitState& f = run.fit;
  int result = kPassFailed;
  for (int i = 1; i <= 4; ++i) {
    const int mode = s.preassign;
    const bool optimize_off = s.optimize == optimize::kOff;
    int algorithm = 0;
    if (mode == preassign::kIgnore) {
      if (i == 3) return kPassFailed;
      if (i == 2) {
        if (optimize_off) break;
        s.xor_synthesis.value = toggled(s.xor_synthesis.value);
        f.strategy_changed += 2;
      }
      algorithm = i == 1 ? 1 : 2;
    } else if (i == 1) {
      algorithm = 4;
    } else if (i == 2) {
      if (optimize_off) continue;
      s.xor_synthesis.value = toggled(s.xor_synthesis.value);
      f.strategy_changed += 2;
      algorithm = 5;
    } else {
      // Passes without the preassigned numbers: only when trying them was asked for.
      if (!f.preassignments || mode != preassign::kTry) continue;
      if (i == 4 && optimize_off) continue;
      s.xor_synthesis.value = toggled(s.xor_synthesis.value);
      if (f.strategy_changed == 0)
        f.strategy_changed = 2;
      else if (f.strategy_changed == 2)
        f.strategy_changed = 0;
      algorithm = i == 3 ? 6 : 7;
    }
    if (run_algorithm(run, algorithm, result)) break;
  }
  return result;
}

// What the passes of a trial write (console, standard error, error file, report), held back
// until the run knows whether the trial's fit is the one it keeps.
struct HeldText {
  std::ostringstream console, errors, error_file, report;

  void ReplayInto(Log& log) const {
    log.write(channel::kConsole, console.str());
    log.write(channel::kStderr, errors.str());
    log.write(channel::kErrorFile, error_file.str());
    log.write(channel::kReport, report.str());
  }
};

// A trial fit: the first algorithm of the preassign mode runs once more, with the settings
// the run was given, quietly and without the JEDEC file; its fit is kept, the note and its
// text shown and its JEDEC file written only when it uses fewer macrocells. Otherwise the
// run is left exactly as the passes before left it. `decompose` rebuilds wide equations
// through nodes; `restore` is called when the trial is not kept.
template <typename Restore>
int keep_smaller_trial_fit(FitterRun& run, const FitterSettings& given, bool decompose, const char* note,
                           Restore restore) {
  FitState kept = std::move(run.fit);
  const FitterSettings kept_settings = run.settings;
  FitState& f = run.fit;
  f = FitState{};
  f.output_pla = kept.output_pla;
  f.pass_counter = kept.pass_counter;
  f.algorithm_counter = kept.algorithm_counter;
  f.header_text = kept.header_text;
  f.strategy_changed = kept.strategy_changed;
  f.node_mode = kept.node_mode;
  f.eq_counter = kept.eq_counter;
  f.xor_splits = kept.xor_splits;
  f.decompose = decompose;
  f.trial = true;
  run.settings = given;

  const Log shown = run.log;
  HeldText held;
  run.log = Log(held.console, held.errors);
  run.log.set_report(&held.report);
  run.log.set_error_file(&held.error_file);
  run.log.set_debug(shown.debug());
  int result = kPassFailed;
  (void)run_algorithm(run, given.preassign == preassign::kIgnore ? 1 : 4, result);
  run.log = shown;

  const int before = kept.device->MacrocellsUsed();
  const bool smaller = result == 0 && !f.design_error && f.device != nullptr &&
                       f.device->MacrocellsUsed() < before;
  if (!smaller) {
    run.fit = std::move(kept);
    run.settings = kept_settings;
    restore();
    return 0;
  }
  f.trial = false;
  run.log.log_printf(channel::kReport, note, f.device->MacrocellsUsed(), before);
  held.ReplayInto(run.log);
  if (!WriteJedecFile(run, *f.device)) {
    f.output_error = true;
    return kPassFailed;
  }
  return 0;
}

// A design that fits may still have wide equations, split over many macrocells, whose
// form rebuilt through nodes is far smaller (the XOR of eight inputs: 128 products split
// over 28 macrocells, or 5 macrocells through nodes): a trial on the rebuilt form. No
// trial runs when the rebuilding changes nothing.
int keep_smaller_rebuilt_fit(FitterRun& run, const FitterSettings& given) {
  return keep_smaller_trial_fit(
      run, given, true,
      "\nThe design fits in fewer macrocells with its wide equations rebuilt through nodes: %d instead of %d\n",
      [] {});
}

// The minimizer keeps products shared between outputs, where each macrocell sums its own:
// a trial on each output's own products (NarrowOutputCovers), when that changes a cover.
// The shared products can be worth more than they cost (the foldback expanders are built
// from them), so the narrowed form is kept only when it fits in fewer macrocells.
int keep_smaller_narrowed_fit(FitterRun& run, const FitterSettings& given) {
  PlaFile minimized = run.input_pla;
  if (NarrowOutputCovers(run.input_pla) == 0) return 0;
  return keep_smaller_trial_fit(
      run, given, false,
      "\nThe design fits in fewer macrocells with each output's own products: %d instead of %d\n",
      [&] { run.input_pla = std::move(minimized); });
}

}  // namespace

int RunFitterPasses(FitterRun& run) {
  const FitterSettings given = run.settings;
  FitState& f = run.fit;
  int result = run_algorithms(run);
  if (result == 0 && !f.design_error && !f.output_error && given.optimize != optimize::kOff &&
      !given.test_vector_only) {
    // Only a minimized design has products shared by the minimizer.
    if (given.input_pla != given.design_pla && keep_smaller_narrowed_fit(run, given) != 0) return kPassFailed;
    return keep_smaller_rebuilt_fit(run, given);
  }
  if (result == 0 || f.design_error || f.output_error || given.optimize == optimize::kOff) return result;
  // Only equations too wide to split or to share through foldbacks can gain from being
  // rebuilt through nodes: a design that failed for any other reason (pins it must keep,
  // too many signals) ends as the passes before left it, report and all.
  if (!f.too_wide) return result;
  // The last resort: the first algorithm of the preassign mode again, with the settings
  // the run was given, its wide equations rebuilt through nodes (a ripple adder written
  // in two-level form). The passes before keep every design they fit unchanged.
  run.settings = given;
  f.decompose = true;
  (void)run_algorithm(run, given.preassign == preassign::kIgnore ? 1 : 4, result);
  return result;
}

}  // namespace drom::small
