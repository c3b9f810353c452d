/*
 * Keeps each entry in two structures: a vector that owns the signals in order, and a map from
 * lower-case names to the same objects. Additions build a signal from its marked name and pass
 * through append, which rejects a key already present; Remove and Rename update both structures.
 * Since the vector holds pointers, reordering and growth leave the map and references to entries
 * valid, but removing or renaming an entry destroys its object.
 */
#include "waveform/document/signals.hpp"

#include <algorithm>
#include <utility>

#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {
namespace {

// The key of a name: without a leading "!" and a trailing "*".
std::string_view key_of(std::string_view name) {
  if (!name.empty() && name.front() == '!') name.remove_prefix(1);
  if (!name.empty() && name.back() == '*') name.remove_suffix(1);
  return name;
}

// A signal as Add makes it: polarity from a leading "!", a bus from a trailing "*".
std::unique_ptr<cSignal> make_signal(std::string_view name, bool displayed) {
  auto signal = std::make_unique<cSignal>();
  if (!name.empty() && name.back() == '*') {
    signal->Bus = true;
    name.remove_suffix(1);
  }
  if (!name.empty() && name.front() == '!') {
    signal->Polarity = 1;
    name.remove_prefix(1);
  }
  signal->Name = std::string(name);
  signal->Displayed = displayed;
  return signal;
}

}  // namespace

std::string SignalKey(std::string_view name) { return ToLower(key_of(name)); }

// Defined here, where cSignal is complete: destroying the owned entries needs that, and the class
// in the header comes before cSignal, which itself holds a cSignals.
cSignals::cSignals() = default;
cSignals::~cSignals() = default;
cSignals::cSignals(cSignals&&) noexcept = default;
cSignals& cSignals::operator=(cSignals&&) noexcept = default;

cSignal* cSignals::lookup(std::string_view name) const {
  const auto it = keys_.find(SignalKey(name));
  return it == keys_.end() ? nullptr : it->second;
}

std::size_t cSignals::index_of(std::string_view name) const {
  const cSignal* signal = lookup(name);
  // The map gives the object but not its place, so the vector is searched by address; a name not
  // found skips the loop.
  for (std::size_t i = 0; signal != nullptr && i < mCol_.size(); ++i)
    if (mCol_[i].get() == signal) return i;
  return std::string_view::npos;
}

cSignal& cSignals::append(std::unique_ptr<cSignal> signal) {
  // The key goes in first, so a clash throws before the vector changes, and the refused signal is
  // freed with its pointer.
  if (!keys_.emplace(ToLower(signal->Name), signal.get()).second)
    throw Failure(kErrKeyPresent, "the name " + signal->Name + " is present");
  mCol_.push_back(std::move(signal));
  return *mCol_.back();
}

void cSignals::check_position(int position) const {
  if (position < 1 || position > count())
    throw Failure(kErrMissingEntry, "no entry at position " + std::to_string(position));
}

cSignal& cSignals::Add(std::string_view name, bool displayed) { return append(make_signal(name, displayed)); }

cSignal& cSignals::AddBus(std::string_view name, std::string_view members) {
  std::unique_ptr<cSignal> bus = make_signal(name, false);
  bus->Bus = true;
  std::string_view rest = members;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view member = TrimBlanks(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(comma + 1));
    // Empty pieces, as in "A1,,A0", are passed over, so a bus can end up without members. A
    // repeated member throws here, before the bus enters the list.
    if (!member.empty()) bus->BusMembers.Add(member, false);
  }
  return append(std::move(bus));
}

void cSignals::Swap(int i, int j) {
  const int n = count();
  if (i == j) return;
  if (i == n + 1 || j == n + 1) {
    // With three entries, Swap(1, 4) moves the first to the end; Move ignores the call when the
    // other position is out of range.
    Move(i == n + 1 ? j : i, n + 1);
    return;
  }
  if (i < 1 || i > n || j < 1 || j > n) return;
  std::swap(mCol_[static_cast<std::size_t>(i - 1)], mCol_[static_cast<std::size_t>(j - 1)]);
}

void cSignals::Move(int from, int to) {
  const int n = count();
  if (from < 1 || from > n || to < 1 || to > n + 1 || from == to) return;
  std::unique_ptr<cSignal> entry = std::move(mCol_[static_cast<std::size_t>(from - 1)]);
  mCol_.erase(mCol_.begin() + (from - 1));
  // Erasing shifts the later entries down by one. With three entries, Move(1, 4) inserts at index
  // 2, the new end, and Move(3, 1) at index 0.
  const int at = from < to ? to - 2 : to - 1;
  mCol_.insert(mCol_.begin() + at, std::move(entry));
}

void cSignals::Rename(std::string_view old_name, std::string_view new_name) {
  const std::size_t at = index_of(old_name);
  if (at == std::string_view::npos) throw Failure(kErrMissingEntry, "no entry " + std::string(old_name));
  const std::size_t clash = index_of(new_name);
  // A clash with the entry itself is allowed, so a name can change in case alone, as from "cs" to
  // "CS".
  if (clash != std::string_view::npos && clash != at)
    throw Failure(kErrKeyPresent, "the name " + std::string(key_of(new_name)) + " is present");
  cSignal& old = *mCol_[at];
  std::unique_ptr<cSignal> renamed = make_signal(new_name, old.Displayed);
  if (old.Bus) {
    renamed->Bus = true;
    for (cSignal& member : old.BusMembers) {
      std::string name = member.Name;
      // Renaming bus A to B turns member A7 into B7, while a member named CS keeps its name.
      if (StartsWithNoCase(name, old.Name)) name = renamed->Name + name.substr(old.Name.size());
      cSignal& moved = renamed->BusMembers.Add(name, member.Displayed);
      moved.Vector = std::move(member.Vector);
    }
  }
  renamed->Vector = std::move(old.Vector);
  // Erased before the new key goes in: when only the case changes both keys are equal, and emplace
  // would keep the pointer to the old entry, which the last step destroys.
  keys_.erase(ToLower(old.Name));
  keys_.emplace(ToLower(renamed->Name), renamed.get());
  mCol_[at] = std::move(renamed);
}

int cSignals::Position(std::string_view name) const {
  for (std::size_t i = 0; i < mCol_.size(); ++i)
    if (mCol_[i]->Name == name) return static_cast<int>(i + 1);
  return 0;
}

bool cSignals::Exist(std::string_view name) const { return lookup(name) != nullptr; }

cSignal& cSignals::Item(int position) {
  check_position(position);
  return *mCol_[static_cast<std::size_t>(position - 1)];
}

const cSignal& cSignals::Item(int position) const {
  check_position(position);
  return *mCol_[static_cast<std::size_t>(position - 1)];
}

cSignal& cSignals::Item(std::string_view name) {
  cSignal* signal = Find(name);
  if (signal == nullptr) throw Failure(kErrMissingEntry, "no entry " + std::string(name));
  return *signal;
}

const cSignal& cSignals::Item(std::string_view name) const {
  const cSignal* signal = Find(name);
  if (signal == nullptr) throw Failure(kErrMissingEntry, "no entry " + std::string(name));
  return *signal;
}

cSignal* cSignals::Find(std::string_view name) { return lookup(name); }

const cSignal* cSignals::Find(std::string_view name) const { return lookup(name); }

void cSignals::Remove(int position) {
  check_position(position);
  // The key goes first, because its name is read from the entry that the next line destroys.
  keys_.erase(ToLower(mCol_[static_cast<std::size_t>(position - 1)]->Name));
  mCol_.erase(mCol_.begin() + (position - 1));
}

void cSignals::Remove(std::string_view name) {
  const std::size_t i = index_of(name);
  if (i == std::string_view::npos) throw Failure(kErrMissingEntry, "no entry " + std::string(name));
  Remove(static_cast<int>(i + 1));
}

}  // namespace drom::wavedoc
