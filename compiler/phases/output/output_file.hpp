#pragma once
// Output files appear whole or not at all: the text goes to a temporary file beside the
// target, which is renamed to the target's name only when every byte is written.
#include <string>
#include <string_view>
#include <utility>

#include "compiler/common/run_files.hpp"

namespace drom::output {

// A file written through its temporary (the target's name + ".part"). Whatever is not
// committed is removed with the temporary when the object goes (or on discard), leaving an
// earlier file of the target's name untouched.
class TemporaryOutput {
 public:
  explicit TemporaryOutput(std::string path) : path_(std::move(path)), temporary_(path_ + ".part") {}
  ~TemporaryOutput() { discard(); }
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  bool open();  // false when the temporary cannot be created
  bool is_open() const { return file_ != nullptr; }
  void append(std::string_view bytes);  // buffered; errors show at the next flush or commit
  bool flush();                         // false on any error so far
  bool write(std::string_view bytes);   // append and flush
  bool commit();                        // closes and renames; false on any error (the temporary goes)
  void discard();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string temporary_;
  common::FilePtr file_;
};

// Writes `text` byte for byte (no line-end translation); false when it cannot be written,
// leaving no temporary file behind and an earlier file of that name untouched.
bool write_text_file(const std::string& path, const std::string& text);

}  // namespace drom::output
