// The device a design source names for itself, against the compiler: each source is
// compiled by drom (-jn: the JEDEC file named after the source) with no device on its
// command line ("&", as the IDE's "Device In File" runs it), and the device the JEDEC file
// names is the device read here; a source the compile finds no device for gives none. The
// devices are ones whose JEDEC file names the device itself (a GAL16V8's names the mode
// the compile chose, "g16v8s" and the like).
#include "ide/build/source_device.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/scratch_dir_test.hpp"

namespace drom::ide {
namespace source_device_test {

namespace fs = std::filesystem;

// The header lines as the new-design template writes them, CR LF ended, without Device.
const std::string kHead =
    "Name     t ;\r\nPartNo   00 ;\r\nDate     12/14/26 ;\r\nRevision 01 ;\r\nDesigner Engineer ;\r\n"
    "Company  Drom ;\r\nAssembly None ;\r\nLocation None ;\r\n";
const std::string kBody = "PIN 2 = a;\r\nPIN 3 = b;\r\nPIN 19 = y;\r\ny = a & b;\r\n";

// The text as an editor window holds it: line ends as LF.
std::string window_text(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

// The "Device" line of a JEDEC file's header ("Device          p22v10  Library ..."),
// its first word.
std::optional<std::string> jedec_device(const fs::path& jed) {
  std::ifstream in(jed, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Device", 0) != 0) continue;
    const std::size_t start = line.find_first_not_of(' ', 6);
    if (start == std::string::npos) return std::nullopt;
    return line.substr(start, line.find(' ', start) - start);
  }
  return std::nullopt;
}

class SourceDevice : public test_support::ScratchDirTest {};

TEST_F(SourceDevice, AsTheCompileFindsIt) {
  struct Case {
    const char* name;
    std::string source;
  } cases[] = {
      {"template", kHead + "Device   P22V10 ;\r\n\r\n" + kBody},
      {"lf_lower",
       "NAME t; PARTNO 1; REVISION 1; DATE d; DESIGNER e; COMPANY c; ASSEMBLY a; LOCATION l;\n"
       "device p16l8 ;\n" +
           kBody},
      {"comments", kHead + "/* Device g22v10 ; */\r\n// Device p16r4 ;\r\nDevice p16l8 ;\r\n" + kBody},
      {"defined", "$define DEV g22v10\r\n" + kHead + "Device   DEV ;\r\n" + kBody},
      {
          "conditional",
          "$define BIG 1\r\n" + kHead +
              "$ifdef BIG\r\nDevice g22v10 ;\r\n$else\r\nDevice p16l8 ;\r\n$endif\r\n" + kBody,
      },
      {"included", "$INCLUDE hdr.inc\r\n" + kBody},
      {"none", kHead + "\r\n" + kBody},
      {"blank_value", kHead + "Device ;\r\n" + kBody},
  };
  // The header that "included" reads from beside it.
  const std::string included = kHead + "Device   p22v10 ;\r\n";
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = std::string(c.name) + ".pld";
    std::ofstream(dir_ / "tools" / file, std::ios::binary) << c.source;
    std::ofstream(dir_ / "hdr.inc", std::ios::binary) << included;
    const test_support::ProgramRun run = compile("jn", "&", dir_ / "tools" / file);
    const fs::path jed = dir_ / (std::string(c.name) + ".jed");
    const std::optional<std::string> compiled =
        run.status == 0 ? jedec_device(jed) : std::optional<std::string>();
    EXPECT_EQ(source_device((dir_ / file).string()), compiled) << run.out;
    // The device of a text the window holds, found from the file's directory.
    EXPECT_EQ(source_device(window_text(c.source), (dir_ / file).string()), compiled);
    if (std::string(c.name) != "none" && std::string(c.name) != "blank_value") {
      EXPECT_TRUE(compiled.has_value()) << run.out;
    }
  }
}

// The QZV71xx devices by the names the device catalogue gives them (the compile of these
// starts their fitters, so it is not run here).
TEST_F(SourceDevice, NamesAreTheFirstWordInLowerCase) {
  const struct {
    const char* value;
    const char* device;
  } rows[] = {
      {"QZV7180Q160", "qzv7180q160"},
      {"qzv7120c44  /* the small one */", "qzv7120c44"},
      {"  QZV7140T100 extra", "qzv7140t100"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(source_device(kHead + "Device " + row.value + " ;\r\n" + kBody, (dir_ / "q.pld").string()),
              std::optional<std::string>(row.device));
  }
  // A source that needs its device before it names one (a NODE first) has none, as its
  // compile stops with "no target device".
  EXPECT_EQ(source_device("NODE n;\nDevice p16l8;\n" + kBody, (dir_ / "q.pld").string()), std::nullopt);
  // An unreadable file has none.
  EXPECT_EQ(source_device((dir_ / "missing.pld").string()), std::nullopt);
}

}  // namespace source_device_test
}  // namespace drom::ide
