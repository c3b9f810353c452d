#include "compiler/phases/mapping/group_mapping.hpp"

#include <memory>
#include <set>
#include <string>

#include "compiler/phases/mapping/demorgan.hpp"
#include "compiler/phases/mapping/expression_reader.hpp"
#include "compiler/phases/mapping/frame_builder.hpp"
#include "compiler/phases/mapping/node_map.hpp"
#include "compiler/phases/mapping/usage_checks.hpp"

namespace drom::mapping {
namespace {

bool is_list_output(const common::MappedSymbol& s) {
  return s.kind() == common::kSymField || s.kind() == common::kSymGroup;
}

std::vector<common::MappedSymbol> table_of(const common::DbGroup& db) {
  std::vector<common::MappedSymbol> symbols;
  symbols.reserve(db.symbols.size());
  for (const common::IfileSymbol& s : db.symbols) symbols.emplace_back(s);
  return symbols;
}

// The frames of the group's equations, in file order.
void expression_frames(const common::DbGroup& db, GroupContext& group, common::FrameGroup& out,
                       MappingMessages& messages) {
  NodePool pool([&messages] { messages.keep_alive(); });
  ExpressionReader reader(pool, messages);
  FrameBuilder builder(group, messages);
  const MappingDevice& device = *group.device;
  for (const common::DbEquation& equation : db.equations) {
    const std::size_t v = equation.ord();
    if (v < 2 || v >= group.symbols.size()) {
      messages.error(kInternalNoOutput, "");
      continue;
    }
    common::MappedSymbol& o = group.symbols[v];
    const bool list = is_list_output(o);
    ReadExpression read = reader.read(equation.body, list);
    messages.set_line(read.line);
    bool polarity_flag = false;
    if (!list && read.root != kNoNode) {
      const PolarityDecision decision = polarity_decision(group, v, pool[read.root].kind == kNot, messages);
      if (decision.complement_root) pool[read.root].flags ^= kNodeComplement;
      polarity_flag = decision.polarity_flag;
      ExpandOptions expand;
      expand.na8 = device.na8();
      expand.xor_on_request = group.options.xor_on_request;
      if (o.sum_cell_index >= 0 && static_cast<std::size_t>(o.sum_cell_index) < device.cell_count()) {
        expand.has_sum_cell = true;
        expand.cell_xor = device.cell(static_cast<std::size_t>(o.sum_cell_index)).xor_rows != 0;
      }
      demorgan_expand(pool, read.root, expand, messages);
    }
    if (o.pin_index >= 0 && static_cast<std::size_t>(o.pin_index) < device.pin_entry_count()) {
      const std::uint8_t kind = device.pin_entry(static_cast<std::size_t>(o.pin_index)).kind;
      if (kind == 2 || kind == 3) messages.error(kInvalidOutputPin, o.name);
    }
    if (read.root != kNoNode && !list) tree_refold(pool, read.root);
    out.frames.push_back(builder.build_expression(v, pool, read.root, polarity_flag));
    tree_free(pool, read.root);
    if (pool.in_use() != 0) pool.reset();
  }
  messages.set_line(0);
}

}  // namespace

const common::DeviceLibraryMessages& mapping_library_messages() {
  static const common::DeviceLibraryMessages messages{
      .could_not_open = kCouldNotOpen,
      .bad_library = kBadLibrary,
      .wrong_interface = kWrongInterface,
      .not_in_library = kNotInLibrary,
      .internal_error = kInternalLibraryOpen,
      .not_supported = kNotSupported,
      .no_device = std::nullopt,
      .out_of_memory = kOutOfMemory,
      .library_item = "",
      .internal_item = "",
  };
  return messages;
}

common::FrameGroup map_group(const common::DbGroup& db, common::DeviceLibrary& library, const MappingOptions& options,
                             MappingMessages& messages) {
  // The device of the header, then the variant the node map names; a variant already
  // tried ends the search, so two variants naming each other cannot loop for ever.
  std::string name = db.header.device.name();
  std::set<std::string> tried;
  common::DeviceRecord record;
  common::DirectoryEntry entry;
  GroupContext group;
  std::unique_ptr<MappingDevice> device;
  for (;;) {
    common::dl_load_device(library, name, mapping_library_messages(), messages);
    record = library.take_record();
    entry = library.found();
    device = std::make_unique<MappingDevice>(record, name);
    group = GroupContext{};
    group.symbols = table_of(db);
    group.device = device.get();
    group.options = options;
    const std::optional<std::string> variant = node_map(group, messages);
    tried.insert(name);
    if (!variant || tried.count(*variant) != 0) break;
    name = *variant;
  }
  group.usage.outputs_written.resize(group.variables(), false);

  common::FrameGroup out;
  out.header = db.header;
  out.header.magic = common::kDmMagic;
  out.header.version = 0;
  out.header.device = entry;
  out.texts = db.texts;
  demorg_marks(group);
  out.symbols = group.symbols;
  out.symbols.insert(out.symbols.end(), group.created.begin(), group.created.end());

  expression_frames(db, group, out, messages);
  FrameBuilder builder(group, messages);
  for (std::size_t i = 0; i < group.created.size(); ++i) {
    const PolarityDecision decision = polarity_decision(group, group.symbols.size() + i, false, messages);
    out.frames.push_back(builder.build_created(i, decision.polarity_flag));
  }
  return out;
}

}  // namespace drom::mapping
