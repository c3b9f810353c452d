// The order of a simulation run: the compiled design and its device, the design's fields
// made known to the reader, the simulation state, the JEDEC vectors, then the reading of
// the simulation input, which simulates every vector as it comes.
#include "simulator/engine/simulation_run.hpp"

#include <algorithm>
#include <cstring>

#include "simulator/core/si_tables.hpp"

namespace drom::sim {
namespace {

constexpr std::size_t kSlotLibrary = 2;
constexpr std::size_t kSlotDevice = 4;
constexpr std::size_t kSlotMarker = 8;
// Kind of a field symbol in the symbol table.
constexpr std::uint8_t kFieldSymbolKind = 1;
// Fitter number of devices whose JEDEC files take no test vectors.
constexpr std::uint8_t kFitterWithoutVectors = 1;

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

DeviceQuirks quirks_of_device(std::string_view name) {
  DeviceQuirks quirks;
  if (starts_with(name, "p1016") || starts_with(name, "p1020"))
    quirks.p = true;
  else if (name == "p7c331" || name == "p7c330" || starts_with(name, "mach"))
    quirks.m = true;
  return quirks;
}

SimulationRun::SimulationRun(EngineRun& run)
    : run_(run),
      fatal_(run.messages),
      jedec_(run.options.jedec),
      listing_(run.messages, run.options.console),
      jedec_vectors_(run.messages),
      memo_(run.vector_memo) {
  run_.messages.set_hooks(this);
}

SimulationRun::~SimulationRun() { run_.messages.set_hooks(&run_); }

void SimulationRun::run() {
  run_.messages.marker_line_clear();
  if (symbol_model())
    setup_design_symbols_device();
  else
    setup_device();
  prepare_state();
  enter_design_fields();
  if (v_)
    v_alloc_sim_state(*v_);
  else
    alloc_sim_state(*state_);
  state_->trace = this;
  if (jedec_) {
    jedec_vectors_.set_style(JedecStyle{symbol_model(), device_.fitter()});
    jedec_vectors_.begin(jedec_path(run_.source, run_.options.name_from_source, file_.header.design_name),
                         device_.pins(), device_.pin_count());
  }
  control_ = install_control_statements(*reader_);
  // COMP writes expected letters (H/L) into the columns of outputs: symbols whose record
  // is a macrocell or a pin with feedback.
  control_->set_output_query([this](int symbol) {
    if (symbol < 0 || static_cast<std::size_t>(symbol) >= state_->records.size()) return false;
    const RecordKind kind = state_->records[static_cast<std::size_t>(symbol)].kind;
    return kind == RecordKind::Macrocell || kind == RecordKind::PinFeedback;
  });
  reader_->read_si_file(run_.out_name(".si"));
  run_.vectors_recalled = memo_.hits();
  if (fast_) {
    run_.vectors_fast = fast_->vectors();
    run_.fast_mismatches = fast_->replay_mismatches();
  }
  if (v_) {
    run_.vectors_fast = v_->fast_vectors;
    run_.fast_mismatches = v_->fast_mismatches;
    run_.fast_first_mismatch = v_->fast_first_mismatch;
  }
  if (jedec_) jedec_vectors_.finish(reader_->state().vector_number);
}

// The absolute file names the device; a device the caller expects must be that device or
// one that lists it among its aliases.
void SimulationRun::setup_device() {
  file_ = read_abs_file(run_.absolute_file(), fatal_);
  const std::string name = file_.header.device_name();
  const DeviceQuirks quirks = quirks_of_device(name);
  run_.quirk_p = quirks.p;
  run_.quirk_m = quirks.m;

  const std::string library = run_.arg(kSlotLibrary);
  const std::string expected = run_.arg(kSlotDevice);
  if (!expected.empty() && expected[0] != '&' && expected != name) {
    const DeviceModel other = dl_load_device(library, expected, fatal_);
    const auto& aliases = other.aliases();
    if (std::find(aliases.begin(), aliases.end(), name) == aliases.end()) run_.fatal(kExpectingDevice, name);
  }
  device_ = dl_load_device(library, name, fatal_);
  run_.quirk_q = device_.name() == "p7c330";
  if (device_.fitter() == kFitterWithoutVectors) jedec_ = false;
  load_frames(file_, device_.slot_count(), fatal_);
}

// The device is named exactly (no alias); the frame table is sized from the symbols that
// have a frame and from the slots the frames name.
void SimulationRun::setup_design_symbols_device() {
  std::vector<int> unnumbered;
  file_ = read_abs_file(run_.absolute_file(), fatal_, &unnumbered);
  const std::string name = file_.header.device_name();
  const std::string expected = run_.arg(kSlotDevice);
  if (!expected.empty() && expected[0] != '&' && expected != name) run_.fatal(kExpectingDevice, name);
  // Pins without numbers are noted while the symbols are read, before the device library
  // can cancel the vectors for a fitted device.
  if (jedec_) {
    for (int s : unnumbered) {
      const std::uint8_t kind = file_.symbols[static_cast<std::size_t>(s)].kind();
      if (kind != common::kSymPin && kind != common::kSymPinExtension) continue;
      run_.messages.msg_warning_now(kVNoJedecPins, "");
      jedec_ = false;
      break;
    }
  }
  device_ = dl_load_device(run_.arg(kSlotLibrary), name, fatal_);
  if (device_.fitter() == kFitterWithoutVectors) jedec_ = false;
  load_frames(file_, v_frame_slot_count(file_), fatal_, "pt width mismatch");
}

void SimulationRun::prepare_state() {
  SimOptions options;
  options.quirk_p = run_.quirk_p;
  options.quirk_m = run_.quirk_m;
  options.quirk_q = run_.quirk_q;
  options.polarity_from_flags = std::strcmp(run_.arg(kSlotMarker), "1") == 0;
  // The symbol-driven engine binds no symbol to a device record.
  std::vector<SymbolLink> links =
      symbol_model() ? std::vector<SymbolLink>(file_.nsym()) : link_symbols(device_, file_, fatal_);
  state_ = std::make_unique<SimState>(file_, device_, std::move(links), run_.messages, options);
  if (symbol_model()) {
    v_ = std::make_unique<VRun>(*state_, device_.fitter() != 0);
    v_->fast_mode = static_cast<std::uint8_t>(run_.v_fast);
    v_prepare_symbols(*v_);
    design_ = std::make_unique<VDesign>(*v_);
  } else {
    design_ = std::make_unique<AbsDesign>(file_, device_, state_->links);
  }
  reader_ = std::make_unique<SiReader>(run_.messages, pool_, *design_, *this, columns_);
}

// Every field of the compiled design becomes a FIELD of the reader, so that ORDER can
// name it without a FIELD statement.
void SimulationRun::enter_design_fields() {
  for (std::size_t s = 0; s < file_.nsym(); ++s) {
    if (file_.symbols[s].kind() != kFieldSymbolKind) continue;
    TokenList members;
    for (const FieldMember& member : field_members(file_, s, fatal_)) {
      if (member.symbol < 0 || static_cast<std::size_t>(member.symbol) >= file_.nsym()) continue;
      TokenNode node;
      node.kind = si_code::kIdentifier;
      node.flags = member.polarity ? kTokenPolarity : 0;
      node.text = pool_.intern_name(file_.symbols[static_cast<std::size_t>(member.symbol)].name);
      members.append(std::move(node));
    }
    reader_->add_field_node(file_.symbols[s].name, std::move(members));
  }
}

}  // namespace drom::sim
