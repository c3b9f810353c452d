// Whole compiles by the console compiler among the files a run may meet in its directory:
// files of other runs and of users that bear a work file's name, links at the names of
// outputs, sources that are no regular files, and what a failed run leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch_dir_test.hpp"

namespace drom::frontends {
namespace run_files_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;

const std::string kShared = DROM_SHARED_DIR;
const fs::path kExamples = fs::path(DROM_SOURCE_DIR) / "examples";

// A fuse file record (fuse 200, value 1): read as the run's fuse file, it would blow
// fuse 200 and print a warning.
const std::string kFuseRecord("\xc8\x00\x00\x00\x01", 5);

// A name the compiler gives a work file of a run ("DA000000") or a temporary output
// (".part").
bool is_work_file(const std::string& name) {
  const bool run_file = name.size() == 8 && name[0] == 'D' && name[1] >= 'A' && name[1] <= 'Z' &&
                        name.find_first_not_of("0123456789", 2) == std::string::npos;
  return run_file || name.ends_with(".part");
}

// The JEDEC file without its creation date and the checksum after ETX that covers it.
std::string without_date(std::string jed) {
  const std::size_t created = jed.find("Created");
  if (created != std::string::npos) jed.erase(created, jed.find('\n', created) + 1 - created);
  const std::size_t etx = jed.find('\x03');
  if (etx != std::string::npos) jed.erase(etx + 1);
  return jed;
}

class RunFilesTest : public test_support::ScratchDirTest {
 protected:
  // drom on a source in the scratch directory; its DEVICE statement names the device.
  ProgramRun drom(const std::string& letters, const std::string& source) {
    return test_support::run_captured(kShared + "/drom", {"-" + letters + "u", kShared + "/drom.dl", source},
                                      dir_ / "tools");
  }
  // The same under a time limit, for sources that could be read without end.
  ProgramRun drom_limited(const std::string& letters, const std::string& source) {
    return test_support::run_captured(
        "/usr/bin/timeout", {"60", kShared + "/drom", "-" + letters + "u", kShared + "/drom.dl", source},
        dir_ / "tools");
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  void copy_example(const std::string& name) {
    fs::copy_file(kExamples / name, dir_ / name, fs::copy_options::overwrite_existing);
  }
  // The names in the scratch directory (its tools directory aside).
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != "tools") found.insert(name);
    }
    return found;
  }
  // Empties the scratch directory but for its tools directory.
  void clear() {
    for (const std::string& name : names()) fs::remove_all(dir_ / name);
  }
  // The JEDEC file of a lone compile of an example in an empty directory.
  std::string reference_jedec(const std::string& example, const std::string& letters) {
    clear();
    copy_example(example + ".pld");
    const ProgramRun run = drom(letters, example + ".pld");
    EXPECT_EQ(run.status, 0) << run.out;
    const std::string jed = without_date(read_text(dir_ / (example + ".jed")));
    clear();
    return jed;
  }
};

// A file of any name a run might give its work files (today's or those of earlier
// versions) is neither read nor replaced nor removed: the run takes another number.
TEST_F(RunFilesTest, FilesBearingAWorkFileNameAreNeitherReadNorTouched) {
  const std::string reference = reference_jedec("counter", "jl");
  const std::vector<std::string> planted = {
      "DA000000", "DB000000", "DM000000", "DC000000",   "DF000000",    "DP000000",
      "DR000000", "DK000000", "fuse.tmp", "runfit.$$$", "counter.oed", "counter.jed.part",
  };
  for (const std::string& name : planted) {
    SCOPED_TRACE(name);
    clear();
    copy_example("counter.pld");
    write(name, kFuseRecord);
    const ProgramRun run = drom("jl", "counter.pld");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("WARNING: Fuse"), std::string::npos) << run.out;
    EXPECT_EQ(read_text(dir_ / name), kFuseRecord);
    EXPECT_EQ(without_date(read_text(dir_ / "counter.jed")), reference);
    EXPECT_EQ(names(), (std::set<std::string>{"counter.pld", "counter.jed", "counter.lst", name}));
  }
}

// The FUSE statements of a run that failed after the preprocessor, or that had no fuse
// map to apply them to, never reach the next design compiled in the directory.
TEST_F(RunFilesTest, AStaleFuseFileIsNeverApplied) {
  const std::string reference = reference_jedec("decoder", "j");
  struct Case {
    const char* name;
    const char* source;
    int status;
  } cases[] = {
      {"fails in the parser", "NAME f;\nDEVICE p16l8;\nPIN 2 = a;\nPIN 12 = y;\ny = a &;\nFUSE(200, 1);\n",
       1},
      {"fails in the mapping", "NAME f;\nDEVICE p16l8;\nPIN 2 = a;\nPIN 3 = y;\ny = !a;\nFUSE(200, 1);\n", 1},
      {"no fuse map on virtual", "NAME f;\nDEVICE virtual;\nPIN = a;\nPIN = y;\ny = !a;\nFUSE(200, 1);\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    write("f.pld", c.source);
    EXPECT_EQ(drom("j", "f.pld").status, c.status);
    copy_example("decoder.pld");
    const ProgramRun next = drom("j", "decoder.pld");
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_EQ(next.out.find("WARNING: Fuse"), std::string::npos) << next.out;
    EXPECT_EQ(without_date(read_text(dir_ / "decoder.jed")), reference);
    for (const std::string& name : names()) EXPECT_FALSE(is_work_file(name)) << name;
  }
}

// A run that fails in any phase leaves no JEDEC, absolute or signal file of the design,
// neither its own nor an earlier run's, which would pass for its result; and none of its
// work files. The listing stays: it holds the messages.
TEST_F(RunFilesTest, AFailedRunLeavesNothingThatPassesForItsResult) {
  const std::string good = "NAME d;\nDEVICE p16l8;\nPIN 2 = a;\nPIN 12 = y;\n";
  struct Case {
    const char* name;
    std::string tail;  // what spoils the good design
    const char* letters;
    const char* message;
  } cases[] = {
      {"a FUSE number past the map", "y = !a;\nFUSE(99999, 1);\n", "jal", "[0026dc]"},
      {"too many product terms", "PIN 3 = b;\nPIN 4 = c;\nPIN 5 = e;\ny = a $ b $ c $ e;\n", "jal",
       "[0006dc]"},
      {"a syntax error, results named after the source", "y = a &;\nFUSE(200, 1);\n", "janl", "[0007da]"},
      {"a mapping error after a property", "PIN 3 = z;\nPROPERTY XILINX { fast ; };\ny = !a;\nz = a;\n",
       "janl", "[0010db]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    write("d.pld", good + "y = !a;\n");
    ASSERT_EQ(drom(c.letters, "d.pld").status, 0);
    ASSERT_TRUE(fs::exists(dir_ / "d.jed") && fs::exists(dir_ / "d.abs") && fs::exists(dir_ / "d.sim"));
    write("d.pld", good + c.tail);
    const ProgramRun run = drom(c.letters, "d.pld");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_EQ(names(), (std::set<std::string>{"d.pld", "d.lst"}));
  }
}

// A JEDEC file is named after the design, not the source: a run that fails after the
// parser removes the one an earlier run left under the design's name too.
TEST_F(RunFilesTest, AFailedRunRemovesTheJedecFileNamedAfterTheDesign) {
  const std::string head = "NAME chip;\nDEVICE p16l8;\nPIN 2 = a;\nPIN 12 = y;\n";
  write("src.pld", head + "y = !a;\n");
  ASSERT_EQ(drom("jl", "src.pld").status, 0);
  ASSERT_TRUE(fs::exists(dir_ / "chip.jed"));
  write("src.pld", head + "y.d = !a;\n");  // no register on this device: a mapping error
  const ProgramRun run = drom("jl", "src.pld");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("db]"), std::string::npos) << run.out;
  EXPECT_EQ(names(), (std::set<std::string>{"src.pld", "src.lst"}));
}

// Every output goes to a new file that replaces a link at its name; the link's target
// stays as it was.
TEST_F(RunFilesTest, OutputsReplaceLinksInsteadOfWritingThroughThem) {
  const std::string reference = reference_jedec("counter", "jalxbcpte");
  copy_example("counter.pld");
  const std::vector<std::string> outputs = {"counter.lst", "counter.jed", "counter.abs", "counter.sim",
                                            "counter.doc", "counter.pla", "counter.pds", "counter.edf",
                                            "counter.pdf", "counter.mx"};
  fs::create_directory(dir_ / "elsewhere");
  for (const std::string& name : outputs) {
    write("elsewhere/" + name, "not to be written\n");
    fs::create_symlink(dir_ / "elsewhere" / name, dir_ / name);
  }
  const ProgramRun run = drom("jalxbcpte", "counter.pld");
  EXPECT_EQ(run.status, 0) << run.out;
  for (const std::string& name : outputs) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read_text(dir_ / "elsewhere" / name), "not to be written\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / name)));
  }
  EXPECT_NE(read_text(dir_ / "counter.lst").find("LISTING FOR LOGIC DESCRIPTION FILE: counter.pld"),
            std::string::npos);
  EXPECT_EQ(without_date(read_text(dir_ / "counter.jed")), reference);
}

// A source or an included file must be a regular file (a link to one is fine): a device
// would be read without end, a directory or a pipe has no text.
TEST_F(RunFilesTest, SourcesThatAreNoRegularFilesAreRefused) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& dir);
    const char* message;  // empty: the run succeeds
  } cases[] = {
      {"a link to a device", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "d.pld"); },
       "[0001dx] could not open:  d.pld\n"},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "d.pld"); },
       "[0001dx] could not open:  d.pld\n"},
      {"a named pipe", [](const fs::path& d) { ::mkfifo((d / "d.pld").c_str(), 0644); },
       "[0001dx] could not open:  d.pld\n"},
      {"an included link to a device",
       [](const fs::path& d) {
         std::ofstream(d / "d.pld")
             << "NAME d;\nDEVICE p16l8;\n$INCLUDE z.inc\nPIN 2 = a;\nPIN 12 = y;\ny = !a;\n";
         fs::create_symlink("/dev/zero", d / "z.inc");
       },
       "[0001dx] line(3) could not open:  z.inc\n"},
      {"a link to a regular file",
       [](const fs::path& d) {
         std::ofstream(d / "real.txt") << "NAME d;\nDEVICE p16l8;\nPIN 2 = a;\nPIN 12 = y;\ny = !a;\n";
         fs::create_symlink(d / "real.txt", d / "d.pld");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    c.make(dir_);
    const ProgramRun run = drom_limited("j", "d.pld");
    if (*c.message == '\0') {
      EXPECT_EQ(run.status, 0) << run.out;
      EXPECT_TRUE(fs::exists(dir_ / "d.jed"));
    } else {
      EXPECT_EQ(run.status, 1) << run.out;
      EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
    for (const std::string& name : names()) EXPECT_FALSE(is_work_file(name)) << name;
  }
}

}  // namespace run_files_test
}  // namespace drom::frontends
