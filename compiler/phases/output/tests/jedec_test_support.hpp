#pragma once
// Test support for the JEDEC files: running a shell command with its output captured,
// whether jedutil (Debian package mame-tools) is installed, and the JEDEC reader of the
// shared test support, which reads the files independently of the writer.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/jedec_reader.hpp"

namespace drom::output {

using test_support::JedecFile;
using test_support::parse_jedec;
using test_support::read_jedec;

inline bool have_jedutil() { return std::system("command -v jedutil >/dev/null 2>&1") == 0; }

struct ShellRun {
  int status;
  std::string output;
};

inline ShellRun run_shell(const std::string& command) {
  ShellRun r{-1, {}};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) r.output += buf;
  r.status = pclose(pipe);
  return r;
}

inline std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace drom::output
