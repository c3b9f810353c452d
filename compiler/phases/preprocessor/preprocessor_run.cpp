#include "compiler/phases/preprocessor/preprocessor_run.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "compiler/common/file_names.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"
#include "compiler/phases/preprocessor/source_files.hpp"

namespace drom::preprocessor {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFuseFile = "fuse.tmp";

// Writes a whole file through a temporary file beside it, so a reader never sees a
// half-written one.
bool write_file(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".tmp~";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) fs::remove(temp, ec);
  return !ec;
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

  if (!ctx.fuses.empty()) {
    reporter.set_line(0);
    if (!write_file(kFuseFile, fuse_file_bytes(ctx.fuses)))
      reporter.fatal(kCouldNotOpen, "temporary fuse file");
  }
  if (options.keep_expansion && !write_file(expansion_path, expanded)) {
    reporter.set_line(0);
    reporter.fatal(kCouldNotOpen, expansion_path);
  }

  const std::string handover = common::make_temp_name("DAXXXXXX", run_number);
  std::string first_handover = run_pass2(ctx, expanded);

  // The hand-over file exists only after a run without errors.
  if (reporter.error_count() > 0) return 1;
  reporter.set_line(0);
  if (!write_file(handover, first_handover)) reporter.fatal(kDiskWriteError, handover);
  return 0;
}

}  // namespace drom::preprocessor
