#pragma once
// Where the engine's text output goes: the caller's console (through the library's
// list-box printer), a listing or waveform file written through a temporary, or memory.
// A stream reports a failed write by returning false so that its caller can report the
// file by name. Files are written a chunk at a time (drain): every write gets an order
// number, so that after a failed chunk the caller still knows which write, of all the
// files together, was the first whose bytes did not reach its file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/atomic_output.hpp"

namespace drom::sim {

// The text a buffered stream collects before its owner should drain it.
inline constexpr std::size_t kOutputChunk = 64 * 1024;

class TextStream {
 public:
  virtual ~TextStream() = default;
  // Writes the text (or buffers it); false when the stream is in an error state afterwards.
  virtual bool write(std::string_view text) = 0;
  // The name a write error is reported with.
  virtual const std::string& name() const = 0;
  // Bytes written but not yet passed on (buffered streams).
  virtual std::size_t pending() const { return 0; }
  // Passes the buffered text on; false when some of it did not reach the file, with
  // `first_failed` the order number of the first write that did not.
  virtual bool drain(std::uint64_t& first_failed) {
    (void)first_failed;
    return true;
  }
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
// Writes are buffered: drain() (or flush() and commit()) writes what has collected in one
// system call, and a failed write is found there.
class FileStream final : public TextStream {
 public:
  FileStream() = default;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream() override;

  // Creates the temporary for `name`; false when it cannot be created.
  bool open(const std::string& name);
  bool is_open() const { return out_ != nullptr; }
  // Buffers the text; false when the temporary is not open or an earlier write failed.
  bool write(std::string_view text) override;
  std::size_t pending() const override { return buffer_.size(); }
  bool drain(std::uint64_t& first_failed) override;
  // Drains the buffer and flushes the temporary; false when it is not open or a write to
  // it failed.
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
  std::unique_ptr<platform::AtomicOutput> out_;
  std::string name_;
  bool failed_ = false;
  std::uint64_t failed_order_ = 0;  // the order number of the first write that failed
  std::string buffer_;
  // Per buffered write: where its text ends in the buffer, and its order number.
  std::vector<std::pair<std::size_t, std::uint64_t>> ends_;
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
