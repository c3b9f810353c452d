#include "compiler/phases/mapping/node_map.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>
#include <vector>

#include "compiler/phases/mapping/usage_checks.hpp"

namespace drom::mapping {
namespace {

using common::MappedSymbol;

// A pin whose high byte is above 15 is a node placeholder; its low 12 bits index the node.
bool is_placeholder(std::uint16_t pin) { return (pin >> 8) > 15; }
std::uint32_t node_index(std::uint16_t pin) { return pin & 0x0FFF; }

// The extension code of a symbol as the lookups take it: -1 when it is not in the table.
int lookup_code(const MappedSymbol& symbol) {
  return (symbol.ext_code & common::kExtCodeUnknown) != 0 ? -1 : symbol.ext_code;
}

bool in_set(int code, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), code) != set.end();
}

class NodeMap {
 public:
  NodeMap(GroupContext& group, MappingMessages& messages)
      : group_(group),
        device_(*group.device),
        messages_(messages),
        symbols_(group.symbols),
        npins_(device_.npins()),
        nodes_(device_.node_count()),
        pin_limit_(std::uint32_t{npins_} + nodes_ + 1),
        counter_first_(std::uint32_t{device_.first_nodes()} + npins_ + 1),
        counter_second_(std::uint32_t{npins_} + 1),
        waiting_(nodes_ + 1, -1),
        numbered_(nodes_ + 1, -1) {}

  std::optional<std::string> run();

 private:
  void map_symbol(std::size_t index);
  void map_node(std::size_t index);
  void number_node(std::size_t index);
  void bind_symbol(std::size_t index);
  bool look_up_extension(MappedSymbol& s);
  void count_usage(const MappedSymbol& s);
  void redirect_pin_entries();
  std::optional<std::string> choose_variant();
  bool pin_taken(std::uint32_t n) const;
  // Keeps pin_uses_ in step when a symbol's pin changes.
  void count_pin(const MappedSymbol& s, int delta);
  void set_pin(MappedSymbol& s, std::uint16_t pin);

  GroupContext& group_;
  const MappingDevice& device_;
  MappingMessages& messages_;
  std::vector<MappedSymbol>& symbols_;
  std::uint32_t npins_;
  std::uint32_t nodes_;
  std::uint32_t pin_limit_;
  std::uint32_t counter_first_;        // nodes of extension code 13
  std::uint32_t counter_second_;       // sequential numbering
  std::vector<int> waiting_;           // node index -> type-9 symbol waiting for its number
  std::vector<int> numbered_;          // node index -> type-10 symbol that numbered it
  int usage_[6] = {0, 0, 0, 0, 0, 0};  // U1, U2, U3, U5 for the variant choice
  // Per pin number, how many symbols hold it, in all and with the extensions that binding
  // asks about; and the names that have a "dq" symbol. Binding looks these up instead of
  // scanning the whole table for every symbol.
  struct PinUses {
    std::uint32_t any = 0;
    std::uint32_t d = 0;
    std::uint32_t oe = 0;
    std::uint32_t oemux = 0;
  };
  std::vector<PinUses> pin_uses_;
  std::unordered_set<std::string> dq_names_;
};

std::optional<std::string> NodeMap::run() {
  pin_uses_.assign(std::size_t{1} << 16, PinUses{});
  for (const MappedSymbol& s : symbols_) {
    count_pin(s, 1);
    if (extension_is(s, "dq")) dq_names_.insert(s.name);
  }
  for (std::size_t i = 0; i < symbols_.size(); ++i) map_symbol(i);
  // Counted once every symbol is bound, so that a node output bound late (when its
  // numbering declaration comes after it) counts as well.
  for (const auto& s : symbols_) count_usage(s);

  redirect_pin_entries();
  if (messages_.error_count() > 0) messages_.fatal(-1);
  flipflop_check(group_, messages_);

  auto variant = choose_variant();
  if (!variant) create_symbols(group_, messages_);
  return variant;
}

void NodeMap::map_symbol(std::size_t index) {
  MappedSymbol& s = symbols_[index];
  s.pin_index = s.cell_index = s.sum_cell_index = -1;
  s.ext_code = 0;
  switch (s.type) {
    case common::kSymPin:
    case common::kSymPinExtension:
      if (s.pin >= pin_limit_) {
        messages_.error_symbol_pin(kInvalidUsage, s.name, s.ext, s.pin);
        messages_.fatal(-1);
      }
      look_up_extension(s);
      bind_symbol(index);
      break;
    case common::kSymNode:
      map_node(index);
      break;
    case common::kSymNodeExtension:
      look_up_extension(s);
      if (is_placeholder(s.pin))
        number_node(index);
      else
        bind_symbol(index);
      break;
    default:
      break;
  }
  if (is_placeholder(symbols_[index].pin)) set_pin(symbols_[index], 0);
}

// A plain node: bound at once with its own number or the number its node already has,
// else it waits for the declaration that numbers the node.
void NodeMap::map_node(std::size_t index) {
  MappedSymbol& s = symbols_[index];
  if (!look_up_extension(s)) return;
  if (!is_placeholder(s.pin)) {
    bind_symbol(index);
    return;
  }
  const std::uint32_t i = node_index(s.pin);
  if (i > nodes_ || waiting_[i] >= 0) {
    messages_.error_symbol(kNodeDoesNotExist, s.name, s.ext);
    return;
  }
  if (numbered_[i] >= 0) {
    set_pin(s, symbols_[static_cast<std::size_t>(numbered_[i])].pin);
    bind_symbol(index);
    return;
  }
  waiting_[i] = static_cast<int>(index);
}

void NodeMap::number_node(std::size_t index) {
  MappedSymbol& s = symbols_[index];
  const std::uint32_t i = node_index(s.pin);
  if (i > nodes_) {
    messages_.error_symbol(kInternalNodeIndex, s.name, s.ext);
    return;
  }
  std::uint32_t n;
  if (numbered_[i] >= 0) {
    // The node already has its number: every symbol holding it belongs to this node.
    n = symbols_[static_cast<std::size_t>(numbered_[i])].pin;
  } else {
    if (s.ext_code == 13)
      n = counter_first_++;
    else if (device_.sequential_nodes() != 0)
      n = counter_second_++;
    else
      n = i + npins_ + 1;
    while (pin_taken(n)) ++n;
  }
  set_pin(s, static_cast<std::uint16_t>(n));
  numbered_[i] = static_cast<int>(index);
  bind_symbol(index);

  if (waiting_[i] >= 0) {
    const auto w = static_cast<std::size_t>(waiting_[i]);
    if (symbols_[w].pin != n) {
      set_pin(symbols_[w], static_cast<std::uint16_t>(n));
      bind_symbol(w);
    }
  }
}

bool NodeMap::pin_taken(std::uint32_t n) const { return n < pin_uses_.size() && pin_uses_[n].any > 0; }

void NodeMap::count_pin(const MappedSymbol& s, int delta) {
  PinUses& uses = pin_uses_[s.pin];
  const auto add = [delta](std::uint32_t& count) {
    count = static_cast<std::uint32_t>(static_cast<int>(count) + delta);
  };
  add(uses.any);
  if (extension_is(s, "d")) add(uses.d);
  if (extension_is(s, "oe")) add(uses.oe);
  if (extension_is(s, "oemux")) add(uses.oemux);
}

void NodeMap::set_pin(MappedSymbol& s, std::uint16_t pin) {
  count_pin(s, -1);
  s.pin = pin;
  count_pin(s, 1);
}

// Looks the extension up (lower-cased in place); a miss is error 11 and leaves the code
// with bit 15 set. Returns whether it was found.
bool NodeMap::look_up_extension(MappedSymbol& s) {
  for (char& c : s.ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const int code = device_.extension_lookup(s.ext);
  if (code < 0) {
    messages_.error_symbol(kUnknownExtension, s.name, s.ext);
    s.ext_code = common::kExtCodeUnknown;
    return false;
  }
  s.ext_code = static_cast<std::uint16_t>(code);
  return true;
}

void NodeMap::bind_symbol(std::size_t index) {
  MappedSymbol& s = symbols_[index];
  const int code = lookup_code(s);
  const std::uint16_t pin = s.pin;
  const std::size_t cells = device_.cell_count();

  const int registered = pin_uses_[pin].d > 0 ? 1 : 0;
  s.pin_index = static_cast<std::int16_t>(device_.pin_entry_lookup(pin, code, registered));

  int cell_index = device_.cell_lookup(pin, code);
  if (cell_index > 0 && device_.cell(static_cast<std::size_t>(cell_index)).cell_kind == 4) {
    if (dq_names_.contains(s.name)) {
      cell_index += device_.cell(static_cast<std::size_t>(cell_index)).alt_distance;
      // The alternative cell must exist: a distance past the table is a broken record.
      if (static_cast<std::size_t>(cell_index) >= cells) messages_.fatal(kBadLibrary, device_.name());
    }
  }

  int sum_index = -1;
  if (cell_index >= 0) {
    const Cell cell = device_.cell(static_cast<std::size_t>(cell_index));
    sum_index = device_.term_cell_lookup(cell);
    if (device_.name().starts_with("g20xv10") && cell.fb_flag != 0) {
      const std::uint16_t cell_pin = cell.pin;
      const bool has_oe = pin_uses_[cell_pin].oe > 0;
      const bool has_oemux = pin_uses_[cell_pin].oemux > 0;
      if ((code == 1 && !has_oe) || (code != 1 && has_oemux)) {
        // The device's second sum cell follows the first; without a first one there is
        // nothing to move to.
        if (sum_index >= 0) {
          ++sum_index;
          if (static_cast<std::size_t>(sum_index) >= cells) messages_.fatal(kBadLibrary, device_.name());
        }
        cell_index = device_.cell_lookup_pol1(pin, code);
        if (cell_index < 0) sum_index = -1;  // no macrocell: no sum cell either
      }
    }
    if (sum_index >= 0 && cell_index >= 0) {
      const std::uint8_t pol = device_.cell(static_cast<std::size_t>(cell_index)).pol;
      if (pol == 4 || pol == 5 || (device_.na8() && in_set(code, {2, 3, 5, 6, 7, 42, 43, 44, 67})))
        s.flags = static_cast<std::uint8_t>(s.flags & ~common::kSymDpol);
    }
  }
  s.cell_index = static_cast<std::int16_t>(cell_index);
  s.sum_cell_index = static_cast<std::int16_t>(sum_index);

  if (s.pin_index < 0 && s.cell_index < 0) {
    messages_.error_symbol_pin(kInvalidUsage, s.name, s.ext, s.pin);
    messages_.fatal(-1);
  }
}

void NodeMap::count_usage(const MappedSymbol& s) {
  if (s.cell_index < 0 || (s.flags & common::kSymLhsv) == 0) return;
  switch (device_.cell(static_cast<std::size_t>(s.cell_index)).type) {
    case 1:
      ++usage_[1];
      break;
    case 2:
      ++usage_[2];
      break;
    case 43:
      ++usage_[5];
      break;
    case 0:
      if (s.pin_index >= 0 && (s.flags & common::kSymRhsv) != 0) ++usage_[3];
      break;
    default:
      break;
  }
}

// A plain pin or node followed by extension siblings takes the pin entry whose mode is
// a sibling's code; then the usage checks run on it.
void NodeMap::redirect_pin_entries() {
  for (std::size_t i = 0; i < symbols_.size(); ++i) {
    MappedSymbol& s = symbols_[i];
    if (s.type == common::kSymPin || s.type == common::kSymNode) {
      for (std::size_t j = i + 1; j < symbols_.size() && symbols_[j].name == s.name; ++j) {
        const int entry = device_.mode_entry_lookup(s.pin, lookup_code(symbols_[j]));
        if (entry > 0) s.pin_index = static_cast<std::int16_t>(entry);
      }
    }
    usage_check(group_, i, messages_);
  }
}

std::optional<std::string> NodeMap::choose_variant() {
  std::optional<std::string> chosen;
  int best = -1;
  for (std::size_t i = 0; i < device_.variant_count(); ++i) {
    const Variant v = device_.variant(i);
    bool qualifies;
    switch (v.kind) {
      case 1:
        qualifies = usage_[1] >= 1;
        break;
      case 2:
        qualifies = usage_[2] >= 1;
        break;
      case 3:
        qualifies = usage_[3] >= 1;
        break;
      case 4:
        qualifies = true;
        break;
      case 5:
        qualifies = usage_[5] >= 1;
        break;
      default:
        messages_.fatal(kInternalVariantKind);
    }
    if (qualifies && v.priority >= best) {
      best = v.priority;
      chosen = v.name;
    }
  }
  return chosen;
}

}  // namespace

bool extension_is(const common::MappedSymbol& symbol, std::string_view name) {
  if (symbol.ext.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(symbol.ext[i])) != name[i]) return false;
  }
  return true;
}

std::optional<std::string> node_map(GroupContext& group, MappingMessages& messages) {
  group.created.clear();
  for (int& slot : group.bank_slots) slot = -1;
  group.usage.reset(*group.device, group.symbols.size());
  return NodeMap(group, messages).run();
}

}  // namespace drom::mapping
