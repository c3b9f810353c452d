// The failure corpus: one small source per message of the preprocessor, run through
// the library's entry as the kernel calls it. Every file has a row in expected.txt and
// every row names a file; each run prints exactly its message, returns 1 and leaves no
// hand-over or temporary file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "compiler/phases/preprocessor/tests/dromx_entry.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace failure_corpus_test {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/preprocessor/fail";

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

TEST(PreprocessorFailureCorpus, EveryMessageIsReachedAndLeavesNothingBehind) {
  auto rows = expected_messages();
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(kCorpus))
    if (entry.path().extension() == ".pld") files.insert(entry.path().filename().string());
  for (const auto& [file, message] : rows) EXPECT_TRUE(files.count(file)) << "row without a file: " << file;

  const fs::path old = fs::current_path();
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const drom::test_support::ScratchDir scratch;
    const fs::path& work = scratch.path();
    for (const auto& entry : fs::directory_iterator(kCorpus))
      fs::copy(entry.path(), work / entry.path().filename());
    fs::current_path(work);
    std::set<std::string> before;
    for (const auto& entry : fs::directory_iterator(".")) before.insert(entry.path().filename().string());
    auto run = drom::preprocessor::testing::call_dromx(file, "v", "000007");
    fs::current_path(old);
    EXPECT_EQ(run.result, 1);
    auto row = rows.find(file);
    if (row == rows.end()) {
      ADD_FAILURE() << "file without a row; it printed: " << run.out;
    } else {
      EXPECT_NE(run.out.find(row->second + "\n"), std::string::npos) << run.out;
    }
    for (const auto& entry : fs::directory_iterator(work))
      EXPECT_TRUE(before.count(entry.path().filename().string()))
          << "left behind: " << entry.path().filename();
  }
}

}  // namespace failure_corpus_test
