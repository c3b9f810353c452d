#include "simulator/core/text_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "compiler/common/printer.hpp"

namespace drom::sim {
namespace {

// The order of the writes of all streams; only the order of one run's writes matters.
std::uint64_t next_write_order() {
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed);
}

// Writes the bytes to the stream's descriptor (its own buffer flushed first); the number
// of bytes that reached the file.
std::size_t write_through(std::FILE* file, std::string_view bytes) {
  if (std::fflush(file) != 0 || std::ferror(file) != 0) return 0;
  const int fd = ::fileno(file);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

bool ConsoleStream::write(std::string_view text) {
  common::out_write(stdout, text);
  if (common::wp_console() != 0) std::fflush(stdout);
  return true;
}

FileStream::~FileStream() = default;  // the output's destructor removes an uncommitted temporary

bool FileStream::open(const std::string& name) {
  discard();
  name_ = name;
  failed_ = false;
  buffer_.clear();
  ends_.clear();
  out_ = std::make_unique<platform::AtomicOutput>(name);
  if (!out_->open()) {
    out_.reset();
    failed_ = true;
    return false;
  }
  buffer_.reserve(kOutputChunk + 4096);
  ends_.reserve(4096);
  return true;
}

bool FileStream::write(std::string_view text) {
  const std::uint64_t order = next_write_order();
  if (out_ == nullptr && !failed_) {
    failed_ = true;
    failed_order_ = order;
  }
  if (failed_) return false;
  buffer_.append(text);
  ends_.emplace_back(buffer_.size(), order);
  return true;
}

bool FileStream::drain(std::uint64_t& first_failed) {
  if (!failed_ && !buffer_.empty()) {
    const std::size_t done = write_through(out_->stream(), buffer_);
    if (done < buffer_.size()) {
      // the first write whose text ends past the bytes that reached the file
      const auto at = std::upper_bound(ends_.begin(), ends_.end(), done,
                                       [](std::size_t n, const auto& end) { return n < end.first; });
      failed_ = true;
      failed_order_ = at->second;
    }
  }
  buffer_.clear();
  ends_.clear();
  first_failed = failed_order_;
  return !failed_;
}

bool FileStream::flush() {
  std::uint64_t order = 0;
  if (!drain(order)) return false;
  if (out_ == nullptr || !out_->flush()) failed_ = true;
  return !failed_;
}

bool FileStream::commit() {
  if (out_ == nullptr) return !failed_;
  if (!flush()) {
    discard();
    return false;
  }
  if (!out_->commit()) failed_ = true;
  out_.reset();
  return !failed_;
}

void FileStream::discard() {
  if (out_ != nullptr) out_->discard();
  out_.reset();
  buffer_.clear();
  ends_.clear();
}

bool StringStream::write(std::string_view text) {
  if (failing_) return false;
  text_.append(text);
  return true;
}

}  // namespace drom::sim
