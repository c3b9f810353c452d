/*
 * Turns an option string into control values, turns control values back into three parts of a
 * string, and steps the number and rank fields. Reading searches the whole string for each item,
 * so the order of items does not matter; writing uses a fixed order. The functions share no state.
 * Both step functions parse field text with whole_number and leave the fields alone when it finds
 * no number.
 */
#include "ide/build/partition_options.hpp"

#include <optional>

#include "ide/shell/shell_helpers.hpp"

namespace drom::ide {
namespace {

// A whole number in 16 bits, blanks around it allowed.
std::optional<int> whole_number(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::string t = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  // A sign alone is no number. Five digits at most, leading zeros included, keep the loop below
  // 100000, so the int cannot overflow; "40000" passes here and fails the 16-bit test below.
  if (i == t.size() || t.size() - i > 5) return std::nullopt;
  int value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    value = value * 10 + (t[i] - '0');
  }
  if (t[0] == '-') value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return value;
}

// The `count` characters after the first `letter`; nothing when the letter is missing.
std::optional<std::string> after(const std::string& options, char letter, std::size_t count) {
  const auto at = options.find(letter);
  if (at == std::string::npos) return std::nullopt;
  // A letter at the very end gives an empty string, and near the end fewer than `count`
  // characters; substr accepts a start equal to the length.
  return options.substr(at + 1, count);
}

bool has(const std::string& options, const char* item) { return options.find(item) != std::string::npos; }

// A number item "m005": its value in decimal; the default string's when the letter is
// missing or no number follows it.
std::string number_item(const std::string& options, char letter) {
  std::optional<std::string> digits = after(options, letter, 3);
  std::optional<int> value = digits ? whole_number(*digits) : std::nullopt;
  // Three characters are taken whatever they are: "m5l025" yields "5l0", which is no number, so
  // chips becomes the default 5. The default string must hold a number after each letter asked for
  // here, since neither optional is tested.
  if (!value) value = whole_number(*after(kDefaultPartitionOptions, letter, 3));
  return std::to_string(*value);
}

std::string rank_item(const std::string& options, char letter) {
  const std::optional<std::string> rank = after(options, letter, 1);
  // The character is not checked to be a digit; step_rank leaves a field alone when its text is no
  // number.
  return rank && !rank->empty() ? *rank : *after(kDefaultPartitionOptions, letter, 1);
}

struct Limits {
  int low;
  int high;
  int step;
};
// Indexed by NumberField, so the rows must keep the order of that enum.
constexpr std::array<Limits, 4> kLimits = {{{1, 10, 1}, {1, 50, 1}, {30, 100, 5}, {1, 60, 1}}};

}  // namespace

// The default string reads as best fit, split, 5 chips, 25 solutions, 100 percent, report and PLD
// files without a solution list, and ranks cost 2, power 3, devices 1.
PartitionControls read_partition_options(const std::string& options) {
  PartitionControls c;
  c.method = has(options, "a1")   ? FitMethod::Best
             : has(options, "a2") ? FitMethod::First
                                  : FitMethod::History;
  c.split = has(options, "s");
  c.chips = number_item(options, 'm');
  c.solutions = number_item(options, 'l');
  c.utilization = number_item(options, 'u');
  c.report = has(options, "r");
  c.solution_list = has(options, "d");
  c.pld_files = has(options, "o");
  c.cost = rank_item(options, 'c');
  c.power = rank_item(options, 'p');
  c.devices = rank_item(options, 'N');
  return c;
}

std::string fitting_part(const PartitionControls& c) {
  std::string part = c.method == FitMethod::Best ? "a1" : c.method == FitMethod::First ? "a2" : "h";
  if (c.split) part += "s";
  part.append("m").append(zero_pad_left(c.chips, 3));
  part.append("l").append(zero_pad_left(c.solutions, 3));
  part.append("u").append(zero_pad_left(c.utilization, 3));
  return part + "t00:00:55";
}

std::string files_part(const PartitionControls& c) {
  std::string part;
  if (c.report) part += "r";
  if (c.solution_list) part += "d";
  if (c.pld_files) part += "o";
  return part;
}

std::string priority_part(const PartitionControls& c) {
  return "c" + c.cost + "p" + c.power + "N" + c.devices;
}

std::string step_number(NumberField field, const std::string& text, bool up) {
  const std::optional<int> value = whole_number(text);
  if (!value) return text;
  const Limits& l = kLimits[static_cast<std::size_t>(field)];
  // The limit is compared before the step is added: utilization goes from 95 to 100 and then
  // stays.
  if (up && *value < l.high) return std::to_string(*value + l.step);
  if (!up && *value > l.low) return std::to_string(*value - l.step);
  return text;
}

void step_rank(std::array<std::string, 3>& ranks, int field, bool up) {
  const std::optional<int> v = whole_number(ranks.at(static_cast<std::size_t>(field)));
  if (!v) return;
  // Zero means no move: rank 3 going up, rank 1 going down, or a number outside 1 to 3.
  int target = 0;
  if (up && (*v == 1 || *v == 2)) target = *v + 1;
  if (!up && (*v == 2 || *v == 3)) target = *v - 1;
  if (target == 0) return;
  const bool low_pair = std::min(*v, target) == 1;  // between ranks 1 and 2
  // The field tested first, and the other one: cost and devices test power first; power
  // tests cost between 1 and 2, devices between 2 and 3.
  int first = 1;
  int second = field == 0 ? 2 : 0;
  if (field == 1) {
    first = low_pair ? 0 : 2;
    second = low_pair ? 2 : 0;
  }
  // Only one other field is compared; if it does not hold the target, the remaining one takes the
  // old rank untested. With cost 2, power 3, devices 1, raising cost finds 3 in power, so power
  // becomes 2 and cost 3. Distinct ranks stay distinct; with duplicates the testing order decides
  // which field changes.
  const std::optional<int> held = whole_number(ranks[static_cast<std::size_t>(first)]);
  ranks[static_cast<std::size_t>(held == target ? first : second)] = std::to_string(*v);
  ranks[static_cast<std::size_t>(field)] = std::to_string(target);
}

}  // namespace drom::ide
