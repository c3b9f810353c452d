#include "compiler/phases/output/output_driver.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "compiler/common/file_names.hpp"
#include "compiler/common/run_files.hpp"
#include "compiler/common/work_files.hpp"
#include "compiler/phases/output/hex_file.hpp"
#include "compiler/phases/output/jedec_output.hpp"
#include "compiler/phases/output/output_file.hpp"
#include "compiler/phases/output/output_writers.hpp"
#include "compiler/phases/output/result_files.hpp"
#include "compiler/phases/output/runfit_file.hpp"

namespace drom::output {
namespace {

const common::DeviceLibraryMessages& output_library_messages() {
  static const common::DeviceLibraryMessages messages{
      .could_not_open = kCouldNotOpen,
      .bad_library = kBadLibraryFile,
      .wrong_interface = kInvalidLibraryInterface,
      .not_in_library = kBadLibraryFile,  // the phase loads by the entry it was handed: no search
      .internal_error = kInternalLibraryResult,
      .not_supported = std::nullopt,
      .no_device = std::nullopt,
      .out_of_memory = kOutOfMemory,
      .library_item = "drom.dl",
      .internal_item = "",
  };
  return messages;
}

// Loads the record of the entry the group's header carries (no directory search). The
// library is opened again for every group after the first, since it is closed after
// each load. A record of architecture kind 255 is kept with kind 0: its fuse map goes
// through the PROM map instead.
void load_device(OutputRun& run, common::DeviceLibrary& library, GroupContext& group) {
  if (!library.is_open()) {
    common::dl_open_library(library, common::kDlInterface, run.library_path, output_library_messages(),
                            run.messages);
  }
  if (common::dl_load_device_entry(library, group.design.device_entry(), output_library_messages(),
                                   run.messages)) {
    run.na8_is_one = true;
  }
  common::DeviceRecord record = library.take_record();
  library.close();
  group.loaded_arch_kind = record.arch_kind();
  if (group.loaded_arch_kind == kArchPromMap) {
    std::vector<std::uint8_t> bytes = record.bytes();
    bytes.at(record.section_offset(static_cast<int>(common::DlSection::Info)) +
             common::info_field::kArchKind) = 0;
    record = common::DeviceRecord(std::move(bytes));
    group.prom_map = true;
  }
  group.record = std::make_unique<common::DeviceRecord>(std::move(record));
  group.device = std::make_unique<OutputDevice>(*group.record);
}

bool no_fuse_map(std::uint8_t kind) { return kind == kArchNoFuseMapA || kind == kArchNoFuseMapB; }

}  // namespace

void attach_frames(DesignGroup& design, common::MessageReporter& messages) {
  for (std::size_t i = 0; i < design.frames.size(); ++i) {
    const int symbol = frame_first_var(design.frames[i]);
    if (symbol < 0 || static_cast<std::size_t>(symbol) >= design.symbols.size()) {
      messages.error(kInternalFrameWithoutOutput, "");
      messages.fatal(-1);
    }
    design.symbols[static_cast<std::size_t>(symbol)].first_frame = static_cast<int>(i);
  }
}

bool download_format_allows(OutputRun& run, const GroupContext& group, DownloadRequest request) {
  const std::uint8_t code = group.device->info().u8(kInfoDownloadFormat);
  if (download_code_allows(code, request)) return true;
  run.messages.warning(kInvalidDownloadFormat, download_request_item(request));
  return false;
}

const FuseMap& group_fuse_map(OutputRun& run, GroupContext& group) {
  if (!group.fuse_map) {
    FuseMapSettings settings;
    settings.family = group.family;
    settings.arch_kind = group.device->arch_kind();
    settings.prom_map = group.prom_map;
    settings.na8_is_one = run.na8_is_one;
    settings.blow_unused_rows = run.options.has(kFlagBlowUnusedRows);
    settings.device_name = group.design.device_name;
    if (run.fuse_file_pending) settings.fuse_file = run.fuse_file;
    settings.family_tables = run.family_tables;
    ExpanderPool* pool = group.family.family == DeviceFamily::E ? &run.expander_pool : nullptr;
    group.fuse_map.emplace(group.design, *group.device, group.index, pool, run.messages, std::move(settings));
  }
  if (!group.fuse_map->built()) {
    group.fuse_map->build();
    // Kinds 8 and 9 build no map and leave the FUSE statements for a later group.
    if (!no_fuse_map(group.device->arch_kind())) run.fuse_file_pending = false;
  }
  return group.fuse_map->fuses();
}

void output_group(OutputRun& run, GroupContext& group) {
  OutputMessages& messages = run.messages;
  const std::uint8_t kind = group.loaded_arch_kind;
  const bool absolute = run.options.has(kFlagAbsolute);
  for (const std::string& path : group_result_files(run, group)) run.removed_on_failure.add(path);
  if (absolute) abs_open(run, group);
  // The frames come in the short form. The steps up to the pin index, the absolute file
  // and the signal file read that form; every other step indexes into the rows' words,
  // which are filled before it runs. Only the virtual device's absolute and signal files
  // are written from the short form throughout: its groups are the ones that grow without
  // a device's bound.
  const auto dense = [&group] { expand_frames(group.design.frames); };
  if (kind != kArchNoFuseMapB) dense();
  attach_frames(group.design, messages);
  group.family = device_family(group.design.device_name);
  const OutputDevice& device = *group.device;

  select_cells(group.feedback, group.design, device, messages);
  merge_alternatives(group.design, messages);
  build_pin_index(group.index, group.design, device, messages);
  if (group.family.family == DeviceFamily::C) {
    dense();
    family_c_or_arrays(run, group);
  }
  if (run.options.has(kFlagDocumentation)) {
    dense();
    doc_write_design(run, group);
  }

  const int fitter = device.info().u8(common::info_field::kFitter);
  if (run.options.has(kFlagPalasm)) {
    dense();
    write_palasm(run, group);
  }
  if (run.options.t) {
    dense();
    write_edif(run, group);
  }
  if (run.options.zx && !group.design.device_name.starts_with("ga")) {
    messages.warning(kInvalidDownloadFormat, "xnf");
  }
  if (!run.options.has(kFlagNoMerge) && kind != kArchNoFuseMapB)
    merge_terms(group.index, group.design, device);
  if (run.options.has(kFlagDocumentation)) doc_totals(run, group);

  if (kind != kArchNoFuseMapB) {
    if (kind != kArchNoCheck) {
      TermLimitSettings limits;
      limits.na8_is_one = run.na8_is_one;
      limits.family_e = group.family.family == DeviceFamily::E;
      check_term_limits(group.index, group.design, device, messages, limits);
      if (limits.family_e) {
        for (const auto& [pin, terms] : group.index.expander_asks)
          run.expander_pool.ask(pin, terms, messages);
      }
    }
    run.options.flags = header_format_letters(group.design.format, run.options.flags);
  }
  if (run.options.has(kFlagJedec) || run.options.zq || run.options.zx) {
    const std::string text = runfit_text(device, group.design.device_name, run.source, run.shared_dir);
    if (!write_text_file(run.fitter_command_file, text))
      messages.fatal(kCouldNotOpen, run.fitter_command_file);
    run.removed_on_failure.add(run.fitter_command_file);
  }
  if (run.options.has(kFlagBerkeleyPla) || (fitter >= 2 && run.options.has(kFlagJedec))) {
    dense();
    if (fitter == 0) {
      write_plain_pla(run, group);
    } else {
      write_fitter_pla(run, group, fitter);
    }
  }
  if (run.options.has(kFlagPdif)) {
    dense();
    write_pdif(run, group);
  }

  if (!group.index.excessive_terms && !no_fuse_map(kind)) {
    dense();
    if (kind == kArchPromWords) build_prom_words(group.prom, group.index, group.design, device, messages);
    if (run.options.has(kFlagJedec) && download_format_allows(run, group, DownloadRequest::Jedec)) {
      if (group.family.family == DeviceFamily::E) {
        write_pof(run, group);
      } else {
        jed_write(run, group);
      }
    }
    if (run.options.has(kFlagHexProm) && download_format_allows(run, group, DownloadRequest::AsciiHex)) {
      write_hex(run, group);
    }
  }
  if (group.index.excessive_terms) return;
  if (absolute) {
    abs_write_group(run, group);
    sim_write_group(run, group);
  }
  if (run.options.has(kFlagHlDownload) && download_format_allows(run, group, DownloadRequest::Hl)) {
    dense();
    fp_run(run, group, kFormatProgramHl);
  }
  if (run.options.has(kFlagFusePlot) && fitter == 0) {
    dense();
    fp_run(run, group, kFormatProgramFusePlot);
  }
}

void output_generate(OutputRun& run) {
  common::DeviceLibrary library(common::kDlInterface);
  common::dl_open_library(library, common::kDlInterface, run.library_path, output_library_messages(),
                          run.messages);
  run.library_header = library.header();

  const std::string dc_name = common::work_file_name(common::WorkFile::Minimized, run.run_number);
  // The DC file is read as its groups ask for it: for a large design it is hundreds of
  // megabytes, which are not held in memory beside the frames read from them.
  common::FilePtr dc_file(std::fopen(dc_name.c_str(), "rb"));
  if (!dc_file) run.messages.fatal(kCouldNotOpen, dc_name);
  std::error_code size_error;
  const std::uintmax_t dc_size = std::filesystem::file_size(dc_name, size_error);
  if (size_error) run.messages.fatal(kDiskReadError, dc_name);
  if (run.options.has(kFlagDocumentation)) doc_open(run);
  DcReader reader(dc_file.get(), static_cast<std::size_t>(dc_size), dc_name);
  for (;;) {
    GroupContext group;
    const DcStatus status = reader.read_group(group.design);
    if (status == DcStatus::Failed) report_dc_failure(reader.failure(), run.messages);
    group.last_group = status == DcStatus::LastGroup;
    if (group.last_group) {
      // Nothing more is read from the DC file: it goes now rather than at the end of the
      // run, so that the memory holding its pages serves the outputs written next (the
      // absolute file of a large design is as large as the DC file).
      dc_file.reset();
      std::remove(dc_name.c_str());
    }
    load_device(run, library, group);
    if (device_family(group.design.device_name).family == DeviceFamily::E) {
      run.expander_pool.start_group(group.device->info().u16(kInfoExpanderCount));
    }
    output_group(run, group);
    if (group.last_group) break;
  }
  fp_close_output(run);
  if (run.options.has(kFlagAbsolute)) abs_close(run);
  if (run.options.has(kFlagDocumentation)) doc_close(run);
}

}  // namespace drom::output
