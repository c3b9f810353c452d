#pragma once
// The operations of the kit's list (List<T>, list.hpp) and the small callbacks the kit passes
// to them. Positions are 1-based; 0 means "none". A list parameter given as a pointer may be
// nullptr, which behaves as an empty list; the operations that build a new list from two
// inputs answer "no list" (std::nullopt) rather than an empty list.
//
// Callbacks: eq(a, b) is non-zero for "equal", cmp(a, b) is negative, 0 or positive,
// test(a, b, arg) is eq with an extra argument. They may be plain functions, lambdas or the
// callback objects below.
//
// There is no ListFree or ListFreeAll: a list releases its elements with itself, exactly as
// its element type does (List<std::unique_ptr<X>> frees its records, List<X*> or List<int>
// leaves what they refer to alone), and an absent list is an empty std::optional.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/core/messages.hpp"

namespace drom::fitkit {

namespace list_detail {

// The address an element stands for: the pointer itself, or what a smart pointer holds.
template <class T>
auto RawOf(const T& element) {
  if constexpr (requires { element.get(); }) {
    return element.get();
  } else {
    return element;
  }
}

// True for the "NULL" element that ListCompact drops (a null pointer, 0).
template <class T>
bool IsNull(const T& element) {
  if constexpr (requires { element == nullptr; }) {
    return element == nullptr;
  } else {
    return element == T{};
  }
}

template <class T>
int Count(const List<T>* list) {
  return list == nullptr ? 0 : list->count();
}

}  // namespace list_detail

// ---- Small callbacks ----

// Identity of two elements (the same pointer, the same word).
inline constexpr struct {
  template <class A, class B>
  int operator()(const A& a, const B& b) const {
    return list_detail::RawOf(a) == list_detail::RawOf(b) ? 1 : 0;
  }
} PtrEqual{};

// -1, 0 or 1 on two words as signed integers.
inline constexpr struct {
  template <class A, class B>
  int operator()(const A& a, const B& b) const {
    return a < b ? -1 : (b < a ? 1 : 0);
  }
} IntCompare{};

// The element itself: ListMap(list, Identity) is the shallow copy of a list.
inline constexpr struct {
  template <class A>
  A operator()(const A& a) const {
    return a;
  }
} Identity{};

inline constexpr struct {
  template <class A, class B>
  auto operator()(const A& a, const B& b) const {
    return a < b ? b : a;
  }
} IntMax{};

inline constexpr struct {
  template <class A, class B>
  auto operator()(const A& a, const B& b) const {
    return b < a ? b : a;
  }
} IntMin{};

inline void PrintInt(std::ostream& stream, long n) { stream << n; }
inline void PrintStr(std::ostream& stream, std::string_view text) { stream << text; }

// 1-based position of the lowest set bit of a 32-bit word; 0 when the word is 0.
inline int FirstSetBit(std::uint32_t word) {
  for (int bit = 0; bit < 32; ++bit) {
    if ((word >> bit) & 1U) return bit + 1;
  }
  return 0;
}

// ---- Creation and growth ----

// Capacity n (0 becomes 1), count 0.
template <class T>
List<T> ListCreateWithSize(int n) {
  return List<T>(n);
}

// Capacity 16, count 0.
template <class T>
List<T> ListCreate() {
  return List<T>();
}

// Appends (the capacity doubles first when the list is full); the new count.
template <class T>
int ListAddElt(List<T>& list, T element) {
  return list.add(std::move(element));
}

// ---- Search ----

// First position whose element e gives eq(e, key) != 0, else 0.
template <class T, class K, class Eq>
int ListSearch(const List<T>* list, const K& key, Eq eq) {
  for (int pos = 1; pos <= list_detail::Count(list); ++pos) {
    if (eq(list->at(pos), key)) return pos;
  }
  return 0;
}

template <class T, class K, class Test, class Arg>
int ListSearchArg(const List<T>* list, const K& key, Test test, Arg&& arg) {
  for (int pos = 1; pos <= list_detail::Count(list); ++pos) {
    if (test(list->at(pos), key, arg)) return pos;
  }
  return 0;
}

// 1 when an element is identical to the pointer.
template <class T, class P>
int ListHasElt(const List<T>* list, const P& pointer) {
  return ListSearch(list, pointer, PtrEqual) != 0 ? 1 : 0;
}

// Appends unless ListSearch finds an equal element.
template <class T, class Eq>
void ListAddUnique(List<T>& list, T element, Eq eq) {
  if (ListSearch(&list, element, eq) == 0) list.add(std::move(element));
}

// ---- Insertion and removal ----

// Inserts at pos (1 .. count + 1), later elements moving up; 1, or 0 after message 0.
template <class T>
int ListInsertInList(KitRun& run, List<T>& list, T element, int pos) {
  if (pos < 1 || pos > list.count() + 1) {
    MsgPrintCode(run, 0, "in ListInsertInList !!\n");
    return 0;
  }
  list.add(std::move(element));  // grows the capacity as an append does
  auto& items = list.items();
  std::rotate(items.begin() + (pos - 1), items.end() - 1, items.end());
  return 1;
}

namespace list_detail {

// The bounds of the removals: pos <= 0 removes nothing (1), pos > count prints message 10
// with the operation's name (0).
template <class T>
int CheckRemoval(KitRun& run, const List<T>& list, int pos, std::string_view name) {
  if (pos <= 0) return 1;
  if (pos > list.count()) {
    MsgPrintCode(run, 10, name);
    return 0;
  }
  return 2;
}

}  // namespace list_detail

// Removes pos, later elements moving down.
template <class T>
int ListDelShift(KitRun& run, List<T>& list, int pos) {
  const int check = list_detail::CheckRemoval(run, list, pos, "Function ListDelShift");
  if (check != 2) return check;
  list.items().erase(list.items().begin() + (pos - 1));
  return 1;
}

// As ListDelShift, calling free_fn(element) first.
template <class T, class Free>
int ListDelShiftFree(KitRun& run, List<T>& list, int pos, Free free_fn) {
  const int check = list_detail::CheckRemoval(run, list, pos, "Function ListDelShiftFree");
  if (check != 2) return check;
  free_fn(list.at(pos));
  list.items().erase(list.items().begin() + (pos - 1));
  return 1;
}

// Removes pos by moving the last element into it (order not kept).
template <class T>
int ListDelInsert(KitRun& run, List<T>& list, int pos) {
  const int check = list_detail::CheckRemoval(run, list, pos, "Function ListDelInsert");
  if (check != 2) return check;
  if (pos != list.count()) list.at(pos) = std::move(list.at(list.count()));
  list.items().pop_back();
  return 1;
}

// Drops the null (zero) elements keeping the order of the rest; the new count.
template <class T>
int ListCompact(List<T>* list) {
  if (list == nullptr) return 0;
  auto& items = list->items();
  items.erase(std::remove_if(items.begin(), items.end(), [](const T& e) { return list_detail::IsNull(e); }),
              items.end());
  return list->count();
}

// ---- Comparison of lists ----

namespace list_detail {

// 1 when every element of a has an element e of b with test(e, x) (a's element second).
template <class T, class Test>
bool Included(const List<T>* a, const List<T>* b, Test test) {
  for (int pos = 1; pos <= Count(a); ++pos) {
    bool found = false;
    for (int other = 1; other <= Count(b) && !found; ++other) found = test(b->at(other), a->at(pos)) != 0;
    if (!found) return false;
  }
  return true;
}

}  // namespace list_detail

// 1 when both are empty, 0 when only one is, else mutual inclusion (multiplicity ignored).
template <class T, class Eq>
int ListSameElts(const List<T>* a, const List<T>* b, Eq eq) {
  const int na = list_detail::Count(a), nb = list_detail::Count(b);
  if (na == 0 || nb == 0) return na == nb ? 1 : 0;
  return list_detail::Included(a, b, eq) && list_detail::Included(b, a, eq) ? 1 : 0;
}

template <class T, class Test, class Arg>
int ListSameEltsArg(const List<T>* a, const List<T>* b, Test test, Arg&& arg) {
  auto eq = [&](const T& x, const T& y) { return test(x, y, arg); };
  return list_detail::Included(a, b, eq) && list_detail::Included(b, a, eq) ? 1 : 0;
}

// 0 when some two elements are equal under eq.
template <class T, class Eq>
int ListAllDistinct(const List<T>* list, Eq eq) {
  for (int i = 1; i <= list_detail::Count(list); ++i) {
    for (int j = i + 1; j <= list->count(); ++j) {
      if (eq(list->at(i), list->at(j))) return 0;
    }
  }
  return 1;
}

// ---- New lists ----

// f(e) for every element, capacity = count.
template <class T, class F>
auto ListMap(const List<T>* list, F f) -> std::optional<List<std::decay_t<decltype(f(list->at(1)))>>> {
  if (list == nullptr) return std::nullopt;
  List<std::decay_t<decltype(f(list->at(1)))>> result(list->count());
  for (const T& e : *list) result.add(f(e));
  return result;
}

template <class T, class F, class Arg>
auto ListMapArg(const List<T>* list, F f, Arg&& arg)
    -> std::optional<List<std::decay_t<decltype(f(list->at(1), arg))>>> {
  if (list == nullptr) return std::nullopt;
  List<std::decay_t<decltype(f(list->at(1), arg))>> result(list->count());
  for (const T& e : *list) result.add(f(e, arg));
  return result;
}

// Shallow copy (capacity 16, then doubling).
template <class T>
std::optional<List<T>> ListCopy(const List<T>* list) {
  if (list == nullptr) return std::nullopt;
  List<T> copy;
  for (const T& e : *list) copy.add(e);
  return copy;
}

template <class T>
void ListAppend(List<T>& dst, const List<T>* src) {
  if (src == nullptr) return;
  for (const T& e : *src) dst.add(e);
}

template <class T, class U, class F>
void ListAppendMap(List<T>& dst, const List<U>* src, F f) {
  if (src == nullptr) return;
  for (const U& e : *src) dst.add(f(e));
}

// Moves every element of src to the end of dst, then src is no list.
template <class T>
void ListAppendFree(List<T>& dst, std::optional<List<T>>& src) {
  if (src) {
    for (T& e : *src) dst.add(std::move(e));
  }
  src.reset();
}

namespace list_detail {

template <class T>
std::optional<List<T>> NullWhenEmpty(List<T>&& list) {
  if (list.empty()) return std::nullopt;
  return std::move(list);
}

}  // namespace list_detail

// Elements x of a with an element y of b such that eq(y, x); no list when none.
template <class T, class Eq>
std::optional<List<T>> ListIntersect(const List<T>* a, const List<T>* b, Eq eq) {
  List<T> result;
  for (int pos = 1; pos <= list_detail::Count(a); ++pos) {
    if (ListSearch(b, a->at(pos), eq) != 0) result.add(a->at(pos));
  }
  return list_detail::NullWhenEmpty(std::move(result));
}

// f(x, arg) for each x of a that ListSearchArg(b, x, test, arg) finds; no list when none.
template <class T, class Test, class F, class Arg>
auto ListIntersectMap(const List<T>* a, const List<T>* b, Test test, F f, Arg&& arg)
    -> std::optional<List<std::decay_t<decltype(f(a->at(1), arg))>>> {
  List<std::decay_t<decltype(f(a->at(1), arg))>> result;
  for (int pos = 1; pos <= list_detail::Count(a); ++pos) {
    if (ListSearchArg(b, a->at(pos), test, arg) != 0) result.add(f(a->at(pos), arg));
  }
  return list_detail::NullWhenEmpty(std::move(result));
}

// A copy of a, then each y of b that no x of a equals (eq(x, y)); no list when empty.
template <class T, class Eq>
std::optional<List<T>> ListUnion(const List<T>* a, const List<T>* b, Eq eq) {
  List<T> result;
  ListAppend(result, a);
  for (int pos = 1; pos <= list_detail::Count(b); ++pos) {
    bool found = false;
    for (int other = 1; other <= list_detail::Count(a) && !found; ++other)
      found = eq(a->at(other), b->at(pos)) != 0;
    if (!found) result.add(b->at(pos));
  }
  return list_detail::NullWhenEmpty(std::move(result));
}

// Elements x of a that ListSearchArg(b, x, test, arg) does not find; always a list.
template <class T, class Test, class Arg>
List<T> ListDiff(const List<T>* a, const List<T>* b, Test test, Arg&& arg) {
  List<T> result;
  for (int pos = 1; pos <= list_detail::Count(a); ++pos) {
    if (ListSearchArg(b, a->at(pos), test, arg) == 0) result.add(a->at(pos));
  }
  return result;
}

// ---- Choice and order ----

// Mode 0: the earliest greatest element under cmp; mode 1: the earliest least; any other
// mode: the first. The element in the list, or nullptr for no list or an empty one.
template <class T, class Cmp>
const T* ListBest(const List<T>* list, int mode, Cmp cmp) {
  if (list_detail::Count(list) == 0) return nullptr;
  const T* best = &list->at(1);
  if (mode != 0 && mode != 1) return best;
  for (const T& e : *list) {
    const int c = cmp(e, *best);
    if ((mode == 0 && c > 0) || (mode == 1 && c < 0)) best = &e;
  }
  return best;
}

namespace list_detail {

// Merge sort of items[lo..hi] (0-based), stable: two elements change places only when they
// are strictly out of order (order 0: the first is smaller; else: the first is greater).
template <class T, class Cmp>
class MergeSort {
 public:
  MergeSort(std::vector<T>& items, int order, Cmp& cmp) : items_(items), order_(order), cmp_(cmp) {}

  void Sort(int lo, int hi) {
    if (hi - lo < 1) return;
    if (hi - lo == 1) {
      Order(lo, hi);
      return;
    }
    if (hi - lo == 2) {
      Order(lo, lo + 1);
      Order(lo + 1, hi);
      Order(lo, lo + 1);
      return;
    }
    const int mid = (lo + hi) / 2;
    Sort(lo, mid);
    Sort(mid + 1, hi);
    // Leading elements of the left half that already precede the right half stay.
    int left = lo;
    while (left <= mid && !OutOfOrder(items_[Index(left)], items_[Index(mid + 1)])) ++left;
    if (left > mid) return;
    List<T> temp(mid - left + 1);
    for (int i = left; i <= mid; ++i) temp.add(std::move(items_[Index(i)]));
    int out = left, from_temp = 1, right = mid + 1;
    while (from_temp <= temp.count() && right <= hi) {
      if (OutOfOrder(temp.at(from_temp), items_[Index(right)])) {
        items_[Index(out++)] = std::move(items_[Index(right++)]);
      } else {
        items_[Index(out++)] = std::move(temp.at(from_temp++));
      }
    }
    while (from_temp <= temp.count()) items_[Index(out++)] = std::move(temp.at(from_temp++));
  }

 private:
  static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
  bool OutOfOrder(const T& first, const T& second) {
    const int c = cmp_(first, second);
    return order_ == 0 ? c < 0 : c > 0;
  }
  void Order(int a, int b) {
    if (OutOfOrder(items_[Index(a)], items_[Index(b)])) std::swap(items_[Index(a)], items_[Index(b)]);
  }

  std::vector<T>& items_;
  int order_;
  Cmp& cmp_;
};

}  // namespace list_detail

// Stable merge sort; order 0 sorts largest first, any other value smallest first. The count.
template <class T, class Cmp>
int ListSort(List<T>& list, int order, Cmp cmp) {
  if (list.count() >= 2) list_detail::MergeSort<T, Cmp>(list.items(), order, cmp).Sort(0, list.count() - 1);
  return list.count();
}

// ---- Printing ----

// print_fn(stream, e) for each element, the separator between elements (not after the last).
template <class T, class Print>
void ListPrint(std::ostream& stream, const List<T>* list, Print print_fn, std::string_view separator) {
  for (int pos = 1; pos <= list_detail::Count(list); ++pos) {
    if (pos > 1) stream << separator;
    print_fn(stream, list->at(pos));
  }
}

template <class T, class Print, class Arg>
void ListPrintArg(std::ostream& stream, const List<T>* list, Print print_fn, std::string_view separator,
                  Arg&& arg) {
  for (int pos = 1; pos <= list_detail::Count(list); ++pos) {
    if (pos > 1) stream << separator;
    print_fn(stream, list->at(pos), arg);
  }
}

// ListPrint of a list of texts.
template <class T>
void PrintStrList(std::ostream& stream, const List<T>* list, std::string_view separator) {
  ListPrint(
      stream, list, [](std::ostream& s, const T& text) { PrintStr(s, text); }, separator);
}

}  // namespace drom::fitkit
