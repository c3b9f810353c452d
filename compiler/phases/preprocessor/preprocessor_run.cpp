#include "compiler/phases/preprocessor/preprocessor_run.hpp"

#include <cstdio>

#include "compiler/common/file_names.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/run_files.hpp"
#include "compiler/common/work_files.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"
#include "compiler/phases/preprocessor/source_files.hpp"
#include "platform/atomic_output.hpp"

namespace drom::preprocessor {
namespace {

// Writes a whole file through a temporary file beside it, so a reader never sees a
// half-written one and a link at the name is replaced, never written through.
bool write_file(const std::string& path, const std::string& bytes) {
  return platform::write_file_atomically(path, bytes);
}

// The source as named, or the file that matches it without regard to letter case
// (a design written on another system may name "DESIGN.PLD" as "design.pld").
std::string find_source(const std::string& path) {
  std::string found = resolve_path(path);
  return found.empty() ? path : found;
}

}  // namespace

PreprocessorOptions parse_preprocessor_options(const std::string& letters) {
  PreprocessorOptions options;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    switch (letters[i]) {
      case 'e':
        options.keep_expansion = true;
        break;
      case 'v':
        options.console = true;
        break;
      case 'k':
      case 'z':
        ++i;
        break;  // the letter after them belongs to them
      default:
        break;
    }
  }
  return options;
}

int run_preprocessor(common::MessageReporter& reporter, SourceFiles& files, int argc, char** argv) {
  const std::string letters = argc > 6 && argv[6] != nullptr ? argv[6] : "";
  const std::string source_arg = argv[5] != nullptr && argc > 5 ? argv[5] : "";
  const std::string run_number = argc > 3 && argv[3] != nullptr ? argv[3] : "";
  PreprocessorOptions options = parse_preprocessor_options(letters);
  if (options.console) common::wp_set_console(1);

  const std::string dir = common::dir_part(source_arg);
  const std::string source_path = find_source(common::make_out_name(dir, source_arg, ".pld"));
  const std::string expansion_path = common::make_out_name(dir, source_arg, ".mx");

  reporter.set_line(0);
  std::optional<std::string> source = read_text_file(source_path);
  if (!source) reporter.fatal(kCouldNotOpen, source_path);

  RunContext ctx{reporter, files, dir, source_path, {}};
  std::string expanded = run_pass1(ctx, *source);

  // The fuse file is the run's own work file; it stays only for a run without errors,
  // for the output phase to apply.
  const std::string fuse_file = common::work_file_name(common::WorkFile::Fuses, run_number);
  common::RemoveOnExit remove_fuse_file(fuse_file, false);
  if (!ctx.fuses.empty()) {
    reporter.set_line(0);
    if (!write_file(fuse_file, fuse_file_bytes(ctx.fuses)))
      reporter.fatal(kCouldNotOpen, "temporary fuse file");
    remove_fuse_file.arm();
  }
  if (options.keep_expansion && !write_file(expansion_path, expanded)) {
    reporter.set_line(0);
    reporter.fatal(kCouldNotOpen, expansion_path);
  }

  const std::string handover = common::work_file_name(common::WorkFile::FirstHandOver, run_number);
  std::string first_handover = run_pass2(ctx, expanded);

  // The hand-over file exists only after a run without errors.
  if (reporter.error_count() > 0) return 1;
  reporter.set_line(0);
  if (!write_file(handover, first_handover)) reporter.fatal(kDiskWriteError, handover);
  remove_fuse_file.keep();
  return 0;
}

}  // namespace drom::preprocessor
