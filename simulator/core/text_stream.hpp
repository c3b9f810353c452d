#pragma once
// Where the engine's text output goes: the caller's console (through the library's
// list-box printer), an open listing or waveform file, or memory. Every write is flushed
// at once; a stream reports a failed write by returning false so that its caller can
// report the file by name.
#include <cstdio>
#include <string>
#include <string_view>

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

// A file opened for writing as text. The file is closed by close() or when the object
// goes away.
class FileStream final : public TextStream {
 public:
  FileStream() = default;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream() override;

  // Opens (and truncates) the file; false when it cannot be opened.
  bool open(const std::string& name);
  bool is_open() const { return file_ != nullptr; }
  bool write(std::string_view text) override;
  // Flushes and closes; false when a write error was seen or the close failed.
  bool close();
  const std::string& name() const override { return name_; }

 private:
  std::FILE* file_ = nullptr;
  std::string name_;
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
