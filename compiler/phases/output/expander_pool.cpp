#include "compiler/phases/output/expander_pool.hpp"

namespace drom::output {
namespace {

// The expander table of every "max5" device as it stands at the start of a run: per
// macrocell its pin, the first fuses of its two expander rows and of its own row. The
// rows of a macrocell are three consecutive rows of 144 fuses, so the own row is always
// the first expander row + 288 (pin 33's own row is 20016, the row after 19872).
struct ExpanderRowsOfPin {
  int pin;
  std::uint32_t first_row;
  std::uint32_t second_row;
  std::uint32_t own_row;
};

constexpr std::array<ExpanderRowsOfPin, kExpanderEntries> kPristineTable = {{
    {3, 2448, 2592, 2736},     {4, 3888, 4032, 4176},     {5, 11088, 11232, 11376},
    {6, 6768, 6912, 7056},     {9, 18288, 18432, 18576},  {10, 22608, 22752, 22896},
    {11, 15408, 15552, 15696}, {12, 13968, 14112, 14256}, {17, 37008, 37152, 37296},
    {18, 38448, 38592, 38736}, {19, 45648, 45792, 45936}, {20, 41328, 41472, 41616},
    {23, 29808, 29952, 30096}, {24, 34128, 34272, 34416}, {25, 26928, 27072, 27216},
    {26, 25488, 25632, 25776}, {29, 1008, 1152, 1296},    {30, 5328, 5472, 5616},
    {31, 9648, 9792, 9936},    {32, 8208, 8352, 8496},    {33, 19728, 19872, 20016},
    {34, 21168, 21312, 21456}, {35, 16848, 16992, 17136}, {36, 12528, 12672, 12816},
    {37, 35568, 35712, 35856}, {38, 39888, 40032, 40176}, {39, 44208, 44352, 44496},
    {40, 42768, 42912, 43056}, {41, 31248, 31392, 31536}, {42, 32688, 32832, 32976},
    {43, 28368, 28512, 28656}, {44, 24048, 24192, 24336},
}};

constexpr std::uint8_t kFirstRowBit = 1;
constexpr std::uint8_t kSecondRowBit = 2;

}  // namespace

void ExpanderPool::reset() {
  for (std::size_t i = 0; i < kExpanderEntries; ++i) {
    const ExpanderRowsOfPin& p = kPristineTable[i];
    table_[i] = ExpanderEntry{p.pin, p.first_row, p.second_row, 0, p.own_row, false};
  }
  withdrawn_rows_.fill(0);
  pool_ = 0;
  request_ = 0;
}

void ExpanderPool::start_group(unsigned expander_count) { pool_ = static_cast<int>(2 * expander_count); }

std::size_t ExpanderPool::find(int pin, common::MessageReporter& messages) const {
  for (std::size_t i = 0; i < kExpanderEntries; ++i) {
    if (table_[i].pin == pin) return i;
  }
  messages.fatal(kInternalExpanderPin, "corrupt pin number");
}

void ExpanderPool::ask(int pin, int term_count, common::MessageReporter& messages) {
  const std::size_t at = find(pin, messages);
  request_ = term_count;
  table_[at].request = term_count;
}

void ExpanderPool::withdraw(int pin, common::MessageReporter& messages) {
  const std::size_t partner = find(pin, messages) + kExpanderPartnerDistance;
  if (partner >= kExpanderEntries) return;  // the last 16 entries lend to no one
  ExpanderEntry& e = table_[partner];
  // Only rows still free leave the pool: a row take() handed out, or one an earlier
  // withdraw cleared, is no longer counted in it.
  if (e.first_row != 0) {
    e.first_row = 0;
    withdrawn_rows_[partner] |= kFirstRowBit;
    --pool_;
  }
  if (e.second_row != 0) {
    e.second_row = 0;
    withdrawn_rows_[partner] |= kSecondRowBit;
    --pool_;
  }
  e.withdrawn = true;
}

void ExpanderPool::give_back(int pin, common::MessageReporter& messages) {
  const std::size_t partner = find(pin, messages) + kExpanderPartnerDistance;
  if (partner >= kExpanderEntries) return;
  ExpanderEntry& e = table_[partner];
  if (!e.withdrawn) return;
  const ExpanderRowsOfPin& p = kPristineTable[partner];
  if ((withdrawn_rows_[partner] & kFirstRowBit) != 0) {
    e.first_row = p.first_row;
    ++pool_;
  }
  if ((withdrawn_rows_[partner] & kSecondRowBit) != 0) {
    e.second_row = p.second_row;
    ++pool_;
  }
  withdrawn_rows_[partner] = 0;
  e.withdrawn = false;
}

ExpanderRow ExpanderPool::take(unsigned device_pin_count) {
  for (ExpanderEntry& e : table_) {
    if (e.first_row != 0) {
      ExpanderRow row{e.first_row, std::nullopt};
      e.first_row = 0;
      --pool_;
      // A buried macrocell (no pin of its own on the package) gives up its own row too.
      if (e.pin > static_cast<int>(device_pin_count)) row.blow_own_row = e.own_row;
      return row;
    }
    if (e.second_row != 0) {
      ExpanderRow row{e.second_row, std::nullopt};
      e.second_row = 0;
      --pool_;
      return row;
    }
  }
  return ExpanderRow{};
}

}  // namespace drom::output
