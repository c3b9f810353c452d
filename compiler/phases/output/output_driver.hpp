#pragma once
// The output driver: turns the DC file into every output the run asks for, one design
// group at a time. Per group it reads the symbols and frames, loads the target device's
// record, attaches each frame to its output symbol, recognises the device family, runs
// the preparations the writers share (cell polarity, alternatives, pin index, term
// merging, the product-term check) and then calls the writers in a fixed order. The fuse
// map is built on the first request of a writer that needs it and reused by the others.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compiler/common/device_library.hpp"
#include "compiler/common/run_files.hpp"
#include "compiler/phases/output/cell_polarity.hpp"
#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/device_data.hpp"
#include "compiler/phases/output/device_family.hpp"
#include "compiler/phases/output/expander_pool.hpp"
#include "compiler/phases/output/fuse_map_build.hpp"
#include "compiler/phases/output/output_messages.hpp"
#include "compiler/phases/output/output_options.hpp"
#include "compiler/phases/output/pin_index.hpp"

namespace drom::output {

inline constexpr int kInternalLibraryResult = 1001;  // an open result the phase does not know
inline constexpr int kInternalFrameWithoutOutput = 1011;
inline constexpr int kInternalDownloadRequest = 1012;

// Information block fields the driver reads.
inline constexpr std::size_t kInfoExpanderCount = 25;   // u16: shared expanders (family E)
inline constexpr std::size_t kInfoDownloadFormat = 43;  // u8: download-format code

// The format programs the driver runs: the HL download and the fuse plot.
inline constexpr int kFormatProgramHl = 1;
inline constexpr int kFormatProgramFusePlot = 9;

// Architecture kinds the driver tests.
inline constexpr std::uint8_t kArchOrArrays = 3;
inline constexpr std::uint8_t kArchPromWords = 4;
inline constexpr std::uint8_t kArchNoCheck = 5;
inline constexpr std::uint8_t kArchNoFuseMapA = 8;
inline constexpr std::uint8_t kArchNoFuseMapB = 9;
inline constexpr std::uint8_t kArchPromMap = 255;

// Run-level state of the writers that keep files open across groups, and of the device
// family tables (each defined by its writer; shared_ptr needs no complete type here).
struct DocumentationState;
struct FormatOutputState;
struct AbsoluteState;
struct FamilyTablesState;
struct EdifCounters;
struct PdifWidths;

// What one run of the phase knows besides its messages.
struct OutputRun {
  explicit OutputRun(OutputMessages& reporter) : messages(reporter) {}

  OutputMessages& messages;
  OutputOptions options;
  std::string shared_dir;    // na[1]
  std::string library_path;  // na[2]
  std::string run_number;    // na[3]
  std::string source;        // na[5]
  bool na8_is_one = false;   // na[8] is "1" (set by a device of architecture kind 8 or 9)
  std::string created;       // the run's creation time, 24 characters
  std::FILE* listing = nullptr;
  common::LibraryHeader library_header;
  ExpanderPool expander_pool;
  std::string fuse_file;  // FUSE statements, applied by the first fuse map of the run
  bool fuse_file_pending = true;
  std::string property_file;        // DECLARE and PROPERTY statements for the fitter PLA file
  std::string fitter_command_file;  // what the kernel starts after the phases
  // What stays only when the run succeeds: the fitter command file and the results
  // (result_files.hpp), whether this run wrote them or an earlier one.
  common::RemoveAllOnExit removed_on_failure;
  std::shared_ptr<DocumentationState> documentation;
  std::shared_ptr<FormatOutputState> format_output;
  std::shared_ptr<AbsoluteState> absolute;
  std::shared_ptr<FamilyTablesState> family_tables;
  std::shared_ptr<EdifCounters> edif;  // gate and net numbers go on across the groups
  std::shared_ptr<PdifWidths> pdif;    // the widest names so far
};

// One design group and what the driver prepared for its writers.
struct GroupContext {
  DesignGroup design;
  std::unique_ptr<common::DeviceRecord> record;  // the loaded record (kind 255 stored as 0)
  std::unique_ptr<OutputDevice> device;
  std::uint8_t loaded_arch_kind = 0;  // the architecture kind as loaded
  bool prom_map = false;              // loaded kind 255: the fuse map goes through the PROM map
  FamilyChoice family;
  FeedbackMap feedback;
  PinIndex index;
  PromWords prom;
  std::optional<FuseMapBuilder> fuse_map;
  bool last_group = false;
};

// The library path's header is read, the DC file read group by group, every output written.
void output_generate(OutputRun& run);

// The steps of one group from the frames to the writers; the group is already read.
void output_group(OutputRun& run, GroupContext& group);

// The group's fuse map, built on first use.
const FuseMap& group_fuse_map(OutputRun& run, GroupContext& group);

// Whether the device allows the requested download output; warning 7 when it does not.
bool download_format_allows(OutputRun& run, const GroupContext& group, DownloadRequest request);

// Attaches every frame to the output symbol its first row names (a later frame for the
// same symbol replaces the earlier one); a frame naming no symbol is fatal 1011.
void attach_frames(DesignGroup& design, common::MessageReporter& messages);

}  // namespace drom::output
