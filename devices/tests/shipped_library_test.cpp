// The shipped device library: how dromlib built it from the compiled descriptions, and
// the rules every device record keeps between its sections.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "compiler/common/device_library.hpp"

namespace drom::devices {
namespace shipped_library_test {

using common::ByteView;
using common::DeviceLibrary;
using common::DeviceRecord;
using common::DirectoryEntry;
using common::DlSection;

const std::string kShipped = std::string(DROM_SHARED_DIR) + "/drom.dl";

// Order matters: entry i of the comma-separated list must sit in directory slot i, and the listing
// test joins the source listings in this order. "a,b" gives two names; a comma at the very end
// adds no third, empty one.
std::vector<std::string> device_names() {
  std::vector<std::string> names;
  std::stringstream list(DROM_DEVICE_LIST);
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}

// A file that cannot be opened gives an empty vector, so callers must check the size before
// indexing. The stream buffer iterators copy blanks and newlines too, which formatted reading
// would skip.
std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Low byte first: 57 66 00 00 gives 0x6657, or 26199. Reading past the end throws instead of
// returning stray memory. The top byte is made unsigned before the shift so that a value of 0x80
// or more never lands in the sign bit of an int.
std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}

// Gives standard output only; the exit status is dropped, and a pipe that cannot be opened looks
// the same as a command that printed nothing.
std::string run(const std::string& command) {
  std::string out;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

TEST(ShippedLibrary, DirectoryFollowsTheBuildRules) {
  std::vector<std::uint8_t> bytes = read_bytes(kShipped);
  // 26199 is a 199-byte header plus 1000 directory slots of 26 bytes. Stopping here when the file
  // is shorter keeps the unchecked indexing of header and slots below within the vector.
  ASSERT_GT(bytes.size(), 26199u);
  EXPECT_EQ(bytes[0] | bytes[1] << 8, common::kLibraryMagic);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4])), "drom");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[21])), "1.0");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[38])), "DROM devices");

  std::vector<std::string> names = device_names();
  // The first record starts right after the directory, and each later one where its predecessor
  // ends, so neither gaps nor reordering pass.
  std::size_t expected_offset = 26199;
  for (std::size_t slot = 0; slot < 1000; ++slot) {
    // Within a slot the name starts at byte 0, a flag byte is at 17, the record size at 18 and the
    // record offset at 22.
    std::size_t at = 199 + slot * 26;
    if (slot >= names.size()) {
      // Slots after the last name must be entirely zero; ASSERT ends the test at the first stray
      // byte instead of reporting thousands.
      for (std::size_t i = 0; i < 26; ++i) ASSERT_EQ(bytes[at + i], 0) << "slot " << slot;
      continue;
    }
    SCOPED_TRACE(names[slot]);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at])), names[slot]);
    EXPECT_EQ(bytes[at + 17] & 1, 1);
    EXPECT_EQ(u32_at(bytes, at + 22), expected_offset);
    expected_offset += u32_at(bytes, at + 18);
  }
  EXPECT_EQ(bytes.size(), expected_offset) << "the file ends with the last record";
}

TEST(ShippedLibrary, RecordsAreByteIdenticalToTheirCompiledSources) {
  DeviceLibrary shipped;
  ASSERT_EQ(shipped.open(common::kDlInterface, kShipped), common::DlOpenResult::Opened);
  for (const std::string& name : device_names()) {
    SCOPED_TRACE(name);
    DeviceLibrary source;
    // A fresh source library is opened for each device, while the shipped one stays open and is
    // searched again by name. Finding and loading must both succeed on each side before the bytes
    // are compared.
    ASSERT_EQ(source.open(common::kDlInterface, std::string(DROM_DEVICE_LIBS) + "/" + name + ".dl"),
              common::DlOpenResult::Opened);
    ASSERT_TRUE(source.find_device(name));
    ASSERT_TRUE(source.load_record());
    ASSERT_TRUE(shipped.find_device(name));
    ASSERT_TRUE(shipped.load_record());
    EXPECT_EQ(shipped.record().bytes(), source.record().bytes());
  }
}

TEST(ShippedLibrary, ListingEqualsTheListingsOfItsSources) {
  const std::string dromlib = std::string(DROM_SHARED_DIR) + "/dromlib";
  for (const char* flag : {"t", "l", "e"}) {
    SCOPED_TRACE(flag);
    // Rows of the shipped library, without the banner and title.
    auto rows = [&](const std::string& library) {
      std::string out = run(dromlib + " -u" + flag + " " + library);
      std::size_t title = out.find("  rev:");
      EXPECT_NE(title, std::string::npos) << out;
      std::size_t start = out.find("\n\n", title);
      std::string body = out.substr(start + 2);
      // The inner find reaches the first newline and the outer one the second, so two heading
      // lines go: "a\nb\nrow" leaves "row". The "t" listing is left whole.
      if (std::string(flag) != "t") body = body.substr(body.find('\n', body.find('\n') + 1) + 1);  // headings
      return body;
    };
    std::string shipped = rows(kShipped);
    std::string sources;
    for (const std::string& name : device_names())
      sources += rows(std::string(DROM_DEVICE_LIBS) + "/" + name + ".dl");
    if (std::string(flag) == "t") {
      // Names five to a row: compare the names themselves.
      auto words = [](const std::string& text) {
        std::vector<std::string> w;
        std::stringstream in(text);
        for (std::string s; in >> s;) w.push_back(s);
        return w;
      };
      EXPECT_EQ(words(shipped), words(sources));
    } else {
      // Here the text must match exactly, spacing and device order included.
      EXPECT_EQ(shipped, sources);
    }
  }
}

// The rules between sections that the programs rely on (devices/README.md, "What a
// device needs").
TEST(ShippedLibrary, EveryDeviceKeepsTheRulesBetweenItsSections) {
  DeviceLibrary library;
  ASSERT_EQ(library.open(common::kDlInterface, kShipped), common::DlOpenResult::Opened);
  for (const std::string& name : device_names()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(library.find_device(name));
    ASSERT_TRUE(library.load_record());
    const DeviceRecord& r = library.record();
    ASSERT_TRUE(r.well_formed());
    ASSERT_GE(r.size(), 412u);
    EXPECT_EQ(r.section_offset(3), 260u);
    ByteView info = r.info();
    // These fields steer the checks below: npins bounds the power pins, or_groups the term cells'
    // ids, nfuses the fuse addresses, and arch selects which rules apply.
    const unsigned npins = info.u8(8);
    const unsigned arch = info.u8(17);
    const unsigned or_groups = info.u16(39);
    const std::uint32_t nfuses = info.u32(21);
    EXPECT_NE(r.revision(), 0);
    // Read as signed, so 0xFFFF counts as -1 and fails rather than passing as 65535.
    EXPECT_GE(static_cast<std::int16_t>(info.u16(37)), 10) << "ptdefault";

    std::set<unsigned> codes;
    auto ext = r.section(DlSection::Extension);
    for (std::size_t i = 0; i < ext.count(); ++i) {
      std::string ename = ext.entry(i).text(0, 20);
      unsigned code = ext.entry(i).u8(20);
      // Cells use type 14 for term cells, so an extension with that code could not be told apart
      // from one.
      EXPECT_NE(code, 14u) << ename;
      EXPECT_LE(ename.size(), 9u) << ename;
      for (char c : ename) EXPECT_FALSE(c >= 'A' && c <= 'Z') << ename;
      EXPECT_TRUE(codes.insert(code).second) << "code " << code << " twice";
    }

    auto pins = r.section(DlSection::Pin);
    auto cells = r.section(DlSection::Cell);
    if (arch == 8 || arch == 9) {
      EXPECT_GE(pins.count(), 1u) << "entry 0 is the default pin";
      EXPECT_GE(cells.count(), 1u) << "entry 0 is the default cell";
    }
    std::map<unsigned, unsigned> term_width;  // term cell cid -> AND columns
    for (std::size_t i = 0; i < cells.count(); ++i) {
      ByteView c = cells.entry(i);
      EXPECT_LE(c.u16(2), 255u) << "cell " << i;
      unsigned pol = c.u8(5);
      if (c.u8(4) != 14) {
        EXPECT_TRUE(pol != 0 && pol != 3) << "output cell " << i << " pol " << pol;
      }
      if (c.u8(4) == 14) {
        EXPECT_LT(c.u16(0), or_groups) << "term cell " << i;
        term_width[c.u16(0)] = c.u8(27);
        // The end of the cell's fuses is its start plus count times stride: start 0 with 64
        // strides of 32 ends at 2048, which may equal nfuses because it is one past the last fuse.
        // The 64-bit cast keeps large values from wrapping round to a small sum that would pass.
        unsigned stride = c.u8(27) + (arch <= 2 ? 0 : c.u8(28));
        if (arch != 9) {
          EXPECT_LE(c.u32(10) + static_cast<std::uint64_t>(c.u16(31)) * stride, nfuses) << "cell " << i;
        }
      } else if (c.u8(4) != 0) {
        EXPECT_TRUE(codes.count(c.u8(4)))
            << "cell " << i << " type " << unsigned(c.u8(4)) << " has no extension";
      }
    }
    // Needs a pass of its own: a cell may come before the term cell sharing its id, so term_width
    // is complete only after the loop above.
    for (std::size_t i = 0; i < cells.count() && arch != 9; ++i) {
      ByteView c = cells.entry(i);
      if (c.u8(4) != 14) {
        EXPECT_TRUE(term_width.count(c.u16(0))) << "cell " << i << " has no term cell";
      }
    }
    // The widest term cell bounds the column numbers of all pins, since a pin entry is not tied
    // here to one cell.
    unsigned widest = 0;
    for (auto [cid, w] : term_width) widest = std::max(widest, w);
    // Zero stands for no such pin, so a device without a ground or supply entry must also hold 0
    // in the matching info byte.
    unsigned gnd = 0, vcc = 0;
    for (std::size_t i = 0; i < pins.count(); ++i) {
      ByteView p = pins.entry(i);
      unsigned pin = p.u16(2), kind = p.u8(5);
      EXPECT_LE(pin, 255u);
      const bool power = kind == 2 || kind == 3 || kind == 4 || kind == 19 || kind == 25;
      if (arch != 9 && power) {
        EXPECT_TRUE(pin >= 1 && pin <= npins) << "power pin entry " << i;
      } else if (arch != 9) {
        EXPECT_GE(pin, 1u) << "pin entry " << i;  // nodes lie above npins
      }
      if (kind == 2) gnd = pin;
      if (kind == 3) vcc = pin;
      if (arch == 4) {
        // A PROM's inputs name their address bit instead of AND-array columns.
        if (kind == 0) {
          // Only the low four bits count: 0x14 means address bit 4, which passes when info byte 9
          // is 5 or more.
          EXPECT_LT(p.u8(7) & 0x0Fu, info.u8(9)) << "address bit of pin entry " << i;
        }
      } else if (arch != 9 && kind != 2 && kind != 3 && kind != 5) {
        EXPECT_LT(p.u8(7), widest) << "pin entry " << i;
        EXPECT_LT(p.u8(8), widest) << "pin entry " << i;
      }
      if (p.u8(4) != 0) {
        EXPECT_TRUE(codes.count(p.u8(4))) << "pin entry " << i;
      }
    }
    EXPECT_EQ(info.u8(2), gnd) << "gnd_pin";
    EXPECT_EQ(info.u8(3), vcc) << "vcc_pin";

    // Every connection net is seen from both sides.
    auto xrefs = r.section(DlSection::Xref);
    std::map<unsigned, std::set<unsigned>> sides;
    // A set per net counts a side once: entries with sides 0 and 0 fail, 0 and 1 pass.
    for (std::size_t i = 0; i < xrefs.count(); ++i) sides[xrefs.entry(i).u16(7)].insert(xrefs.entry(i).u8(9));
    for (auto [net, s] : sides) EXPECT_GE(s.size(), 2u) << "net " << net;

    // Option f runs the fuse plot program (mode 9) on a device without a fitter, option i
    // the HL program (mode 1) where the download formats allow HL: each must be there, or
    // the output phase has nothing to run.
    auto steps = r.section(DlSection::FormatStep);
    std::set<unsigned> modes;
    for (std::size_t i = 0; i < steps.count(); ++i) modes.insert(steps.entry(i).u8(9));
    const unsigned fitter = info.u8(18);
    const unsigned download = info.u8(43);
    if (fitter == 0 && arch != 8 && arch != 9) {
      EXPECT_TRUE(modes.count(9)) << "no fuse plot program";
    }
    if (download == 2 || download == 5) {
      EXPECT_TRUE(modes.count(1)) << "no HL program";
    }

    // A fitter reads the design as the fitter-form PLA, which spells a pin's feedback from
    // its pad (".io" in a source) the one way the fitters' PLA readers know it, ".PIN":
    // otherwise the feedback reaches the fitter as a signal of its own.
    if (fitter >= 2) {
      auto texts = r.section(DlSection::PlaExt);
      std::string io_text = "(none)";
      // The first "io" entry wins; without one, "(none)" remains and shows up in the failure.
      for (std::size_t i = 0; i < texts.count() && io_text == "(none)"; ++i)
        if (texts.entry(i).text(0, 20) == "io") io_text = texts.entry(i).text(20, 20);
      EXPECT_EQ(io_text, "PIN") << "the name text of io";
    }

    auto ranges = r.section(DlSection::FuseRange);
    for (std::size_t i = 0; i < ranges.count(); ++i) {
      // Both ends are inclusive: equal values mean a single fuse, and the last may be at most
      // nfuses - 1.
      EXPECT_LE(ranges.entry(i).u32(0), ranges.entry(i).u32(4));
      EXPECT_LT(ranges.entry(i).u32(4), nfuses);
      EXPECT_LE(ranges.entry(i).u8(8), 1);
    }
  }
}

}  // namespace shipped_library_test
}  // namespace drom::devices
