// catalogue_build <catalogue.txt> <Devices.ref>: the build step that compiles the device
// catalogue's text into its database.
#include <fstream>
#include <iostream>
#include <iterator>

#include "ide/build/catalogue_builder.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: catalogue_build <catalogue.txt> <Devices.ref>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "catalogue_build: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  if (!drom::ide::build_catalogue(text, argv[2], error)) {
    std::cerr << "catalogue_build: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  return 0;
}
