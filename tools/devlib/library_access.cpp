#include "tools/devlib/library_access.hpp"

#include <new>

#include "tools/devlib/messages.hpp"

namespace drom::devlib {
namespace {

const common::DeviceLibraryMessages kOpenMessages{
    .could_not_open = kCouldNotOpen,
    .bad_library = kBadLibrary,
    .wrong_interface = kInvalidInterface,
    .not_in_library = kNotListed,
    .internal_error = kUnexpectedOpenResult,
    .not_supported = std::nullopt,
    .no_device = std::nullopt,
    .out_of_memory = kOutOfMemory,
    .library_item = {},
    .internal_item = {},
};

}  // namespace

SourceLibrary::SourceLibrary(const std::string& path, common::MessageReporter& reporter)
    : path_(path), reporter_(reporter), reader_(common::kDlInterface) {
  common::dl_open_library(reader_, common::kDlInterface, path_, kOpenMessages, reporter_);
}

void SourceLibrary::read_directory() {
  directory_ = reader_.read_directory();
  if (directory_.size() != common::kMaxDirectoryEntries) reporter_.fatal(kBadLibrary, path_);
}

std::optional<std::size_t> SourceLibrary::find(std::string_view name) const {
  for (std::size_t i = 0; i < directory_.size(); ++i) {
    if (directory_[i].in_use() && directory_[i].name() == name) return i;
  }
  return std::nullopt;
}

common::DeviceRecord SourceLibrary::load(const common::DirectoryEntry& entry) {
  bool loaded = false;
  try {
    loaded = reader_.load_record(entry);
  } catch (const std::bad_alloc&) {
    reporter_.fatal(kOutOfMemory, "device library processing");
  }
  // The reader keeps what it could read of a record cut short by the end of the file;
  // a listing or a copy of part of a record would be wrong, so that is damage too.
  if (!loaded || reader_.record().size() != entry.size()) reporter_.fatal(kBadLibrary, path_);
  return reader_.take_record();
}

}  // namespace drom::devlib
