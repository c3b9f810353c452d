// The shared-expander pool of the "max5" devices: the pristine table, the order in which
// take() hands out rows, withdraw and give_back for input and feedback pins, the own row
// of buried macrocells, reset(), and the fatal report for a pin outside the table. A
// random sequence of operations checks that the pool always equals the free rows and
// that no row is ever handed out twice.
#include "compiler/phases/output/expander_pool.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "compiler/common/printer.hpp"
#include "compiler/common/tests/window_spies.hpp"
#include "compiler/phases/output/output_messages.hpp"
#include "compiler/phases/output/tests/list_box_messages.hpp"

namespace drom::output {
namespace expander_pool_test {

namespace dl = common::testing;

constexpr unsigned kAllRowsCount = 32;  // expander count of a device lending every row

int free_rows(const ExpanderPool& pool) {
  int n = 0;
  for (const ExpanderEntry& e : pool.table()) n += (e.first_row != 0) + (e.second_row != 0);
  return n;
}

class ExpanderPoolTest : public ListBoxMessagesTest {
 protected:
  ExpanderPool pool;
};

TEST_F(ExpanderPoolTest, PristineTableHasTheDeviceFuses) {
  struct Case {
    std::size_t index;
    int pin;
    std::uint32_t first, second, own;
  };
  const Case cases[] = {
      {0, 3, 2448, 2592, 2736},      {3, 6, 6768, 6912, 7056},      {7, 12, 13968, 14112, 14256},
      {10, 19, 45648, 45792, 45936}, {15, 26, 25488, 25632, 25776}, {16, 29, 1008, 1152, 1296},
      {20, 33, 19728, 19872, 20016}, {26, 39, 44208, 44352, 44496}, {31, 44, 24048, 24192, 24336},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const ExpanderEntry& e = pool.table()[c.index];
    EXPECT_EQ(e.pin, c.pin);
    EXPECT_EQ(e.first_row, c.first);
    EXPECT_EQ(e.second_row, c.second);
    EXPECT_EQ(e.own_row, c.own);
    EXPECT_EQ(e.request, 0);
    EXPECT_FALSE(e.withdrawn);
  }
  // The rows of one macrocell lie one row stride (144 fuses) apart; pins rise through
  // the table and every first fuse is distinct.
  std::set<std::uint32_t> firsts;
  for (std::size_t i = 0; i < kExpanderEntries; ++i) {
    SCOPED_TRACE(i);
    const ExpanderEntry& e = pool.table()[i];
    EXPECT_EQ(e.second_row, e.first_row + 144);
    EXPECT_EQ(e.own_row, e.first_row + 288);
    if (i > 0) {
      EXPECT_GT(e.pin, pool.table()[i - 1].pin);
    }
    EXPECT_TRUE(firsts.insert(e.first_row).second);
  }
  EXPECT_EQ(pool.pool(), 0);
  EXPECT_EQ(pool.request(), 0);
}

TEST_F(ExpanderPoolTest, FindAndUnknownPins) {
  const std::pair<int, std::size_t> known[] = {{3, 0}, {12, 7}, {17, 8}, {26, 15}, {29, 16}, {44, 31}};
  for (const auto& [pin, index] : known) EXPECT_EQ(pool.find(pin, messages), index) << pin;
  EXPECT_TRUE(box.lines.empty());

  for (int pin : {0, 1, 2, 7, 8, 13, 16, 21, 22, 27, 28, 45, -3, 1000}) {
    SCOPED_TRACE(pin);
    box.lines.clear();
    try {
      pool.find(pin, messages);
      ADD_FAILURE() << "no fatal";
    } catch (const common::FatalError& fatal) {
      EXPECT_EQ(fatal.code(), kInternalExpanderPin);
    }
    ASSERT_EQ(box.lines.size(), 1u);
    EXPECT_NE(box.lines[0].find("[1027dc]"), std::string::npos) << box.lines[0];
    EXPECT_NE(box.lines[0].find("corrupt pin number"), std::string::npos) << box.lines[0];
  }
  // Every operation naming a pin looks it up first and changes nothing on failure.
  pool.start_group(kAllRowsCount);
  EXPECT_THROW(pool.ask(7, 5, messages), common::FatalError);
  EXPECT_THROW(pool.withdraw(7, messages), common::FatalError);
  EXPECT_THROW(pool.give_back(7, messages), common::FatalError);
  EXPECT_EQ(pool.request(), 0);
  EXPECT_EQ(pool.pool(), 64);
  EXPECT_EQ(free_rows(pool), 64);
}

TEST_F(ExpanderPoolTest, AskRecordsTheLastRequest) {
  pool.start_group(3);  // six rows
  pool.ask(5, 9, messages);
  pool.ask(40, 7, messages);
  EXPECT_EQ(pool.request(), 7);
  EXPECT_EQ(pool.table()[2].request, 9);
  EXPECT_EQ(pool.table()[27].request, 7);
  EXPECT_TRUE(pool.enough_for_request());  // 6 + 1 >= 7
  pool.ask(5, 8, messages);
  EXPECT_FALSE(pool.enough_for_request());  // 6 + 1 < 8
  EXPECT_EQ(pool.table()[2].request, 8);
}

TEST_F(ExpanderPoolTest, FullDrainInTableOrder) {
  pool.start_group(kAllRowsCount);
  EXPECT_EQ(pool.pool(), 64);
  const auto pristine = pool.table();
  for (std::size_t n = 0; n < 64; ++n) {
    SCOPED_TRACE(n);
    const ExpanderEntry& from = pristine[n / 2];
    const ExpanderRow row = pool.take(44);  // no buried pin
    EXPECT_EQ(row.first_fuse, n % 2 == 0 ? from.first_row : from.second_row);
    EXPECT_FALSE(row.blow_own_row.has_value());
    EXPECT_EQ(pool.pool(), static_cast<int>(63 - n));
    EXPECT_EQ(pool.pool(), free_rows(pool));
  }
  for (int i = 0; i < 3; ++i) {
    const ExpanderRow row = pool.take(44);
    EXPECT_EQ(row.first_fuse, 0u);
    EXPECT_FALSE(row.blow_own_row.has_value());
    EXPECT_EQ(pool.pool(), 0);
  }
}

TEST_F(ExpanderPoolTest, BuriedMacrocellsGiveUpTheirOwnRow) {
  // Only a first row of a macrocell whose pin lies above the package's pin count carries
  // the own row.
  for (unsigned pins : {0u, 2u, 3u, 12u, 28u, 29u, 33u, 43u, 44u, 84u}) {
    SCOPED_TRACE(pins);
    pool.reset();
    pool.start_group(kAllRowsCount);
    const auto pristine = pool.table();
    for (std::size_t n = 0; n < 64; ++n) {
      const ExpanderEntry& from = pristine[n / 2];
      const ExpanderRow row = pool.take(pins);
      if (n % 2 == 0 && from.pin > static_cast<int>(pins)) {
        ASSERT_TRUE(row.blow_own_row.has_value()) << n;
        EXPECT_EQ(*row.blow_own_row, from.own_row);
      } else {
        EXPECT_FALSE(row.blow_own_row.has_value()) << n;
      }
    }
  }
}

TEST_F(ExpanderPoolTest, WithdrawAndGiveBack) {
  pool.start_group(kAllRowsCount);
  // An input on pin 3 withdraws the rows of pin 29, 16 entries further.
  pool.withdraw(3, messages);
  EXPECT_EQ(pool.pool(), 62);
  EXPECT_EQ(pool.table()[16].first_row, 0u);
  EXPECT_EQ(pool.table()[16].second_row, 0u);
  EXPECT_TRUE(pool.table()[16].withdrawn);
  EXPECT_EQ(pool.table()[0].first_row, 2448u);  // the pin's own entry keeps its rows
  pool.withdraw(3, messages);                   // twice: the rows leave the pool once
  EXPECT_EQ(pool.pool(), 62);

  // A pin in the last 16 entries has no partner; nothing changes.
  for (int pin : {29, 36, 44}) pool.withdraw(pin, messages);
  EXPECT_EQ(pool.pool(), 62);
  EXPECT_EQ(free_rows(pool), 62);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_FALSE(pool.table()[i].withdrawn) << i;

  // Feedback on pin 3 returns both rows; a second give_back or one for a pin that
  // withdrew nothing changes nothing.
  pool.give_back(3, messages);
  EXPECT_EQ(pool.pool(), 64);
  EXPECT_EQ(pool.table()[16].first_row, 1008u);
  EXPECT_EQ(pool.table()[16].second_row, 1152u);
  EXPECT_FALSE(pool.table()[16].withdrawn);
  pool.give_back(3, messages);
  pool.give_back(4, messages);
  pool.give_back(44, messages);
  EXPECT_EQ(pool.pool(), 64);
  EXPECT_EQ(free_rows(pool), 64);
  EXPECT_TRUE(box.lines.empty());
}

TEST_F(ExpanderPoolTest, WithdrawNeverCountsRowsAlreadyTaken) {
  pool.start_group(kAllRowsCount);
  // Drain entries 0..15 and pin 29's first row (33 rows), so pin 29 keeps one row.
  std::uint32_t taken_from_29 = 0;
  for (int n = 0; n < 33; ++n) taken_from_29 = pool.take(44).first_fuse;
  EXPECT_EQ(taken_from_29, 1008u);
  EXPECT_EQ(pool.pool(), 31);

  pool.withdraw(3, messages);  // only pin 29's second row was still free
  EXPECT_EQ(pool.pool(), 30);
  EXPECT_EQ(pool.pool(), free_rows(pool));
  EXPECT_EQ(pool.take(44).first_fuse, 5328u);  // pin 30's first row: 29 has none free
  pool.give_back(3, messages);                 // returns the second row only: 1008 stays handed out
  EXPECT_EQ(pool.table()[16].first_row, 0u);
  EXPECT_EQ(pool.table()[16].second_row, 1152u);
  EXPECT_EQ(pool.pool(), 30);
  EXPECT_EQ(pool.pool(), free_rows(pool));
  EXPECT_EQ(pool.take(44).first_fuse, 1152u);  // pin 29's second row comes first again
}

TEST_F(ExpanderPoolTest, RandomOperationsKeepThePoolEqualToTheFreeRows) {
  const int pins[] = {3,  4,  5,  6,  9,  10, 11, 12, 17, 18, 19, 20, 23, 24, 25, 26,
                      29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44};
  std::mt19937 random(20240611);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    pool.reset();
    pool.start_group(kAllRowsCount);
    std::set<std::uint32_t> handed_out;
    for (int step = 0; step < 400; ++step) {
      const int pin = pins[random() % 32];
      switch (random() % 3) {
        case 0:
          pool.withdraw(pin, messages);
          break;
        case 1:
          pool.give_back(pin, messages);
          break;
        default: {
          const ExpanderRow row = pool.take(28);
          if (row.first_fuse == 0) {
            EXPECT_EQ(pool.pool(), 0);
          } else {
            EXPECT_TRUE(handed_out.insert(row.first_fuse).second) << "row " << row.first_fuse << " twice";
          }
          break;
        }
      }
      ASSERT_EQ(pool.pool(), free_rows(pool)) << "step " << step;
      for (const ExpanderEntry& e : pool.table()) {
        EXPECT_EQ(handed_out.count(e.first_row), 0u);
        EXPECT_EQ(handed_out.count(e.second_row), 0u);
      }
    }
  }
  EXPECT_TRUE(box.lines.empty());
}

TEST_F(ExpanderPoolTest, ResetRestoresTheTable) {
  const auto pristine = pool.table();
  pool.start_group(kAllRowsCount);
  pool.ask(9, 12, messages);
  pool.withdraw(12, messages);
  for (int n = 0; n < 20; ++n) pool.take(10);
  pool.reset();
  EXPECT_EQ(pool.pool(), 0);
  EXPECT_EQ(pool.request(), 0);
  for (std::size_t i = 0; i < kExpanderEntries; ++i) {
    SCOPED_TRACE(i);
    const ExpanderEntry& e = pool.table()[i];
    EXPECT_EQ(e.pin, pristine[i].pin);
    EXPECT_EQ(e.first_row, pristine[i].first_row);
    EXPECT_EQ(e.second_row, pristine[i].second_row);
    EXPECT_EQ(e.own_row, pristine[i].own_row);
    EXPECT_EQ(e.request, 0);
    EXPECT_FALSE(e.withdrawn);
  }
  // A give_back after reset finds nothing withdrawn.
  pool.start_group(kAllRowsCount);
  pool.give_back(12, messages);
  EXPECT_EQ(pool.pool(), 64);
}

}  // namespace expander_pool_test
}  // namespace drom::output
