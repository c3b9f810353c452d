#pragma once
// Test support for whole compiler runs that write the documentation file, the fuse plot and
// the HL download: a scratch directory per test, test devices compiled from YAML, and the
// fuse map read back from the JEDEC file of the same run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/phases/output/tests/jedec_test_support.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {

class DocRunTest : public test_support::ScratchDirTest {
 protected:
  using Path = std::filesystem::path;

  static Path shared() { return DROM_SHARED_DIR; }
  static Path source_dir() { return DROM_SOURCE_DIR; }

  // Compiles a device description, after replacing each `from` text by its `to` text, into
  // a library of its own; returns the library's path.
  Path make_library(const Path& yaml, const std::vector<std::pair<std::string, std::string>>& edits = {}) {
    std::string text = read_bytes(yaml);
    for (const auto& [from, to] : edits) {
      for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
      }
    }
    const Path edited = dir_ / yaml.filename();
    {
      std::FILE* f = std::fopen(edited.c_str(), "wb");
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    const Path library = dir_ / (yaml.stem().string() + ".dl");
    const ShellRun run =
        run_shell(std::string(DROM_DEVREC) + " -o '" + library.string() + "' '" + edited.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    return library;
  }

  // drom -<letters>u <library> <device> <source copied here>
  test_support::ProgramRun compile(const std::string& letters, const Path& library, const std::string& device,
                                   const Path& source, const std::string& as_name = "") {
    const std::string name = as_name.empty() ? source.filename().string() : as_name;
    std::filesystem::copy_file(source, dir_ / name, std::filesystem::copy_options::overwrite_existing);
    return test_support::run_captured((shared() / "drom").string(),
                                      {"-" + letters + "u", library.string(), device, name}, dir_ / "tools");
  }
};

// The rows of a fuse plot: each line "NNNNN <chars> " between the "Fuse Plot" banner and
// the legend, as (first fuse, characters).
inline std::vector<std::pair<std::size_t, std::string>> fuse_plot_rows(const std::string& doc) {
  std::vector<std::pair<std::size_t, std::string>> rows;
  const std::size_t begin = doc.find("Fuse Plot\n");
  const std::size_t end = doc.find("LEGEND    X", begin);
  if (begin == std::string::npos || end == std::string::npos) return rows;
  std::size_t at = doc.find('\n', doc.find('\n', begin) + 1) + 1;
  while (at < end) {
    const std::size_t eol = doc.find('\n', at);
    const std::string line = doc.substr(at, eol - at);
    at = eol + 1;
    if (line.size() < 7 || line[5] != ' ') continue;
    std::string chars = line.substr(6);
    if (!chars.empty() && chars.back() == ' ') chars.pop_back();
    rows.emplace_back(std::stoul(line.substr(0, 5)), chars);
  }
  return rows;
}

}  // namespace drom::output
