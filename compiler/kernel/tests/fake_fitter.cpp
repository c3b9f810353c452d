// A fitter library for the tests: records its arguments in "fitter.log" and answers
// 1 (does not fit) when its first argument is "nofit".
#include <cstdint>
#include <cstring>
#include <fstream>

extern "C" __attribute__((visibility("default"))) std::int32_t FitEntry(std::uint32_t, std::uint32_t,
                                                                        std::int32_t argc, char** argv) {
  std::ofstream log("fitter.log");
  log << argc;
  for (int i = 1; argv[i] != nullptr; ++i) log << '|' << argv[i];
  return argc > 1 && std::strcmp(argv[1], "nofit") == 0 ? 1 : 0;
}
