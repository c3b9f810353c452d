#pragma once
// The shared expander rows of the "max5" devices (family E). Each of the 32 macrocells
// has two expander product-term rows that any output of the device may borrow when its
// own rows do not suffice. The pool counts the rows still free; the table records, per
// macrocell, the first fuses of its two expander rows (0 once taken or withdrawn), the
// term count its output asked for and the first fuse of its own product-term row.
//
// The table is the same for every device of the family; reset() restores it at the
// start of every run and start_group() sets the pool for each design group.
#include <array>
#include <cstdint>
#include <optional>

#include "compiler/common/message_reporter.hpp"

namespace drom::output {

inline constexpr int kInternalExpanderPin = 1027;  // "corrupt pin number": a pin none of the 32
inline constexpr std::size_t kExpanderEntries = 32;
// The entry whose expander rows a pin's input path uses lies this many places further.
inline constexpr std::size_t kExpanderPartnerDistance = 16;

struct ExpanderEntry {
  int pin = 0;
  std::uint32_t first_row = 0;   // first fuse of the first expander row; 0: taken
  std::uint32_t second_row = 0;  // first fuse of the second expander row; 0: taken
  int request = 0;               // term count this pin's output asked for
  std::uint32_t own_row = 0;     // first fuse of the macrocell's own product-term row
  bool withdrawn = false;        // both rows were withdrawn for an input on the partner pin
};

// One row handed out by take(): its first fuse, and the own row of the lending
// macrocell when that must be blown (the macrocell is buried: its pin is above the
// device's pin count, and its own row is given up with the expander).
struct ExpanderRow {
  std::uint32_t first_fuse = 0;               // 0: the pool is empty
  std::optional<std::uint32_t> blow_own_row;  // first fuse of one row stride to blow
};

class ExpanderPool {
 public:
  ExpanderPool() { reset(); }

  // The table as at the start of a run: every row free, every request 0, pool 0.
  void reset();
  // A new design group: the pool is twice the device's expander count (u16 at info 25).
  void start_group(unsigned expander_count);

  int pool() const { return pool_; }
  int request() const { return request_; }
  const std::array<ExpanderEntry, kExpanderEntries>& table() const { return table_; }

  // Index of the entry with `pin`; a pin none of the 32 is fatal 1027 "corrupt pin number".
  std::size_t find(int pin, common::MessageReporter& messages) const;
  // An output on `pin` with `term_count` terms asks for expanders.
  void ask(int pin, int term_count, common::MessageReporter& messages);
  // An input on `pin` (an I/O pin) takes the expander rows of the entry 16 places after
  // the pin's entry out of the pool. The last 16 entries have no such partner: nothing
  // is withdrawn for them. Withdrawing twice takes the rows once.
  void withdraw(int pin, common::MessageReporter& messages);
  // A macrocell feedback on `pin` gives back what withdraw took for that pin (the rows it
  // cleared become free again and the pool grows by their number); nothing when nothing
  // was withdrawn.
  void give_back(int pin, common::MessageReporter& messages);
  // The first free expander row in table order (first rows before second rows of the
  // same entry); first_fuse 0 when every row is taken.
  ExpanderRow take(unsigned device_pin_count);
  // Whether the pool can hold the last request: pool + 1 >= request.
  bool enough_for_request() const { return pool_ + 1 >= request_; }

 private:
  std::array<ExpanderEntry, kExpanderEntries> table_{};
  int pool_ = 0;
  int request_ = 0;
  // Per entry, the rows a withdraw cleared (bit 0: first row, bit 1: second row), so that
  // give_back never frees a row that take() handed out.
  std::array<std::uint8_t, kExpanderEntries> withdrawn_rows_{};
};

}  // namespace drom::output
