#pragma once
// Where the fitter put each signal: one entry per pin or node number 0 to 999, each the
// signal's name or empty. Number 0 doubles as "not placed".
#include <string>
#include <string_view>
#include <vector>

namespace drom::padsync {

inline constexpr int kPinTableSize = 1000;

class PinTable {
 public:
  // Stores the name at the number; false (nothing stored) for numbers outside 0..999.
  bool set(std::string_view name, int number);
  // The lowest number whose entry equals the name without regard to case; 0 if none.
  int find(std::string_view name) const;
  const std::string& at(int number) const { return entries_.at(static_cast<std::size_t>(number)); }
  // Empties every entry above `last` (the -p option keeps the package pins 1..last).
  void drop_above(int last);

 private:
  std::vector<std::string> entries_ = std::vector<std::string>(kPinTableSize);
};

}  // namespace drom::padsync
