// The fitter command file: line 1 from the fitter texts of the information block, line 2
// from the argument entries up to the first end entry, with no line end after it.
#include "compiler/phases/output/runfit_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "compiler/common/argument_line.hpp"
#include "compiler/common/tests/library_builder.hpp"

namespace drom::output {
namespace runfit_file_test {

namespace dl = common::testing;

// The cases fill this by position, so the field order matters: {3, "fdev", "fitprog", ""} is
// fitter 3 with no entry text.
struct Texts {
  std::uint8_t fitter = 0;
  const char* device = "";
  const char* program = "";
  const char* entry = "";
};

// Builds a library of one device and cuts that device's record out of its bytes, so the test reads
// a record in the library's own form. Each pair in `args` becomes one argument entry, in the order
// given.
common::DeviceRecord record_with(const Texts& t,
                                 const std::vector<std::pair<std::uint8_t, std::string>>& args) {
  dl::TestDevice device = dl::make_device("tdev", 2);
  // put_text writes no terminator, so the zeros set here end each text, and an empty text leaves
  // its field all zero.
  device.info.fill(0);
  device.info[common::info_field::kFitter] = t.fitter;
  const auto put_text = [&](std::size_t at, const char* text) {
    for (std::size_t i = 0; text[i] != '\0'; ++i) device.info[at + i] = static_cast<std::uint8_t>(text[i]);
  };
  put_text(kInfoFitterDevice, t.device);
  put_text(kInfoFitterProgram, t.program);
  put_text(kInfoFitterEntry, t.entry);
  auto& attach = device.sections[11];
  attach.count = static_cast<std::uint16_t>(args.size());
  for (const auto& [type, text] : args) {
    // An entry is the type byte, then at most 22 characters of text, then zeros: {5, "-v"} gives
    // 5, '-', 'v', 0 and so on.
    std::vector<std::uint8_t> entry(kAttachSize, 0);
    entry[0] = type;
    for (std::size_t i = 0; i < text.size() && i < 22; ++i) entry[1 + i] = static_cast<std::uint8_t>(text[i]);
    attach.entries.insert(attach.entries.end(), entry.begin(), entry.end());
  }
  const auto lib = dl::build_library({device});
  const auto begin = lib.bytes.begin() + static_cast<std::ptrdiff_t>(lib.record_pos[0]);
  return common::DeviceRecord(
      std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(lib.record_size[0])));
}

TEST(RunfitFile, Lines) {
  struct Case {
    const char* what;
    Texts texts;
    std::vector<std::pair<std::uint8_t, std::string>> args;
    const char* expected;
  } cases[] = {
      {"fitter 3, no entry text, types 1, 6, 0",
       {3, "fdev", "fitprog", ""},
       {{1, ""}, {6, ""}, {0, ""}},
       "3 fdev fitprog ~ \n /src/top.pla /shared"},
      {"no argument entries: the file ends after line 1",
       {2, "fdev", "fitprog", "entry"},
       {},
       "2 fdev fitprog entry \n"},
      {"type 7 ends line 2", {1, "", "p", ""}, {{5, "-v"}, {7, ""}, {1, ""}}, "1 syn16x p ~ \n -v"},
      {"fitter 0, empty texts", {0, "", "", ""}, {}, "0 syn16x . ~ \n"},
      {"every argument type",
       {4, "fd", "p", "e"},
       {{1, ""}, {2, ".tt2"}, {3, ""}, {4, ""}, {5, "-x"}, {6, ""}},
       "4 fd p e \n /src/top.pla /src/top.tt2 /src/top.jed fd -x /shared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const common::DeviceRecord record = record_with(c.texts, c.args);
    const OutputDevice device(record);
    EXPECT_EQ(runfit_text(device, "syn16x", "/src/top.pld", "/shared"), c.expected);
  }
}

// Paths with blanks are quoted, so the kernel splits the line back into the very paths;
// the device's own texts stay as written.
TEST(RunfitFile, PathsWithBlanksStayOneArgument) {
  const common::DeviceRecord record =
      record_with({2, "P7100", "zorn7100", ""}, {{2, ".tt2"}, {5, "-drom"}, {1, ""}, {6, ""}});
  const OutputDevice device(record);
  const std::string text =
      runfit_text(device, "qzv7100", "/home/ann/my designs/ctr.pld", "/opt/drom suite/Shared/");
  // The quotes close before the suffix, which a type 2 entry supplies itself.
  EXPECT_EQ(text,
            "2 P7100 zorn7100 ~ \n \"/home/ann/my designs/ctr\".tt2 -drom \"/home/ann/my designs/ctr\".pla "
            "\"/opt/drom suite/Shared/\"");
  EXPECT_EQ(common::split_arguments(text.substr(text.find('\n') + 1)),
            (std::vector<std::string>{"/home/ann/my designs/ctr.tt2", "-drom", "/home/ann/my designs/ctr.pla",
                                      "/opt/drom suite/Shared/"}));
}

}  // namespace runfit_file_test
}  // namespace drom::output
