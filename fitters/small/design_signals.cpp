// Per-signal strategies of a pass (the sleep pin, the dedicated input pins left free, fast
// outputs) and the removal of nodes nothing reads.
#include <algorithm>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/name_table.hpp"
#include "fitters/small/text_helpers.hpp"

namespace drom::small {
namespace {

// Whether any equation of a signal other than `self` has a literal in the column.
template <typename Each>
bool column_read(int column, const Cluster& self, Each for_each) {
  bool read = false;
  for_each([&](const Cluster& c) {
    // for_each cannot be stopped early, so later signals are skipped once a reader is found.
    // Leaving out self means that a node read only by its own equations counts as unread.
    if (read || &c == &self) return;
    for (const Equation* e : c.Slots()) {
      if (e == nullptr) continue;
      for (const CoverSet* set : {&e->on, &e->off})
        for (const Cover& cube : *set)
          if (column < cube.len() && cube.text[static_cast<std::size_t>(column)] != '-') read = true;
    }
  });
  return read;
}

}  // namespace

// Besides changing signals, this fills in the sleep pin's name in the settings when sleep is on
// and no name was given.
void Design::ApplySignalStrategies(FitterSettings& settings) {
  if (settings.sleep == 1) {
    if (settings.sleep_pin.empty()) settings.sleep_pin = "POWER_DOWN";
    const bool present = std::any_of(input_pins.begin(), input_pins.end(), [&](const Cluster* c) {
      return StrCaseCmp(c->name, settings.sleep_pin) == 0;
    });
    // FindByName also covers a signal of that name that is not an input pin. An existing signal
    // keeps its own number; only a newly added pin is put at power_down.
    if (!present && FindByName(settings.sleep_pin) == nullptr) {
      Cluster& pin = AddCluster(std::make_unique<Cluster>(settings.sleep_pin, reg::kNone, 0, 0, 0));
      pin.number = geometry->power_down;
      SortClusters();
    }
  }
  // Number 0 makes the input unplaced again, which frees its dedicated pin.
  if (settings.dedicated_input.value == 0)
    for (Cluster* c : input_pins)
      if (c->number != 0 && geometry->IsDedicated(c->number)) c->number = 0;
  const NameTable* fast = settings.output_fast.names ? &*settings.output_fast.names : nullptr;
  // Only ever sets the mark: a signal not chosen here keeps the value it had.
  for (Cluster* c : logic)
    if (settings.output_fast.value == 1 || FindName(c->name, fast) >= 0) c->fast = 1;
}

// Makes one pass. Removing a node can leave a node it read without readers; that one goes in the
// same pass if it comes later in the order.
void Design::RemoveUnusedNodes(Log& log) {
  const auto each = [this](auto f) {
    for (const auto& c : clusters) f(*c);
    // The partial signals of a cascade count as readers too.
    for (const auto& c : split) f(*c);
  };
  // A separate list of pointers, because RemoveCluster changes the clusters while the loop runs.
  const std::vector<Cluster*> in_order = [this] {
    std::vector<Cluster*> list;
    for (const auto& c : clusters) list.push_back(c.get());
    return list;
  }();
  for (Cluster* c : in_order) {
    if (!c->IsNode() || !c->IsCombinational()) continue;
    // Kept: an expander that signals share, or a link of a cascade chain.
    if (!c->sharers.empty() || std::find(cascade.begin(), cascade.end(), c) != cascade.end()) continue;
    bool used = false;
    // Several columns can carry the same node; one literal in one of them is enough to keep it.
    for (int i = 0; i < ColumnCount() && !used; ++i)
      used = columns[static_cast<std::size_t>(i)].cluster == c && column_read(i, *c, each);
    if (used) continue;
    c->fanout = 0;
    // Logged first, while the name can still be read.
    log.log_printf(channel::kReport, "%s is not used, removing it from design\n", c->name.c_str());
    RemoveCluster(*c);
  }
}

// Rebuilds the list of logic signals that read each combinational node that is a foldback or has
// one term. Clearing first keeps repeated calls from adding duplicates.
void Design::RecordSharers() {
  const auto each = [this](auto f) {
    for (Cluster* c : logic) f(*c);
  };
  for (const auto& c : clusters) {
    if (!c->IsNode() || !c->IsCombinational()) continue;
    if (!c->IsFoldback() && c->MainTerms('-') != 1) continue;
    c->sharers.clear();
    for (Cluster* user : logic) {
      if (user == c.get()) continue;
      bool reads = false;
      for (int column : {c->expander_column, c->feedback_column, c->pin_column}) {
        // Skips absent columns and stops testing after the first hit, so a user is listed once
        // even if it reads the node through two columns.
        if (column < 0 || reads) continue;
        // Narrows the walk to one signal, so that column_read answers for this user alone.
        const auto only_user = [&](auto f) {
          each([&](Cluster& u) {
            if (&u == user) f(u);
          });
        };
        reads = column_read(column, *c, only_user);
      }
      if (reads) c->sharers.push_back(user);
    }
  }
}

}  // namespace drom::small
