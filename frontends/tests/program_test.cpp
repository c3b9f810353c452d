// drom and tvax as built programs: started as processes with a controlled environment,
// their standard streams and exit status captured. Programs of the installation tree run
// with its real kernels; copies next to a stand-in kernel show what a kernel is given
// and that its result becomes the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "frontends/compiler_cli.hpp"
#include "frontends/kernel_loader.hpp"
#include "platform/process.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::frontends {
namespace program_test {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// The installation directory, set by the build. It has no '/' at its end, so the uses below add
// one.
const std::string kShared = DROM_SHARED_DIR;

// Compared character for character with what the program prints, so spelling and trailing spaces
// here must follow the program's text exactly.
const char* const kDromUsage =
    "Usage: drom -flags <library.dl> <device> file\n"
    "       Where: flags\n"
    "       Download file formats \n"
    "-j   JEDEC output (jedec compatible programming file) \n"
    "-h   ASCII-hex output (PROM ASCII hex download file) \n"
    "-i   HL output (Signetics IFL devices only)\n"
    "-n   download filename=PLD filename\n"
    "       Output file formats \n"
    "-a   absolute file (required for simulation) \n"
    "-l   listing file (generate error listing file)\n"
    "-e   expanded macro definition file (macros and REPEAT statements)\n"
    "-x   expanded product terms (generate documentation file) \n"
    "-f   fuse plot/chip diagram (attach fuse plot in documentation file) \n"
    "-b   Berkeley PLA file (generate a Berkeley PLA file for fitters)\n"
    "-o   One-hot-bit state machine (use one-hot bit encoding for state machines)\n"
    "-d   Deactivate unused OR terms (remove unused product terms in IFL devices)\n"
    "-r   Disable product term merging (identical p-term generation in IFL devices)\n"
    "-g   Program security fuse (blow security fuse after programming if supported) \n"
    "-u   Use specified library, must immediatley preceed library name (override library specified in "
    "the environment) \n"
    "-s   Simulate after compile (simulate after successful compilation)\n"
    "       Optimization methods \n"
    "-kb  Optimize product term usage (overrides the DEMORGAN statement in file)\n"
    "-kd  Demorganize all pins and pinnodes (overrides the DEMORGAN statement)\n"
    "-ks  Force product term sharing (enable group reduction)\n"
    "-kx  Do not exapnd XOR equations (virtual or fitter that supports XOR gates)\n"
    "       Minimization Method \n"
    "-m0  No minimization (no logic reduction) \n"
    "-m1  Quick minimization (default. Lowest memory usage and fastest) \n"
    "-m2  Quine-McCluskey minimization (highest memory usage and slowest.)\n"
    "-m3  Presto minimization (good trade-off between memory and speed) \n"
    "-m4  Espresso mimization (high memory usage and slow. Good for fitter designs)\n";

// Must equal the lines of kSimulatorUsageLines, each ended by a newline, the last one included.
const char* const kTvaxUsage =
    "Usage: tvax -flags <library.dl> file\n"
    "       Where: flags\n"
    "-j   Attach test vectors to jedec file \n"
    "-n   download filename=PLD filename\n"
    "-l   listing file (generate error listing file)\n"
    "-u   Use specified library (override library specified in the environment) \n";

const char* const kMissingLibdrom =
    "            Unable to read environment variable: LIBDROM  \n"
    "  Please set this variable to point to the directory where the DROM.DL file \n"
    "  is installed or specify the library with the -u flag. \n"
    "         (e.g. drom -xu c:\\dromstudio\\drom.dl design). \n";

using test_support::ProgramRun;
using test_support::read_text;
using test_support::ScopedEnv;

// Each test works in a fresh directory of its own, which is also its current directory.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "drom_frontends_XXXXXX";
    // mkdtemp replaces the X's in place, so it needs the string's writable buffer, and `pattern`
    // holds the real directory name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Saved before the change of directory, so that TearDown can go back.
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leaves the directory before deleting it, so the test process does not stay in a removed one.
    fs::current_path(old_cwd_);
    std::error_code ec;
    // With an error code, a failed removal does not throw out of TearDown.
    fs::remove_all(dir_, ec);
  }

  // Starts `program` with `words`, its standard streams captured.
  ProgramRun run(const std::string& program, const Words& words) {
    return test_support::run_captured(program, words, dir_);
  }

  // An installation of the programs with the stand-in kernel (or `kernel`, or none)
  // as both kernel libraries, and no other library of the chain.
  fs::path fake_installation(const std::optional<std::string>& kernel = DROM_FAKE_KERNEL) {
    // Two levels below the current directory, so a library looked up in the current directory
    // would not be found here by chance.
    fs::path root = dir_ / "fake" / "Shared";
    fs::create_directories(root);
    // The simulator's libtvaxa.so and libkvaxa.so are left out on purpose: the loader has to get
    // by without them, as it needs just the kernel itself.
    for (const char* file : {"drom", "tvax", "libdrom_platform.so"})
      fs::copy_file(kShared + "/" + file, root / file);
    // One file can serve under both names because the fake kernel exports DromkProc as well as
    // TvaxkProc. With nullopt neither library is there, which is the failed-load case.
    if (kernel) {
      fs::copy_file(*kernel, root / "libdromk.so");
      fs::copy_file(*kernel, root / "libtvaxk.so");
    }
    return root;
  }

  fs::path dir_;
  fs::path old_cwd_;
};

// ---- the installed programs -------------------------------------------------------

TEST_F(ProgramTest, BareCommandPrintsUsageAndSucceeds) {
  struct Case {
    const char* program;
    const char* usage;
  } cases[] = {{"drom", kDromUsage}, {"tvax", kTvaxUsage}};
  for (const Case& c : cases) {
    // The cast gives both list elements the type const char*; a bare nullptr would have a type of
    // its own and the list's type could not be deduced.
    for (const char* libdrom : {static_cast<const char*>(nullptr), "env.dl"}) {
      SCOPED_TRACE(std::string(c.program) + (libdrom ? " with LIBDROM" : " without LIBDROM"));
      ScopedEnv env("LIBDROM", libdrom);
      // No words means the program sees just its own name, and usage is printed before LIBDROM is
      // looked at, so both settings must give the same output.
      ProgramRun r = run(kShared + "/" + c.program, {});
      EXPECT_EQ(r.out, c.usage);
      EXPECT_EQ(r.status, 0) << r.err;
    }
  }
}

TEST_F(ProgramTest, RefusalsBeforeTheKernelFail) {
  // Each row ends with 1 and its text goes to standard output, even the usage text, which ends
  // with 0 when the command is bare.
  struct Case {
    const char* program;
    Words words;
    const char* libdrom;
    std::string out;
  } cases[] = {
      {"drom", {"-a", "x.pld"}, nullptr, kMissingLibdrom},
      {"tvax", {"-j", "x"}, nullptr, kMissingLibdrom},
      {"drom", {"-a"}, "env.dl", std::string("Missing input file name\n\n") + kDromUsage},
      {"tvax", {"-j"}, "env.dl", std::string("Missing input file name\n\n") + kTvaxUsage},
      {"tvax", {"-u", "lib.dl", "x", "y"}, nullptr, kTvaxUsage},
      {"tvax", {"a", "b"}, "env.dl", kTvaxUsage},
  };
  for (const Case& c : cases) {
    // The parentheses make a std::string first; c.program + " " would add two pointers and not
    // compile.
    SCOPED_TRACE(c.program + (" " + ::testing::PrintToString(c.words)));
    ScopedEnv env("LIBDROM", c.libdrom);
    ProgramRun r = run(kShared + "/" + c.program, c.words);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, 1) << r.err;
  }
}

// ---- copies with a stand-in kernel --------------------------------------------------

TEST_F(ProgramTest, KernelGetsTheVectorAndItsResultIsTheExitStatus) {
  fs::path shared = fake_installation();
  // Lies outside the fake installation; the child process finds it through the environment
  // variable set next.
  fs::path log = dir_ / "kernel.log";
  ScopedEnv log_env("DROM_FAKE_KERNEL_LOG", log.c_str());
  struct Case {
    const char* program;
    Words words;
    const char* libdrom;
    // Entry name, then run number, list box and notify window, all 0, then argc and one bracketed
    // word a line. The closing `[]` for drom is its empty third following word, not the null
    // entry.
    const char* log;  // what the kernel was given
    const char* out_before_kernel;
  } cases[] = {
      {"drom",
       {"-wu", "lib.dl", "G22V10", "x.pld"},
       nullptr,
       "DromkProc\n0 0 0\nargc 5\n[Dromk]\n[-svu]\n[lib.dl]\n[g22v10]\n[x.pld]\n[&]\n[&]\n[]\n",
       ""},
      {"drom",
       {"-kq", "x.pld"},
       "env.dl",
       "DromkProc\n0 0 0\nargc 4\n[Dromk]\n[-kqvu]\n[env.dl]\n[x.pld]\n[&]\n[&]\n[]\n",
       "Unknown flag q\n"},
      {"tvax",
       {"-jl", "x"},
       "env.dl",
       "TvaxkProc\n0 0 0\nargc 7\n[Tvaxk]\n[env.dl]\n[&]\n[x]\n[&]\n[x]\n[-jlvu]\n[&]\n[&]\n",
       ""},
  };
  for (const Case& c : cases) {
    // Both values fit an exit status, so the process must end with exactly the kernel's number.
    for (int result : {0, 1}) {
      SCOPED_TRACE(c.program + (" " + ::testing::PrintToString(c.words)) + " result " +
                   std::to_string(result));
      ScopedEnv env("LIBDROM", c.libdrom);
      ScopedEnv result_env("DROM_FAKE_KERNEL_RESULT", std::to_string(result).c_str());
      // An old log would let a run pass in which the kernel was not called. Removing a file that
      // is not there is no error, so the first round needs no special case.
      fs::remove(log);
      ProgramRun r = run((shared / c.program).string(), c.words);
      EXPECT_EQ(read_text(log), c.log);
      // Compared as one text, so the order counts too: flag messages, the kernel's own line, then
      // drom's closing lines. It relies on the front end flushing or sharing its stream before the
      // kernel writes.
      std::string out = std::string(c.out_before_kernel) + "kernel ran\n";
      if (std::string(c.program) == "drom")
        out += "Normal exit\nError Code = " + std::to_string(result) + "\n\n";
      EXPECT_EQ(r.out, out);
      EXPECT_EQ(r.status, result) << r.err;
    }
  }
}

TEST_F(ProgramTest, KernelThatCannotBeUsedIsReportedAndFails) {
  struct Case {
    // nullopt makes loading fail; the other case is a library that loads but lacks the entry asked
    // for. They are told apart by the error text.
    std::optional<std::string> kernel;  // what lies there as the kernel library
    const char* drom_error;
    const char* tvax_error;
  } cases[] = {
      {std::nullopt, "cannot load the kernel library", "cannot load the kernel library"},
      {DROM_NO_ENTRY_LIBRARY, "has no entry DromkProc", "has no entry TvaxkProc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kernel.value_or("no kernel"));
    fs::path shared = fake_installation(c.kernel);
    ScopedEnv env("LIBDROM", "env.dl");
    ProgramRun drom = run((shared / "drom").string(), {"-a", "x.pld"});
    ProgramRun tvax = run((shared / "tvax").string(), {"-j", "x"});
    // Pointers avoid copying the runs, and both tuples need the same type to stand in one list.
    for (auto [r, library, error] :
         {std::tuple{&drom, "libdromk.so", c.drom_error}, std::tuple{&tvax, "libtvaxk.so", c.tvax_error}}) {
      SCOPED_TRACE(library);
      // The reason belongs on the error stream, and without a result from the kernel drom must not
      // print "Normal exit".
      EXPECT_EQ(r->out, "");
      EXPECT_EQ(r->status, 1);
      EXPECT_NE(r->err.find(error), std::string::npos) << r->err;
      EXPECT_NE(r->err.find((shared / library).string()), std::string::npos) << r->err;
      // One newline means one report: the other libraries missing from the installation must not
      // be mentioned.
      EXPECT_EQ(std::count(r->err.begin(), r->err.end(), '\n'), 1) << r->err;
    }
    // The next case builds the installation again, and copy_file throws when its target already
    // exists.
    fs::remove_all(dir_ / "fake");
  }
}

TEST_F(ProgramTest, KernelComesFromTheProgramsDirectoryNotTheCurrentOne) {
  // The programs lie in fake/Shared while the current directory is dir_, so the two places hold
  // different kernels under the same names.
  fs::path shared = fake_installation();
  // A kernel without entries in the current directory must not be the one loaded.
  fs::copy_file(DROM_NO_ENTRY_LIBRARY, dir_ / "libdromk.so");
  fs::copy_file(DROM_NO_ENTRY_LIBRARY, dir_ / "libtvaxk.so");
  ScopedEnv env("LIBDROM", "env.dl");
  ScopedEnv result_env("DROM_FAKE_KERNEL_RESULT", "1");
  ProgramRun drom = run((shared / "drom").string(), {"-a", "x.pld"});
  // A failed load would end with 1 as well, so "kernel ran" is what shows that the right library
  // was called.
  EXPECT_EQ(drom.out, "kernel ran\nNormal exit\nError Code = 1\n\n") << drom.err;
  EXPECT_EQ(drom.status, 1);
  ProgramRun tvax = run((shared / "tvax").string(), {"-j", "x"});
  EXPECT_EQ(tvax.out, "kernel ran\n") << tvax.err;
  EXPECT_EQ(tvax.status, 1);
}

// ---- the loader in this process -------------------------------------------------------

TEST(KernelLoader, CallsTheLastLibrarysEntryAndIgnoresOtherMissingOnes) {
  fs::path fake = DROM_FAKE_KERNEL;
  // call_kernel expects the directory to end in '/', which parent_path() leaves off.
  std::string dir = fake.parent_path().string() + "/";
  // Kept in a variable because the array below stores a pointer into it, which must stay valid
  // during the call.
  std::string name = fake.filename().string();
  const char* libraries[] = {"libnot-there.so", name.c_str()};
  // 7 cannot be confused with the 0 and 1 the front ends return themselves.
  ScopedEnv result_env("DROM_FAKE_KERNEL_RESULT", "7");
  ScopedEnv log_env("DROM_FAKE_KERNEL_LOG", nullptr);
  ArgumentVector args({"Dromk", "-vu", "lib.dl", "x.pld"}, {"&", "&", ""});
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  // Here the kernel runs inside the test process. A nullopt compares unequal to 7, so a failed
  // load fails this check.
  EXPECT_EQ(call_kernel({libraries, "DromkProc"}, dir, "drom", args, err), 7);
  // The position is still 0 if nothing was written, so the missing first library must pass without
  // a report.
  EXPECT_EQ(std::ftell(err), 0);  // nothing reported
  std::fclose(err);
}

// The whole chain: the compiler kernel refuses the pair k q that the front end let
// through, after the front end's own report.
class DromEndToEnd : public ProgramTest {};

TEST_F(DromEndToEnd, InvalidKernelFlag) {
  ScopedEnv env("LIBDROM", (kShared + "/drom.dl").c_str());
  ProgramRun r = run(kShared + "/drom", {"-kq", "x.pld"});
  std::size_t front = r.out.find("Unknown flag q\n");
  ASSERT_NE(front, std::string::npos) << r.out;
  // Searching from the front end's message onward checks the order as well: the kernel's refusal
  // has to come after it.
  EXPECT_NE(r.out.find("[0007dk] invalid flag:  kq", front), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 1) << r.out << r.err;
}

}  // namespace program_test
}  // namespace drom::frontends
