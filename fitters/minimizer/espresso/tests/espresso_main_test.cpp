// Whole runs of the minimizer's program: in process through espresso_main, and as the
// espresso_run driver. They cover the options and their errors, where the solution goes,
// the output file rules (one for every PLA read from a file, holding its comment lines
// and, for the last, the solution; never over an input; a failure to create the one the
// solution goes to is a failed run), inputs that are not regular files, and the
// subcommands that end the run themselves.
#include "fitters/minimizer/espresso/espresso_main.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

extern char** environ;

namespace drom::espresso {
namespace espresso_main_test {

namespace fs = std::filesystem;

// Two outputs x = a b and y = !a c, with "#$" directive lines ahead of the PLA.
constexpr const char* kSmallPla =
    "#$ TOOL DROM\n"
    "#$ TITLE small\n"
    ".i 3\n"
    ".o 2\n"
    ".ilb a b c\n"
    ".ob x y\n"
    ".p 4\n"
    "110 10\n"
    "111 10\n"
    "0-1 01\n"
    "001 01\n"
    ".e\n";

// The same function written differently (no labels).
constexpr const char* kSamePla =
    ".i 3\n"
    ".o 2\n"
    "11- 10\n"
    "0-1 01\n"
    ".e\n";

// The same function again with its inputs and outputs in another order, named.
constexpr const char* kPermutedPla =
    ".i 3\n"
    ".o 2\n"
    ".ilb c b a\n"
    ".ob y x\n"
    "-11 01\n"
    "1-0 10\n"
    ".e\n";

// A different function (y = c).
constexpr const char* kOtherPla =
    ".i 3\n"
    ".o 2\n"
    "11- 10\n"
    "--1 01\n"
    ".e\n";

using test_support::read_text;

// The comment lines of kSmallPla, which its output file holds ahead of any solution.
constexpr const char* kSmallComments = "#$ TOOL DROM\n#$ TITLE small\n";

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

struct RunResult {
  int result = -1;
  std::string out;
  std::string err;
};

class EspressoMain : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("espresso_main_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string file(const std::string& name, const char* text) {
    write_text(dir_ / name, text);
    return (dir_ / name).string();
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // espresso_main in process; stdin_text is its standard input.
  static RunResult run(ArgumentVector argv, const std::string& stdin_text = {}) {
    std::istringstream in(stdin_text);
    std::ostringstream out;
    std::ostringstream err;
    RunResult r;
    r.result = espresso_main(std::move(argv), in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  // The espresso_run program with the words, its output and error through files.
  RunResult run_program(const std::vector<std::string>& words) {
    const test_support::ProgramRun p = test_support::run_captured(DROM_ESPRESSO_RUN, words, dir_);
    return RunResult{p.status, p.out, p.err};
  }

  fs::path dir_;
};

TEST_F(EspressoMain, UsageErrorsReturnOne) {
  const std::string pla = file("u.tt2", kSmallPla);
  struct Case {
    ArgumentVector argv;
    std::string err;
    bool usage;
  };
  const Case cases[] = {
      {{"espresso"}, "", true},
      {{"espresso", "-q", pla}, "espresso: unknown option q\n", true},
      {{"espresso", pla, "-D"}, "", false},  // -D is not an option after the file: trailing
      {{"espresso", "-s", "-D"}, "espresso: option D needs a value\n", true},
      {{"espresso", "-Dnothing", pla}, "espresso: bad subcommand \"nothing\"\n", false},
      {{"espresso", "-e", "nothing", pla}, "espresso: bad espresso option \"nothing\"\n", false},
      {{"espresso", "-o", "fx", pla}, "espresso: bad output type \"fx\"\n", false},
      {{"espresso", "-r", "3", pla}, "espresso: bad output range \"3\"\n", false},
      {{"espresso", "-vnothing", pla}, "espresso: bad debug type \"nothing\"\n", false},
      {{"espresso", "-do", "nothing", pla}, "espresso: bad keyword \"nothing\" following -do\n", false},
      {{"espresso", "-out", "fx", pla}, "espresso: bad keyword \"fx\" following -out\n", false},
      {{"espresso", pla, "-do"}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "(alone)");
    const RunResult r = run(c.argv);
    EXPECT_EQ(r.result, 1);
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(r.out.find("SYNOPSIS: espresso [options] [file]") != std::string::npos, c.usage) << r.out;
  }
  // Nothing was written next to the input by any of them.
  EXPECT_FALSE(fs::exists(path("u.tt3")));
}

TEST_F(EspressoMain, TrailingArgumentsAreFatal) {
  const std::string a = file("a.tt2", kSmallPla);
  const std::string b = file("b.tt2", kSmallPla);
  for (const ArgumentVector& argv :
       {ArgumentVector{"espresso", "-Dexact", a, b}, ArgumentVector{"espresso", "-Dverify", a, b, a},
        ArgumentVector{"espresso", a, "-D"}}) {
    const RunResult r = run(argv);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.err, "espresso: trailing arguments on command line\n");
  }
  EXPECT_FALSE(fs::exists(path("a.tt3")));
  EXPECT_FALSE(fs::exists(path("b.tt3")));
}

TEST_F(EspressoMain, MinimizesIntoTheNextNameWithCommentsFirst) {
  const std::string input = file("small.tt2", kSmallPla);
  const RunResult r = run({"espresso", "-o", "fr", input});
  ASSERT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string text = read_text(path("small.tt3"));
  EXPECT_EQ(text.rfind("#$ TOOL DROM\n#$ TITLE small\n", 0), 0u) << text;
  EXPECT_NE(text.find(".type fr\n"), std::string::npos) << text;
  EXPECT_NE(text.find(".ilb a b c\n"), std::string::npos) << text;
  EXPECT_NE(text.find("11- 1~\n"), std::string::npos) << text;
  EXPECT_NE(text.find("0-1 ~1\n"), std::string::npos) << text;
  EXPECT_NE(text.find(".end\n"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(path("small.tt3.tmp")));
  // The minimized file is equivalent to the input.
  const RunResult v = run({"espresso", "-Dverify", path("small.tt3"), file("same.tt2", kSamePla)});
  EXPECT_EQ(v.result, 0) << v.out << v.err;
}

TEST_F(EspressoMain, EatDropsTheCommentLines) {
  const std::string input = file("eat.tt2", kSmallPla);
  ASSERT_EQ(run({"espresso", "-eeat", "-o", "fr", input}).result, 0);
  EXPECT_EQ(read_text(path("eat.tt3")).rfind(".type fr\n", 0), 0u);
}

TEST_F(EspressoMain, FitterCommandText) {
  const std::string input = file("design.tt2", kSmallPla);
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(run_espresso_command("espresso\t-o  fr " + input, in, out, err), 0) << err.str();
  EXPECT_TRUE(fs::exists(path("design.tt3")));
}

// The fitter's entries: an argument vector keeps a path with blanks as one word, and a
// fatal end has a result of its own, apart from an ordinary failure; espresso_main
// answers 1 for both, the minimizer's exit status.
TEST_F(EspressoMain, FitterEntriesTellFatalEndsFromFailures) {
  fs::create_directories(path("with blank"));
  const std::string input = file("with blank/design.tt2", kSmallPla);
  const std::string missing = path("missing.tt2");
  const std::string other = file("other.tt2", kOtherPla);
  struct Case {
    const char* name;
    ArgumentVector argv;
    int fitter_result;
  } cases[] = {
      {"a path with a blank", {"espresso", "-o", "fr", input}, 0},
      {"usage", {"espresso"}, 1},
      {"bad option", {"espresso", "-o", "nosuchtype", input}, 1},
      {"failed comparison", {"espresso", "-Dverify", input, other}, 1},
      {"unreadable input", {"espresso", "-o", "fr", missing}, kEspressoFatalResult},
      {"bad keyword after -do", {"espresso", "-do", "nosuch", input}, kEspressoFatalResult},
      {"trailing arguments", {"espresso", "-Dexact", input, other, other}, kEspressoFatalResult},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(run_espresso_arguments(c.argv, in, out, err), c.fitter_result) << err.str();
    EXPECT_EQ(run(c.argv).result, c.fitter_result == 0 ? 0 : 1);
  }
  EXPECT_TRUE(fs::exists(path("with blank/design.tt3")));
  // Cut at blanks, the same path names two words and no file.
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(run_espresso_command("espresso -o fr " + path("with blank/design.tt2"), in, out, err),
            kEspressoFatalResult);
}

// verify writes no solution: each input's output file is made (an older one emptied) and
// holds that input's comment lines only, so no older solution passes for this run's.
TEST_F(EspressoMain, VerifyGivesEachInputAnOutputFileOfItsCommentsOnly) {
  const std::string a = file("a.tt2", kSmallPla);
  const std::string same = file("same.tt2", kSamePla);
  const std::string other = file("other.tt2", kOtherPla);
  write_text(path("a.tt3"), "an older solution\n");
  write_text(path("same.tt3"), "an older solution\n");
  const RunResult equal = run({"espresso", "-Dverify", a, same});
  EXPECT_EQ(equal.result, 0) << equal.err;
  EXPECT_NE(equal.out.find("PLA's compared equal\n"), std::string::npos) << equal.out;
  EXPECT_EQ(read_text(path("a.tt3")), kSmallComments);
  EXPECT_TRUE(fs::exists(path("same.tt3")));
  EXPECT_EQ(read_text(path("same.tt3")), "");
  const RunResult differ = run({"espresso", "-Dverify", a, other});
  EXPECT_EQ(differ.result, 1);
  EXPECT_NE(differ.out.find("PLA comparison failed; the PLA's are not equivalent\n"), std::string::npos)
      << differ.out;
  EXPECT_TRUE(fs::exists(path("other.tt3")));
  EXPECT_EQ(read_text(path("other.tt3")), "");
  // An input of the run is never an output: the second input here is the first's output
  // name, read after it, and stays as it was.
  const std::string minimized = file("a.tt3", kSamePla);
  const RunResult against = run({"espresso", "-Dverify", a, minimized});
  EXPECT_EQ(against.result, 0) << against.out << against.err;
  EXPECT_EQ(read_text(minimized), kSamePla);
  EXPECT_EQ(read_text(path("a.tt4")), "");
}

// PLAverify matches the columns of the two PLAs by their names.
TEST_F(EspressoMain, PlaVerifyMatchesColumnsByName) {
  const std::string a = file("a.tt2", kSmallPla);
  const std::string permuted = file("permuted.tt2", kPermutedPla);
  const RunResult r = run({"espresso", "-DPLAverify", a, permuted});
  EXPECT_EQ(r.result, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("PLA's compared equal\n"), std::string::npos) << r.out;
  EXPECT_EQ(read_text(path("a.tt3")), kSmallComments);
  EXPECT_TRUE(fs::exists(path("permuted.tt3")));
}

// The names in a directory, sorted: a run leaves no temporary file behind.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(EspressoMain, OutputFileRules) {
  // -x: no solution, but the output file is made with the comment lines, replacing an
  // older solution that would pass for this run's.
  const std::string a = file("a.tt2", kSmallPla);
  write_text(path("a.tt3"), "an older solution\n");
  EXPECT_EQ(run({"espresso", "-x", a}).result, 0);
  EXPECT_EQ(read_text(path("a.tt3")), kSmallComments);
  // Unmerged output and equations go to standard output; the file holds the comments.
  const std::string d = file("d.tt2", kSmallPla);
  const RunResult eqn = run({"espresso", "-o", "eqntott", d});
  EXPECT_EQ(eqn.result, 0) << eqn.err;
  EXPECT_NE(eqn.out.find("x = "), std::string::npos) << eqn.out;
  EXPECT_EQ(read_text(path("d.tt3")), kSmallComments);
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"a.tt2", "a.tt3", "d.tt2", "d.tt3"}));
  // An output that cannot be created fails the run, said once.
  const std::string c = file("c.tt2", kSmallPla);
  fs::create_directories(path("c.tt3"));
  const RunResult blocked = run({"espresso", c});
  EXPECT_EQ(blocked.result, 1);
  EXPECT_EQ(blocked.err, "espresso: Unable to create " + path("c.tt3") + "\n");
  EXPECT_TRUE(fs::is_directory(path("c.tt3")));
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"a.tt2", "a.tt3", "c.tt2", "c.tt3", "d.tt2", "d.tt3"}));
}

// An input that is not a regular file is refused as one that cannot be opened, at once: a
// device is not read without end, a pipe without a writer does not hold the run.
TEST_F(EspressoMain, InputsThatAreNotRegularFilesAreRefused) {
  fs::create_symlink("/dev/zero", path("zero.tt2"));
  ASSERT_EQ(::mkfifo(path("pipe.tt2").c_str(), 0600), 0);
  fs::create_directories(path("dir.tt2"));
  for (const char* name : {"zero.tt2", "pipe.tt2", "dir.tt2"}) {
    SCOPED_TRACE(name);
    const RunResult r = run({"espresso", "-o", "fr", path(name)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.err, "espresso: Unable to open " + path(name) + "\n");
  }
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"dir.tt2", "pipe.tt2", "zero.tt2"}));
}

TEST_F(EspressoMain, OutputNeverReplacesAnInput) {
  // Two inputs where the output name of the last one is the first one.
  const std::string first = file("p.tt3", kSmallPla);
  const std::string second = file("p.tt2", kSamePla);
  const RunResult r = run({"espresso", "-Dunion", first, second});
  EXPECT_EQ(r.result, 1);
  EXPECT_NE(r.err.find("would replace the input"), std::string::npos) << r.err;
  EXPECT_EQ(read_text(first), kSmallPla);
}

TEST_F(EspressoMain, StandardInputSolutionGoesToStandardOutput) {
  const RunResult r = run({"espresso", "-o", "f", "-"}, kSmallPla);
  EXPECT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.out.rfind("#$ TOOL DROM\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(".e\n"), std::string::npos) << r.out;
  const RunResult none = run({"espresso", "-s"}, "");
  EXPECT_EQ(none.result, 1);
  EXPECT_EQ(none.err, "espresso: Unable to find PLA on file (stdin)\n");
  const RunResult missing = run({"espresso", path("missing.tt2")});
  EXPECT_EQ(missing.result, 1);
  EXPECT_EQ(missing.err, "espresso: Unable to open " + path("missing.tt2") + "\n");
}

TEST_F(EspressoMain, SummaryAndOptionsWithoutEffect) {
  const std::string a = file("s.tt2", kSmallPla);
  const RunResult r = run({"espresso", "-k5", "-s", "-fast", "-eeat", "-x", a});
  EXPECT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.out.rfind("# espresso -k5 -s -eeat -x " + a + "\n# ", 0), 0u) << r.out;  // -fast was taken out
  EXPECT_NE(r.out.find("# PLA is " + a), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# ESPRESSO\tTime was 0.00 sec, cost is "), std::string::npos) << r.out;
}

TEST_F(EspressoMain, ReportingSubcommands) {
  const std::string a = file("r.tt2", kSmallPla);
  const RunResult taut = run({"espresso", "-Dtaut", a});
  EXPECT_EQ(taut.result, 0) << taut.err;
  EXPECT_EQ(taut.out, "ON-set is not a tautology\n");
  const RunResult mincov = run({"espresso", "-Dmincov"}, "2 3\n1 3\n1 4\n");
  EXPECT_EQ(mincov.result, 0) << mincov.err;
  EXPECT_EQ(mincov.out.rfind("Minimal cover has 2 elements with a bound of 2\n", 0), 0u) << mincov.out;
  EXPECT_EQ(read_text(path("r.tt3")), kSmallComments);  // taut wrote no solution
  const RunResult echo = run({"espresso", "-Decho", "-o", "fd", a});
  EXPECT_EQ(echo.result, 0) << echo.err;
  EXPECT_TRUE(fs::exists(path("r.tt3")));
}

TEST_F(EspressoMain, ManyMinimizesEveryPlaOfTheStream) {
  // Two PLAs of different sizes on standard input; each solution goes to standard output.
  const RunResult r = run({"espresso", "-Dmany"}, std::string(kSamePla) + ".i 2\n.o 1\n00 1\n01 1\n.e\n");
  EXPECT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, ".i 3\n.o 2\n.p 2\n11- 10\n0-1 01\n.e\n.i 2\n.o 1\n.p 1\n0- 1\n.e\n");
}

TEST_F(EspressoMain, EverySubcommandRunsOrSaysWhy) {
  // Each subcommand on the small PLA (two copies for those that read two): a result 0 or 1,
  // never a crash; a fatal ends with "espresso: " on the error stream.
  const std::string a = file("all.tt2", kSmallPla);
  const std::string b = file("all2.tt2", kSamePla);
  for (const char* keyword :
       {"ESPRESSO", "many",        "exact",     "qm",     "single_output", "so",       "so_both",
        "simplify", "echo",        "opo",       "opoall", "pair",          "pairall",  "check",
        "stats",    "verify",      "PLAverify", "equiv",  "map",           "mapdc",    "contain",
        "d1merge",  "d1merge_in",  "disjoint",  "dsharp", "intersect",     "minterms", "primes",
        "separate", "sharp",       "union",     "xor",    "essen",         "expand",   "gasp",
        "irred",    "make_sparse", "reduce",    "taut",   "super_gasp",    "lexsort",  "test"}) {
    SCOPED_TRACE(keyword);
    const std::string word = keyword;
    const bool two = word == "verify" || word == "PLAverify" || word == "dsharp" || word == "intersect" ||
                     word == "sharp" || word == "union" || word == "xor";
    ArgumentVector argv{"espresso", "-x", "-D" + word, a};
    if (two) argv.push_back(b);
    const RunResult r = run(argv);
    EXPECT_TRUE(r.result == 0 || r.result == 1) << r.result;
    if (r.result == 1 && word != "verify" && word != "PLAverify") {
      EXPECT_EQ(r.err.rfind("espresso: ", 0), 0u) << r.err;
    }
  }
}

// The driver program: the same rules seen from outside the process.
TEST_F(EspressoMain, DriverProgram) {
  const RunResult usage = run_program({});
  EXPECT_EQ(usage.result, 1);
  EXPECT_NE(usage.out.find("SYNOPSIS: espresso [options] [file]"), std::string::npos);

  const std::string input = file("prog.tt2", kSmallPla);
  const RunResult fr = run_program({"-o", "fr", input});
  EXPECT_EQ(fr.result, 0) << fr.err;
  EXPECT_EQ(read_text(path("prog.tt3")).rfind("#$ TOOL DROM\n#$ TITLE small\n.type fr\n", 0), 0u);

  const std::string other = file("prog2.tt2", kSamePla);
  const RunResult verify = run_program({"-Dverify", input, other});
  EXPECT_EQ(verify.result, 0) << verify.err;
  EXPECT_EQ(read_text(path("prog2.tt3")), "");
  EXPECT_EQ(read_text(path("prog.tt3")), kSmallComments);

  const RunResult trailing = run_program({"-Dexact", input, other});
  EXPECT_EQ(trailing.result, 1);
  EXPECT_EQ(trailing.err, "espresso: trailing arguments on command line\n");

  fs::remove(path("prog.tt3"));
  const RunResult quiet = run_program({"-x", input});
  EXPECT_EQ(quiet.result, 0) << quiet.err;
  EXPECT_EQ(read_text(path("prog.tt3")), kSmallComments);
}

}  // namespace espresso_main_test
}  // namespace drom::espresso
