#include "compiler/kernel/fitter_results.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "compiler/common/file_names.hpp"

namespace drom::kernel {
namespace {

// The JEDEC file; the pin files of the QZV71xx fitters and the placement files that padsync
// reads; the timing models (zorn7100's Verilog model, the QZV71xx fitters' EDIF, SDF, VHDL
// and Verilog views); the fitted PLA (".tt3", zorn7100's ".tt4").
constexpr const char* kResultExtensions[] = {".jed", ".pin", ".io", ".plc", ".ppn", ".vt", ".edn",
                                             ".sdo", ".vho", ".vo", ".tt3", ".tt4"};

// zorn7100's ".tt3" is its minimized design, which stays: its fit is the ".tt4".
bool is_result(const KernelContext& ctx, const std::string& extension) {
  const std::string& program = ctx.fitter_program;
  const std::size_t name = program.find_last_of("/\\");
  const bool zorn7100 = program.substr(name == std::string::npos ? 0 : name + 1) == "zorn7100";
  return !(zorn7100 && extension == ".tt3");
}

std::string source_of(const KernelContext& ctx) {
  const char* source = ctx.na(5);
  return source == nullptr || std::string(source) == "&" ? std::string() : std::string(source);
}

}  // namespace

std::vector<std::string> fitter_result_files(const KernelContext& ctx) {
  const std::string source = source_of(ctx);
  std::vector<std::string> files;
  if (source.empty()) return files;
  const std::string dir = common::dir_part(source);
  std::vector<std::string> bases{source};
  for (const std::string& name : ctx.design_names)
    if (!common::refused_design_name(name)) bases.push_back(name);
  for (const std::string& base : bases) {
    for (const char* extension : kResultExtensions) {
      if (!is_result(ctx, extension)) continue;
      const std::string path = common::make_out_name(dir, base, extension);
      if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
    }
  }
  return files;
}

void remove_fitter_results(const KernelContext& ctx) {
  const std::string source = source_of(ctx);
  for (const std::string& path : fitter_result_files(ctx)) {
    std::error_code error;
    if (path == source || std::filesystem::equivalent(path, source, error)) continue;  // the user's own
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))
      std::filesystem::remove(path, error);
  }
}

FitterJedecWatch::FitterJedecWatch(const KernelContext& ctx) {
  const std::string source = source_of(ctx);
  if (source.empty()) return;
  paths_.push_back(common::make_out_name(common::dir_part(source), source, ".jed"));
  for (const std::string& path : paths_) before_.push_back(stamp_of(path));
}

bool FitterJedecWatch::written() const {
  if (paths_.empty()) return true;  // no design named: nothing to look for
  for (std::size_t k = 0; k < paths_.size(); ++k) {
    const Stamp now = stamp_of(paths_[k]);
    if (now.exists && !(now == before_[k])) return true;
  }
  return false;
}

FitterJedecWatch::Stamp FitterJedecWatch::stamp_of(const std::string& path) {
  struct stat info {};
  Stamp stamp;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.seconds = info.st_mtim.tv_sec;
  stamp.nanoseconds = info.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace drom::kernel
