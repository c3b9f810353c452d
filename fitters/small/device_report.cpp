// The device's report sections: the census of placed signals, the resource usage table
// with its totals, and the no-fit summary.
#include <cstdio>
#include <string>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/device.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {
namespace {

// Writes the device's state as text and computes the figures that go with it, changing nothing in
// the device. The census goes to the debug channel, while the usage table and the no-fit list go
// to the report channel. ResourceUsage makes one pass over the cells, printing a row and adding to
// per-block and whole-device counters, and prints those counters once the rows are done.
// MacrocellsUsed and NoFitSummary also hand a result back to the caller. The methods share no
// state beyond the cells and signal lists, so they can run in any order once placement is
// finished.
int term_count(const Equation* e, bool off) {
  return e == nullptr ? 0 : static_cast<int>(off ? e->off.size() : e->on.size());
}

// Absent functions print nothing and the lines carry no label, so the fixed order (main, clock,
// reset, preset, output enable, clock enable) is the only hint to which function a line belongs
// to.
void census_equations(const Cluster& s, Log& log) {
  for (const Equation* e : {s.main.get(), s.clock.get(), s.reset.get(), s.preset.get(), s.output_enable.get(),
                            s.clock_enable.get()})
    if (e != nullptr) log.log_printf(kDebug, "\t%d onset, %d offset\n", term_count(e, false), term_count(e, true));
}

// Integer division rounds down: 5 of 16 gives 500 / 16 = 31. The divisor must not be zero; the
// callers pass 16 or 32.
int percent(int count, int of) { return count * 100 / of; }

}  // namespace

void Device::Census(const Design& design, Log& log) const {
  (void)design;
  log.log_printf(kDebug, "There are %d FixedSignals\n", static_cast<int>(fixed_signals.size()));
  log.log_printf(kDebug, "There are %d FloatingSignals\n", static_cast<int>(floating_signals.size()));
  log.log_printf(kDebug, "There are %d JammedSignals\n", static_cast<int>(jammed_signals.size()));
  log.log_printf(kDebug, "There are %d StuckSignals\n", static_cast<int>(stuck_signals.size()));
  for (const auto& cell : cells) {
    // Only cells holding a cluster are listed. A cell whose first product term is in use without
    // any cluster is skipped here, although MacrocellsUsed counts it.
    if (cell->pin_cluster == nullptr && cell->feedback_cluster == nullptr && cell->expander_cluster == nullptr &&
        cell->cascade_cluster == nullptr)
      continue;
    log.log_printf(kDebug, "\n****** Cell %d (Pin %d): type %d *****\n", cell->mc, cell->pin, cell->pin_kind);
    if (cell->pin_cluster != nullptr) {
      log.log_printf(kDebug, "Pin: %s\n", cell->pin_cluster->name.c_str());
      census_equations(*cell->pin_cluster, log);
    }
    if (cell->feedback_cluster != nullptr) {
      log.log_printf(kDebug, "FB: %s (node %d)\n", cell->feedback_cluster->name.c_str(), cell->feedback_node);
      census_equations(*cell->feedback_cluster, log);
    }
    if (cell->expander_cluster != nullptr)
      log.log_printf(kDebug, "Exp: %s\n", cell->expander_cluster->name.c_str());
    // The std::string temporary supplies the terminated text that %s needs and lives until the
    // call returns.
    log.log_printf(kDebug, "Output configuration = %s\n", std::string(ConfigName(cell->output_cfg)).c_str());
    log.log_printf(kDebug, "Feedback configuration = %s\n", std::string(ConfigName(cell->feedback_cfg)).c_str());
    log.log_printf(kDebug, "Cascade-out configuration = %s\n", std::string(ConfigName(cell->cascade_cfg)).c_str());
    log.log_printf(kDebug, "Expander configuration = %s\n", std::string(ConfigName(cell->expander_cfg)).c_str());
  }
}

int Device::MacrocellsUsed() const {
  int used = 0;
  for (const auto& cell : cells) {
    // Cells numbered 0 stay out of the macrocell count even when they hold clusters.
    if (cell->mc == 0) continue;
    const Cluster* pin = cell->pin_cluster;
    // Product term 0 can be in use with no expander cluster recorded. That still occupies the
    // macrocell, and the usage table shows the same case as "N.A.".
    const bool foldback = cell->expander_cluster != nullptr ||
                          (cell->pt_state[0] != use::kFree && cell->pt_state[0] != use::kUnavailable);
    // An input-only pin needs no logic and does not count by itself. Each cell adds at most one,
    // however many of the conditions hold. A cell with only a foldback or a cascade counts here
    // but not in the "logic cells" total of ResourceUsage.
    if ((pin != nullptr && !pin->IsInputOnly()) || cell->feedback_cluster != nullptr || foldback ||
        cell->cascade_cluster != nullptr)
      ++used;
  }
  return used;
}

void Device::ResourceUsage(const Design& design, Log& log) const {
  // The longest name picks one of three layouts: up to 10 characters, 11 to 16, and longer. The
  // three formats must take the same eight arguments in the same order, because one call below
  // serves them all.
  const int n = design.LongestName();
  log.write(channel::kReport, "\f\n\n** Resource Usage **\n\n");
  const char* format = nullptr;
  if (n <= 10) {
    log.write(channel::kReport,
              "   pin_num pin_name output_type feedback    foldback   cascade_out output_slew\n");
    format = "MC%-2d  %-5d %-10s %-9s %-11s %-11s %-13s %-s\n";
  } else if (n > 16) {
    log.write(channel::kReport,
              "   pin_num pin_name            output_type   feedback                 foldback             "
              "cascade_out      output_slew\n");
    format = "MC%-2d  %-5d %-22s %-9s %-22s %-22s %-22s %-s\n";
  } else {
    log.write(channel::kReport,
              "   pin_num pin_name     output_type   feedback          foldback         cascade_out   output_slew\n");
    format = "MC%-2d  %-5d %-16s %-9s %-16s %-16s %-16s %-s\n";
  }
  int dedicated = 0, inputs = 0, outputs = 0, cascades_total = 0, flip_flops = 0, foldbacks_total = 0;
  // Index 0 is block A and index 1 is block B, as chosen by `lab` below.
  int io[2] = {0, 0}, logic[2] = {0, 0}, foldbacks[2] = {0, 0}, cascades[2] = {0, 0};
  int logic_total = 0;
  for (const auto& cell : cells) {
    const Cluster* pin = cell->pin_cluster;
    const Cluster* fb = cell->feedback_cluster;
    const Cluster* exp = cell->expander_cluster;
    const Cluster* cas = cell->cascade_cluster;
    std::string fb_text = "--";
    if (fb != nullptr) {
      fb_text = fb->name;
      // The extension suffix of the main function is appended, so the feedback text can be longer
      // than the bare name; the column widths are minimums and cut nothing.
      if (fb->main != nullptr) fb_text += std::string(fb->main->ExtensionSuffix());
    }
    std::string exp_text = "--";
    if (exp != nullptr) {
      exp_text = exp->ImplementedSet() == implemented::kOn ? "!" + exp->name : exp->name;
    } else if (cell->pt_state[0] != use::kFree && cell->pt_state[0] != use::kUnavailable) {
      exp_text = "N.A.";
    }
    std::string cas_text = "--";
    if (cas != nullptr) {
      char buffer[64];
      // snprintf cuts the text at 63 characters, which leaves 60 for the name after the arrow.
      std::snprintf(buffer, sizeof buffer, "-> %-10s", cas->name.c_str());
      cas_text = buffer;
    }
    log.log_printf(channel::kReport, format, cell->mc, cell->pin, pin != nullptr ? pin->name.c_str() : "--",
                   pin != nullptr && !pin->IsInputOnly() ? (pin->IsCombinational() ? "com" : "reg") : "--",
                   fb_text.c_str(), exp_text.c_str(), cas_text.c_str(), cell->slew == 1 ? "fast" : "slow");

    // A cell numbered 0 also lands in index 0, which is why the I/O pin count below tests the
    // number separately.
    const int lab = cell->mc > kMacrocellsPerLab ? 1 : 0;
    if (cell->pin_kind == pin_kind::kDedicated) {
      if (pin != nullptr) ++dedicated;
    } else if (pin != nullptr) {
      // The conditional yields the counter itself, so exactly one of the two is incremented.
      // Dedicated pins are kept apart and join the inputs only in the "Total input pins" line.
      ++(pin->IsInputOnly() ? inputs : outputs);
    }
    if (pin != nullptr && cell->mc != 0) ++io[lab];
    // A cell with both pin logic and feedback is still one logic cell.
    if ((pin != nullptr && !pin->IsInputOnly()) || fb != nullptr) {
      ++logic[lab];
      ++logic_total;
    }
    if (exp != nullptr) {
      ++foldbacks[lab];
      ++foldbacks_total;
    }
    if (cas != nullptr) {
      ++cascades[lab];
      ++cascades_total;
    }
    if (cell->ff_use == use::kTaken || cell->ff_use == use::kProgrammed) ++flip_flops;
  }
  log.write(channel::kReport, "\n\n");
  log.write(channel::kReport, "Logic Array Block   Logic Cells   I/O Pins      Foldbacks    Cascades\n");
  const char* labs[2] = {"A: LC1  - LC16      ", "B: LC17 - LC32      "};
  for (int i = 0; i < 2; ++i)
    log.log_printf(channel::kReport, "%s%2d/16(%3d%%)   %2d/16(%3d%%)   %2d/16(%3d%%)   %2d\n", labs[i], logic[i],
                   percent(logic[i], 16), io[i], percent(io[i], 16), foldbacks[i], percent(foldbacks[i], 16),
                   cascades[i]);
  log.write(channel::kReport, "\n\n");
  // Each of the four dedicated pins is worth 25 percent, so three give 75%.
  log.log_printf(channel::kReport, "Total dedicated input pins used:        %2d/ 4 (%d%%)\n", dedicated,
                 dedicated * 25);
  log.log_printf(channel::kReport, "Total I/O pins used                     %2d/32 (%d%%)\n", io[0] + io[1],
                 percent(io[0] + io[1], 32));
  log.log_printf(channel::kReport, "Total logic cells used                  %2d/32 (%d%%)\n", logic_total,
                 percent(logic_total, 32));
  log.log_printf(channel::kReport, "Total Flip-Flop used                    %2d/32 (%d%%)\n", flip_flops,
                 percent(flip_flops, 32));
  log.log_printf(channel::kReport, "Total foldback logic used               %2d/32 (%d%%)\n", foldbacks_total,
                 percent(foldbacks_total, 32));
  log.log_printf(channel::kReport, "Total cascade used                      %2d\n", cascades_total);
  log.log_printf(channel::kReport, "Total input pins                        %2d\n", inputs + dedicated);
  log.log_printf(channel::kReport, "Total output pins                       %2d\n", outputs);
}

// Prints the need of each stuck signal, then of each jammed one, and returns whether the sum
// exceeds 80. A sum of exactly 80 gives false, as do two empty lists, for which the heading is
// still printed.
bool Device::NoFitSummary(const Design& design, Log& log) const {
  log.write(channel::kReport, "\nNo-Fit Summary:\n--------------------------------------\n");
  log.write(channel::kReport, "The following signals could not be fitted\n");
  int total = 0;
  for (const std::vector<Cluster*>* list : {&stuck_signals, &jammed_signals})
    for (const Cluster* s : *list) {
      const int need = s->PtNeed(design);
      log.log_printf(channel::kReport, "%s : requires %d product terms\n", s->name.c_str(), need);
      total += need;
    }
  return total > 80;
}

}  // namespace drom::small
