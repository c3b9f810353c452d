// Writes a small valid library as the fuzzer's first input, so the search starts
// inside the format rather than at its magic number.
#include <cstdio>

#include "compiler/common/tests/library_builder.hpp"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  using namespace drom::common::testing;
  TestDevice a = make_device("g22v10", 2);
  a.sections[4] = numbered_entries(4, 2);
  a.sections[7] = numbered_entries(7, 3);
  TestDevice b = make_device("virtual", 9);
  b.sections[10] = numbered_entries(10, 2);
  BuiltLibrary lib = build_library({a, b}, 8);
  std::FILE* f = std::fopen(argv[1], "wb");
  if (f == nullptr) return 1;
  std::fwrite(lib.bytes.data(), 1, lib.bytes.size(), f);
  return std::fclose(f) == 0 ? 0 : 1;
}
