/*
 * Answers which indexed row, lowest number first, a given row could merge with, by turning
 * literals into byte strings and looking those up. The same string serves a map to row sets, a
 * table of hashes that rules out absent strings, and, through its first half, the groups by
 * variables. add and remove keep these in step, except that hashes stay until reset, which must
 * come first because it sets the word count all strings depend on. first_match starts with exact
 * lookups, then passes over the variable groups, each step only lowering the best row so far.
 */
#include "compiler/phases/mapping/row_index.hpp"

#include <algorithm>
#include <functional>
#include <limits>

namespace drom::mapping {
namespace {

using common::kPlaneB;
using common::kPlaneC;

// The low byte goes first, so bit n of a word lies in byte n / 8 at bit n % 8; first_match relies
// on this when it flips a polarity inside a key.
void put_word(std::string& key, std::uint16_t word) {
  key.push_back(static_cast<char>(word & 0xFF));
  key.push_back(static_cast<char>(word >> 8));
}

std::size_t key_hash(const std::string& key) {
  const std::size_t hash = std::hash<std::string>{}(key);
  return hash == 0 ? 1 : hash;
}

}  // namespace

void RowIndex::KeyHashes::clear() {
  slots_.clear();
  used_ = 0;
}

// At most half the slots are filled, so a probe always reaches an empty one and ends. With 32 of
// 64 used, the next call finds 2 * 33 > 64 and doubles to 128. Sizes stay powers of two, as the
// mask needs.
void RowIndex::KeyHashes::insert(std::size_t hash) {
  if (2 * (used_ + 1) > slots_.size()) {
    std::vector<std::size_t> old(std::max<std::size_t>(64, 2 * slots_.size()), 0);
    old.swap(slots_);
    used_ = 0;
    for (const std::size_t kept : old)
      if (kept != 0) insert(kept);
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (slots_[at] == hash) return;
    if (slots_[at] == 0) {
      slots_[at] = hash;
      ++used_;
      return;
    }
  }
}

bool RowIndex::KeyHashes::may_hold(std::size_t hash) const {
  // An empty table has no slot to probe, and its mask would wrap around.
  if (slots_.empty()) return false;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (slots_[at] == hash) return true;
    if (slots_[at] == 0) return false;
  }
}

void RowIndex::reset(std::size_t width) {
  words_ = width == 0 ? 0 : width - 1;
  by_literals_.clear();
  key_hashes_.clear();
  by_variables_.clear();
  keys_.clear();
}

// Masking C by B gives rows that differ only in polarity bits of absent variables the same key.
std::string RowIndex::literal_key(const std::uint16_t* b, const std::uint16_t* c) const {
  std::string key;
  key.reserve(4 * words_);
  for (std::size_t k = 1; k <= words_; ++k) put_word(key, b[k]);
  for (std::size_t k = 1; k <= words_; ++k) put_word(key, static_cast<std::uint16_t>(c[k] & b[k]));
  return key;
}

std::string RowIndex::projected_key(const std::string& key, const std::string& subset) const {
  std::string projected(2 * words_, '\0');
  for (std::size_t i = 0; i < 2 * words_; ++i)
    projected[i] = static_cast<char>(key[2 * words_ + i] & subset[i]);
  return projected;
}

const RowIndex::Projection& RowIndex::projection(VariableSet& variables, const std::string& subset) const {
  const auto [found, added] = variables.projections.try_emplace(subset);
  if (added) {
    for (const std::size_t row : variables.rows) found->second[projected_key(keys_[row], subset)].insert(row);
  }
  return found->second;
}

void RowIndex::add(const common::Frame& frame, std::size_t row) {
  const std::uint16_t* b = frame.plane(row, kPlaneB);
  std::string key = literal_key(b, frame.plane(row, kPlaneC));
  by_literals_[key].insert(row);
  key_hashes_.insert(key_hash(key));
  VariableSet& variables = by_variables_[key.substr(0, 2 * words_)];
  if (variables.words.empty()) variables.words.assign(b + 1, b + 1 + words_);
  variables.rows.insert(row);
  // Only projections already built need the new row; one built later collects it from the group's
  // rows and keys_.
  for (auto& [subset, rows] : variables.projections) rows[projected_key(key, subset)].insert(row);
  if (keys_.size() <= row) keys_.resize(row + 1);
  keys_[row] = std::move(key);
}

void RowIndex::remove(std::size_t row) {
  if (!contains(row)) return;
  // Works from the stored key, not the frame, so the row's words may have changed since add. The
  // key is cleared last, since every erase before it reads it.
  std::string& key = keys_[row];
  const auto literals = by_literals_.find(key);
  literals->second.erase(row);
  if (literals->second.empty()) by_literals_.erase(literals);
  const auto variables = by_variables_.find(key.substr(0, 2 * words_));
  variables->second.rows.erase(row);
  for (auto& [subset, rows] : variables->second.projections) {
    const auto polarities = rows.find(projected_key(key, subset));
    polarities->second.erase(row);
    if (polarities->second.empty()) rows.erase(polarities);
  }
  if (variables->second.rows.empty()) by_variables_.erase(variables);
  key.clear();
}

std::optional<std::size_t> RowIndex::first_match(const common::Frame& frame, std::size_t row,
                                                 std::size_t first, std::size_t last,
                                                 std::optional<std::size_t> skip) const {
  if (first > last) return std::nullopt;
  std::size_t best = std::numeric_limits<std::size_t>::max();
  const auto lookup = [&](const std::string& key) {
    if (!key_hashes_.may_hold(key_hash(key))) return;
    const auto found = by_literals_.find(key);
    if (found == by_literals_.end()) return;
    auto it = found->second.lower_bound(first);
    // One step is enough, as a set holds a row once.
    if (it != found->second.end() && skip && *it == *skip) ++it;
    if (it != found->second.end() && *it <= last && *it < best) best = *it;
  };
  const std::uint16_t* b = frame.plane(row, kPlaneB);
  const std::uint16_t* c = frame.plane(row, kPlaneC);

  // The same variables: identical, or one polarity flipped (a bit of the key's C half).
  std::string key = literal_key(b, c);
  lookup(key);
  for (std::size_t k = 1; k <= words_; ++k) {
    for (unsigned bit = 0; bit < 16; ++bit) {
      if (((b[k] >> bit) & 1) == 0) continue;
      // For bit 10 of word 1 with words_ = 3, this is byte 6 + 0 + 1 = 7, and the mask is 1 << 2.
      // The second XOR restores the key, which later lookups use.
      char& byte = key[2 * words_ + 2 * (k - 1) + bit / 8];
      byte = static_cast<char>(byte ^ (1 << (bit % 8)));
      lookup(key);
      byte = static_cast<char>(byte ^ (1 << (bit % 8)));
    }
  }

  // Fewer or more variables.
  const std::string own_variables = key.substr(0, 2 * words_);
  for (auto& [unused, variables] : by_variables_) {
    const std::uint16_t* v = variables.words.data();
    bool same = true, subset = true, superset = true;
    for (std::size_t k = 0; k < words_; ++k) {
      if (v[k] != b[k + 1]) same = false;
      // With v = 0b0001 and b = 0b0011, v & ~b is 0, so subset holds, while b & ~v = 0b0010 rules
      // out superset.
      if ((v[k] & ~b[k + 1]) != 0) subset = false;
      if ((b[k + 1] & ~v[k]) != 0) superset = false;
    }
    if (same) continue;
    if (subset) {
      std::string sub;
      sub.reserve(4 * words_);
      for (std::size_t k = 0; k < words_; ++k) put_word(sub, v[k]);
      for (std::size_t k = 0; k < words_; ++k) put_word(sub, static_cast<std::uint16_t>(c[k + 1] & v[k]));
      lookup(sub);
    } else if (superset && variables.rows.size() > kScanRows) {
      // The rows whose polarities on this row's variables are this row's.
      const Projection& rows = projection(variables, own_variables);
      const auto found = rows.find(key.substr(2 * words_));
      if (found == rows.end()) continue;
      auto it = found->second.lower_bound(first);
      if (it != found->second.end() && skip && *it == *skip) ++it;
      if (it != found->second.end() && *it <= last && *it < best) best = *it;
    } else if (superset) {
      // Rows ascend, so the scan can stop at the best row found so far. It reads polarities from
      // the frame, so indexed rows must still hold there what they held when added.
      for (auto it = variables.rows.lower_bound(first);
           it != variables.rows.end() && *it <= last && *it < best; ++it) {
        if (skip && *it == *skip) continue;
        const std::uint16_t* cj = frame.plane(*it, kPlaneC);
        bool agree = true;
        for (std::size_t k = 1; k <= words_ && agree; ++k) agree = ((cj[k] ^ c[k]) & b[k]) == 0;
        if (agree) {
          best = *it;
          break;
        }
      }
    }
  }
  if (best == std::numeric_limits<std::size_t>::max()) return std::nullopt;
  return best;
}

}  // namespace drom::mapping
