// What a simulation run reads and what it leaves: only regular files are read; the
// listing, the waveform file and the JEDEC file are replaced whole by a run that reads
// its test program to the end (a link at their names is replaced, never written
// through); a run that stops on a fatal error leaves no listing or waveform file, and a
// run that cannot write them leaves the older ones as they were; no work file is taken
// from, or left for, anyone else.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "simulator/engine/engine_run.hpp"
#include "simulator/engine/tests/whole_run.hpp"
#include "tests/support/without_file_rights.hpp"

namespace drom::sim {
namespace run_files_test {

using namespace whole_run;
using test_support::read_text;

// The names in a directory.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// The design "x" (gates on syn16a), compiled; its JEDEC file is "gates.jed".
void compile_gates(const Scratch& dir) {
  compile(dir, kFixtures / "gates.pld", kFixtures / "gates.si", "syn16a");
}

// A directory, a device without end, a pipe that nobody writes: none is a file a run can
// read. A link to a regular file is that file.
TEST(RunFiles, InputsThatAreNotRegularFilesCannotBeOpened) {
  enum class Kind { Directory, Zero, Pipe, LinkToFile };
  struct Case {
    const char* what;
    const char* name;  // replaced by the kind of file
    Kind kind;
    const char* flags;
    const char* message;  // none: the run succeeds
  } cases[] = {
      {"test program is a directory", "x.si", Kind::Directory, "-lu", "[0001sa] could not open:  x.si"},
      {"test program is /dev/zero", "x.si", Kind::Zero, "-lu", "[0001sa] could not open:  x.si"},
      {"test program is a pipe", "x.si", Kind::Pipe, "-lu", "[0001sa] could not open:  x.si"},
      {"test program is a link to a file", "x.si", Kind::LinkToFile, "-lu", nullptr},
      {"absolute file is a directory", "x.abs", Kind::Directory, "-lu", "[0001sk] could not open:  x.abs"},
      {"absolute file is /dev/zero", "x.abs", Kind::Zero, "-lu", "[0001sk] could not open:  x.abs"},
      {"absolute file is a link to a file", "x.abs", Kind::LinkToFile, "-lu", nullptr},
      {"JEDEC file is /dev/zero", "gates.jed", Kind::Zero, "-jlu", "[0001sa] could not open:  gates.jed"},
      {"JEDEC file is a directory", "gates.jed", Kind::Directory, "-jlu",
       "[0001sa] could not open:  gates.jed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch dir;
    compile_gates(dir);
    const fs::path file = dir / c.name;
    switch (c.kind) {
      case Kind::Directory:
        fs::remove(file);
        fs::create_directory(file);
        break;
      case Kind::Zero:
        fs::remove(file);
        fs::create_symlink("/dev/zero", file);
        break;
      case Kind::Pipe:
        fs::remove(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        break;
      case Kind::LinkToFile:
        fs::create_directory(dir / "elsewhere");
        fs::rename(file, dir / "elsewhere" / c.name);
        fs::create_symlink(fs::path("elsewhere") / c.name, file);
        break;
    }
    const ProgramRun run = simulate(dir, c.flags);
    if (c.message == nullptr) {
      EXPECT_EQ(run.status, 0) << run.out << run.err;
      EXPECT_TRUE(message_lines(run.out).empty()) << run.out;
      EXPECT_TRUE(fs::is_regular_file(dir / "x.so"));
      continue;
    }
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(message_lines(run.out), std::vector<std::string>{c.message}) << run.out;
    EXPECT_FALSE(fs::exists(dir / "x.so"));
    EXPECT_FALSE(fs::exists(dir / "x.wo"));
  }
}

// Called with the device named (as the compiler kernel calls it), the engine reads the
// absolute file itself and refuses it the same way.
TEST(RunFiles, EngineRefusesAnAbsoluteFileThatIsNotRegular) {
  for (const bool directory : {true, false}) {
    SCOPED_TRACE(directory ? "directory" : "/dev/zero");
    Scratch dir;
    compile_gates(dir);
    fs::remove(dir / "x.abs");
    if (directory)
      fs::create_directory(dir / "x.abs");
    else
      fs::create_symlink("/dev/zero", dir / "x.abs");
    std::vector<std::string> words = {"tvaxa", "&", kLibrary, "000000", "syn16a", (dir / "x").string(),
                                      "l",     "&", "&"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine_proc(0, 0, 9, argv.data()), 1);
    EXPECT_EQ(message_lines(::testing::internal::GetCapturedStdout()),
              std::vector<std::string>{"[0001sa] could not open:  " + (dir / "x.abs").string()});
  }
}

// A link at an output's name is replaced by the output; the file it pointed to stays as
// it was. So does a link or file of the user's at the old work file name "tmptvax.im".
TEST(RunFiles, OutputsReplaceLinksInsteadOfWritingThroughThem) {
  const std::string precious = "the user's own file\n";
  for (const char* name : {"x.so", "x.wo", "gates.jed", "tmptvax.im"}) {
    SCOPED_TRACE(name);
    Scratch dir;
    compile_gates(dir);
    const bool output = std::string(name) != "tmptvax.im";
    std::ofstream(dir / "target") << precious;
    if (std::string(name) == "gates.jed") {
      // The link leads to the compiled file: the run reads it through the link.
      fs::rename(dir / name, dir / "target");
      fs::copy_file(dir / "target", dir / "compiled.jed");
    }
    fs::create_symlink("target", dir / name);

    const ProgramRun run = simulate(dir, "-jlu");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string kept = std::string(name) == "gates.jed" ? read_text(dir / "compiled.jed") : precious;
    EXPECT_EQ(read_text(dir / "target"), kept);
    EXPECT_EQ(fs::is_symlink(dir / name), !output);
    EXPECT_EQ(read_text(dir / "x.so").rfind("TVAX(WM): DROM Simulation Program\n", 0), 0U);
    EXPECT_EQ(read_text(dir / "x.wo").rfind("#WAVEFORM\n", 0), 0U);
    EXPECT_NE(read_text(dir / "gates.jed").find("*V0008 "), std::string::npos);
  }
}

// A run that stops on a fatal error leaves no listing or waveform file, neither its own
// nor an older one that would pass for its result, and no temporary; the JEDEC file keeps
// what it had. A run that reads its test program to the end reports unmet expected
// values in its listing, which it keeps.
TEST(RunFiles, ARunThatStopsLeavesNoListingOrWaveform) {
  const std::string gates = read_text(kFixtures / "gates.si");
  struct Case {
    const char* what;
    std::string si;  // the test program; empty: none
    int status;
    const char* message;
    bool listing;  // the run leaves its listing and waveform file
  } cases[] = {
      {"no test program", "", 1, "[0001sa] could not open:  x.si", false},
      {"test program cut off inside its last vector", gates.substr(0, gates.rfind("H H L")), 1,
       "[0014sa] insufficient test values", false},
      {"unknown signal in ORDER", "ORDER: a, nosuch;\nVECTORS:\n0 0\n", 1, "[0011sa] unknown symbol:  nosuch",
       false},
      {"expected values not met", read_text(kFixtures / "gates_mismatch.si"), 1,
       "[0019sa] user expected (L) for y", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch dir;
    compile_gates(dir);
    std::ofstream(dir / "x.so") << "an older listing\n";
    std::ofstream(dir / "x.wo") << "an older waveform\n";
    const std::string jedec = read_text(dir / "gates.jed");
    fs::remove(dir / "x.si");
    if (!c.si.empty()) std::ofstream(dir / "x.si") << c.si;
    std::set<std::string> names = names_in(dir.path());

    const ProgramRun run = simulate(dir, "-jlu");
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    const std::vector<std::string> messages = message_lines(run.out);
    EXPECT_NE(std::find(messages.begin(), messages.end(), c.message), messages.end()) << run.out;
    if (!c.listing) {
      names.erase("x.so");
      names.erase("x.wo");
      EXPECT_EQ(read_text(dir / "gates.jed"), jedec);
    } else {
      EXPECT_NE(read_text(dir / "x.so").find(c.message), std::string::npos);
      EXPECT_NE(read_text(dir / "x.wo").find("#V 0008 "), std::string::npos);
    }
    EXPECT_EQ(names_in(dir.path()), names);
  }
}

// Sets a limit on the size of the files this process and its children write, for the
// life of the object; writes past it fail (instead of ending the writer).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

// A listing or waveform file that cannot be written leaves the older ones exactly as they
// were: a write that fails part way (the file size limit), a directory that takes no new
// file (run without root's rights over files).
TEST(RunFiles, AFailedWriteLeavesTheOlderFilesAsTheyWere) {
  struct Case {
    const char* what;
    bool read_only;
    const char* message;
  } cases[] = {
      {"write fails part way", false, "[0024sa] could not write file:  x.so"},
      {"directory takes no new file", true, "[0001sa] could not open:  x.so"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch dir;
    compile_gates(dir);
    const Scratch tools;
    const std::string older_listing = "an older listing\n" + std::string(4000, '.') + "\n";
    std::ofstream(dir / "x.so") << older_listing;
    std::ofstream(dir / "x.wo") << "an older waveform\n";
    const std::set<std::string> names = names_in(dir.path());
    ProgramRun run;
    if (c.read_only) {
      fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
      {
        const test_support::WithoutFileRights unprivileged;  // root writes into any directory
        run = test_support::run_captured_in(dir.path(), kShared + "/tvax", {"-lu", kLibrary, "x"},
                                            tools.path());
      }
      fs::permissions(dir.path(), fs::perms::owner_all);
    } else {
      const FileSizeLimit limit(300);  // the header fits, the listing does not
      run =
          test_support::run_captured_in(dir.path(), kShared + "/tvax", {"-lu", kLibrary, "x"}, tools.path());
    }
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(message_lines(run.out), std::vector<std::string>{c.message}) << run.out;
    EXPECT_EQ(read_text(dir / "x.so"), older_listing);
    EXPECT_EQ(read_text(dir / "x.wo"), "an older waveform\n");
    EXPECT_EQ(names_in(dir.path()), names);
  }
}

}  // namespace run_files_test
}  // namespace drom::sim
