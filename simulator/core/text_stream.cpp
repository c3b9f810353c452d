#include "simulator/core/text_stream.hpp"

#include "compiler/common/printer.hpp"

namespace drom::sim {

bool ConsoleStream::write(std::string_view text) {
  common::out_write(stdout, text);
  if (common::wp_console() != 0) std::fflush(stdout);
  return true;
}

FileStream::~FileStream() {
  if (file_ != nullptr) std::fclose(file_);
}

bool FileStream::open(const std::string& name) {
  if (file_ != nullptr) close();
  name_ = name;
  file_ = std::fopen(name.c_str(), "w");
  return file_ != nullptr;
}

bool FileStream::write(std::string_view text) {
  if (file_ == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
  return std::ferror(file_) == 0;
}

bool FileStream::close() {
  if (file_ == nullptr) return true;
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

bool StringStream::write(std::string_view text) {
  if (failing_) return false;
  text_.append(text);
  return true;
}

}  // namespace drom::sim
