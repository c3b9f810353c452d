/*
 * Checks the steps that prepare a run: the input checks, the option letters, the fixed-size text
 * fields of the record and the kernel libraries of each run kind. The first tests work on strings
 * and memory alone. The library tests compare load and free orders, then let KernelLibraries try a
 * directory without the files and finally the real shared directory, so the last test needs the
 * built libraries there.
 */
#include "platform/gui/run_record_fill.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gui/kernel_libraries.hpp"

namespace drom::gui {
namespace run_record_fill_test {

TEST(RunInputs, FirstMissingInputIsReported) {
  // Each row supplies one more input than the row before, so the message moves on to the next
  // missing one and is empty once all three are given.
  struct Case {
    std::string library, catalogue, project, message;
  } cases[] = {
      {"", "", "",
       "No library specified.  You must select a library with the Library tab from the Options, Compiler "
       "menu."},
      {"lib.dl", "", "",
       "No device catalog specified.  You must select a device catalog with the compiler Options."},
      {"lib.dl", "Devices.ref", "", "No Design File Specified."},
      {"lib.dl", "Devices.ref", "/p/counter", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(check_run_inputs(c.library, c.catalogue, c.project), c.message);
}

TEST(RunInputs, DependentCompileDropsFirstSAndWithoutSimulationInput) {
  struct Case {
    // "jsxws" loses its first s to give "jxws" and then its first w to give "jxs"; the later s
    // stays. "ww" loses only one w.
    std::string letters;
    bool si;
    std::string passed;
  } cases[] = {
      {"jsxws", false, "jxs"}, {"jsxws", true, "jsxws"}, {"jSxW", false, "jx"},
      {"jal", false, "jal"},   {"", false, ""},          {"ww", false, "w"},
  };
  for (const Case& c : cases) EXPECT_EQ(dep_compile_options(c.letters, c.si), c.passed) << c.letters;
  EXPECT_TRUE(has_letter("jaW", 'w'));
  EXPECT_FALSE(has_letter("jal", 'd'));
}

TEST(RunRecord, TextFieldsAreNulThenBlanksAndCutAt255) {
  char field[256];
  put_text(field, "abc");
  // The explicit length 4 keeps the NUL in the comparison; without it the string would end after
  // "abc".
  EXPECT_EQ(std::string(field, 4), std::string("abc\0", 4));
  for (int i = 4; i < 256; ++i) ASSERT_EQ(field[i], ' ') << i;
  put_text(field, std::string(300, 'x'));
  EXPECT_EQ(std::string(field, 255), std::string(255, 'x'));
  EXPECT_EQ(field[255], '\0');
  // The array still holds the x's of the cut text, so a blank at index 1 proves that an empty text
  // refills the field.
  put_text(field, "");
  EXPECT_EQ(field[0], '\0');
  EXPECT_EQ(field[1], ' ');
}

TEST(RunRecord, FieldsInTheirPlaces) {
  const RunFields f{.status_window = 77,
                    .list_box = 5,
                    .program_dir = "/i/Shared/",
                    .options = "ja",
                    .library = "/i/Shared/drom.dl",
                    .device = "virtual",
                    .source = "/p/counter",
                    .tail = "/i/dromstudio"};
  const run_record r = make_run_record(f);
  EXPECT_EQ(r.number, 77);
  EXPECT_EQ(r.notify, 77u);
  EXPECT_EQ(r.listbox, 5u);
  EXPECT_STREQ(r.progdir, "/i/Shared/");
  EXPECT_STREQ(r.options, "ja");
  EXPECT_STREQ(r.library, "/i/Shared/drom.dl");
  EXPECT_STREQ(r.device, "virtual");
  EXPECT_STREQ(r.source, "/p/counter");
  EXPECT_STREQ(r.reserved1, "");
  EXPECT_STREQ(r.reserved2, "");
  EXPECT_STREQ(r.tail, "/i/dromstudio");
  // Past the NUL of an empty field there are blanks, not zeros.
  EXPECT_EQ(r.reserved2[1], ' ');
}

TEST(KernelLibraries, GroupsLoadKernelLastAndFreeItFirst) {
  EXPECT_EQ(kernel_load_order(RunKind::DepCompile).back(), "libdromk.so");
  EXPECT_EQ(kernel_free_order(RunKind::IndepCompile).front(), "libdromk.so");
  EXPECT_EQ(kernel_load_order(RunKind::DepSimulate),
            (std::vector<std::string>{"libtvaxa.so", "libkvaxa.so", "libtvaxk.so"}));
  EXPECT_EQ(kernel_free_order(RunKind::IndepSimulate),
            (std::vector<std::string>{"libtvaxk.so", "libtvaxa.so", "libkvaxa.so"}));
  EXPECT_TRUE(kernel_load_order(static_cast<RunKind>(7)).empty());
}

TEST(KernelLibraries, MissingLibraryNamesTheSharedDirectory) {
  KernelLibraries libraries;
  std::string message;
  EXPECT_FALSE(libraries.load(RunKind::DepSimulate, "/nowhere/Shared/", message));
  EXPECT_EQ(
      message,
      "Unable to load libtvaxa.so.  Make sure the file libtvaxa.so is in the /nowhere/Shared/ directory.");
  // Kind 0 is none of the four runs, and loading for it is expected to succeed whatever the
  // directory.
  EXPECT_TRUE(libraries.load(static_cast<RunKind>(0), "/nowhere/", message));
}

TEST(KernelLibraries, RealGroupsLoadAndFree) {
  KernelLibraries libraries;
  std::string message;
  // The directory is passed with its closing '/', and a failure stops the test before an entry is
  // looked up.
  ASSERT_TRUE(libraries.load(RunKind::DepCompile, std::string(DROM_SHARED_DIR) + "/", message)) << message;
  EXPECT_NE(libraries.entry("libdromk.so", "DromkVB"), nullptr);
  libraries.free(RunKind::DepCompile);
  EXPECT_FALSE(libraries.held("libdromk.so"));
  EXPECT_FALSE(libraries.held("libdromx.so"));
}

}  // namespace run_record_fill_test
}  // namespace drom::gui
