#include "compiler/common/run_files.hpp"

namespace drom::common {

void ListingAppend::open(const std::string& path) {
  path_ = path;
  file_.reset(std::fopen(path.c_str(), "at"));
  if (!file_) {
    messages_.error(could_not_open_, path);
    return;
  }
  std::fputc('\n', file_.get());
  flush();
  messages_.set_listing(file_.get());
}

void ListingAppend::flush() {
  if (file_ && (std::fflush(file_.get()) != 0 || std::ferror(file_.get()) != 0))
    messages_.fatal(disk_write_error_, path_);
}

void ListingAppend::close() {
  if (!file_) return;
  flush();
  messages_.set_listing(nullptr);
  if (std::fclose(file_.release()) != 0) messages_.fatal(disk_write_error_, path_);
}

}  // namespace drom::common
