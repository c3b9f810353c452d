#include "compiler/phases/output/result_files.hpp"

#include "compiler/common/absolute_file_name.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/phases/output/jedec_output.hpp"

namespace drom::output {
namespace {

// A download file named after the source with option n, else after the design in
// `directory` (the writers' own rule); empty for a design name no file may bear.
std::string download_name(const OutputRun& run, const GroupContext& group, const std::string& directory,
                          const std::string& extension) {
  if (run.options.has(kFlagNamedAfterSource))
    return common::make_out_name(common::dir_part(run.source), run.source, extension);
  const std::string& name = group.design.design_name;
  if (common::refused_design_name(name)) return {};
  return common::make_out_name(directory, name, extension);
}

}  // namespace

std::vector<std::string> group_result_files(const OutputRun& run, const GroupContext& group) {
  const std::string source_dir = common::dir_part(run.source);
  std::vector<std::string> paths;
  if (run.options.has(kFlagJedec)) {
    if (device_family(group.design.device_name).family == DeviceFamily::E)
      paths.push_back(common::make_out_name(source_dir, run.source, ".pof"));
    else
      paths.push_back(download_name(run, group, source_dir, ".jed"));
  }
  // The ASCII-hex file lies in the current directory when it is named after the design.
  if (run.options.has(kFlagHexProm)) paths.push_back(download_name(run, group, "", ".hex"));
  if (run.options.has(kFlagHlDownload)) paths.push_back(download_name(run, group, source_dir, ".hl"));
  if (run.options.has(kFlagAbsolute)) {
    paths.push_back(common::absolute_file_name(run.source));
    paths.push_back(common::make_out_name(source_dir, run.source, ".sim"));
  }
  std::erase(paths, std::string());
  return paths;
}

}  // namespace drom::output
