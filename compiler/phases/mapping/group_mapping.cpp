#include "compiler/phases/mapping/group_mapping.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "compiler/phases/mapping/buried_nodes.hpp"
#include "compiler/phases/mapping/demorgan.hpp"
#include "compiler/phases/mapping/expression_reader.hpp"
#include "compiler/phases/mapping/fitter_forms.hpp"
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

// The frames of the buried nodes an output is cut into (buried_nodes.hpp), each from its
// subtree of the output's tree, built as an equation of the node's own.
void node_frames(GroupContext& group, NodePool& pool, FrameBuilder& builder, const NodeCut& cut,
                 const std::vector<std::int32_t>& parts, MappingMessages& messages,
                 std::vector<common::Frame>& frames) {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t v = cut.first + i;
    const std::int32_t root = parts[i];
    const PolarityDecision decision = polarity_decision(group, v, pool[root].kind == kNot, messages);
    if (decision.complement_root) pool[root].flags ^= kNodeComplement;
    demorgan_expand(pool, root, output_expand_options(group, group.variable(v)), messages);
    tree_refold(pool, root);
    frames.push_back(builder.build_expression(v, pool, root, decision.polarity_flag));
    tree_free(pool, root);
  }
}

// The frames of the group's equations, in file order; the frames of the buried nodes the
// plan cuts outputs into are returned, in the order of their variables.
std::vector<common::Frame> expression_frames(const common::DbGroup& db, GroupContext& group,
                                             const BuriedNodes& nodes, MappedGroupSink& out,
                                             MappingMessages& messages) {
  NodePool pool([&messages] { messages.keep_alive(); });
  ExpressionReader reader(pool, messages);
  FrameBuilder builder(group, messages);
  const MappingDevice& device = *group.device;
  std::vector<common::Frame> node_frames_made;
  for (std::size_t e = 0; e < db.equations.size(); ++e) {
    const common::DbEquation& equation = db.equations[e];
    const std::size_t v = equation.ord();
    if (v < 2 || v >= group.symbols.size()) {
      messages.error(kInternalNoOutput, "");
      continue;
    }
    common::MappedSymbol& o = group.symbols[v];
    const bool list = is_list_output(o);
    const auto errors_before = messages.error_count();
    ReadExpression read = reader.read(equation.body, list);
    messages.set_line(read.line);
    const bool read_clean = messages.error_count() == errors_before;
    bool polarity_flag = false;
    FitterForm form = FitterForm::Sum;
    const NodeCut cut = e < nodes.by_equation.size() ? nodes.by_equation[e] : NodeCut{};
    std::vector<std::int32_t> parts;
    if (!list && read.root != kNoNode) {
      const PolarityDecision decision = polarity_decision(group, v, pool[read.root].kind == kNot, messages);
      if (decision.complement_root) pool[read.root].flags ^= kNodeComplement;
      polarity_flag = decision.polarity_flag;
      const ExpandOptions expand = output_expand_options(group, o);
      if (cut.count != 0) {
        // The same cut as the plan made: the XOR of its nodes is a sum of a few rows.
        if (!cut_into_nodes(pool, read.root, cut.first, parts) || parts.size() != cut.count)
          messages.fatal(kInternalTooManyCreated, expand.output);
        demorgan_expand(pool, read.root, expand, messages);
      } else if (read_clean && fitter_takes_other_forms(device, o)) {
        form = expand_for_fitter(pool, reader, equation, read, decision, expand, device, messages);
      } else {
        demorgan_expand(pool, read.root, expand, messages);
      }
    }
    if (o.pin_index >= 0 && static_cast<std::size_t>(o.pin_index) < device.pin_entry_count()) {
      const std::uint8_t kind = device.pin_entry(static_cast<std::size_t>(o.pin_index)).kind;
      if (kind == 2 || kind == 3) messages.error(kInvalidOutputPin, o.name);
    }
    if (read.root != kNoNode && !list) tree_refold(pool, read.root);
    common::Frame frame = builder.build_expression(v, pool, read.root, polarity_flag);
    if (form == FitterForm::Complement) frame.header().polarity |= common::kFrameComplement;
    out.frame(frame);
    node_frames(group, pool, builder, cut, parts, messages, node_frames_made);
    tree_free(pool, read.root);
    if (pool.in_use() != 0) pool.reset();
  }
  messages.set_line(0);
  return node_frames_made;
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

namespace {

// The group bound to one device: its record, the directory entry the DM header takes,
// and the variant the node map chose there (none: the group stays on this device).
struct BoundGroup {
  common::DeviceRecord record;
  common::DirectoryEntry entry;
  std::unique_ptr<MappingDevice> device;
  GroupContext group;
  std::optional<std::string> variant;
};

std::unique_ptr<BoundGroup> bind_to(const common::DbGroup& db, common::DeviceLibrary& library,
                                    const std::string& name, const MappingOptions& options,
                                    MappingMessages& messages) {
  auto bound = std::make_unique<BoundGroup>();
  common::dl_load_device(library, name, mapping_library_messages(), messages);
  bound->record = library.take_record();
  bound->entry = library.found();
  bound->device = std::make_unique<MappingDevice>(bound->record, name);
  bound->group.symbols = table_of(db);
  bound->group.device = bound->device.get();
  bound->group.options = options;
  bound->variant = node_map(bound->group, messages);
  return bound;
}

// The device `name`, then the variant each node map names; a variant already tried ends
// the chain, so two variants naming each other cannot loop for ever.
std::unique_ptr<BoundGroup> bind_chain(const common::DbGroup& db, common::DeviceLibrary& library,
                                       std::string name, const MappingOptions& options,
                                       MappingMessages& messages, std::set<std::string> tried) {
  for (;;) {
    auto bound = bind_to(db, library, name, options, messages);
    tried.insert(name);
    if (!bound->variant || tried.count(*bound->variant) != 0) return bound;
    name = *bound->variant;
  }
}

void frames_of(const common::DbGroup& db, BoundGroup& bound, MappingMessages& messages, MappedGroupSink& out) {
  GroupContext& group = bound.group;
  // Every frame counts the buried nodes: they are planned before the first one.
  const BuriedNodes nodes = plan_buried_nodes(db, group);
  group.usage.outputs_written.resize(group.variables(), false);

  {
    common::FrameGroup head;
    head.header = db.header;
    head.header.magic = common::kDmMagic;
    head.header.version = 0;
    head.header.device = bound.entry;
    head.texts = db.texts;
    demorg_marks(group);
    head.symbols = group.symbols;
    head.symbols.insert(head.symbols.end(), group.created.begin(), group.created.end());
    out.head(head);
  }

  const std::vector<common::Frame> node_frames_made = expression_frames(db, group, nodes, out, messages);
  FrameBuilder builder(group, messages);
  for (std::size_t i = 0; i < nodes.first_record; ++i) {
    const PolarityDecision decision = polarity_decision(group, group.symbols.size() + i, false, messages);
    out.frame(builder.build_created(i, decision.polarity_flag));
  }
  for (const common::Frame& frame : node_frames_made) out.frame(frame);
}

// Drops what a trial mapping makes.
class DiscardSink : public MappedGroupSink {
 public:
  void head(const common::FrameGroup&) override {}
  void frame(const common::Frame&) override {}
};


// The other variants of a device, for a design the chosen one cannot hold: each name
// once, the lowest priority first (the least demanding mode of a family), table order
// among equals; never the chosen one or the device itself.
std::vector<std::string> other_variants(const MappingDevice& device, const std::string& chosen) {
  std::vector<Variant> variants;
  for (std::size_t i = 0; i < device.variant_count(); ++i) variants.push_back(device.variant(i));
  std::stable_sort(variants.begin(), variants.end(),
                   [](const Variant& a, const Variant& b) { return a.priority < b.priority; });
  std::vector<std::string> names;
  for (const Variant& v : variants) {
    if (v.name == chosen || v.name == device.name()) continue;
    if (std::find(names.begin(), names.end(), v.name) == names.end()) names.push_back(v.name);
  }
  return names;
}

// Whether the group maps onto the chain from `name` without an error: tried with a silent
// reporter, so nothing of the attempt reaches the caller.
bool holds(const common::DbGroup& db, common::DeviceLibrary& library, const std::string& name,
           const MappingOptions& options, const std::set<std::string>& tried) {
  MappingMessages trial;
  trial.set_silent(true);
  try {
    auto bound = bind_chain(db, library, name, options, trial, tried);
    DiscardSink discard;
    frames_of(db, *bound, trial, discard);
  } catch (const common::FatalError&) {
    return false;
  }
  return trial.error_count() == 0;
}

}  // namespace

// The device of the header chooses its variant from what the design uses (the node map's
// rules). When the group does not map onto that variant without errors, the device's
// other variants are tried, so that a design one of a family's modes can hold compiles
// with the family's name. When none holds it, the chosen variant's errors are reported,
// each naming that variant.
void map_group(const common::DbGroup& db, common::DeviceLibrary& library, const MappingOptions& options,
               MappingMessages& messages, MappedGroupSink& sink) {
  const std::string name = db.header.device.name();
  std::unique_ptr<BoundGroup> bound = bind_to(db, library, name, options, messages);
  if (!bound->variant || *bound->variant == name) {
    frames_of(db, *bound, messages, sink);
    return;
  }

  const std::set<std::string> tried{name};
  std::string chosen = *bound->variant;
  const std::vector<std::string> others = other_variants(*bound->device, chosen);
  bool noted = false;
  if (!others.empty() && !holds(db, library, chosen, options, tried)) {
    const auto held = std::find_if(others.begin(), others.end(), [&](const std::string& other) {
      return holds(db, library, other, options, tried);
    });
    if (held != others.end()) {
      chosen = *held;
    } else {
      messages.set_error_note(" (mode " + chosen + ")");
      noted = true;
    }
  }
  bound = bind_chain(db, library, chosen, options, messages, tried);
  frames_of(db, *bound, messages, sink);
  if (noted) messages.set_error_note("");
}


}  // namespace drom::mapping
