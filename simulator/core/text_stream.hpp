#pragma once
// Where the engine's text output goes: the caller's console (through the library's
// list-box printer), a listing or waveform file written through a temporary, or memory.
// Every write is flushed at once; a stream reports a failed write by returning false so
// that its caller can report the file by name.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "compiler/common/atomic_output.hpp"

namespace drom::sim {

class TextStream {
 public:
  virtual ~TextStream() = default;
  // Writes and flushes the text; false when the stream is in an error state afterwards.
  virtual bool write(std::string_view text) = 0;
  // The name a write error is reported with.
  virtual const std::string& name() const = 0;
};

// The standard output stream through the list-box printer: in list-box mode every
// complete line goes to the caller's list box.
class ConsoleStream final : public TextStream {
 public:
  bool write(std::string_view text) override;
  const std::string& name() const override { return name_; }

 private:
  std::string name_ = "stdout";
};

// An output file written whole or not at all: the text goes to a temporary beside the
// file, created exclusively under a name of this process's own, and commit() renames it
// over the file's name (replacing a link there instead of writing through it). Until
// then the file of that name, if any, is untouched; discard() and the destructor remove
// the temporary. A stream that could not be opened or written reports failed().
class FileStream final : public TextStream {
 public:
  FileStream() = default;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream() override;

  // Creates the temporary for `name`; false when it cannot be created.
  bool open(const std::string& name);
  bool is_open() const { return out_ != nullptr; }
  bool write(std::string_view text) override;
  // False when the temporary is not open or a write to it failed.
  bool flush();
  // Flushes and closes the temporary and renames it over the file; false when a write
  // error was seen or the temporary could not be closed or renamed (it is removed then).
  bool commit();
  // Removes the temporary; the file of that name stays as it was.
  void discard();
  // Opening, a write or the commit failed.
  bool failed() const { return failed_; }
  const std::string& name() const override { return name_; }

 private:
  std::unique_ptr<common::AtomicOutput> out_;
  std::string name_;
  bool failed_ = false;
};

// Collects the text in memory.
class StringStream final : public TextStream {
 public:
  explicit StringStream(std::string name = "memory") : name_(std::move(name)) {}
  bool write(std::string_view text) override;
  const std::string& name() const override { return name_; }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }
  // Makes later writes fail (for tests of write errors).
  void set_failing(bool failing) { failing_ = failing; }

 private:
  std::string name_;
  std::string text_;
  bool failing_ = false;
};

}  // namespace drom::sim
