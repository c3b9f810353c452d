// error_file_build <messages directory> <DromErr.txt>: the build step that writes the
// message explanation file from the libraries' message tables and the explanations in
// <messages directory>/<module letters>.txt. Any code without its explanation, or
// explanation without its code, fails the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "ide/build/error_file_builder.hpp"
#include "platform/atomic_output.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: error_file_build <messages directory> <DromErr.txt>\n";
    return 2;
  }
  const fs::path directory = argv[1];
  const fs::path target = argv[2];
  std::vector<std::string> problems;
  std::map<std::string, std::vector<drom::ide::AuthoredText>> authored;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    authored[entry.path().stem().string()] =
        drom::ide::parse_authored_texts(bytes, entry.path().filename().string(), problems);
  }
  if (error) {
    std::cerr << "error_file_build: cannot read " << directory.string() << "\n";
    return 1;
  }
  const std::string bytes =
      drom::ide::build_error_file(drom::ide::module_message_tables(), authored, problems);
  for (const std::string& problem : problems) std::cerr << "error_file_build: " << problem << "\n";
  if (!problems.empty()) return 1;
  if (!drom::platform::write_file_atomically(target.string(), bytes)) {
    std::cerr << "error_file_build: cannot write " << target.string() << "\n";
    return 1;
  }
  return 0;
}
