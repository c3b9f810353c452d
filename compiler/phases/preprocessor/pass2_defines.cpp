/*
 * Stores defined names and finds the one that begins a window of text. Entries live in a deque,
 * and the name map and the buckets by first character point into it, so entries are switched off
 * by a flag and not erased. add keeps each bucket in order of falling name length, which lets
 * match return the first entry that fits.
 */
#include "compiler/phases/preprocessor/pass2_defines.hpp"

#include <algorithm>
#include <stdexcept>

namespace drom::preprocessor {
namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

Define* DefineTable::find(std::string_view name) {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const Define* DefineTable::find(std::string_view name) const {
  return const_cast<DefineTable*>(this)->find(name);
}

bool DefineTable::is_defined(std::string_view name) const {
  const Define* entry = find(name);
  return entry != nullptr && entry->defined;
}

// The name must be new: by_name_ would keep its old entry while the bucket gained a second one.
Define& DefineTable::add(std::string_view name) {
  if (name.empty()) throw std::invalid_argument("a defined name is not empty");
  Define& entry = entries_.emplace_back(Define{std::string(name), {}, true});
  // Recomputed from the defined entries, so the length of an undefined name drops out here.
  longest_ = 0;
  for (const Define& e : entries_) {
    if (e.defined) longest_ = std::max(longest_, e.name.size());
  }
  by_name_.emplace(entry.name, &entry);
  // After the entries of the same length that are already there.
  std::vector<const Define*>& bucket = by_length_[static_cast<unsigned char>(entry.name.front())];
  auto place = std::find_if(bucket.begin(), bucket.end(),
                            [&](const Define* e) { return e->name.size() < entry.name.size(); });
  bucket.insert(place, &entry);
  return entry;
}

void DefineTable::redefine(Define& entry) {
  entry.defined = true;
  // A name longer than the window would never be found again.
  longest_ = std::max(longest_, entry.name.size());
}

void DefineTable::undefine(std::string_view name) {
  if (Define* entry = find(name)) entry->defined = false;
}

const Define* DefineTable::match(const std::deque<char>& window) const {
  if (window.empty()) return nullptr;
  for (const Define* entry : by_length_[static_cast<unsigned char>(window.front())]) {
    const std::size_t length = entry->name.size();
    if (!entry->defined || length > window.size()) continue;
    if (!std::equal(entry->name.begin(), entry->name.end(), window.begin())) continue;
    // With AB defined, a window of AB1 matches but ABC does not; a window that ends right after AB
    // matches too.
    if (length < window.size() && is_letter(window[length])) continue;
    return entry;
  }
  return nullptr;
}

}  // namespace drom::preprocessor
