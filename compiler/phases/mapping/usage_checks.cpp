/*
 * Claims pin entries and macrocells for the symbols of a group and settles whether an output's
 * expression is complemented. usage_check comes first and records claimed slots, driven pins and
 * flip-flop counts in group.usage; flipflop_check reads those counts after the symbols have passed
 * through it. demorg_marks and polarity_decision both write a symbol's demorg, and exclusion_check
 * reads that mark together with the written bits left by its own earlier calls. Problems are
 * reported through the messages, and a symbol that loses its slot gets the index -1.
 */
#include "compiler/phases/mapping/usage_checks.hpp"

#include <array>
#include <cctype>
#include <initializer_list>
#include <string_view>

namespace drom::mapping {
namespace {

bool no_extension(std::string_view ext) { return ext.empty() || ext.front() == ' '; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast keeps characters above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool is_flipflop_input(std::uint8_t cell_type) { return cell_type >= 8 && cell_type <= 11; }

// The counter vector grows only when a flip-flop is added, so a pin beyond its end simply has
// none.
int flipflop_count(const UsageMaps& usage, std::size_t pin) {
  return pin < usage.flipflop_count.size() ? usage.flipflop_count[pin] : 0;
}

void add_flipflop(UsageMaps& usage, std::size_t pin) {
  if (pin >= usage.flipflop_count.size()) usage.flipflop_count.resize(pin + 1, 0);
  ++usage.flipflop_count[pin];
}

bool has_flag(const common::MappedSymbol& symbol, std::uint8_t flag) { return (symbol.flags & flag) != 0; }

bool extension_in(std::string_view ext, std::initializer_list<std::string_view> names) {
  for (auto name : names) {
    if (equals_ignoring_case(ext, name)) return true;
  }
  return false;
}

// A register's data input: the register stores the equation's left-hand side.
bool is_register_input(const common::MappedSymbol& symbol) {
  return extension_in(symbol.ext, {"d", "t", "l", "j", "k", "r", "s"});
}

// Some equation of the group drives a register reset or preset. On the 22V10 these are
// global (node 25): they reach every register of the device. Every register output asks,
// so the group's symbols are looked through once, not once per register.
bool group_resets_registers(GroupContext& group) {
  // An unset value means the group has not been searched yet. Once set, the answer is kept, so a
  // reset equation added after the first question would go unnoticed here.
  if (!group.resets_registers) {
    group.resets_registers = false;
    for (std::size_t v = 0; v < group.variables(); ++v) {
      const auto& s = group.variable(v);
      // A reset that is merely read does not count; it must be assigned somewhere in the group.
      if (has_flag(s, common::kSymLhsv) && extension_in(s.ext, {"ar", "ap", "sr", "sp"})) {
        group.resets_registers = true;
        break;
      }
    }
  }
  return *group.resets_registers;
}

}  // namespace

bool is_output_equation(const common::MappedSymbol& symbol) {
  const auto kind = symbol.kind();
  if (kind != common::kSymPin && kind != common::kSymPinExtension && kind != common::kSymNode &&
      kind != common::kSymNodeExtension)
    return false;
  if (no_extension(symbol.ext)) return true;
  static constexpr std::array<std::string_view, 7> kRegisterInputs = {"d", "t", "l", "j", "k", "r", "s"};
  for (auto name : kRegisterInputs) {
    if (equals_ignoring_case(symbol.ext, name)) return true;
  }
  return false;
}

int polarity_class(std::uint8_t pol) {
  switch (pol) {
    case 1:
    case 5:
      return 0;
    case 3:
    case 6:
    case 7:
      return 2;
    default:
      return 1;
  }
}

// The first symbol to reach a slot keeps it and a later one is reported, so the order of calls
// decides the outcome. Calling it twice for one symbol would make that symbol clash with itself.
void usage_check(GroupContext& group, std::size_t variable, MappingMessages& messages) {
  const MappingDevice& device = *group.device;
  common::MappedSymbol& s = group.variable(variable);
  UsageMaps& usage = group.usage;

  if (s.pin_index >= 0 && s.pin != 0 && device.arch_kind() != 9 && s.demorg != 2 && no_extension(s.ext)) {
    const auto index = static_cast<std::size_t>(s.pin_index);
    if (map_bit(usage.pin_entries_used, index)) {
      messages.error_symbol_pin(kRedeclared, s.name, s.ext, s.pin);
      // The loss of the pin entry does not end the check; the symbol may still claim its cell
      // below.
      s.pin_index = -1;
    } else {
      set_map_bit(usage.pin_entries_used, index);
    }
  }

  if (s.cell_index >= 0 && !device.na8() && s.demorg != 2) {
    const auto index = static_cast<std::size_t>(s.cell_index);
    if (map_bit(usage.cells_used, index)) {
      messages.error_symbol_pin(kRedeclared, s.name, s.ext, s.pin);
      s.cell_index = -1;
      // A symbol refused its cell must not count as a driver of the pin or as one of its flip-flop
      // equations.
      return;
    }
    set_map_bit(usage.cells_used, index);
    if (has_flag(s, common::kSymLhsv)) {
      const Cell cell = device.cell(index);
      set_map_bit(usage.driven_pins, s.pin);
      if (is_flipflop_input(cell.type)) add_flipflop(usage, s.pin);
      const std::uint8_t fb_type = device.fb_cell_type();
      if (fb_type != 0 && cell.fb_flag != 0 && cell.type != fb_type)
        set_map_bit(usage.foreign_feedback_pins, s.pin);
    }
  }
}

void flipflop_check(GroupContext& group, MappingMessages& messages) {
  const MappingDevice& device = *group.device;
  for (const auto& s : group.symbols) {
    if (s.cell_index < 0 || !has_flag(s, common::kSymLhsv)) continue;
    const Cell cell = device.cell(static_cast<std::size_t>(s.cell_index));
    // The count is kept per pin, not per name. Exactly 1 means that one equation of a pair is
    // absent; the flag test above has already dropped symbols that are not assigned.
    if (is_flipflop_input(cell.type) && flipflop_count(group.usage, s.pin) == 1)
      messages.error(kMissingFlipFlop, s.name);
  }
}

void demorg_marks(GroupContext& group) {
  const MappingDevice& device = *group.device;
  if (device.na8()) return;
  for (std::size_t v = 0; v < group.variables(); ++v) {
    common::MappedSymbol& s = group.variable(v);
    if (s.cell_index < 0 || !is_output_equation(s)) continue;
    const int cls = polarity_class(device.cell(static_cast<std::size_t>(s.cell_index)).pol);
    // Programmable cells keep their mark here; polarity_decision chooses for them and treats a
    // mark that is already set as a request to complement.
    if (cls == 2) continue;
    if (s.sum_cell_index < 0) {
      s.demorg = 0;
      continue;
    }
    const int dpol = has_flag(s, common::kSymDpol) ? 1 : 0;
    const int lpol = has_flag(s, common::kSymLpol) ? 1 : 0;
    // On class 0 an output with neither flag gets 0 == 0, so mark 1; with one flag it gets 0.
    // Class 1 behaves the other way round.
    s.demorg = cls == (dpol ^ lpol) ? 1 : 0;
  }
}

PolarityDecision polarity_decision(GroupContext& group, std::size_t variable, bool root_is_not,
                                   MappingMessages& messages) {
  const MappingDevice& device = *group.device;
  common::MappedSymbol& o = group.variable(variable);
  PolarityDecision result;

  if (o.kind() == common::kSymIntermediate && has_flag(o, common::kSymLpol))
    result.complement_root = !result.complement_root;
  if (o.cell_index < 0 || o.sum_cell_index < 0) return result;

  const Cell cell = device.cell(static_cast<std::size_t>(o.cell_index));
  // `c` starts as the polarity class and, for class 2, is replaced below by the polarity chosen, 0
  // or 1. `programmable` therefore has to be taken from it first.
  int c = polarity_class(cell.pol);
  bool programmable = c == 2;
  int b;
  if (device.na8()) {
    programmable = true;
    // On these devices the cell's own pol and feedback flag are ignored: an output equation is
    // handled as programmable and fed back, anything else as fixed class 1 without feedback.
    b = is_output_equation(o) ? 1 : 0;
    c = b ? 2 : 1;
  } else {
    b = cell.fb_flag;
  }
  // Both values are inverted flags: 1 means declared high, or not negated.
  const int d = has_flag(o, common::kSymDpol) ? 0 : 1;
  const int l = has_flag(o, common::kSymLpol) ? 0 : 1;
  result.polarity_flag = false;

  if (c == 2) {
    int t = root_is_not ? 0 : 1;
    if (device.na8()) t = 1;
    // A register reached by a reset or preset stores its left-hand side as written: a
    // complemented register would turn the reset into a preset of the signal (and the
    // preset into a reset), and the device's reset and preset cannot be swapped for one
    // register. The NOT at the root then stays in the sum.
    if (is_register_input(o) && group_resets_registers(group)) t = 1;
    // With feedback the declared polarity counts too, so the value is 1 when l and d agree;
    // without it l alone decides. Comparing it with `t` gives the polarity bit.
    const int a = b != 0 ? (l == d ? 1 : 0) : l;
    c = a == t ? 1 : 0;
    result.polarity_flag = c != 0;
  }

  if (is_flipflop_input(cell.type) && (c ^ d ^ l) == 0)
    messages.warning_symbol(kDemorganInvoked, o.name, o.ext);

  // A mark set beforehand wins over the rule below and is left unchanged.
  if (programmable && o.demorg != 0) {
    if (o.demorg == 1 || o.demorg == 2) result.complement_root = !result.complement_root;
    return result;
  }
  if (b == 0) {
    if ((l ^ c) == 1) {
      result.complement_root = !result.complement_root;
      o.demorg = 1;
    } else {
      o.demorg = 0;
    }
  } else if ((l ^ d ^ c) == 0) {
    // With feedback the mark is only ever raised to 1; when the polarities already fit, the
    // earlier value stays.
    result.complement_root = !result.complement_root;
    o.demorg = 1;
  }
  return result;
}

bool exclusion_check(GroupContext& group, std::size_t variable, MappingMessages& messages) {
  const MappingDevice& device = *group.device;
  common::MappedSymbol& o = group.variable(variable);
  if (o.cell_index < 0) return false;
  const Cell cell = device.cell(static_cast<std::size_t>(o.cell_index));

  if (cell.cell_kind == 2) {
    messages.error_symbol_pin(kInvalidOutputUsage, o.name, o.ext, o.pin);
    return true;
  }
  if (cell.cell_kind != 1) return false;

  // The first symbol on a variant of the same macrocell (same cid and sharing key).
  const std::uint32_t key = cell.or_offset & 0xFFFF;
  bool excluded = false;
  for (std::size_t v = 0; v < group.variables(); ++v) {
    const auto& f = group.variable(v);
    if (f.cell_index < 0) continue;
    const Cell other = device.cell(static_cast<std::size_t>(f.cell_index));
    if (other.cid != cell.cid || other.or_offset != key) continue;
    // Only the first symbol found on the macrocell counts. If that is this output itself, its
    // written bit is not yet set on its first check, so it does not exclude itself.
    excluded = map_bit(group.usage.outputs_written, v) && o.demorg == 0;
    break;
  }
  if (excluded) messages.error_symbol_pin(kMutuallyExcluded, o.name, o.ext, o.pin);
  set_map_bit(group.usage.outputs_written, variable);
  return excluded;
}

}  // namespace drom::mapping
