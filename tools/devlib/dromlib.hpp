#pragma once
// dromlib: lists device libraries (-t, -l, -e) and builds them from a build file (-b).
// Everything it prints goes to one stream; the result is the exit status, 0, or 1
// after a fatal error (or b or u without its file).
#include <cstdio>
#include <string>
#include <vector>

namespace drom::devlib {

struct Environment {
  const char* libdrom = nullptr;  // the value of LIBDROM, null when it is not set
  std::string program_dir;        // the program's directory with a trailing separator
};

int dromlib_main(const std::vector<std::string>& args, const Environment& environment, std::FILE* out);

}  // namespace drom::devlib
