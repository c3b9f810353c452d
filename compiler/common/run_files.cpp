#include "compiler/common/run_files.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/atomic_output.hpp"

namespace drom::common {

void RemoveAllOnExit::add(const std::string& path) {
  if (std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
}

void RemoveAllOnExit::remove_now() {
  for (const std::string& path : paths_) std::remove(path.c_str());
  paths_.clear();
}

std::string read_hand_over_file(const std::string& name, MessageReporter& messages, int could_not_open,
                                int read_error) {
  FilePtr file(std::fopen(name.c_str(), "rb"));
  if (!file) messages.fatal(could_not_open, name);
  // A product-term file of a large design holds hundreds of megabytes: the string is sized
  // once from the file's length and filled by one read, instead of growing by doubling
  // (which copies the bytes again and, for a moment, holds them twice). Whatever the
  // length said, the file is read to its end.
  std::string bytes;
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(name, size_error);
  if (!size_error && size > 0 && size < bytes.max_size()) {
    bytes.resize(static_cast<std::size_t>(size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  }
  char buffer[8192];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) bytes.append(buffer, n);
  if (std::ferror(file.get()) != 0) messages.fatal(read_error, name);
  return bytes;
}

void ListingAppend::open(const std::string& path) {
  path_ = path;
  file_ = platform::open_for_append(path);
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
