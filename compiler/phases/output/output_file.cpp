/*
 * Writes output bytes to a temporary file and renames it onto the final path only after flush and
 * close have succeeded, so the final name stands for a whole file. A caller opens, then appends or
 * writes, and ends with commit or discard; write_text_file does the same in one call.
 */
#include "compiler/phases/output/output_file.hpp"

#include <cstdio>

namespace drom::output {

bool TemporaryOutput::open() {
  file_.reset(std::fopen(temporary_.c_str(), "wb"));
  return file_ != nullptr;
}

void TemporaryOutput::append(std::string_view bytes) {
  // A short write is not reported here; the stream's error flag keeps it until flush() tests
  // ferror.
  if (file_) std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
}

bool TemporaryOutput::flush() {
  return file_ && std::fflush(file_.get()) == 0 && std::ferror(file_.get()) == 0;
}

bool TemporaryOutput::write(std::string_view bytes) {
  if (!file_) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
  return flush() && written;
}

bool TemporaryOutput::commit() {
  if (!file_) return false;
  const bool flushed = flush();
  // release() gives up ownership first, so the handle is closed once and a failed close is still
  // seen.
  const bool closed = std::fclose(file_.release()) == 0;
  if (!flushed || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    std::remove(temporary_.c_str());
    return false;
  }
  return true;
}

void TemporaryOutput::discard() {
  if (!file_) return;
  file_.reset();
  std::remove(temporary_.c_str());
}

bool write_text_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".part";
  common::RemoveOnExit remove_temporary(temporary);
  common::FilePtr file(std::fopen(temporary.c_str(), "wb"));
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) return false;
  remove_temporary.keep();
  return true;
}

}  // namespace drom::output
