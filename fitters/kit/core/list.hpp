#pragma once
// The kit's one collection: a growable list whose positions are 1-based (0 means "none" or
// "not found"), as every algorithm of the kit counts them. A list may be absent ("NULL"):
// operations that accept one take a pointer and treat nullptr as an empty list, and the
// operations that build a list from two inputs give nullptr rather than an empty list
// (std::optional<List<T>> holds that answer). The capacity is tracked as the kit grows it
// (16 for ListCreate, doubling when full), because a few callers and tests observe it.
//
// The list owns its elements exactly as its element type does: List<std::unique_ptr<Var>>
// owns its variables, List<Var*> or List<int> only refers to them.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace drom::fitkit {

template <class T>
class List {
 public:
  List() : capacity_(16) {}
  explicit List(int capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

  int count() const { return static_cast<int>(items_.size()); }
  int capacity() const { return capacity_; }
  bool empty() const { return items_.empty(); }

  // Element at a 1-based position (1 .. count).
  T& at(int pos) { return items_[static_cast<std::size_t>(pos - 1)]; }
  const T& at(int pos) const { return items_[static_cast<std::size_t>(pos - 1)]; }

  // The elements in order, for loops and the standard algorithms.
  std::vector<T>& items() { return items_; }
  const std::vector<T>& items() const { return items_; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Appends, doubling the capacity first when the list is full; the new count.
  int add(T element) {
    if (count() >= capacity_) capacity_ *= 2;
    items_.push_back(std::move(element));
    return count();
  }
  // Sets the capacity the way the kit grows it (never below the count).
  void set_capacity(int capacity) { capacity_ = std::max({capacity, count(), 1}); }

 private:
  int capacity_;
  std::vector<T> items_;
};

}  // namespace drom::fitkit
