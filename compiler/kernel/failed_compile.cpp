#include "compiler/kernel/failed_compile.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/common/absolute_file_name.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/common/device_library.hpp"
#include "compiler/common/work_files.hpp"
#include "compiler/kernel/fitter_results.hpp"
#include "compiler/kernel/phase_table.hpp"

namespace drom::kernel {

void note_design_names(KernelContext& ctx) {
  ctx.design_names.clear();
  const std::string db = common::work_file_name(common::WorkFile::Intermediate, ctx.run_number_text);
  std::ifstream in(db, std::ios::binary);
  if (!in) return;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  try {
    for (const common::DbGroup& group : common::read_db_file(bytes.str()).groups)
      ctx.design_names.push_back(group.header.name);
  } catch (const common::IntermediateFileError&) {
    ctx.design_names.clear();  // a damaged file is the next phase's to report
  }
}

namespace {

// Removes the file or link at path; a directory of that name is no result and stays.
void remove_result(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, ignored);
  if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))
    std::filesystem::remove(path, ignored);
}

// Offsets of the fitter number and the fitter program text in the device's information
// block.
constexpr std::size_t kFitterNumberAt = 18;
constexpr std::size_t kFitterProgramAt = 67;
constexpr std::size_t kFitterProgramSize = 13;

// Whether a compile that succeeded would have run a fitter: the fitter row is on and the
// device is not one the library knows to have none (a device the design names itself, or
// one the library does not hold, may have one).
bool fitter_would_run(KernelContext& ctx) {
  if (ctx.phases.size() <= kRowFitter || ctx.phases[kRowFitter].enabled != 1) return false;
  const char* device = ctx.na(4);
  const char* library = ctx.na(2);
  if (device == nullptr || library == nullptr || std::string(device) == "&") return true;
  common::DeviceInfoBlock info{};
  if (common::dl_get_device_info(info, device, library) != common::kDlFound) return true;
  if (ctx.fitter_program.empty()) {
    const char* text = reinterpret_cast<const char*>(info.data() + kFitterProgramAt);
    ctx.fitter_program.assign(text, strnlen(text, kFitterProgramSize));
  }
  return info[kFitterNumberAt] >= 2;
}

}  // namespace

void remove_results_of_failed_compile(KernelContext& ctx) {
  const std::string source = ctx.na(5) != nullptr ? ctx.na(5) : "";
  if (source.empty() || source == "&") return;
  const std::string dir = common::dir_part(source);
  if (fitter_would_run(ctx)) remove_fitter_results(ctx);
  if (ctx.absolute_flag) {
    remove_result(common::absolute_file_name(source));
    remove_result(common::make_out_name(dir, source, ".sim"));
  }
  if (ctx.j_flag && ctx.n_flag) remove_result(common::make_out_name(dir, source, ".jed"));
  if (ctx.n_flag) return;
  const bool hex = ctx.letters.find('h') != std::string::npos;
  const bool hl = ctx.letters.find('i') != std::string::npos;
  for (const std::string& name : ctx.design_names) {
    if (common::refused_design_name(name)) continue;  // the writers made no file of it
    if (ctx.j_flag) remove_result(common::make_out_name(dir, name, ".jed"));
    if (hex) remove_result(common::make_out_name("", name, ".hex"));
    if (hl) remove_result(common::make_out_name(dir, name, ".hl"));
  }
}

}  // namespace drom::kernel
