#include "compiler/phases/mapping/mapping_run.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "compiler/common/file_names.hpp"
#include "compiler/common/frame_file.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/run_files.hpp"
#include "compiler/common/work_files.hpp"
#include "compiler/phases/mapping/group_mapping.hpp"
#include "platform/atomic_output.hpp"

namespace drom::mapping {
namespace {

using common::FilePtr;
using common::ListingAppend;
using common::RemoveOnExit;

constexpr int kArgLibrary = 2;
constexpr int kArgRunNumber = 3;
constexpr int kArgSource = 5;
constexpr int kArgOptions = 6;

common::DbFile decode_db(const std::string& bytes, const std::string& name, MappingMessages& messages) {
  try {
    return common::read_db_file(bytes);
  } catch (const common::IntermediateFileError& e) {
    switch (e.kind()) {
      case common::IfileErrorKind::Truncated:
        messages.fatal(kDiskReadError, name);
      case common::IfileErrorKind::BadEquation:
        messages.error(kInternalNoOutput, "");
        messages.fatal(-1);
      default:
        messages.error(kInvalidFile, "intermediate file");
        messages.fatal(-1);
    }
  }
}

constexpr std::size_t kDmBufferSize = std::size_t{1} << 20;

// The DM file's bytes go to the temporary file as they are encoded (the file of a large
// design is hundreds of megabytes: it is never gathered in memory).
class DmSink : public common::ByteSink {
 public:
  explicit DmSink(platform::AtomicOutput& out) : out_(out) {}
  void put(std::string_view bytes) override {
    if (!bytes.empty()) out_.append(bytes);
  }

 private:
  platform::AtomicOutput& out_;
};

// Writes each mapped group to the DM file as it is made. A group whose symbol table, with
// the symbols the mapping created, is more than the file's 16-bit count holds is refused
// before any of its frames is built.
class DmWriter : public MappedGroupSink {
 public:
  DmWriter(common::ByteSink& sink, MappingMessages& messages) : file_(sink), messages_(messages) {}
  void head(const common::FrameGroup& group) override {
    if (group.symbols.size() > 0xFFFF)
      messages_.fatal(kOutOfMemory, "symbol table: group " + group.header.name + " has " +
                                        std::to_string(group.symbols.size()) + " symbols, at most 65535");
    file_.begin_group(group);
  }
  void frame(const common::Frame& frame) override { file_.frame(frame); }
  void finish() { file_.finish(); }

 private:
  common::FrameFileWriter file_;
  MappingMessages& messages_;
};

}  // namespace

ParsedMappingOptions parse_mapping_options(std::string_view letters) {
  ParsedMappingOptions parsed;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    switch (letters[i]) {
      case 'k':
        if (i + 1 >= letters.size()) return parsed;
        ++i;
        if (letters[i] == 'x') parsed.options.xor_on_request = true;
        break;
      case 'v':
        parsed.console = true;
        if (i + 1 >= letters.size()) return parsed;
        ++i;
        break;
      case 'z':
        if (i + 1 >= letters.size()) return parsed;
        ++i;
        break;
      case 'l':
        parsed.options.listing = true;
        break;
      case 'q':
        parsed.options.q_form = true;
        break;
      default:
        break;
    }
  }
  return parsed;
}

int run_mapping(MappingMessages& messages, int argc, char** argv) {
  messages.start_keep_alive();
  const auto slot = [&](int i) -> std::string {
    return i < argc && argv[i] != nullptr ? std::string(argv[i]) : std::string();
  };
  const ParsedMappingOptions parsed = parse_mapping_options(slot(kArgOptions));
  if (parsed.console) common::wp_set_console(1);
  const MappingOptions& options = parsed.options;

  // The DB file goes at the end of the run, whichever way it ends.
  const std::string run_number = slot(kArgRunNumber);
  const std::string db_name = common::work_file_name(common::WorkFile::Intermediate, run_number);
  RemoveOnExit remove_db(db_name);

  const std::string source = slot(kArgSource);
  const std::string listing_path = common::make_out_name(common::dir_part(source), source, ".lst");
  ListingAppend listing(messages, kCouldNotOpen, kDiskWriteError);
  if (options.listing) listing.open(listing_path);
  messages.set_q_form(options.q_form, options.listing ? listing_path : std::string());

  const common::DbFile db = decode_db(
      common::read_hand_over_file(db_name, messages, kCouldNotOpen, kDiskReadError), db_name, messages);
  common::DeviceLibrary library(common::kDlMappingInterface);
  common::dl_open_library(library, common::kDlMappingInterface, slot(kArgLibrary), mapping_library_messages(),
                          messages);
  // The DM file is handed on only by a run without errors.
  const std::string dm_name = common::work_file_name(common::WorkFile::Mapped, run_number);
  RemoveOnExit remove_dm(dm_name, false);
  {
    // The frames go out through a large buffer: a frame of a large design is tens of
    // kilobytes, and the stream's own few kilobytes would make a system call of each.
    std::vector<char> buffer(kDmBufferSize);
    platform::AtomicOutput out(dm_name);
    if (!out.open()) messages.fatal(kCouldNotOpen, dm_name);
    std::setvbuf(out.stream(), buffer.data(), _IOFBF, buffer.size());
    DmSink sink(out);
    DmWriter dm(sink, messages);
    for (const common::DbGroup& group : db.groups) map_group(group, library, options, messages, dm);
    library.close();
    dm.finish();
    if (!out.flush() || !out.commit()) messages.fatal(kDiskWriteError, dm_name);
  }
  remove_dm.arm();

  listing.close();
  messages.finish_keep_alive();
  if (messages.error_count() > 0) messages.fatal(-1);
  remove_dm.keep();
  return 0;
}

}  // namespace drom::mapping
