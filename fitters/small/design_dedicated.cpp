// The dedicated input pins: GCLK drives clocks, GCLR resets and the two OE pins output
// enables without product terms, so the input signals that the control functions read
// most are put there first; the dedicated_input strategy may name signals for them. Before
// that, the control functions may change places: clock and clock enable (swap_clk_ce), and
// reset and preset of a register that holds the complement of its equation's left-hand side
// (swap_preset_reset).
#include <array>
#include <utility>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/name_table.hpp"

namespace drom::small {
namespace {

// Taken pins can still be given to a signal from the name list once no pin is Free; Locked pins
// cannot, so a listed name never displaces another listed name or a pick made under strategy 1.
enum class PinState { Free, Taken, Locked };

struct Dedicated {
  // Only the first letter is tested in pick_dedicated: c reads the clock equations, r the resets,
  // and anything else the output enables.
  const char* role;
  int pin;
  int strategy;  // the dedicated_input_clock, _reset or _oe setting
  PinState state = PinState::Free;
};

// A number of 0 means no pin yet, so a signal that already holds a pin is never picked for a
// second one.
bool unassigned_input(const Cluster* c) {
  return c != nullptr && c->IsPinSignal() && c->IsInputOnly() && c->number == 0;
}

// Each single-literal cube of the control equation the pin drives names a candidate.
Cluster* pick_dedicated(Design& d, std::vector<int>& counts, const char* role) {
  Cluster* best = nullptr;
  int best_column = -1;
  for (const Cluster* c : d.logic) {
    const Equation* e = role[0] == 'c'   ? c->clock.get()
                        : role[0] == 'r' ? c->reset.get()
                                         : c->output_enable.get();
    if (e == nullptr || e->IsEmpty()) continue;
    std::vector<int> columns;
    // A reset may be a sum, so each single-literal ON cube offers its own candidate: a OR b gives
    // both a and b. Clocks and output enables qualify only when the whole equation is one literal.
    if (role[0] == 'r') {
      for (const Cover& cube : e->on)
        if (SingleLiteralPos(cube) >= 0) columns.push_back(SingleLiteralPos(cube));
    } else if (e->on.size() + e->off.size() <= 2 && e->SingleLiteralColumn() >= 0) {
      columns.push_back(e->SingleLiteralColumn());
    }
    for (const int column : columns) {
      Cluster* s = d.columns[static_cast<std::size_t>(column)].cluster;
      if (!unassigned_input(s)) continue;
      // The strict comparison keeps the first candidate found on a tie. The test for no best yet
      // must come first, because best_column is still -1 then and cannot be used as an index.
      if (best == nullptr ||
          counts[static_cast<std::size_t>(column)] > counts[static_cast<std::size_t>(best_column)])
        best = s, best_column = column;
    }
  }
  // Zeroing the count keeps pick_most_used from taking this signal again, even if a listed name
  // later pushes it off its pin.
  if (best != nullptr) counts[static_cast<std::size_t>(best_column)] = 0;
  return best;
}

Cluster* pick_most_used(Design& d, std::vector<int>& counts) {
  int best_column = -1;
  for (std::size_t i = 0; i < d.columns.size(); ++i) {
    if (!unassigned_input(d.columns[i].cluster) || counts[i] <= 0) continue;
    if (best_column < 0 || counts[i] > counts[static_cast<std::size_t>(best_column)])
      best_column = static_cast<int>(i);
  }
  if (best_column < 0) return nullptr;
  counts[static_cast<std::size_t>(best_column)] = 0;
  return d.columns[static_cast<std::size_t>(best_column)].cluster;
}

}  // namespace

int Design::SwapClockEnable(Log& log) {
  Cluster::ClockClaim claim;
  // The claim is gathered over the whole design before anything is exchanged, so a failure here
  // returns 1 with no SwapClkCe call made.
  for (const Cluster* c : logic)
    if (c->GlobalClockClaim(*this, claim, log) != 0) return 1;
  if (claim.first == nullptr) return 0;
  for (Cluster* c : logic) c->SwapClkCe(*this, *claim.first, log);
  return 0;
}

void Design::SwapPresetReset(Log& log) {
  for (Cluster* c : logic) {
    if (!c->HoldsComplement() || (!c->HasReset() && !c->HasPreset())) continue;
    log.log_printf(channel::kReport, "*** %s holds its complement: its reset and preset are exchanged ***\n",
                   c->name.c_str());
    // The two slots are exchanged even when one is empty: a register with only a reset comes out
    // with only a preset.
    std::swap(c->reset, c->preset);
  }
}

std::vector<int> Design::CountColumnUse() {
  std::vector<int> counts(columns.size(), 0);
  for (const Cluster* c : logic) {
    // The flags are fresh for each cluster, so it counts once per column however many of its cubes
    // read it: a signal read in three cubes and the clock of one register adds 1, not 4.
    std::vector<int> used(columns.size(), 0);
    for (const Equation* e : c->Slots())
      if (e != nullptr)
        for (const CoverSet* set : {&e->on, &e->off})
          for (const Cover& cube : *set) MarkColumns(cube, used);
    // Both sizes are checked because MarkColumns may change the length of the flag vector.
    for (std::size_t i = 0; i < counts.size() && i < used.size(); ++i) counts[i] += used[i] != 0 ? 1 : 0;
  }
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].cluster != nullptr) columns[i].cluster->fanout = counts[i];
  return counts;
}

void Design::AssignDedicatedInputs(const FitterSettings& settings, Log& log) {
  const NameTable* names = settings.dedicated_input.names ? &*settings.dedicated_input.names : nullptr;
  // A name list alone is enough to go on, and the picks by role then run as well, before the names
  // are placed.
  if (settings.dedicated_input.value != 1 && CountNames(names) == 0) return;
  std::vector<int> counts = CountColumnUse();
  const Geometry& g = *geometry;
  // In the order of the picks; listed names fill them in the order OE1, OE2, GCLR, GCLK.
  std::array<Dedicated, 4> pins = {Dedicated{"clock", g.gclk, settings.dedicated_input_clock},
                                   Dedicated{"reset", g.gclr, settings.dedicated_input_reset},
                                   Dedicated{"oe", g.oe1, settings.dedicated_input_oe},
                                   Dedicated{"oe", g.oe2, settings.dedicated_input_oe}};
  for (Dedicated& p : pins) {
    Cluster* preassigned = nullptr;
    for (Cluster* c : input_pins)
      if (c->number == p.pin) preassigned = c;
    // Without strategy 1 a preassigned pin is left alone. With it a candidate is sought anyway,
    // and the preassigned signal stays, as Taken, only when none is found.
    if (p.strategy == 1 || preassigned == nullptr) {
      if (Cluster* s = pick_dedicated(*this, counts, p.role)) {
        if (preassigned != nullptr && preassigned != s) preassigned->number = 0;  // the strategy wins
        s->number = p.pin;
        p.state = p.strategy == 1 ? PinState::Locked : PinState::Taken;
        continue;
      }
    }
    if (preassigned != nullptr) p.state = PinState::Taken;
  }
  if (names != nullptr) {
    int listed = 0;
    for (const std::string& name : names->names()) {
      if (name.empty() || listed == 4) continue;
      // The name is counted before it is looked up, so an unknown name still uses up one of the
      // four places.
      ++listed;
      Cluster* s = FindByName(name);
      if (s == nullptr) continue;
      // These are indices into pins, whose own order is GCLK, GCLR, OE1, OE2.
      const std::array<std::size_t, 4> order = {2, 3, 1, 0};
      Dedicated* target = nullptr;
      for (std::size_t i : order)
        if (target == nullptr && pins[i].state == PinState::Free) target = &pins[i];
      // Reached without a target only when no pin is Free. With GCLK Taken and the rest Free,
      // three listed names fill OE1, OE2 and GCLR, and the fourth displaces the signal on GCLK.
      for (std::size_t i : order)
        if (target == nullptr && pins[i].state != PinState::Locked) target = &pins[i];
      if (target == nullptr) {
        log.log_printf(channel::kReport, "No more dedicated input pin for %s\n", s->name.c_str());
        continue;
      }
      if (Cluster* holder = FindByNumber(target->pin); holder != nullptr && holder != s) {
        log.log_printf(channel::kReport,
                       "Signal %s at pin %d is overridden by property dedicated-input pin %s\n",
                       holder->name.c_str(), target->pin, s->name.c_str());
        holder->number = 0;
      }
      s->number = target->pin;
      target->state = PinState::Locked;
    }
  }
  log.write(channel::kReport,
            "\n\nFinal global control pins assignment (if "
            "applicable)...\n-------------------------------------------------------\n");
  for (Dedicated& p : pins) {
    if (p.state != PinState::Free) {
      if (const Cluster* s = FindByNumber(p.pin))
        log.log_printf(channel::kReport, "%s assigned to pin %d\n", s->name.c_str(), p.pin);
      continue;
    }
    // Pins still Free go to the most read inputs left, whether or not a control equation reads
    // them; this must follow the name list, which needs to see those pins as Free.
    if (Cluster* s = pick_most_used(*this, counts)) s->number = p.pin;
  }
}

}  // namespace drom::small
