// The failure corpus (fixtures/fail/): every file has a row here and every row is run.
// Each run must end with exit code 1 and exactly the expected output, and leave the
// source byte for byte as it was, with no temporary file beside it. Failures that come
// from the command line or the environment rather than a file are the second table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "tests/support/without_file_rights.hpp"
#include "tools/padsync/padsync_options.hpp"

namespace drom::padsync {
namespace padsync_failure_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;
using test_support::ScopedEnv;
using test_support::ScratchDir;
using Words = std::vector<std::string>;

const fs::path kFail = fs::path(DROM_PADSYNC_FIXTURES) / "fail";
const std::string kLibrary = DROM_PADSYNC_LIBRARY;

// What a run prints before the rewrite of "<name>.pld" starts.
std::string up_to_rewrite(const std::string& name, const std::string& placements) {
  // Output that goes this far shows that the placement file was read without an error, so a
  // message after it comes from the rewrite.
  return banner_text() + "\nReading pin placement file: " + placements +
         "\n\nPlacing pin numbers in file: " + name + ".pld\n\n";
}

struct CorpusRow {
  std::string device;
  std::string output;  // everything the run prints
};

// The expected output by fixture name. Rows made with rewrite() fail in the design source; the
// plc_ and ppn_ rows fail earlier, in the placement file, so their output stops before the
// "Placing" text.
std::map<std::string, CorpusRow> corpus() {
  const std::string plc_read = "\nReading pin placement file: ";
  auto rewrite = [](const std::string& name, const std::string& message) {
    return CorpusRow{"pad44", up_to_rewrite(name, name + ".plc") + message};
  };
  return {
      {"node_statement", rewrite("node_statement", "[0006ps] line(2) unexpected symbol: NODE\n")},
      {"blank_after_bang", rewrite("blank_after_bang", "[0006ps] line(1) unexpected symbol:  \n")},
      {"missing_semicolon",
       rewrite("missing_semicolon", "[0008ps] line(2) missing semi-colon on line above\n")},
      {"end_of_line", rewrite("end_of_line", "[0009ps] line(2) unexpected end-of-line \n")},
      {"range_without_index", rewrite("range_without_index", "[0006ps] line(2) unexpected symbol: ..\n")},
      {"open_comment", rewrite("open_comment", "[0006ps] line(3) unexpected symbol: \n")},
      {"blank_in_list", rewrite("blank_in_list", "[0006ps] line(1) unexpected symbol:  \n")},
      {"plc_pinnode",
       {"pad44",
        banner_text() + plc_read + "plc_pinnode.plc\n[0006ps] line(2) unexpected symbol: PINNODE\n"}},
      {"plc_no_name",
       {"pad44", banner_text() + plc_read + "plc_no_name.plc\n[0009ps] line(2) unexpected end-of-line \n"}},
      {"ppn_grid_pin",
       {"pad84",
        banner_text() + plc_read + "ppn_grid_pin.ppn\n[0018ps] PGA pin numbers are not supported \n"}},
  };
}

class PadsyncFailure : public ::testing::Test {
 protected:
  // Runs the program inside dir_, so the words can name files without a directory and the expected
  // messages stay free of scratch paths.
  ProgramRun run(const Words& words) {
    return test_support::run_captured_in(dir_.path(), DROM_PADSYNC, words, out_.path());
  }
  // Every file left in the scratch directory.
  std::set<std::string> files() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }
  ScratchDir dir_;
  // Kept apart from dir_, so that what the run helper puts here does not show up in files().
  ScratchDir out_;
};

// Checks both ways: a design without a row would go untested, and a row without a file would point
// to a fixture that was renamed or removed.
TEST_F(PadsyncFailure, EveryCorpusFileHasARow) {
  const auto rows = corpus();
  std::set<std::string> designs;
  for (const auto& entry : fs::directory_iterator(kFail)) {
    const fs::path path = entry.path();
    // Stems of placement files are collected too, but a row is demanded for ".pld" files alone.
    designs.insert(path.stem().string());
    if (path.extension() == ".pld") {
      EXPECT_TRUE(rows.count(path.stem().string())) << path;
    }
  }
  for (const auto& [name, row] : rows) EXPECT_TRUE(designs.count(name)) << name << " has no file";
}

TEST_F(PadsyncFailure, CorpusSourcesStayUnchanged) {
  for (const auto& [name, row] : corpus()) {
    SCOPED_TRACE(name);
    const std::string design = name + ".pld";
    // The backup is expected in each row, even where the placement file is at fault, because it is
    // made before that file is read.
    std::set<std::string> expected_files = {design, name + ".bak"};
    fs::copy_file(kFail / design, dir_ / design);
    bool has_placements = false;
    for (const char* ext : {".plc", ".ppn"}) {
      if (fs::exists(kFail / (name + ext))) {
        fs::copy_file(kFail / (name + ext), dir_ / (name + ext));
        expected_files.insert(name + ext);
        has_placements = true;
      }
    }
    if (!has_placements) {
      // Cases about the source get a placement file that places "clock".
      std::FILE* plc = std::fopen((dir_ / (name + ".plc")).c_str(), "w");
      // Gives the run a valid placement file, so that it gets through the reading step and fails
      // in the source as the row expects.
      std::fputs("Pin   2  clock  Comb ;\n", plc);
      std::fclose(plc);
      expected_files.insert(name + ".plc");
    }
    // The library is named with -u, so the result does not depend on LIBDROM in the environment of
    // the test.
    const ProgramRun r = run({"-u", kLibrary, row.device, design});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, row.output);
    EXPECT_EQ(read_text(dir_ / design), read_text(kFail / design));
    // Comparing the whole set of names also catches a temporary file left behind by the broken-off
    // rewrite.
    EXPECT_EQ(files(), expected_files);
    // Empties the directory for the next row, whose file set is compared exactly.
    for (const std::string& file : expected_files) fs::remove(dir_ / file);
  }
}

// The rows follow the order of the steps in a run, so a row has to pass the steps before the one
// it tests. An invalid flag and a log file that cannot be made are reported before the banner; the
// later rows start with it.
TEST_F(PadsyncFailure, CommandLineAndEnvironment) {
  const std::string bad_library = (dir_ / "bad.dl").string();
  struct Case {
    const char* name;
    Words words;
    // The value of LIBDROM for the run; nullptr in the rows that must not depend on it, such as
    // "no LIBDROM", which expects error 12.
    const char* library_env;
    // A directory with the backup's name cannot be opened for writing, whatever rights the user
    // has, so the row also works for root.
    bool backup_is_directory;
    std::string output;
  };
  const std::string b = banner_text();
  // In the last row the error follows the banner directly: the "Reading pin placement file" text
  // is not printed for a file that cannot be opened.
  const std::vector<Case> cases = {
      {"invalid flag", {"-q", "pad44", "ctr.pld"}, nullptr, false, "[0007ps] invalid flag: q\n"},
      {"log file cannot be made",
       {"-l", "no/such/dir/run.log", "pad44", "ctr.pld"},
       nullptr,
       false,
       "[0001ps] could not open:  no/such/dir/run.log\n"},
      {"no source",
       {"-u", kLibrary, "pad44", "missing.pld"},
       nullptr,
       false,
       b + "[0001ps] could not open:  missing.pld\n"},
      {"backup cannot be written",
       {"-u", kLibrary, "pad44", "ctr.pld"},
       nullptr,
       true,
       b + "[0003ps] disk write error:  ctr.bak\n"},
      {"no LIBDROM",
       {"pad44", "ctr.pld"},
       nullptr,
       false,
       b + "[0012ps] could not find LIBDROM in ENVIRONMENT\n"},
      {"library missing",
       {"pad44", "ctr.pld"},
       "no-such.dl",
       false,
       b + "[0001ps] could not open:  no-such.dl\n"},
      {"bad library",
       {"-u", bad_library, "pad44", "ctr.pld"},
       nullptr,
       false,
       b + "[0015ps] bad library file:  " + bad_library + "\n"},
      {"device not in library",
       {"-u", kLibrary, "g22v10", "ctr.pld"},
       nullptr,
       false,
       b + "[0016ps] device not in library:  g22v10\n"},
      {"no device",
       {"-u", kLibrary, "&", "ctr.pld"},
       nullptr,
       false,
       b + "[0017ps] target device not specified \n"},
      {"no placement file",
       {"-u", kLibrary, "pad44", "ctr.pld"},
       nullptr,
       false,
       b + "[0001ps] could not open:  ctr.plc\n"},
  };
  {
    // Written once before the loop and kept through all the cases, which is why the check of
    // leftover files takes it out by name.
    std::FILE* f = std::fopen(bad_library.c_str(), "wb");
    std::fputs("not a device library, far too short", f);
    std::fclose(f);
  }
  const std::string source = "PIN = clock;\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv env("LIBDROM", c.library_env);
    {
      // Written afresh for each case, so one case cannot pass on a changed source to the next.
      std::FILE* f = std::fopen((dir_ / "ctr.pld").c_str(), "wb");
      std::fputs(source.c_str(), f);
      std::fclose(f);
    }
    if (c.backup_is_directory) fs::create_directory(dir_ / "ctr.bak");
    const ProgramRun r = run(c.words);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.output);
    EXPECT_EQ(read_text(dir_ / "ctr.pld"), source);
    // What remains after taking out the known names is a leftover. The backup is taken out without
    // a check, since whether it exists depends on how far the run got.
    std::set<std::string> left = files();
    left.erase("bad.dl");
    left.erase("ctr.pld");
    left.erase("ctr.bak");
    // The streamed part is evaluated when the check fails, so begin() is read only from a set that
    // has an element.
    EXPECT_TRUE(left.empty()) << *left.begin();
    // The backup may be a file, a directory or absent here, and remove_all accepts all three.
    fs::remove_all(dir_ / "ctr.bak");
  }
}

// A source or placement file that is not a regular file (a directory, a device, a named
// pipe) cannot be opened: it is refused at once, never read without end or waited on,
// the source stays as it was and a good backup of an earlier run is kept.
TEST_F(PadsyncFailure, WhatIsNotARegularFileIsRefused) {
  const fs::path fixtures = DROM_PADSYNC_FIXTURES;
  enum class Kind { Directory, LinkToDevice, Fifo };
  struct Case {
    const char* name;
    const char* file;  // the file that is not a regular one
    Kind kind;
  } cases[] = {
      {"source is a directory", "ctr.pld", Kind::Directory},
      {"source is a link to /dev/zero", "ctr.pld", Kind::LinkToDevice},
      {"source is a named pipe", "ctr.pld", Kind::Fifo},
      {"placement file is a directory", "ctr.plc", Kind::Directory},
      {"placement file is a link to /dev/zero", "ctr.plc", Kind::LinkToDevice},
      {"placement file is a named pipe", "ctr.plc", Kind::Fifo},
  };
  // Marks the backup so that a run which overwrites it before refusing the source is noticed.
  const std::string good_backup = "a good backup of an earlier run\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool source_case = std::string(c.file) == "ctr.pld";
    for (const char* name : {"ctr.pld", "ctr.plc"}) {
      // Copies the other file as a good one, so that the special file is the one cause of the
      // error.
      if (name != std::string(c.file)) fs::copy_file(fixtures / name, dir_ / name);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the run starts.
    std::ofstream(dir_ / "ctr.bak") << good_backup;
    const fs::path special = dir_ / c.file;
    if (c.kind == Kind::Directory) fs::create_directory(special);
    // Reading this device gives zero bytes without end, so a program that read it like a file
    // would not stop.
    if (c.kind == Kind::LinkToDevice) fs::create_symlink("/dev/zero", special);
    if (c.kind == Kind::Fifo) {
      // Opening a pipe for reading normally waits for a writer, and none comes here; a program
      // that opened it plainly would hang.
      ASSERT_EQ(::mkfifo(special.c_str(), 0600), 0);
    }

    const ProgramRun r = run({"-u", kLibrary, "pad44", "ctr.pld"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, banner_text() + "[0001ps] could not open:  " + c.file + "\n");
    // symlink_status does not follow the link, so this shows that the link itself is still there
    // and was not replaced by a file.
    EXPECT_EQ(fs::symlink_status(special).type(), c.kind == Kind::Directory      ? fs::file_type::directory
                                                  : c.kind == Kind::LinkToDevice ? fs::file_type::symlink
                                                                                 : fs::file_type::fifo);
    // A refused source must leave the old backup alone. With a bad placement file the run has
    // already made a new backup, so there the unchanged source is checked instead.
    if (source_case) {
      EXPECT_EQ(read_text(dir_ / "ctr.bak"), good_backup);
    } else {
      EXPECT_EQ(read_text(dir_ / "ctr.pld"), read_text(fixtures / "ctr.pld"));
    }
    EXPECT_EQ(files(), (std::set<std::string>{"ctr.bak", "ctr.plc", "ctr.pld"}));
    // files() returns its own set of names, so removing entries while looping over it does no
    // harm.
    for (const std::string& name : files()) fs::remove_all(dir_ / name);
  }
}

// A source its user may not write is refused before the rewrite (error 1 with its name):
// it stays as it was, read-only, with its backup beside it (root runs padsync without its
// rights over files).
TEST_F(PadsyncFailure, ReadOnlySourceIsRefused) {
  const fs::path fixtures = DROM_PADSYNC_FIXTURES;
  fs::copy_file(fixtures / "ctr.pld", dir_ / "ctr.pld");
  fs::copy_file(fixtures / "ctr.plc", dir_ / "ctr.plc");
  // Replaces the whole mode, leaving read permission for the owner and nothing else.
  fs::permissions(dir_ / "ctr.pld", fs::perms::owner_read);
  ProgramRun r;
  {
    // The guard lives for this block alone, which is why r is declared outside it; the checks
    // below run after it has ended.
    const test_support::WithoutFileRights unprivileged;
    r = run({"-u", kLibrary, "pad44", "ctr.pld"});
  }
  EXPECT_EQ(r.status, 1);
  // The output ends after the "Reading" text and has no "Placing" text: the refusal comes between
  // reading the placements and starting the rewrite.
  EXPECT_EQ(r.out,
            banner_text() + "\nReading pin placement file: ctr.plc\n[0001ps] could not open:  ctr.pld\n");
  EXPECT_EQ(read_text(dir_ / "ctr.pld"), read_text(fixtures / "ctr.pld"));
  // The mode is compared as well as the content, since a new file put in the source's place could
  // hold the same bytes with other permissions.
  EXPECT_EQ(fs::status(dir_ / "ctr.pld").permissions(), fs::perms::owner_read);
  EXPECT_EQ(files(), (std::set<std::string>{"ctr.bak", "ctr.plc", "ctr.pld"}));
  fs::permissions(dir_ / "ctr.pld", fs::perms::owner_all);
}

}  // namespace padsync_failure_test
}  // namespace drom::padsync
