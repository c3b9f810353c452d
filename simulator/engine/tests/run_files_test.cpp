// What a simulation run reads: only regular files, reached directly or through a link.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "simulator/engine/engine_run.hpp"
#include "simulator/engine/tests/whole_run.hpp"

namespace drom::sim {
namespace {

using namespace whole_run;
using test_support::read_text;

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

}  // namespace
}  // namespace drom::sim
