#pragma once
// The check of a reader's failure corpus, both ways: every file of the folder fails to read
// with exactly its table row's console text, and every row has its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace failure_corpus {

// `read` takes a file's path and gives a result with `result`, `fct` and `console`.
template <class ReadFile>
void ExpectFailureCorpus(const std::filesystem::path& folder, const std::map<std::string, std::string>& table,
                         ReadFile read) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.insert(entry.path().stem().string());
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const auto r = read(folder / name);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.fct, nullptr);
    EXPECT_TRUE(table.count(name)) << "no row for " << name;
    if (!table.count(name)) continue;
    EXPECT_EQ(r.console, table.at(name));
  }
  for (const auto& [name, output] : table) EXPECT_TRUE(files.count(name)) << "no file for " << name;
}

}  // namespace failure_corpus
