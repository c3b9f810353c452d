#include "compiler/kernel/fitter_results.hpp"

#include <sys/stat.h>

#include <filesystem>

#include "compiler/common/file_names.hpp"

namespace drom::kernel {
namespace {

// The JEDEC file; the pin files of the QZV71xx fitters and the placement files that padsync
// reads; the timing models (zorn7100's Verilog model, the QZV71xx fitters' EDIF, SDF, VHDL
// and Verilog views).
constexpr const char* kResultExtensions[] = {".jed", ".pin", ".io", ".plc", ".ppn",
                                             ".vt",  ".edn", ".sdo", ".vho", ".vo"};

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
  for (const char* extension : kResultExtensions) files.push_back(common::make_out_name(dir, source, extension));
  return files;
}

void remove_fitter_results(const KernelContext& ctx) {
  for (const std::string& path : fitter_result_files(ctx)) {
    std::error_code error;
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
