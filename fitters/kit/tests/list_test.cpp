// The kit's list operations: growth, 1-based insertion and removal with their messages,
// the set operations and their "no list" answers, the stable merge sort (against the
// standard library's stable sort) and the callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/core/list_ops.hpp"

namespace drom::fitkit {
namespace list_test {

// Adds the values in the order written, so the first one sits at position 1 of the 1-based list
// and expected positions can be read straight off the braces.
List<int> Ints(std::initializer_list<int> values) {
  List<int> list;
  for (int v : values) list.add(v);
  return list;
}

// Returns a copy, so the items of a temporary list, as in Items(ListDiff(...)), stay valid once
// that list is gone.
std::vector<int> Items(const List<int>& list) { return list.items(); }

// Answers 1 for a match, the reverse of IntCompare, which gives 0 for equal values. Swapping the
// two in a search or set operation would turn matches into misses.
int Same(int a, int b) { return a == b ? 1 : 0; }

TEST(KitList, CapacityGrowsByDoubling) {
  // A requested size of 0 still gives room for one element. Doubling from 0 would stay at 0, so
  // the growth needs this minimum.
  List<int> one = ListCreateWithSize<int>(0);
  EXPECT_EQ(one.capacity(), 1);
  // The value returned is the element's position, which is also the new count: 1 for the first
  // add, 2 for the second.
  EXPECT_EQ(ListAddElt(one, 7), 1);
  EXPECT_EQ(one.capacity(), 1);
  EXPECT_EQ(ListAddElt(one, 8), 2);
  EXPECT_EQ(one.capacity(), 2);

  List<int> list = ListCreate<int>();
  EXPECT_EQ(list.capacity(), 16);
  // Filling the list exactly to 16 must not grow it; the 17th element is the one that doubles the
  // capacity to 32.
  for (int i = 1; i <= 16; ++i) ListAddElt(list, i);
  EXPECT_EQ(list.capacity(), 16);
  ListAddElt(list, 17);
  EXPECT_EQ(list.capacity(), 32);
}

// One row per call of a positional operation on the list 10, 20, 30.
struct PositionRow {
  const char* name;
  std::function<int(KitRun&, List<int>&)> call;
  // 1 when the call is accepted, even if it changes nothing, and 0 when the position is rejected.
  int result;
  // The full contents expected afterwards; for a rejected position this is the untouched 10, 20,
  // 30.
  std::vector<int> after;
  std::string console;
};

TEST(KitList, PositionsAndTheirMessages) {
  // Shared start of the deletion messages; each failing row appends the name of the function it
  // called. Insertion has a text of its own.
  const std::string bad = "Error - Bad Index In DomList (";
  // With three elements, deletion treats position 0 or below as an accepted no-op and rejects 4,
  // while insertion takes 1 to 4 (4 appends) and rejects 0 and 5. ListDelShift closes the gap and
  // keeps the order, whereas ListDelInsert fills the hole with the last element: deleting position
  // 1 gives 30, 20.
  const std::vector<PositionRow> rows = {
      {"shift 0", [](KitRun& r, List<int>& l) { return ListDelShift(r, l, 0); }, 1, {10, 20, 30}, ""},
      {"shift -3", [](KitRun& r, List<int>& l) { return ListDelShift(r, l, -3); }, 1, {10, 20, 30}, ""},
      {"shift 2", [](KitRun& r, List<int>& l) { return ListDelShift(r, l, 2); }, 1, {10, 30}, ""},
      {"shift count+1",
       [](KitRun& r, List<int>& l) { return ListDelShift(r, l, 4); },
       0,
       {10, 20, 30},
       bad + "Function ListDelShift)\n"},
      {"delinsert 1", [](KitRun& r, List<int>& l) { return ListDelInsert(r, l, 1); }, 1, {30, 20}, ""},
      {"delinsert count", [](KitRun& r, List<int>& l) { return ListDelInsert(r, l, 3); }, 1, {10, 20}, ""},
      {"delinsert 0", [](KitRun& r, List<int>& l) { return ListDelInsert(r, l, 0); }, 1, {10, 20, 30}, ""},
      {"delinsert count+1",
       [](KitRun& r, List<int>& l) { return ListDelInsert(r, l, 4); },
       0,
       {10, 20, 30},
       bad + "Function ListDelInsert)\n"},
      {"shiftfree count+1",
       [](KitRun& r, List<int>& l) { return ListDelShiftFree(r, l, 4, [](int&) {}); },
       0,
       {10, 20, 30},
       bad + "Function ListDelShiftFree)\n"},
      {"insert 1",
       [](KitRun& r, List<int>& l) { return ListInsertInList(r, l, 5, 1); },
       1,
       {5, 10, 20, 30},
       ""},
      {"insert 3",
       [](KitRun& r, List<int>& l) { return ListInsertInList(r, l, 5, 3); },
       1,
       {10, 20, 5, 30},
       ""},
      {"insert count+1",
       [](KitRun& r, List<int>& l) { return ListInsertInList(r, l, 5, 4); },
       1,
       {10, 20, 30, 5},
       ""},
      // The message's text ends with a new line of its own, so an empty line follows.
      {"insert 0",
       [](KitRun& r, List<int>& l) { return ListInsertInList(r, l, 5, 0); },
       0,
       {10, 20, 30},
       "Error -  in ListInsertInList !!\n\n"},
      {"insert count+2",
       [](KitRun& r, List<int>& l) { return ListInsertInList(r, l, 5, 5); },
       0,
       {10, 20, 30},
       "Error -  in ListInsertInList !!\n\n"},
  };
  // The list and the console are rebuilt for each row, so an earlier deletion or message cannot
  // leak into the next expectation.
  for (const PositionRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::ostringstream console;
    KitRun run(console);
    List<int> list = Ints({10, 20, 30});
    EXPECT_EQ(row.call(run, list), row.result);
    EXPECT_EQ(Items(list), row.after);
    EXPECT_EQ(console.str(), row.console);
    // A bad position is reported through the console and the result alone; the run's error number
    // stays 0 and nothing is aborted.
    EXPECT_EQ(run.error_number, 0);
  }
}

TEST(KitList, OwningListsFreeWhatTheyRemove) {
  std::ostringstream console;
  KitRun run(console);
  List<std::unique_ptr<int>> list;
  for (int i = 1; i <= 4; ++i) list.add(std::make_unique<int>(i));
  std::vector<int> freed;
  // The callback dereferences the slot, so it has to run while the slot still holds its pointer,
  // before the later elements shift down. The list goes from 1, 2, 3, 4 to 1, 3, 4.
  EXPECT_EQ(ListDelShiftFree(run, list, 2, [&](std::unique_ptr<int>& slot) { freed.push_back(*slot); }), 1);
  EXPECT_EQ(freed, std::vector<int>{2});
  EXPECT_EQ(ListDelInsert(run, list, 1), 1);  // 4 moves into position 1
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(*list.at(1), 4);
  EXPECT_EQ(*list.at(2), 3);
  // Puts one empty slot at each end, giving null, 4, 3, null. ListCompact must drop both, keep 4
  // before 3 and return the remaining count, 2.
  list.add(nullptr);
  ListInsertInList(run, list, std::unique_ptr<int>(), 1);
  EXPECT_EQ(ListCompact(&list), 2);
  EXPECT_EQ(*list.at(1), 4);

  // std::in_place creates a present but empty list; a default-constructed optional would hold no
  // list to add to.
  std::optional<List<std::unique_ptr<int>>> more(std::in_place);
  more->add(std::make_unique<int>(9));
  // The elements are moved across and the source optional is emptied, so more must not be
  // dereferenced after this call.
  ListAppendFree(list, more);
  EXPECT_FALSE(more.has_value());
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(*list.at(3), 9);
  // The lookup takes a raw pointer and leaves ownership with the list. ListCompact has removed the
  // empty slots, so the null pointer below matches nothing.
  EXPECT_EQ(ListHasElt(&list, list.at(3).get()), 1);
  EXPECT_EQ(ListHasElt(&list, static_cast<int*>(nullptr)), 0);
  EXPECT_EQ(console.str(), "");
}

TEST(KitList, CompactSearchAndUniqueAdd) {
  // In a list of integers 0 plays the part of the empty slot, so compaction removes the zeros
  // wherever they stand, at the ends or in a run.
  List<int> list = Ints({0, 4, 0, 0, 5, 0});
  EXPECT_EQ(ListCompact(&list), 2);
  EXPECT_EQ(Items(list), (std::vector<int>{4, 5}));
  // A bare nullptr carries no element type, hence the explicit template argument. A missing list
  // counts as one with 0 elements.
  EXPECT_EQ(ListCompact<int>(nullptr), 0);
  List<int> empty;
  EXPECT_EQ(ListCompact(&empty), 0);

  // The result is a 1-based position, which leaves 0 free to mean that nothing matched or that
  // there is no list.
  EXPECT_EQ(ListSearch(&list, 5, Same), 2);
  EXPECT_EQ(ListSearch(&list, 6, Same), 0);
  EXPECT_EQ(ListSearch<int>(nullptr, 5, Same), 0);
  // For key 7 the distances are 3 for element 4 and 2 for element 5, so tolerance 2 finds position
  // 2 and tolerance 1 finds nothing.
  const auto within = [](int e, int key, int tolerance) { return std::abs(e - key) <= tolerance ? 1 : 0; };
  EXPECT_EQ(ListSearchArg(&list, 7, within, 2), 2);
  EXPECT_EQ(ListSearchArg(&list, 7, within, 1), 0);
  // 4 is already present and leaves the list alone; 6 is new and goes to the end.
  ListAddUnique(list, 4, Same);
  ListAddUnique(list, 6, Same);
  EXPECT_EQ(Items(list), (std::vector<int>{4, 5, 6}));
}

TEST(KitList, SetOperationsAnswerNoListWhenEmpty) {
  const List<int> a = Ints({1, 2, 3, 2});
  const List<int> b = Ints({2, 4, 4});
  const List<int> far = Ints({7, 8});

  EXPECT_FALSE(ListUnion<int>(nullptr, nullptr, Same).has_value());
  EXPECT_FALSE(ListIntersect(&a, &far, Same).has_value());
  EXPECT_FALSE(ListIntersect<int>(nullptr, &a, Same).has_value());
  // ListDiff returns a plain list, so an empty difference is an empty list here, unlike the union
  // and intersection, which answer with an empty optional.
  const List<int> diff = ListDiff(
      &a, &a, [](int x, int y, int) { return x == y; }, 0);
  EXPECT_TRUE(diff.empty());

  // The result is drawn from the first list with its repetitions: both 2s of a are found in b, so
  // both are kept.
  EXPECT_EQ(Items(*ListIntersect(&a, &b, Same)), (std::vector<int>{2, 2}));
  // b's elements are checked against a only, so b's repetition stays.
  EXPECT_EQ(Items(*ListUnion(&a, &b, Same)), (std::vector<int>{1, 2, 3, 2, 4, 4}));
  // A missing operand acts as an empty list in a union, so b comes back whole; in an intersection
  // it leaves no list at all.
  EXPECT_EQ(Items(*ListUnion<int>(nullptr, &b, Same)), (std::vector<int>{2, 4, 4}));
  // Both 2s of a are dropped because b contains 2. The trailing 0 is the extra argument passed on
  // as the comparison's third parameter, which is ignored here.
  EXPECT_EQ(Items(ListDiff(
                &a, &b, [](int x, int y, int) { return x == y; }, 0)),
            (std::vector<int>{1, 3}));
  // Receives a common element and the extra argument: 2 * 10 gives 20, once for each of the two 2s
  // in a.
  const auto times = [](int x, int k) { return x * k; };
  EXPECT_EQ(Items(*ListIntersectMap(
                &a, &b, [](int x, int y, int) { return x == y; }, times, 10)),
            (std::vector<int>{20, 20}));
  EXPECT_FALSE(ListIntersectMap(
                   &a, &far, [](int x, int y, int) { return x == y; }, times, 10)
                   .has_value());
}

TEST(KitList, SameEltsAndAllDistinct) {
  const List<int> empty;
  const List<int> one = Ints({1});
  const List<int> repeated = Ints({1, 1, 2});
  const List<int> two_one = Ints({2, 1});
  const List<int> one_three = Ints({1, 3});
  struct Row {
    const List<int>* a;
    const List<int>* b;
    int same;
  };
  // Order and repetition do not count, so 1, 1, 2 equals 2, 1, and a missing list equals an empty
  // one. Inclusion has to hold both ways: the 1 of the single-element list is in 2, 1, but the 2
  // has no partner.
  const Row rows[] = {{nullptr, nullptr, 1}, {nullptr, &empty, 1},     {&empty, &one, 0},
                      {&one, nullptr, 0},    {&repeated, &two_one, 1}, {&two_one, &one_three, 0},
                      {&one, &two_one, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(ListSameElts(row.a, row.b, Same), row.same);
  }
  EXPECT_EQ(ListSameEltsArg(
                &repeated, &two_one, [](int x, int y, int) { return x == y; }, 0),
            1);
  EXPECT_EQ(ListSameEltsArg(
                &one_three, &two_one, [](int x, int y, int) { return x == y; }, 0),
            0);
  // A missing list has no repeated element, so it counts as all distinct.
  EXPECT_EQ(ListAllDistinct<int>(nullptr, Same), 1);
  EXPECT_EQ(ListAllDistinct(&two_one, Same), 1);
  EXPECT_EQ(ListAllDistinct(&repeated, Same), 0);
}

TEST(KitList, MapCopyAppend) {
  const List<int> a = Ints({1, 2, 3});
  const auto mapped = ListMap(&a, [](int x) { return std::to_string(x); });
  ASSERT_TRUE(mapped.has_value());
  // The mapped list is sized to its source's three elements, whereas ListCopy below starts from
  // the default capacity of 16.
  EXPECT_EQ(mapped->capacity(), 3);
  EXPECT_EQ(mapped->items(), (std::vector<std::string>{"1", "2", "3"}));
  // A missing source yields no list rather than an empty one, so callers must test the optional
  // before using it.
  EXPECT_FALSE(ListMap<int>(nullptr, Identity).has_value());
  EXPECT_EQ(ListMap(&a, Identity)->items(), a.items());
  EXPECT_EQ(ListMapArg(
                &a, [](int x, int k) { return x + k; }, 5)
                ->items(),
            (std::vector<int>{6, 7, 8}));

  const auto copy = ListCopy(&a);
  EXPECT_EQ(copy->capacity(), 16);
  EXPECT_EQ(copy->items(), a.items());
  EXPECT_FALSE(ListCopy<int>(nullptr).has_value());

  List<int> dst = Ints({9});
  // Appending a missing list is accepted and leaves dst at just 9.
  ListAppend<int>(dst, nullptr);
  ListAppend(dst, &a);
  ListAppendMap(dst, &a, [](int x) { return -x; });
  EXPECT_EQ(Items(dst), (std::vector<int>{9, 1, 2, 3, -1, -2, -3}));
}

// Elements of the sort and choice tests: the key compared, the tag showing the input order.
using Tagged = std::pair<int, int>;
// Looks at the key alone, while == on the pair also compares the tag, so the assertions can tell
// which of two equal keys was picked or moved.
int CompareKeys(const Tagged& a, const Tagged& b) { return IntCompare(a.first, b.first); }

TEST(KitList, BestIsTheEarliestOfEqualOnes) {
  List<Tagged> list;
  for (Tagged t : {Tagged{2, 1}, Tagged{5, 2}, Tagged{1, 3}, Tagged{5, 4}, Tagged{1, 5}}) list.add(t);
  // Order 0 asks for the largest key; 5 occurs with tags 2 and 4, and the earlier one wins. Order
  // 1 does the same for the smallest.
  EXPECT_EQ(*ListBest(&list, 0, CompareKeys), (Tagged{5, 2}));
  EXPECT_EQ(*ListBest(&list, 1, CompareKeys), (Tagged{1, 3}));
  // With an order other than 0 or 1 the first element comes back whatever its key. ListSort
  // differs: it treats -4 like 1.
  EXPECT_EQ(*ListBest(&list, 7, CompareKeys), (Tagged{2, 1}));
  const List<Tagged> empty;
  // The result is a pointer, null when there is nothing to choose from; the calls above may
  // dereference it because their list has elements.
  EXPECT_EQ(ListBest(&empty, 0, CompareKeys), nullptr);
  EXPECT_EQ(ListBest<Tagged>(nullptr, 1, CompareKeys), nullptr);
}

TEST(KitList, SortOrders) {
  struct Row {
    int order;
    std::vector<int> expected;
  };
  // Order 0 sorts downwards and any other value upwards, which the negative order confirms.
  for (const Row& row : {Row{0, {3, 2, 1}}, Row{1, {1, 2, 3}}, Row{-4, {1, 2, 3}}}) {
    List<int> list = Ints({3, 1, 2});
    // The value returned is the number of elements, also for the single-element list below.
    EXPECT_EQ(ListSort(list, row.order, IntCompare), 3);
    EXPECT_EQ(Items(list), row.expected);
  }
  List<int> single = Ints({4});
  EXPECT_EQ(ListSort(single, 0, IntCompare), 1);
}

// Every length up to 70 with many equal keys: the result is the standard library's stable
// sort, largest first for order 0 and smallest first otherwise.
TEST(KitList, SortIsStableMergeSort) {
  // The fixed seed gives the same inputs on each run, so a failing length and order can be
  // reproduced.
  std::mt19937 random(17);
  for (int length = 0; length <= 70; ++length) {
    for (int order : {0, 1}) {
      SCOPED_TRACE("length " + std::to_string(length) + " order " + std::to_string(order));
      std::vector<Tagged> input;
      // Six possible keys guarantee repeats from length 7 on. The tag is the input index, which
      // makes a reordering of equal keys visible.
      for (int i = 0; i < length; ++i) input.emplace_back(static_cast<int>(random() % 6), i);
      List<Tagged> list;
      for (const Tagged& t : input) list.add(t);
      ListSort(list, order, CompareKeys);
      // Downward order uses > instead of reversing an upward sort, since reversing would also turn
      // round the elements with equal keys.
      std::stable_sort(input.begin(), input.end(), [order](const Tagged& a, const Tagged& b) {
        return order == 0 ? a.first > b.first : a.first < b.first;
      });
      EXPECT_EQ(list.items(), input);
    }
  }
  // Records owned by the list move with the sort.
  List<std::unique_ptr<int>> owned;
  for (int v : {4, 9, 1, 7, 3}) owned.add(std::make_unique<int>(v));
  // Returns a plain difference, so the sort may rely on the sign alone and not on -1 or 1. The
  // values are small enough for the subtraction not to overflow.
  ListSort(owned, 1, [](const std::unique_ptr<int>& a, const std::unique_ptr<int>& b) { return *a - *b; });
  std::vector<int> values;
  for (const auto& p : owned) values.push_back(*p);
  EXPECT_EQ(values, (std::vector<int>{1, 3, 4, 7, 9}));
}

TEST(KitList, PrintWithSeparators) {
  const List<int> a = Ints({1, -2, 3});
  std::ostringstream out;
  ListPrint(out, &a, PrintInt, ", ");
  // The bars mark where one print ends. The missing list prints right after the first bar and must
  // add nothing, not even a separator.
  out << '|';
  ListPrint<int>(out, nullptr, PrintInt, ", ");
  ListPrintArg(
      out, &a, [](std::ostream& s, int x, int k) { s << x * k; }, "+", 2);
  out << '|';
  List<std::string> texts;
  texts.add("ab");
  texts.add("cd");
  PrintStrList(out, &texts, " ");
  EXPECT_EQ(out.str(), "1, -2, 3|2+-4+6|ab cd");
}

TEST(KitList, SmallCallbacks) {
  struct Row {
    std::uint32_t word;
    int bit;
  };
  // Bits are counted from 1 at the low end, and 0 means no bit is set: 6 is binary 110, so its
  // answer is 2. The word with just the top bit set checks that bit 32 is reached.
  for (const Row& row :
       {Row{0, 0}, Row{1, 1}, Row{6, 2}, Row{8, 4}, Row{0x80000000U, 32}, Row{0xFFFFFFFFU, 1}}) {
    EXPECT_EQ(FirstSetBit(row.word), row.bit) << row.word;
  }
  EXPECT_EQ(IntCompare(-5, 3), -1);
  EXPECT_EQ(IntCompare(3, 3), 0);
  EXPECT_EQ(IntCompare(4, -3), 1);
  EXPECT_EQ(IntMax(4, -3), 4);
  EXPECT_EQ(IntMin(4, -3), -3);
  // Both variables hold 0, so the results below differ by address and not by value.
  int x = 0, y = 0;
  EXPECT_EQ(PtrEqual(&x, &x), 1);
  EXPECT_EQ(PtrEqual(&x, &y), 0);
  EXPECT_EQ(Identity(&x), &x);
}

}  // namespace list_test
}  // namespace drom::fitkit
