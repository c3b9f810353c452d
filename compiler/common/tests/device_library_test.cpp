/*
 * Checks the device library reader through its two forms: the kernel form, which returns a result
 * code, and the phase form, which prints a message and throws a fatal error. Libraries are built
 * in memory, damaged or cut where a case asks for it, and written to a temporary directory before
 * a lookup. One table of damaged libraries feeds both forms, so their answers to the same bytes
 * can be compared. The other tests take the reader through open, find and load, in that order, and
 * check the limits of the directory, the record and its sections.
 */
#include "compiler/common/device_library.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/tests/library_builder.hpp"
#include "platform/window_messages.hpp"

namespace drom::common {
namespace device_library_test {

using testing::build_library;
using testing::BuiltLibrary;
using testing::make_device;
using testing::numbered_entries;
using testing::put_u16;
using testing::put_u32;
using testing::TempDir;
using testing::TestDevice;

// Message numbers of a phase that uses every check of the phase form.
constexpr int kCouldNotOpen = 1;
constexpr int kWrongInterface = 6;
constexpr int kBadLibrary = 7;
constexpr int kNotInLibrary = 8;
constexpr int kNotSupported = 15;
constexpr int kOutOfMemory = 17;
constexpr int kNoDevice = 38;
// message_line pairs codes from 1000 up with the text at index 0, so this number needs no slot of
// its own in kTexts.
constexpr int kInternal = 1001;

// The index is the message number, so the null slots must stay for the texts after them to keep
// their places: 15 is the unsupported device, 38 the missing one. Texts that end in a colon and
// two blanks are followed by an item; the two without a colon stand alone.
constexpr const char* kTexts[] = {"program  error:  ",
                                  "could not open:  ",
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  "invalid library interface",
                                  "bad library file:  ",
                                  "device not in library:  ",
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  "device not yet fully supported:  ",
                                  nullptr,
                                  "out of memory:  ",
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  "target device not specified"};

// Fills in the optional checks too, not_supported and no_device, which a phase can leave out.
// library_item stays unset, and messages about the library then name its path.
DeviceLibraryMessages phase_messages() {
  DeviceLibraryMessages m{};
  m.could_not_open = kCouldNotOpen;
  m.bad_library = kBadLibrary;
  m.wrong_interface = kWrongInterface;
  m.not_in_library = kNotInLibrary;
  m.internal_error = kInternal;
  m.not_supported = kNotSupported;
  m.no_device = kNoDevice;
  m.out_of_memory = kOutOfMemory;
  return m;
}

// A record with pins, cells and variants, one with architecture kind 9, and a device
// that is really named "unknown" (so that refusing that name is seen not to search).
std::vector<TestDevice> standard_devices() {
  // The order of the devices matters to the tests: they reach into record_pos, entry_pos and
  // record_size with 0 for deva, 1 for devb and 2 for unknown. Sections that are not filled here,
  // such as Xref, have no entries.
  TestDevice a = make_device("deva", 2);
  a.sections[static_cast<int>(DlSection::Pin)] = numbered_entries(static_cast<int>(DlSection::Pin), 4);
  a.sections[static_cast<int>(DlSection::Cell)] = numbered_entries(static_cast<int>(DlSection::Cell), 3);
  a.sections[static_cast<int>(DlSection::Variant)] =
      numbered_entries(static_cast<int>(DlSection::Variant), 2);
  return {a, make_device("devb", 9), make_device("unknown", 2)};
}

// Collects the lines printed to the list box while a phase-form call runs.
class PhaseRun {
 public:
  PhaseRun() {
    // The handler holds the address of this object, so the object must stay where it is until the
    // destructor unregisters the window.
    listbox_ = platform::register_window([this](std::uint32_t message, std::uintptr_t, std::intptr_t lparam) {
      // The text is copied into lines_ during the send, so nothing here depends on the sender's
      // buffer afterwards.
      if (message == platform::kListAddString) lines_.emplace_back(reinterpret_cast<const char*>(lparam));
      return std::intptr_t{0};
    });
    // These settings belong to the process and not to a reporter. They are saved before being
    // replaced, so that the destructor can put them back and the next test does not print into
    // this window.
    saved_console_ = wp_console();
    saved_listbox_ = wp_get_listbox();
    saved_notify_ = get_notify_window();
    wp_set_console(0);
    wp_set_listbox(listbox_);
    set_notify_window(0);
  }
  ~PhaseRun() {
    // The old list box is put back before the window is unregistered, so the setting does not name
    // a window that is already gone.
    wp_set_console(saved_console_);
    wp_set_listbox(saved_listbox_);
    set_notify_window(saved_notify_);
    platform::unregister_window(listbox_);
  }

  // Runs `call`; returns the fatal code, or -1 when it returned normally.
  int run(const std::function<void(MessageReporter&)>& call) {
    // The two letters are the ones message_line expects after the four digits, as in [0007db].
    static const MessageDialect dialect{{'d', 'b'}, kTexts};
    MessageReporter reporter(dialect);
    // Only FatalError is turned into a code. Another exception, such as std::out_of_range from a
    // record accessor, passes through and fails the test instead of being taken for a phase
    // message.
    try {
      call(reporter);
    } catch (const FatalError& fatal) {
      return fatal.code();
    }
    return -1;
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  platform::WindowId listbox_ = 0;
  int saved_console_ = 0;
  platform::WindowId saved_listbox_ = 0;
  platform::WindowId saved_notify_ = 0;
  std::vector<std::string> lines_;
};

// Builds the line a fatal message is expected to print: code 7 with the item deva gives "[0007db]
// bad library file:  deva". The code has to be one whose slot in kTexts is not null.
std::string message_line(int code, const std::string& item) {
  const char* text = code < 1000 ? kTexts[code] : kTexts[0];
  char head[16];
  std::snprintf(head, sizeof head, "[%04ddb] ", code);
  return head + std::string(text) + item;
}

// ---- Damaged libraries: kernel result and phase message side by side ----

struct BadLibraryCase {
  const char* what;
  // Changes the built bytes before they are written. It is not called when `file` asks for a
  // missing file or a directory.
  std::function<void(BuiltLibrary&)> damage;
  std::string device;
  int kernel_result;
  int phase_code;          // 0: the phase form loads the device
  std::string phase_item;  // "$LIB" stands for the library path
  const char* file = "";   // "missing" or "directory" instead of the built library
};

// Gives the place in the file of one field of a section descriptor. A record starts with
// descriptors of 20 bytes each, with the 16-bit entry count at field 4 and the 32-bit offset,
// counted from the start of the record, at field 8. The offset of the information block, section
// 3, is thus at 20 * 3 + 8 = 68 in the record.
std::size_t descriptor(const BuiltLibrary& lib, std::size_t device, DlSection section, std::size_t field) {
  return lib.record_pos[device] + 20 * static_cast<std::size_t>(section) + field;
}

// The two results differ where the forms look at different parts. A cell count of 100 runs past
// the record, which the kernel form does not notice and the phase form refuses. An information
// block moved to offset 412 lies after the head but inside the record, so the phase form loads it
// and the kernel form does not.
const std::vector<BadLibraryCase>& bad_library_cases() {
  static const std::vector<BadLibraryCase> cases = {
      {"valid library", [](BuiltLibrary&) {}, "deva", kDlFound, 0, ""},
      {"missing file", [](BuiltLibrary&) {}, "deva", kDlCannotOpen, kCouldNotOpen, "$LIB", "missing"},
      {"path is a directory", [](BuiltLibrary&) {}, "deva", kDlCannotOpen, kCouldNotOpen, "$LIB",
       "directory"},
      {"wrong magic", [](BuiltLibrary& l) { l.bytes[0] ^= 1; }, "deva", kDlBadLibrary, kBadLibrary, "$LIB"},
      {"empty file", [](BuiltLibrary& l) { l.bytes.clear(); }, "deva", kDlBadLibrary, kBadLibrary, "$LIB"},
      {"header cut short", [](BuiltLibrary& l) { l.bytes.resize(kLibraryHeaderSize - 1); }, "deva",
       kDlBadLibrary, kBadLibrary, "$LIB"},
      {"directory ends before the entry", [](BuiltLibrary& l) { l.bytes.resize(l.entry_pos[1] + 10); },
       "devb", kDlNotInLibrary, kNotInLibrary, "devb"},
      {"directory ends after the entry, record lost",
       [](BuiltLibrary& l) { l.bytes.resize(l.entry_pos[0] + kDirectoryEntrySize); }, "deva", kDlBadLibrary,
       kBadLibrary, "deva"},
      {"file ends inside the record head", [](BuiltLibrary& l) { l.bytes.resize(l.record_pos[1] + 400); },
       "devb", kDlBadLibrary, kBadLibrary, "devb"},
      // The kernel reads only the head; a whole record of one chunk must be there.
      {"file ends one byte before the record does",
       [](BuiltLibrary& l) { l.bytes.resize(l.record_pos[0] + l.record_size[0] - 1); }, "deva", kDlFound,
       kBadLibrary, "deva"},
      {"record offset past the end", [](BuiltLibrary& l) { put_u32(l.bytes, l.entry_pos[0] + 22, 1u << 30); },
       "deva", kDlBadLibrary, kBadLibrary, "deva"},
      {"record size 0", [](BuiltLibrary& l) { put_u32(l.bytes, l.entry_pos[0] + 18, 0); }, "deva",
       kDlBadLibrary, kBadLibrary, "deva"},
      {"record size beyond the file",
       [](BuiltLibrary& l) { put_u32(l.bytes, l.entry_pos[0] + 18, 0xFFFFFFF0u); }, "deva", kDlBadLibrary,
       kBadLibrary, "deva"},
      {"record shorter than its head", [](BuiltLibrary& l) { put_u32(l.bytes, l.entry_pos[0] + 18, 300); },
       "deva", kDlBadLibrary, kBadLibrary, "deva"},
      {"information block after the head, inside the record",
       [](BuiltLibrary& l) { put_u32(l.bytes, descriptor(l, 0, DlSection::Info, 8), 412); }, "deva",
       kDlBadLibrary, 0, ""},
      {"information block past the record",
       [](BuiltLibrary& l) {
         // The block is 152 bytes long, so starting 100 bytes before the end of the record leaves
         // its last 52 bytes outside.
         put_u32(l.bytes, descriptor(l, 0, DlSection::Info, 8), l.record_size[0] - 100);
       },
       "deva", kDlBadLibrary, kBadLibrary, "deva"},
      {"information block offset near 4 GiB",
       [](BuiltLibrary& l) { put_u32(l.bytes, descriptor(l, 0, DlSection::Info, 8), 0xFFFFFFF0u); }, "deva",
       kDlBadLibrary, kBadLibrary, "deva"},
      {"cell count past the record",
       [](BuiltLibrary& l) { put_u16(l.bytes, descriptor(l, 0, DlSection::Cell, 4), 100); }, "deva", kDlFound,
       kBadLibrary, "deva"},
      {"pin offset past the record",
       [](BuiltLibrary& l) { put_u32(l.bytes, descriptor(l, 0, DlSection::Pin, 8), 0xFFFFFFFFu); }, "deva",
       kDlFound, kBadLibrary, "deva"},
      {"variant entries one byte past the record",
       [](BuiltLibrary& l) {
         // Two entries of 22 bytes take 44, so an offset 43 bytes before the end puts exactly the
         // last byte outside the record.
         put_u32(l.bytes, descriptor(l, 0, DlSection::Variant, 8), l.record_size[0] - 43);
       },
       "deva", kDlFound, kBadLibrary, "deva"},
      {"empty section with a wild offset",
       [](BuiltLibrary& l) {
         // With a count of 0 the offset is not used to reach anything, so even 0xFFFFFFFF must not
         // make the record bad.
         put_u16(l.bytes, descriptor(l, 0, DlSection::Variant, 4), 0);
         put_u32(l.bytes, descriptor(l, 0, DlSection::Variant, 8), 0xFFFFFFFFu);
       },
       "deva", kDlFound, 0, ""},
      {"entry not in use", [](BuiltLibrary& l) { l.bytes[l.entry_pos[0] + 17] = 0xFE; }, "deva",
       kDlNotInLibrary, kNotInLibrary, "deva"},
      {"entry in use with more flag bits", [](BuiltLibrary& l) { l.bytes[l.entry_pos[0] + 17] = 0x81; },
       "deva", kDlFound, 0, ""},
      {"name differs only in case", [](BuiltLibrary&) {}, "DEVA", kDlNotInLibrary, kNotInLibrary, "DEVA"},
      {"name is a prefix of a device", [](BuiltLibrary&) {}, "dev", kDlNotInLibrary, kNotInLibrary, "dev"},
      {"name extends a device", [](BuiltLibrary&) {}, "devax", kDlNotInLibrary, kNotInLibrary, "devax"},
      {"name without NUL in the entry",
       [](BuiltLibrary& l) { std::fill_n(l.bytes.begin() + l.entry_pos[0], kDeviceNameField, 'x'); },
       std::string(kDeviceNameField, 'x'), kDlFound, 0, ""},
      {"name unknown is not searched", [](BuiltLibrary&) {}, "unknown", kDlDeviceUnknown, kNoDevice, ""},
      {"revision 0",
       [](BuiltLibrary& l) {
         // The revision lies in the information block, so its place is the start of the record
         // plus that of the block plus that of the field. The kernel form returns the block
         // whatever the revision is; the phase form refuses 0 when it has a not_supported message.
         put_u16(l.bytes, l.record_pos[0] + testing::kInfoPos + info_field::kRevision, 0);
       },
       "deva", kDlFound, kNotSupported, "deva"},
  };
  return cases;
}

std::string library_file(const TempDir& dir, const BadLibraryCase& c) {
  if (std::string(c.file) == "missing") return dir.path("missing.dl");
  // On Linux fopen can open a directory for reading and only the first read fails. The case
  // therefore expects the same answer as for a file that cannot be opened, not the one for a bad
  // library.
  if (std::string(c.file) == "directory") {
    std::filesystem::create_directories(dir.path("lib.dl"));
    return dir.path("lib.dl");
  }
  // The library is built anew on each call, so the damage of one case does not carry over into the
  // next.
  BuiltLibrary lib = build_library(standard_devices());
  c.damage(lib);
  return dir.write("drom.dl", lib.bytes);
}

TEST(DeviceLibraryTest, DamagedLibrariesGiveKernelResults) {
  for (const auto& c : bad_library_cases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = library_file(dir, c);
    DeviceInfoBlock info{};
    EXPECT_EQ(dl_get_device_info(info, c.device, path), c.kernel_result);
  }
}

TEST(DeviceLibraryTest, DamagedLibrariesGivePhaseMessages) {
  for (const auto& c : bad_library_cases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = library_file(dir, c);
    PhaseRun phase;
    DeviceLibrary library;
    const int code = phase.run([&](MessageReporter& r) {
      dl_fetch_device(library, kDlInterface, path, c.device, phase_messages(), r);
    });
    // A fetch that succeeds prints nothing and closes the library, while the record stays usable:
    // its bytes are held in memory and do not need the open file.
    if (c.phase_code == 0) {
      EXPECT_EQ(code, -1);
      EXPECT_TRUE(phase.lines().empty());
      EXPECT_FALSE(library.record().empty());
      EXPECT_FALSE(library.is_open());
      continue;
    }
    EXPECT_EQ(code, c.phase_code);
    // Failures of the file as a whole name its path, while failures of the directory search or of
    // one record name the device. Comparing the whole list also proves that just one line was
    // printed.
    const std::string item = c.phase_item == "$LIB" ? path : c.phase_item;
    EXPECT_EQ(phase.lines(), std::vector<std::string>{message_line(c.phase_code, item)});
  }
}

// ---- Valid libraries ----

TEST(DeviceLibraryTest, KernelCopiesTheInformationBlockOfTheNamedDevice) {
  TempDir dir;
  const auto devices = standard_devices();
  const std::string path = dir.write("drom.dl", build_library(devices).bytes);
  // Stops before the third device, since the kernel form refuses the name unknown without
  // searching for it.
  for (std::size_t d = 0; d < 2; ++d) {
    SCOPED_TRACE(devices[d].name);
    DeviceInfoBlock info{};
    ASSERT_EQ(dl_get_device_info(info, devices[d].name, path), kDlFound);
    EXPECT_EQ(info, devices[d].info);
  }
  // The block starts zeroed, so the 9 has to come from the record of devb; deva has kind 2.
  DeviceInfoBlock info{};
  dl_get_device_info(info, "devb", path);
  EXPECT_EQ(info[info_field::kArchKind], 9);
}

TEST(DeviceLibraryTest, KernelLookupLeavesNoFileOpen) {
  TempDir dir;
  const std::string path = dir.write("drom.dl", build_library(standard_devices()).bytes);
  // Counts the entries of /proc/self/fd, which is particular to Linux. The iterator's own
  // descriptor is in both counts and so cancels out.
  auto open_files = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  const auto before = open_files();
  DeviceInfoBlock info{};
  // The three names take the three ways out of a lookup: found, not in the directory, and refused
  // before the search. A file left open on one of them would raise the count.
  for (const char* name : {"deva", "nosuch", "unknown"}) dl_get_device_info(info, name, path);
  EXPECT_EQ(open_files(), before);
}

TEST(DeviceLibraryTest, PhaseLoadsWholeRecordWithItsSections) {
  TempDir dir;
  const auto devices = standard_devices();
  const BuiltLibrary built = build_library(devices);
  const std::string path = dir.write("drom.dl", built.bytes);

  DeviceLibrary library;
  // Each step works on what the one before left in the reader: the open file, then the entry that
  // was found, then the record. The ASSERT forms end the test at the first failure, as the later
  // checks would have nothing to look at.
  ASSERT_EQ(library.open(kDlInterface, path), DlOpenResult::Opened);
  EXPECT_EQ(library.header().header_word(), 7);
  EXPECT_EQ(library.header().revision_text(), "rev-test");
  ASSERT_TRUE(library.find_device("deva"));
  EXPECT_EQ(library.found().offset(), built.record_pos[0]);
  ASSERT_TRUE(library.load_record());
  const DeviceRecord& record = library.record();

  EXPECT_EQ(record.size(), built.record_size[0]);
  const auto info = record.info().bytes();
  EXPECT_TRUE(std::equal(info.begin(), info.end(), devices[0].info.begin(), devices[0].info.end()));
  EXPECT_EQ(record.revision(), 1);

  struct Expect {
    DlSection section;
    std::size_t count;
    std::size_t entry_size;
  };
  // Xref has no entries in this device and still reports an entry size of 13, so the size belongs
  // to the kind of section and does not depend on the count.
  for (const Expect& e : {Expect{DlSection::Pin, 4, 16}, Expect{DlSection::Cell, 3, 39},
                          Expect{DlSection::Variant, 2, 22}, Expect{DlSection::Xref, 0, 13}}) {
    SCOPED_TRACE(static_cast<int>(e.section));
    const Section section = record.section(e.section);
    ASSERT_EQ(section.count(), e.count);
    EXPECT_EQ(section.entry_size(), e.entry_size);
    for (std::size_t i = 0; i < e.count; ++i) {
      // numbered_entries: byte j of entry i is (i + 1) * 16 + j.
      EXPECT_EQ(section.entry(i).u8(0), (i + 1) * 16);
      // Reads the last two bytes of the entry, low byte first, which shows that the stride and the
      // size are both right. For the first pin, bytes 14 and 15 are 0x1E and 0x1F, so the value is
      // 0x1F1E.
      EXPECT_EQ(section.entry(i).u16(e.entry_size - 2),
                ((i + 1) * 16 + e.entry_size - 2) | (((i + 1) * 16 + e.entry_size - 1) << 8));
    }
    // The index equal to the count is the first one refused; for Xref that is already entry 0.
    EXPECT_THROW(section.entry(e.count), std::out_of_range);
  }
}

TEST(DeviceLibraryTest, ArchitectureKindsEightAndNineSetNa8) {
  // 7 and 10 are the neighbours of the two kinds that count, so a test written as a wider range
  // would be noticed.
  const std::vector<std::pair<std::uint8_t, bool>> kinds = {
      {0, false}, {7, false}, {8, true}, {9, true}, {10, false}};
  for (const auto& [kind, na8] : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    TempDir dir;
    const std::string path = dir.write("drom.dl", build_library({make_device("dev", kind)}).bytes);
    PhaseRun phase;
    DeviceLibrary library(kDlMappingInterface);
    // Starts as the opposite of the expected answer, so a load that never assigns it cannot pass
    // by luck.
    bool result = !na8;
    EXPECT_EQ(phase.run([&](MessageReporter& r) {
      dl_open_library(library, kDlMappingInterface, path, phase_messages(), r);
      result = dl_load_device(library, "dev", phase_messages(), r);
    }),
              -1);
    EXPECT_EQ(result, na8);
    EXPECT_TRUE(library.is_open());  // the mapping phase loads one device per group
  }
}

// Which record a search finds: skipped entries, duplicates, and the 1000-entry limit.
TEST(DeviceLibraryTest, SearchTakesFirstInUseEntryWithinTheDirectory) {
  struct Case {
    const char* what;
    std::vector<TestDevice> devices;
    std::size_t slots;
    // The slot of each device in the directory: {999} puts the only device into the last of the
    // 1000 slots that are searched, {1000} into the first one after them.
    std::vector<std::size_t> slot_of;
    bool found;
    std::size_t expected;  // index of the device whose record is found
  };
  // The two devices share a name but differ in kind, 2 and 3, so the information block that comes
  // back tells which entry was taken. Bit 0 of the flags marks an entry as in use, so 0 hides the
  // first device and 1 leaves it to be found.
  auto same_name = [](const char* name, std::uint8_t first_flags) {
    TestDevice first = make_device(name, 2);
    TestDevice second = make_device(name, 3);
    first.flags = first_flags;
    return std::vector<TestDevice>{first, second};
  };
  const std::vector<Case> cases = {
      {"not-in-use entry is skipped for a later one", same_name("dup", 0), 1000, {}, true, 1},
      {"two in-use entries: the first", same_name("dup", 1), 1000, {}, true, 0},
      {"entry in slot 999", {make_device("dup")}, 1000, {999}, true, 0},
      {"entry in slot 1000 is beyond the directory", {make_device("dup")}, 1001, {1000}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.write("drom.dl", build_library(c.devices, c.slots, c.slot_of).bytes);
    DeviceInfoBlock info{};
    const int result = dl_get_device_info(info, "dup", path);
    if (!c.found) {
      EXPECT_EQ(result, kDlNotInLibrary);
      continue;
    }
    ASSERT_EQ(result, kDlFound);
    EXPECT_EQ(info, c.devices[c.expected].info);
  }
}

// A record longer than one 32768-byte chunk that the file cuts short still loads when
// its first chunk was read whole; it then holds the bytes read.
TEST(DeviceLibraryTest, LongRecordCutAfterItsFirstChunkKeepsTheBytesRead) {
  TestDevice device = make_device("big");
  // Makes the record longer than one chunk, so that loading it takes more than one read.
  device.trailing_bytes = 40000;
  const BuiltLibrary built = build_library({device});
  const std::size_t end = built.record_pos[0] + built.record_size[0];
  struct Case {
    const char* what;
    std::size_t file_size;
    bool loads;
    std::size_t record_size;
  };
  // The last two cases are one byte apart. With the first chunk complete, the load succeeds and
  // the record has exactly kRecordChunkSize bytes; with one byte fewer it fails and the record
  // stays empty. A caller therefore cannot take a successful load as proof that the record has its
  // full size.
  for (const Case& c :
       {Case{"whole", end, true, built.record_size[0]},
        Case{"cut in the second chunk", end - 1000, true, built.record_size[0] - 1000},
        Case{"cut right after the first chunk", built.record_pos[0] + kRecordChunkSize, true,
             kRecordChunkSize},
        Case{"cut in the first chunk", built.record_pos[0] + kRecordChunkSize - 1, false, 0}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::vector<std::uint8_t> bytes = built.bytes;
    bytes.resize(c.file_size);
    const std::string path = dir.write("drom.dl", bytes);
    DeviceLibrary library;
    ASSERT_EQ(library.open(kDlInterface, path), DlOpenResult::Opened);
    ASSERT_TRUE(library.find_device("big"));
    ASSERT_EQ(library.load_record(), c.loads);
    EXPECT_EQ(library.record().size(), c.record_size);
  }
}

TEST(DeviceLibraryTest, InterfaceNumberIsTestedBeforeTheFile) {
  TempDir dir;
  const std::string path = dir.write("drom.dl", build_library(standard_devices()).bytes);
  // The file does not exist, yet the answer is WrongInterface and not a failure to open, so the
  // number is compared before the file is touched.
  EXPECT_EQ(DeviceLibrary(kDlMappingInterface).open(kDlInterface, dir.path("missing.dl")),
            DlOpenResult::WrongInterface);
  EXPECT_EQ(DeviceLibrary(kDlMappingInterface).open(kDlMappingInterface, path), DlOpenResult::Opened);

  // dl_lookup_device takes no interface number from its caller, and a reader made for the mapping
  // interface is refused even though the library and the device are valid.
  DeviceLibrary mapping_reader(kDlMappingInterface);
  EXPECT_EQ(dl_lookup_device(mapping_reader, "deva", path), kDlWrongInterface);

  PhaseRun phase;
  // This is the mismatch the other way round: a reader made without a number accepts kDlInterface,
  // as the tests above use it, and is now asked for the mapping one. The message has no item,
  // hence the empty string below.
  DeviceLibrary library;
  EXPECT_EQ(phase.run([&](MessageReporter& r) {
    dl_open_library(library, kDlMappingInterface, path, phase_messages(), r);
  }),
            kWrongInterface);
  EXPECT_EQ(phase.lines(), std::vector<std::string>{message_line(kWrongInterface, "")});
}

// Phases differ in the item of their open messages and in which checks they make.
TEST(DeviceLibraryTest, PhaseChoosesItemsAndChecks) {
  TempDir dir;
  BuiltLibrary built = build_library(standard_devices());
  // Only deva gets revision 0; the other devices keep the revision they were built with.
  put_u16(built.bytes, built.record_pos[0] + testing::kInfoPos + info_field::kRevision, 0);
  const std::string path = dir.write("drom.dl", built.bytes);
  const std::string missing = dir.path("missing.dl");

  DeviceLibraryMessages fixed_item = phase_messages();
  fixed_item.library_item = "drom.dl";
  DeviceLibraryMessages lenient = phase_messages();
  // An empty number switches its check off. Without not_supported, revision 0 loads; without
  // no_device, the name unknown is searched like any other and is found, because standard_devices
  // really has such a device.
  lenient.not_supported.reset();
  lenient.no_device.reset();

  struct Case {
    const char* what;
    DeviceLibraryMessages messages;
    std::string library;
    std::string device;
    int code;
    std::string item;
  };
  const std::vector<Case> cases = {
      {"fixed item for the library", fixed_item, missing, "deva", kCouldNotOpen, "drom.dl"},
      {"revision 0 accepted without the check", lenient, path, "deva", -1, ""},
      {"unknown searched without the check", lenient, path, "unknown", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhaseRun phase;
    DeviceLibrary library;
    EXPECT_EQ(phase.run([&](MessageReporter& r) {
      dl_fetch_device(library, kDlInterface, c.library, c.device, c.messages, r);
    }),
              c.code);
    if (c.code >= 0) {
      EXPECT_EQ(phase.lines(), std::vector<std::string>{message_line(c.code, c.item)});
    } else {
      // The size tells which record was loaded: deva is device 0 in the built library and unknown
      // is device 2.
      EXPECT_EQ(library.record().size(), built.record_size[c.device == "deva" ? 0 : 2]);
    }
  }
}

// The output phase loads through the directory entry copied into its input file.
TEST(DeviceLibraryTest, PhaseLoadsThroughACopiedEntry) {
  TempDir dir;
  const auto devices = standard_devices();
  const BuiltLibrary built = build_library(devices);
  const std::string path = dir.write("drom.dl", built.bytes);
  // Declared outside the inner block so that it outlives the reader it is copied from. The entry
  // holds its own bytes and stays valid after that library is gone.
  DirectoryEntry copy;
  {
    DeviceLibrary library;
    ASSERT_EQ(library.open(kDlInterface, path), DlOpenResult::Opened);
    ASSERT_TRUE(library.find_device("devb"));
    copy = library.found();
  }
  DirectoryEntry damaged = copy;
  damaged.bytes[22] = 0xFF;  // offset far past the end

  for (const auto& [what, entry, code] :
       {std::tuple{"copied entry", copy, -1}, std::tuple{"damaged entry", damaged, kBadLibrary}}) {
    SCOPED_TRACE(what);
    PhaseRun phase;
    DeviceLibrary library;
    bool na8 = false;
    EXPECT_EQ(phase.run([&](MessageReporter& r) {
      // No find_device comes before the load here: the entry itself supplies the offset and size
      // of the record, so the directory is not searched.
      dl_open_library(library, kDlInterface, path, phase_messages(), r);
      na8 = dl_load_device_entry(library, entry, phase_messages(), r);
    }),
              code);
    if (code < 0) {
      // devb has architecture kind 9, one of the two that give true.
      EXPECT_TRUE(na8);
      EXPECT_EQ(library.record().size(), built.record_size[1]);
    } else {
      // The call is given no device name, so the devb in the message has to come from the name
      // field of the entry.
      EXPECT_EQ(phase.lines(), std::vector<std::string>{message_line(code, "devb")});
    }
  }
}

TEST(DeviceLibraryTest, ReadDirectoryStopsAtShortReadOrThousandEntries) {
  // One slot more than the limit, so the full directory ends because 1000 entries were read and
  // not because the file ran out.
  const BuiltLibrary built = build_library(standard_devices(), 1001);
  for (const auto& [what, file_size, entries] :
       {std::tuple{"full directory", built.bytes.size(), std::size_t{1000}},
        std::tuple{"cut in the third entry", built.entry_pos[2] + 5, std::size_t{2}}}) {
    SCOPED_TRACE(what);
    TempDir dir;
    std::vector<std::uint8_t> bytes = built.bytes;
    bytes.resize(file_size);
    DeviceLibrary library;
    ASSERT_EQ(library.open(kDlInterface, dir.write("drom.dl", bytes)), DlOpenResult::Opened);
    const auto directory = library.read_directory();
    // Entries that are not in use are returned as well: the library has three devices, yet the
    // full directory gives 1000 entries. In the cut file the third entry has only 5 of its bytes
    // and is dropped, which leaves two.
    ASSERT_EQ(directory.size(), entries);
    EXPECT_EQ(directory[1].name(), "devb");
    EXPECT_TRUE(directory[1].in_use());
  }
}

TEST(DeviceLibraryTest, AccessorsStayInsideTheRecord) {
  std::vector<std::uint8_t> bytes(300, 0);
  bytes[290] = 'a';
  bytes[291] = 'b';
  std::fill(bytes.begin() + 292, bytes.end(), 'z');  // a field without NUL up to the end
  put_u32(bytes, 20 * 3 + 8, 200);                   // information block at 200..351
  // A record can be made from bytes that are not well formed. The constructor does not refuse
  // them; well_formed reports them and each accessor checks its own range.
  const DeviceRecord record(bytes);
  // The field has no NUL and ends exactly at byte 300, so all ten characters come back; one more,
  // as in the list below, throws.
  EXPECT_EQ(record.text(290, 10), "abzzzzzzzz");
  EXPECT_EQ(record.u32(296), 0x7A7A7A7Au);

  // Two of these are less plain than the rest. The descriptor of section 13 would lie at 260 to
  // 279, inside the 300 bytes, so it is the section number that is refused. At SIZE_MAX - 1 the
  // end of a 4-byte read wraps round to 2, so a plain comparison of the sum would accept it.
  const std::vector<std::pair<const char*, std::function<void()>>> out_of_range = {
      {"u8 at the end", [&] { record.u8(300); }},
      {"u16 across the end", [&] { record.u16(299); }},
      {"u32 across the end", [&] { record.u32(297); }},
      {"text across the end", [&] { record.text(290, 11); }},
      {"offset near SIZE_MAX", [&] { record.u32(SIZE_MAX - 1); }},
      {"section 13", [&] { record.section_count(13); }},
      {"information block past the record", [&] { record.info(); }},
  };
  for (const auto& [what, access] : out_of_range) {
    SCOPED_TRACE(what);
    EXPECT_THROW(access(), std::out_of_range);
  }
  // The information block would end at 200 + 152 = 352, past the 300 bytes, and that is enough to
  // make the record not well formed.
  EXPECT_FALSE(record.well_formed());
}

}  // namespace device_library_test
}  // namespace drom::common
