#pragma once
// The devices of the shipped device library with their pin counts, as the library manager
// lists them ("dromlib -l": rows of name, two-digit revision, pins, ...).
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace drom::ide::testing {

inline std::map<std::string, int> library_devices(const std::string& shared_dir) {
  const std::string command = "'" + shared_dir + "dromlib' -l -u '" + shared_dir + "drom.dl'";
  std::map<std::string, int> devices;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return devices;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream in(line);
    std::string name, revision;
    int pins = 0;
    if (in >> name >> revision >> pins && revision.size() == 2 && std::isdigit(revision[0]))
      devices[name] = pins;
  }
  ::pclose(pipe);
  return devices;
}

}  // namespace drom::ide::testing
