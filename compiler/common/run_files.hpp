#pragma once
// Files of one phase run: a C stream that closes itself (the platform's), a file removed when the run
// leaves unless it is kept, and the listing that a later phase appends its messages to.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "platform/file_ptr.hpp"

namespace drom::common {

using FileCloser = platform::FileCloser;
using FilePtr = platform::FilePtr;

// Removes a file when the run leaves, whichever way, unless it was kept (or never armed).
class RemoveOnExit {
 public:
  explicit RemoveOnExit(std::string path, bool armed = true) : path_(std::move(path)), armed_(armed) {}
  ~RemoveOnExit() { remove_now(); }
  RemoveOnExit(const RemoveOnExit&) = delete;
  RemoveOnExit& operator=(const RemoveOnExit&) = delete;
  void arm() { armed_ = true; }
  void keep() { armed_ = false; }
  void remove_now() {
    if (armed_) std::remove(path_.c_str());
    armed_ = false;
  }

 private:
  std::string path_;
  bool armed_;
};

// Files removed when the run leaves, whichever way, unless they were kept: the files of
// a run that stay only when it succeeds. A path is taken once however often it is added.
class RemoveAllOnExit {
 public:
  RemoveAllOnExit() = default;
  ~RemoveAllOnExit() { remove_now(); }
  RemoveAllOnExit(const RemoveAllOnExit&) = delete;
  RemoveAllOnExit& operator=(const RemoveAllOnExit&) = delete;
  void add(const std::string& path);
  void keep() { paths_.clear(); }
  void remove_now();

 private:
  std::vector<std::string> paths_;
};

// Reads a whole hand-over file: one that cannot be opened is the phase's fatal
// `could_not_open`, a read that fails its fatal `read_error`, both with the file name.
std::string read_hand_over_file(const std::string& name, MessageReporter& messages, int could_not_open,
                                int read_error);

// The listing a phase appends its messages to: the file the parser made, opened for
// appending with a line end first, never through a link (platform::open_for_append); one
// that cannot be opened is the phase's error `could_not_open` and the run goes on
// without it; a write that fails is its fatal `disk_write_error`. The messages stop
// copying to it when it closes or goes.
class ListingAppend {
 public:
  ListingAppend(MessageReporter& messages, int could_not_open, int disk_write_error)
      : messages_(messages), could_not_open_(could_not_open), disk_write_error_(disk_write_error) {}
  ~ListingAppend() { messages_.set_listing(nullptr); }
  ListingAppend(const ListingAppend&) = delete;
  ListingAppend& operator=(const ListingAppend&) = delete;

  void open(const std::string& path);
  void close();
  bool is_open() const { return file_ != nullptr; }
  // The open listing stream (null when none), for lines a phase writes to it directly.
  std::FILE* file() const { return file_.get(); }

 private:
  void flush();

  MessageReporter& messages_;
  int could_not_open_;
  int disk_write_error_;
  std::string path_;
  FilePtr file_;
};

}  // namespace drom::common
