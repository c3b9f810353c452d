// Command-line driver around espresso_main for the tests and the benchmarks: the process's
// arguments and standard streams, and espresso_main's result as the exit status.
#include <iostream>

#include "fitters/minimizer/espresso/espresso_main.hpp"

int main(int argc, char** argv) {
  drom::espresso::ArgumentVector words(argv, argv + argc);
  return drom::espresso::espresso_main(std::move(words), std::cin, std::cout, std::cerr);
}
