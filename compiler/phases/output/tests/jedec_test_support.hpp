#pragma once
// Test support for the JEDEC files: running a shell command with its output captured,
// whether jedutil (Debian package mame-tools) is installed, and the fuses of a JEDEC text
// read independently of the writer.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace drom::output {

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

// Fuses of a JEDEC text as jedutil writes it: fields end in '*', F gives the default, each
// L field gives a start and a run of 0/1 digits.
inline std::vector<bool> parse_jedec_fuses(const std::string& text, std::size_t count) {
  std::vector<bool> fuses(count, false);
  std::stringstream fields(text.substr(text.find('\x02') + 1));
  std::string field;
  bool first = true;
  while (std::getline(fields, field, '*')) {
    if (first) {  // the design text before the first '*'
      first = false;
      continue;
    }
    const auto start = field.find_first_not_of(" \r\n");
    if (start == std::string::npos) continue;
    field = field.substr(start);
    if (field[0] == 'F') {
      std::fill(fuses.begin(), fuses.end(), field.size() > 1 && field[1] == '1');
    } else if (field[0] == 'L') {
      std::size_t pos = 1;
      std::size_t fuse = std::stoul(field.substr(1), &pos);
      for (std::size_t i = pos + 1; i < field.size(); ++i) {
        if (field[i] != '0' && field[i] != '1') continue;
        if (fuse < count) fuses[fuse] = field[i] == '1';
        ++fuse;
      }
    }
  }
  return fuses;
}

}  // namespace drom::output
