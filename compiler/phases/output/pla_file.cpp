// The Berkeley PLA files on disk: named after the source, with the extension ".pla" (and
// a copy with ".tt2" when the device's letters ask for it), written whole or not at all.
#include "compiler/phases/output/pla_file.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "compiler/common/file_names.hpp"
#include "compiler/phases/output/output_file.hpp"
#include "compiler/phases/output/output_writers.hpp"
#include "compiler/phases/output/pla_columns.hpp"
#include "compiler/phases/output/property_lines.hpp"

namespace drom::output {
namespace {

std::string pla_name(const OutputRun& run, std::string_view extension) {
  return common::make_out_name(common::dir_part(run.source), run.source, extension);
}

void write_or_fail(OutputRun& run, const std::string& path, const std::string& text) {
  if (!write_text_file(path, text)) run.messages.fatal(kCouldNotOpen, path);
}

// The property lines of the run's property file; none when there is no such file.
PropertyLines property_lines(OutputRun& run) {
  std::ifstream in(run.property_file, std::ios::binary);
  if (!in) return {};
  const std::string oed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::optional<Declarations> declarations;
  const std::function<const Declarations&()> load = [&]() -> const Declarations& {
    if (!declarations) declarations = read_declarations(run.shared_dir, run.messages);
    return *declarations;
  };
  return translate_properties(oed, load, run.messages);
}

}  // namespace

void write_plain_pla(OutputRun& run, GroupContext& group) {
  PlainPlaTitle title;
  title.created = run.created;
  title.library_revision = run.library_header.revision_text();
  title.library_word = run.library_header.header_word();
  write_or_fail(run, pla_name(run, ".pla"), plain_pla_text(group.design, *group.device, title));
}

void write_fitter_pla(OutputRun& run, GroupContext& group, int fitter) {
  const PropertyLines properties = property_lines(run);
  FitterPlaSettings settings;
  settings.fitter = fitter;
  settings.created = run.created;
  settings.property_lines = properties.text;
  settings.device_line_given = properties.device_line_given;
  settings.security = run.options.has(kFlagSecurity);
  const std::string text = fitter_pla_text(group.design, *group.device, settings, run.messages);
  write_or_fail(run, pla_name(run, ".pla"), text);
  const PlaLetters letters = PlaLetters::parse(group.device->info().text(kInfoPlaLetters, 20));
  // The copy for the fitters that read ".tt2". One that cannot be written is an error and
  // an older copy goes, so that no fitter reads the cover of an earlier design.
  if (letters.copy_tt2) {
    const std::string tt2 = pla_name(run, ".tt2");
    if (!write_text_file(tt2, text)) {
      // A file or a link only: a directory of that name is not an older copy.
      std::error_code ignored;
      const std::filesystem::file_status status = std::filesystem::symlink_status(tt2, ignored);
      if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))
        std::filesystem::remove(tt2, ignored);
      run.messages.error(kDiskWriteError, tt2);
    }
  }
}

}  // namespace drom::output
