#pragma once
// Library access shared by the listings and the builder: a library opened with its
// header checked and its whole directory in memory, and records loaded only when they
// lie inside the file, have their slot's full size and keep their sections inside
// them. Every failure is a fatal message of dromlib.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/device_library.hpp"
#include "compiler/common/message_reporter.hpp"

namespace drom::devlib {

class SourceLibrary {
 public:
  // Opens `path` and checks its header: fatal 2 when it cannot be opened, fatal 6 when
  // the header cannot be read or its magic is wrong.
  SourceLibrary(const std::string& path, common::MessageReporter& reporter);
  // Reads the 1000 directory slots; fatal 6 when fewer can be read.
  void read_directory();

  const std::string& path() const { return path_; }
  const common::LibraryHeader& header() const { return reader_.header(); }
  const std::vector<common::DirectoryEntry>& directory() const { return directory_; }

  // The first in-use slot named `name` (compared as given: names are lower case).
  std::optional<std::size_t> find(std::string_view name) const;

  // The record of a slot; fatal 6 with the library path when it is not sound.
  common::DeviceRecord load(const common::DirectoryEntry& entry);

 private:
  std::string path_;
  common::MessageReporter& reporter_;
  common::DeviceLibrary reader_;
  std::vector<common::DirectoryEntry> directory_;
};

}  // namespace drom::devlib
