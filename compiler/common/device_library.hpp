#pragma once
// Reader of the device library file (drom.dl): a 199-byte header, a directory of at most
// 1000 26-byte entries from file offset 199, and device records that begin with 13
// section descriptors of 20 bytes. All integers are little-endian.
//
// Two forms share one reader:
// - the kernel form, dl_get_device_info, reads only the first 412 bytes of the record
//   (descriptors and information block) and returns result codes;
// - the phase form loads whole records into a DeviceRecord and turns failures into the
//   calling phase's own fatal messages (dl_open_library, dl_load_device, dl_fetch_device).
// A library is never trusted: sizes, offsets and counts are checked against the bytes
// actually read, so a damaged file is "bad library file", never a read out of range.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/byte_codec.hpp"

namespace drom::common {

class MessageReporter;

inline constexpr std::uint16_t kLibraryMagic = 54321;
inline constexpr std::size_t kLibraryHeaderSize = 199;
inline constexpr std::size_t kDirectoryOffset = 199;
inline constexpr std::size_t kDirectoryEntrySize = 26;
inline constexpr std::size_t kMaxDirectoryEntries = 1000;
inline constexpr std::size_t kDeviceNameField = 17;
inline constexpr std::size_t kSectionCount = 13;
inline constexpr std::size_t kSectionDescriptorSize = 20;
inline constexpr std::size_t kRecordHeadSize = 412;     // what the kernel form reads
inline constexpr std::size_t kRecordChunkSize = 32768;  // whole records are read in chunks
inline constexpr std::size_t kDeviceInfoSize = 152;
using DeviceInfoBlock = std::array<std::uint8_t, kDeviceInfoSize>;

// Interface numbers a reader serves: the kernel, parser, minimizer and output phase
// use 1, the mapping phase 2.
inline constexpr std::uint16_t kDlInterface = 1;
inline constexpr std::uint16_t kDlMappingInterface = 2;

// Sections of a device record read by the programs; sections 0 to 2 are not interpreted.
enum class DlSection : int {
  Info = 3,        // dl_device_info, one block of 152 bytes (located by roff only)
  Extension = 4,   // 21 bytes: name char[20], code u8
  PlaExt = 5,      // 40 bytes: key char[20], replacement char[20]
  Pin = 6,         // 16 bytes
  Cell = 7,        // 39 bytes
  FormatStep = 8,  // 27 bytes
  FuseRange = 9,   // 9 bytes: first u32, last u32, value u8
  Xref = 10,       // 13 bytes
  Attach = 11,     // 24 bytes: atype u8, astr char[23]
  Variant = 12,    // 22 bytes: name char[20], kind u8, priority u8
};
// Entry size of a section; 0 for the sections that nothing reads.
std::size_t section_entry_size(int section);

// Cell types of the registers and the other stored outputs (d, s, r, j, k, the d-type
// output and its reset form, t, l): outputs with a state of their own.
inline bool is_register_cell_type(std::uint8_t type) {
  switch (type) {
    case 1:
    case 8:
    case 9:
    case 10:
    case 11:
    case 21:
    case 22:
    case 27:
    case 28:
      return true;
    default:
      return false;
  }
}

// Byte offsets inside the information block that the reader itself uses.
namespace info_field {
inline constexpr std::size_t kRevision = 0;   // u16; 0: not yet fully supported
inline constexpr std::size_t kPinCount = 8;   // u8
inline constexpr std::size_t kArchKind = 17;  // u8; 8 and 9 set a phase's na[8]
inline constexpr std::size_t kFitter = 18;    // u8
}  // namespace info_field

// A bounded, read-only window on bytes of a record, decoded by the byte codec. Every
// accessor checks its range and throws std::out_of_range rather than reading outside the
// window.
class ByteView {
 public:
  ByteView() = default;
  explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  bool contains(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }

  std::uint8_t u8(std::size_t offset) const;
  std::uint16_t u16(std::size_t offset) const;
  std::uint32_t u32(std::size_t offset) const;
  // The NUL-ended text of a char[field_size] field; a field without NUL gives all of it.
  std::string text(std::size_t offset, std::size_t field_size) const;
  ByteView sub(std::size_t offset, std::size_t length) const;

 private:
  ByteReader reader() const { return ByteReader(bytes_, "device record"); }
  std::span<const std::uint8_t> bytes_;
};

// A connection entry (section 10, 13 bytes): one port of a net between cells and pins.
struct DlXref {
  std::uint16_t cid = 0;         // u16 at 0: the port owner's cid (cell) or id (pin entry)
  std::uint16_t pin = 0;         // u16 at 2: the port owner's pin number
  std::uint16_t kind = 0;        // u16 at 5: port kind
  std::uint16_t net = 0;         // u16 at 7: connected ports have equal values
  std::uint8_t side = 0;         // u8 at 9: a far port has another side than the start port
  std::uint8_t pin_flag = 0;     // u8 at 10
  std::uint8_t create_mark = 0;  // u8 at 11: 1 where the mapping phase's created-symbol walk may go
  std::uint8_t sel_value = 0;    // u8 at 12: selector bits the output generator writes
};
// Decodes one entry of section 10 (13 bytes; throws std::out_of_range when shorter).
DlXref decode_xref(const ByteView& entry);

// One directory entry (dl_entry), kept as its 26 bytes: the phases copy them unchanged
// into their hand-over file headers.
struct DirectoryEntry {
  std::array<std::uint8_t, kDirectoryEntrySize> bytes{};

  std::string name() const;  // char[17] at 0
  std::uint8_t flags() const { return bytes[17]; }
  bool in_use() const { return (flags() & 1) != 0; }
  std::uint32_t size() const;    // u32 at 18: record length
  std::uint32_t offset() const;  // u32 at 22: file position of the record
};

// The 199-byte library header.
struct LibraryHeader {
  std::array<std::uint8_t, kLibraryHeaderSize> bytes{};

  std::uint16_t magic() const;        // u16 at 0
  std::uint16_t header_word() const;  // u16 at 2, printed in the "Library %s-%d-%d" items
  std::string revision_text() const;  // cgrev, char[17] at 21
};

// The entries of one section: count entries of entry_size bytes.
class Section {
 public:
  Section() = default;
  Section(ByteView entries, std::size_t count, std::size_t entry_size)
      : entries_(entries), count_(count), entry_size_(entry_size) {}
  std::size_t count() const { return count_; }
  std::size_t entry_size() const { return entry_size_; }
  ByteView entry(std::size_t index) const;  // throws std::out_of_range past count()

 private:
  ByteView entries_;
  std::size_t count_ = 0;
  std::size_t entry_size_ = 0;
};

// A loaded device record (the whole record, or in the kernel form its first 412 bytes).
class DeviceRecord {
 public:
  DeviceRecord() = default;
  explicit DeviceRecord(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  bool empty() const { return bytes_.empty(); }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  ByteView view() const { return ByteView(bytes_); }

  std::uint8_t u8(std::size_t offset) const { return view().u8(offset); }
  std::uint16_t u16(std::size_t offset) const { return view().u16(offset); }
  std::uint32_t u32(std::size_t offset) const { return view().u32(offset); }
  std::string text(std::size_t offset, std::size_t field_size) const {
    return view().text(offset, field_size);
  }

  // Descriptor k: cnt u16 at 20k + 4, roff u32 at 20k + 8.
  std::uint16_t section_count(int section) const;
  std::uint32_t section_offset(int section) const;
  // The entries of a section (count 0: empty, whatever its roff); throws
  // std::out_of_range when they do not lie inside the record.
  Section section(DlSection section) const;
  // The 152-byte information block at the roff of section 3.
  ByteView info() const;

  std::uint16_t revision() const { return info().u16(info_field::kRevision); }
  std::uint8_t arch_kind() const { return info().u8(info_field::kArchKind); }
  // Architecture kinds 8 and 9 make the parser, mapping and output phases set their na[8].
  bool sets_na8() const {
    const auto kind = arch_kind();
    return kind == 8 || kind == 9;
  }

  // True when the descriptors, the information block and every section the programs
  // read lie inside the record, so that section() and info() cannot fail.
  bool well_formed() const;

 private:
  std::vector<std::uint8_t> bytes_;
};

// Results of DeviceLibrary::open.
enum class DlOpenResult : int {
  Opened = 0,
  CannotOpen = 1,        // the file cannot be opened
  HeaderUnreadable = 2,  // fewer than 199 bytes
  BadMagic = 3,          // magic is not 54321
  WrongInterface = 4,    // the caller asked for another interface than the reader serves
};

// One access to a library: open, find a device, load its record. The file is closed by
// close() or when the reader goes away.
class DeviceLibrary {
 public:
  explicit DeviceLibrary(std::uint16_t served_interface = kDlInterface);
  ~DeviceLibrary();
  DeviceLibrary(const DeviceLibrary&) = delete;
  DeviceLibrary& operator=(const DeviceLibrary&) = delete;

  // Forgets any earlier access, tests the interface number (the file is not consulted
  // for it), opens the file and reads and checks the header.
  DlOpenResult open(std::uint16_t interface, const std::string& path);
  bool is_open() const { return file_ != nullptr; }
  void close();
  const LibraryHeader& header() const { return header_; }
  const std::string& path() const { return path_; }

  // Scans the directory from offset 199, at most 1000 entries, ending at the first short
  // read; the first in-use entry whose name equals `name` exactly becomes found().
  bool find_device(std::string_view name);
  const DirectoryEntry& found() const { return found_; }
  // The directory entries that can be read (at most 1000), in file order.
  std::vector<DirectoryEntry> read_directory();

  // Loads the whole record of found() (or of an entry copied from elsewhere). A record
  // whose first chunk of 32768 bytes runs into the end of the file is not loaded; a
  // record cut short after that keeps the bytes read. The record must be well formed.
  bool load_record();
  bool load_record(const DirectoryEntry& entry);
  // Kernel form: reads the first 412 bytes of found()'s record; the information block
  // must lie inside them.
  bool load_record_head();

  const DeviceRecord& record() const { return record_; }
  DeviceRecord take_record() { return std::move(record_); }
  void free_record() { record_ = DeviceRecord(); }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  bool read_entry(std::size_t index, DirectoryEntry& entry);
  bool record_fits_file(const DirectoryEntry& entry) const;

  std::uint16_t served_interface_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::uint64_t file_size_ = 0;
  std::string path_;
  LibraryHeader header_;
  DirectoryEntry found_;
  DeviceRecord record_;
};

// Results of the kernel form.
enum DlLookup : int {
  kDlFound = 4,
  kDlCannotOpen = 5,      // "could not open:  "
  kDlOpenFailed = 6,      // "file read error, unexpected end of file: "
  kDlWrongInterface = 8,  // "invalid library interface"
  kDlDeviceUnknown = 9,   // the name is "unknown": "target device not specified"
  kDlNotInLibrary = 10,   // "device not in library:  "
  kDlBadLibrary = 12,     // "bad library file:  "
};

// Kernel form: opens the library with interface 1, refuses the name "unknown", finds
// the device and reads its record head; returns one of DlLookup.
int dl_lookup_device(DeviceLibrary& library, const std::string& device_name, const std::string& library_path);
// Kernel form: looks the device up and on kDlFound copies its 152-byte information
// block. The file is closed and every buffer freed before it returns.
int dl_get_device_info(DeviceInfoBlock& info, const std::string& device_name,
                       const std::string& library_path);

// Message numbers of one phase for the phase form. Optional codes that a phase lacks
// turn the check off.
struct DeviceLibraryMessages {
  int could_not_open;                // "could not open:  "
  int bad_library;                   // "bad library file:  "
  int wrong_interface;               // "invalid library interface" (empty item)
  int not_in_library;                // "device not in library:  "
  int internal_error;                // an open result the phase does not know
  std::optional<int> not_supported;  // "device not yet fully supported:  " (revision 0)
  std::optional<int> no_device;      // "target device not specified" (name "unknown")
  std::optional<int> out_of_memory;  // "out of memory:  " with "device library processing"
  std::string library_item;          // item of the open messages; empty: the library path
  std::string internal_item;         // item of the internal error
};

// Opens the library or reports the failure as a fatal message of the phase.
void dl_open_library(DeviceLibrary& library, std::uint16_t interface, const std::string& path,
                     const DeviceLibraryMessages& messages, MessageReporter& reporter);
// Finds and loads a device of the open library; failures are fatal messages of the
// phase with the device name. Returns whether the phase sets its na[8] to "1".
bool dl_load_device(DeviceLibrary& library, const std::string& device_name,
                    const DeviceLibraryMessages& messages, MessageReporter& reporter);
// Loads the record of a directory entry copied into a hand-over file header (no search).
bool dl_load_device_entry(DeviceLibrary& library, const DirectoryEntry& entry,
                          const DeviceLibraryMessages& messages, MessageReporter& reporter);
// One call: refuses "unknown" (when the phase has that message), opens, finds, loads and
// closes. The record stays in library.record().
bool dl_fetch_device(DeviceLibrary& library, std::uint16_t interface, const std::string& path,
                     const std::string& device_name, const DeviceLibraryMessages& messages,
                     MessageReporter& reporter);

}  // namespace drom::common
