/*
 * Finds a device in a library file and loads its record, either whole or only its head.
 * DeviceLibrary carries the state between steps: open() sets the file, header and file size,
 * find_device() sets the found entry, and the load functions turn that entry's offset and size
 * into a DeviceRecord. The steps depend on that order, as a search without an open file or a load
 * without a found entry returns false; load_record(entry) can skip the search. Two groups of free
 * functions drive these steps: dl_lookup_device() and dl_get_device_info() give result codes, the
 * others hand failures to a MessageReporter.
 */
#include "compiler/common/device_library.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "compiler/common/message_reporter.hpp"

namespace drom::common {

namespace {

constexpr std::size_t kDescriptorsSize = kSectionCount * kSectionDescriptorSize;  // 260
constexpr std::size_t kInfoDescriptorRoff = 20 * 3 + 8;                           // 68
// Bounds of the loop in well_formed(). Info lies outside them because it is located by its offset
// alone, so its count must not decide whether it is checked.
constexpr int kFirstReadSection = static_cast<int>(DlSection::Extension);
constexpr int kLastReadSection = static_cast<int>(DlSection::Variant);

// A negative index has to be refused before the callers cast it to std::size_t, where -1 would
// become a huge number. Index 13 would read offset 264, which is past the descriptors and already
// record data.
void require_section_index(int section) {
  if (section < 0 || section >= static_cast<int>(kSectionCount)) {
    throw std::out_of_range("device record: section " + std::to_string(section) + " does not exist");
  }
}

}  // namespace

// These sizes are the strides in the file. A section added to DlSection needs a case here: with 0,
// well_formed() would check its offset but not its length, and its entries would be empty views.
std::size_t section_entry_size(int section) {
  switch (static_cast<DlSection>(section)) {
    case DlSection::Info:
      return kDeviceInfoSize;
    case DlSection::Extension:
      return 21;
    case DlSection::PlaExt:
      return 40;
    case DlSection::Pin:
      return 16;
    case DlSection::Cell:
      return 39;
    case DlSection::FormatStep:
      return 27;
    case DlSection::FuseRange:
      return 9;
    case DlSection::Xref:
      return 13;
    case DlSection::Attach:
      return 24;
    case DlSection::Variant:
      return 22;
  }
  return 0;
}

// ---- ByteView ----

std::uint8_t ByteView::u8(std::size_t offset) const { return reader().u8(offset); }
std::uint16_t ByteView::u16(std::size_t offset) const { return reader().u16(offset); }
std::uint32_t ByteView::u32(std::size_t offset) const { return reader().u32(offset); }

std::string ByteView::text(std::size_t offset, std::size_t field_size) const {
  return reader().text(offset, field_size);
}

// The result shares the bytes of this view and owns nothing, so it is valid only as long as the
// record's buffer. Offsets in it count from its own start.
ByteView ByteView::sub(std::size_t offset, std::size_t length) const {
  return ByteView(reader().bytes(offset, length));
}

// ---- Directory entry and header ----

DlXref decode_xref(const ByteView& entry) {
  // The values follow the member order of DlXref. Byte 4 is not decoded, which puts the next two
  // words at odd offsets, so the entry cannot simply be copied over the struct.
  return DlXref{entry.u16(0), entry.u16(2), entry.u16(5), entry.u16(7),
                entry.u8(9),  entry.u8(10), entry.u8(11), entry.u8(12)};
}

std::string DirectoryEntry::name() const { return ByteReader(bytes).text(0, kDeviceNameField); }
std::uint32_t DirectoryEntry::size() const { return ByteReader(bytes).u32(18); }
std::uint32_t DirectoryEntry::offset() const { return ByteReader(bytes).u32(22); }

std::uint16_t LibraryHeader::magic() const { return ByteReader(bytes).u16(0); }
std::uint16_t LibraryHeader::header_word() const { return ByteReader(bytes).u16(2); }
std::string LibraryHeader::revision_text() const { return ByteReader(bytes).text(21, 17); }

// ---- Sections and records ----

ByteView Section::entry(std::size_t index) const {
  // The check belongs here because sub() knows only the byte range: with an entry size of 0, an
  // index past the count would still give a valid empty view. For Pin entries of 16 bytes, index 2
  // covers bytes 32 to 47.
  if (index >= count_) {
    throw std::out_of_range("device record: entry " + std::to_string(index) + " of a section of " +
                            std::to_string(count_));
  }
  return entries_.sub(index * entry_size_, entry_size_);
}

std::uint16_t DeviceRecord::section_count(int section) const {
  require_section_index(section);
  // For section 3 this reads offset 3 * 20 + 4 = 64; its offset field follows at 68.
  return u16(static_cast<std::size_t>(section) * kSectionDescriptorSize + 4);
}

std::uint32_t DeviceRecord::section_offset(int section) const {
  require_section_index(section);
  return u32(static_cast<std::size_t>(section) * kSectionDescriptorSize + 8);
}

Section DeviceRecord::section(DlSection section) const {
  const int k = static_cast<int>(section);
  const std::size_t count = section_count(k);
  const std::size_t entry_size = section_entry_size(k);
  // An empty section returns before its offset is looked at, so that field may hold any value.
  // well_formed() makes the same exception.
  if (count == 0) return Section(ByteView(), 0, entry_size);
  return Section(view().sub(section_offset(k), count * entry_size), count, entry_size);
}

ByteView DeviceRecord::info() const {
  return view().sub(section_offset(static_cast<int>(DlSection::Info)), kDeviceInfoSize);
}

bool DeviceRecord::well_formed() const {
  const ByteView all = view();
  // This must come first: the calls below read the descriptors through checked accessors, which
  // would throw on a shorter record instead of giving false.
  if (!all.contains(0, kDescriptorsSize)) return false;
  if (!all.contains(section_offset(static_cast<int>(DlSection::Info)), kDeviceInfoSize)) return false;
  for (int k = kFirstReadSection; k <= kLastReadSection; ++k) {
    const std::uint64_t count = section_count(k);
    if (count != 0 && !all.contains(section_offset(k), count * section_entry_size(k))) return false;
  }
  return true;
}

// ---- DeviceLibrary ----

DeviceLibrary::DeviceLibrary(std::uint16_t served_interface) : served_interface_(served_interface) {}

DeviceLibrary::~DeviceLibrary() = default;

void DeviceLibrary::close() { file_.reset(); }

DlOpenResult DeviceLibrary::open(std::uint16_t interface, const std::string& path) {
  // Earlier state is dropped before anything can fail, so a refused open does not leave the
  // previous library's file, entry or record in use.
  close();
  free_record();
  found_ = DirectoryEntry();
  header_ = LibraryHeader();
  path_ = path;
  file_size_ = 0;
  if (interface != served_interface_) return DlOpenResult::WrongInterface;

  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  struct stat status {};
  // The regular-file test turns away directories, which some systems let fopen() open for reading,
  // and it makes st_size usable as the file length.
  if (!file || ::fstat(::fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) {
    return DlOpenResult::CannotOpen;
  }
  if (std::fread(header_.bytes.data(), 1, kLibraryHeaderSize, file.get()) != kLibraryHeaderSize) {
    return DlOpenResult::HeaderUnreadable;
  }
  if (header_.magic() != kLibraryMagic) return DlOpenResult::BadMagic;
  // The size and the file are stored only once the magic matches. On the earlier returns the local
  // pointer closes the file and is_open() stays false.
  file_size_ = static_cast<std::uint64_t>(status.st_size);
  file_ = std::move(file);
  return DlOpenResult::Opened;
}

std::vector<DirectoryEntry> DeviceLibrary::read_directory() {
  std::vector<DirectoryEntry> entries;
  // Each scan seeks to the directory start again, so it does not matter where an earlier search or
  // load left the file position. Entries not in use are returned too, unlike in find_device().
  if (!file_ || ::fseeko(file_.get(), kDirectoryOffset, SEEK_SET) != 0) return entries;
  DirectoryEntry entry;
  while (entries.size() < kMaxDirectoryEntries &&
         std::fread(entry.bytes.data(), 1, kDirectoryEntrySize, file_.get()) == kDirectoryEntrySize) {
    entries.push_back(entry);
  }
  return entries;
}

bool DeviceLibrary::find_device(std::string_view name) {
  if (!file_ || ::fseeko(file_.get(), kDirectoryOffset, SEEK_SET) != 0) return false;
  DirectoryEntry entry;
  for (std::size_t i = 0; i < kMaxDirectoryEntries; ++i) {
    if (std::fread(entry.bytes.data(), 1, kDirectoryEntrySize, file_.get()) != kDirectoryEntrySize) break;
    // A miss leaves found_ as it was, so after an earlier hit it still names the old device.
    // Callers must test the result before loading.
    if (entry.in_use() && entry.name() == name) {
      found_ = entry;
      return true;
    }
  }
  return false;
}

// A record of size 0, or larger than the whole file, or starting past its end, is not
// worth a seek (and a size taken from a damaged entry must not size an allocation).
bool DeviceLibrary::record_fits_file(const DirectoryEntry& entry) const {
  return entry.size() != 0 && entry.size() <= file_size_ && entry.offset() < file_size_;
}

bool DeviceLibrary::load_record() { return load_record(found_); }

bool DeviceLibrary::load_record(const DirectoryEntry& entry) {
  // The old record goes first, so a failed load leaves an empty record rather than that of another
  // device.
  free_record();
  if (!file_ || !record_fits_file(entry)) return false;
  if (::fseeko(file_.get(), static_cast<off_t>(entry.offset()), SEEK_SET) != 0) return false;

  // Chunks of at most 32768 bytes; a chunk that comes back short has met the end of the
  // file and ends the loop. Only a complete first chunk makes a loaded record, and then
  // the record is the bytes that were actually read.
  std::vector<std::uint8_t> bytes(entry.size());
  std::size_t done = 0;
  while (done < bytes.size()) {
    // For a size of 40000 with 35000 bytes left in the file, the first chunk gives 32768 and the
    // second asks for 7232 but gets 2232, so the record ends up 35000 bytes long. With 10000 bytes
    // left, the first chunk is already short and the load fails.
    const std::size_t want = std::min(bytes.size() - done, kRecordChunkSize);
    const std::size_t got = std::fread(bytes.data() + done, 1, want, file_.get());
    if (got != want && done == 0) return false;
    done += got;
    if (got != want) break;
  }
  bytes.resize(done);

  DeviceRecord record(std::move(bytes));
  // This runs on the shortened buffer, so a cut record passes only if the sections that are read
  // still lie within the bytes obtained.
  if (!record.well_formed()) return false;
  record_ = std::move(record);
  return true;
}

bool DeviceLibrary::load_record_head() {
  free_record();
  // A record shorter than the head is refused here. The information block takes 152 of the 412
  // bytes, so the test below accepts an offset of at most 260, just behind the descriptors.
  if (!file_ || !record_fits_file(found_) || found_.size() < kRecordHeadSize) return false;
  if (::fseeko(file_.get(), static_cast<off_t>(found_.offset()), SEEK_SET) != 0) return false;
  std::vector<std::uint8_t> bytes(kRecordHeadSize);
  if (std::fread(bytes.data(), 1, kRecordHeadSize, file_.get()) != kRecordHeadSize) return false;

  DeviceRecord head(std::move(bytes));
  // The information block must lie in the head: that is all the kernel reads.
  if (!head.view().contains(head.u32(kInfoDescriptorRoff), kDeviceInfoSize)) return false;
  // The head is stored without well_formed(), so info() works on it, but section() may throw for
  // entries that lie beyond the head.
  record_ = std::move(head);
  return true;
}

// ---- Kernel form ----

int dl_lookup_device(DeviceLibrary& library, const std::string& device_name,
                     const std::string& library_path) {
  switch (library.open(kDlInterface, library_path)) {
    case DlOpenResult::Opened:
      break;
    case DlOpenResult::CannotOpen:
      return kDlCannotOpen;
    case DlOpenResult::HeaderUnreadable:
    case DlOpenResult::BadMagic:
      return kDlBadLibrary;
    case DlOpenResult::WrongInterface:
      return kDlWrongInterface;
    default:
      return kDlOpenFailed;
  }
  // The library is opened before the name is looked at, so an unusable library is reported ahead
  // of a missing device. dl_fetch_device() tests the name first.
  if (device_name == "unknown") return kDlDeviceUnknown;
  if (!library.find_device(device_name)) return kDlNotInLibrary;
  if (!library.load_record_head()) return kDlBadLibrary;
  return kDlFound;
}

int dl_get_device_info(DeviceInfoBlock& info, const std::string& device_name,
                       const std::string& library_path) {
  DeviceLibrary library(kDlInterface);  // closed and freed when it goes out of scope
  const int result = dl_lookup_device(library, device_name, library_path);
  if (result == kDlFound) {
    // The span points into the record held by the local library, so it must be copied before the
    // return. On other results info is left untouched.
    const auto block = library.record().info().bytes();
    std::copy(block.begin(), block.end(), info.begin());
  }
  return result;
}

// ---- Phase form ----

void dl_open_library(DeviceLibrary& library, std::uint16_t interface, const std::string& path,
                     const DeviceLibraryMessages& messages, MessageReporter& reporter) {
  const std::string& item = messages.library_item.empty() ? path : messages.library_item;
  // The failing cases have no break and rely on fatal() not returning; otherwise CannotOpen would
  // run on into the bad library message.
  switch (library.open(interface, path)) {
    case DlOpenResult::Opened:
      return;
    case DlOpenResult::CannotOpen:
      reporter.fatal(messages.could_not_open, item);
    case DlOpenResult::HeaderUnreadable:
    case DlOpenResult::BadMagic:
      reporter.fatal(messages.bad_library, item);
    case DlOpenResult::WrongInterface:
      reporter.fatal(messages.wrong_interface);
  }
  reporter.fatal(messages.internal_error, messages.internal_item);
}

namespace {

// Loads with `load`, then applies the phase's checks to the record.
template <typename Load>
bool load_and_check(DeviceLibrary& library, Load load, const std::string& device_name,
                    const DeviceLibraryMessages& messages, MessageReporter& reporter) {
  bool loaded = false;
  try {
    loaded = load();
  } catch (const std::bad_alloc&) {
    // A phase without an out-of-memory message gets the exception itself, not a bad library
    // report.
    if (!messages.out_of_memory) throw;
    reporter.fatal(*messages.out_of_memory, "device library processing");
  }
  // This has to precede the revision test, because reading the revision of an empty record throws
  // std::out_of_range.
  if (!loaded) reporter.fatal(messages.bad_library, device_name);
  if (messages.not_supported && library.record().revision() == 0) {
    reporter.fatal(*messages.not_supported, device_name);
  }
  return library.record().sets_na8();
}

}  // namespace

bool dl_load_device(DeviceLibrary& library, const std::string& device_name,
                    const DeviceLibraryMessages& messages, MessageReporter& reporter) {
  // Freed before the search, so that a device that is not found leaves no earlier record behind.
  library.free_record();
  if (!library.find_device(device_name)) reporter.fatal(messages.not_in_library, device_name);
  return load_and_check(
      library, [&] { return library.load_record(); }, device_name, messages, reporter);
}

bool dl_load_device_entry(DeviceLibrary& library, const DirectoryEntry& entry,
                          const DeviceLibraryMessages& messages, MessageReporter& reporter) {
  return load_and_check(
      library, [&] { return library.load_record(entry); }, entry.name(), messages, reporter);
}

bool dl_fetch_device(DeviceLibrary& library, std::uint16_t interface, const std::string& path,
                     const std::string& device_name, const DeviceLibraryMessages& messages,
                     MessageReporter& reporter) {
  if (messages.no_device && device_name == "unknown") reporter.fatal(*messages.no_device);
  dl_open_library(library, interface, path, messages, reporter);
  const bool na8 = dl_load_device(library, device_name, messages, reporter);
  // Closing releases the file alone; the header, found entry and record stay readable for the
  // caller.
  library.close();
  return na8;
}

}  // namespace drom::common
