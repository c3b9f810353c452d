// Whole runs of the preprocessor and then the parser over small designs, through the
// libraries' entries as the kernel calls them, with the shipped device library. For each
// design the listing, the console text and the readable dump of the DB file must equal
// their golden copies, and the DB file's network must be equivalent (berkeley-abc) to a
// reference written by hand from the design. A design with errors must end with 1, leave
// no DB file and show its line numbers and markers. DROM_UPDATE_GOLDEN=1 rewrites the
// golden copies (review the difference before committing it); it never writes a
// reference network.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/common/entries.h"
#include "tests/support/phase_call.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::parser {
namespace parser_golden_test {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/parser/golden";
const std::string kLibrary = std::string(DROM_SHARED_DIR) + "/drom.dl";
const std::string kRunNumber = "000005";

using EntryRun = test_support::PhaseRun;

EntryRun call_phase(const std::string& library_name, const char* entry, const std::string& program,
                    const std::string& device, const std::string& source, const std::string& letters) {
  return test_support::call_phase(library_name, entry,
                                  test_support::phase_args(program, kRunNumber, device, source, letters));
}

// The listing's creation time is the clock's: every "Created ..." line of a page header
// becomes a fixed text.
std::string without_dates(const std::string& listing) {
  std::string out;
  std::size_t at = 0;
  while (at < listing.size()) {
    std::size_t end = listing.find('\n', at);
    end = end == std::string::npos ? listing.size() : end + 1;
    const std::string line = listing.substr(at, end - at);
    out += line.rfind("Created ", 0) == 0 ? "Created <date>\n" : line;
    at = end;
  }
  return out;
}

// The device's place in the library changes whenever any device description does: the
// dump keeps the device's name and flags, the size and offset become fixed texts.
std::string without_library_place(const std::string& dump) {
  std::string out;
  std::size_t at = 0;
  while (at < dump.size()) {
    std::size_t end = dump.find('\n', at);
    end = end == std::string::npos ? dump.size() : end + 1;
    std::string line = dump.substr(at, end - at);
    const std::size_t size = line.find(" size ");
    if (line.rfind("  device \"", 0) == 0 && size != std::string::npos) {
      line = line.substr(0, size) + " size <n> offset <n>\n";
    }
    out += line;
    at = end;
  }
  return out;
}

void compare_or_update(const fs::path& golden, const std::string& actual) {
  if (std::getenv("DROM_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden;
  EXPECT_EQ(actual, test_support::read_text(golden)) << golden;
}

struct GoldenCase {
  const char* name;     // <name>.pld in the fixture folder
  const char* device;   // na[4]
  const char* letters;  // option letters of both phases
  int result;           // of the parser
};

// Each design, and what it shows:
//   gates     every header item, PIN numbers and ranges, ! & # $, parentheses, based
//             constants in expressions (syn16a)
//   polarity  NAME alone (warning 22), indexed-name ranges, a based pin number, negated
//             pins, MIN, DEMORGAN, a negated list on the left of an operator, m3 (syn16p)
//   fields    FIELD/FLD and GROUP/GRP, a field expression with a negated field, APPEND,
//             short header keywords REV, ASSY, LOC (syn16a)
//   register  the clock pin, .d registers with feedback, REGISTER_SELECT, an intermediate
//             variable, GLOBAL APPEND (syn16a)
//   virtual   no device in the call, DEVICE in the header, PINNODE, NODE, a constant
//             spread over a list by bits (virtual)
//   errors    size mismatch, a second declaration, a second equation, a missing operator,
//             a token that starts no statement, a bad MIN level: 1 and no DB file
//   compare   .cmp comparisons against vectors, a number with don't-cares and a negated
//             element; other comparisons as property lines, one with a size warning
//   moore     SEQUENCED with IF, DEFAULT, NEXT ... OUT and OUT (virtual)
//   mealy     SEQUENCEJK with IF ... NEXT ... OUT and IF ... OUT (virtual)
//   toggle    SEQUENCET, SEQUENCERS with a registered output, a CONDITION block (virtual)
//   sequence  plain SEQUENCE taking its registers from the device (syn16a)
//   onehot    option o: a state per bit, state 0 as every bit low (virtual)
//   strategy  PROPERTY statements of a fitter's strategy, kept in the property file; a
//             register with its clock equation (syn16a)
// A design with a property file has <name>.oed.golden; the others must write none.
const std::vector<GoldenCase> kCases = {
    {"gates", "syn16a", "l", 0},    {"polarity", "syn16p", "lm3", 0}, {"fields", "syn16a", "l", 0},
    {"register", "syn16a", "l", 0}, {"virtual", "&", "l", 0},         {"errors", "syn16a", "l", 1},
    {"compare", "&", "l", 0},       {"moore", "&", "l", 0},           {"mealy", "&", "l", 0},
    {"toggle", "&", "l", 0},        {"sequence", "syn16a", "l", 0},   {"onehot", "&", "lo", 0},
    {"strategy", "syn16a", "l", 0},
};

class ParserGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("parser_golden_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "tools");
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  // A fresh copy of the fixture folder as the current directory.
  fs::path fresh_work() {
    fs::current_path(old_);
    const fs::path work = dir_ / "work";
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(kGolden, work, fs::copy_options::recursive);
    fs::current_path(work);
    return work;
  }

  test_support::ProgramRun dbdump(const std::vector<std::string>& words) {
    return test_support::run_captured(DROM_DBDUMP, words, dir_ / "tools");
  }

  // 0 equivalent, 1 not, 77 when berkeley-abc is missing.
  int equivalent(const fs::path& blif, const fs::path& reference) {
    test_support::ProgramRun run = test_support::run_captured(
        "/bin/sh",
        {std::string(DROM_SOURCE_DIR) + "/tests/abc_equivalent.sh", blif.string(), reference.string()},
        dir_ / "tools");
    EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 77) << run.out << run.err;
    return run.status;
  }

  fs::path old_;
  fs::path dir_;
};

TEST_F(ParserGolden, ListingDumpAndNetworkOfEveryDesign) {
  int designs = 0;
  bool abc_missing = false;
  for (const GoldenCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ++designs;
    const fs::path work = fresh_work();
    const std::string source = std::string(c.name) + ".pld";
    const EntryRun pre = call_phase("libdromx.so", "DromxProc", "dromx", c.device, source, c.letters);
    ASSERT_EQ(pre.result, 0) << pre.out;
    EXPECT_EQ(pre.out, "");
    ASSERT_TRUE(fs::exists(work / ("DA" + kRunNumber)));

    const EntryRun run = call_phase("libdroma.so", "DromaProc", "droma", c.device, source, c.letters);
    EXPECT_EQ(run.result, c.result) << run.out;
    EXPECT_FALSE(fs::exists(work / ("DA" + kRunNumber))) << "the parser deletes the first hand-over file";
    const fs::path listing = work / (std::string(c.name) + ".lst");
    ASSERT_TRUE(fs::exists(listing));
    compare_or_update(kGolden / (std::string(c.name) + ".lst.golden"),
                      without_dates(test_support::read_text(listing)));
    compare_or_update(kGolden / (std::string(c.name) + ".console.golden"), run.out);

    // The property file is the run's work file; nothing is written beside the source.
    EXPECT_FALSE(fs::exists(work / (std::string(c.name) + ".oed")));
    const fs::path oed = work / ("DP" + kRunNumber);
    const fs::path oed_golden = kGolden / (std::string(c.name) + ".oed.golden");
    if (fs::exists(oed_golden) || (std::getenv("DROM_UPDATE_GOLDEN") != nullptr && fs::exists(oed))) {
      ASSERT_TRUE(fs::exists(oed)) << "no property file";
      compare_or_update(oed_golden, test_support::read_text(oed));
    } else {
      EXPECT_FALSE(fs::exists(oed)) << "a property file without any property";
    }

    const fs::path db = work / ("DB" + kRunNumber);
    if (c.result != 0) {
      EXPECT_FALSE(fs::exists(db)) << "no DB file after errors";
      EXPECT_FALSE(fs::exists(work / ("DB" + kRunNumber + ".part")));
      continue;
    }
    ASSERT_TRUE(fs::exists(db));
    const test_support::ProgramRun dump = dbdump({db.string()});
    EXPECT_EQ(dump.status, 0) << dump.err;
    compare_or_update(kGolden / (std::string(c.name) + ".db.golden"), without_library_place(dump.out));

    const test_support::ProgramRun blif = dbdump({"--blif", db.string()});
    ASSERT_EQ(blif.status, 0) << blif.err;
    const fs::path network = dir_ / "tools" / (std::string(c.name) + ".out.blif");
    std::ofstream(network, std::ios::binary) << blif.out;
    const int same = equivalent(network, kGolden / (std::string(c.name) + ".blif"));
    if (same == 77) {
      abc_missing = true;
      continue;
    }
    EXPECT_EQ(same, 0) << blif.out;
  }
  EXPECT_EQ(designs, static_cast<int>(kCases.size()));
  // Every design in the folder has a row.
  int sources = 0;
  for (const auto& entry : fs::directory_iterator(kGolden))
    sources += entry.path().extension() == ".pld" ? 1 : 0;
  EXPECT_EQ(sources, designs);
  if (abc_missing) GTEST_SKIP() << "berkeley-abc is not installed: the networks were not compared";
}

}  // namespace parser_golden_test
}  // namespace drom::parser
