#include "simulator/core/text_stream.hpp"

#include "compiler/common/printer.hpp"

namespace drom::sim {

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
  out_ = std::make_unique<common::AtomicOutput>(name);
  if (!out_->open()) {
    out_.reset();
    failed_ = true;
  }
  return out_ != nullptr;
}

bool FileStream::write(std::string_view text) {
  if (out_ == nullptr || !out_->write(text)) failed_ = true;
  return !failed_;
}

bool FileStream::flush() {
  if (out_ == nullptr || !out_->flush()) failed_ = true;
  return !failed_;
}

bool FileStream::commit() {
  if (out_ == nullptr) return !failed_;
  if (!out_->commit()) failed_ = true;
  out_.reset();
  return !failed_;
}

void FileStream::discard() {
  if (out_ != nullptr) out_->discard();
  out_.reset();
}

bool StringStream::write(std::string_view text) {
  if (failing_) return false;
  text_.append(text);
  return true;
}

}  // namespace drom::sim
