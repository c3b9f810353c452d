// The parser's failure corpus: one small design per message that the parser gives while it
// reads header items, declarations, var lists, numbers and equations and loads devices.
// Each design goes through the preprocessor's entry and then the parser's, as the kernel
// calls them. Every file has a row in expected.txt and every row names a file; each run
// prints exactly its message. A run with an error returns 1 and leaves neither hand-over
// file; a run with warnings only ("w" files) returns 0 and writes the design.
// Files whose name holds "device" take the device from the source (na[4] "&").
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/common/entries.h"
#include "tests/support/phase_call.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace parser_failure_corpus_test {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/parser/fail";
const std::string kRunNumber = "000009";

// expected.txt: "<file>\t<message line>" per line.
std::map<std::string, std::string> expected_messages() {
  std::map<std::string, std::string> rows;
  std::ifstream in(kCorpus / "expected.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    rows[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return rows;
}

using drom::test_support::PhaseRun;

PhaseRun call_phase(const std::string& library, const char* entry, const std::string& program,
                    const std::string& device, const std::string& source) {
  return drom::test_support::call_phase(library, entry,
                                        drom::test_support::phase_args(program, kRunNumber, device, source, "v"));
}

std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

TEST(ParserFailureCorpus, EveryMessageIsReachedAndLeavesNothingBehind) {
  auto rows = expected_messages();
  ASSERT_FALSE(rows.empty());
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(kCorpus))
    if (entry.path().extension() == ".pld") files.insert(entry.path().filename().string());
  for (const auto& [file, message] : rows) EXPECT_TRUE(files.count(file)) << "row without a file: " << file;

  const fs::path old = fs::current_path();
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const bool warning_only = file[0] == 'w';
    const std::string device = file.find("device") != std::string::npos ? "&" : "syn16a";
    const drom::test_support::ScratchDir scratch;
    const fs::path& work = scratch.path();
    for (const auto& entry : fs::directory_iterator(kCorpus))
      fs::copy(entry.path(), work / entry.path().filename());
    fs::current_path(work);
    const std::set<std::string> before = files_in(".");
    const PhaseRun pre = call_phase("libdromx.so", "DromxProc", "dromx", device, file);
    PhaseRun run{-1, ""};
    if (pre.result == 0 && fs::exists("DA" + kRunNumber)) {
      run = call_phase("libdroma.so", "DromaProc", "droma", device, file);
    } else {
      ADD_FAILURE() << "the preprocessor did not hand the design over: " << pre.out;
    }
    const std::set<std::string> after = files_in(".");
    const bool db_written = fs::exists("DB" + kRunNumber);
    fs::current_path(old);

    EXPECT_EQ(run.result, warning_only ? 0 : 1) << run.out;
    auto row = rows.find(file);
    if (row == rows.end()) {
      ADD_FAILURE() << "file without a row; it printed: " << run.out;
    } else {
      EXPECT_NE(run.out.find(row->second + "\n"), std::string::npos) << run.out;
    }
    EXPECT_FALSE(after.count("DA" + kRunNumber)) << "the first hand-over file is left";
    EXPECT_EQ(db_written, warning_only) << run.out;
    for (const std::string& name : after) {
      if (warning_only && name == "DB" + kRunNumber) continue;
      EXPECT_TRUE(before.count(name)) << "left behind: " << name;
    }
  }
}

}  // namespace parser_failure_corpus_test
