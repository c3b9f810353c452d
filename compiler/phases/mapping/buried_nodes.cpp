#include "compiler/phases/mapping/buried_nodes.hpp"

#include <algorithm>
#include <string>

#include "compiler/common/file_names.hpp"
#include "compiler/phases/mapping/expression_reader.hpp"
#include "compiler/phases/mapping/fitter_forms.hpp"
#include "compiler/phases/mapping/product_bound.hpp"
#include "compiler/phases/mapping/xor_balance.hpp"

namespace drom::mapping {
namespace {

// A reporter that says nothing and turns message 28 into ProductsPastBound.
class Probe : public MappingMessages {
 public:
  Probe() {
    set_silent(true);
    hold_refusal(true);
  }
};

bool past_as_sum(const NodePool& pool, std::int32_t root) {
  Probe probe;
  try {
    check_xor_expansion(pool, root, {}, probe);
  } catch (const ProductsPastBound&) {
    return true;
  }
  return false;
}

// The subtree operands of XOR `node` become symbols of the next variables; an operand past
// the bound as a sum is cut in turn, its nodes numbered after its own.
bool cut_operands(NodePool& pool, std::int32_t node, std::size_t first, std::vector<std::int32_t>& parts) {
  Operand sides[2] = {left_operand(pool[node]), right_operand(pool[node])};
  for (Operand& side : sides) {
    if (side.kind != OperandKind::Subtree) continue;
    const std::int32_t part = side.value;
    side = {OperandKind::Symbol, false, static_cast<std::int32_t>(first + parts.size())};
    parts.push_back(part);
    if (past_as_sum(pool, part) && (!is_xor(pool[part].kind) || !cut_operands(pool, part, first, parts)))
      return false;
  }
  set_operands(pool[node], kXorFirst, sides[0], sides[1]);
  return true;
}

// The names and node numbers the group's symbols leave free.
class NodeNames {
 public:
  explicit NodeNames(const GroupContext& group) : group_(group) {
    const MappingDevice& device = *group.device;
    next_number_ = std::uint32_t{device.npins()} + 1;
    pin_limit_ = std::uint32_t{device.npins()} + device.node_count() + 1;
  }

  // The lowest node number no symbol holds; 0 when none is left.
  std::uint16_t take_number() {
    while (next_number_ < pin_limit_ && next_number_ <= 0xFF && number_used(next_number_)) ++next_number_;
    if (next_number_ >= pin_limit_ || next_number_ > 0xFF) return 0;
    return static_cast<std::uint16_t>(next_number_++);
  }

  // "<output>_N<k>" (the output's name shortened to leave room in the 31 characters of
  // a name) with the lowest k that no symbol of the group has, whatever its case.
  std::string take_name(const std::string& output) {
    for (;;) {
      const std::string suffix = "_N" + std::to_string(++serial_);
      const std::string name = output.substr(0, common::kSymbolNameField - 1 - suffix.size()) + suffix;
      if (!name_used(name)) return name;
    }
  }

 private:
  bool number_used(std::uint32_t n) const {
    const auto holds = [n](const common::MappedSymbol& s) { return s.pin == n; };
    return std::any_of(group_.symbols.begin(), group_.symbols.end(), holds) ||
           std::any_of(group_.created.begin(), group_.created.end(), holds);
  }
  bool name_used(const std::string& name) const {
    const auto same = [&](const common::MappedSymbol& s) { return common::equal_ignoring_case(s.name, name); };
    return std::any_of(group_.symbols.begin(), group_.symbols.end(), same) ||
           std::any_of(group_.created.begin(), group_.created.end(), same);
  }

  const GroupContext& group_;
  std::uint32_t next_number_;
  std::uint32_t pin_limit_;
  unsigned serial_ = 0;
};

// A plain node as the declaration NODE gives it, bound as the node map binds one: minl of
// the output it is cut from, assigned and used.
common::MappedSymbol node_record(const MappingDevice& device, const common::MappedSymbol& output, std::string name,
                                 std::uint16_t number, std::size_t variable) {
  common::MappedSymbol node;
  node.name = std::move(name);
  node.pin = number;
  node.type = common::kSymNode;
  node.flags = static_cast<std::uint8_t>(common::kSymLhsv | common::kSymRhsv | output.minl());
  node.ord = static_cast<std::uint16_t>(variable);
  node.pin_index = static_cast<std::int16_t>(device.pin_entry_lookup(number, 0, 0));
  node.cell_index = static_cast<std::int16_t>(device.cell_lookup(number, 0));
  if (node.cell_index >= 0 && static_cast<std::size_t>(node.cell_index) < device.cell_count())
    node.sum_cell_index =
        static_cast<std::int16_t>(device.sum_cell_lookup(device.cell(static_cast<std::size_t>(node.cell_index)).cid));
  return node;
}

// How many nodes the equation is cut into; 0 when it is not cut.
std::size_t nodes_needed(const common::DbEquation& equation, std::size_t first) {
  Probe probe;
  NodePool pool;
  ExpressionReader reader(pool, probe);
  std::vector<std::int32_t> parts;
  try {
    const ReadExpression read = reader.read(equation.body, false);
    if (read.root == kNoNode || !cut_into_nodes(pool, read.root, first, parts)) return 0;
  } catch (const common::FatalError&) {
    return 0;
  } catch (const ProductsPastBound&) {
    return 0;
  }
  return probe.error_count() == 0 ? parts.size() : 0;
}

}  // namespace

ExpandOptions output_expand_options(const GroupContext& group, const common::MappedSymbol& o) {
  const MappingDevice& device = *group.device;
  ExpandOptions expand;
  expand.output = common::MessageReporter::symbol_item(o.name, o.ext);
  expand.na8 = device.na8();
  expand.xor_on_request = group.options.xor_on_request;
  if (o.sum_cell_index >= 0 && static_cast<std::size_t>(o.sum_cell_index) < device.cell_count()) {
    expand.has_sum_cell = true;
    expand.cell_xor = device.cell(static_cast<std::size_t>(o.sum_cell_index)).xor_rows != 0;
  }
  return expand;
}

bool cut_into_nodes(NodePool& pool, std::int32_t root, std::size_t first, std::vector<std::int32_t>& parts) {
  Probe probe;
  push_complements(pool, root, probe);
  if (!is_xor(pool[root].kind)) return false;
  pool[root].flags |= kNodeKeepXor;
  xor_balance(pool, root);
  pool[root].flags = static_cast<std::uint8_t>(pool[root].flags & ~kNodeKeepXor);
  return cut_operands(pool, root, first, parts);
}

BuriedNodes plan_buried_nodes(const common::DbGroup& db, GroupContext& group) {
  BuriedNodes plan;
  plan.by_equation.resize(db.equations.size());
  plan.first_record = group.created.size();
  const MappingDevice& device = *group.device;
  if (!device.na8() || !device.fitter_takes_xor()) return plan;
  const std::size_t room = std::size_t{device.max_created()} + 1;
  NodeNames names(group);
  for (std::size_t e = 0; e < db.equations.size(); ++e) {
    const common::DbEquation& equation = db.equations[e];
    const std::size_t v = equation.ord();
    if (v < 2 || v >= group.symbols.size()) continue;
    const common::MappedSymbol& o = group.symbols[v];
    if (!fitter_takes_other_forms(device, o)) continue;
    if (!every_form_surely_past_bound(equation, output_expand_options(group, o), device)) continue;
    const std::size_t first = group.variables();
    const std::size_t count = nodes_needed(equation, first);
    if (count == 0 || group.created.size() + count > room) continue;
    std::vector<common::MappedSymbol> records;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint16_t number = names.take_number();
      if (number == 0) break;
      records.push_back(node_record(device, o, names.take_name(o.name), number, first + i));
    }
    if (records.size() != count) break;  // no node number left for this or any later output
    group.created.insert(group.created.end(), records.begin(), records.end());
    plan.by_equation[e] = {first, count};
    plan.count += count;
  }
  return plan;
}

}  // namespace drom::mapping
