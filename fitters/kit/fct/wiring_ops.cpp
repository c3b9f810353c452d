/*
 * Builds and copies wiring records, and counts or renames the signals they mention. Counting and
 * renaming share one walk, ForEachSignal, which hands each signal field to a callback, so both
 * agree on what a signal field is. A field added to Gate or Buffer has to be listed there to be
 * seen by either.
 */
#include "fitters/kit/fct/wiring_ops.hpp"

#include <string>
#include <utility>

#include "fitters/kit/core/str.hpp"

namespace drom::fitkit {
namespace {

// A fresh entry has kind kNoGate yet already holds a default Gate, so the kind must be tested
// before its fields are walked.
bool HasSignalFields(const WiringEntry& entry) { return entry.kind >= T_GATE && entry.kind <= BUF_GATE; }

// Calls visit on every signal field of the entry.
template <class Entry, class Visit>
void ForEachSignal(Entry& entry, const Visit& visit) {
  // The alternative held by the variant, not the kind, decides which fields are visited.
  if (auto* gate = entry.gate()) {
    for (auto* field :
         {&gate->clock, &gate->reset, &gate->preset, &gate->enable, &gate->oe, &gate->data, &gate->inJ,
          &gate->inK, &gate->extra1, &gate->extra2, &gate->extra3, &gate->out, &gate->outBar, &gate->outZ})
      visit(*field);
  } else if (auto* buffer = entry.buffer()) {
    for (auto* field : {&buffer->in, &buffer->out, &buffer->pad, &buffer->en}) visit(*field);
  } else if (auto* unknown = entry.unknown()) {
    for (auto& pin : unknown->Pins) visit(pin.signal);
  }
}

// Unset fields are empty, so without the first test an empty name could match them.
bool NamesSignal(const std::string& field, const std::string& name) {
  return !name.empty() && StrEqual(field.c_str(), name.c_str()) == 1;
}

}  // namespace

std::unique_ptr<ExtraWiring> WiringNew() { return std::make_unique<ExtraWiring>(); }

std::unique_ptr<ExtraWiring> WiringCopy(const ExtraWiring* wiring) {
  if (wiring == nullptr) return nullptr;
  auto copy = WiringNew();
  copy->Gates.set_capacity(wiring->Gates.capacity());
  for (const auto& entry : wiring->Gates) {
    // Copies the variant by value, so the new entry shares nothing with the old one; only a Gate's
    // word is then reset.
    auto entry_copy = std::make_unique<WiringEntry>(*entry);
    if (Gate* gate = entry_copy->gate()) gate->word = 0;
    copy->Gates.add(std::move(entry_copy));
  }
  copy->Aliases = wiring->Aliases;
  return copy;
}

void WiringFree(std::unique_ptr<ExtraWiring>& wiring) { wiring.reset(); }

std::unique_ptr<WiringEntry> WiringEntryNew() { return std::make_unique<WiringEntry>(); }
Gate GateNew() { return Gate{}; }
Buffer BufferNew() { return Buffer{}; }
UnknownGate UnknownGateNew() { return UnknownGate{}; }
UnknownGatePin UnknownGatePinNew() { return UnknownGatePin{}; }

int WiringSignalCount(const Fct& fct, std::string_view name) {
  if (!fct.Wiring) return 0;
  const std::string key(name);
  int count = 0;
  for (const auto& entry : fct.Wiring->Gates) {
    if (!HasSignalFields(*entry)) continue;
    // Fields are counted, not entries: a gate with the name on both data and enable adds 2.
    ForEachSignal(std::as_const(*entry),
                  [&](const std::string& field) { count += NamesSignal(field, key) ? 1 : 0; });
  }
  return count;
}

bool WiringUsesSignal(const Fct& fct, std::string_view name) { return WiringSignalCount(fct, name) > 0; }

void WiringRenameSignal(Fct& fct, std::string_view old_name, std::string_view new_name, bool with_aliases) {
  if (!fct.Wiring) return;
  // The new name may be a view of a field that is about to change.
  const std::string replacement(new_name);
  const std::string old_text(old_name);
  const auto rename = [&](std::string& field) {
    // An empty replacement leaves the field with no signal; an empty old name changes nothing.
    if (NamesSignal(field, old_text)) field = replacement;
  };
  for (auto& entry : fct.Wiring->Gates) {
    if (HasSignalFields(*entry)) ForEachSignal(*entry, rename);
  }
  if (!with_aliases) return;
  for (auto& pair : fct.Wiring->Aliases) {
    rename(pair.signal);
    rename(pair.alias);
  }
}

}  // namespace drom::fitkit
